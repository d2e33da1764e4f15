#pragma once

#include <QStringList>
#include <functional>

namespace bramblet {

struct Project;

// Calls `visit` with every script of the project in one fixed order: free
// scripts, placed characters, items, room scripts, then for every room its
// placed objects (slots 1..255) and its walkmap cells (the whole double
// walkmap), and last one list made of every frame script line. Everything
// that gathers texts or file names from the scripts walks them this way.
void forEachProjectScript(const Project &project,
                          const std::function<void(const QStringList &)> &visit);

// `word` at position p of `line`, ASCII letters compared without case.
bool scriptWordAt(const QString &line, qsizetype p, QLatin1StringView word);

// The statement starting at position p of line li: up to and including the
// first ")", running on into the following lines without a separator, or to
// the end of the script.
QString scriptStatementFrom(const QStringList &lines, qsizetype li, qsizetype p);

} // namespace bramblet
