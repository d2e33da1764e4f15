#include "mainwindow/mainwindow.h"
#include "base/settingsfile.h"
#include "editors/frames/frameeditors.h"
#include "editors/renderloop.h"
#include "editors/room/convertform.h"
#include "editors/room/roomviewpanels.h"
#include "editors/room/roomwindow.h"
#include "model/document/projectdocument.h"
#include "model/edit/mediatree.h"
#include "platform/imageio.h"

#include "base/files.h"
#include "base/text.h"
#include "buildrunner/gamebuildrunner.h"
#include "editors/fonts/fontwindow.h"
#include "editors/languagetool/languagetoolwindow.h"
#include "editors/presets/presetwindow.h"
#include "editors/settings/commandlistform.h"
#include "editors/settings/gamesetupform.h"
#include "mainwindow/aboutbox.h"
#include "mainwindow/mediatreecontroller.h"
#include "mainwindow/missingfilesform.h"
#include "mainwindow/treewiring.h"
#include "mainwindow/versioncheck.h"
#include "model/data/elementkind.h"
#include "model/data/gamesettings.h"
#include "model/data/project.h"
#include "model/edit/media.h"
#include "model/edit/projectreset.h"
#include "model/script/scriptcheck.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "platform/audio/audiosystem.h"
#include "projectfile/mergecommand.h"
#include "projectfile/packages.h"
#include "projectfile/projectfile.h"
#include "widgets/icons.h"
#include "widgets/mirrortree.h"
#include "widgets/renametaker.h"
#include "widgets/textentryform.h"
#include "widgets/toolwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace bramblet {

namespace {

// A bar that reports how far the mouse was dragged over it.
class DragBar : public QWidget
{
public:
    DragBar(Qt::Orientation o, std::function<void(int)> dragged, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_orientation(o)
        , m_dragged(std::move(dragged))
    {
        setCursor(o == Qt::Vertical ? Qt::SplitVCursor : Qt::SplitHCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *e) override { m_last = coord(e); }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!(e->buttons() & Qt::LeftButton))
            return;
        const int now = coord(e);
        m_dragged(now - m_last);
        m_last = now;
    }

private:
    int coord(QMouseEvent *e) const
    {
        const QPoint p = e->globalPosition().toPoint();
        return m_orientation == Qt::Vertical ? p.y() : p.x();
    }
    Qt::Orientation m_orientation;
    std::function<void(int)> m_dragged;
    int m_last = 0;
};

// The left panel lays out its two trees itself, as the splitter says.
class LeftPanel : public QWidget
{
public:
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        if (resized)
            resized();
    }
};

// The back panel shows its picture behind the editor windows.
class BackPanel : public QMdiArea
{
public:
    explicit BackPanel(const QString &dataDir)
    {
        const QPixmap pic(QDir(dataDir).filePath(QStringLiteral("backpanel.svg")));
        if (!pic.isNull())
            setBackground(pic);
        else
            setBackground(QColor(0x3a, 0x3f, 0x44));
    }
};

} // namespace

