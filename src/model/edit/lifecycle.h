#pragma once

#include "model/data/project.h"
#include "model/edit/projecttree.h"
#include "model/texts/uitextid.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

namespace bramblet {

class Messages;
class ProjectDocument;

// Told about every change the life-cycle service makes. The project tree
// widget and the editors listen; the service calls them in the order they
// were added.
class LifecycleListener
{
public:
    virtual ~LifecycleListener() = default;

    // Before the service touches any element: an editor writes back what it
    // shows, so nothing typed is lost and nothing is stored into a shifted
    // slot afterwards.
    virtual void beforeElementChange() { }
    // Nodes were added, removed, moved, renamed or re-sorted.
    virtual void treeChanged() { }
    virtual void elementCreated(ElementKind, const QString & /*name*/) { }
    virtual void elementRenamed(ElementKind, const QString & /*oldName*/,
                                const QString & /*newName*/)
    {
    }
    // Every slot of these names is gone, with its placements and scripts.
    virtual void elementsDeleted(ElementKind, const QStringList & /*names*/) { }
    // Placed objects of a room that still exists were removed or moved to
    // other slots: old slot -> new slot, 0 for removed. Slots not named kept
    // their place.
    virtual void placedObjectsChanged(const QString & /*room*/,
                                      const std::map<int, int> & /*renumbered*/)
    {
    }
    // Placed characters were removed or moved to other slots: old slot ->
    // new slot, 0 for removed. Slots not named kept their place.
    virtual void placedCharactersChanged(const std::map<int, int> & /*renumbered*/) { }
};

// The one place through which project elements are created, renamed,
// moved, duplicated and deleted. It keeps the element arrays, the keyword
// lists and the project tree in step and reports every change to its
// listeners; it never touches a widget. Each command is one edit of the
// document, told under its own kind once the change is stored; a command
// that changes nothing tells nobody and leaves the modified flag alone.
class ElementLifecycle
{
public:
    // One-time notices ("RenameObj", "RenameChr") are kept in the settings
    // file; the main window passes its readers, tests leave the in-memory
    // default.
    using SettingReader = std::function<QString(const QString &key)>;
    using SettingWriter = std::function<void(const QString &key, const QString &value)>;

    ElementLifecycle(ProjectDocument &document, Messages &messages);

    ProjectDocument &document() { return m_document; }

    void setSettings(SettingReader read, SettingWriter write);
    void addListener(LifecycleListener *listener);
    void removeListener(LifecycleListener *listener);

    // --- element names -------------------------------------------------
    // The counters of the default names; they live for the whole run.
    int nextNumber(ElementKind kind) const { return m_next[int(kind)]; }
    void setNextNumber(ElementKind kind, int n) { m_next[int(kind)] = n; }
    int nextFolderNumber() const { return m_nextFolder; }

    // The default word of a kind ("Room", "Object", ...).
    static QString defaultWord(ElementKind kind);
    // Finds the default name for a new element: the word followed by the
    // kind's counter, raised past every name in use (ignoring case). The
    // counter keeps the number found.
    QString defaultName(ElementKind kind);
    // A typed element or folder name as it is stored: without { } ( ) ; ,
    // and double quotes, without blanks at either end, at most 999
    // characters. Empty when nothing is left.
    static QString cleanName(const QString &typed);

    // --- commands on the tree -------------------------------------------
    // Creates an element with its default name and defaults in the first
    // free slot and adds its node: under `selected` when that is a folder or
    // root of the kind's category, beside it when it is an element of that
    // category, otherwise under the kind's root. Answers the new node (the
    // caller selects it and starts the in-place rename), or nullptr when the
    // kind is full (after the limit message).
    TreeNode *createElement(ElementKind kind, TreeNode *selected);
    // A new folder under `selected` (or under its parent when it is an
    // element). nullptr when there is no selection or the folder would sit
    // deeper than level 7.
    TreeNode *createFolder(TreeNode *selected);

    // Ends an accepted in-place rename of `node`: cleans the text, refuses a
    // clash with another node of the same kind (message), and carries a new
    // name into the element and everything that refers to it. A name that
    // stays as it was (also after a refusal) is no edit. Answers the text
    // the node now has.
    QString renameNode(TreeNode *node, const QString &typed);

    // Deletes a node (asking first unless silent delete is on): an element
    // with every slot of its name, a folder with its subtree and every
    // element it held. Answers whether anything was deleted. A root is
    // never deleted.
    bool deleteNode(TreeNode *node);

    // Copies an element into a new one named after it ("Door" -> "Door1")
    // and adds its node beside the original. nullptr when the kind is full
    // or the node is not an element.
    TreeNode *duplicateNode(TreeNode *node);

    // Drag and drop: whether `dragged` may be dropped onto `target`, and the
    // drop itself (the dragged node becomes the target's first child).
    bool canDrop(const TreeNode *dragged, const TreeNode *target) const;
    bool dropNode(TreeNode *dragged, TreeNode *target);

    // Cut and paste of nodes.
    void cutNode(TreeNode *node);
    bool canPaste(const TreeNode *target) const;
    bool pasteNode(TreeNode *target);
    // The node marked by a cut, or nullptr (also when it has been removed).
    TreeNode *cutMarkedNode() const;
    bool cutActive() const { return cutMarkedNode() != nullptr; }
    // Forgets the cut mark; project reset calls it before it rebuilds the
    // tree.
    void clearCut();

    // --- element operations without the tree ---------------------------
    // Removes every placed character standing in `room`, keeping the placed
    // characters packed.
    void deleteRoomChar(const QString &room);

    // The room editor's own edits of the drawing order. Each is one edit
    // told as PlacementsChanged with the room's name (for a placed
    // character the room it stands in); the listeners hear of every slot
    // that changed after it was told. Removing packs the slots behind the
    // removed one; moving rotates the slots between the two places.
    // Answers whether anything changed.
    bool removePlacedObject(const QString &room, int slot);
    bool movePlacedObject(const QString &room, int from, int to);
    bool removePlacedCharacter(int slot);
    bool movePlacedCharacter(int from, int to);

private:
    struct Changes;

    template<typename F>
    void notify(F &&f)
    {
        const auto listeners = m_listeners;
        for (LifecycleListener *l : listeners)
            f(l);
    }

    const Project &project() const;
    const Tree &tree() const;
    int firstFreeSlot(ElementKind kind) const;
    bool nameUsedCI(ElementKind kind, const QString &name) const;
    int countCI(ElementKind kind, const QString &name) const;
    QString uniqueCopyName(ElementKind kind, const QString &source) const;
    void deleteSlot(Project &project, ElementKind kind, int slot, Changes &changes);
    void deleteUnshown(Project &project, ElementKind kind, Changes &changes);
    void removeRoomChars(Project &project, const QString &room, Changes &changes);
    void rotateRoomChars(RoomCharTable &chars, int from, int to, Changes &changes);
    static std::map<int, int> rotation(int from, int to);
    bool moveNode(TreeNode *node, TreeNode *target);
    void report(const Project &project, const Changes &changes);
    void oneTimeNotice(const QString &key, UiText text);
    void treeTouched();

    ProjectDocument &m_document;
    Messages &m_messages;
    SettingReader m_read;
    SettingWriter m_write;
    QHash<QString, QString> m_localSettings;
    QList<LifecycleListener *> m_listeners;
    int m_next[kElementKinds] = { 1, 1, 1, 1, 1 };
    int m_nextFolder = 1;
    TreeNode *m_cutNode = nullptr;
    ElementKind m_cutCategory = ElementKind::Character;
};

} // namespace bramblet
