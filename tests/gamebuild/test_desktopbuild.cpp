/*
 * Runs runDesktopBuild directly, without the command, against a kit, an icon file and a reference
 * project. Each build() writes the build marker unless told not to, packs freshly written project
 * parts into a DesktopBuildJob and builds into the game folder; the archive manifests go to a
 * separate work folder. Archives are checked with Python's zipfile and unzip, and the icon in the
 * programs with wrestool. The last tests cover the standalone checks: missing kit files, folder
 * identity, picture extensions, project problems in their order, and the text of colliding names.
 */
#include "gamebuild/gamebuild.h"
#include "gamebuild/mediaarchives.h"
#include "model/format/projectparts.h"
#include "support/buildfixture.h"

#include "support/files.h"
#include "support/guiapp.h"
#include "support/printers.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bramblet;
using namespace buildfixture;

namespace {

// "name method encrypted" per member, as Python's zipfile reads them.
QStringList zipListing(const QString &archive)
{
    // For each member this prints its name, its compression type (8 is deflated, 0 is stored) and
    // bit 0 of its flags, which ZIP sets for encrypted members.
    const Run r = run("python3",
                      { "-c",
                        "import sys, zipfile\n"
                        "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                        "    print(i.filename, i.compress_type, i.flag_bits & 1)\n",
                        archive });
    return QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
}

QByteArray zipMember(const QString &archive, const QString &member)
{
    return run("unzip", { "-p", archive, member }).out;
}

// The password game.005 encodes.
QByteArray decodePassword(const QByteArray &digits)
{
    // Each of the 20 characters comes from three decimal digits divided by the factor of its group
    // of five, so 60 digits give 20 characters; for example, "100" in the second group gives 100 /
    // 4 = 25.
    static const int factors[4] = { 5, 4, 6, 3 };
    QByteArray password;
    for (int i = 0; i < 20; ++i)
        password.append(char(digits.mid(i * 3, 3).toInt() / factors[i / 5]));
    return password;
}

class DesktopBuild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureGuiApplication();
        ASSERT_TRUE(makeRuntimeKit(kit()));
        // The icon is written to a file and set as the project's game icon, so both programs must
        // carry these bytes.
        writeFile(m_dir.filePath("game.ico"), m_icon);
        m_project = referenceProject(m_dir.filePath("media"));
        m_project->gameIconPath = m_dir.filePath("game.ico");
        QDir().mkpath(target());
    }

    QString kit() const { return m_dir.filePath("kit"); }
    QString target() const { return m_dir.filePath("game"); }
    QString data(const QString &name) const { return target() + "/data/" + name; }
    QString manifests() const { return m_dir.filePath("work/build/game"); }

    // Without the marker the build installs no program (see WithoutTheMarkerNoProgramIsInstalled);
    // update makes the build compare with the archives already in the folder.
    BuildResult build(bool update = false, bool marker = true)
    {
        if (marker)
            writeFile(target() + '/' + kBuildMarkerFile, {});
        DesktopBuildJob job { *m_project,
                              target() + "/Moor.exe",
                              kit(),
                              update,
                              writeProjectParts(*m_project).data,
                              QString(),
                              manifests() };
        return runDesktopBuild(job);
    }

    QTemporaryDir m_dir;
    QByteArray m_icon = makeIcon(32, 0xFF00FF00);
    std::unique_ptr<Project> m_project;
};

} // namespace

