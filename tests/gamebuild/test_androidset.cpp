/*
 * Builds the Android data set into a temp folder and checks the resulting tree, the text files and
 * the ASVF key tables. The AndroidSet fixture makes a runtime kit and a reference project, adds a
 * video and an image whose file name has a non-ASCII letter, and creates the work folder. build()
 * passes these to runAndroidBuild as an AndroidBuildJob together with freshly written project
 * parts. The later tests go through GameBuildCommand instead: prepareAndroid runs first and calls
 * the save callback, then finishAndroid gets the build's result, and the tests check the messages,
 * the session and the project folder.
 */
#include "gamebuild/androidset.h"
#include "gamebuild/buildcommand.h"
#include "model/format/projectparts.h"
#include "projectfile/projectfile.h"
#include "support/buildfixture.h"

#include "model/document/projectdocument.h"
#include "model/texts/messages.h"
#include "support/files.h"
#include "support/guiapp.h"
#include "support/printers.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bramblet;
using namespace buildfixture;

namespace {

// Keys of an ASVF archive, in table order.
QStringList asvfKeys(const QString &path)
{
    // The header is read as a 16-bit entry count at byte 4 and a 64-bit offset of the key table at
    // byte 8. Each table entry is read as a 16-bit length, that many UTF-8 bytes of key, then 8
    // bytes that are skipped.
    const QByteArray b = readFile(path);
    // Little-endian: the byte at the lower offset is the low byte.
    auto u16 = [&](qsizetype at) {
        return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
    };
    auto i64 = [&](qsizetype at) {
        qint64 v = 0;
        // Walking from byte 7 down to byte 0 shifts the earlier bytes upward, so the first byte
        // ends lowest (little-endian).
        for (int i = 7; i >= 0; --i)
            v = (v << 8) | quint8(b[at + i]);
        return v;
    };
    // For a header-only file of 16 bytes with a count of 0, the loop never runs and the list is
    // empty, as the music.asvf check expects.
    const int count = int(u16(4));
    qsizetype at = qsizetype(i64(8));
    QStringList keys;
    // The size check ends the walk at the end of the data even when the count promises more
    // entries.
    for (int i = 0; i < count && at + 2 <= b.size(); ++i) {
        const int len = u16(at);
        keys << QString::fromUtf8(b.mid(at + 2, len));
        // Skips the length field, the key and the 8 trailing bytes; a 6-byte key such as bg.png
        // moves the position by 16.
        at += 2 + len + 8;
    }
    return keys;
}

// SetUp needs the GUI application before the kit is made. It puts Intro.MP4 in video slot 1 and
// the image named with "ä" in image slot 4; the gfx test expects that image under the key
// baaume.png.
class AndroidSet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureGuiApplication();
        ASSERT_TRUE(makeRuntimeKit(kit()));
        m_project = referenceProject(m_dir.filePath("media"));
        writeFile(m_dir.filePath("media/Intro.MP4"), "video");
        m_project->videoPool.fill(1, "intro")->folder = m_dir.filePath("media/Intro.MP4");
        writeFile(m_dir.filePath("media/x/Bäume.png"), "tree");
        m_project->imagePool.fill(4, "tree")->folder = m_dir.filePath("media/x/Bäume.png");
        QDir().mkpath(work());
    }
    QString kit() const { return m_dir.filePath("kit"); }
    QString work() const { return m_dir.filePath("work"); }
    QString temp() const { return m_dir.filePath("work/temp"); }

    // The parts are written from the current project on each call, so changes a test makes before
    // calling build() are packed too. The last job field is left empty here; the final test fills
    // it with a folder inside the temp folder, and the build refuses that.
    BuildResult build(const QString &tempFolder)
    {
        AndroidBuildJob job { *m_project, m_dir.filePath("out/Moor.apk"),     kit(),    tempFolder,
                              work(),     writeProjectParts(*m_project).data, QString() };
        return runAndroidBuild(job);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<Project> m_project;
};

} // namespace

