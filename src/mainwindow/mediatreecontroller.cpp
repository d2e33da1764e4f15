/*
 * Runs the main window's media pool tree, routing clicks, double clicks, keys, the popup menu,
 * drags and the four insert commands to model helpers, and shows the model's media tree in the
 * view. The helpers get the document and the cut state `m_state`. After any change that succeeds,
 * `refresh` rebuilds the whole view from `m_project.mediaTree` and selects the node the helper
 * returned. Selecting or activating an entry writes a media request into the document's handovers,
 * and the preview reads what to show from there. The event filter remembers the key pressed in the
 * tree, so that a release only counts when its press was seen there.
 */
#include "mainwindow/mediatreecontroller.h"

#include "editors/core/preview/mediapreview.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/treewiring.h"
#include "model/data/project.h"
#include "model/document/handover.h"
#include "model/document/projectdocument.h"
#include "model/edit/media.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "widgets/dockedwindow.h"
#include "widgets/mirrortree.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

namespace bramblet {

// The window is the QObject parent, so the window owns this controller; `m_project` and `m_tree`
// are taken once here from the document and the window.
MediaTreeController::MediaTreeController(MainWindow &window, ProjectDocument &document,
                                         Messages &messages)
    : QObject(&window)
    , m_window(window)
    , m_document(document)
    , m_project(document.project())
    , m_messages(messages)
    , m_tree(window.mediaPool())
{
    // The view asks the model tree whether a drop is legal before it accepts one.
    m_tree->canDrop = [this](TreeNode *dragged, TreeNode *target) {
        return canMoveMediaNode(m_project.mediaTree, dragged, target);
    };
    // The view is rebuilt only when the model really moved the node, and the dragged node is
    // selected again in the rebuilt view.
    connect(m_tree, &MirrorTree::nodeDropped, this, [this](TreeNode *d, TreeNode *t) {
        if (moveMediaNode(m_document, d, t))
            refresh(d);
    });
    // Each handler turns the view item into its TreeNode; the result may be null, which `click`
    // and `doubleClick` check.
    TreeHandlers handlers;
    handlers.click = [this](QTreeWidgetItem *i) {
        click(m_tree->node(i));
    };
    handlers.doubleClick = [this](QTreeWidgetItem *i) {
        doubleClick(m_tree->node(i));
    };
    handlers.contextMenu = [this](const QPoint &pos) {
        showContextMenu(pos);
    };
    // The tree's add and remove buttons run the same slots as the popup menu and the Insert and
    // Delete keys.
    setTreeButtons(handlers, this, &MediaTreeController::addOfSelectedKind,
                   &MediaTreeController::removeEntry);
    connectTreeController(*this, *m_tree, window, "media", handlers);

    // Each insert command maps to one slot, and its action is enabled here because this controller
    // now serves it.
    const std::pair<Command, void (MediaTreeController::*)()> inserts[] = {
        { Command::InsertPicture, &MediaTreeController::insertPictures },
        { Command::InsertSound, &MediaTreeController::insertSounds },
        { Command::InsertMusic, &MediaTreeController::insertMusic },
        { Command::InsertVideo, &MediaTreeController::insertVideos },
    };
    for (const auto &[command, slot] : inserts) {
        QAction *a = window.action(command);
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, slot);
    }
}

void MediaTreeController::clearCut()
{
    m_state.cutNode = nullptr;
    m_state.cutCategory = -1;
}

