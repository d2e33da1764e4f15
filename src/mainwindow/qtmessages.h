/*
 * Implements the message interface with Qt dialogs placed over one parent widget, which can be set
 * at construction or changed later with setParent.
 */
#pragma once

#include "model/texts/messages.h"

class QWidget;

namespace bramblet {

// The message interface answered with Qt's own dialogs.
class QtMessages : public Messages
{
public:
    // A null parent is allowed; the dialogs then open without an owner window.
    explicit QtMessages(QWidget *parent = nullptr)
        : m_parent(parent)
    {
    }
    // Only later dialogs use the new parent.
    void setParent(QWidget *parent) { m_parent = parent; }

    void message(const QString &text, const QString &caption, Icon icon) override;
    Answer question(const QString &text, const QString &caption, bool withCancel) override;
    QString openFileName(const QString &caption, const QString &folder,
                         const QString &filter) override;
    QStringList openFileNames(const QString &caption, const QString &folder,
                              const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &folder, const QString &filter,
                         const QString &suggested) override;
    QString folderName(const QString &caption, const QString &folder) override;

private:
    // Not owned; the caller keeps it alive while dialogs may open.
    QWidget *m_parent;
};

// "Text|*.a;*.b|Other|*.c" as Qt writes it: "Text (*.a *.b);;Other (*.c)".
QString qtFileFilter(const QString &filter);

} // namespace bramblet
