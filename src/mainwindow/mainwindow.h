#pragma once

#include "editors/core/room/roommodes.h"
#include "mainwindow/command.h"
#include "model/edit/mediatree.h"
#include "startup/startup.h"
#include "widgets/dockedwindow.h"

#include <QMainWindow>
#include <QTimer>
#include <QUrl>

#include <array>
#include <memory>

class QLabel;
class QMdiArea;
class QToolBar;

namespace bramblet {

class ProjectDocument;
class FrameEditors;
class RenderLoop;
class RoomViewPanels;
class RoomWindow;
class ConvertForm;
class ScriptWindow;
class ProjectTreeController;
class MediaTreeController;

struct Project;
class Messages;
class MirrorTree;
class VersionCheck;
class InfoBox;
class AboutBox;
class ProjectFile;
class Packages;
class ProjectMergeCommand;
struct FeedbackHooks;
struct TreeNode;
class GameBuildRunner;
class GameSetupForm;
class FontWindow;
class PresetWindow;
class TextEntryForm;
class LanguageToolWindow;
class CommandListForm;
class MissingFilesForm;
struct VersionAnswer;
namespace audio {
class AudioSystem;
}

// The editor's main window: menus, tool bar, status bar, the project tree
// and the media tree on the left, and the back panel that hosts the docked
// editor windows.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    struct Setup
    {
        EditorFolders folders;
        ProjectDocument *document = nullptr;
        Messages *messages = nullptr;
        audio::AudioSystem *audio = nullptr; // may be null: no sound
        QStringList arguments; // the command line without the program
        QUrl versionServer; // empty: no version check
        QSize screen = QSize(1920, 1080);
        bool lowRenderMode = false; // "DX9low": the smaller render targets
    };

