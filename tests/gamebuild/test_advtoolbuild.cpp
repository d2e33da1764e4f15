// advtool build, run as a separate process on a saved reference project.

#include "support/buildfixture.h"

#include "model/document/projectdocument.h"
#include "model/texts/messages.h"
#include "projectfile/projectfile.h"
#include "support/files.h"
#include "support/printers.h"

#include "support/writableproject.h"
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bramblet;
using namespace buildfixture;

namespace {

// Each test gets a fresh temporary folder holding a runtime kit, an icon and the saved project
// "project/Moor.adv". Tests then drive advtool as a separate process against it.
class AdvToolBuild : public ::testing::Test
{
protected:
    // If the MinGW tools fail, the assertion stops the test before anything is saved.
    void SetUp() override
    {
        ASSERT_TRUE(makeRuntimeKit(kit()));
        writeFile(m_dir.filePath("game.ico"), makeIcon(16, 0xFF112233));
        ProjectDocument doc(referenceProject(m_dir.filePath("media")));
        writableProject(doc).gameIconPath = m_dir.filePath("game.ico");
        RecordingMessages messages;
        // The target folder is made first because saveAs writes Moor.adv into it.
        QDir().mkpath(m_dir.filePath("project"));
        ProjectFile file(doc, messages, m_dir.filePath("work"));
        // The save path must be queued as an answer before saveAs runs, because saveAs takes its
        // file name from the recorded messages.
        messages.fileAnswers << m_dir.filePath("project/Moor.adv");
        ASSERT_TRUE(file.saveAs()) << messages.lastText().toStdString();
    }

    // Inserts the work folder right after the command word: {"build", project, exe} becomes
    // {"build", "--workdir", work, project, exe}. A run that does not end normally reports -1.
    // Standard error is kept in m_stderr for the checks.
    buildfixture::Run advtool(QStringList args)
    {
        args.insert(1, "--workdir");
        args.insert(2, m_dir.filePath("work"));
        QProcess p;
        p.start(QStringLiteral(BRAMBLET_BIN_DIR) + "/advtool", args);
        p.waitForFinished(120000);
        m_stderr = QString::fromUtf8(p.readAllStandardError());
        return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                 p.readAllStandardOutput() };
    }

    QString kit() const { return m_dir.filePath("kit"); }
    QString project() const { return m_dir.filePath("project/Moor.adv"); }

    QTemporaryDir m_dir;
    QString m_stderr;
};

} // namespace

TEST_F(AdvToolBuild, BuildsTheGameFolderHeadless)
{
    const QString exe = m_dir.filePath("out/Moor.exe");
    ASSERT_EQ(advtool({ "build", project(), exe, "--runtime-kit", kit() }).exitCode, 0)
        << m_stderr.toStdString();
    EXPECT_TRUE(QFileInfo::exists(exe));
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath("out/data/game.dat")));
    EXPECT_TRUE(m_stderr.contains("bg.png (2x) in gfx.dat"));
    // Resource type 14 is the icon group type, so a non-empty extraction means the MAINICON group
    // is present in the built program.
    EXPECT_FALSE(run("wrestool", { "-x", "-t", "14", "-n", "MAINICON", exe }).out.isEmpty());

    // The update keeps unchanged media archives; --protect encrypts them.
    ASSERT_EQ(advtool({ "build", project(), exe, "--runtime-kit", kit(), "--update", "--protect" })
                  .exitCode,
              0)
        << m_stderr.toStdString();
    // Prints bit 0 of the first member's general-purpose flags, which ZIP sets for an encrypted
    // member.
    EXPECT_TRUE(run("python3",
                    { "-c",
                      "import sys, zipfile\n"
                      "print(zipfile.ZipFile(sys.argv[1]).infolist()[0].flag_bits & 1)",
                      m_dir.filePath("out/data/gfx.dat") })
                    .out.startsWith("1"));
}

TEST_F(AdvToolBuild, AMissingKitFailsWithTheList)
{
    // Without engine.dat the kit is incomplete. The build must fail with exit code 1 and create no
    // output folder.
    QFile::remove(kit() + "/engine.dat");
    const QString exe = m_dir.filePath("out/Moor.exe");
    EXPECT_EQ(advtool({ "build", project(), exe, "--runtime-kit", kit() }).exitCode, 1);
    EXPECT_TRUE(m_stderr.contains("These files are missing:\n" + kit() + "/engine.dat"))
        << m_stderr.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("out")));
    // A folder of someone else's files is left alone: the question's safe
    // answer is No.
    writeFile(m_dir.filePath("other/notes.txt"), "mine");
    EXPECT_EQ(
        advtool({ "build", project(), m_dir.filePath("other/Moor.exe"), "--runtime-kit", kit() })
            .exitCode,
        1);
    EXPECT_EQ(testfiles::treeOf(m_dir.filePath("other")), QStringList { "notes.txt" });
    // The same build without --runtime-kit exits with 2, not 1.
    EXPECT_EQ(advtool({ "build", project(), exe }).exitCode, 2);
}

TEST_F(AdvToolBuild, BuildsTheAndroidSetIntoTheWorkFolder)
{
    ASSERT_EQ(advtool({ "build-android", project(), m_dir.filePath("out/Moor.apk"), "--runtime-kit",
                        kit() })
                  .exitCode,
              0)
        << m_stderr.toStdString();
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath("work/temp/gfx.asvf")));
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath("work/temp/game/game.003")));
    // The Android set lands in the work folder's temp directory. No .apk is produced at the given
    // path.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("out/Moor.apk")));
    EXPECT_TRUE(m_stderr.contains(m_dir.filePath("work/temp"))) << m_stderr.toStdString();
}
