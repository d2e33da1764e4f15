/*
 * Tests exporting a project's dialogue and sound names to text files and the translation grid used
 * to edit a language's texts. ExportTest builds one project, collects export files with various
 * options, writes them into a temporary folder and reads the bytes back. GridTest fills the origin
 * language's lists directly, adds a language, then checks grid rows, edits made through the
 * document, searching and row heights. The later grid tests also watch which change kinds the
 * document announces, and whether the lists are already updated when it does.
 */
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/languagetool.h"
#include "model/edit/translationlists.h"
#include "model/texts/messages.h"
#include "support/printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/writableproject.h"
#include <functional>
#include <gtest/gtest.h>

using namespace bramblet;

namespace {

// Two speakers with voices in a free script, one more line each in a
// placed object of slot 230 and in a walkmap cell of the double map's far
// half, and a few sounds; "hi1" and "step" are in the sound pool.
struct ExportTest : ::testing::Test
{
    ProjectDocument doc;
    // Declared after doc so the document exists when the reference is bound; edits through p are
    // seen by calls that take doc.
    Project &p = writableProject(doc);
    QTemporaryDir dir;

    ExportTest()
    {
        p.cutscenes.fill(1, "intro")->script = QStringList {
            "speech (Bob ; Hello there ; hello1)",
            "speech (Ann ; Hi Bob ; HI1) speech (Bob ; second on the line ; x)",
            "offspeech (1 ; 2 ; Somebody calls ; call)",
            "speech (Bob ; No voice yet)",
            "playsound (door ; 80) playsound (step)",
            "loopsound (rain)",
            "playmusic (theme)",
        };
        Room *hall = p.rooms.fill(1, "Hall");
        hall->placedObjects.fill(230, "door")->script =
            QStringList { "speech (Ann ; From the door ; ann2)" };
        hall->walkmap.setScript(150, 90, { "speech (Bob ; Far cell ; bob3) playsound (far)" });
        p.soundPool.fill(1, "hi1");
        p.soundPool.fill(2, "step");
    }

    QString folder() const { return dir.filePath("Dialogues"); }
    // The bytes of an exported file, shown as Latin-1 text.
    QString file(const QString &name) const
    {
        QFile f(QDir(folder()).filePath(name));
        // Latin-1 maps each byte to one character, so the comparisons below check the CRLF endings
        // exactly; a file that cannot be opened reads as "(missing)" and fails them.
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll())
                                           : QStringLiteral("(missing)");
    }
    void write(const ExportFiles &files)
    {
        RecordingMessages m;
        // Each write must succeed without showing any message.
        ASSERT_TRUE(writeExportFiles(folder(), files, m));
        EXPECT_TRUE(m.shown.isEmpty());
    }
};

} // namespace

TEST_F(ExportTest, DialoguesWithVoicesPerSpeaker)
{
    write(collectDialogueExport(p, DialogueExportOptions()));
    // Each line is the voice in brackets, " - " and the text, ended by CRLF.
    EXPECT_EQ(file("Bob.txt"), "(hello1) - Hello there\r\n(bob3) - Far cell\r\n");
    // Ann's first line has its voice in the pool already.
    EXPECT_EQ(file("Ann.txt"), "(ann2) - From the door\r\n");
    EXPECT_EQ(file("offspeech.txt"), "(call) - Somebody calls\r\n");
    // Under the default options a line with no voice goes to this file instead, as bare text.
    EXPECT_EQ(file("vergessen.txt"), "No voice yet\r\n");
    // Four files: Bob, Ann, offspeech and vergessen.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 4);
}

TEST_F(ExportTest, DialoguesWithoutVoicesAndASecondRun)
{
    write(collectDialogueExport(p, DialogueExportOptions()));
    DialogueExportOptions plain;
    plain.includeVoices = false;
    write(collectDialogueExport(p, plain));
    // Each file holds the second run only; vergessen.txt has nothing to say
    // and is gone.
    EXPECT_EQ(file("Bob.txt"), " - Hello there\r\n - No voice yet\r\n - Far cell\r\n");
    EXPECT_EQ(file("Ann.txt"), " - Hi Bob\r\n - From the door\r\n");
    EXPECT_EQ(file("offspeech.txt"), " - Somebody calls\r\n");
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath("vergessen.txt")));
}

