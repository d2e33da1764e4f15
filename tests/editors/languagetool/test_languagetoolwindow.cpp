/*
 * Drives the language tool window through its widgets against a writable project, checking the
 * translate grid, text and voice entry, search, language deletion, reports of dropped
 * translations, repeated lines, exports and key handling. Each test starts from a fixture holding
 * one cutscene of twenty speech lines, a document whose project folder is a temporary directory, a
 * recording message sink and the text entry form the window asks for names. Entries are marked as
 * seen only once the translate page shows them, so most tests call open() and then
 * showTranslatePage() before reading the grid.
 */
#include "editors/languagetool/languagetoolwindow.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/languagetool.h"
#include "model/edit/translationlists.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "support/widgettest.h"
#include "widgets/textentryform.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "support/writableproject.h"
#include <gtest/gtest.h>

using namespace bramblet;

namespace {

class LanguageToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The interface language is fixed before any widget is built, so texts compared through
        // uiText() come from the same language the window uses.
        setUiLanguage(QStringLiteral("EN"));
        QStringList script;
        for (int i = 1; i <= 20; ++i)
            script << QStringLiteral("speech (Bob ; Line %1 ; v%1)").arg(i);
        // The script goes into cutscene 1, the one the export test appends to through at(1).
        project.cutscenes.fill(1, QStringLiteral("intro"))->script = script;
        // The folder is set before the window is built, so the default dialogue folder derives
        // from the temporary directory.
        document.session().projectFolder = dir.path();
        textEntry = std::make_unique<TextEntryForm>(document, messages);
        tool = std::make_unique<LanguageToolWindow>(document, messages, *textEntry, dir.path());
    }
    // A missing item reads as an empty string, so comparing with QString() covers both empty and
    // absent cells.
    QString cell(int row, int column)
    {
        QTableWidgetItem *i = tool->grid()->item(row, column);
        return i ? i->text() : QString();
    }

    // Declared first, the directory is destroyed last, after the window, form and document that
    // point into it.
    QTemporaryDir dir;
    ProjectDocument document;
    // Members initialise in declaration order, so the document exists before this reference binds
    // to its project.
    Project &project = writableProject(document);
    RecordingMessages messages;
    std::unique_ptr<TextEntryForm> textEntry;
    // Declared after the form, the window is destroyed before the form it holds a reference to.
    std::unique_ptr<LanguageToolWindow> tool;
};

} // namespace

TEST_F(LanguageToolTest, TranslatePageShowsEveryEntryAndTakesTranslations)
{
    tool->open({});
    // The default dialogue folder is the project folder joined with the localised dialogues name.
    EXPECT_EQ(tool->dialogueFolderEdit()->text(),
              QDir(dir.path()).filePath(uiText(UiText::Dialogues)));
    tool->showTranslatePage();
    // The update ran: twenty new speech lines, every one with a row.
    EXPECT_EQ(tool->grid()->rowCount(), 20);
    EXPECT_EQ(cell(19, 1), QStringLiteral("Line 20"));
    // Column 1 holds the source text and column 2 the new mark, "X" while only the base language
    // exists.
    EXPECT_EQ(cell(19, 2), QStringLiteral("X"));
    // With no second language the language box stays disabled.
    EXPECT_FALSE(tool->languageBox()->isEnabled());

    // Adding a language through the name dialog.
    tool->addLanguageButton()->click();
    // The button opens the shared entry form; enter() commits the typed name as language slot 1.
    textEntry->edit()->setText(QStringLiteral("Deutsch"));
    textEntry->enter();
    EXPECT_EQ(project.languages[1].name, QStringLiteral("Deutsch"));
    EXPECT_EQ(tool->languageBox()->currentText(), QStringLiteral("Deutsch"));
    // The export box lists the base language and the new one.
    EXPECT_EQ(tool->exportLanguageBox()->count(), 2);
    // Column 4 shows the translation, which starts as a copy of the source text.
    EXPECT_EQ(cell(19, 4), QStringLiteral("Line 20"));
    // Shown once, the entries are no longer new.
    EXPECT_EQ(cell(19, 2), QString());

    tool->grid()->setCurrentCell(19, 1);
    EXPECT_TRUE(tool->textEdit()->isEnabled());
    EXPECT_TRUE(tool->voiceEdit()->isEnabled());
    EXPECT_EQ(tool->textEdit()->text(), QStringLiteral("Line 20"));
    tool->textEdit()->setFocus();
    tool->textEdit()->selectAll();
    // Typing writes through at once, to the project's list and to the grid cell.
    typeText(tool->textEdit(), QStringLiteral("Zeile 20"));
    EXPECT_EQ(project.languages[1].speech[19], QStringLiteral("Zeile 20"));
    EXPECT_EQ(cell(19, 4), QStringLiteral("Zeile 20"));
    tool->voiceEdit()->clear();
    typeText(tool->voiceEdit(), QStringLiteral("z20"));
    EXPECT_EQ(project.languages[1].voicespeech[19], QStringLiteral("z20"));

    // A text category has no voice files.
    tool->selectCategory(TranslationCategory::Showinfo);
    // Switching category rebuilds the grid, here to 19 rows.
    EXPECT_EQ(tool->grid()->rowCount(), 19);
    tool->grid()->setCurrentCell(0, 1);
    EXPECT_FALSE(tool->textEdit()->isEnabled());
}