TEST_F(DesktopBuild, ReferenceProjectGivesTheGameFolder)
{
    // Neither the old LOADING.PNG nor a manifest inside data may survive: the expected tree lists
    // neither.
    writeFile(data("LOADING.PNG"), "old picture");
    writeFile(data("gfx.dat.manifest"), "left by an older build");
    // The audio libraries are replaced on every build, the ZIP one only
    // installed where there is none.
    writeFile(target() + "/bass.dll", "older bass");
    writeFile(target() + "/delzip192.dll", "the game's own");
    const BuildResult r = build();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.runtimeInstalled);
    // Only the game's files: what the update compares media by names the
    // author's folders and stays with the editor.
    EXPECT_EQ(testfiles::treeOf(target()),
              QStringList({ "Moor.exe", "Settings.exe", "bass.dll", "bass_fx.dll", "data/",
                            "data/font.png", "data/font.xml", "data/fonts.dat", "data/game.dat",
                            "data/game.nfo", "data/gfx.dat", "data/hole.png", "data/loading.jpg",
                            "data/sfx.dat", "delzip192.dll" }));
    // The manifests are written to the work folder, one for each media archive.
    EXPECT_EQ(testfiles::treeOf(manifests()),
              QStringList({ "gfx.dat.manifest", "sfx.dat.manifest" }));
    EXPECT_EQ(readFile(data("game.nfo")), QByteArray("Moor\r\n480\r\n840\r\n"));
    EXPECT_EQ(readFile(data("loading.jpg")), QByteArray("jpeg-bytes"));
    EXPECT_EQ(readFile(target() + "/bass.dll"), QByteArray("kit:bass.dll"));
    // The ZIP library the game already had is kept; protection replaces it (see the next test).
    EXPECT_EQ(readFile(target() + "/delzip192.dll"), QByteArray("the game's own"));

    // game.dat deflated, never encrypted; media stored under bare names in
    // slot order, a repeated name written twice.
    EXPECT_EQ(zipListing(data("game.dat")),
              QStringList({ "game.001 8 0", "game.002 8 0", "game.003 8 0", "game.004 8 0",
                            "game.006 8 0", "game.007 8 0" }));
    EXPECT_EQ(zipListing(data("gfx.dat")),
              QStringList({ "bg.png 0 0", "Load.JPEG 0 0", "bg.png 0 0" }));
    EXPECT_EQ(zipListing(data("sfx.dat")), QStringList({ "door.wav 0 0", "hello.wav 0 0" }));
    EXPECT_EQ(zipMember(data("game.dat"), "game.007"),
              QByteArray("3\r\n0\r\n2\r\n0\r\n1\r\n1\r\n1\r\n1\r\n2\r\n2\r\n"));
    EXPECT_TRUE(zipMember(data("game.dat"), "game.003")
                    .contains("speech(bob;|#00000#|Hello there;|#00000#|hello.wav)"));

    // Both programs carry the project's icon.
    for (const char *program : { "Moor.exe", "Settings.exe" }) {
        const QByteArray group =
            run("wrestool", { "-x", "-t", "14", "-n", "MAINICON", target() + '/' + program }).out;
        // The group resource starts with the 6-byte icon header and contains the image bytes that
        // follow one 16-byte directory entry, from offset 22 on.
        EXPECT_TRUE(group.startsWith(m_icon.left(6))) << program;
        EXPECT_TRUE(group.contains(m_icon.mid(22))) << program;
    }
}

TEST_F(DesktopBuild, ProtectionEncryptsTheMediaWithTheNewPassword)
{
    // With protection the kit's ZIP library replaces the game's own, and game.005 appears as the
    // fifth member of game.dat, holding 60 digits.
    m_project->gameSettings.secureGameFiles = true;
    ASSERT_TRUE(build().ok);
    EXPECT_EQ(readFile(target() + "/delzip192.dll"), QByteArray("kit:delzip192.dll"));
    EXPECT_EQ(zipListing(data("game.dat")).at(4), "game.005 8 0");
    const QByteArray digits = zipMember(data("game.dat"), "game.005").trimmed();
    ASSERT_EQ(digits.size(), 60);
    const QByteArray password = decodePassword(digits);
    EXPECT_EQ(zipListing(data("gfx.dat")),
              QStringList({ "bg.png 0 1", "Load.JPEG 0 1", "bg.png 0 1" }));
    // The decoded password opens sfx.dat, and a wrong one fails unzip's test.
    EXPECT_EQ(run("unzip", { "-t", "-P", password, data("sfx.dat") }).exitCode, 0);
    EXPECT_NE(run("unzip", { "-t", "-P", "wrongpassword1234567", data("sfx.dat") }).exitCode, 0);

    // A second build gets a new password.
    ASSERT_TRUE(build(true).ok);
    EXPECT_NE(decodePassword(zipMember(data("game.dat"), "game.005").trimmed()), password);
}

