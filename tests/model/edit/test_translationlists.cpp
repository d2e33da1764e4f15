/*
 * Tests the translation-list functions. collectTranslatableTexts scans script lines for statements
 * that carry text and appends each text, with the new mark, to the origin language in slot 0, and
 * without it to every other language at the same index; voices go lower-cased into parallel lists.
 * updateTranslationLists rebuilds the lists from the project's scripts and command words, drops
 * unused entries that no longer carry the new mark, and returns how many of those had their own
 * translation. addLanguage, deleteLanguage and languageCount manage language slots and the
 * KwLanguages suggestions.
 */
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/translationlists.h"

#include "support/writableproject.h"
#include <gtest/gtest.h>

using namespace bramblet;

namespace {

struct TranslationTest : ::testing::Test
{
    ProjectDocument doc;
    Project &p = writableProject(doc);
    // Slot 0 holds the origin language, whose entries carry the new and seen marks; the other
    // slots hold translations.
    LanguageTexts &origin() { return p.languages[0]; }

    // An ASSERT in a void helper only ends the helper; addLanguage must return a positive slot
    // number.
    void addLang(const QString &name) { ASSERT_GT(addLanguage(p, name), 0); }
    // A project whose only script is `lines`, in a free script.
    void setScript(const QStringList &lines) { p.cutscenes.fill(1, "main")->script = lines; }
};

} // namespace

TEST_F(TranslationTest, CollectsEachTranslatableStatement)
{
    // Each kind of statement reads its text from its own field and trims it; speech and offspeech
    // also read a voice from the field after the text and store it lower-cased.
    collectTranslatableTexts(p,
                             {
                                 "speech(Bob; Hello there; Hello1)",
                                 "offspeech(1;2; Somebody calls ;CALL)",
                                 "showinfo( Sign )",
                                 "textout(1;Score;10;10)",
                                 "setstring(name;Guybrush)",
                                 "row(1;Ask about the map;true)",
                             });
    EXPECT_EQ(origin().speech, QStringList { "*NEU*Hello there" });
    EXPECT_EQ(origin().voicespeech, QStringList { "hello1" });
    EXPECT_EQ(origin().offspeech, QStringList { "*NEU*Somebody calls" });
    EXPECT_EQ(origin().voiceoffspeech, QStringList { "call" });
    EXPECT_EQ(origin().showinfo, QStringList { "*NEU*Sign" });
    EXPECT_EQ(origin().textout, QStringList { "*NEU*Score" });
    EXPECT_EQ(origin().setstring, QStringList { "*NEU*Guybrush" });
    EXPECT_EQ(origin().row, QStringList { "*NEU*Ask about the map" });
    // Scanning scripts adds no command words; those come only from updateTranslationLists.
    EXPECT_TRUE(origin().commands.isEmpty());
}

TEST_F(TranslationTest, WhatCountsAsAStatement)
{
    // Statement names match regardless of letter case. speechvolume and arrow are not taken as
    // speech or row, offspeech fills only its own list, and row with 10 yields nothing where 2
    // does. Yet mytextout, a statement inside a comment, every statement on a line and an empty
    // text all count.
    const struct
    {
        const char *line;
        QStringList LanguageTexts::*list;
        QStringList expected;
    } cases[] = {
        { "speechvolume(80)", &LanguageTexts::speech, {} },
        { "SPEECH(a;Loud;)", &LanguageTexts::speech, { "*NEU*Loud" } },
        { "offspeech(1;2;Off)", &LanguageTexts::speech, {} },
        { "arrow(1;not a row)", &LanguageTexts::row, {} },
        { "row(10;two digits)", &LanguageTexts::row, {} },
        { "  row(2;indented)", &LanguageTexts::row, { "*NEU*indented" } },
        { "mytextout(1;inside a word)", &LanguageTexts::textout, { "*NEU*inside a word" } },
        { "(* showinfo(in a comment) *)", &LanguageTexts::showinfo, { "*NEU*in a comment" } },
        { "showinfo(a) showinfo(b)", &LanguageTexts::showinfo, { "*NEU*a", "*NEU*b" } },
        { "showinfo()", &LanguageTexts::showinfo, { "*NEU*" } },
    };
    for (const auto &c : cases) {
        // A fresh document for each case keeps texts from earlier cases out of the comparison.
        ProjectDocument freshDoc;
        Project &fresh = writableProject(freshDoc);
        collectTranslatableTexts(fresh, { c.line });
        EXPECT_EQ(fresh.languages[0].*c.list, c.expected) << c.line;
    }
}