TEST_F(ExportTest, DialogueOptions)
{
    // Repeats the voice hello1, so the repeated-voice option has a line to drop.
    p.cutscenes.at(1).script->append("speech (Bob ; Hello again ; hello1)");
    // The first row, all three options on, matches the default output. Turning repeats off lists
    // "Hello again"; turning pool skipping off lists Ann's "HI1" line, written with its voice as
    // "(hi1)".
    const struct
    {
        bool forgotten, repeated, pool;
        const char *bob, *ann;
    } cases[] = {
        { true, true, true, "(hello1) - Hello there\r\n(bob3) - Far cell\r\n",
          "(ann2) - From the door\r\n" },
        { true, false, true,
          "(hello1) - Hello there\r\n(hello1) - Hello again\r\n(bob3) - Far cell\r\n",
          "(ann2) - From the door\r\n" },
        { true, true, false, "(hello1) - Hello there\r\n(bob3) - Far cell\r\n",
          "(hi1) - Hi Bob\r\n(ann2) - From the door\r\n" },
    };
    for (const auto &c : cases) {
        DialogueExportOptions o;
        o.listForgotten = c.forgotten;
        o.skipRepeatedVoices = c.repeated;
        o.skipVoicesInPool = c.pool;
        write(collectDialogueExport(p, o));
        EXPECT_EQ(file("Bob.txt"), c.bob);
        EXPECT_EQ(file("Ann.txt"), c.ann);
    }
    DialogueExportOptions noForgotten;
    noForgotten.listForgotten = false;
    write(collectDialogueExport(p, noForgotten));
    // With forgotten lines not listed, no vergessen.txt is written.
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath("vergessen.txt")));
}

TEST_F(ExportTest, DialoguesInATranslation)
{
    // Builds the origin lists from the scripts before a language is added, so "Hello there" has an
    // entry to translate.
    updateTranslationLists(doc);
    ASSERT_EQ(addLanguage(p, "Deutsch"), 1);
    // Showing the speech tab takes the new marks off; the offspeech text
    // is still marked new and stays as written.
    fillTranslationGrid(p, TranslationCategory::Speech, 1);
    const int hello = int(p.languages[0].speech.indexOf("Hello there"));
    ASSERT_GE(hello, 0);
    setTranslationText(doc, TranslationCategory::Speech, 1, hello, "Hallo");
    setTranslationVoice(doc, TranslationCategory::Speech, 1, hello, "hallo1");

    DialogueExportOptions o;
    o.language = 1;
    write(collectDialogueExport(p, o));
    // The translated entry uses its new text and voice; "Far cell" was not translated and keeps
    // its own.
    EXPECT_EQ(file("Bob.txt"), "(hallo1) - Hallo\r\n(bob3) - Far cell\r\n");
    EXPECT_EQ(file("offspeech.txt"), "(call) - Somebody calls\r\n");
}

TEST_F(ExportTest, SpeakerNamesStayInsideTheFolder)
{
    const struct
    {
        const char *speaker, *file;
    } cases[] = {
        { "Bob", "Bob.txt" },
        { "../evil", "___evil.txt" },
        { "a\\b", "a_b.txt" },
        { ".hidden", "_hidden.txt" },
        { "tab\there", "tab_here.txt" },
        { "", "_.txt" },
        { "Offspeech", "Offspeech_.txt" },
        { "vergessen", "vergessen_.txt" },
    };
    // Slashes, backslashes and tabs become "_", as do dots at the start; inner dots stay.
    // "../../outside" gives "___.._outside". An empty name gives "_", and a name equal to one of
    // the export's own file names, in either case, gets a trailing "_".
    for (const auto &c : cases)
        EXPECT_EQ(speakerFileName(QString::fromUtf8(c.speaker)), QString::fromUtf8(c.file));

    p.cutscenes.at(1).script =
        QStringList { "speech (../../outside ; Escape ; e1)", "speech (offspeech ; Mine ; m1)",
                      "offspeech (1 ; 2 ; Theirs ; t1)" };
    write(collectDialogueExport(p, DialogueExportOptions()));
    // The speaker's path never leaves the export folder.
    EXPECT_FALSE(QFile::exists(dir.filePath("outside.txt")));
    EXPECT_EQ(file("___.._outside.txt"), "(e1) - Escape\r\n");
    // A speaker called "offspeech" gets its own file and is not mixed with offspeech lines.
    EXPECT_EQ(file("offspeech_.txt"), "(m1) - Mine\r\n");
    EXPECT_EQ(file("offspeech.txt"), "(t1) - Theirs\r\n");
}