MainWindow::MainWindow(const Setup &setup, QWidget *parent)
    : QMainWindow(parent)
    , m_setup(setup)
    , m_document(*setup.document)
    , m_project(setup.document->project())
    , m_messages(*setup.messages)
{
    m_limits = bramblet::editorLimits(setup.screen, setup.lowRenderMode);
    setWindowTitle(mainWindowCaption(uiText(UiText::NewProject)));
    createActions();
    createMenus();
    createToolBar();
    createPanels();
    createDockedWindows();
    // Windows shown while this one is disabled have no parent: a disabled
    // parent would disable them too. The destructor deletes them.
    m_infoBox = new InfoBox;
    m_aboutBox = new AboutBox;
    connect(m_aboutBox, &AboutBox::closedByButton, this, [this] {
        setEnabled(true);
        m_aboutBox->hide();
    });

    createCommands();
    connect(&m_document, &ProjectDocument::changed, this, [this](const ProjectChange &change) {
        if (change.kind == ProjectChange::ProjectRenamed)
            showProjectName();
    });
    // The live panels draw the project's pictures from the render host's
    // cache; a reset drops them all but the editor's own.
    m_renderLoop->host().imageCache().setLoader(imageFileLoader());
    m_projectFile->resetHooks.imageCache = &m_renderLoop->host().imageCache();
    m_projectFile->resetHooks.listeners.push_back([this](ResetStage) { syncRenderSettings(); });
    connect(&m_document, &ProjectDocument::changed, this, [this](const ProjectChange &change) {
        // A picture missing before may be there now.
        if (change.kind == ProjectChange::MediaChanged
            || change.kind == ProjectChange::ProjectOpened
            || change.kind == ProjectChange::ProjectReset)
            m_renderLoop->host().imageCache().forgetMissing();
        syncRenderSettings();
    });
    m_projectFile->resetHooks.listeners.push_back([this](ResetStage stage) {
        switch (stage) {
        case ResetStage::ReleaseEditors:
            // The cut points into the trees about to go; the folder counter
            // runs on, as the project tree's does.
            m_mediaTree->clearCut();
            break;
        case ResetStage::Trees:
            showProject();
            break;
        case ResetStage::GameSetup:
            if (m_gameSetupForm)
                m_gameSetupForm->refreshFromModel();
            break;
        case ResetStage::CommandSettings:
            if (m_commandListForm)
                m_commandListForm->refreshFromModel();
            break;
        default:
            break;
        }
    });

    // The empty project the editor starts with: the trees hold their roots.
    m_document.edit(ProjectChange::ProjectReset, [](Project &project) {
        const bool empty = project.projectTree.isEmpty() || project.mediaTree.isEmpty();
        if (project.projectTree.isEmpty())
            resetProjectTree(project);
        if (project.mediaTree.isEmpty())
            resetMediaTree(project);
        return empty;
    });
    m_projectTreeView->rebuild(m_project.projectTree);
    m_mediaTree->refresh(m_project.mediaTree.root(0));
    if (m_project.projectTree.rootCount() > 0)
        m_projectTreeView->selectNode(m_project.projectTree.root(0));

    readCreationSettings();
    updateStatusCounts();

    // A first start has no stored size: room enough for the room editor
    // beside the trees, within the screen, never smaller than before.
    QSize firstSize(1280, 860);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        firstSize = firstSize.boundedTo(screen->availableGeometry().size());
    resize(firstSize.expandedTo(QSize(1024, 720)));
    // Last, as the program always made it: its reset listener runs after
    // the window's own.
    createProjectTree();
}

MainWindow::~MainWindow()
{
    // The commands window, the language tool and the preset window use the
    // text entry dialog; they go first.
    delete m_commandListForm;
    delete m_languageTool;
    delete m_presetWindow;
    delete m_fontWindow;
    delete m_textEntryForm;
    delete m_gameSetupForm;
    delete m_missingFilesForm;
    delete m_aboutBox;
    delete m_infoBox;
    // The panels tell the render host they go; it must still be there.
    if (m_renderLoop)
        m_renderLoop->stop();
    m_frameEditors.reset();
    delete m_convertForm;
    delete m_roomWindow;
}

void MainWindow::toggleRoomFullscreen()
{
    DockedEditorWindow *room = dockedWindow(DockedWindow::Room);
    if (!roomFullscreen) {
        m_toolbarWasVisible = !m_toolBar->isHidden();
        roomFullscreen = true;
        m_roomWindowSize = room->size();
        if (m_toolbarWasVisible)
            toggleToolBar();
        menuBar()->hide();
        statusBar()->hide();
        m_mainpanel->hide();
        m_drawpanel->hide();
        showFullScreen();
        room->setWindowFlag(Qt::FramelessWindowHint, true);
        room->setMaximumSize(screen()->size());
        room->showMaximized();
        return;
    }
    roomFullscreen = false;
    // Entering made the main window a maximised one without border; leaving
    // gives the border back and keeps it maximised, so the room window finds
    // the back panel at least as large as before.
    showMaximized();
    if (m_toolbarWasVisible)
        toggleToolBar();
    menuBar()->show();
    statusBar()->show();
    m_drawpanel->show();
    m_mainpanel->show();
    room->setWindowFlag(Qt::FramelessWindowHint, false);
    room->setMaximumSize(dockedWindowMaximumSize(DockedWindow::Room, m_setup.lowRenderMode));
    room->showNormal();
    room->resize(m_roomWindowSize);
}

