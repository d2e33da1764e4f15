/*
 * Turns clicks, double clicks, key releases, deletes and duplicates on project-tree nodes into
 * TreeNavigation requests: editor windows to show or bring to front and hand-over strings to
 * write, in order. Each function reads only the node and an EditorVisibility snapshot and changes
 * nothing itself; the caller carries out the lists it gets back. A node's element kind comes from
 * its image index, so folders and roots have no kind and mostly yield an empty navigation.
 */
#include "model/edit/projecttree.h"

#include "model/script/scriptkeys.h"
#include "model/format/treetext.h"

namespace bramblet {

std::optional<ElementKind> elementKindOf(const TreeNode *node)
{
    if (!node)
        return std::nullopt;
    return elementKindOfImage(node->imageIndex);
}

ElementKind nodeCategory(const Tree &tree, const TreeNode *node)
{
    const int i = rootIndexOf(tree, node);
    // A negative or too large root index, as for a node under no root, falls back to Character.
    return i >= 0 && i < kElementKinds ? ElementKind(i) : ElementKind::Character;
}

bool treeContains(const Tree &tree, const TreeNode *node)
{
    // Compares pointers only, so a node that was removed meanwhile is never
    // dereferenced.
    bool found = false;
    if (node) {
        // found is reassigned at every visited node; the callback answers false on a match so the
        // walk can end with found still true.
        tree.forEach([&](TreeNode *n) {
            found = n == node;
            return !found;
        });
    }
    return found;
}

std::optional<TreeDragElement> treeDragElement(const TreeNode *node)
{
    const auto kind = elementKindOf(node);
    if (!kind || node->text.isEmpty())
        return std::nullopt;
    return TreeDragElement { *kind, node->text };
}

bool EditorVisibility::visible(EditorWindow w) const
{
    switch (w) {
    case EditorWindow::Character:
        return character;
    case EditorWindow::Script:
        return script;
    case EditorWindow::Item:
        return item;
    case EditorWindow::Object:
        return object;
    case EditorWindow::Room:
        return room;
    }
    return false;
}

namespace {

// The script key a script, item or room node opens in the script editor.
QString scriptKeyOfNode(ElementKind kind, const QString &name)
{
    const auto key = elementKindInfo(kind).scriptKey;
    // A kind with no script-key function gives an empty key.
    return key ? key(name) : QString();
}

} // namespace

TreeNavigation navigateClick(const TreeNode *node, const EditorVisibility &vis)
{
    TreeNavigation nav;
    const auto kind = elementKindOf(node);
    if (!kind)
        return nav;
    // Scripts, items and rooms all write the script hand-over, but only a script node raises the
    // script editor.
    if (*kind == ElementKind::Script || *kind == ElementKind::Item || *kind == ElementKind::Room) {
        if (*kind == ElementKind::Script && vis.script)
            nav.bringToFront.append(EditorWindow::Script);
        nav.handovers.append({ HandoverSlot::Script, scriptKeyOfNode(*kind, node->text) });
    }
    // Every other kind also goes to its own editor, so an item click writes two hand-overs: its
    // script key first, then the item name.
    if (*kind != ElementKind::Script) {
        if (vis.visible(editorOf(*kind)))
            nav.bringToFront.append(editorOf(*kind));
        nav.handovers.append({ handoverOf(*kind), node->text });
    }
    return nav;
}

TreeNavigation navigateDoubleClick(const TreeNode *node, const EditorVisibility &vis)
{
    TreeNavigation nav;
    if (!node)
        return nav;
    if (isFolderOrRoot(node)) {
        // Only a childless folder at level 1 offers a rename; deeper or filled folders do nothing.
        nav.startRename = node->level() == 1 && node->childCount() == 0;
        return nav;
    }
    const auto kind = elementKindOf(node);
    if (!kind)
        return nav;
    // A double click only shows hidden windows; the script key is written only when the script
    // editor is being shown.
    if (*kind == ElementKind::Script) {
        if (!vis.script) {
            nav.show.append(EditorWindow::Script);
            nav.handovers.append({ HandoverSlot::Script, scriptKeyOfNode(*kind, node->text) });
        }
    } else if (!vis.visible(editorOf(*kind))) {
        nav.show.append(editorOf(*kind));
    }
    return nav;
}

TreeNavigation navigateKeyRelease(const TreeNode *node, const EditorVisibility &vis)
{
    TreeNavigation nav;
    const auto kind = elementKindOf(node);
    if (!kind)
        return nav;
    // With the script editor hidden, script and item nodes write the free string so it lets go;
    // other editors are written to only while visible.
    if (*kind == ElementKind::Script || *kind == ElementKind::Item) {
        if (vis.script) {
            nav.handovers.append({ HandoverSlot::Script, scriptKeyOfNode(*kind, node->text) });
            if (*kind == ElementKind::Script)
                nav.bringToFront.append(EditorWindow::Script);
        } else {
            nav.handovers.append({ HandoverSlot::Script, Handovers::kFree });
        }
    }
    if (*kind != ElementKind::Script && vis.visible(editorOf(*kind))) {
        nav.bringToFront.append(editorOf(*kind));
        nav.handovers.append({ handoverOf(*kind), node->text });
    }
    return nav;
}

TreeNavigation navigateAfterDelete(const TreeNode *selected, ElementKind deletedCategory)
{
    TreeNavigation nav;
    const auto kind = elementKindOf(selected);
    // The newly selected script or item takes the script editor; otherwise a deletion among
    // scripts or items frees it.
    if (kind && (*kind == ElementKind::Script || *kind == ElementKind::Item))
        nav.handovers.append({ HandoverSlot::Script, scriptKeyOfNode(*kind, selected->text) });
    else if (deletedCategory == ElementKind::Script || deletedCategory == ElementKind::Item)
        nav.handovers.append({ HandoverSlot::Script, Handovers::kFree });
    // Per editor, the selected node's name wins, else the deleted category is freed: deleting a
    // room with a character selected writes the character's name and frees the room editor. A null
    // selection has no kind and matches no k.
    for (ElementKind k :
         { ElementKind::Item, ElementKind::Object, ElementKind::Room, ElementKind::Character }) {
        if (kind == k)
            nav.handovers.append({ handoverOf(k), selected->text });
        else if (deletedCategory == k)
            nav.handovers.append({ handoverOf(k), Handovers::kFree });
    }
    return nav;
}

TreeNavigation navigateAfterDuplicate(ElementKind kind, const QString &newName)
{
    TreeNavigation nav;
    // Kinds without a case give an empty navigation; rooms write the room before the script key,
    // items the script key before the item.
    switch (kind) {
    case ElementKind::Script:
        nav.handovers.append({ HandoverSlot::Script, scriptKeyOfNode(kind, newName) });
        break;
    case ElementKind::Item:
        nav.handovers.append({ HandoverSlot::Script, scriptKeyOfNode(kind, newName) });
        nav.handovers.append({ HandoverSlot::Item, newName });
        break;
    case ElementKind::Character:
    case ElementKind::Object:
        nav.handovers.append({ handoverOf(kind), newName });
        break;
    case ElementKind::Room:
        nav.handovers.append({ HandoverSlot::Room, newName });
        nav.handovers.append({ HandoverSlot::Script, scriptKeyOfNode(kind, newName) });
        break;
    }
    return nav;
}

} // namespace bramblet