TEST_F(ExportTest, SoundLists)
{
    write(collectSoundLists(p, SoundListOptions()));
    // The volume argument is dropped, and "step" is left out because it is in the sound pool.
    EXPECT_EQ(file("sounds.txt"), " - door\r\n - far\r\n");
    EXPECT_EQ(file("loopsounds.txt"), " - rain\r\n");
    EXPECT_EQ(file("musictracks.txt"), " - theme\r\n");

    SoundListOptions o;
    o.skipNamesInPool = false;
    o.music = false;
    p.cutscenes.at(1).script->append("loopsound (door)");
    write(collectSoundLists(p, o));
    // A name is listed once, in the first list that takes it; an unticked
    // list is left alone.
    EXPECT_EQ(file("sounds.txt"), " - door\r\n - step\r\n - far\r\n");
    EXPECT_EQ(file("loopsounds.txt"), " - rain\r\n");
    // Music is unticked, so the file from the first run is untouched.
    EXPECT_EQ(file("musictracks.txt"), " - theme\r\n");
}

TEST_F(ExportTest, AFolderThatCannotBeMadeIsReported)
{
    RecordingMessages m;
    // The parent folders do not exist, so the export fails and reports it once.
    EXPECT_FALSE(writeExportFiles(dir.filePath("no/such/parent"),
                                  collectDialogueExport(p, DialogueExportOptions()), m));
    EXPECT_EQ(m.shown.size(), 1);
}

namespace {

struct GridTest : ::testing::Test
{
    ProjectDocument doc;
    Project &p = writableProject(doc);
    LanguageTexts &origin() { return p.languages[0]; }
};

} // namespace

TEST_F(GridTest, EveryEntryHasARow)
{
    for (int entries : { 0, 5, 19, 20, 21, 40 }) {
        SCOPED_TRACE(entries);
        origin().showinfo.clear();
        for (int i = 0; i < entries; ++i)
            origin().showinfo.append(QString("text %1").arg(i));
        const TranslationGrid g = fillTranslationGrid(p, TranslationCategory::Showinfo, 0);
        EXPECT_EQ(g.rows.size(), entries);
        // At least 20 rows and always one spare past the entries: 0 gives 20, 19 gives 20, 20
        // gives 21, 40 gives 41.
        EXPECT_EQ(g.rowCount, std::max(20, entries + 1));
        EXPECT_GT(g.rowCount, entries);
    }
}

TEST_F(GridTest, ShowingTakesTheNewMarksOff)
{
    // The "*NEU*" prefix marks the first origin entry new.
    origin().speech = QStringList { "*NEU*Hello", "Known" };
    origin().voicespeech = QStringList { "hello1", " " };
    ASSERT_EQ(addLanguage(p, "Deutsch"), 1);
    p.languages[1].speech[1] = "Bekannt";

    TranslationGrid g = fillTranslationGrid(p, TranslationCategory::Speech, 1);
    ASSERT_EQ(g.rows.size(), 2);
    EXPECT_EQ(g.rows[0].mark, "X");
    EXPECT_EQ(g.rows[0].originText, "Hello");
    EXPECT_EQ(g.rows[0].originVoice, "hello1");
    // The marked row shows "X", and both the origin and the translation now hold the text without
    // the prefix.
    EXPECT_EQ(g.rows[0].translatedText, "Hello");
    EXPECT_EQ(g.rows[1].mark, "");
    EXPECT_EQ(g.rows[1].translatedText, "Bekannt");
    EXPECT_EQ(origin().speech, (QStringList { "Hello", "Known" }));
    EXPECT_EQ(p.languages[1].speech, (QStringList { "Hello", "Bekannt" }));

    // Shown once, the entry is no longer new.
    g = fillTranslationGrid(p, TranslationCategory::Speech, 1);
    EXPECT_EQ(g.rows[0].mark, "");

    // Without voices the voice columns hold a blank; without a language the
    // translated columns stay empty.
    origin().row = QStringList { "A row" };
    g = fillTranslationGrid(p, TranslationCategory::Row, 0);
    EXPECT_EQ(g.rows[0].originVoice, " ");
    EXPECT_EQ(g.rows[0].translatedText, "");
}