TEST_F(AndroidSet, ReferenceProjectGivesTheDataSet)
{
    // The expected tree has no stale.txt, so the build must empty the temp folder before writing
    // the set.
    writeFile(temp() + "/game/stale.txt", "old");
    const BuildResult r = build(temp());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    QStringList tree = testfiles::treeOf(temp());
    // Two font files are checked by name and then every font file is removed, so the exact tree
    // comparison does not depend on how many font files the kit produces.
    QStringList fontFiles = tree.filter(QRegularExpression("^fonts/."));
    EXPECT_TRUE(fontFiles.contains("fonts/font1_1.png"));
    EXPECT_TRUE(fontFiles.contains("fonts/fontdata.001"));
    for (const QString &f : fontFiles)
        tree.removeAll(f);
    EXPECT_EQ(
        tree,
        QStringList({ "colornoise1.jpg", "colornoise2.jpg", "colornoise3.jpg", "colornoise4.jpg",
                      "font.png",        "font.xml",        "fonts/",          "game.nfo",
                      "game/",           "game/game.001",   "game/game.002",   "game/game.003",
                      "game/game.004",   "game/game.007",   "gfx.asvf",        "greynoise1.jpg",
                      "greynoise2.jpg",  "greynoise3.jpg",  "greynoise4.jpg",  "hole.png",
                      "loading.jpg",     "movie/",          "movie/intro.mp4", "music.asvf",
                      "scanlines.png",   "sfx.asvf" }));
    // Each line of game.nfo ends in CRLF, including the last.
    EXPECT_EQ(readFile(temp() + "/game.nfo"), QByteArray("Moor\r\n480\r\n840\r\n"));
    EXPECT_EQ(readFile(temp() + "/game/game.007"),
              QByteArray("4\r\n0\r\n2\r\n1\r\n1\r\n1\r\n1\r\n1\r\n2\r\n2\r\n"));
    EXPECT_TRUE(readFile(temp() + "/game/game.003")
                    .contains("speech(bob;|#00000#|Hello there;|#00000#|hello.wav)"));
    // Two files of one name share a key; the later record replaces the
    // earlier one.
    EXPECT_EQ(asvfKeys(temp() + "/gfx.asvf"), QStringList({ "bg.png", "load.jpeg", "baaume.png" }));
    // An empty music pool still gives an archive: a 16-byte header with no keys.
    EXPECT_EQ(asvfKeys(temp() + "/music.asvf"), QStringList());
    EXPECT_EQ(readFile(temp() + "/music.asvf").size(), 16);
}

TEST_F(AndroidSet, OnlyATempFolderInsideTheWorkFolderIsEmptied)
{
    writeFile(m_dir.filePath("precious/keep.txt"), "mine");
    QFile::link(m_dir.filePath("precious"), work() + "/linked");
    for (const QString &folder :
         { m_dir.filePath("precious"), work(), work() + "/linked", QString("relative/temp") }) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_FALSE(build(folder).ok);
        EXPECT_EQ(readFile(m_dir.filePath("precious/keep.txt")), QByteArray("mine"));
    }
    // A link inside the temp folder is removed, never followed.
    QDir().mkpath(temp());
    QFile::link(m_dir.filePath("precious"), temp() + "/game/link");
    // The build succeeds and keep.txt is untouched, so the link was deleted without its target's
    // contents being removed.
    ASSERT_TRUE(build(temp()).ok);
    EXPECT_EQ(readFile(m_dir.filePath("precious/keep.txt")), QByteArray("mine"));
}

TEST_F(AndroidSet, CommandSaysWhereTheSetWent)
{
    // The document takes ownership of the project, so m_project is empty from here and the
    // fixture's build() cannot be used in this test.
    ProjectDocument doc(std::move(m_project));
    RecordingMessages messages;
    ProjectFile file(doc, messages, work());
    QDir().mkpath(m_dir.filePath("project"));
    // The save callback sets the project folder before saving, and the command calls it while
    // preparing.
    GameBuildCommand command(
        doc, messages,
        [&] {
            doc.session().projectFolder = m_dir.filePath("project");
            return file.save();
        },
        BuildEnvironment { kit(), m_dir.filePath("program"), work(), temp() });
    messages.fileAnswers << m_dir.filePath("out/Moor"); // ".apk" is added
    auto job = command.prepareAndroid();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->packagePath, m_dir.filePath("out/Moor.apk"));
    // The package path is only set in the job; the test runs the build between the two phases, as
    // the window does.
    ASSERT_TRUE(command.finishAndroid(*job, runAndroidBuild(*job)));
    // The closing message names the temp folder, and no .apk file is written: the set stays in
    // temp.
    EXPECT_EQ(messages.lastText(), GameBuildCommand::androidDoneText(temp()));
    // Keys that collide are named before the set is written.
    EXPECT_TRUE(messages.shown.first().text.contains("bg.png (2x) in gfx.asvf"))
        << messages.shown.first().text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("out/Moor.apk")));
    // The project remembers the folder of the chosen package as its create path.
    EXPECT_EQ(doc.project().createPath, m_dir.filePath("out"));
    EXPECT_TRUE(doc.session().gameBuiltBefore);
}

