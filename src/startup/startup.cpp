/*
 * Turns start-up and shutdown decisions into plain functions over strings, sizes and the settings
 * file, so that the main window can call them in order without widgets. A SingleInstance lock file
 * keeps a second editor away from the shared settings and scratch files. The folder functions
 * build the work folder and its subfolders. chooseBackend, readLanguage and commandLineProject
 * read the settings and the arguments at start, and saveEditorConfig and the readIni helpers write
 * and read the shell keys. The geometry functions clamp rectangles onto a monitor, screen or back
 * panel, and the two stored-place functions lay settings values over defaults before clamping
 * them.
 */
#include "startup/startup.h"
#include "base/settingsfile.h"

#include "base/files.h"
#include "base/text.h"
#include "model/edit/elementkinds.h"
#include "model/texts/uitext.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace bramblet {

// --- Single instance -------------------------------------------------------

SingleInstance::SingleInstance(const QString &runtimeDir)
{
    // The folder is chosen in steps: the given folder, then the system's runtime folder, then the
    // temporary folder. An empty result at any step moves on to the next.
    QString dir = runtimeDir;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    m_path = QDir(dir).filePath(QLatin1String(kLockName));
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim()
{
    // A claim made while the lock is already held answers true and keeps the existing lock object.
    if (held())
        return true;
    m_lock = std::make_unique<QLockFile>(m_path);
    // Never stale by age: only a lock whose owner is gone may be taken over.
    m_lock->setStaleLockTime(0);
    // A zero timeout tries once and does not wait for the other process to let go.
    if (m_lock->tryLock(0))
        return true;
    // Dropping the failed object makes held() answer false, and the next claim starts with a new
    // lock.
    m_lock.reset();
    return false;
}

void SingleInstance::release()
{
    // A release without a claim does nothing, and a second release is harmless.
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}

bool SingleInstance::held() const
{
    return m_lock && m_lock->isLocked();
}

// --- Folders -----------------------------------------------------------------

QStringList workSubfolders()
{
    // createWorkFolders names tempDir "temp" on its own, so renaming this entry would leave
    // tempDir pointing at a folder that is never created.
    return { QStringLiteral("temp"), QStringLiteral("Imported Chars"),
             QStringLiteral("Imported Rooms"), QStringLiteral("Imported Projects") };
}

bool createWorkFolders(EditorFolders &folders, QString *failed)
{
    // The documents folder is made first, with any missing parents. If it fails, workDir and
    // tempDir are left as they were.
    if (!QDir().mkpath(folders.documentsDir)) {
        if (failed)
            *failed = folders.documentsDir;
        return false;
    }
    // Both paths are set before the subfolders are made, so they are filled in even when
    // createWorkFolder fails.
    folders.workDir = QDir(folders.documentsDir).filePath(QLatin1String(kWorkFolderName));
    folders.tempDir = QDir(folders.workDir).filePath(QStringLiteral("temp"));
    return createWorkFolder(folders.workDir, failed);
}

bool createWorkFolder(const QString &workDir, QString *failed)
{
    // The work folder leads the list, so a failure to make it is reported as that folder. mkpath
    // also succeeds on a folder that already exists.
    QStringList folders { workDir };
    for (const QString &sub : workSubfolders())
        folders << QDir(workDir).filePath(sub);
    for (const QString &folder : folders) {
        if (!QDir().mkpath(folder)) {
            if (failed)
                *failed = folder;
            // The loop stops at the first failure, and later folders are not tried.
            return false;
        }
    }
    return true;
}

QString editorDataDir(const QString &programDir)
{
    const QDir dir(programDir);
    const QString beside = dir.filePath(QStringLiteral("datfiles"));
    if (QFileInfo(beside).isDir())
        return beside;
    // For example, a program in /usr/bin looks in /usr/share/bramblet/datfiles; cleanPath removes
    // the "..".
    const QString installed =
        QDir::cleanPath(dir.filePath(QStringLiteral("../share/bramblet/datfiles")));
    if (QFileInfo(installed).isDir())
        return installed;
    // When neither folder exists, the path beside the program is returned, not an empty string.
    return beside;
}

// --- Graphics back end -------------------------------------------------------

GraphicsBackend backendFromName(const QString &value)
{
    // Names match exactly and case-sensitively. Any other text, including the missing marker,
    // gives None.
    if (value == QLatin1String("DX11"))
        return GraphicsBackend::DX11;
    if (value == QLatin1String("OpenGL"))
        return GraphicsBackend::OpenGL;
    if (value == QLatin1String("DX9"))
        return GraphicsBackend::DX9;
    if (value == QLatin1String("DX9low"))
        return GraphicsBackend::DX9Low;
    return GraphicsBackend::None;
}

BackendChoice chooseBackend(const QString &workDir)
{
    const QString file = QLatin1String(kSettingsFile);
    BackendChoice choice;
    // A missing back end writes "yes" and returns with backend None, so the caller only learns
    // that the chooser must run.
    if (readIniValue(file, workDir, QLatin1String(SettingsKey::graphicsApi))
        == QLatin1String(SettingsValue::missing)) {
        writeIniValue(file, workDir, QLatin1String(SettingsKey::restartEditor),
                      QLatin1String(SettingsValue::yes));
        choice.runChooser = true;
        return choice;
    }
    // Any other value writes "no", which replaces a "yes" left from an earlier start.
    writeIniValue(file, workDir, QLatin1String(SettingsKey::restartEditor),
                  QLatin1String(SettingsValue::no));
    // The key is read a second time. An unknown name gives None with runChooser still false.
    choice.backend =
        backendFromName(readIniValue(file, workDir, QLatin1String(SettingsKey::graphicsApi)));
    // Only DX9low turns on low render mode, which editorLimits and dockedWindowMaximumSize then
    // use.
    choice.lowRenderMode = choice.backend == GraphicsBackend::DX9Low;
    return choice;
}

QString chooserProgram(const QString &programDir)
{
    // An absolute path means the program is never looked up on PATH.
    return QDir(programDir).absoluteFilePath(QStringLiteral("select-api"));
}

bool startChooser(const QString &programDir)
{
    const QString program = chooserProgram(programDir);
    // A missing file, or one without execute permission, answers false without any start attempt.
    if (!QFileInfo(program).isExecutable())
        return false;
    return QProcess::startDetached(program, {}, programDir);
}

EditorLimits editorLimits(const QSize &screen, bool lowRenderMode)
{
    EditorLimits l;
    // Each pixel the screen falls short of 1920x1200 comes off the limits. A 1366x768 screen gives
    // 1500-554 = 946 wide and 700-432 = 268 high. Larger screens keep 1500x700 because of max(0,
    // ...).
    l.maxEditorWidth = 1500 - std::max(0, 1920 - screen.width());
    l.maxEditorHeight = 700 - std::max(0, 1200 - screen.height());
    // Low render mode caps the width at 990 even on a large screen.
    if (lowRenderMode)
        l.maxEditorWidth = std::min(l.maxEditorWidth, 990);
    return l;
}

// --- Language ----------------------------------------------------------------

QString readLanguage(const QString &workDir)
{
    const QString file = QLatin1String(kSettingsFile);
    const QString lang = readIniValue(file, workDir, QLatin1String(SettingsKey::language));
    // The value stored and returned becomes EN, so the next start reads it from the file.
    if (lang == QLatin1String("-1")) {
        writeIniValue(file, workDir, QLatin1String(SettingsKey::language),
                      QLatin1String(SettingsValue::english));
        return QStringLiteral("EN");
    }
    return lang;
}

// --- Command line ------------------------------------------------------------

CommandLineProject commandLineProject(const QStringList &arguments, const QString &workDir)
{
    const QString skip = QStringLiteral("-16bit");
    QString joined;
    // At most nine arguments are looked at. Empty ones and each "-16bit" are dropped, and the rest
    // are joined with single blanks. For example, ["My", "Game.adv"] becomes "My Game.adv".
    for (int i = 0; i < std::min<int>(int(arguments.size()), 9); ++i) {
        const QString &a = arguments.at(i);
        if (a.isEmpty() || a == skip)
            continue;
        if (!joined.isEmpty())
            joined += u' ';
        joined += a;
    }
    CommandLineProject r;
    if (joined.isEmpty())
        return r;
    // The suffix test is case-sensitive, so "GAME.ADV" is reported as an error.
    if (!joined.endsWith(QLatin1String(".adv"))) {
        r.kind = CommandLineProject::Error;
        r.error = joined + u' ' + uiText(UiText::IsNotAnAdvFileformat);
        return r;
    }
    // A name without a folder part is looked up in the work folder. Any other name, relative or
    // absolute, is resolved against the current folder.
    const bool bare = dirOf(joined).isEmpty();
    const QString path =
        bare ? QDir(workDir).filePath(joined) : QFileInfo(joined).absoluteFilePath();
    if (!QFileInfo(path).isFile()) {
        r.kind = CommandLineProject::Error;
        r.error = joined + u' ' + uiText(UiText::DoesNotExist);
        return r;
    }
    r.kind = CommandLineProject::Open;
    r.fileName = path;
    // For a bare name the open dialog's folder is the work folder; otherwise it is the project's
    // own folder.
    r.openPath = bare ? workDir : QFileInfo(path).absolutePath();
    return r;
}

// --- Shell settings -------------------------------------------------------------

QString dockedWindowKey(DockedWindow w)
{
    // The key table is indexed by the enum's value, so DockedWindow and SettingsKey::dockedWindows
    // must keep the same order and count.
    return QLatin1String(SettingsKey::dockedWindows[int(w)]);
}

DockedWindow dockedWindowOf(EditorWindow w)
{
    // The match is made by name because the two enums order their members differently. A value
    // outside the listed cases falls through to Script.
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

int clampPoolSplitter(int value)
{
    return std::clamp(value, kMinPoolSplitter, kMaxPoolSplitter);
}

int clampPanelWidth(int value, int windowWidth, int backPanelRoom)
{
    // Without a window width, only 120..1200 applies. With one, the upper bound is the width minus
    // the back panel's room, kept in 120..1200. A 900-wide window with room 300 allows at most
    // 600; a 250-wide window gives 50, which is raised to 120.
    int high = kMaxPanelWidth;
    if (windowWidth > 0)
        high = std::clamp(windowWidth - std::max(backPanelRoom, kMinBackPanelRoom), kMinPanelWidth,
                          kMaxPanelWidth);
    return std::clamp(value, kMinPanelWidth, high);
}

QString onOff(bool on)
{
    return on ? QLatin1String(SettingsValue::on) : QLatin1String(SettingsValue::off);
}

bool saveEditorConfig(const QString &workDir, const ShellConfig &c)
{
    const QString file = QLatin1String(kSettingsFile);
    bool ok = true;
    // The write comes before the && so that an earlier failure never skips a later write; ok only
    // records that some write failed.
    const auto put = [&](const char *key, const QString &value) {
        ok = writeIniValue(file, workDir, QLatin1String(key), value) && ok;
    };
    put(SettingsKey::mainWindowState,
        c.maximised ? QLatin1String(SettingsValue::maximised)
                    : QLatin1String(SettingsValue::normal));
    put(SettingsKey::mainWindowHeight, intToStr(c.height));
    put(SettingsKey::mainWindowWidth, intToStr(c.width));
    put(SettingsKey::toolbar, onOff(c.toolbarVisible));
    put(SettingsKey::panelWidth, intToStr(c.drawPanelWidth));
    put(SettingsKey::poolSplitter, intToStr(c.poolSplitter));
    put(SettingsKey::fitImages, onOff(c.fit));
    put(SettingsKey::backup, onOff(c.backup));
    put(SettingsKey::numberObjects, onOff(c.numberObj));
    put(SettingsKey::silentDelete, onOff(c.silentDelete));
    // One an/aus key is written per docked window, in DockedWindow order.
    for (int i = 0; i < kDockedWindows; ++i) {
        ok = writeIniValue(file, workDir, dockedWindowKey(DockedWindow(i)), onOff(c.windowOpen[i]))
            && ok;
    }
    // Empty paths are not written, so a previously stored path stays in the file.
    if (!c.openPath.isEmpty())
        put(SettingsKey::openPath, c.openPath);
    if (!c.createPath.isEmpty())
        put(SettingsKey::createPath, c.createPath);
    return ok;
}

std::optional<int> readIniNumber(const QString &workDir, const QString &key)
{
    const QString v = readIniValue(QLatin1String(kSettingsFile), workDir, key);
    // The missing marker gives nothing. Any other text is trimmed and left to parseInt.
    if (v == QLatin1String("-1"))
        return std::nullopt;
    return parseInt(v.trimmed());
}

bool readIniOption(const QString &workDir, const QString &key, bool defaultOn)
{
    const QString v = readIniValue(QLatin1String(kSettingsFile), workDir, key);
    // Any other text, including the missing marker, gives the default. A defaultOn option is off
    // only for exactly "aus"; any other option is on only for exactly "an".
    return defaultOn ? v != QLatin1String(SettingsValue::off)
                     : v == QLatin1String(SettingsValue::on);
}

// --- Geometry ------------------------------------------------------------------

TreeSplit treeSplit(int mainpanelHeight, int poolSplitter)
{
    // The unit h is half the panel less a 21-pixel header. The game pool gets poolSplitter
    // thousandths of h, and the media pool gets the rest of 2h. With height 642, h = 300: a
    // splitter of 1000 gives 300 and 300, and 1500 gives 450 and 150.
    const int h = mainpanelHeight / 2 - 21;
    TreeSplit s;
    s.gamepoolHeight = roundHalfEven(poolSplitter / 1000.0 * h);
    s.mediapoolHeight = roundHalfEven((2000 - poolSplitter) / 1000.0 * h);
    s.mediapoolTop = s.gamepoolHeight + 21;
    s.uppanelTop = s.gamepoolHeight + 1;
    s.downpanelTop = mainpanelHeight - 21;
    return s;
}

QPoint centredOnMonitor(const QSize &window, const QRect &monitor)
{
    // Integer halving rounds toward zero. A window larger than the monitor gets a corner left of
    // it or above it.
    return { monitor.left() + (monitor.width() - window.width()) / 2,
             monitor.top() + (monitor.height() - window.height()) / 2 };
}

QRect placeOverOwner(const QSize &window, const QRect &owner, const QRect &screen)
{
    // Shrinking first keeps each clamp's upper bound at or above its lower bound, which std::clamp
    // requires.
    const int width = std::min(window.width(), screen.width());
    const int height = std::min(window.height(), screen.height());
    int left = owner.left() + (owner.width() - width) / 2;
    int top = owner.top() + (owner.height() - height) / 2;
    left = std::clamp(left, screen.left(), screen.left() + screen.width() - width);
    top = std::clamp(top, screen.top(), screen.top() + screen.height() - height);
    return { left, top, width, height };
}

QPoint frameOnScreen(const QRect &frame, const QRect &available)
{
    // These go below available's edges when the frame is larger. For example, a 1500-wide frame on
    // 1366 gives right = -134, and max() pins the left edge at 0.
    const int right = available.left() + available.width() - frame.width();
    const int bottom = available.top() + available.height() - frame.height();
    return { std::clamp(frame.left(), available.left(), std::max(available.left(), right)),
             std::clamp(frame.top(), available.top(), std::max(available.top(), bottom)) };
}

QPoint framedWindowPlace(const QRect &available, const QRect &client, const QMargins &frame)
{
    const QRect outer = client.marginsAdded(frame);
    // A null frame returns the client's corner unchanged.
    if (frame.isNull())
        return outer.topLeft();
    return frameOnScreen(outer, available);
}

QPoint keepDockedWindowInside(const QRect &window, const QSize &backPanel, bool lowerBounds)
{
    int top = window.top();
    int left = window.left();
    if (lowerBounds) {
        top = std::max(top, 0);
        left = std::max(left, 0);
    }
    // Only half the window's size is subtracted. With a back panel 800 wide, a 400-wide window at
    // left 700 moves to 600.
    top = std::min(top, backPanel.height() - window.height() / 2);
    left = std::min(left, backPanel.width() - window.width() / 2);
    return { left, top };
}

QPoint fitDockedWindowInside(const QRect &window, const QSize &backPanel)
{
    // min comes before max, so a window larger than the panel ends at 0 rather than at a negative
    // corner.
    const int left = std::max(0, std::min(window.left(), backPanel.width() - window.width()));
    const int top = std::max(0, std::min(window.top(), backPanel.height() - window.height()));
    return { left, top };
}

int clampWindowCoordinate(int value)
{
    return std::clamp(value, -kMaxWindowCoordinate, kMaxWindowCoordinate);
}

int clampWindowExtent(int value)
{
    // Extents start at 1, so the stored size can never produce an empty rectangle.
    return std::clamp(value, 1, kMaxWindowCoordinate);
}

QSize dockedWindowMaximumSize(DockedWindow w, bool lowRenderMode)
{
    // Every window except the room window is limited only by the coordinate range.
    if (w != DockedWindow::Room)
        return { kMaxWindowCoordinate, kMaxWindowCoordinate };
    if (lowRenderMode)
        return { kLowRenderRoomWindowMaxWidth, kRoomWindowMaxSize.height() };
    return kRoomWindowMaxSize;
}

QRect storedDockedWindowPlace(const QString &workDir, DockedWindow w, QRect place, bool withSize,
                              const DockedWindowBounds &bounds)
{
    // Each position key is the window's key, a blank and a word, such as the Script key followed
    // by " Top".
    const QString name = dockedWindowKey(w) + u' ';
    const auto number = [&](const char *what) {
        return readIniNumber(workDir, name + QLatin1String(what));
    };
    // Top and Left apply separately; a missing value keeps that edge from place.
    if (const auto v = number("Top"))
        place.moveTop(clampWindowCoordinate(*v));
    if (const auto v = number("Left"))
        place.moveLeft(clampWindowCoordinate(*v));
    if (withSize) {
        // The > 0 test runs before clamping, so a stored zero or negative size keeps place's size
        // instead of becoming 1.
        if (const auto v = number("Width"); v && *v > 0)
            place.setWidth(clampWindowExtent(*v));
        if (const auto v = number("Height"); v && *v > 0)
            place.setHeight(clampWindowExtent(*v));
        // A window as large as the stored number would take more memory
        // than the machine has and hide its own title bar.
        QSize most = bounds.maximum.boundedTo({ kMaxWindowCoordinate, kMaxWindowCoordinate });
        if (!bounds.backPanel.isEmpty())
            most = most.boundedTo(bounds.backPanel);
        // The size is capped first and raised after, so the minimum wins over a smaller back
        // panel. The final {1,1} keeps the size non-empty.
        place.setSize(place.size().boundedTo(most).expandedTo(bounds.minimum).expandedTo({ 1, 1 }));
    }
    // The move into the back panel runs with or without withSize, but only while the panel has a
    // size.
    if (!bounds.backPanel.isEmpty())
        place.moveTopLeft(fitDockedWindowInside(place, bounds.backPanel));
    return place;
}

MainWindowPlace storedMainWindowPlace(const QString &workDir, const QSize &current, int panelWidth,
                                      int backPanelRoom, const QMargins &frame,
                                      const QRect &monitor, const QRect &available)
{
    QSize client = current;
    // Stored height and width replace the current ones independently; a missing value keeps the
    // current one.
    if (const auto h = readIniNumber(workDir, QLatin1String(SettingsKey::mainWindowHeight)))
        client.setHeight(*h);
    if (const auto w = readIniNumber(workDir, QLatin1String(SettingsKey::mainWindowWidth)))
        client.setWidth(*w);
    // The screen wins over the smallest size: a window larger than its
    // screen hides its menu.
    const QSize room = available.size().shrunkBy(frame).expandedTo({ 1, 1 });
    // The screen wins over the minimum. A usable area 420 high with a frame of 20 at top and
    // bottom leaves a height of 380, below 480.
    client = client.expandedTo(kMinMainWindowSize).boundedTo(room);
    QRect outer(QPoint(), client.grownBy(frame));
    // The window is centred on the whole monitor first, then moved onto its usable part.
    outer.moveTopLeft(centredOnMonitor(outer.size(), monitor));
    outer.moveTopLeft(frameOnScreen(outer, available));
    // The panel is clamped against the client width, not the width with the frame.
    return { outer, clampPanelWidth(panelWidth, client.width(), backPanelRoom) };
}

} // namespace bramblet
