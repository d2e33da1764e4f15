/*
 * Tests the editor's startup code against real files in a fresh QTemporaryDir per test: the
 * single-instance lock file, the work and data folders, the graphics backend choice and language
 * read from config.ini, and the project named on the command line. They also cover saving and
 * reading the shell settings, and the geometry helpers that clamp splitters, panels and stored
 * window places to a screen or back panel. Most tests are table-driven, and SCOPED_TRACE or a
 * streamed value names the failing case. The helpers in the anonymous namespaces read and write
 * config.ini in the test's folder so each case can set keys before calling the code under test.
 */
#include "base/files.h"
#include "base/settingsfile.h"
#include "model/texts/uitext.h"
#include "startup/startup.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace bramblet;

namespace {

// Splits only on "\r\n", so a file written with bare LF endings comes back as a single line and
// the ordering checks then also demand CRLF endings. The empty piece after the final line break is
// dropped, any lone carriage return left inside a line is stripped, and a missing file gives an
// empty list.
QStringList iniLines(const QString &dir)
{
    QFile f(QDir(dir).filePath(QStringLiteral("config.ini")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &l : lines)
        l.remove(u'\r');
    return lines;
}

QString ini(const QString &dir, const char *key)
{
    return readIniValue(QStringLiteral("config.ini"), dir, QLatin1String(key));
}

// ASSERT_TRUE inside a void helper returns only from this helper, so a failed write lets the
// calling test run on and fail at its later checks instead.
void setIni(const QString &dir, const char *key, const QString &value)
{
    ASSERT_TRUE(writeIniValue(QStringLiteral("config.ini"), dir, QLatin1String(key), value));
}

} // namespace

// Two objects on one folder act as two program runs: the second claim must fail while the first
// holds the lock and succeed once release() gives it up.
TEST(SingleInstance, SecondClaimFailsWhileTheFirstHoldsTheLock)
{
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    SingleInstance second(dir.path());
    // The lock file lies directly in the given folder under a fixed name, which the next test
    // writes by hand.
    EXPECT_TRUE(first.lockPath().endsWith(QLatin1String("/tmssgvonsnzldbbmt")));
    ASSERT_TRUE(first.claim());
    EXPECT_FALSE(second.claim());
    EXPECT_FALSE(second.held());
    first.release();
    EXPECT_TRUE(second.claim());
}

TEST(SingleInstance, OnlyALockOfADeadProcessOnThisHostIsTakenOver)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("tmssgvonsnzldbbmt"));
    const auto writeLock = [&](const QString &host) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // pid, program, host: a process number no process has.
        f.write(QStringLiteral("2147483646\nbramblet\n%1\n").arg(host).toUtf8());
    };
    // A lock from another host makes the claim fail even though its process number belongs to no
    // process.
    writeLock(QStringLiteral("some-other-machine"));
    SingleInstance me(dir.path());
    EXPECT_FALSE(me.claim());
    // The same dead process number under this machine's own host name lets the claim take the lock
    // over.
    writeLock(QSysInfo::machineHostName());
    EXPECT_TRUE(me.claim());
}

