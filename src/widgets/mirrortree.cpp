#include "widgets/mirrortree.h"

#include "model/data/tree.h"
#include "widgets/icons.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QWindow>

#include <utility>

namespace bramblet {

namespace {

// Hands on every press as it reaches a window, before the window finds the
// widget it goes to and moves the focus there.
class PressWatcher : public QObject
{
public:
    PressWatcher(std::function<void(const QWindow *, const QMouseEvent &)> seen, QObject *parent)
        : QObject(parent)
        , m_seen(std::move(seen))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched->isWindowType())
            m_seen(static_cast<QWindow *>(watched), *static_cast<QMouseEvent *>(event));
        return false;
    }

private:
    std::function<void(const QWindow *, const QMouseEvent &)> m_seen;
};

} // namespace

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
    if (m_pressWatcher)
        QCoreApplication::instance()->removeEventFilter(m_pressWatcher);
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
    // The view stays where it was scrolled to: what the pointer is on stays
    // there, unless the node itself moved.
    const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // A rename still open names a node of the tree being replaced, which may
    // be gone (a new or opened project): it ends as if Escape were pressed.
    endRename();
    m_renameAccepted = false;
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
    if (QTreeWidgetItem *i = item(selected))
        setCurrentItem(i);
    executeDelayedItemsLayout();
    horizontalScrollBar()->setValue(scrolled.x());
    verticalScrollBar()->setValue(scrolled.y());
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
    if (!m_pressWatcher) {
        m_pressWatcher = new PressWatcher(
            [this](const QWindow *window, const QMouseEvent &press) {
                pressReachesWindow(window, press);
            },
            this);
    }
    // Installed last, it sees a press before any other filter may take the
    // rename.
    QCoreApplication::instance()->installEventFilter(m_pressWatcher);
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
    const bool accepted = std::exchange(m_renameAccepted, false);
    QTreeWidgetItem *i = item(m_renaming);
    endRename();
    if (accepted && i)
        done(i->text(0));
}

void MirrorTree::endRename()
{
    m_renameDone = nullptr;
    m_renaming = nullptr;
    if (m_pressWatcher)
        QCoreApplication::instance()->removeEventFilter(m_pressWatcher);
}

void MirrorTree::pressReachesWindow(const QWindow *window, const QMouseEvent &press)
{
    // The focus moving to the tree would take the rename before the press
    // arrives, and the node pointed at would be resolved in the re-sorted
    // tree; so it is resolved here, and the rename taken after.
    if (!renaming() || window != this->window()->windowHandle()
        || QApplication::activePopupWidget())
        return;
    const QPoint at = press.position().toPoint();
    if (this->window()->childAt(at) != viewport())
        return; // the rename's own text, a scroll bar, another widget
    const QPoint pos = viewport()->mapFrom(this->window(), at);
    const TreeNode *pointed = nodeAt(pos);
    const int before = pointed ? visualItemRect(item(pointed)).top() : 0;
    takeRename();
    const QTreeWidgetItem *now = item(pointed);
    m_pressShift = now ? visualItemRect(now).top() - before : 0;
    m_pressShiftFresh = true;
}

bool MirrorTree::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A press that took no rename starts afresh.
        if (!std::exchange(m_pressShiftFresh, false))
            m_pressShift = 0;
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        break;
    case QEvent::MouseMove:
        // Hovering is what the pointer is over now.
        if (static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
            return QTreeWidget::viewportEvent(event);
        break;
    case QEvent::ContextMenu:
        if (static_cast<QContextMenuEvent *>(event)->reason() != QContextMenuEvent::Mouse)
            return QTreeWidget::viewportEvent(event);
        break;
    default:
        return QTreeWidget::viewportEvent(event);
    }
    if (m_pressShift == 0)
        return QTreeWidget::viewportEvent(event);
    const QPoint by(0, m_pressShift);
    if (event->type() == QEvent::ContextMenu) {
        const auto *menu = static_cast<QContextMenuEvent *>(event);
        QContextMenuEvent moved(menu->reason(), menu->pos() + by, menu->globalPos() + by,
                                menu->modifiers());
        const bool handled = QTreeWidget::viewportEvent(&moved);
        event->setAccepted(moved.isAccepted());
        return handled;
    }
    const auto *mouse = static_cast<QMouseEvent *>(event);
    QMouseEvent moved(mouse->type(), mouse->position() + by, mouse->scenePosition() + by,
                      mouse->globalPosition() + by, mouse->button(), mouse->buttons(),
                      mouse->modifiers(), mouse->pointingDevice());
    moved.setTimestamp(mouse->timestamp());
    const bool handled = QTreeWidget::viewportEvent(&moved);
    event->setAccepted(moved.isAccepted());
    return handled;
}

void MirrorTree::startDrag(Qt::DropActions supportedActions)
{
    // What the drag passes over is what is shown there.
    m_pressShift = 0;
    QTreeWidget::startDrag(supportedActions);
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
