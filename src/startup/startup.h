#pragma once

#include "startup/settingskeys.h"

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class QLockFile;

namespace bramblet {

enum class EditorWindow;

// The decisions of start-up and shutdown, kept free of widgets so that they
// can be checked one by one. The main window strings them together.

// --- Single instance -------------------------------------------------------

// Only one editor may run per user: two of them would write the same
// settings file and the same scratch files. The claim is a lock file in the
// user's runtime folder; a lock whose owner still runs is never taken over,
// however old it is.
class SingleInstance
{
public:
    static constexpr char kLockName[] = "tmssgvonsnzldbbmt";

    // `runtimeDir` empty: the user's runtime folder (the temporary folder
    // when the system names none).
    explicit SingleInstance(const QString &runtimeDir = QString());
    ~SingleInstance();

    // True when this process now holds the claim; false when another
    // process holds it.
    bool claim();
    void release();
    bool held() const;
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

// --- Folders -----------------------------------------------------------------

struct EditorFolders
{
    QString programDir; // where the program file is
    QString documentsDir; // the user's documents folder
    QString workDir; // documentsDir + "/Bramblet": config.ini, backups
    QString tempDir; // workDir + "/temp"
    QString dataDir; // the editor's own data ("datfiles")
};

inline constexpr char kWorkFolderName[] = "Bramblet";
// The subfolders of the work folder, created at every start when missing.
QStringList workSubfolders();

// Creates the work folder under `documentsDir` and its subfolders. Answers
// false (and the folder that failed in `failed`) when one cannot be made.
bool createWorkFolders(EditorFolders &folders, QString *failed = nullptr);
// Creates a work folder given by its path, and its subfolders, the same way.
bool createWorkFolder(const QString &workDir, QString *failed = nullptr);

// The editor's data folder: "datfiles" beside the program, or the installed
// share folder when the program was installed.
QString editorDataDir(const QString &programDir);

// --- Graphics back end -------------------------------------------------------

enum class GraphicsBackend { None, DX11, OpenGL, DX9, DX9Low };

struct BackendChoice
{
    bool runChooser = false; // "API_selected" is missing: start the chooser and end
    GraphicsBackend backend = GraphicsBackend::None;
    bool lowRenderMode = false;
};

// Reads "API_selected" and records in "Restart Bramblet" whether the
// chooser has to run ("yes") or not ("no").
BackendChoice chooseBackend(const QString &workDir);
GraphicsBackend backendFromName(const QString &value);

// The chooser program beside the editor, started by its absolute path and
// without a shell. Answers false when it could not be started.
QString chooserProgram(const QString &programDir);
bool startChooser(const QString &programDir);

// Size limits of the object and character editors for a screen size.
struct EditorLimits
{
    int maxEditorWidth = 1500;
    int maxEditorHeight = 700;
};
EditorLimits editorLimits(const QSize &screen, bool lowRenderMode);

// --- Language ----------------------------------------------------------------

// "Lang" from the settings; a missing key is written as "EN".
QString readLanguage(const QString &workDir);

// --- Command line ------------------------------------------------------------

struct CommandLineProject
{
    enum Kind { None, Open, Error } kind = None;
    QString fileName; // the project to open
    QString openPath; // the open dialog's folder from now on
    QString error; // the message for Error
};

// `arguments` without the program name. Arguments 1..9 are joined with
// blanks (a path with blanks arrives split), "-16bit" is skipped; the result
// must end in ".adv" and exist, and a bare name is looked for in `workDir`.
CommandLineProject commandLineProject(const QStringList &arguments, const QString &workDir);

// --- Shell settings -------------------------------------------------------------

// The docked editor windows in the order their "open at exit" keys are
// written and restored.
enum class DockedWindow { Preview, Item, Script, Object, Character, Mouse, Room };
inline constexpr int kDockedWindows = 7;
// "Vorschau", "Gegenstand", ...
QString dockedWindowKey(DockedWindow w);
// The docked window that shows an editor, by name: the two lists have
// different orders.
DockedWindow dockedWindowOf(EditorWindow w);

// The poolSplitter share of the project tree, in thousandths of half the
// left panel, and the left panel's width, both kept within reach.
inline constexpr int kMinPoolSplitter = 250;
inline constexpr int kMaxPoolSplitter = 1750;
int clampPoolSplitter(int value);
inline constexpr int kMinPanelWidth = 120;
inline constexpr int kMaxPanelWidth = 1200;
// The least room the back panel keeps beside the left panel.
inline constexpr int kMinBackPanelRoom = 200;
// `windowWidth` > 0 also keeps `backPanelRoom` (at least kMinBackPanelRoom)
// for the back panel beside the panel: a wider panel would push the window
// wider than its screen.
int clampPanelWidth(int value, int windowWidth = 0, int backPanelRoom = kMinBackPanelRoom);

struct ShellConfig
{
    bool maximised = false;
    int height = 0, width = 0;
    bool toolbarVisible = true;
    int drawPanelWidth = 0;
    int poolSplitter = 1000;
    bool fit = true, backup = true, numberObj = false, silentDelete = false;
    std::array<bool, kDockedWindows> windowOpen {};
    QString openPath, createPath;
};

// Writes the shell keys in their fixed order. Answers false when a write
// failed.
bool saveEditorConfig(const QString &workDir, const ShellConfig &config);

// A number from the settings; nothing when the key is missing or the value
// is not a number.
std::optional<int> readIniNumber(const QString &workDir, const QString &key);
// "an"/"aus" options: `defaultOn` options are on unless "aus", the others
// only when "an".
bool readIniOption(const QString &workDir, const QString &key, bool defaultOn);
QString onOff(bool on);

// --- Geometry ------------------------------------------------------------------

// Where the two trees sit in a left panel of the given height.
struct TreeSplit
{
    int gamepoolHeight, mediapoolHeight, mediapoolTop, uppanelTop, downpanelTop;
};
TreeSplit treeSplit(int mainpanelHeight, int poolSplitter);

// Top-left corner of a window centred on its monitor.
QPoint centredOnMonitor(const QSize &window, const QRect &monitor);

// Where a tool window of size `window` (its frame included) opens: centred
// over its owner's frame `owner`, then moved, and shrunk where it is larger,
// so that all of it lies on `screen`, the usable part of the owner's screen.
QRect placeOverOwner(const QSize &window, const QRect &owner, const QRect &screen);

// Where a window's frame `frame` goes so that all of it lies on `available`
// (the usable part of its screen): moved just far enough; a frame wider or
// taller than `available` keeps its left or top edge at available's, so
// that its title bar and menu can be reached.
QPoint frameOnScreen(const QRect &frame, const QRect &available);

// Where a shown window's frame (its top-left corner) goes once the window
// manager has framed it:
// `client` is its client area and `frame` the frame's widths around it. A
// window placed before it was framed was placed as if it had no frame, and
// its title bar may stand above the screen; it is moved as frameOnScreen
// says. Not framed yet (a null `frame`), it stays where it is: only the
// frame tells where the title bar is.
QPoint framedWindowPlace(const QRect &available, const QRect &client, const QMargins &frame);

// Keeps a docked editor window reachable: at least half of it inside the
// back panel; with `lowerBounds` also its top-left corner not above or left
// of it (the placement after a move; resizing applies only the upper bounds).
QPoint keepDockedWindowInside(const QRect &window, const QSize &backPanel, bool lowerBounds);

// Where a docked editor window opens: where it was put, moved just far enough
// that all of it lies in the back panel; a window larger than the panel keeps
// its top-left corner at the panel's. Its default and stored places were made
// for a larger main window and would otherwise hide its controls.
QPoint fitDockedWindowInside(const QRect &window, const QSize &backPanel);

// A stored window corner or size is kept to what a screen can hold (X11
// coordinates are 16 bits), so that a damaged or edited settings file cannot
// take the rectangle arithmetic past the range of int.
inline constexpr int kMaxWindowCoordinate = 32767;
int clampWindowCoordinate(int value);
int clampWindowExtent(int value); // 1..kMaxWindowCoordinate

// The room window is never larger than this; with the small render targets
// of the low-end mode it is narrower still.
inline constexpr QSize kRoomWindowMaxSize { 1800, 1000 };
inline constexpr int kLowRenderRoomWindowMaxWidth = 1242;
// The largest size of docked window `w`: the room window's caps, the screen's
// coordinates for the others.
QSize dockedWindowMaximumSize(DockedWindow w, bool lowRenderMode);

// What a docked window's stored place is brought into.
struct DockedWindowBounds
{
    QSize backPanel; // empty while the back panel is not shown
    QSize minimum { 1, 1 };
    QSize maximum { kMaxWindowCoordinate, kMaxWindowCoordinate };
};

// Where docked window `w` opens: `place` (its default corner and the size it
// has now) with its stored "<name> Top" and "<name> Left" and, `withSize`,
// "<name> Width" and "<name> Height" laid over it, each clamped. A missing
// or unreadable value, and a size below 1, keeps what `place` has. With
// `withSize` the size is kept between the bounds' minimum and maximum and
// no larger than the back panel (the minimum wins); with a back panel the
// window is then moved wholly inside it, or to its corner when it is
// larger, so its title bar can be reached.
QRect storedDockedWindowPlace(const QString &workDir, DockedWindow w, QRect place, bool withSize,
                              const DockedWindowBounds &bounds = {});

// The smallest main window a stored size opens: its menu, the trees and a
// part of the back panel.
inline constexpr QSize kMinMainWindowSize { 640, 480 };

struct MainWindowPlace
{
    QRect frame; // the window with its frame
    int panelWidth; // the left panel's width within it
};

// Where the main window opens in its normal state: its client size `current`
// with the stored "Mainform Width" and "Mainform Height" laid over it, kept
// between kMinMainWindowSize and what `available` (the usable part of the
// monitor) holds with the frame `frame` around it; the frame centred on
// `monitor`, then moved wholly onto `available`, so that its title bar and
// menu can be reached. The left panel `panelWidth` is narrowed to leave the
// back panel `backPanelRoom` in that width (see clampPanelWidth).
MainWindowPlace storedMainWindowPlace(const QString &workDir, const QSize &current, int panelWidth,
                                      int backPanelRoom, const QMargins &frame,
                                      const QRect &monitor, const QRect &available);

} // namespace bramblet
