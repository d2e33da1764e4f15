/*
 * Tests GameBuildCommand's desktop flow. prepareDesktop checks the kit, the fonts and the scripts,
 * calls the save callback, asks for a target or reuses the earlier one, and returns a job only
 * when all of these pass. runDesktopBuild then does the work, and finishDesktop reports the
 * result, sets the session flags and may offer to start the game. The fixture connects
 * RecordingMessages, whose queued file answers and Yes/No answers reply to the dialogs and
 * questions while it records every message and dialog shown. It also sets a save callback that
 * m_saveWorks can make fail and a startGame hook that only records the program. Tests that loop
 * over cases call SetUp again for each case.
 */
#include "gamebuild/buildcommand.h"
#include "support/buildfixture.h"

#include "model/document/projectdocument.h"
#include "model/edit/translationlists.h"
#include "model/texts/messages.h"
#include "projectfile/projectfile.h"
#include "support/guiapp.h"
#include "support/printers.h"

#include "support/writableproject.h"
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

class BuildCommand : public ::testing::Test
{
protected:
    // Calling SetUp again replaces the document, the project file and the command, but m_dir
    // stays, so files saved or built by earlier cases remain; m_messages and m_saveWorks are not
    // reset here.
    void SetUp() override
    {
        ensureGuiApplication();
        ASSERT_TRUE(makeRuntimeKit(kit()));
        m_doc = std::make_unique<ProjectDocument>(referenceProject(m_dir.filePath("media")));
        QDir().mkpath(m_dir.filePath("program"));
        QDir().mkpath(m_dir.filePath("work"));
        QDir().mkpath(m_dir.filePath("games"));
        QDir().mkpath(project());
        m_file = std::make_unique<ProjectFile>(*m_doc, m_messages, m_dir.filePath("work"));
        m_command = std::make_unique<GameBuildCommand>(
            *m_doc, m_messages,
            [this] {
                // A false return makes preparation refuse with "You have to save your project
                // first."
                if (!m_saveWorks)
                    return false;
                m_doc->session().projectFolder = project();
                return m_file->save();
            },
            BuildEnvironment { kit(), m_dir.filePath("program"), m_dir.filePath("work"),
                               QString() });
        // The program is recorded and not launched, and success is reported, so tests can check
        // what would be started.
        m_command->startGame = [this](const QString &program, QString *) {
            m_started << program;
            return true;
        };
    }

    QString project() const { return m_dir.filePath("project"); }
    // What the project folder holds, each file with its bytes.
    QMap<QString, QByteArray> projectFiles() const
    {
        QMap<QString, QByteArray> files;
        // Hidden files are listed as well, so comparisons also catch hidden files left in the
        // folder.
        for (const QString &name : QDir(project()).entryList(QDir::Files | QDir::Hidden))
            files[name] = readFile(project() + '/' + name);
        return files;
    }

    QString kit() const { return m_dir.filePath("kit"); }
    QString game() const { return m_dir.filePath("games/Moor.exe"); }

    // Both phases as the window runs them.
    bool buildAll()
    {
        // Returns false as soon as preparation refuses; otherwise returns what finishDesktop says
        // about the build's result.
        auto job = m_command->prepareDesktop();
        if (!job)
            return false;
        return m_command->finishDesktop(*job, runDesktopBuild(*job));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<ProjectDocument> m_doc;
    RecordingMessages m_messages;
    std::unique_ptr<ProjectFile> m_file;
    std::unique_ptr<GameBuildCommand> m_command;
    QStringList m_started;
    bool m_saveWorks = true;
};

} // namespace

