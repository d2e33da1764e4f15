#pragma once

#include <QString>
#include <QStringList>

namespace bramblet {

class Messages;
struct Project;

// Whether "{" and "}" (or "(" and ")", "[" and "]") occur equally often in
// the script. Order, comments and quotes are not considered.
bool bracesBalanced(const QStringList &script);
bool parensBalanced(const QStringList &script);
bool bracketsBalanced(const QStringList &script);

// The first statement of the script that uses an unknown command word or
// leaves a required parameter empty, described with its line number; ""
// when every statement is valid.
QString checkScript(const QStringList &script);

// The same test for a frame script line, which holds one statement; the
// description has no line number. "" when the line is valid.
QString checkScriptLine(const QString &line);

// Checks every script and frame script line of the project and returns the
// message for the first fault, naming where it is; "" when all pass.
QString checkAllScripts(const Project &project);

// As above, showing the fault in an error box. Returns whether all passed;
// the builds stop on false.
bool checkAllScripts(const Project &project, Messages &messages);

// The "Script check" command: reports the first fault, or that none was
// found. Returns whether all passed.
bool runScriptCheck(const Project &project, Messages &messages);

} // namespace bramblet
