#include "mainwindow/projecttreecontroller.h"
#include "base/settingsfile.h"

#include "mainwindow/mainwindow.h"
#include "mainwindow/mirrortree.h"
#include "model/edit/handover.h"
#include "base/files.h"
#include "model/data/project.h"
#include "model/edit/projectreset.h"
#include "model/texts/uitext.h"
#include "projectfile/projectfile.h"
#include "editors/script/scriptwindow.h"
#include "startup/startup.h"

#include <QAction>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QToolButton>

namespace bramblet {

namespace {

DockedWindow dockedOf(EditorWindow w)
{
    switch (w) {
    case EditorWindow::Character:
        return DockedWindow::Character;
    case EditorWindow::Script:
        return DockedWindow::Script;
    case EditorWindow::Item:
        return DockedWindow::Item;
    case EditorWindow::Object:
        return DockedWindow::Object;
    case EditorWindow::Room:
        return DockedWindow::Room;
    }
    return DockedWindow::Script;
}

// Caption of the popup's "new" entry for a category.
int newEntryText(ElementKind kind)
{
    switch (kind) {
    case ElementKind::Character:
        return 72;
    case ElementKind::Script:
        return 74;
    case ElementKind::Item:
        return 73;
    case ElementKind::Object:
        return 71;
    case ElementKind::Room:
        return 70;
    }
    return 74;
}

// The script window lives in the docked script window; closing that one
// closes (and hides) it, so it is shown again with its dock.
class ShowWithDock : public QObject
{
public:
    ShowWithDock(QWidget *dock, QWidget *content)
        : QObject(dock)
        , mContent(content)
    {
        dock->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            mContent->show();
        return false;
    }

private:
    QWidget *mContent;
};

} // namespace

ProjectTreeController::ProjectTreeController(MainWindow &window, Project &project,
                                             Messages &messages, const QString &workDir)
    : QObject(&window)
    , mWindow(window)
    , mProject(project)
    , mLife(std::make_unique<ElementLifecycle>(project, messages))
    , mTree(window.gamePool())
{
    const QString settings = QLatin1String(kSettingsFile);
    mLife->setSettings(
        [settings, workDir](const QString &key) { return readIniValue(settings, workDir, key); },
        [settings, workDir](const QString &key, const QString &value) {
            writeIniValue(settings, workDir, key, value);
        });
    mLife->addListener(this);

    mTree->canDrop = [this](TreeNode *dragged, TreeNode *target) {
        return mLife->canDrop(dragged, target);
    };
    connect(mTree, &MirrorTree::nodeDropped, this, [this](TreeNode *dragged, TreeNode *target) {
        if (mLife->dropNode(dragged, target))
            mTree->selectNode(dragged);
    });
    connect(mTree, &QTreeWidget::itemClicked, this, &ProjectTreeController::click);
    connect(mTree, &QTreeWidget::itemDoubleClicked, this, &ProjectTreeController::doubleClick);
    connect(mTree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *i) { mTree->setCurrentItem(i); });
    mTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mTree, &QWidget::customContextMenuRequested, this,
            &ProjectTreeController::showContextMenu);
    mTree->installEventFilter(this);
    mTree->viewport()->installEventFilter(this);

    const std::pair<const char *, void (ProjectTreeController::*)()> buttons[] = {
        { "gameplus", &ProjectTreeController::plusClick },
        { "gameminus", &ProjectTreeController::minusClick },
        { "gameordner", &ProjectTreeController::folderClick },
        { "gametreeplus", &ProjectTreeController::expandAll },
        { "gametreeminus", &ProjectTreeController::collapseAll },
    };
    for (const auto &[name, slot] : buttons) {
        if (auto *b = window.findChild<QToolButton *>(QLatin1String(name))) {
            b->setEnabled(true);
            connect(b, &QToolButton::clicked, this, slot);
        }
    }
    const std::pair<const char *, ElementKind> inserts[] = {
        { "insertroom", ElementKind::Room },       { "insertobject", ElementKind::Object },
        { "insertchar", ElementKind::Character },  { "insertitem", ElementKind::Item },
        { "insertcutscene", ElementKind::Script },
    };
    for (const auto &[name, kind] : inserts) {
        if (QAction *a = window.action(QLatin1String(name))) {
            a->setEnabled(true);
            const ElementKind k = kind;
            connect(a, &QAction::triggered, this, [this, k] { insertElement(k); });
        }
    }

    window.projectFile().resetHooks.listeners.push_back(
        [this](ResetStage stage) { resetStage(stage); });

    // The script editor: it polls its hand-over itself, with the rules of
    // its session, so the dock leaves the string alone.
    if (DockedEditorWindow *dock = window.dockedWindow(DockedWindow::Script)) {
        dock->pollBlocked = [] {
            return true;
        };
        mScript = new ScriptWindow(project, handovers().script, dock);
        dock->setWidget(mScript);
        connect(mScript, &ScriptWindow::statusHint, &window, &MainWindow::showStatusHint);
        new ShowWithDock(dock, mScript);
        ScriptSession *session = &mScript->session();
        mLife->addListener(session);
        // The dock may go before this controller does.
        connect(mScript, &QObject::destroyed, this, [this, session] {
            mLife->removeListener(session);
            mScript = nullptr;
        });
    }
}

