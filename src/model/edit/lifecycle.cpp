/*
 * Creates, renames, duplicates, deletes and moves project elements and folders, and reorders a
 * room's placed objects and placed characters. Each command does its change inside a single
 * `m_document.edit` call carrying a `ProjectChange` notice, so the slot tables, keyword lists and
 * project tree change together. Commands that touch elements call `beforeElementChange` on the
 * listeners first. They gather removals and renumberings in a `Changes` record while the edit
 * runs, and `report` passes these on after the edit. `withTable` picks the slot table of a kind,
 * and the default-name counters in `m_next` and `m_nextFolder` move forward only after a creation
 * succeeds.
 */
#include "model/edit/lifecycle.h"

#include "model/document/projectdocument.h"
#include "model/edit/newelements.h"

#include "base/text.h"
#include "model/format/projectparts.h"
#include "model/format/treetext.h"
#include "model/script/statements.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

#include <QSet>
#include <algorithm>
#include <vector>

namespace bramblet {

namespace {

// Calls f with the slot table of a kind.
template<typename F>
decltype(auto) withTable(Project &p, ElementKind kind, F &&f)
{
    // Every branch hands `f` a different table type, so all calls of `f` must yield the same type
    // for `decltype(auto)` to deduce one return type.
    switch (kind) {
    case ElementKind::Character:
        return f(p.characters);
    case ElementKind::Script:
        return f(p.cutscenes);
    case ElementKind::Item:
        return f(p.items);
    case ElementKind::Object:
        return f(p.objects);
    case ElementKind::Room:
        // Room leaves the switch so that the last return serves both Room and any kind value the
        // switch does not list.
        break;
    }
    return f(p.rooms);
}

template<typename F>
decltype(auto) withTable(const Project &p, ElementKind kind, F &&f)
{
    // The const overload casts away const to reuse one switch; the lambda gets the table without
    // const, so keeping the table unchanged is left to the lambda.
    return withTable(const_cast<Project &>(p), kind, std::forward<F>(f));
}

// "The Script", "The Item", ... for the clash message; empty for folders.
QString kindWord(const TreeNode *node)
{
    const auto kind = elementKindOf(node);
    if (!kind)
        return QString();
    return uiText(elementKindInfo(*kind).kindWordText);
}

} // namespace

// Everything one command removed or moved, reported to the listeners once
// the command is done.
struct ElementLifecycle::Changes
{
    QHash<int, QStringList> deleted; // kind -> names
    QList<QPair<QString, std::map<int, int>>>
        objectChanges; // room -> old slot -> new slot (0: gone)
    bool removed = false; // something went, not only moved
    // Placed characters: origin[current slot] = slot before the command (0 =
    // nobody there); removed holds the slots before the command that went.
    std::vector<int> origin;
    QList<int> removedChars;

    // Takes a snapshot of the used placed-character slots: `origin[s]` is `s` for a used slot and
    // 0 for a free one. Index 0 is never a slot, hence the size `kRoomChars + 1`.
    explicit Changes(const Project &p)
        : origin(size_t(kRoomChars + 1), 0)
    {
        for (int s = 1; s <= kRoomChars; ++s)
            origin[size_t(s)] = p.roomChars.isUsed(s) ? s : 0;
    }

    // Records the slot that the character at `slot` held before the command as gone, then empties
    // the current position. Example: with `origin[3] == 3`, `charRemoved(3)` leaves `removedChars`
    // as {3} and `origin[3]` as 0. An empty position records nothing but still sets `removed`.
    void charRemoved(int slot)
    {
        removed = true;
        if (origin[size_t(slot)])
            removedChars.append(origin[size_t(slot)]);
        origin[size_t(slot)] = 0;
    }
    // The placed characters of slots from+1..last moved down one place.
    void charsShifted(int from, int last)
    {
        // Example: with from 2 and last 5, `origin[2..4]` take `origin[3..5]` and `origin[5]`
        // becomes 0. When last is below from, nothing is copied or cleared.
        for (int j = from; j < last; ++j)
            origin[size_t(j)] = origin[size_t(j + 1)];
        if (last >= from)
            origin[size_t(last)] = 0;
    }
    // Mirrors a swap of two table slots, so each origin follows its character.
    void charsSwapped(int a, int b) { std::swap(origin[size_t(a)], origin[size_t(b)]); }
    // Every listed slot maps to 0; an empty list adds no entry, because `objectsChanged` ignores
    // an empty map.
    void objectsRemoved(const QString &room, const QList<int> &placed)
    {
        std::map<int, int> m;
        for (int s : placed)
            m[s] = 0;
        objectsChanged(room, m);
    }
    void objectsChanged(const QString &room, const std::map<int, int> &renumbered)
    {
        if (renumbered.empty())
            return;
        // Any entry mapped to 0 marks the command as one that removed something, not only moved
        // it.
        for (const auto &[from, to] : renumbered)
            removed = removed || to == 0;
        objectChanges.append(qMakePair(room, renumbered));
    }

