#pragma once

#include "model/edit/lifecycle.h"

#include <QMenu>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QTreeWidgetItem;

namespace bramblet {

class ProjectDocument;

class MainWindow;
class MirrorTree;
class RoomWindow;
class Messages;
class ScriptWindow;
struct Project;
enum class ResetStage;

// The project tree of the running editor: the main window's `gamepool`
// view over the model tree, its buttons, popup, keys and drags, the insert
// commands, and the script editor window, all over one ElementLifecycle.
// The view only mirrors: every command goes through the life-cycle
// service, which tells this controller (and the script editor) what
// changed.
class ProjectTreeController : public QObject, public LifecycleListener
{
    Q_OBJECT

public:
    ProjectTreeController(MainWindow &window, ProjectDocument &document, Messages &messages,
                          const QString &workDir);
    ~ProjectTreeController() override;

    ElementLifecycle &lifecycle() { return *m_life; }
    ScriptWindow *scriptWindow() const { return m_script; }
    MirrorTree *tree() const { return m_tree; }
    // Category of the node a left-button press on the tree started a drag
    // from (-1: none). Another window takes only element nodes from such a
    // drag: see treeDragElement().
    int dragCategory() const { return m_dragCategory; }
    // Decides whether the popup offers the 16:9 conversion (the room in the
    // room editor is narrower than the view).
    std::function<bool()> convertAvailable;

    // Builds the popup for a node as it would open (not shown).
    QMenu *contextMenuFor(TreeNode *node);
    // What a project reset asks of the tree and the script editor.
    void resetStage(ResetStage stage);

public slots:
    void insertElement(bramblet::ElementKind kind);
    void addElement();
    void deleteSelected();
    void addFolder();
    void renameSelected();
    void cutSelected();
    void pasteSelected();
    void duplicateSelected();
    void expandAll();
    void collapseAll();

signals:
    void exportRequested(bramblet::TreeNode *node);
    void convertRequested(bramblet::TreeNode *node);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    // LifecycleListener
    void treeChanged() override;
    void elementRenamed(ElementKind kind, const QString &oldName, const QString &newName) override;

private:
    void refresh();
    void click(QTreeWidgetItem *item);
    void doubleClick(QTreeWidgetItem *item);
    void apply(const TreeNavigation &nav);
    EditorVisibility visibility() const;
    void showEditor(EditorWindow w);
    void bringToFront(EditorWindow w);
    void finishNewEntry(TreeNode *node);
    void startRename(TreeNode *node);
    void showContextMenu(const QPoint &pos);

    MainWindow &m_window;
    ProjectDocument &m_document;
    const Project &m_project;
    std::unique_ptr<ElementLifecycle> m_life;
    MirrorTree *m_tree = nullptr;
    ScriptWindow *m_script = nullptr;
    QPointer<RoomWindow> m_roomWindow;
    QMenu *m_menu = nullptr;
    int m_dragCategory = -1;
};

} // namespace bramblet