TEST_F(DesktopBuild, UpdateRepacksOnlyArchivesWhosePoolChanged)
{
    ASSERT_TRUE(build().ok);
    const QDateTime old(QDate(2001, 1, 1), QTime(0, 0));
    for (const char *name : { "gfx.dat", "sfx.dat" }) {
        QFile f(data(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(old, QFileDevice::FileModificationTime);
    }
    // A new sound in slot 3 changes only the sound pool.
    writeFile(m_dir.filePath("media/new.wav"), "new");
    m_project->soundPool.fill(3, "new")->folder = m_dir.filePath("media/new.wav");

    ASSERT_TRUE(build(true).ok);
    // The picture archive keeps its old time and the sound archive is written again, now with
    // three members.
    EXPECT_EQ(QFileInfo(data("gfx.dat")).lastModified(), old);
    EXPECT_NE(QFileInfo(data("sfx.dat")).lastModified(), old);
    EXPECT_EQ(zipListing(data("sfx.dat")).size(), 3);

    // Without the update every archive is made anew; an emptied pool
    // leaves no archive.
    m_project->soundPool.clear();
    ASSERT_TRUE(build(false).ok);
    EXPECT_NE(QFileInfo(data("gfx.dat")).lastModified(), old);
    EXPECT_FALSE(QFileInfo::exists(data("sfx.dat")));
    EXPECT_FALSE(QFileInfo::exists(manifests() + "/sfx.dat.manifest"));
}

TEST_F(DesktopBuild, WithoutTheMarkerNoProgramIsInstalled)
{
    // A successful build without a marker writes the data but no programs, and reports that no
    // runtime was installed.
    const BuildResult r = build(false, false);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.runtimeInstalled);
    EXPECT_FALSE(QFileInfo::exists(target() + "/Moor.exe"));
    EXPECT_FALSE(QFileInfo::exists(target() + "/Settings.exe"));
    EXPECT_TRUE(QFileInfo::exists(data("game.dat")));
}

// A failing step names itself and its file, and leaves the old game as it
// was: no temporaries, no marker.
TEST_F(DesktopBuild, AFailedStepKeepsTheOldFiles)
{
    // Old files stand for a game built earlier; each case breaks one input, and all of them must
    // be left as they were.
    writeFile(data("game.dat"), "old game");
    writeFile(target() + "/bass.dll", "old dll");
    const struct
    {
        const char *broken;
        const char *step;
    } cases[] = {
        { "kit/bass_fx.dll", "Copying DLLs..." },
        { "game.ico", "Creating Game..." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.broken);
        const QString path = m_dir.filePath(c.broken);
        const QByteArray saved = readFile(path);
        if (QString(c.broken).endsWith(".ico"))
            writeFile(path, "not an icon");
        else
            QFile::remove(path);
        const BuildResult r = build();
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(c.step)) << r.error.toStdString();
        // A missing kit library is named by its own path; the broken icon is named through the
        // program it fails to create.
        EXPECT_TRUE(r.error.contains(c.broken[0] == 'k' ? path : target() + "/Moor.exe"))
            << r.error.toStdString();
        EXPECT_EQ(readFile(data("game.dat")), QByteArray("old game"));
        EXPECT_EQ(readFile(target() + "/bass.dll"), QByteArray("old dll"));
        EXPECT_FALSE(QFileInfo::exists(target() + "/Moor.exe"));
        EXPECT_FALSE(QFileInfo::exists(target() + '/' + kBuildMarkerFile));
        // No temporary .bramblet-new file may be left behind.
        for (const QString &f : testfiles::treeOf(target()))
            EXPECT_FALSE(f.endsWith(".bramblet-new")) << f.toStdString();
        // The broken input is restored so the next case starts from a working build.
        writeFile(path, saved);
    }
}