TEST(WorkFolders, CreatesTheWorkFolderAndItsSubfolders)
{
    QTemporaryDir dir;
    EditorFolders f;
    f.documentsDir = dir.filePath(QStringLiteral("Documents"));
    ASSERT_TRUE(createWorkFolders(f));
    // The work folder is derived as documentsDir plus "Bramblet", with tempDir beneath it, and all
    // four subfolders are created.
    EXPECT_EQ(f.workDir, dir.filePath(QStringLiteral("Documents/Bramblet")));
    EXPECT_EQ(f.tempDir, f.workDir + QStringLiteral("/temp"));
    for (const char *sub : { "temp", "Imported Chars", "Imported Rooms", "Imported Projects" })
        EXPECT_TRUE(QDir(f.workDir).exists(QLatin1String(sub))) << sub;

    // A file where the work folder should be is a failure that names it.
    EditorFolders g;
    g.documentsDir = dir.filePath(QStringLiteral("Docs2"));
    QDir().mkpath(g.documentsDir);
    QFile blocker(QDir(g.documentsDir).filePath(QStringLiteral("Bramblet")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString failed;
    // The out-parameter receives the path that could not be made, here the plain file standing
    // where the folder should go.
    EXPECT_FALSE(createWorkFolders(g, &failed));
    EXPECT_EQ(failed, blocker.fileName());
}

TEST(WorkFolders, DataFolderBesideTheProgramOrInstalled)
{
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    // With neither folder present, the path beside the program is returned even though it does not
    // exist.
    EXPECT_EQ(editorDataDir(bin), bin + QStringLiteral("/datfiles"));
    QDir().mkpath(dir.filePath(QStringLiteral("share/bramblet/datfiles")));
    // Once the install layout exists one level above bin, it is chosen; the next lines show the
    // folder beside the program wins as soon as it exists too.
    EXPECT_EQ(editorDataDir(bin), dir.filePath(QStringLiteral("share/bramblet/datfiles")));
    QDir().mkpath(bin + QStringLiteral("/datfiles"));
    EXPECT_EQ(editorDataDir(bin), bin + QStringLiteral("/datfiles"));
}

TEST(Backend, MissingChoiceStartsTheChooserAndEachValueMaps)
{
    QTemporaryDir dir;
    // With no API_selected key the chooser is asked for, and the call writes Restart Bramblet =
    // yes and API_selected = -1 into config.ini.
    BackendChoice c = chooseBackend(dir.path());
    EXPECT_TRUE(c.runChooser);
    EXPECT_EQ(ini(dir.path(), "Restart Bramblet"), QStringLiteral("yes"));
    EXPECT_EQ(ini(dir.path(), "API_selected"), QStringLiteral("-1"));

    struct Case
    {
        const char *value;
        GraphicsBackend backend;
        bool low;
    };
    // The mapping is case-sensitive: "opengl" and an empty value both give None, yet still do not
    // start the chooser. Only DX9low sets the low render mode.
    const Case cases[] = {
        { "DX11", GraphicsBackend::DX11, false },   { "OpenGL", GraphicsBackend::OpenGL, false },
        { "DX9", GraphicsBackend::DX9, false },     { "DX9low", GraphicsBackend::DX9Low, true },
        { "opengl", GraphicsBackend::None, false }, { "", GraphicsBackend::None, false },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.value);
        setIni(dir.path(), "API_selected", QLatin1String(k.value));
        c = chooseBackend(dir.path());
        EXPECT_FALSE(c.runChooser);
        EXPECT_EQ(c.backend, k.backend);
        EXPECT_EQ(c.lowRenderMode, k.low);
        // Every stored value, even one that maps to None, sets Restart Bramblet back to no.
        EXPECT_EQ(ini(dir.path(), "Restart Bramblet"), QStringLiteral("no"));
    }
}

TEST(Backend, EditorLimitsFollowTheScreenAndLowMode)
{
    // The expected numbers fit width minus 420 and height minus 500: 1920 − 420 = 1500, 1200 − 500
    // = 700, 1280 − 420 = 860, 1024 − 500 = 524. In low mode the 2560 screen gives 990 where 2140
    // would follow, while the 1280 screen keeps 860.
    EXPECT_EQ(editorLimits(QSize(1920, 1200), false).maxEditorWidth, 1500);
    EXPECT_EQ(editorLimits(QSize(1920, 1200), false).maxEditorHeight, 700);
    EXPECT_EQ(editorLimits(QSize(1280, 1024), false).maxEditorWidth, 860);
    EXPECT_EQ(editorLimits(QSize(1280, 1024), false).maxEditorHeight, 524);
    EXPECT_EQ(editorLimits(QSize(2560, 1440), true).maxEditorWidth, 990);
    EXPECT_EQ(editorLimits(QSize(1280, 1024), true).maxEditorWidth, 860);
}

TEST(Backend, ChooserIsStartedByAbsolutePath)
{
    QTemporaryDir dir;
    // The chooser is looked up as select-api in the given folder by its full path; with no file
    // there, startChooser reports false.
    EXPECT_EQ(chooserProgram(dir.path()), dir.filePath(QStringLiteral("select-api")));
    EXPECT_FALSE(startChooser(dir.path())); // nothing there to start

    const QString marker = dir.filePath(QStringLiteral("started"));
    QFile script(chooserProgram(dir.path()));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // A shell script that touches a marker file proves the program was actually run, and the owner
    // execute bit is added so it can start.
    script.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    ASSERT_TRUE(startChooser(dir.path()));
    // The script may still be running when startChooser returns, so the marker is polled for up to
    // 200 × 10 ms, two seconds.
    for (int i = 0; i < 200 && !QFile::exists(marker); ++i)
        QThread::msleep(10);
    EXPECT_TRUE(QFile::exists(marker));
}

TEST(Language, MissingLangIsWrittenAsEnglish)
{
    QTemporaryDir dir;
    // A missing Lang is read as EN and also written back, so the later ini check sees it stored.
    EXPECT_EQ(readLanguage(dir.path()), QStringLiteral("EN"));
    EXPECT_EQ(ini(dir.path(), "Lang"), QStringLiteral("EN"));
    setIni(dir.path(), "Lang", QStringLiteral("DE"));
    EXPECT_EQ(readLanguage(dir.path()), QStringLiteral("DE"));
    EXPECT_EQ(ini(dir.path(), "Lang"), QStringLiteral("DE"));
}

TEST(CommandLine, ArgumentsAreJoinedCheckedAndLookedUp)
{
    // The English UI language is set so the error texts in the table compare against their English
    // wording.
    setUiLanguage(QStringLiteral("EN"));
    QTemporaryDir dir;
    const QString work = dir.filePath(QStringLiteral("work"));
    const QString games = dir.filePath(QStringLiteral("my games"));
    QDir().mkpath(work);
    QDir().mkpath(games);
    for (const QString &p :
         { work + QStringLiteral("/demo.adv"), games + QStringLiteral("/my game.adv") }) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString gamePath = games + QStringLiteral("/my game.adv");
    // The game path is cut at its spaces, the way an unquoted path arrives as separate arguments;
    // the cases expect commandLineProject to rejoin them with single spaces.
    const QStringList split = gamePath.split(u' ');

    struct Case
    {
        QStringList args;
        CommandLineProject::Kind kind;
        QString file, openPath, error;
    };
    // -16bit is dropped wherever it stands, and alone it leaves no project. A bare name resolves
    // against the work folder passed second, openPath is the file's folder, and the extension
    // check is case-sensitive. A missing file's message names it as it was given, relative or
    // absolute.
    const QList<Case> cases = {
        { {}, CommandLineProject::None, {}, {}, {} },
        { { QStringLiteral("-16bit") }, CommandLineProject::None, {}, {}, {} },
        { QStringList { QStringLiteral("-16bit") } + split,
          CommandLineProject::Open,
          gamePath,
          games,
          {} },
        { split + QStringList { QStringLiteral("-16bit") },
          CommandLineProject::Open,
          gamePath,
          games,
          {} },
        { { QStringLiteral("demo.adv") },
          CommandLineProject::Open,
          work + QStringLiteral("/demo.adv"),
          work,
          {} },
        { { QStringLiteral("demo.ADV") },
          CommandLineProject::Error,
          {},
          {},
          QStringLiteral("demo.ADV is not an ADV Fileformat") },
        { { QStringLiteral("other.adv") },
          CommandLineProject::Error,
          {},
          {},
          QStringLiteral("other.adv does not exist.") },
        { { games + QStringLiteral("/none.adv") },
          CommandLineProject::Error,
          {},
          {},
          games + QStringLiteral("/none.adv does not exist.") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(u'|').toStdString());
        const CommandLineProject r = commandLineProject(c.args, work);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.fileName, c.file);
        EXPECT_EQ(r.openPath, c.openPath);
        EXPECT_EQ(r.error, c.error);
    }
    // Only the first nine arguments count.
    QStringList many(9, QStringLiteral("x"));
    many << QStringLiteral("y.adv");
    // Nine "x" joined with spaces form the name and the tenth argument y.adv is ignored, so that
    // name fails the extension check.
    EXPECT_EQ(commandLineProject(many, work).error,
              QStringLiteral("x x x x x x x x x is not an ADV Fileformat"));
}

