#include "model/edit/scriptsession.h"

#include "model/document/projectdocument.h"

#include "base/text.h"
#include "model/data/project.h"
#include "model/data/vocabulary.h"
#include "model/document/handover.h"
#include "model/script/statements.h"
#include "model/texts/uitext.h"

namespace bramblet {

namespace {

// Calls f for every slot whose key is exactly `name`; duplicates only come
// from damaged files, but the editor treats every copy alike.
template<typename Table, typename F>
void forEachExact(Table &table, const QString &name, F &&f)
{
    const int first = table.findFirst(name);
    if (!first)
        return;
    if (table.countCI(name) == 1) {
        f(table.at(first));
        return;
    }
    for (int s : table.usedSlots()) {
        if (table.key(s) == name)
            f(table.at(s));
    }
}

void appendLines(QStringList &to, const Script &script)
{
    if (script)
        to += *script;
}

QStringList withoutTabs(QStringList lines)
{
    for (QString &l : lines)
        l.replace(u'\t', u' ');
    return lines;
}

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

// The session's own notices are not news to it.
class NoticeGuard
{
public:
    explicit NoticeGuard(bool &flag)
        : m_flag(flag)
        , m_was(flag)
    {
        m_flag = true;
    }
    ~NoticeGuard() { m_flag = m_was; }
    NoticeGuard(const NoticeGuard &) = delete;
    NoticeGuard &operator=(const NoticeGuard &) = delete;

private:
    bool &m_flag;
    bool m_was;
};

} // namespace

ScriptSession::ScriptSession(ProjectDocument &document, QString &handover)
    : m_document(document)
    , m_handover(handover)
    , m_title(uiText(UiText::ScriptNone))
{
    m_documentConnection =
        QObject::connect(&document, &ProjectDocument::changed, [this](const ProjectChange &c) {
            if (c.kind == ProjectChange::ScriptChanged && !m_notifying && !m_key.isEmpty()
                && c.name == m_key)
                cellScriptReplaced();
        });
}

ScriptSession::~ScriptSession()
{
    QObject::disconnect(m_documentConnection);
}

void ScriptSession::cellScriptReplaced()
{
    const auto parsed = ScriptKey::parse(m_key);
    if (!parsed || parsed->kind != ScriptKey::WalkCell)
        return;
    const ScriptTarget target = resolveScriptKey(project(), *parsed);
    if (!target.exists) {
        // The cell lost its script: nothing is left to edit or store.
        clearEditor();
    } else {
        m_lines = withoutTabs(*target.cellLines);
        m_undoEnabled = false;
    }
    changed();
}

void ScriptSession::changed()
{
    if (m_changed)
        m_changed();
}

const Project &ScriptSession::project() const
{
    return m_document.project();
}

const RecentScript &ScriptSession::recent(int i) const
{
    return project().recentScripts[i];
}

ScriptSession::PollResult ScriptSession::poll()
{
    if (m_handover.isEmpty())
        return PollResult::Nothing;
    const QString request = m_handover;
    m_handover.clear();
    if (request != Handovers::kFree) {
        if (request == m_key)
            return PollResult::Nothing;
        const auto parsed = ScriptKey::parse(request);
        if (parsed && load(request, *parsed))
            return PollResult::Loaded;
        // A request for a script that is not there lets the editor go
        // rather than opening an empty script that would be stored nowhere
        // (or into an element that takes the name later).
    }
    release();
    return PollResult::Released;
}

bool ScriptSession::load(const QString &key, const ScriptKey &parsed)
{
    const bool rememberTopLine = !m_key.isEmpty() && storeLines(m_key, false);
    // Found after the store: letting a cell script go may move the other
    // cell scripts of its room.
    const ScriptTarget target = resolveScriptKey(project(), parsed);
    if (!target.exists)
        return false;
    const QStringList shown = m_lines;
    m_key.clear();
    m_objectInstance.clear();
    m_characterInstance.clear();
    m_lines.clear();
    const Project &p = project();
    switch (parsed.kind) {
    case ScriptKey::Cutscene:
        forEachExact(p.cutscenes, parsed.name,
                     [&](const Cutscene &c) { appendLines(m_lines, c.script); });
        break;
    case ScriptKey::Item:
        forEachExact(p.items, parsed.name,
                     [&](const ItemDefinition &i) { appendLines(m_lines, i.script); });
        break;
    case ScriptKey::WalkCell:
        m_lines = *target.cellLines;
        break;
    case ScriptKey::PlacedObject:
        m_objectInstance = target.instance;
        appendLines(m_lines, *target.script);
        break;
    case ScriptKey::PlacedCharacter:
        m_characterInstance = target.instance;
        appendLines(m_lines, *target.script);
        break;
    case ScriptKey::Room:
        appendLines(m_lines, *target.script);
        break;
    }
    m_lines = withoutTabs(m_lines);

    const QString caption = scriptCaption(parsed, target.displayName);
    // What the editor remembers of the script it leaves and the one it
    // shows: no edit of the game.
    m_document.edit(ProjectChange::ViewStateChanged, [&](Project &edited) {
        if (rememberTopLine)
            storeTopLine(edited);
        // The variables of what was shown, read as one text, and of what
        // comes.
        collectVariables(QStringList { shown.join(u'\n') }, edited.keywordLists);
        collectVariables(m_lines, edited.keywordLists);
        edited.keywordLists.sort(KwVariables);
        addRecent(edited, key, caption.left(caption.size() - 1));
    });
    m_title = uiText(UiText::ScriptParen) + caption;
    m_key = key;
    m_topLine = parseInt(project().recentScripts[1].topLine).value_or(0);
    m_undoEnabled = false;
    return true;
}

void ScriptSession::clearEditor()
{
    m_key.clear();
    m_objectInstance.clear();
    m_characterInstance.clear();
    m_lines.clear();
    m_title = uiText(UiText::ScriptNone);
    m_topLine = 0;
    m_undoEnabled = false;
}

void ScriptSession::release()
{
    if (!m_key.isEmpty())
        storeEditedScript(m_key, false);
    clearEditor();
}

void ScriptSession::close()
{
    release();
    m_handover.clear();
}

void ScriptSession::editorChanged(const QStringList &lines)
{
    m_lines = lines;
    m_undoEnabled = true;
    // Typing is an edit even while nothing is loaded. A cell script emptied
    // while typing keeps its (empty) list: it is let go only when the
    // editor moves on to another script.
    const NoticeGuard guard(m_notifying);
    m_document.edit(ProjectChange::of(ProjectChange::ScriptChanged, m_key), [this](Project &p) {
        const auto parsed = ScriptKey::parse(m_key);
        if (parsed && writeLines(p, *parsed, true).target)
            storeTopLine(p);
    });
}

void ScriptSession::editorChanged(const QString &text)
{
    // An empty editor holds no line at all, as a freshly emptied list.
    QStringList lines;
    if (!text.isEmpty()) {
        lines = text.split(u'\n');
        for (QString &l : lines) {
            if (l.endsWith(u'\r'))
                l.chop(1);
        }
    }
    editorChanged(lines);
}

ScriptSession::Written ScriptSession::writeLines(Project &p, const ScriptKey &key,
                                                 bool keepCellList) const
{
    Written written;
    bool &changed = written.changed;
    auto write = [&](Script &script) {
        if (script != m_lines) {
            script = m_lines;
            changed = true;
        }
    };
    const QString &name = key.name;
    switch (key.kind) {
    case ScriptKey::Cutscene:
        forEachExact(p.cutscenes, name, [&](Cutscene &c) { write(c.script); });
        break;
    case ScriptKey::Item:
        forEachExact(p.items, name, [&](ItemDefinition &i) { write(i.script); });
        break;
    case ScriptKey::WalkCell: {
        bool stop = false;
        forEachExact(p.rooms, name, [&](Room &r) {
            if (stop)
                return;
            QStringList *cell = r.walkmap.script(key.x, key.y);
            if (!cell) {
                stop = true;
                return;
            }
            if (*cell != m_lines) {
                *cell = m_lines;
                changed = true;
            }
            // Leaving a cell script without any text (a line break is
            // text) lets the cell lose its script.
            if (m_lines.join(u'\n').isEmpty() && !keepCellList) {
                r.walkmap.clearScript(key.x, key.y);
                changed = true;
            }
        });
        written.target = !stop;
        break;
    }
    case ScriptKey::PlacedObject:
        // Into the slot that holds the loaded object now: set to back or
        // front may have moved it since it was loaded.
        if (!m_objectInstance.isEmpty()) {
            forEachExact(p.rooms, name, [&](Room &r) {
                int slot = key.slot;
                if (r.placedObjects.key(slot) != m_objectInstance)
                    slot = r.placedObjects.findFirst(m_objectInstance);
                if (PlacedObject *o = r.placedObjects.get(slot))
                    write(o->script);
            });
        }
        break;
    case ScriptKey::PlacedCharacter:
        // Found by the instance that was loaded: a delete may have moved
        // the placed characters to other slots.
        if (!m_characterInstance.isEmpty()) {
            RoomCharTable &chars = p.roomChars;
            int slot = key.slot;
            if (chars.key(slot) != m_characterInstance)
                slot = chars.findFirst(m_characterInstance);
            if (PlacedCharacter *c = chars.get(slot))
                write(c->script);
        }
        break;
    case ScriptKey::Room:
        if (Room *r = p.rooms.get(p.rooms.findFirst(name)))
            write(r->script);
        break;
    }
    return written;
}

bool ScriptSession::storeLines(const QString &key, bool keepCellList)
{
    const auto parsed = ScriptKey::parse(key);
    if (!parsed)
        return false;
    // The lines shown were stored at every edit, so leaving a script
    // changes the project only where the editor holds them otherwise (its
    // tabs turned into blanks, the copies of a name read from a damaged
    // file joined) or lets an emptied cell script go; that is an edit.
    Written written;
    const NoticeGuard guard(m_notifying);
    m_document.edit(ProjectChange::of(ProjectChange::ScriptChanged, key), [&](Project &p) {
        written = writeLines(p, *parsed, keepCellList);
        return written.changed;
    });
    return written.target;
}

void ScriptSession::storeTopLine(Project &p)
{
    if (m_topLineSource)
        m_topLine = m_topLineSource();
    p.recentScripts[1].topLine = QString::number(m_topLine);
}

void ScriptSession::storeEditedScript(const QString &key, bool keepCellList)
{
    if (!storeLines(key, keepCellList))
        return;
    m_document.edit(ProjectChange::ViewStateChanged, [this](Project &p) {
        const QString before = p.recentScripts[1].topLine;
        storeTopLine(p);
        return p.recentScripts[1].topLine != before;
    });
}

void ScriptSession::addRecentScript(const QString &key, const QString &caption)
{
    m_document.edit(ProjectChange::ViewStateChanged,
                    [&](Project &p) { return addRecent(p, key, caption); });
}

bool ScriptSession::addRecent(Project &p, const QString &key, const QString &caption)
{
    auto &r = p.recentScripts;
    int j = 0;
    for (int i = 1; i <= kRecentScripts; ++i) {
        if (r[i].key == key)
            j = i;
    }
    if (j == 1)
        return false;
    if (j == 0) {
        for (int i = kRecentScripts; i > 1; --i)
            r[i] = r[i - 1];
        r[1] = { key, caption, QStringLiteral("0") };
        return true;
    }
    const RecentScript moved = r[j];
    for (int i = j; i > 1; --i)
        r[i] = r[i - 1];
    r[1] = moved;
    return true;
}

void ScriptSession::removeRecent(Project &p, int i)
{
    auto &r = p.recentScripts;
    for (int k = i; k < kRecentScripts; ++k)
        r[k] = r[k + 1];
    r[kRecentScripts] = { QString(), QString(), QStringLiteral("0") };
}

void ScriptSession::dropStaleRecent()
{
    m_document.edit(ProjectChange::ViewStateChanged, [](Project &p) {
        // An empty entry is dropped too, which leaves the list as it was.
        const auto before = p.recentScripts.d;
        int i = 1;
        int tested = 0;
        while (i <= kRecentScripts && tested < kRecentScripts) {
            ++tested;
            const auto parsed = ScriptKey::parse(p.recentScripts[i].key);
            if (parsed && resolveScriptKey(p, *parsed).exists)
                ++i;
            else
                removeRecent(p, i);
        }
        return p.recentScripts.d != before;
    });
}

void ScriptSession::chooseRecent(int i)
{
    if (i >= 1 && i <= kRecentScripts)
        m_handover = project().recentScripts[i].key.left(Handovers::kMaxLength);
}

void ScriptSession::beforeElementChange()
{
    // The editor stays on its script: an emptied cell keeps its list.
    if (!m_key.isEmpty())
        storeEditedScript(m_key, true);
}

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
        return scriptCaption(key, resolveScriptKey(project(), key).displayName);
    };
    m_document.edit(ProjectChange::ViewStateChanged, [&](Project &p) {
        bool rekeyed = false;
        for (RecentScript &r : p.recentScripts) {
            if (const auto k = rekey(r.key)) {
                r.key = k->toString();
                // A placed object's caption is its instance name, which
                // stays.
                if (k->kind != ScriptKey::PlacedObject) {
                    r.caption = captionOf(*k);
                    r.caption.chop(1);
                }
                rekeyed = true;
            }
        }
        return rekeyed;
    });
    if (const auto k = rekey(m_handover))
        m_handover = k->toString();
    if (const auto k = rekey(m_key)) {
        m_key = k->toString();
        m_title = uiText(UiText::ScriptParen) + captionOf(*k);
        changed();
    }
}