TEST_F(DesktopBuild, KitAndTargetChecks)
{
    EXPECT_TRUE(missingRuntimeFiles(kit(), desktopRuntimeFiles()).isEmpty());
    QFile::remove(kit() + "/engine.da2");
    QFile::remove(kit() + "/hole.png");
    // Missing files are reported as full kit paths, one for each absent file.
    EXPECT_EQ(missingRuntimeFiles(kit(), desktopRuntimeFiles()),
              QStringList({ kit() + "/engine.da2", kit() + "/hole.png" }));
    // An empty kit folder reports the named file as missing.
    EXPECT_EQ(missingRuntimeFiles(QString(), { "engine.dat" }).size(), 1);

    // Folders are compared by identity, not by spelling.
    QDir().mkpath(m_dir.filePath("a/b"));
    QFile::link(m_dir.filePath("a"), m_dir.filePath("link"));
    // sameFile resolves ".." and links, so different spellings of one folder match; a subfolder or
    // a missing path does not.
    EXPECT_TRUE(sameFile(m_dir.filePath("a"), m_dir.filePath("a/b/..")));
    EXPECT_TRUE(sameFile(m_dir.filePath("a"), m_dir.filePath("link/")));
    EXPECT_FALSE(sameFile(m_dir.filePath("a"), m_dir.filePath("a/b")));
    EXPECT_FALSE(sameFile(m_dir.filePath("a"), m_dir.filePath("missing")));

    // The extension is lowercased, and JPEG becomes jpg.
    EXPECT_EQ(pictureExtension("/x/Pic.JPEG"), "jpg");
    EXPECT_EQ(pictureExtension("/x/Pic.Png"), "png");
}

TEST_F(DesktopBuild, ProjectChecksInTheirOrder)
{
    EXPECT_EQ(projectBuildProblem(*m_project), "");
    // Each change is made to a copy, so every check starts from the reference project, which has
    // no problem.
    auto problem = [&](const std::function<void(Project &)> &change) {
        Project p = *m_project;
        change(p);
        return projectBuildProblem(p);
    };
    const QString gone = m_dir.filePath("media/gone.png");
    EXPECT_EQ(problem([&](Project &p) { p.imagePool.fill(9, "gone")->folder = gone; }),
              "The File " + gone + " does not exist.");
    EXPECT_EQ(problem([](Project &p) { p.loadingImage = "Nothing"; }),
              "The specified loading image is not present in the mediapool!");
    EXPECT_EQ(problem([](Project &p) {
                  p.gameSettings.useTextSceneImage = true;
                  p.textSceneImage = "none";
              }),
              "The specified textscene image does not exist.");
    EXPECT_EQ(problem([](Project &p) { p.fonts.clear(); }), "You have to define a font first.");
    EXPECT_EQ(problem([](Project &p) { p.gameSettings.startScript.clear(); }),
              "You have to define a cutscene as a startscript.");
    EXPECT_EQ(problem([](Project &p) { p.gameSettings.startScript = "nowhere"; }),
              "Start Cutscene : does not exist.");
    EXPECT_EQ(problem([](Project &p) { p.gameSettings.taskbarRoom.clear(); }),
              "You have to define a room for the taskbar.");
    EXPECT_EQ(problem([](Project &p) {
                  p.gameSettings.coinMenu = true;
                  p.gameSettings.coinMenuRoom.clear();
              }),
              "There has to be a room for the coin-interface.");
    // The file check comes before the font check.
    EXPECT_EQ(problem([&](Project &p) {
                  p.fonts.clear();
                  p.soundPool.fill(9, "gone")->folder = gone;
              }),
              "The File " + gone + " does not exist.");
    EXPECT_TRUE(collidingNamesText(*m_project).contains("bg.png (2x) in gfx.dat"));
}