TEST(ShellConfig, KeysAreWrittenInTheirOrder)
{
    QTemporaryDir dir;
    // Lang is stored before saving, and the expected list shows it kept as the first line ahead of
    // the keys saveEditorConfig writes.
    setIni(dir.path(), "Lang", QStringLiteral("EN"));
    ShellConfig c;
    c.maximised = false;
    c.height = 700;
    c.width = 1000;
    c.toolbarVisible = false;
    c.drawPanelWidth = 260;
    c.poolSplitter = 1200;
    c.fit = true;
    c.backup = false;
    c.numberObj = true;
    c.silentDelete = false;
    // The seven flags map in order to Vorschau, Gegenstand, Skript, Objekt, Character, Mauszeiger
    // and Raum; on and off are written as "an" and "aus".
    c.windowOpen = { true, false, true, false, false, true, false };
    c.openPath = QStringLiteral("/home/a/games");
    // createPath is left empty here, and the expected list has no Createpath line for it.
    ASSERT_TRUE(saveEditorConfig(dir.path(), c));
    const QStringList expected = {
        QStringLiteral("Lang = EN"),
        QStringLiteral("Mainform = normal"),
        QStringLiteral("Mainform Height = 700"),
        QStringLiteral("Mainform Width = 1000"),
        QStringLiteral("Toolbar = aus"),
        QStringLiteral("Drawpanel = 260"),
        QStringLiteral("Panelteiler = 1200"),
        QStringLiteral("Fit = an"),
        QStringLiteral("Backup = aus"),
        QStringLiteral("NumberObj = an"),
        QStringLiteral("Silentdelete = aus"),
        QStringLiteral("Vorschau = an"),
        QStringLiteral("Gegenstand = aus"),
        QStringLiteral("Skript = an"),
        QStringLiteral("Objekt = aus"),
        QStringLiteral("Character = aus"),
        QStringLiteral("Mauszeiger = an"),
        QStringLiteral("Raum = aus"),
        QStringLiteral("Openpath = /home/a/games"),
    };
    EXPECT_EQ(iniLines(dir.path()), expected);

    // A second close rewrites the keys in place.
    c.maximised = true;
    c.createPath = QStringLiteral("/home/a/built");
    ASSERT_TRUE(saveEditorConfig(dir.path(), c));
    const QStringList lines = iniLines(dir.path());
    // The line count grows by one only for the new Createpath line, appended at the end, while
    // Mainform changes in its own second line.
    EXPECT_EQ(lines.size(), expected.size() + 1);
    EXPECT_EQ(lines.at(1), QStringLiteral("Mainform = max"));
    EXPECT_EQ(lines.last(), QStringLiteral("Createpath = /home/a/built"));
}