TEST_F(BuildCommand, FirstBuildAsksForTheTargetAndOffersTheStart)
{
    m_messages.fileAnswers << m_dir.filePath("games/Moor"); // typed without ".exe"
    m_messages.answers << Messages::Answer::Yes; // Start now?
    ASSERT_TRUE(buildAll()) << m_messages.lastText().toStdString();
    EXPECT_TRUE(QFileInfo::exists(game()));
    // No file of this name may be left in the games folder; the refusal cases check the same name
    // in three folders.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("games/vuzevoduv")));
    EXPECT_EQ(m_started, QStringList { game() });
    // The two sentences are separated by "\r\r".
    EXPECT_EQ(m_messages.lastText(), "Game was created in " + game() + " .\r\rStart now?");
    EXPECT_TRUE(m_doc->session().gameBuiltBefore);
    // The project remembers the folder of the chosen program as its create path.
    EXPECT_EQ(m_doc->project().createPath, m_dir.filePath("games"));
    EXPECT_FALSE(m_doc->session().soundsChanged);

    // The update goes to the very program chosen before, without a dialog.
    m_messages.shown.clear();
    // The first answer goes to the update question. Since dialogs was not cleared, its single
    // entry is the earlier target choice, so the update opens no new dialog.
    m_messages.answers = { Messages::Answer::Yes, Messages::Answer::No };
    auto job = m_command->prepareDesktop();
    ASSERT_TRUE(job);
    EXPECT_TRUE(job->update);
    EXPECT_EQ(job->programPath, game());
    ASSERT_EQ(m_messages.shown.size(), 2);
    EXPECT_TRUE(m_messages.shown[0].text.contains("bg.png (2x) in gfx.dat"));
    EXPECT_EQ(m_messages.shown[1].text, "Update previously created game?");
    EXPECT_EQ(m_messages.dialogs.size(), 1);
}

TEST_F(BuildCommand, RefusalsLeaveTheTargetAlone)
{
    // Each case prepares the error, gives the dialog its answer and names the last message
    // expected. The cancelled dialog gets an empty answer and expects no message at all.
    const struct
    {
        const char *name;
        std::function<void()> arrange;
        QString answer;
        QString message;
    } cases[] = {
        { "missing kit", [&] { QFile::remove(kit() + "/engine.da2"); }, game(),
          "The game runtime is incomplete. These files are missing:\n" + kit() + "/engine.da2" },
        { "program folder spelled otherwise",
          {},
          m_dir.filePath("program/../program/Moor.exe"),
          "Please do not select the folder of the Bramblet Tool!" },
        { "the kit", {}, kit() + "/Moor.exe", GameBuildCommand::refusedTargetText() },
        { "cancelled dialog", [&] { writableProject(*m_doc).imagePool.free(3); }, QString(),
          QString() },
        { "save not done", [&] { m_saveWorks = false; }, game(),
          "You have to save your project first." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document and command for each case; m_saveWorks is set back at the end of the
        // loop because SetUp leaves it alone.
        SetUp();
        m_messages.shown.clear();
        m_messages.fileAnswers = { c.answer };
        if (c.arrange)
            c.arrange();
        EXPECT_FALSE(m_command->prepareDesktop());
        EXPECT_EQ(m_messages.lastText(), c.message);
        // After a refusal, the file is absent from the games folder, the program folder and the
        // kit.
        EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("games/vuzevoduv")));
        EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("program/vuzevoduv")));
        EXPECT_FALSE(QFileInfo::exists(kit() + "/vuzevoduv"));
        m_saveWorks = true;
    }
}