bool MainWindow::roomConversionAvailable() const
{
    const Room *room = m_roomWindow->editor().room();
    return room && room->width < m_project.viewWidth;
}

void MainWindow::openRoomConversion()
{
    if (!m_convertForm)
        m_convertForm =
            new ConvertForm(m_roomWindow->editor(), m_messages, m_setup.folders.workDir);
    m_convertForm->start({ this });
}

// --- Creation ----------------------------------------------------------------

void MainWindow::createPanels()
{
    for (int i = 0; i < 3; ++i) {
        m_status[size_t(i)] = new QLabel;
        statusBar()->addWidget(m_status[size_t(i)], i == 2 ? 1 : 0);
    }

    auto *central = new QWidget;
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *left = new LeftPanel;
    left->resized = [this] {
        formResize();
    };
    m_mainpanel = left;
    m_mainpanel->setObjectName(QStringLiteral("mainpanel"));
    m_mainpanel->setFixedWidth(250);
    m_projectTreeView = new MirrorTree(m_mainpanel);
    m_projectTreeView->setObjectName(QStringLiteral("gamepool"));
    m_mediaTreeView = new MirrorTree(m_mainpanel);
    m_mediaTreeView->setObjectName(QStringLiteral("mediapool"));

    // The project and media tree controllers connect these buttons to their
    // commands.
    const auto buttonRow = [](QWidget *panel, const char *prefix) {
        auto *l = new QHBoxLayout(panel);
        l->setContentsMargins(2, 0, 2, 0);
        l->setSpacing(2);
        for (const TreeButton &button : kTreeButtons) {
            auto *b = new QToolButton;
            b->setObjectName(QLatin1String(prefix) + QLatin1String(button.name));
            b->setToolTip(uiText(button.hint));
            b->setText(QString::fromUtf8(button.mark));
            b->setAutoRaise(true);
            b->setEnabled(false);
            l->addWidget(b);
        }
        l->addStretch();
    };
    m_uppanel = new DragBar(
        Qt::Vertical, [this](int dy) { dragTreeSplitter(dy); }, m_mainpanel);
    m_uppanel->setObjectName(QStringLiteral("uppanel"));
    buttonRow(m_uppanel, "game");
    m_downpanel = new QWidget(m_mainpanel);
    m_downpanel->setObjectName(QStringLiteral("downpanel"));
    buttonRow(m_downpanel, "media");

    m_drawpanel = new DragBar(Qt::Horizontal, [this](int dx) { dragPanelWidth(dx); });
    m_drawpanel->setObjectName(QStringLiteral("drawpanel"));
    m_drawpanel->setFixedWidth(5);
    m_backpanel = new BackPanel(m_setup.folders.dataDir);
    m_backpanel->setObjectName(QStringLiteral("backpanel"));

    row->addWidget(m_mainpanel);
    row->addWidget(m_drawpanel);
    row->addWidget(m_backpanel, 1);
    setCentralWidget(central);

    for (QWidget *w : { static_cast<QWidget *>(m_mediaTreeView), m_mediaTreeView->viewport(),
                        static_cast<QWidget *>(m_projectTreeView), m_projectTreeView->viewport(),
                        m_backpanel->viewport() }) {
        w->installEventFilter(this);
        w->setMouseTracking(true);
    }
    m_mediaTree = new MediaTreeController(*this, m_document, m_messages);
    // Every command, from whatever menu, bar, popup, button or key, acts on
    // the name typed into a rename still open in either tree.
    new RenameTaker({ m_projectTreeView, m_mediaTreeView }, this);
}