TEST_F(LanguageToolTest, AVoiceFilePastTheEndOfADamagedVoiceListIsStoredAsShown)
{
    ASSERT_EQ(addLanguage(project, QStringLiteral("Deutsch")), 1);
    tool->open({});
    tool->showTranslatePage();
    // A damaged file: the language's voice list ends after five entries.
    project.languages[1].voicespeech = project.languages[1].voicespeech.mid(0, 5);
    tool->selectCategory(TranslationCategory::Showinfo);
    // Leaving and re-entering the speech category reloads the grid from the truncated list.
    tool->selectCategory(TranslationCategory::Speech);
    // A row past the end of the list shows a single space in the voice column.
    EXPECT_EQ(cell(7, 3), QStringLiteral(" "));

    // Row 8 is past the end, not the first missing entry; row 20 is the
    // last.
    for (const int row : { 7, 19 }) {
        SCOPED_TRACE(row);
        const QString voice = QStringLiteral("neu%1").arg(row + 1);
        tool->grid()->setCurrentCell(row, 1);
        ASSERT_TRUE(tool->voiceEdit()->isEnabled());
        tool->voiceEdit()->setFocus();
        tool->voiceEdit()->selectAll();
        typeText(tool->voiceEdit(), voice);
        // Writing row r grows the list to exactly r + 1 entries: 8 for row 7, then 20 for row 19.
        ASSERT_EQ(project.languages[1].voicespeech.size(), row + 1);
        EXPECT_EQ(project.languages[1].voicespeech[row], voice);
        EXPECT_EQ(cell(row, 3), voice);
    }
    // The entries that were missing are kept as having no voice file.
    EXPECT_EQ(project.languages[1].voicespeech[5], QStringLiteral(" "));
    EXPECT_EQ(project.languages[1].voicespeech[18], QStringLiteral(" "));
    EXPECT_EQ(project.languages[1].voicespeech[7], QStringLiteral("neu8"));
}