    // Turns `origin` into a map from old slot to new slot, leaving out slots that kept their
    // place, and adds removed slots as 0. Example: slots 1 to 3 used, slot 2 removed and the rest
    // shifted down, gives `origin` {1, 3, 0} and the result {2→0, 3→2}.
    std::map<int, int> charRenumbering() const
    {
        std::map<int, int> m;
        for (int s = 1; s <= kRoomChars; ++s) {
            const int o = origin[size_t(s)];
            if (o && o != s)
                m[o] = s;
        }
        for (int o : removedChars)
            m[o] = 0;
        return m;
    }
};

ElementLifecycle::ElementLifecycle(ProjectDocument &document, Messages &messages)
    : m_document(document)
    , m_messages(messages)
{
    // The in-memory default answers "-1" for a key never written, so each one-time notice shows
    // once for the life of this object unless `setSettings` replaces the storage.
    m_read = [this](const QString &key) {
        return m_localSettings.value(key, QStringLiteral("-1"));
    };
    m_write = [this](const QString &key, const QString &value) {
        m_localSettings[key] = value;
    };
}

// Both functions are replaced together; from then on `m_localSettings` is no longer read or
// written.
void ElementLifecycle::setSettings(SettingReader read, SettingWriter write)
{
    m_read = std::move(read);
    m_write = std::move(write);
}

void ElementLifecycle::addListener(LifecycleListener *listener)
{
    // Null and already added listeners are ignored, so each listener hears each event once, in the
    // order the listeners were added.
    if (listener && !m_listeners.contains(listener))
        m_listeners.append(listener);
}

void ElementLifecycle::removeListener(LifecycleListener *listener)
{
    // Removing a listener that was never added does nothing.
    m_listeners.removeAll(listener);
}

QString ElementLifecycle::defaultWord(ElementKind kind)
{
    return uiText(elementKindInfo(kind).defaultWordText);
}

const Project &ElementLifecycle::project() const
{
    return m_document.project();
}

const Tree &ElementLifecycle::tree() const
{
    return project().projectTree;
}

int ElementLifecycle::countCI(ElementKind kind, const QString &name) const
{
    return withTable(project(), kind, [&](const auto &t) { return t.countCI(name); });
}

bool ElementLifecycle::nameUsedCI(ElementKind kind, const QString &name) const
{
    return countCI(kind, name) > 0;
}

// An answer of 0 means the table has no free slot; `createElement` and `duplicateNode` show the
// kind's limit message on 0.
int ElementLifecycle::firstFreeSlot(ElementKind kind) const
{
    return withTable(project(), kind, [](const auto &t) { return t.firstFree(); });
}

// `n` refers into `m_next`, so every clash found moves the stored counter for good. The counter is
// not moved past the name returned; `createElement` raises it after the edit. Example: "Room1"
// with one clash gives n 2; "Room2" is free, so "Room2" is returned and `createElement` then makes
// the counter 3.
QString ElementLifecycle::defaultName(ElementKind kind)
{
    const QString word = defaultWord(kind);
    int &n = m_next[int(kind)];
    // Raising the number by the count of every clash (rather than by one)
    // keeps the search short where many defaults were kept.
    for (;;) {
        const int clashes = countCI(kind, word + QString::number(n));
        if (clashes == 0)
            break;
        n += clashes;
    }
    return word + QString::number(n);
}

// Uses the same search as `defaultName`, but starts at 1 every time and stores no counter.
// Example: "Door" with "Door1" taken answers "Door2".
QString ElementLifecycle::uniqueCopyName(ElementKind kind, const QString &source) const
{
    int n = 1;
    for (;;) {
        const int clashes = countCI(kind, source + QString::number(n));
        if (clashes == 0)
            return source + QString::number(n);
        n += clashes;
    }
}

// Example: " Door, A " loses its comma and then its outer blanks, giving "Door A". Only U+0020
// blanks are trimmed. The 999-character cap applies after the leading blanks are dropped and
// before the trailing ones are chopped.
QString ElementLifecycle::cleanName(const QString &typed)
{
    // The script syntax characters and the comma, which would split a name
    // where a statement lists several.
    QString s = stripSyntaxChars(typed);
    s.remove(u',');
    int start = 0;
    while (start < s.size() && s.at(start) == u' ')
        ++start;
    s = s.mid(start, 999);
    while (!s.isEmpty() && s.back() == u' ')
        s.chop(1);
    return s;
}

namespace {

// `fill` answers the new element, which is then given its defaults. Character and room defaults
// also take the project, and a script starts with an empty statement list.
void fillNewElement(Project &p, ElementKind kind, int slot, const QString &name)
{
    switch (kind) {
    case ElementKind::Character:
        defaultCharacter(*p.characters.fill(slot, name), p);
        break;
    case ElementKind::Script:
        p.cutscenes.fill(slot, name)->script = QStringList();
        break;
    case ElementKind::Item:
        defaultItem(*p.items.fill(slot, name));
        break;
    case ElementKind::Object:
        defaultObject(*p.objects.fill(slot, name));
        break;
    case ElementKind::Room:
        defaultRoom(*p.rooms.fill(slot, name), p);
        break;
    }
}

// A new element's name goes into the keyword list of its kind, where it
// has one.
void addKeyword(Project &p, ElementKind kind, const QString &name)
{
    // Characters and objects get no keyword entry here; only scripts, items and rooms do.
    KeywordLists &kw = p.keywordLists;
    if (kind == ElementKind::Script)
        kw.addName(KwScripts, name);
    else if (kind == ElementKind::Item)
        kw.addName(KwItems, name);
    else if (kind == ElementKind::Room)
        kw.addName(KwRooms, name);
}

// Adds the node of a new element: into the selected folder or root of its
// category, beside a selected element of it, else under the kind's root.
TreeNode *addGamepoolEntry(Tree &tree, ElementKind kind, const QString &name, TreeNode *selected)
{
    TreeNode *parent = nullptr;
    // `selected` counts only while it is still in the tree and in the kind's category. A folder or
    // root becomes the parent, and an element gives its own parent.
    if (selected && treeContains(tree, selected) && nodeCategory(tree, selected) == kind)
        parent = isFolderOrRoot(selected) ? selected : selected->parent;
    // The kind's root is found by using the kind's value as the root index.
    if (!parent)
        parent = tree.root(int(kind));
    // The node takes the kind's image index; `renameNode` and `deleteUnshown` tell kinds apart by
    // that index.
    return tree.addChild(parent, name, elementImageIndex(kind));
}

} // namespace

void ElementLifecycle::treeTouched()
{
    notify([](LifecycleListener *l) { l->treeChanged(); });
}

namespace {
// Everything that names an element by its name follows a rename: its
// table, its keyword list and the placements that refer to it.
void renameReferences(Project &project, ElementKind kind, const QString &oldName,
                      const QString &newName)
{
    // The loop repeats until `findFirst` answers 0, so every slot holding the old name is renamed,
    // not only the first.
    withTable(project, kind, [&](auto &t) {
        while (const int s = t.findFirst(oldName))
            t.setKey(s, newName);
    });
    KeywordLists &kw = project.keywordLists;
    switch (kind) {
    case ElementKind::Item:
        kw.renameName(KwItems, oldName, newName);
        break;
    case ElementKind::Script:
        kw.renameName(KwScripts, oldName, newName);
        break;
    case ElementKind::Room:
        kw.renameName(KwRooms, oldName, newName);
        // Placed characters name the room they stand in (`iswhere`), so a room rename rewrites
        // those names too.
        project.roomChars.forEachUsed([&](int, PlacedCharacter &c) {
            if (c.iswhere == oldName)
                c.iswhere = newName;
        });
        break;
    case ElementKind::Object:
        // Placed objects in every room name their object through `source`.
        project.rooms.forEachUsed([&](int, Room &r) {
            r.placedObjects.forEachUsed([&](int, PlacedObject &o) {
                if (o.source == oldName)
                    o.source = newName;
            });
        });
        break;
    case ElementKind::Character:
        project.roomChars.forEachUsed([&](int, PlacedCharacter &c) {
            if (c.source == oldName)
                c.source = newName;
        });
        break;
    }
}
} // namespace

TreeNode *ElementLifecycle::createElement(ElementKind kind, TreeNode *selected)
{
    // Roots are indexed by kind; if there are too few roots, the kind has no place in the tree and
    // nothing is created.
    if (tree().rootCount() <= int(kind))
        return nullptr;
    // The name is found before the free-slot check, so a full kind still moves the counter past
    // any clashes but not past the name.
    const QString name = defaultName(kind);
    const int slot = firstFreeSlot(kind);
    if (!slot) {
        m_messages.error(uiText(elementKindInfo(kind).limitText));
        return nullptr;
    }
    // Listeners are told before the edit so an editor writes back into the slots as they still
    // are.
    notify([](LifecycleListener *l) { l->beforeElementChange(); });
    TreeNode *node = nullptr;
    m_document.edit(ProjectChange::ofElement(ProjectChange::ElementCreated, kind, name),
                    [&](Project &p) {
                        fillNewElement(p, kind, slot, name);
                        addKeyword(p, kind, name);
                        node = addGamepoolEntry(p.projectTree, kind, name, selected);
                        // The tree is re-sorted after each insert, so the new node's place follows
                        // text order.
                        sortTreeByText(p.projectTree);
                    });
    // The counter moves on only after a successful creation.
    ++m_next[int(kind)];
    notify([&](LifecycleListener *l) { l->elementCreated(kind, name); });
    treeTouched();
    return node;
}

TreeNode *ElementLifecycle::createFolder(TreeNode *selected)
{
    if (!selected || !treeContains(tree(), selected))
        return nullptr;
    TreeNode *parent = isFolderOrRoot(selected) ? selected : selected->parent;
    // A parent deeper than `kMaxFolderLevel - 1` is refused, so a new folder sits at most at
    // `kMaxFolderLevel`.
    if (!parent || parent->level() > kMaxFolderLevel - 1)
        return nullptr;
    // Folder names come from `m_nextFolder` alone; no clash check is made.
    const QString name = uiText(UiText::Folder) + QString::number(m_nextFolder);
    TreeNode *node = nullptr;
    m_document.edit(ProjectChange::of(ProjectChange::ElementCreated, name), [&](Project &p) {
        node = p.projectTree.addChild(parent, name, TreeImage::folder);
        sortTreeByText(p.projectTree);
    });
    ++m_nextFolder;
    treeTouched();
    return node;
}

QString ElementLifecycle::renameNode(TreeNode *node, const QString &typed)
{
    // Null and roots are never renamed; null answers an empty string and a root answers its own
    // text.
    if (!node || node->level() == 0)
        return node ? node->text : QString();
    const QString oldName = node->text;
    const auto kind = elementKindOf(node);
    ProjectChange notice = ProjectChange::of(ProjectChange::ElementRenamed, oldName);
    notice.element = kind;
    notice.oldName = oldName;
    // A rename the author took counts as a change even when the name stays
    // (nothing typed, a refused clash): only Escape leaves the project as
    // it was, and that never reaches here.
    const auto keepOldName = [&] {
        m_document.edit(notice, [](Project &) {});
        return oldName;
    };
    const QString name = cleanName(typed);
    // An empty cleaned name or an unchanged name keeps the old name, through the empty edit.
    if (name.isEmpty() || name == oldName)
        return keepOldName();

    // A change of case only, such as "door" to "Door", skips the clash check, which would
    // otherwise find the element itself.
    if (!asciiEqualsCI(name, oldName)) {
        bool clash = false;
        // `forEach` stops as soon as the callback answers false. Only nodes with the same image
        // index are compared, so an element clashes with elements of its own kind and a folder
        // with folders.
        tree().forEach([&](const TreeNode *n) {
            clash = n != node && n->imageIndex == node->imageIndex && asciiEqualsCI(n->text, name);
            return !clash;
        });
        // The table is checked as well, which catches slots of that name that no node shows.
        if (kind && !clash)
            clash = nameUsedCI(*kind, name);
        if (clash) {
            m_messages.error(kindWord(node) + QStringLiteral(" \"") + name + QStringLiteral("\" ")
                             + uiText(UiText::AlreadyExists));
            return keepOldName();
        }
    }

    notify([](LifecycleListener *l) { l->beforeElementChange(); });
    notice.name = name;
    // The node text, every reference and the tree order change in the same edit.
    m_document.edit(notice, [&](Project &p) {
        node->text = name;
        if (kind)
            renameReferences(p, *kind, oldName, name);
        sortTreeByText(p.projectTree);
    });
    if (kind) {
        notify([&](LifecycleListener *l) { l->elementRenamed(*kind, oldName, name); });
        // Renaming an object or a character shows a caution message, once per settings key.
        if (*kind == ElementKind::Object)
            oneTimeNotice(QStringLiteral("RenameObj"), UiText::Caution);
        else if (*kind == ElementKind::Character)
            oneTimeNotice(QStringLiteral("RenameChr"),
                          UiText::CautionAllInstancenamesForCharactersWhich);
    }
    treeTouched();
    return name;
}

void ElementLifecycle::oneTimeNotice(const QString &key, UiText text)
{
    // Only the exact value "yes" suppresses the notice; the in-memory default "-1" does not.
    if (m_read(key) == QLatin1String("yes"))
        return;
    m_messages.information(uiText(text));
    m_write(key, QStringLiteral("yes"));
}

void ElementLifecycle::removeRoomChars(Project &project, const QString &room, Changes &changes)
{
    RoomCharTable &chars = project.roomChars;
    int i = RoomCharTable::first;
    while (i <= RoomCharTable::last) {
        const PlacedCharacter *c = chars.get(i);
        if (!c || c->iswhere != room) {
            ++i;
            continue;
        }
        project.keywordLists.removeName(KwPlacedCharacters, c->instance);
        // The placed characters behind it move down one place so the list
        // stays packed; slot i then holds the next one and is looked at
        // again.
        const int last = chars.highestUsed();
        // `last` is read before the slot is freed. Every used slot above `i` moves down one place,
        // and `Changes` records the removal before the shift so that `origin` follows both.
        // Example: characters in slots 1 to 3 with slot 2 in the room give free 2, move 3→2, then
        // `charsShifted(2, 3)`.
        chars.free(i);
        changes.charRemoved(i);
        for (int j = i + 1; j <= last; ++j) {
            if (chars.isUsed(j))
                chars.move(j, j - 1);
        }
        changes.charsShifted(i, last);
    }
}

void ElementLifecycle::deleteRoomChar(const QString &room)
{
    notify([](LifecycleListener *l) { l->beforeElementChange(); });
    Changes changes(project());
    // The lambda's result tells the edit whether anything changed; it is false when no character
    // stood in the room.
    m_document.edit(ProjectChange::of(ProjectChange::PlacementsChanged, room), [&](Project &p) {
        removeRoomChars(p, room, changes);
        return changes.removed;
    });
    // `report` reads the project as it is after the edit.
    report(project(), changes);
}

// Maps each slot between the two places to where a one-step rotation puts it. Example: from 2 to 5
// gives {2→5, 3→2, 4→3, 5→4}; from 5 to 2 gives {5→2, 2→3, 3→4, 4→5}. Equal places give an empty
// map.
std::map<int, int> ElementLifecycle::rotation(int from, int to)
{
    std::map<int, int> m;
    if (from == to)
        return m;
    m[from] = to;
    if (from > to) {
        for (int k = to; k < from; ++k)
            m[k] = k + 1;
    } else {
        for (int k = from + 1; k <= to; ++k)
            m[k] = k - 1;
    }
    return m;
}

// Adjacent swaps carry slot `from` to `to` and move each slot in between one place back toward
// `from`. Every swap is mirrored in `Changes`.
void ElementLifecycle::rotateRoomChars(RoomCharTable &chars, int from, int to, Changes &changes)
{
    const int step = from > to ? -1 : 1;
    for (int k = from; k != to; k += step) {
        chars.swap(k, k + step);
        changes.charsSwapped(k, k + step);
    }
}

bool ElementLifecycle::removePlacedObject(const QString &room, int slot)
{
    // The room is found by name; 0 means there is no such room.
    const int r = project().rooms.findFirst(room);
    if (!r || !project().rooms.at(r).placedObjects.isUsed(slot))
        return false;
    notify([](LifecycleListener *l) { l->beforeElementChange(); });
    Changes changes(project());
    m_document.edit(ProjectChange::of(ProjectChange::PlacementsChanged, room), [&](Project &p) {
        auto &objects = p.rooms.at(r).placedObjects;
        p.keywordLists.removeName(KwPlacedObjects, objects.key(slot));
        // The removed object is carried by swaps to the last used slot, and that slot is freed.
        // The renumbering is the rotation with the removed slot set to 0. Example: slot 2 with
        // last 4 gives {2→0, 3→2, 4→3}.
        const int last = objects.highestUsed();
        for (int k = slot; k < last; ++k)
            objects.swap(k, k + 1);
        objects.free(last);
        std::map<int, int> renumbered = rotation(slot, last);
        renumbered[slot] = 0;
        changes.objectsChanged(room, renumbered);
    });
    report(project(), changes);
    return true;
}

bool ElementLifecycle::movePlacedObject(const QString &room, int from, int to)
{
    const int r = project().rooms.findFirst(room);
    if (!r || from == to)
        return false;
    notify([](LifecycleListener *l) { l->beforeElementChange(); });
    Changes changes(project());
    m_document.edit(ProjectChange::of(ProjectChange::PlacementsChanged, room), [&](Project &p) {
        auto &objects = p.rooms.at(r).placedObjects;
        const int step = from > to ? -1 : 1;
        for (int k = from; k != to; k += step)
            objects.swap(k, k + step);
        // The swaps and `rotation(from, to)` use the same steps, so the reported map matches the
        // slots as they now stand.
        changes.objectsChanged(room, rotation(from, to));
    });
    report(project(), changes);
    return true;
}

bool ElementLifecycle::removePlacedCharacter(int slot)
{
    const PlacedCharacter *removed = project().roomChars.get(slot);
    if (!removed)
        return false;
    // The room is read before the edit because it names the notice.
    const QString room = removed->iswhere;
    notify([](LifecycleListener *l) { l->beforeElementChange(); });
    Changes changes(project());
    m_document.edit(ProjectChange::of(ProjectChange::PlacementsChanged, room), [&](Project &p) {
        RoomCharTable &chars = p.roomChars;
        p.keywordLists.removeName(KwPlacedCharacters, chars.key(slot));
        const int last = chars.highestUsed();
        // The removed character is rotated to the last used slot. Because the swaps carried its
        // origin along, `charRemoved(last)` records its slot from before the command. Example:
        // slot 1 with last 3 reports {1→0, 2→1, 3→2}.
        rotateRoomChars(chars, slot, last, changes);
        chars.free(last);
        changes.charRemoved(last);
    });
    report(project(), changes);
    return true;
}

bool ElementLifecycle::movePlacedCharacter(int from, int to)
{
    const PlacedCharacter *moved = project().roomChars.get(from);
    if (!moved || from == to)
        return false;
    const QString room = moved->iswhere;
    notify([](LifecycleListener *l) { l->beforeElementChange(); });
    Changes changes(project());
    m_document.edit(ProjectChange::of(ProjectChange::PlacementsChanged, room),
                    [&](Project &p) { rotateRoomChars(p.roomChars, from, to, changes); });
    report(project(), changes);
    return true;
}

void ElementLifecycle::deleteSlot(Project &project, ElementKind kind, int slot, Changes &changes)
{
    KeywordLists &kw = project.keywordLists;
    // An empty key means the slot is unused, so nothing is deleted or recorded.
    const QString name = withTable(project, kind, [&](auto &t) { return t.key(slot); });
    if (name.isEmpty())
        return;
    switch (kind) {
    case ElementKind::Item:
        kw.removeName(KwItems, name);
        project.items.free(slot);
        break;
    case ElementKind::Script:
        kw.removeName(KwScripts, name);
        project.cutscenes.free(slot);
        break;
    case ElementKind::Object:
        // For each room, the slots of placements of this object are gathered first and freed
        // afterwards, so the table is not changed while it is being walked. These slots are freed
        // in place and are not packed.
        project.rooms.forEachUsed([&](int, Room &r) {
            QList<int> gone;
            r.placedObjects.forEachUsed([&](int s, PlacedObject &o) {
                if (o.source == name)
                    gone.append(s);
            });
            for (int s : gone) {
                kw.removeName(KwPlacedObjects, r.placedObjects.key(s));
                r.placedObjects.free(s);
            }
            changes.objectsRemoved(r.name, gone);
        });
        project.objects.free(slot);
        break;
    case ElementKind::Character: {
        // The same gathering is used for placed characters of this character; each freed slot is
        // recorded, and the rest keep their places.
        QList<int> gone;
        project.roomChars.forEachUsed([&](int s, PlacedCharacter &c) {
            if (c.source == name)
                gone.append(s);
        });
        for (int s : gone) {
            kw.removeName(KwPlacedCharacters, project.roomChars.key(s));
            project.roomChars.free(s);
            changes.charRemoved(s);
        }
        project.characters.free(slot);
        break;
    }
    case ElementKind::Room: {
        // Deleting a room clears its script, the keywords and placements of its objects, and its
        // walk-map scripts. Characters standing in it are removed with packing, and then the slot
        // is freed.
        Room &r = project.rooms.at(slot);
        r.script.reset();
        kw.removeName(KwRooms, name);
        r.placedObjects.forEachUsed(
            [&](int, PlacedObject &o) { kw.removeName(KwPlacedObjects, o.instance); });
        r.placedObjects.clear();
        r.walkmap.clearAllScripts();
        removeRoomChars(project, name, changes);
        project.rooms.free(slot);
        break;
    }
    }
    // A name held by several slots is appended once for each slot deleted.
    changes.deleted[int(kind)].append(name);
}

void ElementLifecycle::report(const Project &project, const Changes &changes)
{
    // Deletions go out first, grouped by kind, then the placed-object changes room by room, and
    // last a single placed-character map when one is needed.
    const std::map<int, int> renumbered = changes.charRenumbering();
    for (auto it = changes.deleted.constBegin(); it != changes.deleted.constEnd(); ++it) {
        const ElementKind kind = ElementKind(it.key());
        const QStringList &names = it.value();
        notify([&](LifecycleListener *l) { l->elementsDeleted(kind, names); });
    }
    // Not a structured binding: clang 14, which builds the sanitizer and
    // fuzzing build, cannot capture one in a lambda.
    for (const auto &change : changes.objectChanges) {
        const auto &room = change.first;
        const auto &placed = change.second;
        // Changes for a room that no longer exists, such as a deleted one, are not reported.
        if (project.rooms.findFirst(room))
            notify([&](LifecycleListener *l) { l->placedObjectsChanged(room, placed); });
    }
    if (!renumbered.empty())
        notify([&](LifecycleListener *l) { l->placedCharactersChanged(renumbered); });
}

bool ElementLifecycle::deleteNode(TreeNode *node)
{
    if (!node || node->level() == 0 || !treeContains(tree(), node))
        return false;
    const bool folder = isFolderOrRoot(node);
    // With silent delete on, nothing is asked; an empty folder is deleted without a question even
    // when it is off.
    if (!project().silentDelete) {
        QString question;
        if (folder && node->childCount() > 0)
            question = uiText(UiText::DeleteTheSubfolder) + u' ' + node->text + u' '
                + uiText(UiText::AndAllItsEntries);
        else if (!folder)
            question = uiText(UiText::Delete_137) + u' ' + node->text + u' '
                + uiText(UiText::Question_138);
        if (!question.isEmpty() && m_messages.confirm(question) != Messages::Answer::Yes)
            return false;
    }

    notify([](LifecycleListener *l) { l->beforeElementChange(); });
    // The cut mark is dropped when the cut node lies in the subtree being deleted, so it does not
    // go on pointing at a removed node.
    if (m_cutNode && isInSubtree(node, m_cutNode))
        clearCut();
    // The category is taken before the edit, while the node is still in the tree.
    const ElementKind kind = nodeCategory(tree(), node);
    Changes changes(project());
    m_document.edit(ProjectChange::ofElement(ProjectChange::ElementsDeleted, kind, node->text),
                    [&](Project &p) {
                        Tree &t = p.projectTree;
                        // After a folder's subtree goes, `deleteUnshown` deletes every element of
                        // the kind that no remaining node names. An element with the same name
                        // elsewhere in the tree survives.
                        if (folder) {
                            t.remove(node);
                            deleteUnshown(p, kind, changes);
                        } else {
                            const QString name = node->text;
                            // Every slot holding the node's name is deleted until `findFirst`
                            // answers 0, and the node is removed after that.
                            while (const int s = withTable(
                                       p, kind, [&](auto &table) { return table.findFirst(name); }))
                                deleteSlot(p, kind, s, changes);
                            t.remove(node);
                        }
                        sortTreeByText(t);
                    });
    report(project(), changes);
    treeTouched();
    return true;
}

void ElementLifecycle::deleteUnshown(Project &p, ElementKind kind, Changes &changes)
{
    // Whatever no node of the kind names any more goes with its folder.
    const int image = elementImageIndex(kind);
    // Names are lowered so the comparison ignores ASCII case.
    QSet<QString> shown;
    p.projectTree.forEach([&](const TreeNode *n) {
        if (n->imageIndex == image)
            shown.insert(asciiLower(n->text));
        return true;
    });
    // The used slots are listed before the loop because `deleteSlot` frees slots while it runs.
    const std::vector<int> used = withTable(p, kind, [](auto &t) { return t.usedSlots(); });
    for (int s : used) {
        const QString name = withTable(p, kind, [&](auto &t) { return t.key(s); });
        if (!name.isEmpty() && !shown.contains(asciiLower(name)))
            deleteSlot(p, kind, s, changes);
    }
}

namespace {

// Appends the first number whose lowered result is not taken. Example: "door" with "door1" taken
// gives "door2".
QString uniqueInstanceCopy(const QString &instance, const QSet<QString> &taken)
{
    int m = 1;
    while (taken.contains(asciiLower(instance + QString::number(m))))
        ++m;
    return instance + QString::number(m);
}

void copyElement(Project &p, ElementKind kind, int source, int target, const QString &name)
{
    switch (kind) {
    case ElementKind::Script:
        // The element is copied by value and then given the new name as its key.
        p.cutscenes.fill(target, p.cutscenes.at(source));
        p.cutscenes.setKey(target, name);
        break;
    case ElementKind::Item:
        p.items.fill(target, p.items.at(source));
        p.items.setKey(target, name);
        break;
    case ElementKind::Character:
        p.characters.fill(target, p.characters.at(source));
        p.characters.setKey(target, name);
        break;
    case ElementKind::Object:
        p.objects.fill(target, p.objects.at(source));
        p.objects.setKey(target, name);
        break;
    case ElementKind::Room: {
        Room *copy = p.rooms.fill(target, p.rooms.at(source));
        p.rooms.setKey(target, name);
        // Every placed object of the copy gets an instance name of its own,
        // unique in the project ignoring case.
        QSet<QString> taken;
        p.rooms.forEachUsed([&](int, const Room &r) {
            r.placedObjects.forEachUsed(
                [&](int, const PlacedObject &o) { taken.insert(asciiLower(o.instance)); });
        });
        for (int s : copy->placedObjects.usedSlots()) {
            const QString fresh = uniqueInstanceCopy(copy->placedObjects.key(s), taken);
            copy->placedObjects.setKey(s, fresh);
            taken.insert(asciiLower(fresh));
            // Each new instance name goes into the keyword list, and the list is sorted once after
            // the loop.
            p.keywordLists.add(KwPlacedObjects, fresh);
        }
        p.keywordLists.sort(KwPlacedObjects);
        break;
    }
    }
}

} // namespace

TreeNode *ElementLifecycle::duplicateNode(TreeNode *node)
{
    const auto kind = elementKindOf(node);
    // Only an element still in the tree, whose kind has a root, can be duplicated.
    if (!kind || !treeContains(tree(), node) || tree().rootCount() <= int(*kind))
        return nullptr;
    const int source =
        withTable(project(), *kind, [&](auto &t) { return t.findFirst(node->text); });
    if (!source)
        return nullptr;
    // The name is found before the free-slot check; `uniqueCopyName` stores nothing, so a full
    // kind leaves no trace.
    const QString name = uniqueCopyName(*kind, node->text);
    const int target = firstFreeSlot(*kind);
    if (!target) {
        m_messages.error(uiText(elementKindInfo(*kind).limitText));
        return nullptr;
    }
    notify([](LifecycleListener *l) { l->beforeElementChange(); });
    TreeNode *copy = nullptr;
    m_document.edit(ProjectChange::ofElement(ProjectChange::ElementCreated, *kind, name),
                    [&](Project &p) {
                        copyElement(p, *kind, source, target, name);
                        addKeyword(p, *kind, name);
                        // Passing the original as the selection puts the copy beside it.
                        copy = addGamepoolEntry(p.projectTree, *kind, name, node);
                        sortTreeByText(p.projectTree);
                    });
    const ElementKind k = *kind;
    notify([&](LifecycleListener *l) { l->elementCreated(k, name); });
    treeTouched();
    return copy;
}

bool ElementLifecycle::canDrop(const TreeNode *dragged, const TreeNode *target) const
{
    // Null nodes and dragged roots are refused, as is any target inside the dragged node's
    // subtree.
    if (!dragged || !target || dragged->level() == 0 || isInSubtree(dragged, target))
        return false;
    const ElementKind category = nodeCategory(tree(), dragged);
    // Onto a root, only the root of the dragged node's own category is accepted.
    if (target->level() == 0)
        return target == tree().root(int(category));
    if (!isFolderOrRoot(target) || nodeCategory(tree(), target) != category)
        return false;
    // At the deepest folder level only elements may be dropped, never folders.
    return target->level() < kMaxFolderLevel || !isFolderOrRoot(dragged);
}

bool ElementLifecycle::moveNode(TreeNode *node, TreeNode *target)
{
    // When the move fails the lambda answers false, the edit answers false, and no tree notice is
    // sent.
    if (!m_document.edit(ProjectChange::ElementMoved, [&](Project &p) {
            if (!moveNodeToFirstChild(node, target))
                return false;
            sortTreeByText(p.projectTree);
            return true;
        }))
        return false;
    treeTouched();
    return true;
}

bool ElementLifecycle::dropNode(TreeNode *dragged, TreeNode *target)
{
    // Both nodes are checked against the current tree before `canDrop` reads them.
    if (!treeContains(tree(), dragged) || !treeContains(tree(), target)
        || !canDrop(dragged, target))
        return false;
    return moveNode(dragged, target);
}

void ElementLifecycle::cutNode(TreeNode *node)
{
    if (!node || node->level() == 0 || !treeContains(tree(), node))
        return;
    m_cutNode = node;
    // The category is kept from the time of the cut, for `canPaste`.
    m_cutCategory = nodeCategory(tree(), node);
    notify([](LifecycleListener *l) { l->treeChanged(); });
}

TreeNode *ElementLifecycle::cutMarkedNode() const
{
    return treeContains(tree(), m_cutNode) ? m_cutNode : nullptr;
}

void ElementLifecycle::clearCut()
{
    m_cutNode = nullptr;
}

bool ElementLifecycle::canPaste(const TreeNode *target) const
{
    const TreeNode *cut = cutMarkedNode();
    // The target must be a folder or root of the cut node's category and must not lie inside the
    // cut node's subtree.
    return cut && isFolderOrRoot(target) && nodeCategory(tree(), target) == m_cutCategory
        && !isInSubtree(cut, target);
}

bool ElementLifecycle::pasteNode(TreeNode *target)
{
    if (!treeContains(tree(), target) || !canPaste(target))
        return false;
    // The mark is cleared before the move, so a paste uses up the cut even when the move does not
    // happen.
    TreeNode *cut = m_cutNode;
    clearCut();
    return moveNode(cut, target);
}

} // namespace bramblet
