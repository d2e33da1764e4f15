#pragma once

#include "widgets/toolwindow.h"

#include "model/edit/textentry.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace bramblet {

class ProjectDocument;

class Messages;
struct Project;

// The small name dialog shared by the language tool, the commands and bools
// window, the character editor and the sound effect editor. The caller says
// what the name is for; the dialog checks it, makes the change itself and
// tells the caller what changed once it has closed.
class TextEntryForm : public ToolWindow
{
    Q_OBJECT

public:
    TextEntryForm(ProjectDocument &document, Messages &messages, QWidget *parent = nullptr);

    // Shows the dialog for `request` with `text` in the edit (all of it
    // selected when `selectText`), disabling `blocked` while it is open.
    void ask(const TextEntryRequest &request, const QString &text, bool selectText,
             const QList<QWidget *> &blocked);

    QLineEdit *edit() const { return m_edit; }
    const TextEntryRequest &request() const { return m_request; }

public slots:
    // The Enter button: checks and applies the name.
    void enter();

signals:
    // After the dialog has closed (an accepted, empty or escaped name).
    void entered(const TextEntryRequest &request, const TextEntryResult &result);

protected:
    bool acceptClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ProjectDocument &m_document;
    const Project &m_project;
    Messages &m_messages;
    TextEntryRequest m_request;
    TextEntryResult m_result;
    bool m_accepted = false;
    QLabel *m_prompt;
    QLineEdit *m_edit;
    QPushButton *m_button;
};

} // namespace bramblet