void MainWindow::readCreationSettings()
{
    const QString work = m_setup.folders.workDir;
    const QString file = QLatin1String(kSettingsFile);
    const QString lang = uiLanguage();
    action(Command::English)->setChecked(lang == QLatin1String("EN"));
    action(Command::German)->setChecked(lang == QLatin1String("DE"));
    if (readIniValue(file, work, QLatin1String(SettingsKey::toolbar))
        == QLatin1String(SettingsValue::off)) {
        m_toolBar->hide();
        action(Command::ToggleToolBar)->setText(toolBarCaption(false));
    }
    if (const auto w = readIniNumber(work, QLatin1String(SettingsKey::panelWidth)))
        m_mainpanel->setFixedWidth(clampPanelWidth(*w));
    if (const auto s = readIniNumber(work, QLatin1String(SettingsKey::poolSplitter))) {
        m_poolSplitter = clampPoolSplitter(*s);
        formResize();
    }
}

// --- First activation, close -------------------------------------------------

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        formActivate();
}

void MainWindow::syncRenderSettings()
{
    RenderHost &host = m_renderLoop->host();
    host.setAntialiasing(!m_project.gameSettings.noAntialiasing);
    // A 320-wide game is shown twice magnified.
    host.setRoomMagnified(m_project.resWidth == 320);
    host.invalidateAll();
}

void MainWindow::startRendering()
{
    QString fault;
    if (m_renderLoop->start(m_setup.folders.dataDir, m_setup.lowRenderMode, &fault))
        return;
    // Without its system font the editor cannot show any panel: say so once
    // and end.
    m_messages.message(fault, QString(), Messages::Icon::Information);
    close();
}

void MainWindow::formActivate()
{
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    // The project the editor starts with counts as unchanged.
    m_document.notify(ProjectChange::ProjectReset);
    const QString work = m_setup.folders.workDir;
    const QString file = QLatin1String(kSettingsFile);

    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (readIniValue(file, work, QLatin1String(SettingsKey::mainWindowState))
        != QLatin1String(SettingsValue::maximised)) {
        if (s) {
            const QMargins frame = frameMarginsOf(this);
            const MainWindowPlace place =
                storedMainWindowPlace(work, size(), m_mainpanel->minimumWidth(), backPanelRoom(),
                                      frame, s->geometry(), s->availableGeometry());
            // The panel first: a wide one would hold the window wider than
            // its place.
            setPanelWidth(place.panelWidth);
            resize(place.frame.size().shrunkBy(frame));
            move(place.frame.topLeft());
            // Before the window manager has framed the window its frame
            // reads as nothing, and the place above leaves no room for the
            // title bar.
            m_titleBarUnchecked = true;
            keepTitleBarOnScreen();
            // The frame is mostly known once this activation is handled.
            QTimer::singleShot(0, this, &MainWindow::keepTitleBarOnScreen);
        }
    } else {
        if (s)
            setPanelWidth(clampPanelWidth(m_mainpanel->minimumWidth(),
                                          s->availableGeometry().width(), backPanelRoom()));
        showMaximized();
    }

    m_document.edit(ProjectChange::EditorOptionsChanged, [&](Project &project) {
        GameSettings &gs = project.gameSettings;
        gs.fitImages = readIniOption(work, QLatin1String(SettingsKey::fitImages), true);
        gs.firstObjNumber = readIniOption(work, QLatin1String(SettingsKey::numberObjects), false);
        // A new user is asked before anything is deleted: only a stored "an"
        // turns the confirmations off.
        setSilentDelete(project,
                        readIniOption(work, QLatin1String(SettingsKey::silentDelete), false));
    });

    for (int i = 0; i < kDockedWindows; ++i) {
        if (readIniValue(file, work, dockedWindowKey(DockedWindow(i)))
            == QLatin1String(SettingsValue::on)) {
            m_windows[size_t(i)]->show();
        }
    }
    const QString open = readIniValue(file, work, QLatin1String(SettingsKey::openPath));
    if (open != QLatin1String("-1"))
        m_document.session().openPath = open;
    const QString create = readIniValue(file, work, QLatin1String(SettingsKey::createPath));
    m_document.edit(ProjectChange::EditorOptionsChanged, [&](Project &project) {
        project.gameSettings.backups =
            readIniOption(work, QLatin1String(SettingsKey::backup), true);
        if (create != QLatin1String("-1"))
            project.createPath = create;
    });

    const CommandLineProject cl = commandLineProject(m_setup.arguments, work);
    if (cl.kind == CommandLineProject::Error) {
        // The editor runs on with the empty project, without the Save timer
        // and the version check.
        m_messages.error(cl.error);
        return;
    }
    if (cl.kind == CommandLineProject::Open) {
        m_document.session().openPath = cl.openPath;
        m_document.session().openWithoutDialog = true;
        m_openFileName = cl.fileName;
        openProject();
    }
    // From the first activation on, the tool bar's Save follows every change
    // the document tells.
    m_saveStateConnection =
        connect(&m_document, &ProjectDocument::changed, this, &MainWindow::updateSaveState);
    updateSaveState();
    if (m_setup.versionServer.isValid()) {
        m_versionCheck = new VersionCheck(this);
        connect(m_versionCheck, &VersionCheck::answered, this, &MainWindow::onVersionAnswer);
        m_versionCheck->start(m_setup.versionServer);
    }
}