// A font size the chooser cannot give (a damaged or hand-made file) is
// refused before anything is saved, naming the font and the sizes that
// build; the project keeps the size it was read with.
TEST_F(BuildCommand, FontSizesOutsideSixToFortyAreRefusedBeforeTheSave)
{
    const struct
    {
        int size;
        bool builds;
    } cases[] = {
        { 6, true },   { 40, true },          { 5, false },
        { 41, false }, { 2147483647, false }, { -12, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        SetUp();
        Project &p = writableProject(*m_doc);
        p.fonts.fill(2, "DejaVu Serif")->size = 14;
        // The odd font is the last one, so a check of the first alone passes.
        GameFont *odd = p.fonts.fill(3, "DejaVu Sans Mono");
        odd->size = c.size;
        m_doc->notify(ProjectChange::FontsChanged);
        // A build that passed before left its files: a refusal leaves them.
        const QMap<QString, QByteArray> saved = projectFiles();
        const QStringList games = QDir(m_dir.filePath("games")).entryList(QDir::NoDotAndDotDot);
        m_messages.shown.clear();
        m_messages.dialogs.clear();
        m_messages.fileAnswers = { game() };
        const auto job = m_command->prepareDesktop();
        // Only sizes from 6 to 40 give a job; either way, the font keeps the size that was set.
        EXPECT_EQ(job.has_value(), c.builds) << m_messages.lastText().toStdString();
        EXPECT_EQ(m_doc->project().fonts.at(3).size, c.size);
        if (c.builds)
            continue;
        // The message names the font's slot number, its name and its size.
        EXPECT_EQ(m_messages.lastText(),
                  QStringLiteral("The font 3 \"DejaVu Sans Mono\" has the size %1; only sizes "
                                 "from 6 to 40 can be built.")
                      .arg(c.size));
        EXPECT_EQ(m_messages.shown.last().icon, Messages::Icon::Error);
        EXPECT_EQ(projectFiles(), saved);
        // No dialog is opened, so the font check runs before the target is chosen.
        EXPECT_TRUE(m_messages.dialogs.isEmpty());
        EXPECT_EQ(QDir(m_dir.filePath("games")).entryList(QDir::NoDotAndDotDot), games);
        EXPECT_TRUE(m_doc->isModified());
    }
}

TEST_F(BuildCommand, AForeignFolderIsOnlyUsedWhenConfirmed)
{
    // A foreign file makes the games folder one the tool did not fill.
    writeFile(m_dir.filePath("games/letter.txt"), "mine");
    m_messages.fileAnswers << game();
    // Answering No to the question about the folder refuses the build, and the question is the
    // last message.
    m_messages.answers << Messages::Answer::No;
    EXPECT_FALSE(m_command->prepareDesktop());
    EXPECT_EQ(m_messages.lastText(),
              GameBuildCommand::foreignFolderQuestion(m_dir.filePath("games")));
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("games/vuzevoduv")));

    m_messages.fileAnswers << game();
    // Yes to using the folder, then No to "Start now?", so nothing is started.
    m_messages.answers = { Messages::Answer::Yes, Messages::Answer::No };
    ASSERT_TRUE(buildAll());
    EXPECT_TRUE(m_started.isEmpty());
    // Its own game is no stranger: no question the next time.
    m_doc->session().gameBuiltBefore = false;
    m_messages.shown.clear();
    m_messages.fileAnswers << game();
    m_messages.answers = { Messages::Answer::No };
    ASSERT_TRUE(buildAll());
    EXPECT_EQ(m_messages.shown.size(), 2); // the name warning, then "Start now?"
}

TEST_F(BuildCommand, AFailedBuildIsReportedNotCelebrated)
{
    m_messages.fileAnswers << game();
    // The kit is still complete while preparing, so the job is made.
    auto job = m_command->prepareDesktop();
    ASSERT_TRUE(job);
    // Removing a library after preparing makes only the build step fail.
    QFile::remove(kit() + "/bass.dll");
    EXPECT_FALSE(m_command->finishDesktop(*job, runDesktopBuild(*job)));
    EXPECT_TRUE(m_messages.lastText().contains(kit() + "/bass.dll"));
    EXPECT_EQ(m_messages.shown.last().icon, Messages::Icon::Error);
    // A failed build leaves the session flag unset and writes no program.
    EXPECT_FALSE(m_doc->session().gameBuiltBefore);
    EXPECT_FALSE(QFileInfo::exists(game()));
}

