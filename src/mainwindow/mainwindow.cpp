#include "mainwindow/mainwindow.h"
#include "base/settingsfile.h"
#include "editors/frames/frameeditors.h"
#include "editors/frames/smallpages.h"
#include "editors/renderloop.h"
#include "editors/room/roomwindow.h"
#include "editors/roomviewpanels.h"
#include "mainwindow/convertform.h"
#include "model/document/projectdocument.h"
#include "model/edit/mediatree.h"
#include "platform/imageio.h"

#include "base/files.h"
#include "base/text.h"
#include "build/gamebuildrunner.h"
#include "editors/fonts/fontwindow.h"
#include "editors/languagetool/languagetoolwindow.h"
#include "editors/presets/presetwindow.h"
#include "editors/preview/previewwindow.h"
#include "mainwindow/aboutbox.h"
#include "mainwindow/commandlistform.h"
#include "mainwindow/gamesetupform.h"
#include "mainwindow/icons.h"
#include "mainwindow/mirrortree.h"
#include "mainwindow/missingfilesform.h"
#include "mainwindow/textentryform.h"
#include "mainwindow/toolwindow.h"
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

#include <QAction>
#include <QActionGroup>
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

struct ActionSpec
{
    const char *name;
    int text; // caption (0: set elsewhere)
    int hint; // tool bar hint (0: none)
    const char *icon;
    unsigned colour;
    void (MainWindow::*slot)();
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

