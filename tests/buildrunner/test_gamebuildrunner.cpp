/*
 * Exercises GameBuildRunner with a real ProjectFile save while recording everything the runner
 * reports. The fixture sends status texts to m_statuses. The info box is logged in m_events as
 * "show …" or "hide", and the save hook logs "save" there too, so tests can check the order of
 * these steps. A build can finish after makeGame or makeAndroidSet returns, so waitForTheEnd runs
 * an event loop until finished arrives or 60 seconds pass. The last test calls SetUp again for
 * each case to get a new document, file and runner in the same temporary folder.
 */
#include "buildrunner/gamebuildrunner.h"

#include "gamebuild/mediaarchives.h"
#include "model/document/projectdocument.h"
#include "model/texts/messages.h"
#include "projectfile/projectfile.h"
#include "support/buildfixture.h"
#include "support/printers.h"

#include "support/writableproject.h"
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace bramblet;
using namespace buildfixture;

namespace {

class GameBuildRunnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(makeRuntimeKit(m_dir.filePath("kit")));
        m_doc = std::make_unique<ProjectDocument>(referenceProject(m_dir.filePath("media")));
        QDir().mkpath(m_dir.filePath("work"));
        QDir().mkpath(project());
        // ProjectFile saves the document and reports through the same message recorder as the
        // runner.
        m_file = std::make_unique<ProjectFile>(*m_doc, m_messages, m_dir.filePath("work"));
        FeedbackHooks feedback;
        feedback.status = [this](const QString &text) {
            m_statuses << text;
        };
        feedback.infoBox = [this](const QString &text) {
            // An empty text hides the box, so m_infoShown is false whenever the last call hid it.
            m_events << (text.isEmpty() ? QStringLiteral("hide") : "show " + text);
            m_infoShown = !text.isEmpty();
        };
        m_runner = new GameBuildRunner(
            &m_window, *m_doc, m_messages,
            [this] {
                m_events << "save";
                m_doc->session().projectFolder = project();
                return m_file->save();
            },
            feedback, m_dir.filePath("work"), m_dir.filePath("program"), m_dir.filePath("kit"),
            m_dir.filePath("work/temp"));
    }

    QString project() const { return m_dir.filePath("p"); }
    // Every file of the project folder with its bytes and time.
    QStringList projectFolderState() const
    {
        QStringList state;
        // QDir::Hidden includes hidden files in the listing.
        for (const QFileInfo &f : QDir(project()).entryInfoList(QDir::Files | QDir::Hidden))
            state << f.fileName() + ' ' + QString::number(f.lastModified().toMSecsSinceEpoch())
                    + ' ' + QString::fromLatin1(readFile(f.filePath()).toHex());
        return state;
    }
    // Waits for the runner's end; its outcome, or nothing on a time-out.
    std::optional<bool> waitForTheEnd()
    {
        QEventLoop loop;
        std::optional<bool> outcome;
        QObject::connect(m_runner, &GameBuildRunner::finished, &loop, [&](bool ok) {
            outcome = ok;
            loop.quit();
        });
        // On a time-out the loop quits with outcome still empty, and callers treat that as a
        // failure.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        return outcome;
    }

    QTemporaryDir m_dir;
    QWidget m_window;
    std::unique_ptr<ProjectDocument> m_doc;
    RecordingMessages m_messages;
    std::unique_ptr<ProjectFile> m_file;
    GameBuildRunner *m_runner = nullptr;
    QStringList m_events, m_statuses;
    bool m_infoShown = false;
};

} // namespace

// The build works on the project as it was when the checks passed: what
// changes while the window waits for the second phase is not built, and a
// second request meanwhile is ignored.
TEST_F(GameBuildRunnerTest, BuildsASnapshotOnceAndGivesTheWindowBack)
{
    // The file answer is the target, and the single No answers the final start question.
    m_messages.fileAnswers << m_dir.filePath("games/Moor.exe");
    m_messages.answers = { Messages::Answer::No };
    m_runner->makeGame();
    ASSERT_TRUE(m_runner->running());
    writeFile(m_dir.filePath("media/late.wav"), "late");
    // writableProject gives write access to the project behind the document. The sound added here,
    // while the build waits, must not reach sfx.dat.
    writableProject(*m_doc).soundPool.fill(9, "late")->folder = m_dir.filePath("media/late.wav");
    m_runner->makeGame(); // ignored: no second dialog
    EXPECT_EQ(m_messages.dialogs.size(), 1);

    const std::optional<bool> outcome = waitForTheEnd();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(*outcome) << m_messages.lastText().toStdString();
    EXPECT_TRUE(m_window.isEnabled());
    EXPECT_FALSE(m_doc->session().projectBusy);
    EXPECT_FALSE(m_runner->running());
    const QString listing = run("unzip", { "-l", m_dir.filePath("games/data/sfx.dat") }).out;
    EXPECT_TRUE(listing.contains("door.wav"));
    EXPECT_FALSE(listing.contains("late.wav"));
    EXPECT_EQ(m_messages.lastText(),
              "Game was created in " + m_dir.filePath("games/Moor.exe") + " .\r\rStart now?");
}