bool MediaTreeController::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // A left press on any watched object records its node's category for the editors' drop
    // handlers. A press on a category root or on empty space leaves `dragCategory` unchanged.
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            const TreeNode *n =
                m_tree->nodeAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            if (n && n->parent)
                dragCategory = rootIndexOf(m_project.mediaTree, n);
        }
        break;
    case QEvent::KeyPress:
        // While a name is being edited, every key belongs to the editor.
        if (watched == m_tree && !m_tree->renaming()) {
            auto *k = static_cast<QKeyEvent *>(event);
            // Every key pressed in the tree is remembered, the three handled below included.
            m_keyDown = k->key();
            // F2, Delete and Insert are consumed so the tree's own key handling does not also run.
            if (k->key() == Qt::Key_F2 || k->key() == Qt::Key_Delete
                || k->key() == Qt::Key_Insert) {
                keyPress(k);
                return true;
            }
        }
        break;
    case QEvent::KeyRelease:
        if (watched == m_tree && !m_tree->renaming()) {
            // Only a key pressed in the tree counts: Enter that closed a
            // message box comes back here released and would ask the
            // preview again, and again.
            const int key = static_cast<QKeyEvent *>(event)->key();
            // A release whose press was not seen in the tree is dropped here.
            if (key == m_keyDown)
                keyRelease(key);
            // Auto-repeat releases keep `m_keyDown`, so a held key asks the preview on each
            // repeat; only the real release clears it.
            if (!static_cast<QKeyEvent *>(event)->isAutoRepeat())
                m_keyDown = 0;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Rebuilds the whole view. Before selecting `select`, its parent is expanded so that it is
// visible. Pass `withCounts` false to skip updating the status bar counts.
void MediaTreeController::refresh(const TreeNode *select, bool withCounts)
{
    m_tree->rebuild(m_project.mediaTree);
    if (select) {
        if (select->parent)
            m_tree->expandNode(select->parent);
        m_tree->selectNode(select);
    }
    if (withCounts)
        m_window.updateStatusCounts();
}

void MediaTreeController::addMedia(MediaKind kind)
{
    // A full pool is reported before the file dialog opens, so the user never picks files that
    // cannot be added.
    if (mediaPoolFull(m_project, kind)) {
        m_messages.error(uiText(mediaKindInfo(kind).poolFullText));
        return;
    }
    const QStringList files = m_messages.openFileNames(
        uiText(mediaDialogTitle(kind)), m_document.session().openPath, mediaDialogFilter(kind));
    // An empty list means the dialog was cancelled, and nothing changes.
    if (!files.isEmpty()) {
        const MediaAddOutcome out =
            addMediaFiles(m_document, kind, files, m_tree->selectedNode(), m_messages);
        // The target is expanded both before and after the rebuild, so the rebuilt view shows it
        // open.
        if (out.target)
            m_tree->expandNode(out.target);
        refresh(out.select);
        if (out.target)
            m_tree->expandNode(out.target);
    }
    // Focus returns to the tree on every path except a full pool.
    m_tree->setFocus();
}

void MediaTreeController::insertPictures()
{
    addMedia(MediaKind::Images);
}

void MediaTreeController::insertSounds()
{
    addMedia(MediaKind::Sounds);
}

void MediaTreeController::insertMusic()
{
    addMedia(MediaKind::Music);
}

void MediaTreeController::insertVideos()
{
    addMedia(MediaKind::Videos);
}

void MediaTreeController::addOfSelectedKind()
{
    const TreeNode *n = m_tree->selectedNode();
    // With nothing selected, category 0 is used. A node under the third root gives category 2, and
    // the kind comes from `mediaKindOfCategory(2)`.
    addMedia(mediaKindOfCategory(n ? rootIndexOf(m_project.mediaTree, n) : 0));
}

void MediaTreeController::removeEntry()
{
    TreeNode *n = m_tree->selectedNode();
    // Category roots have no parent and are never removed.
    if (!n || !n->parent)
        return;
    const MediaDeleteOutcome out = deleteMediaNode(m_document, m_state, n, m_messages);
    if (!out.deleted)
        return;
    refresh(out.select);
    m_tree->setFocus();
    // The node chosen after the delete is handed to the preview without autoplay. When it is null,
    // the request carries no kind.
    askPreview(out.select, false);
}

void MediaTreeController::addFolder()
{
    TreeNode *folder = newMediaFolder(m_document, m_state, m_tree->selectedNode());
    if (!folder)
        return;
    refresh(folder);
    // A new folder goes straight into name editing.
    startFolderRename(folder);
}

void MediaTreeController::startFolderRename(TreeNode *folder)
{
    // The callback holds the raw folder pointer and runs when the user commits the typed name.
    m_tree->startRename(folder, [this, folder](const QString &typed) {
        finishMediaFolderRename(m_document, folder, typed);
        // The folder stays selected, and the view where it was scrolled to.
        refresh();
    });
}

void MediaTreeController::expandAll()
{
    m_tree->expandAll();
}

void MediaTreeController::collapseAll()
{
    m_tree->collapseAll();
}

void MediaTreeController::renameSelected()
{
    TreeNode *n = m_tree->selectedNode();
    // Only folders below a root can be renamed from here; media entries and roots cannot.
    if (n && n->parent && isFolderOrRoot(n))
        startFolderRename(n);
}

void MediaTreeController::cutSelected()
{
    cutMediaNode(m_project.mediaTree, m_state, m_tree->selectedNode());
}

void MediaTreeController::paste()
{
    // The cut node is read before pasting, because the paste helper gets `m_state` and may change
    // it.
    TreeNode *moved = m_state.cutNode;
    if (pasteMediaNode(m_document, m_state, m_tree->selectedNode()))
        refresh(moved);
}

void MediaTreeController::askPreview(const TreeNode *node, bool autoplay)
{
    // The kind is the node's own, told by its picture: a folder has none.
    MediaRequest request;
    // A null node gives no kind. The handover slot comes from `mediaHandoverFor(node)`, which also
    // gets the null.
    request.kind = node ? previewKindOfImageIndex(node->imageIndex) : std::nullopt;
    request.autoplay = autoplay;
    m_document.handovers().writeMedia(mediaHandoverFor(node), request);
}

void MediaTreeController::click(TreeNode *node)
{
    if (!node)
        return;
    askPreview(node, false);
}

void MediaTreeController::showPreviewForEntry(TreeNode *node)
{
    // Folders and roots do not open the preview window here.
    if (node && !isFolderOrRoot(node))
        m_window.openWindow(DockedWindow::Preview);
}

// Any key released in the tree asks the preview for the current selection, arrow keys included.
// Only Enter or Return also opens the preview window and autoplays.
void MediaTreeController::keyRelease(int key)
{
    TreeNode *n = m_tree->selectedNode();
    if (!n)
        return;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter)
        showPreviewForEntry(n);
    askPreview(n, enter);
}