void MainWindow::onVersionAnswer(const VersionAnswer &answer)
{
    const auto notice = updateNotice(answer, uiLanguage());
    if (!notice)
        return;
    if (m_messages.confirm(notice->text) == Messages::Answer::Yes)
        QDesktopServices::openUrl(notice->page);
}

void MainWindow::showProject(bool withCounts)
{
    // Cut marks point into the trees just replaced.
    m_mediaTree->clearCut();
    m_projectTreeView->rebuild(m_project.projectTree);
    // A new tree starts at its first root: a remembered node of the old
    // tree may share its address with a hidden node of the new one.
    if (m_project.projectTree.rootCount() > 0)
        m_projectTreeView->selectNode(m_project.projectTree.root(0));
    m_mediaTree->refresh(m_project.mediaTree.root(0), withCounts);
    showProjectName();
}

void MainWindow::showProjectName()
{
    setWindowTitle(mainWindowCaption(m_project.gameSettings.projectName.isEmpty()
                                         ? uiText(UiText::NewProject)
                                         : m_project.gameSettings.projectName));
}

ShellConfig MainWindow::currentShellConfig() const
{
    ShellConfig c;
    c.maximised = isMaximized();
    c.height = height();
    c.width = width();
    c.toolbarVisible = !m_toolBar->isHidden();
    c.drawPanelWidth = panelWidth();
    c.poolSplitter = m_poolSplitter;
    c.fit = m_project.gameSettings.fitImages;
    c.backup = m_project.gameSettings.backups;
    c.numberObj = m_project.gameSettings.firstObjNumber;
    c.silentDelete = m_project.silentDelete;
    for (int i = 0; i < kDockedWindows; ++i)
        c.windowOpen[size_t(i)] = windowShown(DockedWindow(i));
    c.openPath = m_document.session().openPath;
    c.createPath = m_project.createPath;
    return c;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    // A build writes into the target until it ends: closing now would leave
    // a half-written game there.
    if (m_gameBuild->running()) {
        m_messages.information(GameBuildRunner::busyClosingText());
        event->ignore();
        return;
    }
    if (roomFullscreen) {
        // Closing only leaves the full-screen room view.
        toggleRoomFullscreen();
        event->ignore();
        return;
    }
    // A save that did not complete keeps the work and the editor.
    if (!m_projectFile->askToSaveChanges()) {
        event->ignore();
        return;
    }
    saveEditorConfig(m_setup.folders.workDir, currentShellConfig());
    for (DockedWindow w :
         { DockedWindow::Preview, DockedWindow::Item, DockedWindow::Script, DockedWindow::Object,
           DockedWindow::Character, DockedWindow::Mouse, DockedWindow::Room }) {
        if (windowShown(w))
            dockedWindow(w)->close();
    }
    if (m_setup.audio)
        m_setup.audio->shutdown();
    QFile::remove(QDir(m_setup.folders.tempDir).filePath(QStringLiteral("temp.tmp")));
    disconnect(m_saveStateConnection);
    m_closed = true;
    event->accept();
}

// --- Layout ----------------------------------------------------------------------

int MainWindow::panelWidth() const
{
    return m_mainpanel->width() > 0 ? m_mainpanel->minimumWidth() : 0;
}