TEST_F(GridTest, EditingAndSearching)
{
    origin().textout = QStringList { "Score", "Lives", "Time left" };
    ASSERT_EQ(addLanguage(p, "Deutsch"), 1);
    // Entry 7 is past the list and is ignored, an empty text is stored as one blank, and a voice
    // set on textout, which has no voices, is ignored.
    setTranslationText(doc, TranslationCategory::Textout, 1, 1, "Leben");
    setTranslationText(doc, TranslationCategory::Textout, 1, 2, "");
    setTranslationText(doc, TranslationCategory::Textout, 1, 7, "beyond");
    setTranslationVoice(doc, TranslationCategory::Textout, 1, 0, "no voices here");
    EXPECT_EQ(p.languages[1].textout, (QStringList { "Score", "Leben", " " }));
    EXPECT_TRUE(doc.isModified());

    const TranslationGrid g = fillTranslationGrid(p, TranslationCategory::Textout, 1);
    // The search is case-insensitive and starts after the given 1-based row, wrapping to row 1 but
    // never returning its starting row: from 1 "LEBEN" is found at 2, from 2 it is not found, and
    // from 3 "score" wraps round to 1.
    EXPECT_EQ(searchTranslationGrid(g, 1, "LEBEN", true), 2);
    EXPECT_EQ(searchTranslationGrid(g, 2, "leben", true), -1);
    EXPECT_EQ(searchTranslationGrid(g, 3, "score", false), 1);
    EXPECT_EQ(searchTranslationGrid(g, 1, "score", false), -1);
    EXPECT_EQ(searchTranslationGrid(g, 0, "", true), -1);
    // A 52-character text fits height 20; a 106-character one needs 50.
    EXPECT_EQ(translationRowHeight(QString(52, 'x')), 20);
    EXPECT_EQ(translationRowHeight(QString(106, 'x')), 50);
}