TEST_F(BuildCommand, TranslationsOfLinesInUseSurviveAndLossesAreTold)
{
    Project &p = writableProject(*m_doc);
    // The two statements share the text "Hello there" but name different recordings; index 2
    // ("Gone") is used by no script.
    p.cutscenes.get(1)->script =
        QStringList { "speech(bob;Hello there;hello.wav)", "speech(bob;Hello there;door.wav)" };
    LanguageTexts &origin = p.languages[0];
    origin.speech = { "Hello there", "Hello there", "Gone" };
    origin.voicespeech = { "hello.wav", "door.wav", "gone.wav" };
    // The new language gets index 1.
    ASSERT_EQ(addLanguage(p, "Deutsch"), 1);
    p.languages[1].speech = { "Hallo da", "Hallo du", "Weg" };

    m_messages.fileAnswers << game();
    m_messages.answers << Messages::Answer::No; // Start now?
    ASSERT_TRUE(buildAll()) << m_messages.lastText().toStdString();
    // The placed door's "Hi" comes after them.
    EXPECT_EQ(p.languages[1].speech.mid(0, 2), (QStringList { "Hallo da", "Hallo du" }));
    EXPECT_EQ(p.languages[1].voicespeech.mid(0, 2), (QStringList { "hello.wav", "door.wav" }));
    const QByteArray translations =
        run("unzip", { "-p", m_dir.filePath("games/data/game.dat"), "game.004" }).out;
    EXPECT_TRUE(translations.contains("Hallo du")) << translations.toStdString();
    EXPECT_FALSE(translations.contains("Weg"));
    // Each recording's statement names its own line, so the game shows "Hallo du" for the door.
    const QByteArray scripts =
        run("unzip", { "-p", m_dir.filePath("games/data/game.dat"), "game.003" }).out;
    // The two statements carry indices 00000 and 00001, each pointing at its own line of
    // translations.
    EXPECT_TRUE(scripts.contains("speech(bob;|#00000#|Hello there;|#00000#|hello.wav)"))
        << scripts.toStdString();
    EXPECT_TRUE(scripts.contains("speech(bob;|#00001#|Hello there;|#00001#|door.wav)"))
        << scripts.toStdString();

    // Only the line no script uses any more was dropped, and the build says so.
    QStringList texts;
    for (const auto &shown : m_messages.shown)
        texts << shown.text;
    // The text droppedTranslationsText gives for 1 is shown exactly once.
    EXPECT_EQ(texts.count(droppedTranslationsText(1)), 1) << texts.join('|').toStdString();

    // A second build keeps them and has nothing to tell.
    m_messages.shown.clear();
    // On the second build: Yes to the update, No to "Start now?".
    m_messages.answers = { Messages::Answer::Yes, Messages::Answer::No };
    ASSERT_TRUE(buildAll()) << m_messages.lastText().toStdString();
    EXPECT_EQ(p.languages[1].speech.mid(0, 2), (QStringList { "Hallo da", "Hallo du" }));
    for (const auto &shown : m_messages.shown)
        EXPECT_NE(shown.text, droppedTranslationsText(1));
}

// A text the code page cannot hold is saved as "?" after the question; the
// game is made of those saved bytes, build after build, and the part files
// the save kept for it are gone afterwards.
TEST_F(BuildCommand, TextOutsideTheCodePageIsBuiltAsSaved)
{
    writableProject(*m_doc).cutscenes.fill(3, "greet")->script =
        Script(QStringList { QString::fromUtf8("speech(bob;Cześć;hello.wav)") });
    // The same project is built once fresh and once as an update; both must pack the saved "?"
    // bytes.
    for (const bool update : { false, true }) {
        SCOPED_TRACE(update);
        m_messages.shown.clear();
        m_messages.fileAnswers = { game() };
        // The save's question, the update question on the second build,
        // then "Start now?".
        m_messages.answers = { Messages::Answer::Yes };
        if (update)
            m_messages.answers << Messages::Answer::Yes;
        m_messages.answers << Messages::Answer::No;
        ASSERT_TRUE(buildAll()) << m_messages.lastText().toStdString();
        // The second message shown is the save's question, and it names the letter it cannot hold.
        EXPECT_TRUE(m_messages.shown[1].text.contains(QString::fromUtf8("\"ś\"")))
            << m_messages.shown[1].text.toStdString();
        const QByteArray scripts =
            run("unzip", { "-p", m_dir.filePath("games/data/game.dat"), "game.003" }).out;
        EXPECT_TRUE(QString::fromLatin1(scripts).contains(QRegularExpression(
            R"(\r\nspeech\(bob;\|#\d{5}#\|Cze\?\?;\|#00000#\|hello\.wav\)\r\n)")))
            << scripts.toStdString();
        // After each build only Moor.adv is left in the project folder; the part files are
        // removed.
        EXPECT_EQ(projectFiles().keys(), QStringList { "Moor.adv" });
    }
}