void ScriptSession::elementsDeleted(ElementKind kind, const QStringList &names)
{
    const auto parsed = ScriptKey::parse(m_key);
    if (!parsed || !renameKind(*parsed, kind) || !names.contains(parsed->name))
        return;
    // The element is gone: nothing left to store into.
    clearEditor();
    changed();
}

void ScriptSession::placedObjectsChanged(const QString &room, const std::map<int, int> &renumbered)
{
    // A freed slot may take another object later: entries naming it would
    // open that one.
    followPlacements([&](const ScriptKey &key) -> std::optional<QString> {
        if (key.kind != ScriptKey::PlacedObject || key.name != room)
            return std::nullopt;
        const auto it = renumbered.find(key.slot);
        if (it == renumbered.end())
            return std::nullopt;
        return it->second ? ScriptKey::placedObject(room, it->second).toString() : QString();
    });
}

void ScriptSession::placedCharactersChanged(const std::map<int, int> &renumbered)
{
    followPlacements([&](const ScriptKey &key) -> std::optional<QString> {
        if (key.kind != ScriptKey::PlacedCharacter)
            return std::nullopt;
        const auto it = renumbered.find(key.slot);
        if (it == renumbered.end())
            return std::nullopt;
        return it->second ? ScriptKey::placedCharacter(it->second).toString() : QString();
    });
}

void ScriptSession::followPlacements(
    const std::function<std::optional<QString>(const ScriptKey &)> &followKey)
{
    auto follow = [&](const QString &key) -> std::optional<QString> {
        const auto parsed = ScriptKey::parse(key);
        return parsed ? followKey(*parsed) : std::nullopt;
    };
    m_document.edit(ProjectChange::ViewStateChanged, [&](Project &p) {
        bool followed = false;
        for (int i = kRecentScripts; i >= 1; --i) {
            if (const auto k = follow(p.recentScripts[i].key)) {
                if (k->isEmpty())
                    removeRecent(p, i);
                else
                    p.recentScripts[i].key = *k;
                followed = true;
            }
        }
        return followed;
    });
    if (const auto k = follow(m_handover))
        m_handover = k->isEmpty() ? Handovers::kFree : *k;
    if (const auto k = follow(m_key)) {
        if (k->isEmpty())
            clearEditor();
        else
            m_key = *k;
        changed();
    }
}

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