// The set is made of the parts as saved, a text outside the code page as
// "?", and the part files stay in the project folder as the save left them.
TEST_F(AndroidSet, TextOutsideTheCodePageIsWrittenAsSaved)
{
    // The letters "ś" and "ć" cannot be held in the code page.
    m_project->cutscenes.fill(3, "greet")->script =
        Script(QStringList { QString::fromUtf8("speech(bob;Cześć;hello.wav)") });
    ProjectDocument doc(std::move(m_project));
    RecordingMessages messages;
    ProjectFile file(doc, messages, work());
    const QString project = m_dir.filePath("project");
    QDir().mkpath(project);
    GameBuildCommand command(
        doc, messages,
        [&] {
            doc.session().projectFolder = project;
            return file.save();
        },
        BuildEnvironment { kit(), m_dir.filePath("program"), work(), temp() });
    messages.fileAnswers << m_dir.filePath("out/Moor.apk");
    messages.answers = { Messages::Answer::Yes }; // save with "?"
    auto job = command.prepareAndroid();
    ASSERT_TRUE(job) << messages.lastText().toStdString();
    // A snapshot of the project folder right after preparing: the save wrote four part files and
    // the .adv file.
    QMap<QString, QByteArray> saved;
    for (const QString &name : QDir(project).entryList(QDir::Files))
        saved[name] = readFile(project + '/' + name);
    EXPECT_EQ(saved.keys(),
              QStringList({ "Moor.001", "Moor.002", "Moor.003", "Moor.004", "Moor.adv" }));
    ASSERT_TRUE(command.finishAndroid(*job, runAndroidBuild(*job)))
        << messages.lastText().toStdString();
    EXPECT_TRUE(QString::fromLatin1(readFile(temp() + "/game/game.003"))
                    .contains(QRegularExpression(
                        R"(\r\nspeech\(bob;\|#\d{5}#\|Cze\?\?;\|#00000#\|hello\.wav\)\r\n)")));
    // The set's game.001 equals the saved Moor.001 byte for byte, so the build packs the parts as
    // saved.
    EXPECT_EQ(readFile(temp() + "/game/game.001"), saved["Moor.001"]);
    for (const QString &name : saved.keys())
        EXPECT_EQ(readFile(project + '/' + name), saved[name]) << name.toStdString();
    // Finishing neither adds files to the project folder nor removes any.
    EXPECT_EQ(QDir(project).entryList(QDir::Files), saved.keys());
}

// The copies keep their source's time; a temp folder that holds the
// project is not emptied.
TEST_F(AndroidSet, CopiesKeepTheirTimeAndTheProjectIsNeverEmptied)
{
    const QDateTime old(QDate(2003, 4, 5), QTime(6, 7, 8));
    // Three sources, from the kit and from the media folder, are set to one modification time;
    // their copies take lowercase names, and the JPEG is copied as loading.jpg.
    for (const QString &path : { kit() + "/scanlines.png", m_dir.filePath("media/Intro.MP4"),
                                 m_dir.filePath("media/one/Load.JPEG") }) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(build(temp()).ok);
    for (const char *copy : { "scanlines.png", "movie/intro.mp4", "loading.jpg" })
        EXPECT_EQ(QFileInfo(temp() + '/' + copy).lastModified(), old) << copy;

    // Here the project folder lies inside the temp folder: the build is refused with a message
    // saying so, and the project file is kept.
    writeFile(temp() + "/mine/Moor.adv", "project");
    AndroidBuildJob job { *m_project, m_dir.filePath("out/Moor.apk"),     kit(),           temp(),
                          work(),     writeProjectParts(*m_project).data, temp() + "/mine" };
    const BuildResult r = runAndroidBuild(job);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("The project lies in the temp folder")) << r.error.toStdString();
    EXPECT_EQ(readFile(temp() + "/mine/Moor.adv"), QByteArray("project"));
}