TEST(ShellConfig, NumbersAndOptionsRead)
{
    QTemporaryDir dir;
    // A missing key and a value that is not a number, such as "zwölf", both give a result that
    // tests false.
    EXPECT_FALSE(readIniNumber(dir.path(), QStringLiteral("Drawpanel")));
    setIni(dir.path(), "Drawpanel", QStringLiteral("300"));
    setIni(dir.path(), "Panelteiler", QStringLiteral("zwölf"));
    EXPECT_EQ(readIniNumber(dir.path(), QStringLiteral("Drawpanel")), 300);
    EXPECT_FALSE(readIniNumber(dir.path(), QStringLiteral("Panelteiler")));

    // Options that default on are off only for "aus"; the others on only for "an".
    EXPECT_TRUE(readIniOption(dir.path(), QStringLiteral("Fit"), true));
    EXPECT_FALSE(readIniOption(dir.path(), QStringLiteral("NumberObj"), false));
    setIni(dir.path(), "Fit", QStringLiteral("aus"));
    setIni(dir.path(), "NumberObj", QStringLiteral("an"));
    setIni(dir.path(), "Backup", QStringLiteral("whatever"));
    EXPECT_FALSE(readIniOption(dir.path(), QStringLiteral("Fit"), true));
    EXPECT_TRUE(readIniOption(dir.path(), QStringLiteral("NumberObj"), false));
    // "whatever" is not "aus", so Backup with a default of on stays on.
    EXPECT_TRUE(readIniOption(dir.path(), QStringLiteral("Backup"), true));
}

TEST(Geometry, ClampsTreeSplitAndCentring)
{
    // The pool splitter is kept within 250 to 1750. The treeSplit numbers below show the upper
    // tree gets s/1000 of 279 and the lower one (2000 − s)/1000 of it.
    EXPECT_EQ(clampPoolSplitter(5000), 1750);
    EXPECT_EQ(clampPoolSplitter(-20), 250);
    EXPECT_EQ(clampPoolSplitter(1000), 1000);
    EXPECT_EQ(clampPanelWidth(5), kMinPanelWidth);
    EXPECT_EQ(clampPanelWidth(99999), kMaxPanelWidth);
    // The second argument leaves room for the back panel: 800 − 200 = 600. Where that falls below
    // the minimum, as with 100, the minimum wins.
    EXPECT_EQ(clampPanelWidth(900, 800), 600);
    EXPECT_EQ(clampPanelWidth(900, 100), kMinPanelWidth);
    // The back panel's own smallest width, never less than the least room.
    EXPECT_EQ(clampPanelWidth(900, 800, 535), 265);
    EXPECT_EQ(clampPanelWidth(900, 800, 50), 600);

    const TreeSplit s = treeSplit(600, 1000);
    // For a height of 600 and the even split each tree gets 279; the media pool starts at 300 and
    // the lower panel at 300 + 279 = 579.
    EXPECT_EQ(s.gamepoolHeight, 279);
    EXPECT_EQ(s.mediapoolHeight, 279);
    EXPECT_EQ(s.mediapoolTop, 300);
    EXPECT_EQ(s.uppanelTop, 280);
    EXPECT_EQ(s.downpanelTop, 579);
    // 1750 of 279: 488.25 -> 488; 250 of 279: 69.75 -> 70.
    EXPECT_EQ(treeSplit(600, 1750).gamepoolHeight, 488);
    EXPECT_EQ(treeSplit(600, 1750).mediapoolHeight, 70);
    // Halves go to the even neighbour: 1500/1000 * 279 = 418.5.
    EXPECT_EQ(treeSplit(600, 1500).gamepoolHeight, 418);

    // Centring: (1920 − 1000) / 2 = 460 and (1080 − 700) / 2 = 190; on the second monitor x
    // becomes 1920 + 460 = 2380.
    EXPECT_EQ(centredOnMonitor(QSize(1000, 700), QRect(0, 0, 1920, 1080)), QPoint(460, 190));
    EXPECT_EQ(centredOnMonitor(QSize(1000, 700), QRect(1920, 0, 1920, 1080)), QPoint(2380, 190));
}

