#pragma once

#include <QString>

#include <functional>

namespace bramblet {

class Messages;

// A found occurrence: its character offset and length; start -1 = none.
struct SearchHit
{
    qsizetype start = -1;
    qsizetype length = 0;
    bool found() const { return start >= 0; }
};

// Finds `needle` as plain text (ASCII letters compared without case) from
// the current selection: down from its end, up before its start. Without a
// hit the search starts once more from the other end of the text; without a
// hit again it tells the user through `messages` and answers no hit. An
// empty needle does nothing.
SearchHit searchScript(const QString &text, const QString &needle, qsizetype selectionStart,
                       qsizetype selectionEnd, bool down, Messages &messages);

// Replaces occurrences of `needle` in `text` by `replacement`, visiting
// them from the start and asking at each (Yes, No, Cancel, Yes to all).
// Without any occurrence the user is told. Answers how many were replaced.
// `showHit`, when given, is called before each question with the text as it
// stands then and the occurrence, so the editor can show what is asked about.
int replaceInScript(QString &text, const QString &needle, const QString &replacement,
                    Messages &messages,
                    const std::function<void(const QString &text, qsizetype start,
                                             qsizetype length)> &showHit = {});

// The "not found." message for a search text.
QString notFoundText(const QString &needle);

} // namespace bramblet
