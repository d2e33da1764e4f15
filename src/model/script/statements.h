#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace bramblet {

class KeywordLists;
struct Project;

// Free text that may hold ";" is stored with each ";" as this character, so
// it can sit inside a ";"-separated field line.
inline constexpr QChar kSemicolonEscape = QChar(0x00AF);

// Field n (from 1) of a ";"-separated line, exactly as it stands; "" when
// the line has fewer fields.
QString getField(const QString &line, int n);

// Parameter n (from 1) of a statement's parameter text: one leading ";" is
// skipped, the field is trimmed of blanks (tabs stay). "" when missing.
QString getParam(const QString &params, int n);

// Like getParam, with the separator chosen by mode: 1 = ";", anything else
// the escape character.
QString getFieldSep(const QString &text, int n, int mode);

// The text between the first "(" and the next ")" (or the end); "" when
// there is no "(".
QString bracketContent(const QString &text);

// Drop the characters that would break a statement ({ } ( ) ; and the
// double quote), or additionally those a file name cannot hold
// (\ / : * ? < | >). `removedChars` receives how many were dropped, so an
// edit field can move its caret back.
QString stripSyntaxChars(const QString &text, int *removedChars = nullptr);
QString stripNameChars(const QString &text, int *removedChars = nullptr);

QString escapeSemicolons(const QString &text);
QString unescapeSemicolons(const QString &text);

// The command word of a statement: before the first "(", trimmed of blanks,
// ASCII lower case, with a leading "ifnot" read as "if" so negated
// conditions look up their positive form.
QString lineCommand(const QString &statement);

// What stands between the first "(" and the statement's last character
// (its closing ")"); "" when the statement has no "(".
QString lineParamText(const QString &statement);

// A script taken apart into statements. `lines` holds, for each statement,
// the 1-based number of the line with its closing ")".
struct Statements
{
    QStringList statements;
    QList<int> lines;
    // Each statement as its author wrote it, for messages: a line break
    // inside it stands as a blank instead of vanishing.
    QStringList asWritten;
};

// Splits a script into statements: comments "(* ... *)" may span lines and
// are skipped, braces are dropped, a statement ends at the first ")" (quotes
// give no protection) and may continue over line breaks, which vanish. An
// unfinished statement at the end is dropped.
Statements collectStatements(const QStringList &script);

// Adds to the variables keyword list every variable name the lines assign
// or test that it does not hold yet (ignoring case). The list is not sorted.
// A first parameter longer than kMaxVariableNameLength is not taken: only a
// statement left open reads on that far, and taking every such run would
// make the list grow with the square of the script's length.
inline constexpr int kMaxVariableNameLength = 255;
void collectVariables(const QStringList &lines, KeywordLists &lists);

// Calls `visit` with the owner's name, state (or action), frame and line for
// every non-empty frame script line: items, then objects, then characters,
// each by slot, state and frame. Returning false from `visit` stops.
using FrameLineVisitor =
    std::function<bool(const QString &owner, int state, int frame, const QString &line)>;
void forEachFrameScriptLine(const Project &project, const FrameLineVisitor &visit);

// Rescans every script and frame script line of the project into the
// variables keyword list, then sorts that list.
void collectAllVariables(Project &project);

// The sound and voice files the statements of a script play, each once
// (ignoring case), in order of first use.
QStringList collectScriptSounds(const QStringList &script);

} // namespace bramblet