// The runtime folder comes from chooseRuntimeKit's file answer. With no kit there, the build stops
// before it writes anything.
TEST_F(GameBuildRunnerTest, TheRuntimeFolderIsASetting)
{
    EXPECT_EQ(m_runner->runtimeKit(), m_dir.filePath("kit"));
    m_messages.fileAnswers << m_dir.filePath("elsewhere");
    m_runner->chooseRuntimeKit();
    EXPECT_EQ(m_runner->runtimeKit(), m_dir.filePath("elsewhere"));
    // A build then misses the runtime there and says so before writing.
    m_messages.fileAnswers << m_dir.filePath("games/Moor.exe");
    m_runner->makeGame();
    EXPECT_FALSE(m_runner->running());
    EXPECT_TRUE(m_messages.lastText().startsWith("The game runtime is incomplete."));
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("games")));
}

// The box that says "Checking Project..." goes before the save asks or
// the target dialog opens.
TEST_F(GameBuildRunnerTest, TheCheckingBoxGoesBeforeTheSave)
{
    // Only the first three events are pinned: the box shows and hides, and only then does the save
    // hook run.
    m_messages.fileAnswers << m_dir.filePath("games/Moor.exe");
    m_messages.answers = { Messages::Answer::No };
    m_runner->makeGame();
    ASSERT_GE(m_events.size(), 3);
    EXPECT_EQ(m_events.mid(0, 3), QStringList({ "show Checking Project...", "hide", "save" }));
    // value_or(false) turns a time-out into a test failure. The steps' status texts are then only
    // required to be present, not in any order.
    ASSERT_TRUE(waitForTheEnd().value_or(false)) << m_messages.lastText().toStdString();
    // The steps tell their progress as they go.
    for (const QString &status :
         { QString("Rendering Fonts... (1)"), QString("Updating Languages"),
           QString("Creating gfx.dat... : bg"), QString("Creating gfx.dat... : load"),
           QString("Creating sfx.dat... : hello") })
        EXPECT_TRUE(m_statuses.contains(status)) << status.toStdString();
}

// A second phase that fails gives the window back, clears the busy flag
// and hides the box before the error is shown.
TEST_F(GameBuildRunnerTest, AFailedBuildGivesTheWindowBack)
{
    m_messages.fileAnswers << m_dir.filePath("games/Moor.exe");
    m_runner->makeGame();
    ASSERT_TRUE(m_runner->running());
    // The kit file is removed after the checks passed, so only the second phase can notice it is
    // gone.
    QFile::remove(m_dir.filePath("kit/bass_fx.dll"));
    const std::optional<bool> outcome = waitForTheEnd();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(*outcome);
    EXPECT_TRUE(m_window.isEnabled());
    EXPECT_FALSE(m_doc->session().projectBusy);
    EXPECT_FALSE(m_infoShown);
    EXPECT_FALSE(m_runner->running());
    // The error names the missing file's path. Neither the target nor the games/vuzevoduv path is
    // created.
    EXPECT_EQ(m_messages.shown.last().icon, Messages::Icon::Error);
    EXPECT_TRUE(m_messages.lastText().contains(m_dir.filePath("kit/bass_fx.dll")));
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("games/vuzevoduv")));
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("games/Moor.exe")));
}