TEST_F(TranslationTest, StatementRunsOnIntoFollowingLines)
{
    // Fields may cross line ends: the lines are joined with nothing between them, and each field
    // is trimmed.
    collectTranslatableTexts(p, { "speech(Bob;", "Split line;", "voice2)", "showinfo(open" });
    EXPECT_EQ(origin().speech, QStringList { "*NEU*Split line" });
    EXPECT_EQ(origin().voicespeech, QStringList { "voice2" });
    // No closing parenthesis: the text runs to the end of the script.
    EXPECT_EQ(origin().showinfo, QStringList { "*NEU*open" });
}

TEST_F(TranslationTest, RepeatedTextsAndVoices)
{
    // German is added before collecting so that it receives the plain copies at matching indices.
    addLang("German");
    // Hi with hi1 twice makes one entry, and HI2 lower-cases to the new pair hi2. A missing voice
    // and dontwait both store a single space, so the two Quiet lines share one entry.
    collectTranslatableTexts(p,
                             {
                                 "speech(Bob;Hi;hi1)",
                                 "speech(Bob;Hi;hi1)",
                                 "speech(Bob;Hi;HI2)",
                                 "speech(Bob;Quiet)",
                                 "speech(Bob;Quiet;dontwait)",
                                 "showinfo(Sign)",
                                 "showinfo(Sign)",
                             });
    // The same text with a second voice file is a second entry.
    EXPECT_EQ(origin().speech, (QStringList { "*NEU*Hi", "*NEU*Hi", "*NEU*Quiet" }));
    EXPECT_EQ(origin().voicespeech, (QStringList { "hi1", "hi2", " " }));
    EXPECT_EQ(origin().showinfo, QStringList { "*NEU*Sign" });
    // Every language gets the plain text at the same index.
    EXPECT_EQ(p.languages[1].speech, (QStringList { "Hi", "Hi", "Quiet" }));
    EXPECT_EQ(p.languages[1].voicespeech, origin().voicespeech);
    EXPECT_EQ(p.languages[1].showinfo, QStringList { "Sign" });

    // A known, unmarked text is marked seen, once.
    origin().showinfo = QStringList { "Sign" };
    // The second occurrence finds the entry already marked seen, so the mark is not added again.
    collectTranslatableTexts(p, { "showinfo(Sign)", "showinfo(Sign)" });
    EXPECT_EQ(origin().showinfo, QStringList { "*CHE*Sign" });
}

TEST_F(TranslationTest, UpdateKeepsUsedAndNewEntriesAndDropsTheRest)
{
    addLang("German");
    // Used is in the script; Unused has a German translation and goes; New unused still carries
    // the new mark, so it stays though unused.
    origin().showinfo = QStringList { "Used", "Unused", "*NEU*New unused" };
    p.languages[1].showinfo = QStringList { "Benutzt", "Unbenutzt", "Neu" };
    // Old line with voice old is unused and goes along with its translation; Kept with kept
    // matches the script; Fresh has no voice.
    origin().speech = QStringList { "Old line", "Kept" };
    origin().voicespeech = QStringList { "old", "kept" };
    p.languages[1].speech = QStringList { "Alte Zeile", "Behalten" };
    p.languages[1].voicespeech = QStringList { "alt", "behalten" };
    setScript({ "showinfo(Used)", "speech(Bob;Kept;kept)", "speech(Bob;Fresh)" });

    // "Unused" and "Old line" had translations of their own.
    EXPECT_EQ(updateTranslationLists(doc), 2);
    // A finished update sets the session's langListsFresh flag.
    EXPECT_TRUE(doc.session().langListsFresh);
    EXPECT_EQ(origin().showinfo, (QStringList { "Used", "*NEU*New unused" }));
    EXPECT_EQ(p.languages[1].showinfo, (QStringList { "Benutzt", "Neu" }));
    EXPECT_EQ(origin().speech, (QStringList { "Kept", "*NEU*Fresh" }));
    // Fresh gets the single-space voice in the origin, and the same voice is copied to German.
    EXPECT_EQ(origin().voicespeech, (QStringList { "kept", " " }));
    EXPECT_EQ(p.languages[1].speech, (QStringList { "Behalten", "Fresh" }));
    EXPECT_EQ(p.languages[1].voicespeech, (QStringList { "behalten", " " }));

    // Once the tool has shown the new entry (removing its mark), it goes at
    // the next update when no script uses it any more.
    origin().showinfo[1] = "New unused";
    // Only the entry that lost its mark goes, and it counts 1 because German holds Neu for it.
    EXPECT_EQ(updateTranslationLists(doc), 1);
    EXPECT_EQ(origin().showinfo, QStringList { "Used" });
    EXPECT_EQ(p.languages[1].showinfo, QStringList { "Benutzt" });
}

