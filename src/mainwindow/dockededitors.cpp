#include "editors/frames/frameeditors.h"
#include "editors/frames/smallpages.h"
#include "editors/preview/previewwindow.h"
#include "editors/renderloop.h"
#include "editors/room/roomwindow.h"
#include "editors/script/scriptwindow.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mediatreecontroller.h"
#include "widgets/mirrortree.h"
#include "mainwindow/projecttreecontroller.h"
#include "widgets/textentryform.h"
#include "model/document/projectdocument.h"
#include "model/edit/mediatree.h"
#include "model/texts/uitext.h"
#include "platform/audio/audiosystem.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QTimer>

// Every docked editor window is built here, and given what it shares with
// the rest of the main window: the trees it takes drops from, the status
// hint, the render loop, the project tree's life cycle.

namespace bramblet {

void MainWindow::createDockedWindows()
{
    for (int i = 0; i < kDockedWindows; ++i) {
        const DockedWindowSpec &spec = dockedWindowSpec(DockedWindow(i));
        DockedEditorWindow *w = nullptr;
        if (spec.id == DockedWindow::Preview) {
            PreviewWindow::Context context;
            context.project = &m_project;
            context.messages = &m_messages;
            context.audio = m_setup.audio && m_setup.audio->isStarted() ? m_setup.audio : nullptr;
            w = new PreviewWindow(spec, m_setup.folders.workDir, context);
        } else {
            w = new DockedEditorWindow(spec, m_setup.folders.workDir);
        }
        m_backpanel->addSubWindow(w);
        w->hide();
        m_windows[size_t(i)] = w;
        // Its show/hide command follows its showing and hiding.
        w->installEventFilter(this);
    }
    // The live panels draw 50 times a second from the first event on; the
    // room window shows the room handed to it.
    m_renderLoop = std::make_unique<RenderLoop>(m_setup.audio);
    m_roomWindow =
        new RoomWindow(m_renderLoop->host(), m_document, m_messages, m_setup.folders.workDir);
    m_roomPanels = m_roomWindow->panels();
    m_roomWindow->setPictureFolder(m_setup.folders.dataDir);
    DockedEditorWindow *roomDock = dockedWindow(DockedWindow::Room);
    roomDock->setWidget(m_roomWindow);
    if (m_setup.lowRenderMode)
        roomDock->setMaximumSize(dockedWindowMaximumSize(DockedWindow::Room, true));
    roomDock->onHandover = [this](const HandoverRequest &request) {
        m_roomWindow->editor().handle(request);
    };
    // Drags onto the room view: an element from the project tree, a picture
    // from the media tree.
    m_roomWindow->elementDrag = [this](QObject *source) -> std::optional<TreeDragElement> {
        if (source != m_projectTreeView && source != m_projectTreeView->viewport())
            return std::nullopt;
        return treeDragElement(m_projectTreeView->selectedNode());
    };
    m_roomWindow->imageDrag = [this](QObject *source) -> std::optional<QString> {
        if (source != m_mediaTreeView && source != m_mediaTreeView->viewport())
            return std::nullopt;
        const TreeNode *n = m_mediaTreeView->selectedNode();
        if (!n || !n->parent || n->children.size()
            || !m_roomWindow->editor().acceptsMediaDrop(m_mediaTree->dragCategory))
            return std::nullopt;
        return n->text;
    };
    connect(m_roomWindow, &RoomWindow::statusHint, this, &MainWindow::showStatusHint);
    connect(m_roomWindow, &RoomWindow::fullscreenRequested, this,
            &MainWindow::toggleRoomFullscreen);
    connect(m_roomWindow, &RoomWindow::captionChanged, roomDock, &QWidget::setWindowTitle);
    connect(m_roomWindow, &RoomWindow::showEditorWindow, this, [this](EditorWindow which) {
        openWindow(dockedWindowOf(which));
        dockedWindow(dockedWindowOf(which))->raise();
    });
    createScriptWindow();
    createFrameEditors();
    // The game setup changes these in the model; the setters do nothing
    // while they stay the same.
    m_renderLoop->beforeFrame = [this] {
        m_renderLoop->host().setAntialiasing(!m_project.gameSettings.noAntialiasing);
        m_renderLoop->host().setRoomMagnified(m_project.resWidth == 320);
    };
    QTimer::singleShot(0, this, &MainWindow::startRendering);
    // The room editor waits while the project is saved, opened or built.
    dockedWindow(DockedWindow::Room)->pollBlocked = [this] {
        return m_document.session().projectBusy;
    };
    // The preview is ready only with sound; without it, it is left alone.
    for (DockedEditorWindow *w : m_windows) {
        const bool ready =
            w->spec().id != DockedWindow::Preview || (m_setup.audio && m_setup.audio->isStarted());
        w->setCreated(ready);
    }
}

void MainWindow::createFrameEditors()
{
    FrameEditorEnv env;
    env.document = &m_document;
    env.host = &m_renderLoop->host();
    env.messages = &m_messages;
    env.workDir = m_setup.folders.workDir;
    env.maxEditorSize = QSize(m_limits.maxEditorWidth, m_limits.maxEditorHeight);
    env.mainWindow = this;
    env.showHint = [this](const QString &hint) {
        m_status[2]->setText(hint);
    };
    env.askActionName = [this](const TextEntryRequest &request, const QString &caption,
                               const QList<QWidget *> &blocked) {
        textEntryForm()->ask(request, caption, true, blocked);
    };
    // Only entries of the media tree can be dropped; the root says what kind.
    env.mediaDrag = [this](const QObject *source) -> std::optional<MediaDrag> {
        if (source != m_mediaTreeView && source != m_mediaTreeView->viewport())
            return std::nullopt;
        const TreeNode *n = m_mediaTreeView->selectedNode();
        if (!n)
            return std::nullopt;
        return MediaDrag { rootIndexOf(m_project.mediaTree, n), n->text, !isFolderOrRoot(n) };
    };
    m_frameEditors = std::make_unique<FrameEditors>(
        env, *m_renderLoop,
        FrameEditors::Windows {
            dockedWindow(DockedWindow::Item), dockedWindow(DockedWindow::Object),
            dockedWindow(DockedWindow::Character), dockedWindow(DockedWindow::Mouse) });
    m_frameEditors->item()->editScript = [this](const QString &key) {
        DockedEditorWindow *script = dockedWindow(DockedWindow::Script);
        openWindow(DockedWindow::Script);
        m_document.writeHandover(HandoverSlot::Script, key);
        script->raise();
        m_backpanel->setActiveSubWindow(script);
    };
}

void MainWindow::createScriptWindow()
{
    // The script editor polls its hand-over itself, with the rules of its
    // session, so the dock leaves the string alone.
    DockedEditorWindow *dock = dockedWindow(DockedWindow::Script);
    dock->pollBlocked = [] {
        return true;
    };
    m_scriptWindow = new ScriptWindow(m_document, m_document.handovers().script, dock);
    m_scriptWindow->setEnvironment(&m_messages, m_setup.folders.workDir,
                                   m_setup.folders.documentsDir);
    m_scriptWindow->setPictureFolder(m_setup.folders.dataDir);
    dock->setWidget(m_scriptWindow);
    connect(m_scriptWindow, &ScriptWindow::statusHint, this, &MainWindow::showStatusHint);
}

void MainWindow::createProjectTree()
{
    // The project tree's commands, over the life cycle that the room and
    // script editors share; it is the window's child.
    m_projectTree =
        new ProjectTreeController(*this, m_document, m_messages, m_setup.folders.workDir);
    connect(m_projectTree, &ProjectTreeController::exportRequested, this,
            &MainWindow::exportElement);
}

} // namespace bramblet
