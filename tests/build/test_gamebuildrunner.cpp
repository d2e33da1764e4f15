/*
 * Drives GameBuildRunner end to end against a runtime kit made by makeRuntimeKit and a reference
 * project, all inside one temporary folder. The fixture gives the runner a save hook that points
 * the session at a project folder and sends ProjectSaved. RecordingMessages supplies scripted
 * replies: fileAnswers for the file choices and answers for questions. makeGame returns with the
 * runner still running, and the end is reported later through the finished signal, which the test
 * waits for in a local event loop.
 */
#include "build/gamebuildrunner.h"

#include "gamebuild/mediaarchives.h"
#include "model/document/projectdocument.h"
#include "model/texts/messages.h"
#include "support/buildfixture.h"
#include "support/printers.h"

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
        // The save hook does not write a file: it sets the project folder, sends ProjectSaved and
        // returns true, so the runner goes ahead as if the save had succeeded.
        m_runner = new GameBuildRunner(
            &m_window, *m_doc, m_messages,
            GameBuildRunner::Hooks { [this] {
                                        m_doc->session().projectFolder = m_dir.filePath("p");
                                        m_doc->notify(ProjectChange::ProjectSaved);
                                        return true;
                                    },
                                     [](const QString &) {},
                                     {},
                                     {} },
            m_dir.filePath("work"), m_dir.filePath("program"), m_dir.filePath("kit"),
            m_dir.filePath("work/temp"));
    }

    QTemporaryDir m_dir;
    QWidget m_window;
    std::unique_ptr<ProjectDocument> m_doc;
    RecordingMessages m_messages;
    GameBuildRunner *m_runner = nullptr;
};

} // namespace

// The build works on the project as it was when the checks passed: what
// changes while the window waits for the second phase is not built, and a
// second request meanwhile is ignored.
TEST_F(GameBuildRunnerTest, BuildsASnapshotOnceAndGivesTheWindowBack)
{
    // The file answer is the build target. The single No answers the closing "Start now?"
    // question.
    m_messages.fileAnswers << m_dir.filePath("games/Moor.exe");
    m_messages.answers = { Messages::Answer::No };
    QEventLoop loop;
    std::optional<bool> outcome;
    QObject::connect(m_runner, &GameBuildRunner::finished, &loop, [&](bool ok) {
        outcome = ok;
        loop.quit();
    });
    // If the build hangs, the timer ends the loop after 60 seconds. outcome then stays empty and
    // the ASSERT below fails.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    m_runner->makeGame();
    ASSERT_TRUE(m_runner->running());
    // The late sound is added after the checks passed, so it must be missing from the archive
    // listing below.
    writeFile(m_dir.filePath("media/late.wav"), "late");
    m_doc->project().soundPool.fill(9, "late")->folder = m_dir.filePath("media/late.wav");
    m_runner->makeGame(); // ignored: no second dialog
    EXPECT_EQ(m_messages.dialogs.size(), 1);

    loop.exec();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(*outcome) << m_messages.lastText().toStdString();
    EXPECT_TRUE(m_window.isEnabled());
    EXPECT_FALSE(m_doc->session().projectBusy);
    EXPECT_FALSE(m_runner->running());
    // sfx.dat is listed with unzip, so it has to be a zip archive.
    const QString listing = run("unzip", { "-l", m_dir.filePath("games/data/sfx.dat") }).out;
    EXPECT_TRUE(listing.contains("door.wav"));
    EXPECT_FALSE(listing.contains("late.wav"));
    EXPECT_EQ(m_messages.lastText(),
              "Game was created in " + m_dir.filePath("games/Moor.exe") + " .\r\rStart now?");
}

// The runtime folder starts as the one given to the constructor, and chooseRuntimeKit takes it
// from the next file answer. Once it points at a folder without the kit, makeGame stops before the
// runner starts, and the games folder is never created.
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