    explicit MainWindow(const Setup &setup, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The first activation: layout and options come back, a project named
    // on the command line opens, the Save timer and the version check start.
    // Later calls do nothing.
    void formActivate();

    QAction *action(Command c) const { return m_actions[size_t(c)]; }
    const EditorFolders &folders() const { return m_setup.folders; }
    DockedEditorWindow *dockedWindow(DockedWindow w) const { return m_windows[size_t(w)]; }
    // Whether the window is shown in the back panel, asked of the window
    // itself; its show/hide command's caption only follows this.
    bool windowShown(DockedWindow w) const;
    // Shows a hidden window and brings it to the front; a shown one stays
    // as it is.
    void openWindow(DockedWindow w);
    // The live panels' render loop and the room window's panels.
    RenderLoop *renderLoop() const { return m_renderLoop.get(); }
    RoomViewPanels *roomPanels() const { return m_roomPanels; }
    RoomWindow *roomWindow() const { return m_roomWindow; }
    ScriptWindow *scriptWindow() const { return m_scriptWindow; }
    // The project tree's commands and the life cycle the editors share.
    ProjectTreeController *projectTree() const { return m_projectTree; }
    // The 16:9 conversion is offered while the open room is narrower than
    // the view.
    bool roomConversionAvailable() const;
    // The room view filling the screen, entered and left from its minimap
    // (closing the main window leaves it too).
    void toggleRoomFullscreen();
    void openRoomConversion();
    FrameEditors *frameEditors() const { return m_frameEditors.get(); }
    QMdiArea *backPanel() const { return m_backpanel; }
    MirrorTree *mediaPool() const { return m_mediaTreeView; }
    // The media tree's commands, keys and drags.
    MediaTreeController *mediaTree() const { return m_mediaTree; }
    MirrorTree *gamePool() const { return m_projectTreeView; }
    QToolBar *toolBar() const { return m_toolBar; }
    QAction *toolbarSaveAction() const { return action(Command::ToolBarSave); }
    QString statusText(int panel) const;
    // The hint panel of the status bar, written by the windows the mouse
    // moves over.
    void showStatusHint(const QString &text);
    int poolSplitter() const { return m_poolSplitter; }
    int panelWidth() const;
    VersionCheck *versionCheck() const { return m_versionCheck; }
    const EditorLimits &editorLimits() const { return m_limits; }
    // The project file commands; windows join its reset listeners.
    ProjectFile &projectFile() { return *m_projectFile; }
    GameBuildRunner &gameBuild() { return *m_gameBuild; }

    // Set by the room editor while its view fills the screen.
    bool roomFullscreen = false;

    // The splitter drags, by the distance the mouse moved.
    void dragTreeSplitter(int dy);
    void dragPanelWidth(int dx);

    void showInfoBox(const QString &text);
    void hideInfoBox();

    void updateStatusCounts();

public slots:
    // Project commands.
    void newProject();
    void openProject();
    bool saveProject();
    bool saveProjectAs();
    void exitProgram();
    // Exchange commands.
    void mergeProject();
    void importProject();
    void exportProject();
    void importCharacter();
    void importRoom();
    // The project tree's export entry: a character or room package.
    void exportElement(bramblet::TreeNode *node);
    // Windows.
    void toggleRoomWindow();
    void toggleObjectWindow();
    void toggleCharacterWindow();
    void toggleItemWindow();
    void togglePreviewWindow();
    void toggleScriptWindow();
    void toggleMouseWindow();
    void toggleToolBar();
    // The tool bar command's caption while the bar is visible or hidden.
    static QString toolBarCaption(bool visible);
    void cascadeWindows();
    void tileWindows();
    void setupMouse();
    void setupGame();
    void openFonts();
    void openSoundPresets();
    void setupCommands();
    void openLanguageTool();
    void checkScripts();
    void makeGame();
    void makeAndroidSet();
    void chooseRuntimeKit();
    // Room-editor modes.
    void toggleWalkmapMode();
    void toggleDepthMode();
    void toggleItemMapMode();
    void toggleEffectMode();
    void toggleCameraMode();
    // Help and language.
    void showManual();
    void showAbout();
    void useEnglish();
    void useGerman();
    void updateSaveState();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void createPanels();
    // The docked editor windows (dockededitors.cpp).
    void createDockedWindows();
    void createScriptWindow();
    void createFrameEditors();
    void createProjectTree();
    // The project file, exchange, merge and build commands with their
    // feedback (feedbackwiring.cpp).
    void createCommands();
    // What every command shows while it works; `locksWindow` also disables
    // the menus, the tool bar and the panels while it is busy.
    FeedbackHooks commandFeedback(bool locksWindow);
    void readCreationSettings();
    void formResize();
    // The width the window needs beside the left panel: the back panel's
    // smallest and the drag bar.
    int backPanelRoom() const;
    void setPanelWidth(int width);
    void toggleWindow(DockedWindow w);
    // The show/hide command names what its next click does.
    void showWindowCaption(DockedWindow w);
    void toggleMode(RoomMode m);
    void updateModeCaptions();
    void setLanguage(const QString &lang);
    void onVersionAnswer(const VersionAnswer &answer);
    void showProject(bool withCounts = true);
    // The caption "Bramblet (<project name>)".
    void showProjectName();
    TextEntryForm *textEntryForm();
    ShellConfig currentShellConfig() const;

    Setup m_setup;
    ProjectDocument &m_document;
    const Project &m_project;
    Messages &m_messages;
    EditorLimits m_limits;

    std::array<QAction *, kCommands> m_actions {};
    QToolBar *m_toolBar = nullptr;
    std::array<QLabel *, 3> m_status {};
    QWidget *m_mainpanel = nullptr;
    QWidget *m_uppanel = nullptr;
    QWidget *m_downpanel = nullptr;
    QWidget *m_drawpanel = nullptr;
    MirrorTree *m_projectTreeView = nullptr;
    MirrorTree *m_mediaTreeView = nullptr;
    MediaTreeController *m_mediaTree = nullptr;
    QMdiArea *m_backpanel = nullptr;
    std::array<DockedEditorWindow *, kDockedWindows> m_windows {};
    std::unique_ptr<RenderLoop> m_renderLoop;
    RoomViewPanels *m_roomPanels = nullptr;
    RoomWindow *m_roomWindow = nullptr;
    ScriptWindow *m_scriptWindow = nullptr;
    ProjectTreeController *m_projectTree = nullptr;
    ConvertForm *m_convertForm = nullptr;
    bool m_toolbarWasVisible = false;
    QSize m_roomWindowSize;
    std::unique_ptr<FrameEditors> m_frameEditors;
    void startRendering();
    // The panels follow the project's resolution and antialiasing choice.
    void syncRenderSettings();
    InfoBox *m_infoBox = nullptr;
    AboutBox *m_aboutBox = nullptr;

    int m_poolSplitter = 1000;
    bool m_firstActivation = true;
    // The stored place was applied while the window manager had not framed
    // the window yet: once it has, the title bar is brought onto the screen.
    bool m_titleBarUnchecked = false;
    void keepTitleBarOnScreen();
    bool m_closed = false;
    QMetaObject::Connection m_saveStateConnection;
    VersionCheck *m_versionCheck = nullptr;
    std::unique_ptr<ProjectFile> m_projectFile;
    std::unique_ptr<Packages> m_packages;
    std::unique_ptr<ProjectMergeCommand> m_merge;
    GameBuildRunner *m_gameBuild = nullptr;
    GameSetupForm *m_gameSetupForm = nullptr;
    FontWindow *m_fontWindow = nullptr;
    PresetWindow *m_presetWindow = nullptr;
    TextEntryForm *m_textEntryForm = nullptr;
    CommandListForm *m_commandListForm = nullptr;
    LanguageToolWindow *m_languageTool = nullptr;
    MissingFilesForm *m_missingFilesForm = nullptr;
    QString m_openFileName; // the project the command line names
};

} // namespace bramblet