// An update that changed the lists is an edit: told once, after the lists
// are written, and the project is modified, so the close asks before the
// new entries are lost. An update that finds the lists as they are marks
// nothing.
TEST_F(TranslationTest, UpdateTellsWhatItChangedAndOnlyThat)
{
    addLang("German");
    origin().showinfo = QStringList { "Used", "Unused" };
    p.languages[1].showinfo = QStringList { "Benutzt", "Unbenutzt" };
    setScript({ "showinfo(Used)", "speech(Bob;Fresh)" });
    doc.notify(ProjectChange::ProjectSaved);
    int told = 0;
    QStringList speechAtNotice;
    QObject::connect(&doc, &ProjectDocument::changed, [&](const ProjectChange &change) {
        // Skips the second save below so that only edit notices are counted.
        if (change.kind == ProjectChange::ProjectSaved)
            return;
        ++told;
        EXPECT_EQ(change.kind, ProjectChange::TextsChanged);
        speechAtNotice = doc.project().languages[0].speech;
    });
    // Unused goes (count 1) and Fresh comes in; the speech captured in the listener already holds
    // Fresh, so the notice came after the write.
    EXPECT_EQ(updateTranslationLists(doc), 1);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(speechAtNotice, QStringList { "*NEU*Fresh" });
    EXPECT_TRUE(doc.isModified());

    doc.notify(ProjectChange::ProjectSaved);
    told = 0;
    // The lists already match the scripts, so nothing is dropped, no notice is sent and the
    // modified flag stays clear.
    EXPECT_EQ(updateTranslationLists(doc), 0);
    EXPECT_EQ(told, 0);
    EXPECT_FALSE(doc.isModified());
}

TEST_F(TranslationTest, SameTextWithTwoVoicesKeepsBothTranslations)
{
    addLang("German");
    // Two entries share the text and differ only in voice; the script writes DOOR, which
    // lower-cases to the stored door.
    origin().speech = QStringList { "Hello there", "Hello there" };
    origin().voicespeech = QStringList { "hello1", "door" };
    p.languages[1].speech = QStringList { "Hallo da", "Hallo du" };
    p.languages[1].voicespeech = origin().voicespeech;
    setScript({ "speech (Bob ; Hello there ; hello1)", "speech (Bob ; Hello there ; DOOR)" });
    const LanguageTexts before = p.languages[1];

    // Update after update, both recordings stay with their translations.
    for (int round = 1; round <= 3; ++round) {
        EXPECT_EQ(updateTranslationLists(doc), 0) << round;
        EXPECT_EQ(origin().speech, (QStringList { "Hello there", "Hello there" })) << round;
        EXPECT_EQ(origin().voicespeech, (QStringList { "hello1", "door" })) << round;
        EXPECT_EQ(p.languages[1].speech, before.speech) << round;
        EXPECT_EQ(p.languages[1].voicespeech, before.voicespeech) << round;
    }

    // A voice known only from another text's entry does not make this text
    // used: the pair is new, and the old pair goes with its translation.
    setScript({ "speech (Bob ; Hello there ; hello1)", "speech (Bob ; Goodbye ; door)" });
    // Hello there with door is no longer used and had its own translation Hallo du, so it counts
    // 1; Goodbye with door is added at the end as new.
    EXPECT_EQ(updateTranslationLists(doc), 1);
    EXPECT_EQ(origin().speech, (QStringList { "Hello there", "*NEU*Goodbye" }));
    EXPECT_EQ(origin().voicespeech, (QStringList { "hello1", "door" }));
    EXPECT_EQ(p.languages[1].speech, (QStringList { "Hallo da", "Goodbye" }));
}

TEST_F(TranslationTest, DroppedEntriesCountOnlyWithATranslation)
{
    addLang("German");
    addLang("French");
    origin().textout = QStringList { "Same", "Other in one", "Voice only" };
    p.languages[1].textout = QStringList { "Same", "Same", "Voice only" };
    p.languages[2].textout = QStringList { "*NEU*Same", "Autre", "Voice only" };
    origin().offspeech = QStringList { "Voice only" };
    origin().voiceoffspeech = QStringList { "v1" };
    p.languages[1].offspeech = QStringList { "Voice only" };
    p.languages[1].voiceoffspeech = QStringList { "v1_de" };
    p.languages[2].offspeech = QStringList { "Voice only" };
    p.languages[2].voiceoffspeech = QStringList { "v1" };
    // Counted: Other in one, whose German and French texts differ from it, and the offspeech Voice
    // only, whose German voice differs. Not counted: Same, where German matches and French differs
    // only by the new mark, and the textout Voice only, equal everywhere. With no script, a second
    // run has nothing left to count.
    EXPECT_EQ(updateTranslationLists(doc), 2);
    EXPECT_TRUE(origin().textout.isEmpty());
    EXPECT_EQ(updateTranslationLists(doc), 0);
}

