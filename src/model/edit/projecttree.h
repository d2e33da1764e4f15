#pragma once

#include "model/data/tree.h"
#include "model/document/handover.h"
#include "model/edit/elementkinds.h"
#include "model/edit/mediatree.h"

#include <QList>
#include <QString>
#include <optional>

namespace bramblet {

// A new folder may sit at most this deep; a dragged folder may only land on
// a folder above this level.
inline constexpr int kMaxFolderLevel = 7;

// The element kind of a node; none for folders and roots.
std::optional<ElementKind> elementKindOf(const TreeNode *node);
// The category of a node: the position of the root it really hangs under,
// however deep it sits.
ElementKind nodeCategory(const Tree &tree, const TreeNode *node);

bool treeContains(const Tree &tree, const TreeNode *node);

// What a drag from the project tree carries to another window: an element
// (an object or character to place, say). Folders and roots carry nothing,
// so dropping one can never create a reference to an element.
struct TreeDragElement
{
    ElementKind kind;
    QString name;
};
std::optional<TreeDragElement> treeDragElement(const TreeNode *node);

// One hand-over string to write.
struct HandoverWrite
{
    HandoverSlot slot;
    QString value;
    bool operator==(const HandoverWrite &) const = default;
};

// What a click, double click or key release on a project-tree node asks
// for: windows to show or bring to front and hand-overs to write, in order.
struct TreeNavigation
{
    QList<EditorWindow> show;
    QList<EditorWindow> bringToFront;
    QList<HandoverWrite> handovers;
    bool startRename = false;
};

// Which editor windows are visible right now.
struct EditorVisibility
{
    bool character = false, script = false, item = false, object = false, room = false;
    bool visible(EditorWindow w) const;
};

TreeNavigation navigateClick(const TreeNode *node, const EditorVisibility &vis);
TreeNavigation navigateDoubleClick(const TreeNode *node, const EditorVisibility &vis);
TreeNavigation navigateKeyRelease(const TreeNode *node, const EditorVisibility &vis);
// After a delete: what the node now selected asks of the editors, given the
// category the deletion happened in.
TreeNavigation navigateAfterDelete(const TreeNode *selected, ElementKind deletedCategory);
// After a duplicate: the copy is shown in its editor and, for scripts,
// items and rooms, in the script editor.
TreeNavigation navigateAfterDuplicate(ElementKind kind, const QString &newName);

} // namespace bramblet
