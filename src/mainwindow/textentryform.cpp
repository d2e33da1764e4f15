/*
 * Asks for one line of text in a frameless tool window and checks it through applyTextEntry. ask
 * fills in the prompt and text and opens the form over the widgets it blocks. Return or the button
 * calls enter, which closes the form only once the checked result says to. Any close, accepted or
 * not, ends by emitting entered with the request and its result.
 */
#include "mainwindow/textentryform.h"

#include "model/texts/uitext.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace bramblet {

TextEntryForm::TextEntryForm(Project &project, Messages &messages, QWidget *parent)
    : ToolWindow(parent)
    , mProject(project)
    , mMessages(messages)
{
    setObjectName(QStringLiteral("Texteingabe"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setCentredOnScreen(true);
    auto *layout = new QHBoxLayout(this);
    mPrompt = new QLabel(this);
    mPrompt->setObjectName(QStringLiteral("Label1"));
    mEdit = new QLineEdit(this);
    mEdit->setObjectName(QStringLiteral("Edit1"));
    mEdit->installEventFilter(this);
    mButton = new QPushButton(uiText(182), this);
    mButton->setObjectName(QStringLiteral("Button1"));
    layout->addWidget(mPrompt);
    layout->addWidget(mEdit, 1);
    layout->addWidget(mButton);
    connect(mButton, &QPushButton::clicked, this, &TextEntryForm::enter);
    // Every close reports, including one that only acceptClose handled, so the caller always gets
    // an answer to its request.
    connect(this, &ToolWindow::closed, this, [this] { emit entered(mRequest, mResult); });
}

void TextEntryForm::ask(const TextEntryRequest &request, const QString &text, bool selectText,
                        const QList<QWidget *> &blocked)
{
    mRequest = request;
    // Clears the previous result so an earlier answer is never reported for a new request.
    mResult = TextEntryResult();
    mAccepted = false;
    mPrompt->setText(uiText(textEntryPrompt(request.mode)));
    mEdit->setText(text);
    if (selectText)
        mEdit->selectAll();
    openOver(blocked);
    mEdit->setFocus();
}

void TextEntryForm::enter()
{
    const TextEntryResult r = applyTextEntry(mProject, mMessages, mRequest, mEdit->text());
    // Shows the text as the check returned it, so the user sees any change it made.
    mEdit->setText(r.text);
    // A result that keeps the form open leaves mAccepted false and lets the user try again.
    if (!r.close)
        return;
    mResult = r;
    mAccepted = true;
    close();
}

bool TextEntryForm::acceptClose()
{
    // Closed some other way than through Enter: as Escape, without a name.
    if (!mAccepted)
        mResult = applyTextEntry(mProject, mMessages, mRequest, QString());
    // Reset so the next ask starts unaccepted.
    mAccepted = false;
    return true;
}

bool TextEntryForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mEdit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            // Escape is handled as submitting an empty text.
            mEdit->clear();
            enter();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            enter();
            return true;
        }
        // Typing a character that would break a statement does nothing.
        if (key->text().size() == 1 && QStringLiteral("();{}").contains(key->text()))
            return true;
    }
    return ToolWindow::eventFilter(watched, event);
}

} // namespace bramblet