    m_projectFile = std::make_unique<ProjectFile>(m_document, m_messages, setup.folders.workDir);
    m_gameBuild = new GameBuildRunner(
        this, m_document, m_messages,
        GameBuildRunner::Hooks { [this] { return m_projectFile->save(); },
                                 [this](const QString &text) { m_status[2]->setText(text); },
                                 [this](const QString &text) { showInfoBox(text); },
                                 [this] {
                                     hideInfoBox();
                                 } },
        setup.folders.workDir, setup.folders.programDir, setup.folders.dataDir,
        setup.folders.tempDir);
    // Open is busy without the event loop (the search for missing media
    // can take a while): the status shows at once.
    m_projectFile->hooks.status = [this](const QString &text) {
        m_status[2]->setText(text);
        m_status[2]->repaint();
    };
    m_projectFile->hooks.busy = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    connect(&m_document, &ProjectDocument::changed, this, [this](const ProjectChange &change) {
        if (change.kind == ProjectChange::ProjectRenamed)
            showProjectName();
    });
    m_projectFile->hooks.opened = [this] {
        syncRenderSettings();
        showProject();
    };
    m_projectFile->hooks.missingFiles = [this](const QList<MissingFile> &missing) {
        if (!m_missingFilesForm)
            m_missingFilesForm = new MissingFilesForm(m_document, m_messages);
        m_missingFilesForm->showMissing(missing, { this });
    };
    // The exchange commands block the window while they work; the boxes
    // they show are the window's children, so only its parts are disabled.
    const auto busy = [this](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
        for (QWidget *w : { static_cast<QWidget *>(menuBar()), static_cast<QWidget *>(m_toolBar),
                            centralWidget() }) {
            if (w)
                w->setEnabled(!on);
        }
    };
    const auto changed = [this] {
        showProject();
        updateStatusCounts();
    };
    m_packages = std::make_unique<Packages>(m_document, m_messages, setup.folders.workDir);
    m_packages->hooks.busy = busy;
    m_packages->hooks.progress = [this](const QString &text) {
        m_status[2]->setText(text);
        m_status[2]->repaint();
    };
    m_packages->hooks.infoBox = [this](const QString &text) {
        if (text.isEmpty())
            hideInfoBox();
        else
            showInfoBox(text);
    };
    // The element imports show their element in the trees but, unlike a
    // merge, leave the status bar's counts to the next full refresh.
    m_packages->hooks.changed = [this] {
        showProject(false);
    };
    m_merge = std::make_unique<ProjectMergeCommand>(m_document, m_messages, setup.folders.workDir);
    m_merge->hooks.busy = busy;
    m_merge->hooks.status = m_packages->hooks.progress;
    m_merge->hooks.infoBox = m_packages->hooks.infoBox;
    m_merge->hooks.changed = changed;
    m_merge->hooks.missingFiles = m_projectFile->hooks.missingFiles;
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
            m_mediaState.cutNode = nullptr;
            m_mediaState.cutCategory = -1;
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
    if (m_project.projectTree.isEmpty())
        resetProjectTree(m_project);
    if (m_project.mediaTree.isEmpty())
        resetMediaTree(m_project);
    m_projectTreeView->rebuild(m_project.projectTree);
    refreshMediaTree(m_project.mediaTree.root(0));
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
    room->setMaximumSize(RoomWindow::kMaxSizeAfterFullscreen);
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

void MainWindow::createActions()
{
    const ActionSpec specs[] = {
        { "projectNew", 16, 0, nullptr, 0, &MainWindow::newProject },
        { "projectOpen", 17, 64, "O", 0x4f8fcf, &MainWindow::openProject },
        { "projectSave", 18, 0, nullptr, 0, nullptr },
        { "projectsaveunder", 19, 0, nullptr, 0, nullptr },
        { "projectmerge", 633, 0, nullptr, 0, &MainWindow::mergeProject },
        { "projectimport", 20, 0, nullptr, 0, &MainWindow::importProject },
        { "projectexport", 21, 0, nullptr, 0, &MainWindow::exportProject },
        { "importchar", 378, 0, nullptr, 0, &MainWindow::importCharacter },
        { "importroom", 379, 0, nullptr, 0, &MainWindow::importRoom },
        { "langtools", 440, 471, "L", 0x7f9f5f, &MainWindow::openLanguageTool },
        { "checkscripts", 22, 0, nullptr, 0, &MainWindow::checkScripts },
        { "projectmakegame", 23, 66, "G", 0xcf5f4f, &MainWindow::makeGame },
        { "createapk", 641, 0, nullptr, 0, &MainWindow::makeAndroidSet },
        { "projectexit", 24, 0, nullptr, 0, &MainWindow::exitProgram },
        { "insertpic", 25, 67, "P", 0x4f9fcf, &MainWindow::insertPictures },
        { "insertsound", 26, 68, "♫", 0xc76b98, &MainWindow::insertSounds },
        { "insertmusic", 27, 69, "♪", 0x8e6bbf, &MainWindow::insertMusic },
        { "insertmovie", 28, 82, "V", 0x666666, &MainWindow::insertVideos },
        { "insertroom", 29, 70, "R", 0xb5654a, nullptr },
        { "insertobject", 30, 71, "O", 0x5b9e5b, nullptr },
        { "insertchar", 31, 72, "C", 0xcf7f3f, nullptr },
        { "insertitem", 32, 73, "I", 0xd9a441, nullptr },
        { "insertcutscene", 33, 74, "S", 0x6a8caf, nullptr },
        { "setupcommands", 52, 75, "Cm", 0x8f8f5f, &MainWindow::setupCommands },
        { "setupmouse", 53, 76, "M", 0x5f8f8f, &MainWindow::setupMouse },
        { "setupgame", 54, 77, "Su", 0x9f7f5f, &MainWindow::setupGame },
        { "togglewalkmap", 55, 78, "W", 0x3f9f3f, &MainWindow::toggleWalkmapMode },
        { "toggledeep", 57, 80, "D", 0x3f6f9f, &MainWindow::toggleDepthMode },
        { "toggleitemmap", 59, 81, "In", 0x9f6f3f, &MainWindow::toggleItemMapMode },
        { "togglefx", 473, 475, "Fx", 0x8f3f9f, &MainWindow::toggleEffectMode },
        { "togglecam", 590, 592, "Ca", 0x3f8f8f, &MainWindow::toggleCameraMode },
        { "openfonts", 382, 470, "F", 0x7f7f7f, &MainWindow::openFonts },
        { "opendsp", 620, 0, nullptr, 0, &MainWindow::openSoundPresets },
        { "windowcas", 34, 0, nullptr, 0, &MainWindow::cascadeWindows },
        { "windowtile", 35, 0, nullptr, 0, &MainWindow::tileWindows },
        { "windowroom", 36, 0, nullptr, 0, &MainWindow::toggleRoomWindow },
        { "windowobject", 38, 0, nullptr, 0, &MainWindow::toggleObjectWindow },
        { "windowchar", 40, 0, nullptr, 0, &MainWindow::toggleCharacterWindow },
        { "windowitem", 42, 0, nullptr, 0, &MainWindow::toggleItemWindow },
        { "windowpreview", 44, 0, nullptr, 0, &MainWindow::togglePreviewWindow },
        { "windowscript", 46, 0, nullptr, 0, &MainWindow::toggleScriptWindow },
        { "windowmouse", 48, 0, nullptr, 0, &MainWindow::toggleMouseWindow },
        { "windowtoolbar", 0, 0, nullptr, 0, &MainWindow::toggleToolBar },
        { "helpmanual", 62, 79, "?", 0x4f7fbf, &MainWindow::showManual },
        { "helpabout", 63, 0, nullptr, 0, &MainWindow::showAbout },
        { "langenglish", 0, 0, nullptr, 0, &MainWindow::useEnglish },
        { "langgerman", 0, 0, nullptr, 0, &MainWindow::useGerman },
    };
    for (const ActionSpec &s : specs) {
        auto *a = new QAction(this);
        a->setObjectName(QLatin1String(s.name));
        if (s.text)
            a->setText(uiTextNumber(s.text));
        if (s.hint)
            a->setToolTip(uiTextNumber(s.hint));
        if (s.icon)
            a->setIcon(toolIcon(QString::fromUtf8(s.icon), s.colour));
        if (s.slot)
            connect(a, &QAction::triggered, this, s.slot);
        else
            a->setEnabled(false); // no command behind it: shown greyed
        m_actions.insert(QLatin1String(s.name), a);
    }
    {
        // The runtime's folder has no text of the table.
        auto *a = new QAction(this);
        a->setObjectName(QStringLiteral("runtimekit"));
        a->setText(uiText(UiText::GameRuntimeFolder));
        connect(a, &QAction::triggered, this, &MainWindow::chooseRuntimeKit);
        m_actions.insert(a->objectName(), a);
    }
    // Slots with a result cannot be connected through the table.
    connect(action(QStringLiteral("projectSave")), &QAction::triggered, this,
            &MainWindow::saveProject);
    action(QStringLiteral("projectSave"))->setEnabled(true);
    connect(action(QStringLiteral("projectsaveunder")), &QAction::triggered, this,
            &MainWindow::saveProjectAs);
    action(QStringLiteral("projectsaveunder"))->setEnabled(true);

    action(QStringLiteral("langenglish"))->setText(QStringLiteral("English"));
    action(QStringLiteral("langgerman"))->setText(QStringLiteral("Deutsch"));
    action(QStringLiteral("windowtoolbar"))->setText(toolBarCaption(true));
    for (const char *n : { "langenglish", "langgerman", "togglewalkmap", "toggledeep",
                           "toggleitemmap", "togglefx", "togglecam" })
        action(QLatin1String(n))->setCheckable(true);
    // Choosing the language already in use keeps its tick.
    auto *languages = new QActionGroup(this);
    languages->addAction(action(QStringLiteral("langenglish")));
    languages->addAction(action(QStringLiteral("langgerman")));
    action(QStringLiteral("togglewalkmap"))->setShortcut(Qt::Key_F5);
    action(QStringLiteral("toggledeep"))->setShortcut(Qt::Key_F6);
    action(QStringLiteral("toggleitemmap"))->setShortcut(Qt::Key_F7);
    action(QStringLiteral("togglefx"))->setShortcut(Qt::Key_F8);
    action(QStringLiteral("togglecam"))->setShortcut(Qt::Key_F9);
    action(QStringLiteral("helpmanual"))->setShortcut(Qt::Key_F1);

    // The tool bar's Save follows the modified flag; the menu entry stays.
    m_toolbarSave =
        new QAction(toolIcon(QStringLiteral("S"), 0x4faf6f), uiText(UiText::Save), this);
    m_toolbarSave->setObjectName(QStringLiteral("toolbarsave"));
    m_toolbarSave->setToolTip(uiText(UiText::SaveProject));
    m_toolbarSave->setEnabled(false);
    connect(m_toolbarSave, &QAction::triggered, this, &MainWindow::saveProject);
}

void MainWindow::createMenus()
{
    const auto build = [this](int title, const char *name,
                              std::initializer_list<const char *> items) {
        QMenu *m = menuBar()->addMenu(uiTextNumber(title));
        m->setObjectName(QLatin1String(name));
        for (const char *i : items) {
            if (i[0] == '-')
                m->addSeparator();
            else
                m->addAction(action(QLatin1String(i)));
        }
        return m;
    };
    build(10, "projectMenu",
          { "projectNew",
            "projectOpen",
            "projectSave",
            "projectsaveunder",
            "-",
            "projectmerge",
            "projectimport",
            "projectexport",
            "-",
            "importchar",
            "importroom",
            "-",
            "langtools",
            "-",
            "checkscripts",
            "projectmakegame",
            "createapk",
            "runtimekit",
            "-",
            "projectexit" });
    build(11, "insertMenu",
          { "insertpic", "insertsound", "insertmusic", "insertmovie", "-", "insertroom",
            "insertobject", "insertchar", "insertitem", "insertcutscene" });
    build(12, "setupMenu",
          { "setupcommands", "-", "setupmouse", "-", "setupgame", "-", "togglewalkmap",
            "toggledeep", "toggleitemmap", "togglefx", "togglecam", "-", "openfonts", "opendsp" });
    build(13, "windowMenu",
          { "windowcas", "windowtile", "-", "windowroom", "windowobject", "windowchar",
            "windowitem", "-", "windowpreview", "-", "windowscript", "windowmouse", "-",
            "windowtoolbar" });
    build(14, "helpMenu", { "helpmanual", "helpabout" });
    build(15, "languageMenu", { "langenglish", "langgerman" });
}

void MainWindow::createToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("ToolBar"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(24, 24));
    const std::initializer_list<const char *> buttons = { "projectOpen",
                                                          "toolbarsave",
                                                          "projectmakegame",
                                                          "|",
                                                          "insertpic",
                                                          "insertsound",
                                                          "insertmusic",
                                                          "insertmovie",
                                                          "|",
                                                          "insertroom",
                                                          "insertobject",
                                                          "insertchar",
                                                          "insertitem",
                                                          "insertcutscene",
                                                          "|",
                                                          "setupcommands",
                                                          "setupmouse",
                                                          "setupgame",
                                                          "openfonts",
                                                          "langtools",
                                                          "|",
                                                          "togglewalkmap",
                                                          "toggledeep",
                                                          "toggleitemmap",
                                                          "togglefx",
                                                          "togglecam",
                                                          "|",
                                                          "helpmanual" };
    for (const char *b : buttons) {
        if (b[0] == '|')
            m_toolBar->addSeparator();
        else if (QLatin1String(b) == QLatin1String("toolbarsave"))
            m_toolBar->addAction(m_toolbarSave);
        else
            m_toolBar->addAction(action(QLatin1String(b)));
    }
}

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

    const auto buttonRow =
        [this](QWidget *panel, const char *prefix,
               std::initializer_list<std::pair<const char *, void (MainWindow::*)()>> handlers) {
            auto *l = new QHBoxLayout(panel);
            l->setContentsMargins(2, 0, 2, 0);
            l->setSpacing(2);
            const int hints[] = { 83, 84, 85, 86, 87 };
            const char *marks[] = { "+", "−", "F", "⊞", "⊟" };
            int i = 0;
            for (const auto &[name, slot] : handlers) {
                auto *b = new QToolButton;
                b->setObjectName(QLatin1String(prefix) + QLatin1String(name));
                b->setToolTip(uiTextNumber(hints[i]));
                b->setText(QString::fromUtf8(marks[i]));
                b->setAutoRaise(true);
                if (slot)
                    connect(b, &QToolButton::clicked, this, slot);
                else
                    b->setEnabled(false);
                l->addWidget(b);
                ++i;
            }
            l->addStretch();
        };
    m_uppanel = new DragBar(
        Qt::Vertical, [this](int dy) { dragTreeSplitter(dy); }, m_mainpanel);
    m_uppanel->setObjectName(QStringLiteral("uppanel"));
    // The project tree controller connects these buttons to its commands.
    buttonRow(m_uppanel, "game",
              { { "plus", nullptr },
                { "minus", nullptr },
                { "folder", nullptr },
                { "treeplus", nullptr },
                { "treeminus", nullptr } });
    m_downpanel = new QWidget(m_mainpanel);
    m_downpanel->setObjectName(QStringLiteral("downpanel"));
    buttonRow(m_downpanel, "media",
              { { "plus", &MainWindow::addMediaOfSelectedKind },
                { "minus", &MainWindow::removeMediaEntry },
                { "folder", &MainWindow::addMediaFolder },
                { "treeplus", &MainWindow::expandMediaTree },
                { "treeminus", &MainWindow::collapseMediaTree } });

    m_drawpanel = new DragBar(Qt::Horizontal, [this](int dx) { dragPanelWidth(dx); });
    m_drawpanel->setObjectName(QStringLiteral("drawpanel"));
    m_drawpanel->setFixedWidth(5);
    m_backpanel = new BackPanel(m_setup.folders.dataDir);
    m_backpanel->setObjectName(QStringLiteral("backpanel"));

    row->addWidget(m_mainpanel);
    row->addWidget(m_drawpanel);
    row->addWidget(m_backpanel, 1);
    setCentralWidget(central);

    // Media tree events.
    m_mediaTreeView->canDrop = [this](TreeNode *dragged, TreeNode *target) {
        return canMoveMediaNode(m_project.mediaTree, dragged, target);
    };
    connect(m_mediaTreeView, &MirrorTree::nodeDropped, this, [this](TreeNode *d, TreeNode *t) {
        if (moveMediaNode(m_document, m_project.mediaTree, d, t))
            refreshMediaTree(d);
    });
    connect(m_mediaTreeView, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *i) { mediaClick(m_mediaTreeView->node(i)); });
    connect(m_mediaTreeView, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *i) { mediaDoubleClick(m_mediaTreeView->node(i)); });
    connect(m_mediaTreeView, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *i) { m_mediaTreeView->setCurrentItem(i); });
    m_mediaTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_mediaTreeView, &QWidget::customContextMenuRequested, this,
            &MainWindow::mediaContextMenu);
    for (QWidget *w : { static_cast<QWidget *>(m_mediaTreeView), m_mediaTreeView->viewport(),
                        static_cast<QWidget *>(m_projectTreeView), m_projectTreeView->viewport(),
                        m_backpanel->viewport() }) {
        w->installEventFilter(this);
        w->setMouseTracking(true);
    }
}