ProjectTreeController::~ProjectTreeController()
{
    if (mScript)
        mLife->removeListener(&mScript->session());
    mLife->removeListener(this);
}

void ProjectTreeController::resetStage(ResetStage stage)
{
    switch (stage) {
    case ResetStage::ReleaseEditors:
        if (mScript)
            mScript->closeScript();
        break;
    case ResetStage::Trees:
        mLife->clearCut();
        refresh();
        break;
    default:
        break;
    }
}

void ProjectTreeController::refresh()
{
    mTree->rebuild(mProject.projectTree);
    if (QTreeWidgetItem *cut = mTree->item(mLife->cutMarkedNode()))
        cut->setForeground(0, mTree->palette().brush(QPalette::Disabled, QPalette::Text));
    mWindow.updateStatusCounts();
}

void ProjectTreeController::treeChanged()
{
    refresh();
}

void ProjectTreeController::elementRenamed(ElementKind kind, const QString &oldName,
                                           const QString &newName)
{
    // A request still waiting for the element's editor follows the rename.
    if (kind == ElementKind::Script)
        return; // the script editor re-keys its own
    QString &waiting = handovers().slot(handoverOf(kind));
    if (waiting == oldName)
        handovers().write(handoverOf(kind), newName);
}

EditorVisibility ProjectTreeController::visibility() const
{
    auto shown = [this](DockedWindow w) {
        DockedEditorWindow *d = mWindow.dockedWindow(w);
        return d && d->isVisible();
    };
    EditorVisibility v;
    v.character = shown(DockedWindow::Character);
    v.script = shown(DockedWindow::Script);
    v.item = shown(DockedWindow::Item);
    v.object = shown(DockedWindow::Object);
    v.room = shown(DockedWindow::Room);
    return v;
}

void ProjectTreeController::showEditor(EditorWindow w)
{
    DockedEditorWindow *d = mWindow.dockedWindow(dockedOf(w));
    // The toggle's caption is its state: run it only while it offers to show.
    if (d && d->toggleAction() && d->toggleAction()->text() == uiText(d->spec().showText))
        d->toggleAction()->trigger();
}

void ProjectTreeController::bringToFront(EditorWindow w)
{
    if (DockedEditorWindow *d = mWindow.dockedWindow(dockedOf(w))) {
        d->raise();
        if (QMdiArea *area = mWindow.backPanel())
            area->setActiveSubWindow(d);
    }
}

void ProjectTreeController::apply(const TreeNavigation &nav)
{
    for (EditorWindow w : nav.show)
        showEditor(w);
    for (EditorWindow w : nav.bringToFront)
        bringToFront(w);
    for (const HandoverWrite &h : nav.handovers)
        handovers().write(h.slot, h.value);
    if (nav.startRename)
        startRename(mTree->selectedNode());
}

void ProjectTreeController::click(QTreeWidgetItem *item)
{
    if (!mTree->renaming())
        apply(navigateClick(mTree->node(item), visibility()));
}

void ProjectTreeController::doubleClick(QTreeWidgetItem *item)
{
    if (!mTree->renaming())
        apply(navigateDoubleClick(mTree->node(item), visibility()));
}

void ProjectTreeController::startRename(TreeNode *node)
{
    if (!node || node->level() == 0)
        return;
    mTree->startRename(node, [this, node](const QString &typed) {
        if (treeContains(mProject.projectTree, node)) {
            mLife->renameNode(node, typed);
            // A refused name leaves the model as it was; the view still
            // holds what was typed.
            refresh();
            mTree->selectNode(node);
        }
    });
}

void ProjectTreeController::finishNewEntry(TreeNode *node)
{
    if (!node)
        return;
    mTree->expandNode(node->parent);
    mTree->selectNode(node);
    mTree->setFocus();
    startRename(node);
}

void ProjectTreeController::insertElement(ElementKind kind)
{
    showEditor(editorOf(kind));
    finishNewEntry(mLife->createElement(kind, mTree->selectedNode()));
}

void ProjectTreeController::plusClick()
{
    if (TreeNode *n = mTree->selectedNode())
        insertElement(nodeCategory(mProject.projectTree, n));
}

