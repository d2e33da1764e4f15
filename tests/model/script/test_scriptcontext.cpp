/*
 * Runs the script editor's caret analysis and its word suggestions on sample text marked with "|".
 * The helper turns the mark into the offset, column and line length that analyseScriptContext
 * takes. The resulting ScriptContext then feeds fillSuggestions, whose two numbered boxes
 * suggestionForDigit reads, while pickWord and pickRest feed replaceWordAtCaret. The checks cover
 * the command, parameter position, hint, keyword list, colour picker, suggestion filling and
 * replacement, with the English UI texts selected wherever hint strings are compared.
 */
#include "model/data/keywordlists.h"
#include "model/script/scriptcontext.h"
#include "model/texts/uitext.h"
#include "support/printers.h"

#include <gtest/gtest.h>

using namespace bramblet;

namespace {

// Analyses `marked`, whose "|" stands for the caret, as the editor would:
// offset into the text, 1-based column and the caret line's length.
ScriptContext analyse(const QString &marked, int extraColumns = 0)
{
    // Every sample must hold a "|", and only the first one counts as the caret.
    const qsizetype caret = marked.indexOf(u'|');
    QString text = marked;
    text.remove(caret, 1);
    // The line start is one past the last newline before the caret, or 0 on the first line. In "on
    // (click)\n{\n  pla|" the caret line is "  pla", it starts at offset 13, and the caret is at
    // offset 18, column 6.
    const qsizetype lineStart = text.lastIndexOf(u'\n', caret - 1) + 1;
    qsizetype lineEnd = text.indexOf(u'\n', caret);
    if (lineEnd < 0)
        lineEnd = text.size();
    // extraColumns shifts only the offset and the column, not the line length, so a positive value
    // puts the caret past the line end. With no extra columns, "walkto (Bob ; 12|" gives offset
    // 16, column 17 and length 16.
    return analyseScriptContext(text, int(caret + extraColumns),
                                int(caret - lineStart + 1 + extraColumns),
                                int(lineEnd - lineStart));
}

} // namespace

