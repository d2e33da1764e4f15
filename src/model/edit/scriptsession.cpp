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

} // namespace

ScriptSession::ScriptSession(ProjectDocument &document, QString &handover)
    : m_document(document)
    , m_project(document.wholeProject(WholeProjectKey()))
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
    const ScriptTarget target = resolveScriptKey(m_project, *parsed);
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

const RecentScript &ScriptSession::recent(int i) const
{
    return m_project.recentScripts[i];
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
        if (parsed) {
            const ScriptTarget target = resolveScriptKey(m_project, *parsed);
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
    if (!m_key.isEmpty())
        storeEditedScript(m_key);
    m_key.clear();
    m_objectInstance.clear();
    m_characterInstance.clear();
    // The variables of what was shown, read as one text, and of what comes.
    collectVariables(QStringList { m_lines.join(u'\n') }, m_project.keywordLists);
    m_lines.clear();
    switch (parsed.kind) {
    case ScriptKey::Cutscene:
        forEachExact(m_project.cutscenes, parsed.name,
                     [&](Cutscene &c) { appendLines(m_lines, c.script); });
        break;
    case ScriptKey::Item:
        forEachExact(m_project.items, parsed.name,
                     [&](ItemDefinition &i) { appendLines(m_lines, i.script); });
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
    collectVariables(m_lines, m_project.keywordLists);
    m_project.keywordLists.sort(KwVariables);

    const QString caption = scriptCaption(parsed, target.displayName);
    m_title = uiText(UiText::ScriptParen) + caption;
    addRecentScript(key, caption.left(caption.size() - 1));
    m_key = key;
    m_topLine = parseInt(m_project.recentScripts[1].topLine).value_or(0);
    m_undoEnabled = false;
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
        storeEditedScript(m_key);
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
    m_document.edit(ProjectChange::of(ProjectChange::ScriptChanged, m_key), [this](Project &) {
        m_keepCellList = true;
        if (!m_key.isEmpty())
            storeEditedScript(m_key);
        m_keepCellList = false;
        // The notice that follows is our own: the session does not reload.
        m_notifying = true;
    });
    m_notifying = false;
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

void ScriptSession::storeEditedScript(const QString &key)
{
    const auto parsed = ScriptKey::parse(key);
    if (!parsed)
        return;
    const QString &name = parsed->name;
    switch (parsed->kind) {
    case ScriptKey::Cutscene:
        forEachExact(m_project.cutscenes, name, [&](Cutscene &c) { c.script = m_lines; });
        break;
    case ScriptKey::Item:
        forEachExact(m_project.items, name, [&](ItemDefinition &i) { i.script = m_lines; });
        break;
    case ScriptKey::WalkCell: {
        bool stop = false;
        forEachExact(m_project.rooms, name, [&](Room &r) {
            if (stop)
                return;
            QStringList *cell = r.walkmap.script(parsed->x, parsed->y);
            if (!cell) {
                stop = true;
                return;
            }
            *cell = m_lines;
            // A cell script emptied while typing keeps its (empty) list;
            // leaving it without any text (a line break is text) lets the
            // cell lose its script.
            if (m_lines.join(u'\n').isEmpty() && !m_keepCellList)
                r.walkmap.clearScript(parsed->x, parsed->y);
        });
        if (stop)
            return;
        break;
    }
    case ScriptKey::PlacedObject:
        // Into the slot that holds the loaded object now: set to back or
        // front may have moved it since it was loaded.
        if (!m_objectInstance.isEmpty()) {
            forEachExact(m_project.rooms, name, [&](Room &r) {
                int slot = parsed->slot;
                if (r.placedObjects.key(slot) != m_objectInstance)
                    slot = r.placedObjects.findFirst(m_objectInstance);
                if (PlacedObject *o = r.placedObjects.get(slot))
                    o->script = m_lines;
            });
        }
        break;
    case ScriptKey::PlacedCharacter:
        // Found by the instance that was loaded: a delete may have moved
        // the placed characters to other slots.
        if (!m_characterInstance.isEmpty()) {
            RoomCharTable &chars = m_project.roomChars;
            int slot = parsed->slot;
            if (chars.key(slot) != m_characterInstance)
                slot = chars.findFirst(m_characterInstance);
            if (PlacedCharacter *c = chars.get(slot))
                c->script = m_lines;
        }
        break;
    case ScriptKey::Room:
        if (Room *r = m_project.rooms.get(m_project.rooms.findFirst(name)))
            r->script = m_lines;
        break;
    }
    if (m_topLineSource)
        m_topLine = m_topLineSource();
    m_project.recentScripts[1].topLine = QString::number(m_topLine);
}

void ScriptSession::addRecentScript(const QString &key, const QString &caption)
{
    auto &r = m_project.recentScripts;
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
    auto &r = m_project.recentScripts;
    for (int k = i; k < kRecentScripts; ++k)
        r[k] = r[k + 1];
    r[kRecentScripts] = { QString(), QString(), QStringLiteral("0") };
}

void ScriptSession::dropStaleRecent()
{
    int i = 1;
    int tested = 0;
    while (i <= kRecentScripts && tested < kRecentScripts) {
        ++tested;
        const auto parsed = ScriptKey::parse(m_project.recentScripts[i].key);
        if (parsed && resolveScriptKey(m_project, *parsed).exists)
            ++i;
        else
            removeRecent(i);
    }
}

void ScriptSession::chooseRecent(int i)
{
    if (i >= 1 && i <= kRecentScripts)
        m_handover = m_project.recentScripts[i].key.left(Handovers::kMaxLength);
}

void ScriptSession::beforeElementChange()
{
    // The editor stays on its script: an emptied cell keeps its list.
    m_keepCellList = true;
    if (!m_key.isEmpty())
        storeEditedScript(m_key);
    m_keepCellList = false;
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
        return scriptCaption(key, resolveScriptKey(m_project, key).displayName);
    };
    for (RecentScript &r : m_project.recentScripts) {
        if (const auto k = rekey(r.key)) {
            r.key = k->toString();
            // A placed object's caption is its instance name, which stays.
            if (k->kind != ScriptKey::PlacedObject) {
                r.caption = captionOf(*k);
                r.caption.chop(1);
            }
        }
    }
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
    for (int i = kRecentScripts; i >= 1; --i) {
        if (const auto k = follow(m_project.recentScripts[i].key)) {
            if (k->isEmpty())
                removeRecent(i);
            else
                m_project.recentScripts[i].key = *k;
        }
    }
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