TEST(Geometry, ToolWindowsOpenOverTheirOwnerAndWhollyOnTheScreen)
{
    const QRect screen(0, 0, 1600, 1000);
    const struct
    {
        QSize window;
        QRect owner;
        QRect expected;
    } cases[] = {
        // Centred over the owner.
        { { 400, 300 }, { 200, 100, 1000, 700 }, { 500, 300, 400, 300 } },
        // An owner near a corner: pushed back onto the screen.
        { { 600, 500 }, { -300, 800, 500, 400 }, { 0, 500, 600, 500 } },
        { { 600, 500 }, { 1400, -200, 500, 300 }, { 1000, 0, 600, 500 } },
        // Taller than the screen: shrunk to it.
        { { 500, 1200 }, { 0, 0, 1600, 1000 }, { 550, 0, 500, 1000 } },
    };
    // The window is centred on the owner's centre, then pushed inside the screen and shrunk to it
    // if larger. Owner (−300, 800, 500×400) has centre (−50, 1000), so a 600×500 window would
    // start at (−350, 750); x is raised to 0 and y lowered to 1000 − 500 = 500.
    for (const auto &c : cases)
        EXPECT_EQ(placeOverOwner(c.window, c.owner, screen), c.expected) << c.window.width();
    // A second monitor's own corner counts.
    EXPECT_EQ(placeOverOwner({ 400, 300 }, { 1600, 0, 200, 100 }, { 1600, 0, 1920, 1080 }),
              QRect(1600, 0, 400, 300));
}

TEST(Geometry, DockedWindowsStayHalfInside)
{
    const QSize panel(800, 600);
    struct Case
    {
        QRect window;
        bool lower;
        QPoint expected;
    };
    const Case cases[] = {
        { QRect(700, 100, 200, 100), true, QPoint(700, 100) }, // right half hangs out: allowed
        { QRect(750, 100, 200, 100), true, QPoint(700, 100) }, // beyond half: pulled back
        { QRect(10, 580, 200, 100), true, QPoint(10, 550) },
        { QRect(-30, -5, 200, 100), true, QPoint(0, 0) }, // above and left of the panel
        { QRect(-30, -5, 200, 100), false, QPoint(-30, -5) }, // resizing keeps lower bounds
        { QRect(900, 700, 200, 100), false, QPoint(700, 550) },
    };
    // In an 800×600 panel a 200×100 window may hang out by half: x up to 800 − 100 = 700, y up to
    // 600 − 50 = 550. With lower set, negative corners are raised to 0; without it they stay,
    // while the upper limits still apply, so (900, 700) becomes (700, 550).
    for (const Case &c : cases)
        EXPECT_EQ(keepDockedWindowInside(c.window, panel, c.lower), c.expected);
}

TEST(Geometry, DockedWindowsOpenWhollyInside)
{
    const QSize panel(768, 640);
    struct Case
    {
        QRect window;
        QPoint expected;
    };
    const Case cases[] = {
        { QRect(100, 80, 240, 180), QPoint(100, 80) }, // already inside: stays
        { QRect(604, 462, 240, 180), QPoint(528, 460) }, // hangs out right and below
        { QRect(-20, -10, 240, 180), QPoint(0, 0) },
        { QRect(10, 10, 800, 560), QPoint(0, 10) }, // wider than the panel: corner at its left
        { QRect(2000, 2000, 900, 700), QPoint(0, 0) },
    };
    // A window that fits is moved wholly inside: 768 − 240 = 528 and 640 − 180 = 460. On an axis
    // where it is larger than the panel, the corner goes to 0 on that axis only, so the 800-wide
    // window keeps y 10.
    for (const Case &c : cases)
        EXPECT_EQ(fitDockedWindowInside(c.window, panel), c.expected) << c.window.left();
}