// "No" to the update: the flag goes, the target dialog offers the
// project's program, and every archive is made anew.
TEST_F(BuildCommand, NoToTheUpdateBuildsAnew)
{
    // The first build, answering No to "Start now?".
    m_messages.fileAnswers << game();
    m_messages.answers = { Messages::Answer::No };
    ASSERT_TRUE(buildAll());
    const QDateTime old(QDate(2001, 1, 1), QTime(0, 0));
    for (const char *name : { "gfx.dat", "sfx.dat" }) {
        QFile f(m_dir.filePath("games/data/") + name);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The archives are given an old time so the checks below can see whether they are made
        // anew.
        f.setFileTime(old, QFileDevice::FileModificationTime);
    }

    m_messages.shown.clear();
    m_messages.dialogs.clear();
    m_messages.fileAnswers << game();
    // No to the update question, then No to "Start now?" after finishing.
    m_messages.answers = { Messages::Answer::No, Messages::Answer::No };
    auto job = m_command->prepareDesktop();
    ASSERT_TRUE(job);
    EXPECT_EQ(m_messages.shown[1].text, "Update previously created game?");
    EXPECT_FALSE(m_doc->session().gameBuiltBefore);
    EXPECT_FALSE(job->update);
    ASSERT_EQ(m_messages.dialogs.size(), 1);
    // The dialog suggests the program's file name and opens in the folder of the earlier build.
    EXPECT_EQ(m_messages.dialogs[0].suggested, "Moor.exe");
    EXPECT_EQ(m_messages.dialogs[0].folder, m_dir.filePath("games"));
    ASSERT_TRUE(m_command->finishDesktop(*job, runDesktopBuild(*job)));
    for (const char *name : { "gfx.dat", "sfx.dat" })
        EXPECT_NE(QFileInfo(m_dir.filePath("games/data/") + name).lastModified(), old) << name;
}

// A script that does not pass the check stops the build before the save:
// the status line is emptied, nothing is written, no marker is left.
TEST_F(BuildCommand, AScriptFaultStopsBeforeTheSave)
{
    QStringList statuses;
    // Records every status text the command sets, in order.
    m_command->setStatus([&](const QString &text) { statuses << text; });
    writableProject(*m_doc).cutscenes.fill(3, "broken")->script =
        Script(QStringList { "speech(bob;no end" });
    m_messages.fileAnswers << game();
    EXPECT_FALSE(m_command->prepareDesktop());
    ASSERT_FALSE(statuses.isEmpty());
    // The status line is set to empty when the command stops.
    EXPECT_EQ(statuses.last(), "");
    EXPECT_TRUE(statuses.contains("Checking Scripts..."));
    // Nothing is saved and no dialog opens: the script check runs before both.
    EXPECT_TRUE(projectFiles().isEmpty());
    EXPECT_TRUE(m_messages.dialogs.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("games/vuzevoduv")));
}

// "Start now?" answered Yes for a program this computer cannot run: the
// user hears why, and where the game is.
TEST_F(BuildCommand, AGameThatCannotStartSaysSo)
{
    // A second command without the startGame hook, so it really tries to start the built program.
    GameBuildCommand command(
        *m_doc, m_messages,
        [this] {
            m_doc->session().projectFolder = project();
            return m_file->save();
        },
        BuildEnvironment { kit(), m_dir.filePath("program"), m_dir.filePath("work"), QString() });
    m_messages.fileAnswers << game();
    m_messages.answers = { Messages::Answer::Yes };
    auto job = command.prepareDesktop();
    ASSERT_TRUE(job);
    ASSERT_TRUE(command.finishDesktop(*job, runDesktopBuild(*job)));
    const RecordingMessages::Shown &last = m_messages.shown.last();
    EXPECT_EQ(last.icon, Messages::Icon::Error);
    EXPECT_TRUE(last.text.startsWith("The game \"" + game() + "\" could not be started: "))
        << last.text.toStdString();
    EXPECT_TRUE(last.text.contains("folder \"" + m_dir.filePath("games") + "\""));
    // The text after the first ": ", up to its first line break, holds the reason and must not be
    // empty.
    EXPECT_GT(last.text.section(": ", 1).section('\n', 0, 0).size(), 0);
}