TEST_F(LanguageToolTest, SearchAndDeletingTheOnlyLanguage)
{
    ASSERT_EQ(addLanguage(project, QStringLiteral("Deutsch")), 1);
    tool->open({});
    tool->showTranslatePage();
    tool->searchEdit()->setText(QStringLiteral("line 7"));
    tool->searchDown();
    EXPECT_EQ(tool->grid()->currentRow(), 6);
    tool->searchEdit()->setText(QStringLiteral("nothing like it"));
    tool->searchUp();
    // A failed search reports the searched text, a space and the not-found text.
    EXPECT_EQ(messages.lastText(), QStringLiteral("nothing like it ") + uiText(UiText::NotFound));

    // Answers are consumed in order; No keeps the language untouched.
    messages.answers = { Messages::Answer::No };
    tool->deleteLanguageButton()->click();
    EXPECT_EQ(project.languages[1].name, QStringLiteral("Deutsch"));
    messages.answers = { Messages::Answer::Yes };
    tool->deleteLanguageButton()->click();
    EXPECT_TRUE(project.languages[1].name.isEmpty());
    EXPECT_FALSE(tool->languageBox()->isEnabled());
    EXPECT_FALSE(tool->deleteLanguageButton()->isEnabled());
    // After deletion the source column remains while the translation column is empty.
    EXPECT_EQ(cell(0, 1), QStringLiteral("Line 1"));
    EXPECT_EQ(cell(0, 4), QString());
}

TEST_F(LanguageToolTest, DroppedTranslationsAreReported)
{
    ASSERT_EQ(addLanguage(project, QStringLiteral("Deutsch")), 1);
    // A showinfo entry with nothing in the script to match is dropped by the update, in both
    // languages.
    project.languages[0].showinfo = QStringList { "Gone" };
    project.languages[1].showinfo = QStringList { "Weg" };
    tool->open({});
    tool->showTranslatePage();
    ASSERT_FALSE(messages.shown.isEmpty());
    // The report begins with the count of dropped entries, here 1.
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("1 ")));
    EXPECT_TRUE(project.languages[0].showinfo.isEmpty());
    tool->close();
    // Closing clears langListsFresh, so the next opening runs the update again.
    EXPECT_FALSE(document.session().langListsFresh);
}

TEST_F(LanguageToolTest, OneLineRecordedTwiceKeepsBothTranslations)
{
    // The same text with two voices must stay two rows: 20 + 2 = 22.
    project.cutscenes.fill(2, QStringLiteral("start"))->script =
        QStringList { QStringLiteral("speech (Bob ; Hello there ; hello1)"),
                      QStringLiteral("speech (Bob ; Hello there ; door)") };
    ASSERT_EQ(addLanguage(project, QStringLiteral("Deutsch")), 1);
    tool->open({});
    tool->showTranslatePage();
    ASSERT_EQ(tool->grid()->rowCount(), 22);
    const QString translations[] = { QStringLiteral("Hallo da"), QStringLiteral("Hallo du") };
    for (int i = 0; i < 2; ++i) {
        tool->grid()->setCurrentCell(20 + i, 1);
        tool->textEdit()->setFocus();
        tool->textEdit()->selectAll();
        typeText(tool->textEdit(), translations[i]);
    }
    EXPECT_TRUE(document.isModified());

    // Every later opening updates the lists again; nothing is lost.
    for (int round = 1; round <= 2; ++round) {
        tool->close();
        messages.shown.clear();
        tool->open({});
        tool->showTranslatePage();
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.lastText().toStdString();
        ASSERT_EQ(tool->grid()->rowCount(), 22) << round;
        EXPECT_EQ(cell(20, 4), translations[0]) << round;
        EXPECT_EQ(cell(21, 4), translations[1]) << round;
        EXPECT_EQ(project.languages[0].voicespeech.mid(20),
                  (QStringList { QStringLiteral("hello1"), QStringLiteral("door") }));
    }
}

TEST_F(LanguageToolTest, ExportsWriteIntoTheChosenFolders)
{
    tool->open({});
    // The queued answer is returned by the next folder dialog the window asks for.
    messages.fileAnswers = { dir.filePath(QStringLiteral("voices")) };
    // Button2 is the folder button for dialogues, checked through the edit below.
    tool->findChild<QPushButton *>(QStringLiteral("Button2"))->click();
    EXPECT_EQ(tool->dialogueFolderEdit()->text(), dir.filePath(QStringLiteral("voices")));
    tool->exportDialogues();
    EXPECT_EQ(messages.lastText(), uiText(UiText::Done));
    QFile bob(dir.filePath(QStringLiteral("voices/Bob.txt")));
    ASSERT_TRUE(bob.open(QIODevice::ReadOnly));
    // The export writes one file per speaker with lines "(voice) - text" ending in CRLF.
    EXPECT_TRUE(bob.readAll().startsWith("(v1) - Line 1\r\n(v2) - Line 2\r\n"));

    // The new playmusic line must appear in the music list with no voice prefix.
    project.cutscenes.at(1).script->append(QStringLiteral("playmusic (theme)"));
    tool->createSoundLists();
    QFile music(QDir(tool->soundFolderEdit()->text()).filePath(QStringLiteral("musictracks.txt")));
    ASSERT_TRUE(music.open(QIODevice::ReadOnly));
    EXPECT_EQ(music.readAll(), QByteArray(" - theme\r\n"));
}