TEST_F(TranslationTest, UpdateCollectsCommandWords)
{
    addLang("German");
    // Each verb slot holds a word and a shown text; slots 1 and 20 have shown texts, slot 2's is
    // empty.
    p.commandSettings.verbs[1] = { "look", "Look at" };
    p.commandSettings.verbs[2] = { "use", "" };
    p.commandSettings.verbs[20] = { "hidden", "Row twenty" };
    origin().commands = QStringList { "Walk to", "Gone" };
    p.languages[1].commands = QStringList { "Gehe zu", "Weg" };
    updateTranslationLists(doc);
    // Walk to is kept and Gone dropped; with and to are added before the verb texts, and Look at
    // is added, but the empty text and slot 20's Row twenty are not.
    EXPECT_EQ(origin().commands,
              (QStringList { "Walk to", "*NEU*with", "*NEU*to", "*NEU*Look at" }));
    EXPECT_EQ(p.languages[1].commands, (QStringList { "Gehe zu", "with", "to", "Look at" }));
}

TEST_F(TranslationTest, UpdateReachesEveryKindOfScript)
{
    // One statement per kind of script, and the expected order gives the scan order; the walkmap
    // cell set at 0, 40 contributes nothing.
    p.items.fill(1, "Key")->script = QStringList { "showinfo(item)" };
    p.roomChars.fill(2, "Bob1")->script = QStringList { "showinfo(placed character)" };
    Room *room = p.rooms.fill(3, "Hall");
    room->script = QStringList { "showinfo(room)" };
    room->placedObjects.fill(230, "Door1")->script = QStringList { "showinfo(placed object 230)" };
    room->walkmap.setScript(150, 40, { "showinfo(cell 150)" });
    room->walkmap.setScript(0, 40, { "showinfo(cell outside)" });
    // This object frame line and the character frame line below hold one statement between them
    // and are read as a single joined text.
    p.objects.fill(1, "Door")->frame[2][30].scriptLine = "showinfo(object frame";
    p.characters.fill(1, "Bob")->frame[36][1].scriptLine = "continued)";
    p.items.at(1).frame[1][1][2] = "showinfo(item frame)";
    setScript({ "showinfo(free script)" });
    updateTranslationLists(doc);
    EXPECT_EQ(origin().showinfo,
              (QStringList { "*NEU*free script", "*NEU*placed character", "*NEU*item", "*NEU*room",
                             "*NEU*placed object 230", "*NEU*cell 150", "*NEU*item frame",
                             "*NEU*object framecontinued" }));
}

TEST_F(TranslationTest, DamagedListsOfUnequalLengthDoNotCrash)
{
    addLang("German");
    // The origin has three entries and German one; none is used, so both lists end up empty
    // without reading past German's end.
    origin().textout = QStringList { "a", "b", "c" };
    p.languages[1].textout = QStringList { "A" };
    updateTranslationLists(doc);
    EXPECT_TRUE(origin().textout.isEmpty());
    EXPECT_TRUE(p.languages[1].textout.isEmpty());
}

TEST_F(TranslationTest, AddAndDeleteLanguages)
{
    // Each new language copies the origin's rows, marks included.
    origin().row = QStringList { "*NEU*Ask", "Leave" };
    addLang("French");
    addLang("German");
    addLang("Spanish");
    EXPECT_EQ(p.languages[2].row, origin().row);
    p.languages[3].row = QStringList { "Preguntar", "Salir" };
    // The suggestions are sorted regardless of letter case and include origin.
    EXPECT_EQ(p.keywordLists[KwLanguages],
              (QStringList { "French", "German", "origin", "Spanish" }));

    // Deleting slot 2 moves Spanish down with its rows, clears slot 3 and removes German from the
    // suggestions; languageCount then gives 2, leaving out the origin.
    deleteLanguage(p, 2);
    EXPECT_EQ(languageCount(p), 2);
    EXPECT_EQ(p.languages[2].name, "Spanish");
    EXPECT_EQ(p.languages[2].row, (QStringList { "Preguntar", "Salir" }));
    EXPECT_TRUE(p.languages[3].name.isEmpty());
    EXPECT_TRUE(p.languages[3].row.isEmpty());
    EXPECT_FALSE(p.keywordLists.contains(KwLanguages, "German"));
}