void ProjectTreeController::minusClick()
{
    TreeNode *node = mTree->selectedNode();
    if (!node || node->level() == 0)
        return;
    const ElementKind category = nodeCategory(mProject.projectTree, node);
    TreeNode *parent = node->parent;
    if (!mLife->deleteNode(node))
        return;
    mTree->selectNode(parent);
    mTree->setFocus();
    apply(navigateAfterDelete(mTree->selectedNode(), category));
}

void ProjectTreeController::folderClick()
{
    TreeNode *folder = mLife->createFolder(mTree->selectedNode());
    if (folder)
        finishNewEntry(folder);
}

void ProjectTreeController::renameClick()
{
    startRename(mTree->selectedNode());
}

void ProjectTreeController::cutClick()
{
    mLife->cutNode(mTree->selectedNode());
}

void ProjectTreeController::pasteClick()
{
    TreeNode *cut = mLife->cutMarkedNode();
    if (mLife->pasteNode(mTree->selectedNode()))
        mTree->selectNode(cut);
}

void ProjectTreeController::duplicateClick()
{
    TreeNode *node = mTree->selectedNode();
    const auto kind = elementKindOf(node);
    if (!kind)
        return;
    TreeNode *copy = mLife->duplicateNode(node);
    if (!copy)
        return;
    const QString name = copy->text;
    finishNewEntry(copy);
    apply(navigateAfterDuplicate(*kind, name));
}

void ProjectTreeController::expandAll()
{
    mTree->expandAll();
}

void ProjectTreeController::collapseAll()
{
    mTree->collapseAll();
}

QMenu *ProjectTreeController::contextMenuFor(TreeNode *node)
{
    delete mMenu;
    mMenu = new QMenu(mTree);
    mMenu->setObjectName(QStringLiteral("popup2"));
    if (!node)
        return mMenu;
    const bool below = node->level() > 0;
    const bool folder = isFolderOrRoot(node);
    const ElementKind category = nodeCategory(mProject.projectTree, node);
    auto add = [this](const char *name, const QString &text, bool visible, auto slot) {
        QAction *a = mMenu->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setVisible(visible);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("gamenew", uiText(newEntryText(category)), true,
        [this, category] { insertElement(category); });
    add("gamepoolfolder", uiText(98), true, &ProjectTreeController::folderClick);
    add("gamepoolrename", uiText(97), below, &ProjectTreeController::renameClick);
    add("gamepooldelete", uiText(99), below, &ProjectTreeController::minusClick);
    add("duplizieren1", uiText(558), !folder, &ProjectTreeController::duplicateClick);
    add("gamecut1", uiText(193), below, &ProjectTreeController::cutClick);
    add("gamepaste1", uiText(11), mLife->canPaste(node), &ProjectTreeController::pasteClick);
    const auto kind = elementKindOf(node);
    QAction *exportEntry = add("gamepoolexport", uiText(21),
                               kind == ElementKind::Character || kind == ElementKind::Room,
                               [this, node] { emit exportRequested(node); });
    // The package writer listens here; without it a click would do nothing.
    exportEntry->setEnabled(
        isSignalConnected(QMetaMethod::fromSignal(&ProjectTreeController::exportRequested)));
    add("gameconvert", uiText(604),
        category == ElementKind::Room && below && convertAvailable && convertAvailable(),
        [this, node] { emit convertRequested(node); });
    return mMenu;
}

void ProjectTreeController::showContextMenu(const QPoint &pos)
{
    TreeNode *node = mTree->nodeAt(pos);
    if (!node)
        return;
    mTree->selectNode(node);
    contextMenuFor(node)->popup(mTree->viewport()->mapToGlobal(pos));
}

bool ProjectTreeController::eventFilter(QObject *watched, QEvent *event)
{
    if (mTree->renaming())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (watched != mTree)
            break;
        auto *k = static_cast<QKeyEvent *>(event);
        TreeNode *node = mTree->selectedNode();
        if (k->key() == Qt::Key_F2) {
            if (node && node->level() > 0 && isFolderOrRoot(node))
                startRename(node);
            return true;
        }
        if (k->key() == Qt::Key_Delete) {
            if (node && node->level() > 0)
                minusClick();
            return true;
        }
        if (k->key() == Qt::Key_Insert) {
            plusClick();
            return true;
        }
        break;
    }
    case QEvent::KeyRelease:
        if (watched == mTree && !static_cast<QKeyEvent *>(event)->isAutoRepeat())
            apply(navigateKeyRelease(mTree->selectedNode(), visibility()));
        break;
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(event);
        if (watched == mTree->viewport() && m->button() == Qt::LeftButton) {
            const TreeNode *n = mTree->nodeAt(m->position().toPoint());
            mDragCategory = n && n->level() > 0 ? int(nodeCategory(mProject.projectTree, n)) : -1;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace bramblet