void MainWindow::createDockedWindows()
{
    static const char *const toggles[kDockedWindows] = { "windowpreview", "windowitem",
                                                         "windowscript",  "windowobject",
                                                         "windowchar",    "windowmouse",
                                                         "windowroom" };
    for (int i = 0; i < kDockedWindows; ++i) {
        const DockedWindowSpec &spec = dockedWindowSpec(DockedWindow(i));
        QAction *toggle = action(QLatin1String(toggles[i]));
        DockedEditorWindow *w = nullptr;
        if (spec.id == DockedWindow::Preview) {
            PreviewWindow::Context context;
            context.project = &m_project;
            context.messages = &m_messages;
            context.audio = m_setup.audio && m_setup.audio->isStarted() ? m_setup.audio : nullptr;
            context.autoplay = &previewAutoplay;
            context.selectedKind = [this]() -> std::optional<MediaKind> {
                const TreeNode *n = m_mediaTreeView->selectedNode();
                return n ? previewKindOfImageIndex(n->imageIndex) : std::nullopt;
            };
            w = new PreviewWindow(spec, m_setup.folders.workDir, toggle, context);
        } else {
            w = new DockedEditorWindow(spec, m_setup.folders.workDir, toggle);
        }
        m_backpanel->addSubWindow(w);
        w->hide();
        m_windows[size_t(i)] = w;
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
        roomDock->setMaximumWidth(RoomWindow::kLowRenderMaxWidth);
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
            || !m_roomWindow->editor().acceptsMediaDrop(mediaDragCategory))
            return std::nullopt;
        return n->text;
    };
    connect(m_roomWindow, &RoomWindow::statusHint, this, &MainWindow::showStatusHint);
    connect(m_roomWindow, &RoomWindow::fullscreenRequested, this,
            &MainWindow::toggleRoomFullscreen);
    connect(m_roomWindow, &RoomWindow::captionChanged, roomDock, &QWidget::setWindowTitle);
    connect(m_roomWindow, &RoomWindow::showEditorWindow, this, [this](EditorWindow which) {
        static const DockedWindow docked[] = { DockedWindow::Character, DockedWindow::Script,
                                               DockedWindow::Item, DockedWindow::Object,
                                               DockedWindow::Room };
        DockedEditorWindow *w = dockedWindow(docked[int(which)]);
        if (w->toggleAction()->text() == uiTextNumber(w->spec().showText))
            toggleWindow(docked[int(which)]);
        w->raise();
    });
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
        if (!script->isVisible())
            toggleWindow(DockedWindow::Script);
        m_document.writeHandover(HandoverSlot::Script, key);
        script->show();
        script->raise();
        m_backpanel->setActiveSubWindow(script);
    };
}

