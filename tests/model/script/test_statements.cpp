/*
 * Tests the script text helpers: splitting parameters by a separator with getField, getParam and
 * getFieldSep, bracket and command extraction, character stripping, semicolon escaping,
 * collectStatements turning script lines into statements with line numbers, and the collection of
 * variable and sound names. The variable tests check first-met spelling and case-insensitive
 * duplicates, a length limit for names, and that collectAllVariables over a whole project gives
 * the same sorted list as one pass of collectVariables in order.
 */
#include "model/script/statements.h"
#include "model/data/keywordlists.h"
#include "model/data/project.h"

#include "support/printers.h"

#include <gtest/gtest.h>

#include <utility>

using namespace bramblet;

namespace {
// The character escapeSemicolons writes in place of ";" and the separator getFieldSep uses in
// every mode but 1.
const QString kMacron = QString(QChar(0x00AF));
}

TEST(Fields, FieldsAndParametersSplitAndTrimDifferently)
{
    // Fields count from 1, and an index of 0 or past the last field gives an empty string.
    // getField returns the field untouched. getParam skips one leading ";" and then trims blanks
    // but not tabs. So for ";a", getField #1 is the empty text before the ";" while getParam #1 is
    // "a".
    struct Case
    {
        const char *text;
        int n;
        const char *field; // getField
        const char *param; // getParam
    } cases[] = {
        { "a;b;c", 2, "b", "b" },
        { ";a", 1, "", "a" }, // only getParam skips one leading ";"
        { ";a", 2, "a", "" },
        { ";;a", 1, "", "" }, // a second ";" encloses an empty field
        { ";;a", 2, "", "a" },
        { "a;;c", 2, "", "" },
        { "a;b", 3, "", "" },
        { "a;b", 0, "", "" },
        { "", 1, "", "" },
        { "  x  ;y", 1, "  x  ", "x" },
        { "   ;y", 1, "   ", "" }, // blanks only become empty
        { "\tx \t", 1, "\tx \t", "\tx \t" }, // tabs are not blanks
        { " \tx ", 1, " \tx ", "\tx" },
        { "a;b;", 3, "", "" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(getField(c.text, c.n), QString(c.field)) << c.text << " #" << c.n;
        EXPECT_EQ(getParam(c.text, c.n), QString(c.param)) << c.text << " #" << c.n;
    }
}

TEST(Fields, FieldSepChoosesTheSeparatorByMode)
{
    // Like getParam, getFieldSep skips one leading separator and trims blanks, so field 1 of
    // escaped is " one " trimmed to "one". Field 2 keeps its ";" because kMacron is the separator.
    // In mode 1 the ";" splits instead, so field 2 becomes "three".
    const QString escaped = kMacron + " one " + kMacron + "two;three";
    EXPECT_EQ(getFieldSep(escaped, 1, 2), QString("one"));
    EXPECT_EQ(getFieldSep(escaped, 2, 2), QString("two;three"));
    EXPECT_EQ(getFieldSep(escaped, 2, 0), QString("two;three")); // any mode but 1
    EXPECT_EQ(getFieldSep(";a ; b", 2, 1), QString("b"));
    EXPECT_EQ(getFieldSep(escaped, 2, 1), QString("three"));
}

TEST(Fields, BracketContent)
{
    struct Case
    {
        const char *text, *expected;
    } cases[] = {
        { "speech(hero;hi)", "hero;hi" },
        { "f(a(b)c)", "a(b" }, // up to the next ")", not the matching one
        { "f(open", "open" }, // runs to the end without ")"
        { "f()", "" },
        { "no brackets)", "" },
        { "x)(y", "y" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(bracketContent(c.text), QString(c.expected)) << c.text;
}

TEST(Fields, StripCharsCountsWhatItRemoves)
{
    struct Case
    {
        const char *text, *syntax;
        int syntaxRemoved;
        const char *name;
        int nameRemoved;
    } cases[] = {
        { "plain", "plain", 0, "plain", 0 },
        { "a{b}(c);\"d\"", "abcd", 7, "abcd", 7 },
        { "C:\\dir/f*?<|>.txt", "C:\\dir/f*?<|>.txt", 0, "Cdirf.txt", 8 },
        { "", "", 0, "", 0 },
    };
    for (const Case &c : cases) {
        // Starting at -1 shows that the count is written even when nothing is removed, as the 0
        // for "plain" and the empty text prove.
        int removed = -1;
        EXPECT_EQ(stripSyntaxChars(c.text, &removed), QString(c.syntax)) << c.text;
        EXPECT_EQ(removed, c.syntaxRemoved) << c.text;
        EXPECT_EQ(stripNameChars(c.text, &removed), QString(c.name)) << c.text;
        EXPECT_EQ(removed, c.nameRemoved) << c.text;
    }
}

TEST(Fields, SemicolonEscapeRoundTrip)
{
    const QString text = "say(a;b);x";
    EXPECT_EQ(escapeSemicolons(text), "say(a" + kMacron + "b)" + kMacron + "x");
    EXPECT_EQ(unescapeSemicolons(escapeSemicolons(text)), text);
    // A macron the author typed cannot be told from an escaped ";".
    EXPECT_EQ(unescapeSemicolons(escapeSemicolons("a" + kMacron + "b")), QString("a;b"));
}

TEST(Fields, CommandWordAndParameterText)
{
    struct Case
    {
        // lineCommand trims blanks around the text before "(" unless nothing else is there,
        // lowercases ASCII letters only ("Äpfel" keeps its capital) and turns a leading "ifnot"
        // into "if". So "  IfNot_Bool  " becomes "if_bool". lineParamText takes what follows the
        // first "(".
        const char *statement, *command, *params;
    } cases[] = {
        { "  IfNot_Bool  (door;true)", "if_bool", "door;true" },
        { "Speech(hero;hi)", "speech", "hero;hi" },
        { "IFNOTX(a)", "ifx", "a" }, // any "ifnot" start becomes "if"
        { "notifnot(a)", "notifnot", "a" },
        { "f(a(b)c)", "f", "a(b)c" }, // to the last character
        { "f()", "f", "" },
        { "f(", "f", "" },
        { "   (x)", "   ", "x" }, // blanks only keep their blanks
        { "(x)", "", "x" },
        { "\tspeech(a)", "\tspeech", "a" }, // tabs are not trimmed
        { "return", "return", "" }, // no "(": no parameter text
        { "Äpfel(x)", "Äpfel", "x" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(lineCommand(QString::fromUtf8(c.statement)), QString::fromUtf8(c.command))
            << c.statement;
        EXPECT_EQ(lineParamText(QString::fromUtf8(c.statement)), QString::fromUtf8(c.params))
            << c.statement;
    }
}

TEST(Fields, CollectStatements)
{
    struct Case
    {
        // A statement ends at ")" outside a comment, and its number is the 1-based line where it
        // closes. Text between statements, including blanks, belongs to the next one. So "a(1)
        // b(2)" gives "a(1)" and " b(2)". "(*" and "*)" only count when both characters sit on one
        // line. Braces are dropped, and an unclosed final statement yields nothing.
        const char *name;
        QStringList script;
        QStringList statements;
        QList<int> lines;
    } cases[] = {
        { "statement over two lines, numbered by its closing line",
          { "speech(hero;", "hello)" },
          { "speech(hero;hello)" },
          { 2 } },
        { "several statements on a line", { "a(1) b(2)" }, { "a(1)", " b(2)" }, { 1, 1 } },
        { "braces dropped",
          { "on(mouse)", "{", "  setbool(x;true)", "}" },
          { "on(mouse)", "  setbool(x;true)" },
          { 1, 3 } },
        { "comment on one line", { "a(1) (* b(2) *) c(3)" }, { "a(1)", "  c(3)" }, { 1, 1 } },
        { "comment across lines",
          { "a(1) (* b(2)", "c(3)", "e(5) *) d(4)" },
          { "a(1)", "  d(4)" },
          { 1, 3 } },
        { "\"*\" ending a line and \")\" opening the next do not close",
          { "(* x *", ")y(1)", "z(2) *) b(2)" },
          { " b(2)" },
          { 3 } },
        { "\"(*)\" is an empty comment", { "(*)a(1)" }, { "a(1)" }, { 1 } },
        { "\"(\" ending a line and \"*\" opening the next open no comment",
          { "a(", "*)" },
          { "a(*)" },
          { 2 } },
        { "unfinished statement dropped", { "a(1)", "b(2" }, { "a(1)" }, { 1 } },
        { "unterminated comment swallows the rest", { "(* a(1)", "b(2)" }, {}, {} },
        { "quoted \")\" ends the statement",
          { "speech(hero;\"hi :) you\")" },
          { "speech(hero;\"hi :)", " you\")" },
          { 1, 1 } },
        { "empty script", {}, {}, {} },
    };
    for (const Case &c : cases) {
        const Statements st = collectStatements(c.script);
        EXPECT_EQ(st.statements, c.statements) << c.name;
        EXPECT_EQ(st.lines, c.lines) << c.name;
    }
}

TEST(Fields, CollectVariablesAddsEachNameOnce)
{
    KeywordLists lists;
    lists.add(KwVariables, "Score");
    // Names are matched against the list ignoring case, so "score" is not added beside "Score".
    // New names are appended in the order met, not sorted. Command words are found inside longer
    // words, and a statement split over lines is joined before its first parameter is cut out.
    collectVariables({ "SetNum(score;1)", // already there in another case
                       "if_num( lives ;3) (* setstring(hidden;x) *)",
                       "xloadnum(inside;1)", // found inside a longer word
                       "randomnum(", // continues on the next line
                       "dice;6)", "sqrt()" }, // an empty name is added too
                     lists);
    EXPECT_EQ(std::as_const(lists)[KwVariables],
              (QStringList { "Score", "lives", "hidden", "inside", "dice", "" }));

    KeywordLists none;
    collectVariables({ "setnum" }, none); // no "(": the name is empty
    EXPECT_EQ(std::as_const(none)[KwVariables], QStringList { "" });
}

TEST(Fields, CollectVariablesCutsTheFirstParameterOutOfTheWholeStatement)
{
    const QString longest(kMaxVariableNameLength, u'n');
    // Each case starts from an empty list. A first parameter of exactly kMaxVariableNameLength
    // characters is taken, and one character longer is dropped while later statements are still
    // read. Blanks around the name are trimmed, and line ends inside it are removed.
    const struct
    {
        const char *name;
        QStringList lines;
        QStringList variables;
    } cases[] = {
        { "blanks around the name go, blanks inside stay",
          { "setnum(  a b  ;1)", "if_num(;  lead ;2)" },
          { "a b", "lead" } },
        { "a name of blanks is empty", { "setnum(   ;1)" }, { "" } },
        { "a ')' before any '(' leaves no name", { "setnum)x(y;1)" }, { "" } },
        { "line ends vanish inside a name",
          { "setstring(  lo", "ng", "Name ;x)" },
          { "longName" } },
        { "one leading ';' only is skipped", { "sqrt(;;x)" }, { "" } },
        { "an unclosed statement reads to the end", { "loadnum(a", "b" }, { "ab" } },
        { "a name of the longest length is taken", { "setnum(" + longest + ";1)" }, { longest } },
        { "a longer first parameter is none",
          { "setnum(" + longest + "x;1)", "savenum(kept)" },
          { "kept" } },
    };
    for (const auto &c : cases) {
        KeywordLists lists;
        collectVariables(c.lines, lists);
        EXPECT_EQ(std::as_const(lists)[KwVariables], c.variables) << c.name;
    }
}

TEST(Fields, StatementsLeftOpenGiveOnlyTheNamesThatFit)
{
    // Every "setnum(" reads on to the end of the script: its first
    // parameter is the rest of the script. Only the last 37 are short
    // enough to be names; taking them all would grow with the square of
    // the script.
    const QStringList lines(300, QStringLiteral("setnum("));
    KeywordLists lists;
    collectVariables(lines, lists);
    // The statement opened on line k takes lines k+1 to 299 as its name. The last 37 statements
    // give names of 36 down to 0 copies of the 7-character text. With 36 × 7 = 252 fitting and 37
    // × 7 = 259 not, the length limit lies between 252 and 258. The longest comes first because
    // names are added in statement order.
    const QStringList &names = std::as_const(lists)[KwVariables];
    ASSERT_EQ(names.size(), 37);
    EXPECT_EQ(names.front(), QString("setnum(").repeated(36));
    EXPECT_EQ(names.back(), "");
}

TEST(Fields, CollectAllVariablesCoversTheProjectAndSorts)
{
    // Scripts are read from items, cutscenes, room characters, rooms, placed objects, walkmap
    // cells and the frame script lines of items, objects and characters. Names already in the list
    // stay, and the result is sorted ignoring case ("alpha", "Bravo", "cellVar"). A cell outside
    // the stored range, like (0, 5), is not read.
    Project p;
    p.keywordLists.add(KwVariables, "old");
    p.items.fill(3, "key")->script = QStringList { "setnum(itemVar;1)" };
    p.cutscenes.fill(7, "intro")->script = QStringList { "setstring(Bravo;x)" };
    p.roomChars.fill(1, "bob")->script = QStringList { "savenum(charVar)" };
    Room *room = p.rooms.fill(2, "hall");
    room->script = QStringList { "loadnum(roomVar)" };
    room->placedObjects.fill(4, "door")->script = QStringList { "entertext(objVar)" };
    room->walkmap.setScript(192, 96, { "if_string(cellVar;a)" });
    room->walkmap.setScript(0, 5, { "setnum(hiddenCell;1)" }); // outside the stored cells
    // A statement opened on one frame line is read on into the next one.
    p.items.at(3).frame[10][25][2] = "setnum(";
    p.objects.fill(1, "lamp")->frame[1][1].scriptLine = "frameVar;1)";
    p.characters.fill(9, "hero")->frame[36][30].scriptLine = "randomnum(alpha;3)";

    collectAllVariables(p);
    EXPECT_EQ(std::as_const(p.keywordLists)[KwVariables],
              (QStringList { "alpha", "Bravo", "cellVar", "charVar", "frameVar", "itemVar",
                             "objVar", "old", "roomVar" }));
}

// A large project's scripts are read in several runs side by side; the
// list must be the one a single pass in order gives: every name once, in
// the spelling first met.
TEST(Fields, CollectAllVariablesOfALargeProjectMatchesOnePass)
{
    Project p;
    KeywordLists onePass;
    // 2000 cutscenes of 60 lines cycle through var0 to var499. From script 1001 on, the names are
    // upper-cased, so each name meets a second spelling later. Every ninth line leaves its
    // statement open to join the next line. onePass builds the reference with one collectVariables
    // call per script, in order, and then sorts it like collectAllVariables.
    for (int i = 1; i <= 2000; ++i) {
        QStringList script;
        for (int line = 0; line < 60; ++line) {
            // Names recur across the whole project, in another spelling
            // later on; some statements run on over line ends.
            QString name = QStringLiteral("var%1").arg((i * 61 + line * 7) % 500);
            if (i > 1000)
                name = name.toUpper();
            script << QStringLiteral("setnum(") + name
                    + (line % 9 == 0 ? QString() : QStringLiteral(";1)"));
        }
        p.cutscenes.fill(i, QStringLiteral("script%1").arg(i))->script = script;
        collectVariables(script, onePass);
    }
    collectVariables(QStringList {}, onePass);
    onePass.sort(KwVariables);

    collectAllVariables(p);
    const QStringList &names = std::as_const(p.keywordLists)[KwVariables];
    EXPECT_EQ(names, std::as_const(onePass)[KwVariables]);
    EXPECT_TRUE(names.contains("var1")); // met in lower case first
}

TEST(Fields, CollectScriptSounds)
{
    struct Case
    {
        // Sounds are the parameter of playsound and loopsound, trimmed, the third parameter of
        // speech and the fourth of offspeech. Names are kept once, ignoring case, in the first
        // spelling met. "dontwait" or a missing voice adds nothing, an empty playsound parameter
        // adds "", and statements inside comments are skipped.
        const char *name;
        QStringList script;
        QStringList sounds;
    } cases[] = {
        { "sounds and voices once each, ignoring case",
          { "playsound(door)", "Speech(hero;hi;voice1)", "speech(hero;again;VOICE1)",
            "LoopSound( rain )" },
          { "door", "voice1", "rain" } },
        { "dontwait and empty voices add nothing",
          { "speech(hero;hi;dontwait)", "speech(hero;hi)", "offspeech(1;2;text;dontwait)" },
          {} },
        { "offspeech takes its fourth parameter",
          { "offspeech(10;20;hi;narrator)" },
          { "narrator" } },
        { "an empty sound name is taken", { "playsound()" }, { "" } },
        { "commented statements are skipped", { "(* playsound(x) *)" }, {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(collectScriptSounds(c.script), c.sounds) << c.name;
}