TEST(ScriptContextTest, ReadsTheStatementAroundTheCaret)
{
    // Hint texts are compared with uiText results, so the UI language must be fixed before the
    // table is built.
    setUiLanguage("EN");
    const struct
    {
        const char *text;
        // The command keeps the case it was typed in, e.g. "IF_BOOL".
        const char *command;
        // Position is 0 while the command word itself is typed, 1 after "(", and one more for each
        // ";". Eight separators in the textout case give 9.
        int position;
        const char *typed;
        QString hint;
        // A list of 0 means no keyword list applies.
        int list;
        const char *word; // what a pick replaces
    } cases[] = {
        { "walkto (Bob ; 12|", "walkto", 2, "12", "X (walkmap)", 0, "12" },
        { "ifnot_bool (|", "ifnot_bool", 1, "", uiText(UiText::BoolName), KwBools, "" },
        { "IF_BOOL (fl|", "IF_BOOL", 1, "fl", uiText(UiText::BoolName), KwBools, "fl" },
        { "walk|", "walk", 0, "", uiText(UiText::Command), KwCommands, "walk" },
        { "on (click)\n{\n  pla|", "pla", 0, "", uiText(UiText::Command), KwCommands, "pla" },
        // A statement may run over lines; ")", "{" and "}" end the scan.
        { "}\nwalkto (\n  Bob ;\n  3|", "walkto", 2, "3", "X (walkmap)", 0, "3" },
        { "walkto (Bob ; 1) speech (B|", "speech", 1, "B", uiText(UiText::Character_31),
          KwPlacedCharacters, "B" },
        // Inside a variable reference the variables are offered.
        { "setnum ([co|", "setnum", 1, "[co", "Variable Name", KwVariables, "co" },
        { "if_num (x ; [cou|", "if_num", 2, "[cou", "Variable Name", KwVariables, "cou" },
        { "setbool ([myflag|", "setbool", 1, "[myflag", "Variable Name", KwVariables, "myf" },
        // A closed reference left of the caret no longer counts.
        { "if_num ([count] ; |", "if_num", 2, "", uiText(UiText::NumberValue), 0, "" },
        { "speech (Bob ; Hi ; |", "speech", 3, "",
          uiText(UiText::SpeechSoundfile) + " or \"dontwait\"", KwSounds, "" },
        { "setchar (Bob ; 3 ; 4 ; |", "setchar", 4, "",
          uiText(UiText::Action) + " (1-20) (Extraname)", 0, "" },
        { "textout (1;2;3;4;5;6;7;8;|", "textout", 9, "", "", 0, "" },
        { "nosuchword (|", "nosuchword", 1, "", "", 0, "" },
        { "|", "", 0, "", "", 0, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const ScriptContext ctx = analyse(QString::fromUtf8(c.text));
        EXPECT_EQ(ctx.command, QString::fromUtf8(c.command));
        EXPECT_EQ(ctx.position, c.position);
        // typedWord keeps the "[" that opens a variable reference, while wordAtCaret, the part a
        // pick replaces, leaves it out.
        EXPECT_EQ(ctx.typedWord, QString::fromUtf8(c.typed));
        // A hint is built from a rule row as the ui text followed by the row's fixed text. For
        // example, speech at position 3 gets the sound file text plus " or \"dontwait\"", and
        // setchar at position 4 reaches the position-2 row that covers higher positions. Position
        // 9 of textout and an unknown command get no hint.
        EXPECT_EQ(ctx.hint, c.hint);
        // ifnot_bool, which no rule row names, and upper-case IF_BOOL both get the bool names. A
        // "[count]" already closed left of the caret leaves no list at all.
        EXPECT_EQ(ctx.list, c.list);
        EXPECT_EQ(ctx.wordAtCaret(), QString::fromUtf8(c.word));
    }
}

TEST(ScriptContextTest, WordRightOfTheCaretAndBeyondTheLineEnd)
{
    const ScriptContext inside = analyse("walkto (Bo|b ; 12)");
    // wordRight runs from the caret up to the ";" here, taking the blank with it, while typedWord
    // holds only what lies left of the caret.
    EXPECT_EQ(inside.wordRight, "b ");
    EXPECT_EQ(inside.typedWord, "Bo");

    // Two columns beyond "playsound (do": the caret counts as the line's
    // end and the typed word gets one blank.
    const ScriptContext beyond = analyse("playsound (do|", 2);
    EXPECT_TRUE(beyond.beyondLineEnd);
    EXPECT_EQ(beyond.typedWord, "do ");
    // The playsound row for position 1 still supplies the sound list past the line end.
    EXPECT_EQ(beyond.list, KwSounds);
}

TEST(ScriptContextTest, ColourParametersOfferTheColourButton)
{
    const struct
    {
        const char *text;
        bool picker;
    } cases[] = {
        { "setlight (Room ; |", true },         { "setlight (Room ; 1 ; |", false },
        { "infotextcolor (|", true },           { "textout (1;a;1;2;3;|", true },
        { "starteffect (a;b;c;d;e;f;|", true }, { "walkto (|", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The picker follows the flag on the matching rule row, so setlight shows it at position 2
        // but not at 3, textout at position 6 and starteffect at position 7.
        EXPECT_EQ(analyse(QString::fromUtf8(c.text)).colourPicker, c.picker);
    }
    // colourParameterText writes the low byte first. For 0x804020 that gives 0x20 = 32, then 0x40
    // = 64, then 0x80 = 128, which is why 0x0000ff reads "255;0;0".
    EXPECT_EQ(colourParameterText(0xffffff), "255;255;255");
    EXPECT_EQ(colourParameterText(0x0000ff), "255;0;0");
    EXPECT_EQ(colourParameterText(0x804020), "32;64;128");
}

TEST(ScriptContextTest, EveryHintRowNamesKnownPositionsAndLists)
{
    int rows = 0;
    for (const ParameterHintRule &r : parameterHintRules()) {
        ++rows;
        // Positions must stay within 1..8 and lists within 0..20.
        EXPECT_GE(r.position, 1);
        EXPECT_LE(r.position, 8);
        EXPECT_GE(r.list, 0);
        EXPECT_LE(r.list, 20);
        // A row without a ui text must carry fixed text that is both non-null and non-empty,
        // because fixed is dereferenced here. A failing row is reported by its words.
        EXPECT_TRUE(r.text || *r.fixed) << r.words;
    }
    // Without this check an empty table would pass the loop untested.
    EXPECT_GT(rows, 0);
}

namespace {

// Only the variable list holds words, so every suggestion must come from KwVariables.
KeywordLists listsWithVariables(const QStringList &words)
{
    KeywordLists lists;
    lists[KwVariables] = words;
    return lists;
}

} // namespace

TEST(SuggestionTest, FillsByPrefixAndByWordParts)
{
    const struct
    {
        QStringList words;
        const char *typed;
        QStringList first, second;
    } cases[] = {
        // Prefix: the first match and the next seven that still match.
        { { "apple", "coins", "Count", "cover", "dog", "cow" },
          "[co",
          { "1: coins", "2: Count", "3: cover" },
          { "5: cow" } },
        { { "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "b" },
          "[a",
          { "1: a1", "2: a2", "3: a3", "4: a4" },
          { "5: a5", "6: a6", "7: a7", "8: a8" } },
        { { "apple", "dog" }, "[x", {}, {} },
        // Nothing typed, more than seven words: first, middle and last.
        { { "w0", "w1", "w2", "w3", "w4", "w5", "w6", "w7", "w8", "w9" },
          "[",
          { "1: w0", "2: w1", "3: w2", "4: w4" },
          { "5: w5", "6: w6", "7: w8", "8: w9" } },
        // Up to seven: three in the first box, the rest in the second.
        { { "a", "b", "c", "d", "e" }, "[", { "1: a", "2: b", "3: c" }, { "4: d", "5: e" } },
        { { "a", "b" }, "[", { "1: a", "2: b" }, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Each typed text follows "setnum (", which puts the caret inside a variable reference at
        // position 1.
        const ScriptContext ctx = analyse("setnum (" + QString::fromUtf8(c.typed) + "|");
        const Suggestions s = fillSuggestions(ctx, listsWithVariables(c.words));
        // The boxes stay enabled while a list applies, even when "[x" matches nothing.
        EXPECT_TRUE(s.enabled);
        // Prefix matching ignores case, so "Count" matches "co". Slots follow list order from the
        // first match, and a word that fails the prefix keeps its slot number: "dog" takes slot 4
        // and is dropped, so "cow" is 5. Slots 1-4 fill the first box and 5-8 the second.
        EXPECT_EQ(s.first, c.first);
        // With nothing typed and ten words, eight are taken from across the list, skipping w3 and
        // w7.
        EXPECT_EQ(s.second, c.second);
    }

    // No list, or an empty one: nothing offered and the boxes are off.
    EXPECT_FALSE(fillSuggestions(analyse("walkto (Bob ; |"), KeywordLists()).enabled);
    // An empty variable list turns the boxes off, just as a missing list does.
    EXPECT_FALSE(fillSuggestions(analyse("setnum ([|"), listsWithVariables({})).enabled);
}

TEST(SuggestionTest, CtrlDigitPicksFromItsBox)
{
    // Five words: the boxes hold 1..3 and 4..5, so Ctrl+5 takes "4: d"
    // and Ctrl+4 takes nothing.
    const Suggestions s =
        fillSuggestions(analyse("setnum ([|"), listsWithVariables({ "a", "b", "c", "d", "e" }));
    // The "n: " label is dropped from the word returned.
    EXPECT_EQ(suggestionForDigit(s, 1), "a");
    EXPECT_EQ(suggestionForDigit(s, 3), "c");
    EXPECT_EQ(suggestionForDigit(s, 4), "");
    EXPECT_EQ(suggestionForDigit(s, 5), "d");
    // The digit counts places in the boxes, not the shown numbers: 1-4 index the first box and 5-8
    // the second from its start. So Ctrl+6 takes "e", and Ctrl+7 finds no third entry.
    EXPECT_EQ(suggestionForDigit(s, 6), "e");
    EXPECT_EQ(suggestionForDigit(s, 7), "");
    // Empty suggestions return an empty word for any digit.
    EXPECT_EQ(suggestionForDigit(Suggestions(), 5), "");
}

TEST(SuggestionTest, PickingReplacesTheTypedWordAndItsRest)
{
    const struct
    {
        const char *marked;
        const char *keyword;
        const char *line;
        int column;
    } cases[] = {
        { "walkto (Bo|b ; 12)", "Bobby", "walkto (Bobby; 12)", 14 },
        { "walkto (Bob ; 12)\nwal|", "walkto", "walkto", 7 },
        // The rest runs to "(", blanks included.
        { "  wal|kto (x)", "walkto", "  walkto(x)", 9 },
        { "setnum ([co|unt] ; 1)", "coins", "setnum ([coins] ; 1)", 15 },
        { "setnum ([coun|] ; 1)", "counter", "setnum ([counter] ; 1)", 17 },
        { "playsound (|)", "door", "playsound (door)", 16 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.marked);
        const QString marked = QString::fromUtf8(c.marked);
        const ScriptContext ctx = analyse(marked);
        const qsizetype caret = marked.indexOf(u'|');
        // The caret line and column are rebuilt by the same rule analyse uses, because
        // replaceWordAtCaret is given only the one line.
        const qsizetype lineStart = marked.lastIndexOf(u'\n', caret - 1) + 1;
        QString line = marked.mid(lineStart);
        line.remove(u'|');
        int column = int(caret - lineStart + 1);
        // column is moved to just past the inserted keyword. For example, "walkto (" is 8
        // characters plus 5 for "Bobby", giving column 14. The rest "b " goes together with the
        // typed "Bo", so "; 12)" follows directly, and inside "[co|unt]" both brackets survive.
        EXPECT_EQ(replaceWordAtCaret(line, column, ctx.pickWord(), ctx.pickRest(),
                                     QString::fromUtf8(c.keyword)),
                  QString::fromUtf8(c.line));
        EXPECT_EQ(column, c.column);
    }
}