TEST(Geometry, StoredDockedWindowPlacesAreReadClamped)
{
    // The default place has different x and y, and a size unlike any stored
    // one, so a swapped or dropped value shows.
    const QRect place(30, 70, 336, 497);
    // Stored values at the top of int come back as kMaxWindowCoordinate instead of their own
    // value.
    const char *intMax = "2147483647";
    const int most = kMaxWindowCoordinate;
    struct Case
    {
        const char *top, *left, *width, *height;
        bool withSize;
        QRect expected;
    };
    const Case cases[] = {
        { nullptr, nullptr, nullptr, nullptr, true, place },
        { "12", "345", "400", "260", true, { 345, 12, 400, 260 } },
        { "12", "345", "400", "260", false, { 345, 12, 336, 497 } },
        // Unreadable numbers and sizes below 1 keep the default.
        { "abc", "-1", "0", "-40", true, place },
        { intMax, intMax, intMax, intMax, true, { most, most, most, most } },
        // The lowest ints are raised; a number beyond int counts as none.
        { "-2147483648", "-2147483647", "1", "99999999999", true, { -most, -most, 1, 497 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.top ? c.top : "none");
        // A fresh folder per case means keys from an earlier case are never read.
        QTemporaryDir dir;
        const auto put = [&](const char *what, const char *value) {
            if (!value)
                return;
            ASSERT_TRUE(writeIniValue(QStringLiteral("config.ini"), dir.path(),
                                      QStringLiteral("Character ") + QLatin1String(what),
                                      QLatin1String(value)));
        };
        put("Top", c.top);
        put("Left", c.left);
        put("Width", c.width);
        put("Height", c.height);
        // Left gives x and Top gives y, and with withSize false a stored Width and Height are
        // ignored for the default size.
        const QRect r =
            storedDockedWindowPlace(dir.path(), DockedWindow::Character, place, c.withSize);
        EXPECT_EQ(r, c.expected);
        // Its edges are worked out without leaving the range of int.
        EXPECT_GE(r.right(), r.left());
        EXPECT_GE(r.bottom(), r.top());
    }
}

namespace {

// Failures name the rectangle, not its bytes.
std::string placeText(const QRect &r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width())
        + "x" + std::to_string(r.height());
}

// The settings file of one case: each key with a value; null leaves it out.
void writePlaceKeys(const QString &dir, const QString &prefix,
                    std::initializer_list<std::pair<const char *, const char *>> values)
{
    // The key is the prefix, which ends in a space, followed by the name, as in "Mainform Width".
    for (const auto &[what, value] : values) {
        if (value)
            setIni(dir, (prefix + QLatin1String(what)).toLatin1().constData(),
                   QLatin1String(value));
    }
}

} // namespace

TEST(Geometry, StoredDockedWindowPlacesAreBroughtIntoTheBackPanel)
{
    // The default place and every panel have different x and y, widths and
    // heights, so a swapped or dropped bound shows.
    const QRect place(30, 70, 336, 497);
    const QSize panel(900, 700);
    const QSize widePanel(2400, 1300);
    const char *intMax = "2147483647";
    const char *intMin = "-2147483648";
    const DockedWindow storingSize[] = { DockedWindow::Preview, DockedWindow::Script,
                                         DockedWindow::Room };
    const DockedWindow keepingSize[] = { DockedWindow::Item, DockedWindow::Object,
                                         DockedWindow::Character, DockedWindow::Mouse };
    struct Case
    {
        const char *name;
        std::vector<DockedWindow> windows;
        const char *top, *left, *width, *height;
        QSize panel;
        bool lowRenderMode;
        QSize minimum;
        QRect expected;
    };
    // all lists every docked window; sized and unsized split them by whether a stored size is
    // read, and withSize below is chosen from the same split.
    std::vector<DockedWindow> all(storingSize, storingSize + 3);
    all.insert(all.end(), keepingSize, keepingSize + 4);
    const std::vector<DockedWindow> sized(storingSize, storingSize + 3);
    const std::vector<DockedWindow> unsized(keepingSize, keepingSize + 4);
    const std::vector<DockedWindow> others = { DockedWindow::Preview, DockedWindow::Script };
    const std::vector<DockedWindow> room = { DockedWindow::Room };
    const QSize noMinimum(1, 1);
    // clang-format off
    const Case cases[] = {
        // The corner: the upper ends leave the whole window inside the
        // panel, the lower ends put it at the panel's corner.
        { "corner beyond the panel", all, intMax, "2147483646", nullptr, nullptr, panel, false,
          noMinimum, { 900 - 336, 700 - 497, 336, 497 } },
        { "corner just inside", all, "203", "564", nullptr, nullptr, panel, false, noMinimum,
          { 564, 203, 336, 497 } },
        { "corner one beyond", all, "204", "565", nullptr, nullptr, panel, false, noMinimum,
          { 564, 203, 336, 497 } },
        { "corner above and left", all, intMin, "-5", nullptr, nullptr, panel, false, noMinimum,
          { 0, 0, 336, 497 } },
        { "corner at the panel's", all, "0", "0", nullptr, nullptr, panel, false, noMinimum,
          { 0, 0, 336, 497 } },
        // Sizes: the stored ones are kept within the panel and the window's
        // own caps; the others keep the size they have.
        { "largest size", sized, "40", "25", intMax, "2147483646", panel, false, noMinimum,
          { 0, 0, 900, 700 } },
        { "size of the panel", sized, "40", "25", "900", "700", panel, false, noMinimum,
          { 0, 0, 900, 700 } },
        { "one beyond the panel", sized, "40", "25", "901", "701", panel, false, noMinimum,
          { 0, 0, 900, 700 } },
        { "largest size ignored", unsized, "40", "25", intMax, intMax, panel, false, noMinimum,
          { 25, 40, 336, 497 } },
        { "largest size in a wide panel", others, "40", "25", intMax, intMax, widePanel, false,
          noMinimum, { 0, 0, 2400, 1300 } },
        { "room window capped", room, "40", "25", intMax, intMax, widePanel, false, noMinimum,
          { 25, 40, 1800, 1000 } },
        { "room window at its caps", room, "40", "25", "1800", "1000", widePanel, false,
          noMinimum, { 25, 40, 1800, 1000 } },
        { "room window one beyond", room, "40", "25", "1801", "1001", widePanel, false,
          noMinimum, { 25, 40, 1800, 1000 } },
        { "room window in the low-end mode", room, "40", "25", intMax, intMax, widePanel, true,
          noMinimum, { 25, 40, 1242, 1000 } },
        { "smallest size", sized, "40", "25", "1", "2", panel, false, noMinimum,
          { 25, 40, 1, 2 } },
        { "below the window's minimum", sized, "40", "25", "1", "2", panel, false,
          QSize(470, 500), { 25, 40, 470, 500 } },
        // A minimum larger than the panel wins; the title bar stays at the
        // panel's top.
        { "minimum beyond the panel", sized, "40", "25", "1", "2", QSize(400, 450), false,
          QSize(470, 500), { 0, 0, 470, 500 } },
    };
    // clang-format on
    for (const Case &c : cases) {
        for (DockedWindow w : c.windows) {
            SCOPED_TRACE(std::string(c.name) + ", " + dockedWindowKey(w).toStdString());
            // Each window of a case gets its own folder and its own key prefix, so one window's
            // stored keys never reach another's run.
            QTemporaryDir dir;
            writePlaceKeys(dir.path(), dockedWindowKey(w) + u' ',
                           { { "Top", c.top },
                             { "Left", c.left },
                             { "Width", c.width },
                             { "Height", c.height } });
            DockedWindowBounds bounds;
            bounds.backPanel = c.panel;
            bounds.minimum = c.minimum;
            // The caps differ per window: the cases expect the room window capped at 1800×1000, or
            // 1242 wide in the low render mode, while Preview and Script fill the whole 2400×1300
            // panel.
            bounds.maximum = dockedWindowMaximumSize(w, c.lowRenderMode);
            const bool withSize = std::find(sized.begin(), sized.end(), w) != sized.end();
            const QRect r = storedDockedWindowPlace(dir.path(), w, place, withSize, bounds);
            // Worked corner: 900 − 336 = 564 and 700 − 497 = 203 are the largest left and top that
            // keep the 336×497 window inside the 900×700 panel, so 565 and 204 come back as 564
            // and 203. A minimum larger than the panel puts the corner at (0, 0).
            EXPECT_EQ(placeText(r), placeText(c.expected));
        }
    }
}

