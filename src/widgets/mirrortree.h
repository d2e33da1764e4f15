#pragma once

#include <QHash>
#include <QTreeWidget>

#include <functional>

class QWindow;

namespace bramblet {

struct TreeNode;
class Tree;

// A tree view that shows a Tree of the model. Commands change the model and
// then rebuild the view, which keeps the expanded folders expanded.
class MirrorTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit MirrorTree(QWidget *parent = nullptr);
    ~MirrorTree() override;

    void rebuild(const Tree &tree);
    TreeNode *node(const QTreeWidgetItem *item) const;
    QTreeWidgetItem *item(const TreeNode *node) const { return m_items.value(node); }
    TreeNode *selectedNode() const;
    void selectNode(const TreeNode *node);
    void expandNode(const TreeNode *node);
    TreeNode *nodeAt(const QPoint &viewportPos) const;

    // Starts the in-place edit of a node's caption; `finished` receives the
    // typed text once the edit is accepted (Enter, or the editor left by a
    // click elsewhere). Escape cancels: `finished` is never called.
    void startRename(const TreeNode *node, std::function<void(const QString &)> finished);
    bool renaming() const { return bool(m_renameDone); }
    // Ends an open rename the way a click elsewhere ends it: the typed text
    // is taken and handed to `finished`. Without an open rename, nothing.
    void takeRename();
    // The open rename's editor; null without one.
    QWidget *renameEditor() const;

    // Decides which drops are accepted; the view moves nothing itself.
    std::function<bool(TreeNode *dragged, TreeNode *target)> canDrop;

signals:
    void nodeDropped(bramblet::TreeNode *dragged, bramblet::TreeNode *target);
    // Emitted first thing in the destructor, while the view is still whole.
    // Whoever filters its events or its viewport's lets go here: the base
    // classes' teardown still sends events to both, when this object is no
    // longer a MirrorTree.
    void aboutToBeDestroyed();

protected:
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void addItems(QTreeWidgetItem *parentItem, const TreeNode *node, bool root);
    void endRename();
    void pressReachesWindow(const QWindow *window, const QMouseEvent &press);

    // Sees each press as it reaches a window while a rename is open.
    QObject *m_pressWatcher = nullptr;
    // How far the node pressed on moved when the press took the rename: the
    // press, its release, a double click it starts, its popup and the moves
    // of a drag it starts are handled that much lower (higher when negative).
    int m_pressShift = 0;
    bool m_pressShiftFresh = false; // set for the press that took the rename

    QHash<const TreeNode *, QTreeWidgetItem *> m_items;
    std::function<void(const QString &)> m_renameDone;
    const TreeNode *m_renaming = nullptr;
    bool m_renameAccepted = false;
};

} // namespace bramblet