TEST_F(LanguageToolTest, FollowsTheDocumentWithoutSeeingEntriesWhileHidden)
{
    // The "*NEU*" prefix marks an entry nobody has seen yet.
    project.languages[0].speech = QStringList { "*NEU*Unseen" };
    ASSERT_EQ(addLanguage(project, QStringLiteral("Deutsch")), 1);
    // A project-opened notice refreshes the language boxes even though the window was never
    // opened.
    document.notify(ProjectChange::ProjectOpened);
    EXPECT_EQ(tool->languageBox()->count(), 1);
    EXPECT_EQ(tool->exportLanguageBox()->count(), 2);
    // Nobody saw the entry: it is still new.
    EXPECT_EQ(project.languages[0].speech, QStringList { "*NEU*Unseen" });

    // Opened on the export page, nothing is seen either.
    tool->open({});
    EXPECT_EQ(project.languages[0].speech, QStringList { "*NEU*Unseen" });
}

TEST_F(LanguageToolTest, AKeyInTheEditsMarksTheRowEditedAndEnterMovesOn)
{
    ASSERT_EQ(addLanguage(project, QStringLiteral("Deutsch")), 1);
    tool->open({});
    tool->showTranslatePage();
    // After the page is shown, every row carries the shown-new mark.
    ASSERT_EQ(cell(4, 2), kShownNewMark);
    ASSERT_EQ(cell(5, 2), kShownNewMark);
    tool->grid()->setCurrentCell(4, 1);
    // Marking the document saved clears the modified flag, so the key's effect on it can be
    // observed.
    document.notify(ProjectChange::ProjectSaved);
    ASSERT_FALSE(document.isModified());
    std::vector<ProjectChange> changes;
    QObject::connect(&document, &ProjectDocument::changed,
                     [&](const ProjectChange &c) { changes.push_back(c); });

    // A key released in the voice edit, even one that types nothing.
    QKeyEvent shift(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    // Any key release in the voice edit, even Shift, marks only the current row edited and reports
    // TextsChanged.
    QCoreApplication::sendEvent(tool->voiceEdit(), &shift);
    EXPECT_EQ(cell(4, 2), kEditedNewMark);
    EXPECT_EQ(cell(5, 2), kShownNewMark);
    EXPECT_TRUE(document.isModified());
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back().kind, ProjectChange::TextsChanged);
    EXPECT_EQ(tool->grid()->currentRow(), 4);

    // Enter in the text edit goes to the next row and loads its texts.
    tool->textEdit()->setText(QStringLiteral("Zeile 5"));
    QKeyEvent enter(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    // Return moves to the next row and loads its texts; that row keeps the shown mark because
    // nothing was typed there.
    QCoreApplication::sendEvent(tool->textEdit(), &enter);
    EXPECT_EQ(tool->grid()->currentRow(), 5);
    EXPECT_EQ(tool->textEdit()->text(), QStringLiteral("Line 6"));
    EXPECT_EQ(cell(5, 2), kShownNewMark);

    // On the last row Enter stays.
    tool->grid()->setCurrentCell(19, 1);
    // On the last row Return does not move but still marks the row edited.
    QCoreApplication::sendEvent(tool->textEdit(), &enter);
    EXPECT_EQ(tool->grid()->currentRow(), 19);
    EXPECT_EQ(cell(19, 2), kEditedNewMark);
}