void MainWindow::readCreationSettings()
{
    const QString work = m_setup.folders.workDir;
    const QString file = QLatin1String(kSettingsFile);
    const QString lang = uiLanguage();
    action(QStringLiteral("langenglish"))->setChecked(lang == QLatin1String("EN"));
    action(QStringLiteral("langgerman"))->setChecked(lang == QLatin1String("DE"));
    if (readIniValue(file, work, QLatin1String(SettingsKey::toolbar))
        == QLatin1String(SettingsValue::off)) {
        m_toolBar->hide();
        action(QStringLiteral("windowtoolbar"))->setText(toolBarCaption(false));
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

    if (readIniValue(file, work, QLatin1String(SettingsKey::mainWindowState))
        != QLatin1String(SettingsValue::maximised)) {
        QSize size = this->size();
        if (const auto h = readIniNumber(work, QLatin1String(SettingsKey::mainWindowHeight)))
            size.setHeight(*h);
        if (const auto w = readIniNumber(work, QLatin1String(SettingsKey::mainWindowWidth)))
            size.setWidth(*w);
        resize(size);
        const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
        if (s)
            move(centredOnMonitor(frameGeometry().size(), s->geometry()));
    } else {
        showMaximized();
    }

    GameSettings &gs = m_project.gameSettings;
    gs.fitImages = readIniOption(work, QLatin1String(SettingsKey::fitImages), true);
    gs.firstObjNumber = readIniOption(work, QLatin1String(SettingsKey::numberObjects), false);
    // A new user is asked before anything is deleted: only a stored "an" turns
    // the confirmations off.
    setSilentDelete(m_project,
                    readIniOption(work, QLatin1String(SettingsKey::silentDelete), false));

    for (int i = 0; i < kDockedWindows; ++i) {
        if (readIniValue(file, work, dockedWindowKey(DockedWindow(i)))
            == QLatin1String(SettingsValue::on)) {
            DockedEditorWindow *w = m_windows[size_t(i)];
            w->show();
            w->toggleAction()->setText(uiTextNumber(w->spec().showText + 1));
        }
    }
    gs.backups = readIniOption(work, QLatin1String(SettingsKey::backup), true);
    const QString open = readIniValue(file, work, QLatin1String(SettingsKey::openPath));
    if (open != QLatin1String("-1"))
        m_document.session().openPath = open;
    const QString create = readIniValue(file, work, QLatin1String(SettingsKey::createPath));
    if (create != QLatin1String("-1"))
        m_project.createPath = create;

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
    m_mediaState.cutNode = nullptr;
    m_mediaState.cutCategory = -1;
    m_projectTreeView->rebuild(m_project.projectTree);
    // A new tree starts at its first root: a remembered node of the old
    // tree may share its address with a hidden node of the new one.
    if (m_project.projectTree.rootCount() > 0)
        m_projectTreeView->selectNode(m_project.projectTree.root(0));
    refreshMediaTree(m_project.mediaTree.root(0), withCounts);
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
        c.windowOpen[size_t(i)] = m_windows[size_t(i)]->isVisible();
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
        if (dockedWindow(w)->isVisible())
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

void MainWindow::dragTreeSplitter(int dy)
{
    m_poolSplitter = clampPoolSplitter(m_poolSplitter + 2 * dy);
    formResize();
}

void MainWindow::dragPanelWidth(int dx)
{
    m_mainpanel->setFixedWidth(clampPanelWidth(m_mainpanel->minimumWidth() + 2 * dx, width()));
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
    case QEvent::MouseMove:
        if (media)
            m_status[2]->setText(uiText(UiText::Mediapool));
        else if (game)
            m_status[2]->setText(uiText(UiText::Gamepool));
        else
            m_status[2]->clear();
        break;
    case QEvent::MouseButtonPress:
        if (media && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            const TreeNode *n =
                m_mediaTreeView->nodeAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            if (n && n->parent)
                mediaDragCategory = rootIndexOf(m_project.mediaTree, n);
        }
        break;
    case QEvent::KeyPress:
        if (watched == m_mediaTreeView && !m_mediaTreeView->renaming()) {
            auto *k = static_cast<QKeyEvent *>(event);
            m_mediaKeyDown = k->key();
            if (k->key() == Qt::Key_F2 || k->key() == Qt::Key_Delete
                || k->key() == Qt::Key_Insert) {
                mediaKeyPress(k);
                return true;
            }
        }
        break;
    case QEvent::KeyRelease:
        if (watched == m_mediaTreeView && !m_mediaTreeView->renaming()) {
            // Only a key pressed in the tree counts: Enter that closed a
            // message box comes back here released and would ask the
            // preview again, and again.
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == m_mediaKeyDown)
                mediaKeyRelease(key);
            if (!static_cast<QKeyEvent *>(event)->isAutoRepeat())
                m_mediaKeyDown = 0;
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Project commands --------------------------------------------------------------

void MainWindow::newProject()
{
    if (projectNew(
            m_document, m_messages, [this] { return m_projectFile->save(); },
            m_projectFile->resetHooks))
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

// --- Media tree ------------------------------------------------------------------

void MainWindow::refreshMediaTree(const TreeNode *select, bool withCounts)
{
    m_mediaTreeView->rebuild(m_project.mediaTree);
    if (select) {
        if (select->parent)
            m_mediaTreeView->expandNode(select->parent);
        m_mediaTreeView->selectNode(select);
    }
    if (withCounts)
        updateStatusCounts();
}

void MainWindow::addMedia(MediaKind kind)
{
    if (mediaPoolFull(m_project, kind)) {
        m_messages.error(uiTextNumber(mediaKindInfo(kind).poolFullText));
        return;
    }
    const QStringList files = m_messages.openFileNames(
        uiText(mediaDialogTitle(kind)), m_document.session().openPath, mediaDialogFilter(kind));
    if (!files.isEmpty()) {
        const MediaAddOutcome out = addMediaFiles(m_document, m_project.mediaTree, kind, files,
                                                  m_mediaTreeView->selectedNode(), m_messages);
        if (out.target)
            m_mediaTreeView->expandNode(out.target);
        refreshMediaTree(out.select);
        if (out.target)
            m_mediaTreeView->expandNode(out.target);
    }
    m_mediaTreeView->setFocus();
}

void MainWindow::insertPictures()
{
    addMedia(MediaKind::Images);
}

void MainWindow::insertSounds()
{
    addMedia(MediaKind::Sounds);
}

void MainWindow::insertMusic()
{
    addMedia(MediaKind::Music);
}

void MainWindow::insertVideos()
{
    addMedia(MediaKind::Videos);
}

void MainWindow::addMediaOfSelectedKind()
{
    const TreeNode *n = m_mediaTreeView->selectedNode();
    addMedia(mediaKindOfCategory(n ? rootIndexOf(m_project.mediaTree, n) : 0));
}

void MainWindow::removeMediaEntry()
{
    TreeNode *n = m_mediaTreeView->selectedNode();
    if (!n || !n->parent)
        return;
    const MediaDeleteOutcome out =
        deleteMediaNode(m_document, m_project.mediaTree, m_mediaState, n, m_messages);
    if (!out.deleted)
        return;
    refreshMediaTree(out.select);
    m_mediaTreeView->setFocus();
    m_document.writeHandover(HandoverSlot::Media, out.handover);
}

void MainWindow::addMediaFolder()
{
    TreeNode *folder = newMediaFolder(m_document, m_project.mediaTree, m_mediaState,
                                      m_mediaTreeView->selectedNode());
    if (!folder)
        return;
    refreshMediaTree(folder);
    startMediaFolderRename(folder);
}

void MainWindow::startMediaFolderRename(TreeNode *folder)
{
    const QString oldName = folder->text;
    m_mediaTreeView->startRename(folder, [this, folder, oldName](const QString &typed) {
        folder->text = finishMediaFolderRename(m_document, m_project.mediaTree, oldName, typed);
        sortTreeByText(m_project.mediaTree);
        refreshMediaTree(folder);
    });
}

void MainWindow::expandMediaTree()
{
    m_mediaTreeView->expandAll();
}

void MainWindow::collapseMediaTree()
{
    m_mediaTreeView->collapseAll();
}

void MainWindow::renameSelected()
{
    TreeNode *n = m_mediaTreeView->selectedNode();
    if (n && n->parent && isFolderOrRoot(n))
        startMediaFolderRename(n);
}

void MainWindow::cutSelectedMedia()
{
    cutMediaNode(m_project.mediaTree, m_mediaState, m_mediaTreeView->selectedNode());
}

void MainWindow::pasteMedia()
{
    TreeNode *moved = m_mediaState.cutNode;
    if (pasteMediaNode(m_document, m_project.mediaTree, m_mediaState,
                       m_mediaTreeView->selectedNode()))
        refreshMediaTree(moved);
}

void MainWindow::mediaClick(TreeNode *node)
{
    if (!node)
        return;
    m_document.writeHandover(HandoverSlot::Media, mediaHandoverFor(node));
}

void MainWindow::showPreviewForEntry(TreeNode *node)
{
    if (node && !isFolderOrRoot(node)
        && action(QStringLiteral("windowpreview"))->text() == uiText(UiText::ShowPreview))
        togglePreviewWindow();
}

void MainWindow::mediaKeyRelease(int key)
{
    TreeNode *n = m_mediaTreeView->selectedNode();
    if (!n)
        return;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        showPreviewForEntry(n);
        previewAutoplay = true;
    }
    m_document.writeHandover(HandoverSlot::Media, mediaHandoverFor(n));
}

void MainWindow::mediaKeyPress(QKeyEvent *event)
{
    TreeNode *n = m_mediaTreeView->selectedNode();
    switch (event->key()) {
    case Qt::Key_F2:
        renameSelected();
        break;
    case Qt::Key_Delete:
        if (n && n->parent)
            removeMediaEntry();
        break;
    case Qt::Key_Insert:
        addMediaOfSelectedKind();
        break;
    default:
        break;
    }
}

void MainWindow::mediaDoubleClick(TreeNode *node)
{
    if (!node)
        return;
    const bool renameFolder = node->level() == 1 && isFolderOrRoot(node) && node->childCount() == 0;
    if (!renameFolder)
        showPreviewForEntry(node);
    // Every double click arms the preview and brings it up, a folder's too.
    previewAutoplay = true;
    DockedEditorWindow *preview = dockedWindow(DockedWindow::Preview);
    preview->show();
    preview->raise();
    // Last, so that the name being edited keeps the keyboard.
    if (renameFolder)
        startMediaFolderRename(node);
}

void MainWindow::mediaContextMenu(const QPoint &pos)
{
    if (TreeNode *under = m_mediaTreeView->nodeAt(pos))
        m_mediaTreeView->selectNode(under);
    TreeNode *n = m_mediaTreeView->selectedNode();
    const int category = n ? rootIndexOf(m_project.mediaTree, n) : 0;
    const bool below = n && n->parent;
    QMenu menu(this);
    menu.addAction(uiText(mediaDialogTitle(mediaKindOfCategory(category))), this,
                   &MainWindow::addMediaOfSelectedKind);
    if (below && isFolderOrRoot(n))
        menu.addAction(uiText(UiText::Rename), this, &MainWindow::renameSelected);
    menu.addAction(uiText(UiText::NewSubfolder), this, &MainWindow::addMediaFolder);
    if (below) {
        menu.addAction(uiText(UiText::Delete), this, &MainWindow::removeMediaEntry);
        menu.addAction(uiText(UiText::Cut), this, &MainWindow::cutSelectedMedia);
    }
    if (canPasteMedia(m_project.mediaTree, m_mediaState, n))
        menu.addAction(uiText(UiText::Insert), this, &MainWindow::pasteMedia);
    menu.exec(m_mediaTreeView->viewport()->mapToGlobal(pos));
}

// --- Windows ---------------------------------------------------------------------

void MainWindow::toggleWindow(DockedWindow which)
{
    DockedEditorWindow *w = dockedWindow(which);
    QAction *a = w->toggleAction();
    const int show = w->spec().showText;
    if (a->text() != uiTextNumber(show)) {
        // The window's own close stores its place and puts the caption back.
        w->close();
        return;
    }
    w->show();
    w->raise();
    m_backpanel->setActiveSubWindow(w);
    a->setText(uiTextNumber(show + 1));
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
    if (action(QStringLiteral("windowmouse"))->text() == uiText(UiText::ShowMousewindow))
        toggleMouseWindow();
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

QString MainWindow::toolBarCaption(bool visible)
{
    // The caption names what the next click does. The German entries say so
    // in their numbered order (50 hides, 51 shows); the English ones stand the
    // other way round, so each language gets the entry that says it right.
    const bool german = uiLanguage() == QLatin1String("DE");
    return uiText(visible == german ? UiText::TurnToolbarOn : UiText::TurnToolbarOff);
}

void MainWindow::toggleToolBar()
{
    m_toolBar->setHidden(!m_toolBar->isHidden());
    formResize();
    action(QStringLiteral("windowtoolbar"))->setText(toolBarCaption(!m_toolBar->isHidden()));
    // The back panel changes its height at once, and the docked windows
    // stay reachable in it as after any resize.
    if (QLayout *l = layout())
        l->activate();
    for (DockedEditorWindow *w : m_windows) {
        if (w->created())
            w->keepInside(false);
    }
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
    static const char *const names[kRoomModeCommands.size()] = { "togglewalkmap", "toggledeep",
                                                                 "toggleitemmap", "togglefx",
                                                                 "togglecam" };
    const RoomMode current = m_roomWindow->editor().mode();
    for (size_t i = 0; i < kRoomModeCommands.size(); ++i) {
        QAction *a = action(QLatin1String(names[i]));
        a->setText(uiText(RoomModes::captionText(kRoomModeCommands[i], current)));
        a->setChecked(kRoomModeCommands[i] == current);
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
    action(QStringLiteral("langenglish"))->setChecked(lang == QLatin1String("EN"));
    action(QStringLiteral("langgerman"))->setChecked(lang == QLatin1String("DE"));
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
    m_toolbarSave->setEnabled(m_document.isModified());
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
