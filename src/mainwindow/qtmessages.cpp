/*
 * Turns the editor's message interface into Qt message boxes and file dialogs, each parented to
 * the widget held in m_parent. File filters arrive in pipe-separated form and pass through
 * qtFileFilter before any file dialog sees them. The dialogs block until the user answers, and
 * each method returns what the dialog returned.
 */
#include "mainwindow/qtmessages.h"

#include <QFileDialog>
#include <QMessageBox>

namespace bramblet {

QString qtFileFilter(const QString &filter)
{
    // Parts alternate label and patterns, so they are read in pairs; an odd trailing label is
    // dropped, and an empty filter yields an empty string, meaning no filter.
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        // Qt separates the patterns of one filter by spaces, not semicolons.
        patterns.replace(u';', u' ');
        out << parts[i] + QStringLiteral(" (") + patterns + u')';
    }
    return out.join(QStringLiteral(";;"));
}

void QtMessages::message(const QString &text, const QString &caption, Icon icon)
{
    // Information is the fallback, so Icon::Information needs no mapping of its own.
    QMessageBox::Icon i = QMessageBox::Information;
    switch (icon) {
    case Icon::Error:
        i = QMessageBox::Critical;
        break;
    case Icon::Warning:
        i = QMessageBox::Warning;
        break;
    case Icon::Question:
        i = QMessageBox::Question;
        break;
    case Icon::Information:
        break;
    }
    QMessageBox box(i, caption, text, QMessageBox::Ok, m_parent);
    box.exec();
}

Messages::Answer QtMessages::question(const QString &text, const QString &caption, bool withCancel)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Question, caption, text, buttons, m_parent);
    // Any result but Yes or No, such as closing the box, counts as Cancel when Cancel was offered
    // and as No otherwise.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return withCancel ? Answer::Cancel : Answer::No;
    }
}

QString QtMessages::openFileName(const QString &caption, const QString &folder,
                                 const QString &filter)
{
    return QFileDialog::getOpenFileName(m_parent, caption, folder, qtFileFilter(filter));
}

QStringList QtMessages::openFileNames(const QString &caption, const QString &folder,
                                      const QString &filter)
{
    return QFileDialog::getOpenFileNames(m_parent, caption, folder, qtFileFilter(filter));
}

QString QtMessages::saveFileName(const QString &caption, const QString &folder,
                                 const QString &filter, const QString &suggested)
{
    // The suggested name is joined to the folder so the dialog opens there with the name filled
    // in; with no folder the name alone is passed.
    QString start = folder;
    if (!suggested.isEmpty())
        start = folder.isEmpty() ? suggested : folder + u'/' + suggested;
    return QFileDialog::getSaveFileName(m_parent, caption, start, qtFileFilter(filter));
}

QString QtMessages::folderName(const QString &caption, const QString &folder)
{
    return QFileDialog::getExistingDirectory(m_parent, caption, folder);
}

} // namespace bramblet
