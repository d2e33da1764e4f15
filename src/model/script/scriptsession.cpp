/*
 * ScriptSession keeps one script open in the editor, named by a key string, and writes each edit
 * straight back into the project element that key resolves to. Requests to open a script arrive in
 * the shared handover string: poll consumes it and then loads the resolved key or releases the
 * editor. Placed objects and characters are matched on store by the instance name remembered at
 * load. The session keeps the project's 1-based recent-script list with the newest at entry 1, and
 * saves the editor's top line there. Notices about renamed, deleted or renumbered elements rekey
 * or clear the open key, the pending handover and the recent entries; beforeElementChange should
 * run before such changes so the latest text is stored.
 */
#include "model/script/scriptsession.h"

#include "model/script/statements.h"
#include "model/edit/handover.h"
#include "model/data/project.h"
#include "base/text.h"
#include "model/texts/uitext.h"
#include "model/script/vocabulary.h"

namespace bramblet {

namespace {

// Calls f for every slot whose key is exactly `name`; duplicates only come
// from damaged files, but the editor treats every copy alike.
template<typename Table, typename F>
void forEachExact(Table &table, const QString &name, F &&f)
{
    // findFirst answers 0 when no key matches, so an absent name calls f on nothing.
    const int first = table.findFirst(name);
    if (!first)
        return;
    // When the case-blind count finds a single key, the slot findFirst gave is used directly,
    // without a scan.
    if (table.countCI(name) == 1) {
        f(table.at(first));
        return;
    }
    // Otherwise every used slot is tested with an exact, case-sensitive compare, so keys that
    // differ only in case are left out.
    for (int s : table.usedSlots()) {
        if (table.key(s) == name)
            f(table.at(s));
    }
}

// Adds lines only when the script is present; an absent script adds nothing.
void appendLines(QStringList &to, const Script &script)
{
    if (script)
        to += *script;
}

// Works on its own copy and turns each tab into one space, so "\tfoo" becomes " foo".
QStringList withoutTabs(QStringList lines)
{
    for (QString &l : lines)
        l.replace(u'\t', u' ');
    return lines;
}

// Tells whether a key's script belongs to an element of this kind, so that renaming or deleting
// that element concerns it; any other element kind answers false.
bool renameKind(const ScriptKey &key, ElementKind kind)
{
    switch (kind) {
    case ElementKind::Script:
        return key.kind == ScriptKey::Cutscene;
    case ElementKind::Item:
        return key.kind == ScriptKey::Item;
    case ElementKind::Room:
        return key.namesRoom();
    default:
        return false;
    }
}

} // namespace

// Starts with the same title that clearEditor sets for an editor without a script.
ScriptSession::ScriptSession(Project &project, QString &handover)
    : mProject(project)
    , mHandover(handover)
    , mTitle(uiText(185))
{
}

// mChanged is optional; without it, changes go unreported.
void ScriptSession::changed()
{
    if (mChanged)
        mChanged();
}

// Entries are indexed from 1 to kRecentScripts, and entry 1 is the script opened last.
const RecentScript &ScriptSession::recent(int i) const
{
    return mProject.recentScripts[i];
}

// Each call consumes the handover. It answers Nothing when the handover was empty or asks for the
// open script, and Loaded after switching to a key that resolves. It answers Released for kFree or
// for a key that cannot be parsed or resolved.
ScriptSession::PollResult ScriptSession::poll()
{
    if (mHandover.isEmpty())
        return PollResult::Nothing;
    const QString request = mHandover;
    mHandover.clear();
    if (request != Handovers::kFree) {
        // Asking again for the open script leaves it and its edits as they are.
        if (request == mKey)
            return PollResult::Nothing;
        const auto parsed = ScriptKey::parse(request);
        if (parsed) {
            const ScriptTarget target = resolveScriptKey(mProject, *parsed);
            if (target.exists) {
                load(request, *parsed, target);
                return PollResult::Loaded;
            }
        }
        // A request for a script that is not there lets the editor go
        // rather than opening an empty script that would be stored nowhere
        // (or into an element that takes the name later).
    }
    release();
    return PollResult::Released;
}

void ScriptSession::load(const QString &key, const ScriptKey &parsed, const ScriptTarget &target)
{
    // The open script is stored under its old key before anything is reset, because
    // storeEditedScript reads mLines and the instance fields.
    if (!mKey.isEmpty())
        storeEditedScript(mKey);
    mKey.clear();
    mObjectInstance.clear();
    mCharacterInstance.clear();
    // The variables of what was shown, read as one text, and of what comes.
    collectVariables(QStringList { mLines.join(u'\n') }, mProject.keywordLists);
    mLines.clear();
    switch (parsed.kind) {
    // Cutscenes and items append each exact-named copy in turn, so duplicates show as one script
    // made of all their lines.
    case ScriptKey::Cutscene:
        forEachExact(mProject.cutscenes, parsed.name,
                     [&](Rcutscene &c) { appendLines(mLines, c.skript); });
        break;
    case ScriptKey::Item:
        forEachExact(mProject.items, parsed.name, [&](RItem &i) { appendLines(mLines, i.skript); });
        break;
    case ScriptKey::WalkCell:
        mLines = *target.cellLines;
        break;
    case ScriptKey::PlacedObject:
        // The instance is remembered so that later stores write only while the same placed object
        // or character is still found.
        mObjectInstance = target.instance;
        appendLines(mLines, *target.script);
        break;
    case ScriptKey::PlacedCharacter:
        mCharacterInstance = target.instance;
        appendLines(mLines, *target.script);
        break;
    case ScriptKey::Room:
        appendLines(mLines, *target.script);
        break;
    }
    // Tabs become spaces before variables are collected; the variable list is sorted once both
    // collections are done.
    mLines = withoutTabs(mLines);
    collectVariables(mLines, mProject.keywordLists);
    mProject.keywordLists.sort(KwVariables);

    const QString caption = scriptCaption(parsed, target.displayName);
    mTitle = uiText(184) + caption;
    // The recent entry gets the caption without its last character, while the title keeps it
    // whole. addRecentScript moves this key to entry 1 before mTopLine is read from there; a key
    // new to the list reads "0".
    addRecentScript(key, caption.left(caption.size() - 1));
    // mKey is set only now, so the store above used the previous key.
    mKey = key;
    mTopLine = parseInt(mProject.recentScripts[1].topLine).value_or(0);
    mUndoEnabled = false;
}

// Resets without storing. Callers use it when the script's element is gone, or after release has
// stored it.
void ScriptSession::clearEditor()
{
    mKey.clear();
    mObjectInstance.clear();
    mCharacterInstance.clear();
    mLines.clear();
    mTitle = uiText(185);
    mTopLine = 0;
    mUndoEnabled = false;
}

void ScriptSession::release()
{
    if (!mKey.isEmpty())
        storeEditedScript(mKey);
    clearEditor();
}

void ScriptSession::close()
{
    release();
    // Also drops a pending request, so the next poll answers Nothing.
    mHandover.clear();
}

void ScriptSession::editorChanged(const QStringList &lines)
{
    mLines = lines;
    mProject.projectModified = true;
    mUndoEnabled = true;
    // Every edit is written into the project at once. mTyping is true only around this store, so a
    // walk cell emptied by typing keeps its empty script.
    mTyping = true;
    if (!mKey.isEmpty())
        storeEditedScript(mKey);
    mTyping = false;
}

void ScriptSession::editorChanged(const QString &text)
{
    // An empty editor holds no line at all, as a freshly emptied list.
    QStringList lines;
    if (!text.isEmpty()) {
        // Splitting on '\n' and chopping one trailing '\r' handles CRLF text: "a\r\nb" gives "a"
        // and "b", while "a\n" gives "a" and an empty last line.
        lines = text.split(u'\n');
        for (QString &l : lines) {
            if (l.endsWith(u'\r'))
                l.chop(1);
        }
    }
    editorChanged(lines);
}

void ScriptSession::storeEditedScript(const QString &key)
{
    const auto parsed = ScriptKey::parse(key);
    // For an unparsable key nothing is stored and the top line is not recorded.
    if (!parsed)
        return;
    const QString &name = parsed->name;
    switch (parsed->kind) {
    case ScriptKey::Cutscene:
        // Every exact-named copy receives the same lines.
        forEachExact(mProject.cutscenes, name, [&](Rcutscene &c) { c.skript = mLines; });
        break;
    case ScriptKey::Item:
        forEachExact(mProject.items, name, [&](RItem &i) { i.skript = mLines; });
        break;
    case ScriptKey::WalkCell: {
        // The first room without a script at that cell ends the search, and the early return below
        // also skips the top-line update.
        bool stop = false;
        forEachExact(mProject.rooms, name, [&](Rroom &r) {
            if (stop)
                return;
            QStringList *cell = r.walkmap.script(parsed->x, parsed->y);
            if (!cell) {
                stop = true;
                return;
            }
            *cell = mLines;
            // A cell script emptied while typing keeps its (empty) list;
            // leaving it without any text (a line break is text) lets the
            // cell lose its script.
            if (mLines.join(u'\n').isEmpty() && !mTyping)
                r.walkmap.clearScript(parsed->x, parsed->y);
        });
        if (stop)
            return;
        break;
    }
    case ScriptKey::PlacedObject:
        // Only while the slot still holds the object that was loaded.
        if (!mObjectInstance.isEmpty()) {
            forEachExact(mProject.rooms, name, [&](Rroom &r) {
                Rroomobj *o = r.objekt.get(parsed->slot);
                if (o && o->instance == mObjectInstance)
                    o->skript = mLines;
            });
        }
        break;
    case ScriptKey::PlacedCharacter:
        // Found by the instance that was loaded: a delete may have moved
        // the placed characters to other slots.
        if (!mCharacterInstance.isEmpty()) {
            RoomCharTable &chars = mProject.roomChars;
            int slot = parsed->slot;
            // The stored slot is tried first. If another instance sits there, the first slot
            // holding the loaded instance is used instead, and nothing is written when get finds
            // no such slot.
            if (chars.key(slot) != mCharacterInstance)
                slot = chars.findFirst(mCharacterInstance);
            if (Rroomchar *c = chars.get(slot))
                c->skript = mLines;
        }
        break;
    case ScriptKey::Room:
        // Room scripts go only to the room that findFirst finds.
        if (Rroom *r = mProject.rooms.get(mProject.rooms.findFirst(name)))
            r->skript = mLines;
        break;
    }
    // When set, mTopLineSource supplies the editor's current top line. It is saved into entry 1,
    // where load placed this script.
    if (mTopLineSource)
        mTopLine = mTopLineSource();
    mProject.recentScripts[1].topLine = QString::number(mTopLine);
}

// Moves key to entry 1 and keeps the order of the rest; if the key appears more than once, its
// last index counts. Example: a key at entry 3 moves to 1, and entries 1 and 2 become 2 and 3. A
// new key shifts everything down one, drops the last entry and starts with top line "0". A key
// already at entry 1 keeps its old caption.
void ScriptSession::addRecentScript(const QString &key, const QString &caption)
{
    auto &r = mProject.recentScripts;
    int j = 0;
    for (int i = 1; i <= kRecentScripts; ++i) {
        if (r[i].key == key)
            j = i;
    }
    if (j == 1)
        return;
    if (j == 0) {
        for (int i = kRecentScripts; i > 1; --i)
            r[i] = r[i - 1];
        r[1] = { key, caption, QStringLiteral("0") };
        return;
    }
    const RecentScript moved = r[j];
    for (int i = j; i > 1; --i)
        r[i] = r[i - 1];
    r[1] = moved;
}

void ScriptSession::removeRecent(int i)
{
    auto &r = mProject.recentScripts;
    // Entries after i move up one place, and the last slot becomes an empty entry with top line
    // "0".
    for (int k = i; k < kRecentScripts; ++k)
        r[k] = r[k + 1];
    r[kRecentScripts] = { QString(), QString(), QStringLiteral("0") };
}

void ScriptSession::dropStaleRecent()
{
    int i = 1;
    int tested = 0;
    // i advances only past an entry that resolves, because a removal shifts the next entry into i.
    // tested caps the loop at kRecentScripts checks, which also ends it once only emptied entries
    // remain.
    while (i <= kRecentScripts && tested < kRecentScripts) {
        ++tested;
        const auto parsed = ScriptKey::parse(mProject.recentScripts[i].key);
        if (parsed && resolveScriptKey(mProject, *parsed).exists)
            ++i;
        else
            removeRecent(i);
    }
}

void ScriptSession::chooseRecent(int i)
{
    // An index out of range is ignored. The key is cut to kMaxLength and opened by the next poll.
    if (i >= 1 && i <= kRecentScripts)
        mHandover = mProject.recentScripts[i].key.left(Handovers::kMaxLength);
}

void ScriptSession::beforeElementChange()
{
    if (!mKey.isEmpty())
        storeEditedScript(mKey);
}

// Only keys whose kind renameKind ties to this element kind and whose name equals oldName exactly
// are rekeyed: each recent entry, the pending handover and the open key.
void ScriptSession::elementRenamed(ElementKind kind, const QString &oldName, const QString &newName)
{
    // Answers the renamed key, or nothing when the key is not affected.
    auto rekey = [&](const QString &key) -> std::optional<ScriptKey> {
        auto parsed = ScriptKey::parse(key);
        if (!parsed || !renameKind(*parsed, kind) || parsed->name != oldName)
            return std::nullopt;
        parsed->name = newName;
        return parsed;
    };
    auto captionOf = [&](const ScriptKey &key) {
        return scriptCaption(key, resolveScriptKey(mProject, key).displayName);
    };
    for (RecentScript &r : mProject.recentScripts) {
        if (const auto k = rekey(r.key)) {
            r.key = k->toString();
            // A placed object's caption is its instance name, which stays.
            if (k->kind != ScriptKey::PlacedObject) {
                r.caption = captionOf(*k);
                // The trailing character is dropped, as addRecentScript does.
                r.caption.chop(1);
            }
        }
    }
    if (const auto k = rekey(mHandover))
        mHandover = k->toString();
    // For the open script the title is rebuilt from the new caption and listeners are told.
    if (const auto k = rekey(mKey)) {
        mKey = k->toString();
        mTitle = uiText(184) + captionOf(*k);
        changed();
    }
}

// Only the open script is cleared here. Stale recent entries can be removed by dropStaleRecent,
// and poll releases the editor for a handover that no longer resolves.
void ScriptSession::elementsDeleted(ElementKind kind, const QStringList &names)
{
    const auto parsed = ScriptKey::parse(mKey);
    if (!parsed || !renameKind(*parsed, kind) || !names.contains(parsed->name))
        return;
    // The element is gone: nothing left to store into.
    clearEditor();
    changed();
}

void ScriptSession::placedObjectsRemoved(const QString &room, const QList<int> &placed)
{
    auto gone = [&](const QString &key) {
        const auto parsed = ScriptKey::parse(key);
        return parsed && parsed->kind == ScriptKey::PlacedObject && parsed->name == room
            && placed.contains(parsed->slot);
    };
    // The slots are free now and may take another object later: entries
    // naming them would open that one.
    for (int i = kRecentScripts; i >= 1; --i) {
        if (gone(mProject.recentScripts[i].key))
            removeRecent(i);
    }
    if (gone(mHandover))
        mHandover = Handovers::kFree;
    if (gone(mKey)) {
        clearEditor();
        changed();
    }
}

// renumbered maps an old slot to its new slot, or to 0 for a removed character; slots missing from
// the map stay as they are. Example: with {3→2, 4→0}, a key for slot 3 now names slot 2 and a key
// for slot 4 is dropped.
void ScriptSession::placedCharactersChanged(const std::map<int, int> &renumbered)
{
    // Answers the key's new form, an empty string for a removed placed
    // character, or the key unchanged.
    auto follow = [&](const QString &key) -> std::optional<QString> {
        const auto parsed = ScriptKey::parse(key);
        if (!parsed || parsed->kind != ScriptKey::PlacedCharacter)
            return std::nullopt;
        const auto it = renumbered.find(parsed->slot);
        if (it == renumbered.end())
            return std::nullopt;
        return it->second ? ScriptKey::placedCharacter(it->second).toString() : QString();
    };
    // Runs backwards for the same reason as in placedObjectsRemoved.
    for (int i = kRecentScripts; i >= 1; --i) {
        if (const auto k = follow(mProject.recentScripts[i].key)) {
            if (k->isEmpty())
                removeRecent(i);
            else
                mProject.recentScripts[i].key = *k;
        }
    }
    if (const auto k = follow(mHandover))
        mHandover = k->isEmpty() ? Handovers::kFree : *k;
    // Listeners are told in both cases. mCharacterInstance stays set, so a later store still finds
    // the character by its instance.
    if (const auto k = follow(mKey)) {
        if (k->isEmpty())
            clearEditor();
        else
            mKey = *k;
        changed();
    }
}

// Keeps vocabulary order and puts each negated form right after its word: "if_room" is followed by
// "ifnot_room".
QStringList scriptEditorKeywords()
{
    QStringList words;
    for (const CommandWord &w : commandVocabulary()) {
        words.append(w.word);
        if (w.word.startsWith(QLatin1String("if_")))
            words.append(QStringLiteral("ifnot_") + w.word.mid(3));
    }
    return words;
}

} // namespace bramblet