void MainWindow::formResize()
{
    const int height = m_mainpanel->height();
    const int width = m_mainpanel->minimumWidth();
    const TreeSplit s = treeSplit(height, m_poolSplitter);
    m_projectTreeView->setGeometry(0, 0, width, std::max(0, s.gamepoolHeight));
    m_uppanel->setGeometry(0, s.uppanelTop, width, 20);
    m_mediaTreeView->setGeometry(0, s.mediapoolTop, width, std::max(0, s.mediapoolHeight));
    m_downpanel->setGeometry(0, s.downpanelTop, width, 21);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    for (DockedEditorWindow *w : m_windows) {
        if (w->created())
            w->keepInside(false);
    }
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // A window manager that frames the window later moves it then.
    keepTitleBarOnScreen();
}

void MainWindow::keepTitleBarOnScreen()
{
    if (!m_titleBarUnchecked || isMaximized() || isFullScreen())
        return;
    const QMargins frame = frameMarginsOf(this);
    const QScreen *s = screen();
    if (frame.isNull() || !s)
        return;
    m_titleBarUnchecked = false;
    const QPoint place = framedWindowPlace(s->availableGeometry(), geometry(), frame);
    if (place != pos())
        move(place);
}

void MainWindow::dragTreeSplitter(int dy)
{
    m_poolSplitter = clampPoolSplitter(m_poolSplitter + 2 * dy);
    formResize();
}

void MainWindow::dragPanelWidth(int dx)
{
    setPanelWidth(clampPanelWidth(m_mainpanel->minimumWidth() + 2 * dx, width(), backPanelRoom()));
}

int MainWindow::backPanelRoom() const
{
    // The back panel cannot be narrower than its windows' smallest frames.
    return centralWidget()->minimumSizeHint().width() - m_mainpanel->minimumWidth();
}

