/*
 * Finds and replaces text in a script, comparing ASCII letters without regard to case and
 * reporting a miss through Messages. searchScript finds one hit after or before the selection and
 * wraps around to the other end. replaceInScript walks the hits from the start of the text and
 * asks about each one until the user answers "all" or cancels; showHit lets the caller show each
 * hit before the question.
 */
#include "scriptsearch.h"

#include "base/text.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

#include <algorithm>

namespace bramblet {

QString notFoundText(const QString &needle)
{
    return u'"' + needle + QStringLiteral("\" ") + uiText(UiText::NotFound);
}

SearchHit searchScript(const QString &text, const QString &needle, qsizetype selectionStart,
                       qsizetype selectionEnd, bool down, Messages &messages)
{
    // An empty needle answers an empty hit without any message.
    if (needle.isEmpty())
        return {};
    // ASCII folding keeps every length, so offsets in the folded copies
    // are offsets in the text.
    const QString hay = asciiLower(text);
    const QString n = asciiLower(needle);
    qsizetype at = -1;
    if (down) {
        // Searching from the selection's end skips the current hit: in "ab ab" with "ab" selected
        // at 0..2 this finds 3; with 3..5 selected nothing follows, so the search wraps to 0.
        at = hay.indexOf(n, std::clamp<qsizetype>(selectionEnd, 0, hay.size()));
        if (at < 0)
            at = hay.indexOf(n, 0);
    } else {
        // A hit going up must end at or before the selection's start: selection 3..5 with a needle
        // of length 2 gives 1, and lastIndexOf from 1 finds 0; a negative start means nothing lies
        // before, so the search wraps to the last hit.
        const qsizetype before = std::clamp<qsizetype>(selectionStart, 0, hay.size()) - n.size();
        if (before >= 0)
            at = hay.lastIndexOf(n, before);
        if (at < 0)
            at = hay.lastIndexOf(n);
    }
    if (at < 0) {
        messages.message(notFoundText(needle), uiText(UiText::Error), Messages::Icon::Error);
        return {};
    }
    return { at, needle.size() };
}

int replaceInScript(QString &text, const QString &needle, const QString &replacement,
                    Messages &messages,
                    const std::function<void(const QString &, qsizetype, qsizetype)> &showHit)
{
    if (needle.isEmpty())
        return 0;
    const QString n = asciiLower(needle);
    // Replacing always starts at the top of the text, not at the selection.
    qsizetype at = asciiLower(text).indexOf(n);
    if (at < 0) {
        messages.message(notFoundText(needle), uiText(UiText::Error), Messages::Icon::Error);
        return 0;
    }
    int replaced = 0;
    bool all = false;
    while (at >= 0) {
        Messages::Answer answer = Messages::Answer::Yes;
        if (!all) {
            if (showHit)
                showHit(text, at, needle.size());
            answer =
                messages.questionWithAll(uiText(UiText::ReplaceHere), uiText(UiText::Confirmation));
        }
        if (answer == Messages::Answer::Cancel)
            break;
        if (answer == Messages::Answer::YesToAll)
            all = true;
        // "No" moves past the hit; after a replacement the search resumes behind the new text, so
        // replacing "a" with "aa" never matches the inserted "a" again.
        qsizetype next = at + needle.size();
        if (answer != Messages::Answer::No) {
            text.replace(at, needle.size(), replacement);
            next = at + replacement.size();
            ++replaced;
        }
        // The text is folded again each time, since every replacement has changed it and its
        // offsets.
        at = asciiLower(text).indexOf(n, next);
    }
    return replaced;
}

} // namespace bramblet
