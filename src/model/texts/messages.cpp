#include "model/texts/messages.h"

#include "model/texts/uitext.h"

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

void RecordingMessages::message(const QString &text, const QString &caption, Icon icon)
{
    shown.append({ text, caption, icon });
}

Messages::Answer RecordingMessages::question(const QString &text, const QString &caption, bool)
{
    shown.append({ text, caption, Icon::Question });
    return answers.isEmpty() ? Answer::Yes : answers.takeFirst();
}

QString RecordingMessages::openFileName(const QString &caption, const QString &folder,
                                        const QString &filter)
{
    dialogs.append({ caption, folder, filter, QString() });
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

QStringList RecordingMessages::openFileNames(const QString &caption, const QString &folder,
                                             const QString &filter)
{
    dialogs.append({ caption, folder, filter, QString() });
    if (fileAnswers.isEmpty())
        return {};
    return fileAnswers.takeFirst().split(u'\n', Qt::SkipEmptyParts);
}

QString RecordingMessages::saveFileName(const QString &caption, const QString &folder,
                                        const QString &filter, const QString &suggested)
{
    dialogs.append({ caption, folder, filter, suggested });
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

QString RecordingMessages::folderName(const QString &caption, const QString &folder)
{
    dialogs.append({ caption, folder, QString(), QString() });
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

} // namespace bramblet
