#pragma once

#include "model/texts/messages.h"

class QWidget;

namespace bramblet {

// The message interface answered with Qt's own dialogs.
class QtMessages : public Messages
{
public:
    explicit QtMessages(QWidget *parent = nullptr)
        : m_parent(parent)
    {
    }
    void setParent(QWidget *parent) { m_parent = parent; }

    void message(const QString &text, const QString &caption, Icon icon) override;
    Answer question(const QString &text, const QString &caption, bool withCancel) override;
    Answer questionWithAll(const QString &text, const QString &caption) override;
    QString openFileName(const QString &caption, const QString &folder,
                         const QString &filter) override;
    QStringList openFileNames(const QString &caption, const QString &folder,
                              const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &folder, const QString &filter,
                         const QString &suggested) override;
    QString folderName(const QString &caption, const QString &folder) override;

    // The folder the last dialog was left in with a choice.
    QString lastFolder() const { return m_lastFolder; }

private:
    QWidget *boxParent() const;
    QString startFolder(const QString &asked) const;
    void remember(const QString &chosenFile);

    QWidget *m_parent;
    QString m_lastFolder;
};

// Where a file dialog opens: the folder the caller asks for when it exists,
// else the folder last used, else `documents`. Never the process's current
// folder, which is the program's own.
QString dialogStartFolder(const QString &asked, const QString &lastUsed, const QString &documents);

// "Text|*.a;*.b|Other|*.c" as Qt writes it: "Text (*.a *.b);;Other (*.c)".
QString qtFileFilter(const QString &filter);
// The entry a dialog starts with, as qtFileFilter writes it: the one whose
// patterns take in every other entry's ("All Formats"), else the first.
QString qtInitialFilter(const QString &filter);

} // namespace bramblet
