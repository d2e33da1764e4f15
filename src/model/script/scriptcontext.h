#pragma once

#include "model/texts/uitextid.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <span>

namespace bramblet {

class KeywordLists;

// What the script editor knows about the caret: the statement it stands in,
// which parameter, the word being typed and which keyword list to offer.
// Rewritten completely by every analysis.
struct ScriptContext
{
    int list = 0; // keyword list offered, 0 = none, 17 = command words
    QString wordRight; // right of the caret up to ) ( ; or a line end
    int position = 0; // 0 = on the command word, 1 = first parameter, ...
    QString typedWord; // the current parameter left of the caret
    QString command; // the statement's command word, blanks removed
    bool pastOpeningBracket = false;
    bool beyondLineEnd = false; // the caret stands right of its line's last character
    QString hint; // the hint line
    bool inVariable = false; // the caret is inside "[...]"
    QString variableWord; // up to three characters after that "["
    bool pastClosingVariableBracket = false;
    QString variableTyped; // inside "[...]": what stands between "[" and the caret
    QString variableRight; // inside "[...]": the rest of the name right of the caret
    bool colourPicker = false; // the parameter is a colour: offer the colour button

    // The word the suggestions are matched against.
    QString wordAtCaret() const;
    // What a pick replaces: the word left of the caret and its rest right
    // of it. Inside a variable reference that is the name typed since "["
    // and the rest of the name, so a pick never eats the brackets.
    QString pickWord() const { return inVariable ? variableTyped : wordAtCaret(); }
    QString pickRest() const { return inVariable ? variableRight : wordRight; }
};

// Reads the statement around the caret. `caretOffset` counts characters of
// `text` (CR, LF or CR LF line ends), `caretColumn` is 1-based and
// `lineLength` is the length of the caret's line; a column beyond the line's
// end stands for the line's end plus a typed blank.
ScriptContext analyseScriptContext(const QString &text, int caretOffset, int caretColumn,
                                   int lineLength);

// The hint for parameter `position` of `command` (an "ifnot_" word reads as
// its "if_" word); sets the context's list and colour-picker flag.
QString commandParameterHint(ScriptContext &context, const QString &command, int position);

// One row of the parameter hint table.
struct ParameterHintRule
{
    int position; // parameter position 1..8
    bool orHigher; // the row applies to every position from `position` on
    const char *words; // command words, separated by blanks
    std::optional<UiText> text; // the table text, if any
    const char *fixed; // fixed text, after the table text
    int list; // keyword list, 0 = none
    bool colourPicker;
};
std::span<const ParameterHintRule> parameterHintRules();

// The numbered suggestions shown in the two boxes below the editor.
struct Suggestions
{
    bool enabled = false; // a keyword list applies (even when nothing matches)
    QStringList first; // "1: word" .. "4: word" (or up to "3: ")
    QStringList second; // the rest, up to "8: word"
};
Suggestions fillSuggestions(const ScriptContext &context, const KeywordLists &lists);

// The keyword an entry "N: word" stands for.
QString suggestionKeyword(const QString &entry);

// The suggestion Ctrl+digit (1..8) picks: "" when its box has no such entry.
QString suggestionForDigit(const Suggestions &s, int digit);

// Puts `keyword` in place of the word at the caret and its rest right of the
// caret. `column` is the 1-based caret column in `line`; answers the new line
// and sets `column` to the new caret column.
QString replaceWordAtCaret(const QString &line, int &column, const QString &word,
                           const QString &wordRight, const QString &keyword);

// The text the colour button inserts: "R;G;B" of an 0x00BBGGRR colour.
QString colourParameterText(quint32 windowsColour);

} // namespace bramblet