TEST(Geometry, AFramedWindowsTitleBarIsBroughtOntoTheScreen)
{
    // A panel at the top and one at the left of a screen wider than high;
    // a title bar taller than the frame's other sides, which differ too.
    const QRect available(48, 24, 1232, 776);
    const QMargins frame(3, 27, 4, 5);
    const struct
    {
        const char *name;
        QRect client;
        QMargins frame;
        QPoint expected; // the frame's top-left corner
    } cases[] = {
        // Placed at the top of the screen as if it had no frame: the title
        // bar stands above it; a frame taller than the screen keeps its top.
        { "title bar above the top", { 300, 24, 800, 776 }, frame, { 297, 24 } },
        { "title bar partly above", { 300, 40, 600, 400 }, frame, { 297, 24 } },
        { "partly off the left", { 20, 200, 600, 400 }, frame, { 48, 173 } },
        { "partly off the right", { 900, 200, 600, 400 }, frame, { 673, 173 } },
        { "wider than the screen", { 10, 200, 1400, 400 }, frame, { 48, 173 } },
        { "bottom beyond", { 300, 500, 600, 400 }, frame, { 297, 368 } },
        { "at the bottom edge", { 300, 395, 600, 400 }, frame, { 297, 368 } },
        { "already fine", { 300, 200, 600, 400 }, frame, { 297, 173 } },
        // Not framed yet: where the title bar will be is not known.
        { "not framed yet", { 300, -100, 800, 776 }, {}, { 300, -100 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The frame's corner is the client's minus the left and top margins, then moved inside the
        // available area. Client (900, 200, 600×400) gives a frame 607 wide at x 897, which ends
        // past 1280, so x = 1280 − 607 = 673. A frame 808 tall, more than 776, keeps its top at
        // 24, and empty margins return the client corner unchanged.
        const QPoint p = framedWindowPlace(available, c.client, c.frame);
        EXPECT_EQ(p, c.expected) << p.x() << "," << p.y();
    }
}

TEST(Geometry, StoredMainWindowPlacesStayOnTheScreen)
{
    // A monitor wider than high with the task bar below, and a frame whose
    // title bar is wider than its other sides.
    const QRect monitor(0, 0, 1920, 1080);
    const QRect available(0, 0, 1920, 1040);
    const QMargins frame(2, 26, 3, 4);
    const QSize current(1280, 860);
    const char *intMax = "2147483647";
    struct Case
    {
        const char *name;
        const char *width, *height;
        int panelWidth;
        QMargins frame;
        QRect monitor, available;
        QRect expected;
        int expectedPanel;
        // Cases that leave this out use the least room, 200 in the traced numbers: 1000 − 800.
        int backPanelRoom = kMinBackPanelRoom;
    };
    // clang-format off
    const Case cases[] = {
        { "stored size centred", "1000", "700", 300, {}, monitor, monitor, { 460, 190, 1000, 700 },
          300 },
        { "no stored size", nullptr, nullptr, 300, frame, monitor, available,
          { 317, 95, 1285, 890 }, 300 },
        { "largest size", intMax, "2147483646", 300, frame, monitor, available,
          { 0, 0, 1920, 1040 }, 300 },
        { "beyond the screen", "5000", "3000", 300, frame, monitor, available,
          { 0, 0, 1920, 1040 }, 300 },
        { "as large as the screen holds", "1915", "1010", 300, frame, monitor, available,
          { 0, 0, 1920, 1040 }, 300 },
        { "one beyond", "1916", "1011", 300, frame, monitor, available, { 0, 0, 1920, 1040 },
          300 },
        { "smallest size", "1", "2", 300, frame, monitor, available, { 637, 285, 645, 510 },
          300 },
        { "below zero", "-5", "-7", 300, frame, monitor, available, { 637, 285, 645, 510 }, 300 },
        { "just the smallest", "640", "480", 300, frame, monitor, available,
          { 637, 285, 645, 510 }, 300 },
        // Centred on a second monitor, and below a panel at the top of it.
        { "second monitor", "1000", "700", 300, {}, { 1920, 0, 1600, 1200 },
          { 1920, 0, 1600, 1200 }, { 2220, 250, 1000, 700 }, 300 },
        { "panel above", intMax, intMax, 300, frame, monitor, { 0, 32, 1920, 1048 },
          { 0, 32, 1920, 1048 }, 300 },
        // A screen smaller than the smallest window: the screen wins.
        { "small screen", "1", "2", 1200, frame, { 0, 0, 600, 400 }, { 0, 0, 600, 400 },
          { 0, 0, 600, 400 }, 395 },
        // The left panel leaves the back panel its room.
        { "wide panel in a narrow window", "1000", "700", 1200, frame, monitor, available,
          { 457, 175, 1005, 730 }, 800 },
        { "wide panel in a wide window", "5000", "700", 1200, frame, monitor, available,
          { 0, 175, 1920, 730 }, 1200 },
        { "narrow panel", "1000", "700", 50, frame, monitor, available, { 457, 175, 1005, 730 },
          kMinPanelWidth },
        // A back panel whose windows need more than the least room.
        { "wide back panel", "1000", "700", 1200, frame, monitor, available,
          { 457, 175, 1005, 730 }, 465, 535 },
        { "wide back panel, widest window", intMax, "700", 1200, frame, monitor, available,
          { 0, 175, 1920, 730 }, 1200, 535 },
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        writePlaceKeys(dir.path(), QStringLiteral("Mainform "),
                       { { "Width", c.width }, { "Height", c.height } });
        // Missing size keys fall back to the current size, and the client is raised to at least
        // 640×480 and kept within the available area less the frame: 1915 + 5 = 1920 and 1010 + 30
        // = 1040. The frame is centred on the monitor, not the available area: (1080 − 890) / 2 =
        // 95 and (1920 − 1285) / 2 = 317.5, giving 317.
        const MainWindowPlace p = storedMainWindowPlace(
            dir.path(), current, c.panelWidth, c.backPanelRoom, c.frame, c.monitor, c.available);
        EXPECT_EQ(placeText(p.frame), placeText(c.expected));
        // The panel is cut so the back panel keeps its room: 1000 − 200 = 800, or 1000 − 535 = 465
        // with the wider room. On the 600×400 screen the client is 595 wide, so 595 − 200 = 395.
        // In the widest window, 1915 − 535 = 1380 leaves the stored 1200 unchanged, and a panel of
        // 50 is raised to kMinPanelWidth.
        EXPECT_EQ(p.panelWidth, c.expectedPanel);
        EXPECT_TRUE(c.available.contains(p.frame)) << placeText(p.frame);
    }
}
