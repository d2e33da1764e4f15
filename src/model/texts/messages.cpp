/*
 * Boxes and dialogs reach the user through the virtual methods, and the captioned helpers wrap
 * them. HeldMessages stores each call as a closure and replays it later through showTo.
 * RecordingMessages appends every message, question and dialog to its public lists, answers them
 * from queues, and runs its hooks before each one.
 */
#include "model/texts/messages.h"

#include "model/texts/uitext.h"

#include <utility>

namespace bramblet {

void Messages::error(const QString &text)
{
    message(text, uiText(UiText::Error), Icon::Error);
}

void Messages::information(const QString &text)
{
    message(text, uiText(UiText::Information), Icon::Information);
}

Messages::Answer Messages::confirm(const QString &text, bool withCancel)
{
    return question(text, uiText(UiText::Confirmation), withCancel);
}

void HeldMessages::message(const QString &text, const QString &caption, Messages::Icon icon)
{
    // Captures by value, so the texts outlive the caller's strings until showTo runs.
    m_held.append([=](Messages &messages) { messages.message(text, caption, icon); });
}

void HeldMessages::error(const QString &text)
{
    m_held.append([=](Messages &messages) { messages.error(text); });
}

void HeldMessages::information(const QString &text)
{
    m_held.append([=](Messages &messages) { messages.information(text); });
}

void HeldMessages::showTo(Messages &messages)
{
    // Empties m_held before replaying, so anything held while a shown box runs its event loop
    // lands in the fresh list for a later showTo rather than in this loop.
    const QList<std::function<void(Messages &)>> held = std::exchange(m_held, {});
    for (const auto &show : held)
        show(messages);
}

void RecordingMessages::aboutToShow(const QString &text) const
{
    // The static hook runs first and applies to every recorder; the per-instance hook runs second.
    if (checkBeforeShowing)
        checkBeforeShowing(text);
    if (beforeShowing)
        beforeShowing();
}

void RecordingMessages::message(const QString &text, const QString &caption, Icon icon)
{
    aboutToShow(text);
    shown.append({ text, caption, icon });
}

Messages::Answer RecordingMessages::question(const QString &text, const QString &caption, bool)
{
    aboutToShow(text);
    shown.append({ text, caption, Icon::Question });
    // Answers are taken in order, one per question; once the queue is empty every question gets
    // Yes.
    return answers.isEmpty() ? Answer::Yes : answers.takeFirst();
}

QString RecordingMessages::openFileName(const QString &caption, const QString &folder,
                                        const QString &filter)
{
    aboutToShow(caption);
    dialogs.append({ caption, folder, filter, QString() });
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

QStringList RecordingMessages::openFileNames(const QString &caption, const QString &folder,
                                             const QString &filter)
{
    aboutToShow(caption);
    dialogs.append({ caption, folder, filter, QString() });
    if (fileAnswers.isEmpty())
        return {};
    // One queued answer holds several names separated by "\n"; "a\n\nb" gives ["a", "b"], and an
    // empty entry gives an empty list.
    return fileAnswers.takeFirst().split(u'\n', Qt::SkipEmptyParts);
}

QString RecordingMessages::saveFileName(const QString &caption, const QString &folder,
                                        const QString &filter, const QString &suggested)
{
    aboutToShow(caption);
    dialogs.append({ caption, folder, filter, suggested });
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

QString RecordingMessages::folderName(const QString &caption, const QString &folder)
{
    aboutToShow(caption);
    dialogs.append({ caption, folder, QString(), QString() });
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

} // namespace bramblet
