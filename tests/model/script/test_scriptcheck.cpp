/*
 * Tests the script checker with English texts, set before each test because faults are compared as
 * exact strings. Single scripts report the first faulty statement with the line where it ends,
 * frame lines report without a line number, and the balance checks count characters anywhere.
 * checkAllScripts visits every filled slot in a fixed order and reports only the first fault, so
 * one test repairs faults one at a time to reveal that order. runScriptCheck and the build form
 * differ in the all-clear box.
 */
#include "model/data/project.h"
#include "model/data/vocabulary.h"
#include "model/script/scriptcheck.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

#include "support/printers.h"

#include <gtest/gtest.h>

#include <functional>

using namespace bramblet;

namespace {

// Message tails for unbalanced pairs; the kind, a quote and the name are put in front, so every
// space must match the checker.
const QString kBraces = "\" : amount of  {  is not the same as the amount of  } ";
const QString kParens = "\" : amount of  (  is not the same as the amount of  )";
const QString kBrackets = "\" : amount of  [  is not the same as the amount of  ]";

class ScriptCheck : public ::testing::Test
{
protected:
    void SetUp() override { setUiLanguage("EN"); }
};

} // namespace

TEST_F(ScriptCheck, VocabularyLooksUpTheFirstEntryIgnoringCase)
{
    ASSERT_EQ(commandVocabulary().size(), 165u);
    EXPECT_EQ(commandVocabulary().front().word, QString("on"));
    EXPECT_EQ(commandVocabulary().back().word, QString("arcsin"));
    // Lookup gives the entry count of the first matching word, ignoring case, and -1 for an
    // unknown or empty word; ifnot_bool also gives -1, yet checkScript below still counts its
    // entries.
    struct Case
    {
        const char *word;
        int params;
    } cases[] = {
        { "set_rect_walkmap", 6 }, { "SPEECH", 2 },    { "return", 0 }, { "itemsimclick", 1 },
        { "ifnot_bool", -1 },      { "sayhello", -1 }, { "", -1 }
    };
    for (const Case &c : cases)
        EXPECT_EQ(commandParamCount(c.word), c.params) << c.word;
}

TEST_F(ScriptCheck, BalanceCountsCharactersOnly)
{
    struct Case
    {
        QStringList script;
        bool braces, parens, brackets;
    } cases[] = {
        { { "}", "{" }, true, true, true }, // order does not matter
        { { "on(mouse)", "{" }, false, true, true },
        { { "(* a ( comment *)" }, true, false, true }, // comments count too
        { { "speech(hero;\"[)\")" }, true, false, false }, // and quotes
        { {}, true, true, true },
    };
    // The three checks are independent; each compares the counts of one pair of characters.
    for (const Case &c : cases) {
        EXPECT_EQ(bracesBalanced(c.script), c.braces) << c.script.join('|').toStdString();
        EXPECT_EQ(parensBalanced(c.script), c.parens) << c.script.join('|').toStdString();
        EXPECT_EQ(bracketsBalanced(c.script), c.brackets) << c.script.join('|').toStdString();
    }
}