// The Android set leaves every file of the project folder as the save left
// it, the part files included.
TEST_F(GameBuildRunnerTest, TheAndroidSetLeavesTheProjectFolderAlone)
{
    // A successful Android set sets gameBuiltBefore. The project folder then holds exactly the
    // .adv file and four numbered part files, and the set's part 003 lies under work/temp/game.
    m_messages.fileAnswers << m_dir.filePath("games/Moor.apk");
    m_runner->makeAndroidSet();
    ASSERT_TRUE(m_doc->session().gameBuiltBefore) << m_messages.lastText().toStdString();
    const QStringList state = projectFolderState();
    QStringList names;
    for (const QString &entry : state)
        names << entry.section(' ', 0, 0);
    EXPECT_EQ(names, QStringList({ "Moor.001", "Moor.002", "Moor.003", "Moor.004", "Moor.adv" }));
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath("work/temp/game/game.003")));

    // A second set saves again; nothing else touches the folder.
    m_messages.answers = { Messages::Answer::Yes }; // update
    // The Yes answers the update question a second set asks. Afterwards the folder still has five
    // files, each with a name from the first run.
    m_runner->makeAndroidSet();
    EXPECT_EQ(projectFolderState().size(), 5);
    for (const QString &name : names)
        EXPECT_TRUE(QFileInfo::exists(project() + '/' + name)) << name.toStdString();
    EXPECT_TRUE(m_window.isEnabled());
    EXPECT_FALSE(m_runner->running());
}

// However the first phase is refused or cancelled, the status line that
// said "Checking Project..." is empty afterwards and the box is gone.
TEST_F(GameBuildRunnerTest, EveryRefusalOfTheFirstPhaseEmptiesTheStatusLine)
{
    // Each case breaks one precondition or gives one refusing answer, then starts a game or an
    // Android set. However the first phase stops, the runner is not running, "Checking Project..."
    // was shown, the last status is empty, and the box is hidden. An empty message skips the text
    // check; the script error and the cancelled dialog use this.
    const QString game = m_dir.filePath("games/Moor.exe");
    const struct
    {
        const char *name;
        std::function<void()> arrange;
        QString target;
        QString message;
        bool android = false;
    } cases[] = {
        { "missing media file", [&] { QFile::remove(m_dir.filePath("media/hello.wav")); }, game,
          "The File " + m_dir.filePath("media/hello.wav") + " does not exist." },
        { "no font", [&] { writableProject(*m_doc).fonts.free(1); }, game,
          "You have to define a font first." },
        { "font size 41", [&] { writableProject(*m_doc).fonts.get(1)->size = 41; }, game,
          "The font 1 \"DejaVu Sans\" has the size 41; only sizes from 6 to 40 can be built." },
        { "no start script", [&] { writableProject(*m_doc).gameSettings.startScript.clear(); },
          game, "You have to define a cutscene as a startscript." },
        { "missing runtime", [&] { QFile::remove(m_dir.filePath("kit/engine.dat")); }, game,
          "The game runtime is incomplete. These files are missing:\n"
              + m_dir.filePath("kit/engine.dat") },
        { "script error",
          [&] {
              writableProject(*m_doc).cutscenes.fill(3, "broken")->script =
                  Script(QStringList { "speech(bob;no end" });
          },
          game,
          {} },
        { "refused target",
          {},
          m_dir.filePath("kit/Moor.exe"),
          GameBuildCommand::refusedTargetText() },
        { "cancelled dialog", {}, QString(), {} },
        { "Android set without a font", [&] { writableProject(*m_doc).fonts.free(1); },
          m_dir.filePath("games/Moor.apk"), "You have to define a font first.", true },
        { "Android set into the kit",
          {},
          m_dir.filePath("kit/Moor.apk"),
          GameBuildCommand::refusedTargetText(),
          true },
        { "foreign folder not confirmed",
          [&] { writeFile(m_dir.filePath("foreign/letter.txt"), "mine"); },
          m_dir.filePath("foreign/Moor.exe"),
          GameBuildCommand::foreignFolderQuestion(m_dir.filePath("foreign")) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp builds a new document, file and runner so one case's arrange step does not carry
        // over. The temporary folder and the recorded lists persist, hence the clears below.
        SetUp();
        m_statuses.clear();
        m_messages.shown.clear();
        // One file answer per case: the target path, or an empty string, which acts as the
        // cancelled dialog. The No refuses any question, such as the foreign-folder one, so the
        // build must stop there.
        m_messages.fileAnswers = { c.target };
        m_messages.answers = { Messages::Answer::No };
        if (c.arrange)
            c.arrange();
        if (c.android)
            m_runner->makeAndroidSet();
        else
            m_runner->makeGame();
        EXPECT_FALSE(m_runner->running());
        EXPECT_TRUE(m_statuses.contains("Checking Project..."));
        ASSERT_FALSE(m_statuses.isEmpty());
        EXPECT_EQ(m_statuses.last(), "");
        EXPECT_FALSE(m_infoShown);
        if (!c.message.isEmpty())
            EXPECT_EQ(m_messages.lastText(), c.message);
        EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("games/vuzevoduv")));
    }
}