TEST_F(GridTest, EachEditTellsTheTextsChangedOnceAndOnlyWhenItLands)
{
    origin().speech = QStringList { "Hello" };
    origin().voicespeech = QStringList { "hello1" };
    ASSERT_EQ(addLanguage(p, "Deutsch"), 1);
    // Two edits land; the rest are refused: an index past the end, an index of -1, a voice for a
    // list without voices, and a language that does not exist.
    const struct
    {
        const char *name;
        std::function<void()> edit;
        bool lands;
    } cases[] = {
        { "text", [&] { setTranslationText(doc, TranslationCategory::Speech, 1, 0, "Hallo"); },
          true },
        { "voice", [&] { setTranslationVoice(doc, TranslationCategory::Speech, 1, 0, "hallo1"); },
          true },
        { "text past the list",
          [&] { setTranslationText(doc, TranslationCategory::Speech, 1, 1, "x"); }, false },
        { "voice past the list",
          [&] { setTranslationVoice(doc, TranslationCategory::Speech, 1, -1, "x"); }, false },
        { "voice of a list without voices",
          [&] { setTranslationVoice(doc, TranslationCategory::Row, 1, 0, "x"); }, false },
        { "language not in use",
          [&] { setTranslationText(doc, TranslationCategory::Speech, 5, 0, "x"); }, false },
    };
    std::vector<ProjectChange::Kind> seen;
    QObject::connect(&doc, &ProjectDocument::changed,
                     [&](const ProjectChange &c) { seen.push_back(c.kind); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A save notice clears the modified flag, so each case starts unmodified.
        doc.notify(ProjectChange::ProjectSaved);
        seen.clear();
        c.edit();
        EXPECT_EQ(seen,
                  c.lands ? std::vector { ProjectChange::TextsChanged }
                          : std::vector<ProjectChange::Kind> {});
        EXPECT_EQ(doc.isModified(), c.lands);
    }
    // The refused edits left the two landed values alone.
    EXPECT_EQ(p.languages[1].speech, QStringList { "Hallo" });
    EXPECT_EQ(p.languages[1].voicespeech, QStringList { "hallo1" });
}

TEST_F(GridTest, ShowingTheOpenProjectsTextsIsToldAsViewStateOnceAndLeavesItUnmodified)
{
    // Marked new: the first and the last origin entry, and the middle one
    // of the language only.
    origin().showinfo = QStringList { "*NEU*First", "Middle", "*NEU*Last" };
    ASSERT_EQ(addLanguage(p, "Deutsch"), 1);
    p.languages[1].showinfo = QStringList { "*NEU*Erste", "*NEU*Mitte", "Letzte" };
    // Starts from a freshly opened, unmodified document.
    doc.notify(ProjectChange::ProjectOpened);

    std::vector<ProjectChange::Kind> seen;
    std::vector<bool> sawUnmarked;
    QObject::connect(&doc, &ProjectDocument::changed, [&](const ProjectChange &c) {
        seen.push_back(c.kind);
        // Checks, inside the handler, that both lists have already lost their marks when the
        // notice arrives.
        sawUnmarked.push_back(origin().showinfo == QStringList { "First", "Middle", "Last" }
                              && p.languages[1].showinfo
                                  == QStringList { "Erste", "Mitte", "Letzte" });
    });
    TranslationGrid g = fillTranslationGrid(doc, TranslationCategory::Showinfo, 1);
    // Taking marks off is told once, as view state, and does not make the document modified.
    EXPECT_EQ(seen, std::vector { ProjectChange::ViewStateChanged });
    EXPECT_EQ(sawUnmarked, std::vector { true });
    EXPECT_FALSE(doc.isModified());
    ASSERT_EQ(g.rows.size(), 3);
    EXPECT_EQ(g.rows[0].mark, kShownNewMark);
    // The mark follows the origin only: "Middle" is unmarked even though its translation was
    // marked, and that mark was still taken off.
    EXPECT_EQ(g.rows[1].mark, "");
    EXPECT_EQ(g.rows[2].mark, kShownNewMark);
    EXPECT_EQ(g.rows[2].translatedText, "Letzte");

    // Nothing left to take off: nobody is told.
    seen.clear();
    g = fillTranslationGrid(doc, TranslationCategory::Showinfo, 1);
    // The second fill finds no marks, so it sends no notice, and its rows show no mark.
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(g.rows[2].mark, "");
    EXPECT_FALSE(doc.isModified());
}

TEST_F(GridTest, AnEntryPastTheEndOfADamagedLanguageListIsStoredAndShown)
{
    // The language's lists end three entries before the origin's; entry 2
    // is neither the first missing one nor the last.
    origin().speech = QStringList { "One", "Two", "Three", "Four" };
    origin().voicespeech = QStringList { "o1", "o2", "o3", "o4" };
    origin().offspeech = QStringList { "Off one", "Off two", "Off three", "Off four" };
    origin().voiceoffspeech = QStringList { "f1", "f2", "f3", "f4" };
    ASSERT_EQ(addLanguage(p, "Deutsch"), 1);
    const struct
    {
        const char *name;
        TranslationCategory category;
        bool voice;
        int entry;
        QStringList LanguageTexts::*list;
        QStringList stored;
    } cases[] = {
        { "speech voice",
          TranslationCategory::Speech,
          true,
          2,
          &LanguageTexts::voicespeech,
          { "d1", " ", "neu3" } },
        { "speech voice, last entry",
          TranslationCategory::Speech,
          true,
          3,
          &LanguageTexts::voicespeech,
          { "d1", " ", " ", "neu4" } },
        { "offspeech voice",
          TranslationCategory::Offspeech,
          true,
          2,
          &LanguageTexts::voiceoffspeech,
          { "d1", " ", "neu3" } },
        { "speech text",
          TranslationCategory::Speech,
          false,
          2,
          &LanguageTexts::speech,
          { "d1", "Two", "neu3" } },
        { "offspeech text, last entry",
          TranslationCategory::Offspeech,
          false,
          3,
          &LanguageTexts::offspeech,
          { "d1", "Off two", "Off three", "neu4" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LanguageTexts &lang = p.languages[1];
        // Each case cuts the language's list to one entry, "d1".
        lang.*c.list = QStringList { "d1" };
        // Clears the modified flag left by the previous case.
        doc.notify(ProjectChange::ProjectSaved);
        const QString typed = c.stored.last();
        std::vector<bool> sawStored;
        const auto connection =
            QObject::connect(&doc, &ProjectDocument::changed, [&](const ProjectChange &c2) {
                EXPECT_EQ(c2.kind, ProjectChange::TextsChanged);
                // The list is compared inside the handler, so it must already be filled when the
                // notice goes out.
                sawStored.push_back(lang.*c.list == c.stored);
            });
        if (c.voice)
            setTranslationVoice(doc, c.category, 1, c.entry, typed);
        else
            setTranslationText(doc, c.category, 1, c.entry, typed);
        // The handler refers to this loop's locals, so it is disconnected before they go out of
        // scope.
        QObject::disconnect(connection);
        // Writing past the end fills the gap before it, with the origin's text for text lists and
        // with a blank for voice lists, then stores the typed value, all in one notice.
        EXPECT_EQ(sawStored, std::vector { true });
        EXPECT_TRUE(doc.isModified());
        // Reading the row back shows the typed value in the translated column.
        const TranslationRow row = translationRow(p, c.category, 1, c.entry);
        EXPECT_EQ(c.voice ? row.translatedVoice : row.translatedText, typed);
    }
}
