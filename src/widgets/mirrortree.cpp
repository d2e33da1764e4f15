#include "widgets/mirrortree.h"

#include "model/data/tree.h"
#include "widgets/icons.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QSet>

#include <utility>

namespace bramblet {

MirrorTree::MirrorTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

MirrorTree::~MirrorTree()
{
    emit aboutToBeDestroyed();
}

TreeNode *MirrorTree::node(const QTreeWidgetItem *item) const
{
    if (!item)
        return nullptr;
    return reinterpret_cast<TreeNode *>(item->data(0, Qt::UserRole).value<quintptr>());
}

void MirrorTree::addItems(QTreeWidgetItem *parentItem, const TreeNode *n, bool root)
{
    auto *item = root ? new QTreeWidgetItem(this) : new QTreeWidgetItem(parentItem);
    item->setText(0, n->text);
    item->setIcon(0, treeIcon(n->imageIndex));
    item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(n)));
    m_items.insert(n, item);
    for (const auto &c : n->children)
        addItems(item, c.get(), false);
}

void MirrorTree::rebuild(const Tree &tree)
{
    QSet<const TreeNode *> expanded;
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        if (it.value()->isExpanded())
            expanded.insert(it.key());
    }
    const TreeNode *selected = selectedNode();
    // A rename still open names a node of the tree being replaced, which may
    // be gone (a new or opened project): it ends as if Escape were pressed.
    m_renameDone = nullptr;
    m_renameAccepted = false;
    m_renaming = nullptr;
    const QSignalBlocker block(this);
    clear();
    m_items.clear();
    for (int i = 0; i < tree.rootCount(); ++i)
        addItems(nullptr, tree.root(i), true);
    // Only nodes that still exist are looked up: a pointer of a removed node
    // may have been reused by a new one, which then simply opens.
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        if (expanded.contains(it.key()))
            it.value()->setExpanded(true);
    }
    if (selected)
        selectNode(selected);
}

TreeNode *MirrorTree::selectedNode() const
{
    return node(currentItem());
}

void MirrorTree::selectNode(const TreeNode *n)
{
    if (QTreeWidgetItem *i = item(n)) {
        setCurrentItem(i);
        scrollToItem(i);
    }
}

void MirrorTree::expandNode(const TreeNode *n)
{
    if (QTreeWidgetItem *i = item(n))
        i->setExpanded(true);
}

TreeNode *MirrorTree::nodeAt(const QPoint &pos) const
{
    return node(itemAt(pos));
}

void MirrorTree::startRename(const TreeNode *n, std::function<void(const QString &)> finished)
{
    QTreeWidgetItem *i = item(n);
    if (!i)
        return;
    m_renaming = n;
    m_renameDone = std::move(finished);
    {
        const QSignalBlocker block(this);
        i->setFlags(i->flags() | Qt::ItemIsEditable);
    }
    editItem(i, 0);
}

QWidget *MirrorTree::renameEditor() const
{
    const QTreeWidgetItem *i = m_renameDone ? item(m_renaming) : nullptr;
    return i ? indexWidget(indexFromItem(i)) : nullptr;
}

void MirrorTree::takeRename()
{
    QWidget *editor = renameEditor();
    if (!editor)
        return;
    // What the item delegate does when its editor loses the focus.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void MirrorTree::commitData(QWidget *editor)
{
    QTreeWidget::commitData(editor);
    // Enter, or the editor left for another place: the text is taken. Escape
    // closes the editor without this.
    if (m_renameDone)
        m_renameAccepted = true;
}

void MirrorTree::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTreeWidget::closeEditor(editor, hint);
    if (!m_renameDone)
        return;
    auto done = std::move(m_renameDone);
    m_renameDone = nullptr;
    const bool accepted = std::exchange(m_renameAccepted, false);
    QTreeWidgetItem *i = item(m_renaming);
    m_renaming = nullptr;
    if (accepted && i)
        done(i->text(0));
}

void MirrorTree::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    TreeNode *target = nodeAt(event->position().toPoint());
    if (canDrop && canDrop(selectedNode(), target))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MirrorTree::dropEvent(QDropEvent *event)
{
    TreeNode *target = nodeAt(event->position().toPoint());
    TreeNode *dragged = selectedNode();
    // The model moves the node; the view only reports the wish.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (event->source() == this && canDrop && canDrop(dragged, target))
        emit nodeDropped(dragged, target);
}

} // namespace bramblet