void MainWindow::setPanelWidth(int width)
{
    m_mainpanel->setFixedWidth(width);
    // The window's smallest size follows at once, before anything resizes
    // it: the panel's layout tells the window's only through posted events,
    // first to the central widget, which then tells the window.
    QCoreApplication::sendPostedEvents(centralWidget(), QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(this, QEvent::LayoutRequest);
    formResize();
}

QString MainWindow::statusText(int panel) const
{
    return m_status[size_t(panel)]->text();
}

void MainWindow::showStatusHint(const QString &text)
{
    m_status[2]->setText(text);
}

void MainWindow::updateStatusCounts()
{
    m_status[0]->setText(mediaCountsText(m_project));
    m_status[1]->setText(elementCountsText(m_project));
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    const bool media = watched == m_mediaTreeView || watched == m_mediaTreeView->viewport();
    const bool game = watched == m_projectTreeView || watched == m_projectTreeView->viewport();
    switch (event->type()) {
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        // However a docked window was shown or hidden (its command, its
        // close button, another window opening it), its command follows.
        for (int i = 0; i < kDockedWindows; ++i) {
            if (watched == m_windows[size_t(i)])
                showWindowCaption(DockedWindow(i));
        }
        break;
    case QEvent::MouseMove:
        if (media)
            m_status[2]->setText(uiText(UiText::Mediapool));
        else if (game)
            m_status[2]->setText(uiText(UiText::Gamepool));
        else
            m_status[2]->clear();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Project commands --------------------------------------------------------------

void MainWindow::newProject()
{
    if (m_projectFile->newProject())
        showProject();
}

void MainWindow::openProject()
{
    // The command line names the file; otherwise the open dialog asks.
    const QString name = m_document.session().openWithoutDialog ? m_openFileName : QString();
    m_openFileName.clear();
    if (m_projectFile->open(name))
        showProject();
    m_document.session().openWithoutDialog = false;
}

bool MainWindow::saveProject()
{
    return m_projectFile->save();
}

bool MainWindow::saveProjectAs()
{
    return m_projectFile->saveAs();
}

void MainWindow::exitProgram()
{
    close();
}

void MainWindow::mergeProject()
{
    m_merge->run();
}

void MainWindow::importProject()
{
    // The setup windows follow the opened project through the document.
    m_packages->importProject(*m_projectFile);
    showProject();
}

void MainWindow::exportProject()
{
    m_packages->exportProject(*m_projectFile);
}

void MainWindow::importCharacter()
{
    m_packages->importCharacter();
}

void MainWindow::importRoom()
{
    m_packages->importRoom();
}

void MainWindow::exportElement(TreeNode *node)
{
    if (!node)
        return;
    switch (nodeRootIndex(m_project.projectTree, node)) {
    case int(ElementKind::Character):
        m_packages->exportCharacter(node->text);
        break;
    case int(ElementKind::Room):
        m_packages->exportRoom(node->text);
        break;
    default:
        break;
    }
}

// --- Windows ---------------------------------------------------------------------

bool MainWindow::windowShown(DockedWindow w) const
{
    // Not isVisible(): that also asks whether this window is shown, and a
    // window restored before the first show is open all the same.
    return !dockedWindow(w)->isHidden();
}

void MainWindow::toggleWindow(DockedWindow which)
{
    if (windowShown(which)) {
        // The window's own close stores its place.
        dockedWindow(which)->close();
        return;
    }
    openWindow(which);
}

void MainWindow::openWindow(DockedWindow which)
{
    if (windowShown(which))
        return;
    DockedEditorWindow *w = dockedWindow(which);
    w->show();
    w->raise();
    m_backpanel->setActiveSubWindow(w);
}

void MainWindow::showWindowCaption(DockedWindow which)
{
    const DockedWindowSpec &spec = dockedWindowSpec(which);
    action(toggleCommandOf(which))
        ->setText(uiText(windowShown(which) ? spec.hideText : spec.showText));
}

void MainWindow::toggleRoomWindow()
{
    toggleWindow(DockedWindow::Room);
}

void MainWindow::toggleObjectWindow()
{
    toggleWindow(DockedWindow::Object);
}

void MainWindow::toggleCharacterWindow()
{
    toggleWindow(DockedWindow::Character);
}

void MainWindow::toggleItemWindow()
{
    toggleWindow(DockedWindow::Item);
}

void MainWindow::togglePreviewWindow()
{
    toggleWindow(DockedWindow::Preview);
}

void MainWindow::toggleScriptWindow()
{
    toggleWindow(DockedWindow::Script);
}

void MainWindow::toggleMouseWindow()
{
    toggleWindow(DockedWindow::Mouse);
}

void MainWindow::setupMouse()
{
    openWindow(DockedWindow::Mouse);
    dockedWindow(DockedWindow::Mouse)->raise();
}

void MainWindow::setupGame()
{
    if (!m_gameSetupForm) {
        // A top-level tool window: it disables this window while open.
        m_gameSetupForm = new GameSetupForm(m_document, m_messages);
        m_gameSetupForm->setAttribute(Qt::WA_DeleteOnClose, false);
        connect(m_gameSetupForm, &GameSetupForm::captionChanged, this, &QWidget::setWindowTitle);
    }
    m_gameSetupForm->openOver({ this });
}

void MainWindow::openFonts()
{
    if (!m_fontWindow) {
        m_fontWindow = new FontWindow(m_document);
        m_fontWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    m_fontWindow->openOver({ this });
}

void MainWindow::openSoundPresets()
{
    if (!m_presetWindow) {
        audio::AudioSystem *audio =
            m_setup.audio && m_setup.audio->isStarted() ? m_setup.audio : nullptr;
        m_presetWindow =
            new PresetWindow(m_document, m_messages, audio, [this] { return textEntryForm(); });
        m_presetWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    m_presetWindow->openOver({ this });
}

TextEntryForm *MainWindow::textEntryForm()
{
    if (!m_textEntryForm)
        m_textEntryForm = new TextEntryForm(m_document, m_messages);
    return m_textEntryForm;
}

void MainWindow::setupCommands()
{
    if (!m_commandListForm)
        m_commandListForm = new CommandListForm(m_document, m_messages, *textEntryForm());
    m_commandListForm->refreshFromModel();
    m_commandListForm->openOver({ this });
}

void MainWindow::openLanguageTool()
{
    if (!m_languageTool)
        m_languageTool = new LanguageToolWindow(m_document, m_messages, *textEntryForm(),
                                                m_setup.folders.workDir);
    m_languageTool->open({ this });
}

void MainWindow::checkScripts()
{
    showInfoBox(uiText(UiText::CheckingScripts));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool passed = checkAllScripts(m_project, m_messages);
    QApplication::restoreOverrideCursor();
    hideInfoBox();
    if (passed)
        m_messages.information(uiText(UiText::NoErrorsFound));
}

void MainWindow::makeGame()
{
    m_gameBuild->makeGame();
}

void MainWindow::makeAndroidSet()
{
    m_gameBuild->makeAndroidSet();
}

void MainWindow::chooseRuntimeKit()
{
    m_gameBuild->chooseRuntimeKit();
}

void MainWindow::cascadeWindows()
{
    m_backpanel->cascadeSubWindows();
}

void MainWindow::tileWindows()
{
    m_backpanel->tileSubWindows();
}

// --- Room-editor modes -----------------------------------------------------------

void MainWindow::toggleMode(RoomMode m)
{
    // Switching a mode on switches the others off; the room window turns
    // its page and shows its undo buttons for the mode.
    const RoomMode current = m_roomWindow->editor().mode();
    m_roomWindow->setMode(current == m ? RoomMode::None : m);
    updateModeCaptions();
}

void MainWindow::updateModeCaptions()
{
    const RoomMode current = m_roomWindow->editor().mode();
    for (RoomMode m : kRoomModeCommands) {
        QAction *a = action(modeCommandOf(m));
        a->setText(uiText(RoomModes::captionText(m, current)));
        a->setChecked(m == current);
    }
}

void MainWindow::toggleWalkmapMode()
{
    toggleMode(RoomMode::Walkmap);
}

void MainWindow::toggleDepthMode()
{
    toggleMode(RoomMode::Depth);
}

void MainWindow::toggleItemMapMode()
{
    toggleMode(RoomMode::ItemField);
}

void MainWindow::toggleEffectMode()
{
    toggleMode(RoomMode::Effects);
}

void MainWindow::toggleCameraMode()
{
    toggleMode(RoomMode::Camera);
}

// --- Help, language, timers ------------------------------------------------------

void MainWindow::showManual()
{
    const QString manual =
        QDir(m_setup.folders.programDir).absoluteFilePath(QStringLiteral("Manual.html"));
    QDesktopServices::openUrl(QUrl::fromLocalFile(manual));
}

void MainWindow::showAbout()
{
    m_aboutBox->setDeviceText(QStringLiteral("QPainter raster (software), Qt ")
                              + QLatin1String(qVersion()));
    setEnabled(false);
    keepAbove(m_aboutBox, this);
    m_aboutBox->show();
    m_aboutBox->raise();
}

void MainWindow::setLanguage(const QString &lang)
{
    if (uiLanguage() == lang)
        return;
    setUiLanguage(lang);
    action(Command::English)->setChecked(lang == QLatin1String("EN"));
    action(Command::German)->setChecked(lang == QLatin1String("DE"));
    writeIniValue(QLatin1String(kSettingsFile), m_setup.folders.workDir,
                  QLatin1String(SettingsKey::language), lang);
    m_messages.information(uiText(UiText::PleaseRestartBramblet));
}

void MainWindow::useEnglish()
{
    setLanguage(QStringLiteral("EN"));
}

void MainWindow::useGerman()
{
    setLanguage(QStringLiteral("DE"));
}

void MainWindow::updateSaveState()
{
    action(Command::ToolBarSave)->setEnabled(m_document.isModified());
}

void MainWindow::showInfoBox(const QString &text)
{
    m_infoBox->setText(text);
    m_infoBox->adjustSize();
    if (const QScreen *s = screen())
        m_infoBox->move(centredOnMonitor(m_infoBox->size(), s->geometry()));
    m_infoBox->show();
    // The caller keeps working on this thread: draw the box now.
    m_infoBox->repaint();
}

void MainWindow::hideInfoBox()
{
    m_infoBox->hide();
}

} // namespace bramblet