TEST_F(ScriptCheck, StatementFaultsOfAScript)
{
    struct Case
    {
        QStringList script;
        const char *fault;
    } cases[] = {
        { { "on(mouse)", "{", "sayhello(x)", "}" }, "Unknown Command : sayhello (Line 3)" },
        { { "", "", "speech(hero)" }, "Not enough entries : speech (hero) (Line 3)" },
        { { "speech(hero;   )" }, "Not enough entries : speech (hero;   ) (Line 1)" },
        { { "speech(hero;", " )" }, "Not enough entries : speech (hero; ) (Line 2)" },
        { { "speech(a;b;c;d)" }, "" },
        { { "IfNot_Bool(door;true)" }, "" },
        { { "ifNOT_bool(door)" }, "Not enough entries : ifNOT_bool (door) (Line 1)" },
        { { "itemsimclick()" }, "Not enough entries : itemsimclick () (Line 1)" },
        { { "  SPEECH  (hero;hi)" }, "" },
        { { "return()", "stopmusic()" }, "" },
        { { "(* sayhello(x) *) return()" }, "" },
        { { "on(mouse)", "{", "  speech(hero;\"hi :) you\")", "}" },
          "Unknown Command : you\") (Line 3)" },
        { { "   (x)" }, "Unknown Command :     (Line 1)" },
        { { "speech(hero;hi" }, "" }, // never finished, never checked
        // Named as written: a comment line the checker joined to the next
        // statement stays readable, its lines apart and its case kept.
        { { "return()", "", "// todo: better ending", "wait(3)" },
          "Unknown Command : // todo: better ending wait (Line 4)" },
        { { "Speech(hero;", "", "  )" }, "Not enough entries : Speech (hero;  ) (Line 3)" },
        { { "SayHello", "(x)" }, "Unknown Command : SayHello (Line 2)" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(checkScript(c.script), QString(c.fault)) << c.script.join('|').toStdString();
}

TEST_F(ScriptCheck, FrameLineIsOneStatementWithoutLineNumber)
{
    // With no splitting, a bare word is a call with no entries, which is why speech alone reports
    // "()" and return passes.
    struct Case
    {
        const char *line, *fault;
    } cases[] = {
        { "sayhello(x)", "Unknown Command : sayhello" },
        { "  SayHello (x)", "Unknown Command : SayHello" },
        { "speech(hero)", "Not enough entries : speech (hero)" },
        { "speech", "Not enough entries : speech ()" },
        { "return", "" },
        { "setbool(door;true)", "" },
        // No statement splitting: what follows the first statement is part of
        // its parameter text.
        { "playsound(a) sayhello(x)", "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(checkScriptLine(c.line), QString(c.fault)) << c.line;
}

TEST_F(ScriptCheck, AllScriptsReportTheFirstFaultInVisitingOrder)
{
    // Each slot kind gets a fault; each step expects one message, then repairs only that fault so
    // the next becomes first. Cutscenes go by number (intro in slot 5 before aaa in slot 9), then
    // item and room scripts, walkmap cells with hall's 3/50 before 150/1, placed objects, room
    // characters, and the frame lines of items, objects and characters.
    Project p;
    p.cutscenes.fill(9, "aaa")->script = QStringList { "{" };
    p.cutscenes.fill(5, "intro")->script = QStringList { "sayhello(x)" };
    p.cutscenes.fill(6, "fine")->script = QStringList { "return()" };
    p.cutscenes.fill(7, "noscript"); // no script block at all
    p.items.fill(1, "key")->script = QStringList { "[" };
    Room *cellar = p.rooms.fill(1, "cellar");
    cellar->walkmap.setScript(10, 10, { "sayhello(x)" });
    cellar->walkmap.setScript(0, 10, { "sayhello(x)" }); // outside the stored cells
    // Like 0/10, this cell never turns up in the steps, so checkAllScripts does not reach it.
    cellar->walkmap.setScript(5, 97, { "sayhello(x)" });
    Room *hall = p.rooms.fill(2, "hall");
    hall->script = QStringList { "", "", "speech(hero)" };
    hall->walkmap.setScript(150, 1, { "(" });
    hall->walkmap.setScript(3, 50, { "]" });
    hall->placedObjects.fill(2, "door")->script = QStringList { "IfNot_Bool(x)" };
    p.roomChars.fill(4, "bob")->script = QStringList { "itemsimclick()" };
    p.items.at(1).frame[2][3][2] = "sayhello(x)";
    p.objects.fill(1, "lamp")->frame[10][30].scriptLine = "speech(hero;  )";
    p.characters.fill(300, "hero")->frame[36][30].scriptLine = "walkto(a;b)";

    const std::vector<std::pair<QString, std::function<void()>>> steps = {
        { "Cutscene \"intro\" : Unknown Command : sayhello (Line 1)",
          [&] {
              // Clearing leaves an empty script, which passes: the next step names another slot.
              p.cutscenes.at(5).script->clear();
          } },
        { "Cutscene \"aaa" + kBraces,
          [&] {
              p.cutscenes.at(9).script->append("}");
          } },
        { "Item \"key" + kBrackets,
          [&] {
              p.items.at(1).script.reset();
          } },
        { "Room \"hall\" : Not enough entries : speech (hero) (Line 3)",
          [&] {
              hall->script.reset();
          } },
        { "Walkmap \"cellar 10/10\" : Unknown Command : sayhello (Line 1)",
          [&] {
              cellar->walkmap.clearScript(10, 10);
          } },
        { "Walkmap \"hall 3/50" + kBrackets,
          [&] {
              hall->walkmap.clearScript(3, 50);
          } },
        { "Walkmap \"hall 150/1" + kParens,
          [&] {
              hall->walkmap.clearScript(150, 1);
          } },
        { "Roomobject \"hall / door\" : Not enough entries : IfNot_Bool (x) (Line 1)",
          [&] {
              hall->placedObjects.at(2).script->clear();
          } },
        { "Character \"bob\" : Not enough entries : itemsimclick () (Line 1)",
          [&] {
              p.roomChars.at(4).script.reset();
          } },
        { "Item \"key (Frame 2/3) \" : Unknown Command : sayhello",
          [&] {
              p.items.at(1).frame[2][3][2].clear();
          } },
        { "Item \"lamp (Frame 10/30) \" : Not enough entries : speech (hero;  )",
          [&] {
              p.objects.at(1).frame[10][30].scriptLine.clear();
          } },
        { "Item \"hero (Frame 36/30) \" : Not enough entries : walkto (a;b)",
          [&] {
              // Three entries are enough for walkto, so this repair ends the faults.
              p.characters.at(300).frame[36][30].scriptLine = "walkto(a;b;c)";
          } },
    };
    // Checks before each repair, so a fault left over shows as a wrong message at this step.
    for (const auto &[expected, fix] : steps) {
        EXPECT_EQ(checkAllScripts(p), expected);
        fix();
    }
    EXPECT_EQ(checkAllScripts(p), QString());
}

TEST_F(ScriptCheck, FreedSlotsAreNotChecked)
{
    Project p;
    Room *room = p.rooms.fill(1, "hall");
    room->placedObjects.fill(1, "door")->script = QStringList { "sayhello(x)" };
    p.roomChars.fill(1, "bob")->script = QStringList { "sayhello(x)" };
    p.objects.fill(1, "lamp")->frame[1][1].scriptLine = "sayhello(x)";
    ASSERT_FALSE(checkAllScripts(p).isEmpty());

    // An empty key frees a placed object, as free does for roomChars and objects; either way the
    // slot is no longer checked.
    room->placedObjects.setKey(1, "");
    p.roomChars.free(1);
    p.objects.free(1);
    EXPECT_EQ(checkAllScripts(p), QString());
}

// runScriptCheck shows exactly one box, the all-clear or the first fault, and returns whether the
// project passed.
TEST_F(ScriptCheck, ScriptCheckCommandShowsOneBox)
{
    struct Case
    {
        QStringList roomScript;
        bool passes;
        const char *text, *caption;
        Messages::Icon icon;
    } cases[] = {
        { {}, true, "No errors found.", "Information", Messages::Icon::Information },
        { { "sayhello(x)" },
          false,
          "Room \"hall\" : Unknown Command : sayhello (Line 1)",
          "Error",
          Messages::Icon::Error },
    };
    for (const Case &c : cases) {
        Project p;
        p.rooms.fill(1, "hall")->script = c.roomScript;
        RecordingMessages shown;
        EXPECT_EQ(runScriptCheck(p, shown), c.passes) << c.text;
        ASSERT_EQ(shown.shown.size(), 1) << c.text;
        EXPECT_EQ(shown.shown[0].text, QString(c.text));
        EXPECT_EQ(shown.shown[0].caption, QString(c.caption));
        EXPECT_EQ(shown.shown[0].icon, c.icon);

        // The builds use the same check without the all-clear box.
        RecordingMessages build;
        EXPECT_EQ(checkAllScripts(p, build), c.passes);
        EXPECT_EQ(build.shown.size(), c.passes ? 0 : 1);
    }
}

TEST_F(ScriptCheck, GermanTextsComeFromTheGermanTable)
{
    setUiLanguage("DE");
    EXPECT_EQ(checkScript({ "sayhello(x)" }), QString("Unbekannter Befehl : sayhello (Zeile 1)"));
    EXPECT_EQ(checkScript({ "speech(x)" }), QString("Nicht genug Angaben : speech (x) (Zeile 1)"));
    // Puts English back as soon as the German checks are done.
    setUiLanguage("EN");
}
