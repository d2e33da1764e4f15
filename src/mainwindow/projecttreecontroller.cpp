/*
 * Runs the main window's game tree. Creating, deleting, renaming, dropping, cutting, pasting and
 * duplicating go through the owned ElementLifecycle `m_life`, which notifies its listeners: this
 * controller, whose `treeChanged` rebuilds the view, and the script session. Clicks, double clicks
 * and key releases become TreeNavigation values from the `navigate*` functions, and `apply`
 * carries them out by showing or raising editors, writing handovers and starting a rename. A reset
 * hook on the project file releases the script editor and rebuilds the tree. The event filter
 * handles F2, Delete and Insert and records the category a drag starts from.
 */
#include "mainwindow/projecttreecontroller.h"
#include "base/settingsfile.h"
#include "model/document/projectdocument.h"

#include "base/files.h"
#include "editors/room/roomwindow.h"
#include "editors/script/scriptwindow.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/treewiring.h"
#include "model/data/project.h"
#include "model/document/handover.h"
#include "model/edit/projectreset.h"
#include "model/texts/uitext.h"
#include "projectfile/projectfile.h"
#include "startup/startup.h"
#include "widgets/mirrortree.h"

#include <QAction>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QToolButton>

namespace bramblet {

ProjectTreeController::ProjectTreeController(MainWindow &window, ProjectDocument &document,
                                             Messages &messages, const QString &workDir)
    : QObject(&window)
    , m_window(window)
    , m_document(document)
    , m_project(document.project())
    , m_life(std::make_unique<ElementLifecycle>(document, messages))
    , m_tree(window.gamePool())
{
    const QString settings = QLatin1String(kSettingsFile);
    // Both lambdas copy the settings file name and `workDir`, so they stay valid after the
    // constructor returns.
    m_life->setSettings(
        [settings, workDir](const QString &key) { return readIniValue(settings, workDir, key); },
        [settings, workDir](const QString &key, const QString &value) {
            writeIniValue(settings, workDir, key, value);
        });
    // The destructor removes this listener.
    m_life->addListener(this);
    convertAvailable = [&window] {
        return window.roomConversionAvailable();
    };
    // A convert request from the menu opens the window's room conversion.
    connect(this, &ProjectTreeController::convertRequested, &window,
            [&window] { window.openRoomConversion(); });

    m_tree->canDrop = [this](TreeNode *dragged, TreeNode *target) {
        return m_life->canDrop(dragged, target);
    };
    // After a successful drop, the selection follows the dragged node.
    connect(m_tree, &MirrorTree::nodeDropped, this, [this](TreeNode *dragged, TreeNode *target) {
        if (m_life->dropNode(dragged, target))
            m_tree->selectNode(dragged);
    });
    TreeHandlers handlers;
    handlers.click = [this](QTreeWidgetItem *i) {
        click(i);
    };
    handlers.doubleClick = [this](QTreeWidgetItem *i) {
        doubleClick(i);
    };
    handlers.contextMenu = [this](const QPoint &pos) {
        showContextMenu(pos);
    };
    setTreeButtons(handlers, this, &ProjectTreeController::addElement,
                   &ProjectTreeController::deleteSelected);
    connectTreeController(*this, *m_tree, window, "game", handlers);
    const std::pair<Command, ElementKind> inserts[] = {
        { Command::InsertRoom, ElementKind::Room },
        { Command::InsertObject, ElementKind::Object },
        { Command::InsertCharacter, ElementKind::Character },
        { Command::InsertItem, ElementKind::Item },
        { Command::InsertScript, ElementKind::Script },
    };
    for (const auto &[command, kind] : inserts) {
        QAction *a = window.action(command);
        a->setEnabled(true);
        const ElementKind k = kind;
        // The kind is copied into the lambda, one connection per insert command.
        connect(a, &QAction::triggered, this, [this, k] { insertElement(k); });
    }

    // The room editor's removals and reorders reach the script editor the
    // way the tree's deletes do.
    m_roomWindow = window.roomWindow();
    // Without a room window, the life cycle is not attached to a room editor.
    if (m_roomWindow)
        m_roomWindow->editor().setLifecycle(m_life.get());

    // Every reset of the project file passes its stages to `resetStage`.
    window.projectFile().resetHooks.listeners.push_back(
        [this](ResetStage stage) { resetStage(stage); });

    // The script editor follows the life cycle's changes as the tree does.
    m_script = window.scriptWindow();
    if (m_script) {
        ScriptSession *session = &m_script->session();
        m_life->addListener(session);
        // The dock may go before this controller does.
        connect(m_script, &QObject::destroyed, this, [this, session] {
            m_life->removeListener(session);
            m_script = nullptr;
        });
    }
}

// Undoes the constructor's registrations: it detaches the room editor, then the script session
// listener, then this controller.
ProjectTreeController::~ProjectTreeController()
{
    if (m_roomWindow)
        m_roomWindow->editor().setLifecycle(nullptr);
    if (m_script)
        m_life->removeListener(&m_script->session());
    m_life->removeListener(this);
}

void ProjectTreeController::resetStage(ResetStage stage)
{
    switch (stage) {
    // The script editor is closed before the project's data is reset.
    case ResetStage::ReleaseEditors:
        if (m_script)
            m_script->closeScript();
        break;
    case ResetStage::Trees:
        // The cut mark is cleared before the rebuild, because `refresh` looks the cut node up and
        // it points into the old tree.
        m_life->clearCut();
        refresh();
        break;
    default:
        break;
    }
}

void ProjectTreeController::refresh()
{
    m_tree->rebuild(m_project.projectTree);
    // The cut-marked node, when it has an item, is drawn with the palette's disabled text colour.
    if (QTreeWidgetItem *cut = m_tree->item(m_life->cutMarkedNode()))
        cut->setForeground(0, m_tree->palette().brush(QPalette::Disabled, QPalette::Text));
    m_window.updateStatusCounts();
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
    // The handover slot is taken by reference and rewritten only when it still holds the old name.
    QString &waiting = m_document.handovers().slot(handoverOf(kind));
    if (waiting == oldName)
        m_document.writeHandover(handoverOf(kind), newName);
}

EditorVisibility ProjectTreeController::visibility() const
{
    // Records which editor windows are shown now, for the `navigate*` functions to decide from.
    auto shown = [this](DockedWindow w) {
        return m_window.windowShown(w);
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
    m_window.openWindow(dockedWindowOf(w));
}

void ProjectTreeController::bringToFront(EditorWindow w)
{
    // Raises the editor and, when the back panel exists, makes it the active subwindow.
    if (DockedEditorWindow *d = m_window.dockedWindow(dockedWindowOf(w))) {
        d->raise();
        if (QMdiArea *area = m_window.backPanel())
            area->setActiveSubWindow(d);
    }
}

// Editors are shown first, then raised, then handovers are written. A requested rename starts
// last, on the current selection.
void ProjectTreeController::apply(const TreeNavigation &nav)
{
    for (EditorWindow w : nav.show)
        showEditor(w);
    for (EditorWindow w : nav.bringToFront)
        bringToFront(w);
    for (const HandoverWrite &h : nav.handovers)
        m_document.writeHandover(h.slot, h.value);
    if (nav.startRename)
        startRename(m_tree->selectedNode());
}

void ProjectTreeController::click(QTreeWidgetItem *item)
{
    // Clicks are ignored while a name is being edited.
    if (!m_tree->renaming())
        apply(navigateClick(m_tree->node(item), visibility()));
}

void ProjectTreeController::doubleClick(QTreeWidgetItem *item)
{
    if (!m_tree->renaming())
        apply(navigateDoubleClick(m_tree->node(item), visibility()));
}

void ProjectTreeController::startRename(TreeNode *node)
{
    // Root nodes at level 0 are never renamed.
    if (!node || node->level() == 0)
        return;
    m_tree->startRename(node, [this, node](const QString &typed) {
        // The node may have been removed while its name was being edited, so the rename only
        // applies while the tree still holds it.
        if (treeContains(m_project.projectTree, node)) {
            m_life->renameNode(node, typed);
            // A refused name leaves the model as it was; the view still
            // holds what was typed. The view keeps its selection and stays
            // where it was scrolled to, under a press that took the rename too.
            refresh();
        }
    });
}

void ProjectTreeController::finishNewEntry(TreeNode *node)
{
    // A failed create or duplicate returns null and ends here.
    if (!node)
        return;
    m_tree->expandNode(node->parent);
    m_tree->selectNode(node);
    m_tree->setFocus();
    startRename(node);
}

void ProjectTreeController::insertElement(ElementKind kind)
{
    // The editor is shown even when the creation then fails.
    showEditor(editorOf(kind));
    finishNewEntry(m_life->createElement(kind, m_tree->selectedNode()));
}

void ProjectTreeController::addElement()
{
    // The new element takes the category of the selected node; with nothing selected nothing
    // happens.
    if (TreeNode *n = m_tree->selectedNode())
        insertElement(nodeCategory(m_project.projectTree, n));
}

void ProjectTreeController::deleteSelected()
{
    TreeNode *node = m_tree->selectedNode();
    if (!node || node->level() == 0)
        return;
    // The category and parent are read before the delete, because the node is gone afterwards; the
    // parent then takes the selection.
    const ElementKind category = nodeCategory(m_project.projectTree, node);
    TreeNode *parent = node->parent;
    if (!m_life->deleteNode(node))
        return;
    m_tree->selectNode(parent);
    m_tree->setFocus();
    apply(navigateAfterDelete(m_tree->selectedNode(), category));
}

void ProjectTreeController::addFolder()
{
    TreeNode *folder = m_life->createFolder(m_tree->selectedNode());
    if (folder)
        finishNewEntry(folder);
}

void ProjectTreeController::renameSelected()
{
    startRename(m_tree->selectedNode());
}

void ProjectTreeController::cutSelected()
{
    m_life->cutNode(m_tree->selectedNode());
}

void ProjectTreeController::pasteSelected()
{
    // The cut node is read before pasting, then selected once the paste succeeds.
    TreeNode *cut = m_life->cutMarkedNode();
    if (m_life->pasteNode(m_tree->selectedNode()))
        m_tree->selectNode(cut);
}

void ProjectTreeController::duplicateSelected()
{
    TreeNode *node = m_tree->selectedNode();
    const auto kind = elementKindOf(node);
    // Only element nodes are duplicated; folders and roots give no kind.
    if (!kind)
        return;
    TreeNode *copy = m_life->duplicateNode(node);
    if (!copy)
        return;
    // The name is taken before the rename starts, so the navigation gets the copy's name as
    // created.
    const QString name = copy->text;
    finishNewEntry(copy);
    apply(navigateAfterDuplicate(*kind, name));
}

void ProjectTreeController::expandAll()
{
    m_tree->expandAll();
}

void ProjectTreeController::collapseAll()
{
    m_tree->collapseAll();
}

QMenu *ProjectTreeController::contextMenuFor(TreeNode *node)
{
    // The previous menu is deleted and a new one built on each call. `popup` does not block, so
    // the menu lives in `m_menu` until the next call. A null node gives an empty menu.
    delete m_menu;
    m_menu = new QMenu(m_tree);
    m_menu->setObjectName(QStringLiteral("popup2"));
    if (!node)
        return m_menu;
    const bool below = node->level() > 0;
    const bool folder = isFolderOrRoot(node);
    const ElementKind category = nodeCategory(m_project.projectTree, node);
    // Every action is created and given its object name; an unfitting one is hidden rather than
    // left out.
    auto add = [this](const char *name, const QString &text, bool visible, auto slot) {
        QAction *a = m_menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setVisible(visible);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("gamenew", uiText(elementKindInfo(category).newEntryText), true,
        [this, category] { insertElement(category); });
    add("gamepoolfolder", uiText(UiText::NewSubfolder), true, &ProjectTreeController::addFolder);
    add("gamepoolrename", uiText(UiText::Rename), below, &ProjectTreeController::renameSelected);
    add("gamepooldelete", uiText(UiText::Delete), below, &ProjectTreeController::deleteSelected);
    add("duplizieren1", uiText(UiText::Duplicate), !folder,
        &ProjectTreeController::duplicateSelected);
    add("gamecut1", uiText(UiText::Cut), below, &ProjectTreeController::cutSelected);
    add("gamepaste1", uiText(UiText::Insert), m_life->canPaste(node),
        &ProjectTreeController::pasteSelected);
    const auto kind = elementKindOf(node);
    // Export is visible only for characters and rooms.
    QAction *exportEntry = add("gamepoolexport", uiText(UiText::Export),
                               kind == ElementKind::Character || kind == ElementKind::Room,
                               [this, node] { emit exportRequested(node); });
    // The package writer listens here; without it a click would do nothing.
    exportEntry->setEnabled(
        isSignalConnected(QMetaMethod::fromSignal(&ProjectTreeController::exportRequested)));
    // Convert is visible only for rooms below a root, and only when a conversion hook exists and
    // returns true.
    add("gameconvert", uiText(UiText::ConvertTo169),
        category == ElementKind::Room && below && convertAvailable && convertAvailable(),
        [this, node] { emit convertRequested(node); });
    return m_menu;
}

void ProjectTreeController::showContextMenu(const QPoint &pos)
{
    TreeNode *node = m_tree->nodeAt(pos);
    // A right click on empty space shows no menu.
    if (!node)
        return;
    m_tree->selectNode(node);
    contextMenuFor(node)->popup(m_tree->viewport()->mapToGlobal(pos));
}

bool ProjectTreeController::eventFilter(QObject *watched, QEvent *event)
{
    // While a name is being edited, the filter lets every event through.
    if (m_tree->renaming())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (watched != m_tree)
            break;
        auto *k = static_cast<QKeyEvent *>(event);
        TreeNode *node = m_tree->selectedNode();
        // F2, Delete and Insert are consumed even when their guard does nothing.
        if (k->key() == Qt::Key_F2) {
            if (node && node->level() > 0 && isFolderOrRoot(node))
                startRename(node);
            return true;
        }
        if (k->key() == Qt::Key_Delete) {
            if (node && node->level() > 0)
                deleteSelected();
            return true;
        }
        if (k->key() == Qt::Key_Insert) {
            addElement();
            return true;
        }
        break;
    }
    case QEvent::KeyRelease:
        // Auto-repeat releases are ignored, so a held key navigates only once, on its real
        // release.
        if (watched == m_tree && !static_cast<QKeyEvent *>(event)->isAutoRepeat())
            apply(navigateKeyRelease(m_tree->selectedNode(), visibility()));
        break;
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(event);
        // Only presses on the viewport count. A root or empty space sets -1.
        if (watched == m_tree->viewport() && m->button() == Qt::LeftButton) {
            const TreeNode *n = m_tree->nodeAt(m->position().toPoint());
            m_dragCategory = n && n->level() > 0 ? int(nodeCategory(m_project.projectTree, n)) : -1;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace bramblet