void MediaTreeController::keyPress(QKeyEvent *event)
{
    TreeNode *n = m_tree->selectedNode();
    switch (event->key()) {
    case Qt::Key_F2:
        renameSelected();
        break;
    case Qt::Key_Delete:
        // `removeEntry` checks for a root again, so this guard only skips the call.
        if (n && n->parent)
            removeEntry();
        break;
    case Qt::Key_Insert:
        addOfSelectedKind();
        break;
    default:
        break;
    }
}

void MediaTreeController::doubleClick(TreeNode *node)
{
    if (!node)
        return;
    // An empty folder at level 1 goes into renaming on a double click instead of opening its
    // entry.
    const bool renameFolder = node->level() == 1 && isFolderOrRoot(node) && node->childCount() == 0;
    if (!renameFolder)
        showPreviewForEntry(node);
    // Every double click asks the preview to play and brings it up, a
    // folder's too.
    askPreview(node, true);
    m_window.openWindow(DockedWindow::Preview);
    m_window.dockedWindow(DockedWindow::Preview)->raise();
    // Last, so that the name being edited keeps the keyboard.
    if (renameFolder)
        startFolderRename(node);
}

void MediaTreeController::showContextMenu(const QPoint &pos)
{
    // A right click on a node selects it first. On empty space, the current selection keeps
    // deciding the menu.
    if (TreeNode *under = m_tree->nodeAt(pos))
        m_tree->selectNode(under);
    TreeNode *n = m_tree->selectedNode();
    // The first item adds media of the category's kind, category 0 when nothing is selected.
    const int category = n ? rootIndexOf(m_project.mediaTree, n) : 0;
    const bool below = n && n->parent;
    QMenu menu(&m_window);
    menu.addAction(uiText(mediaDialogTitle(mediaKindOfCategory(category))), this,
                   &MediaTreeController::addOfSelectedKind);
    // Delete and Cut appear only below a root; Rename appears only for folders below a root.
    if (below && isFolderOrRoot(n))
        menu.addAction(uiText(UiText::Rename), this, &MediaTreeController::renameSelected);
    menu.addAction(uiText(UiText::NewSubfolder), this, &MediaTreeController::addFolder);
    if (below) {
        menu.addAction(uiText(UiText::Delete), this, &MediaTreeController::removeEntry);
        menu.addAction(uiText(UiText::Cut), this, &MediaTreeController::cutSelected);
    }
    if (canPasteMedia(m_project.mediaTree, m_state, n))
        menu.addAction(uiText(UiText::Insert), this, &MediaTreeController::paste);
    // `QMenu::exec` blocks until the menu closes, and the stack-local menu is destroyed
    // afterwards.
    menu.exec(m_tree->viewport()->mapToGlobal(pos));
}

} // namespace bramblet
