/*
 * A one-line name dialog that hands the typed text to applyTextEntry, which checks it and changes
 * the document, and reports the outcome once the window has closed. ask fills the prompt and the
 * edit and opens the form over the blocked widgets; Enter, Return, Escape and the button all go
 * through enter, and a close that did not come from an accepted enter still runs applyTextEntry,
 * with an empty name, in acceptClose. The outcome is kept in m_result and sent with its request by
 * entered.
 */
#include "widgets/textentryform.h"
#include "model/document/projectdocument.h"

#include "model/texts/uitext.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace bramblet {

TextEntryForm::TextEntryForm(ProjectDocument &document, Messages &messages, QWidget *parent)
    : ToolWindow(parent)
    , m_document(document)
    , m_project(document.project())
    , m_messages(messages)
{
    setObjectName(QStringLiteral("textentry"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // Without a window frame the dialog would melt into the window behind
    // it: it draws its own.
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    frame->setForegroundRole(QPalette::Dark);
    frame->setAutoFillBackground(true);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(10, 8, 10, 8);
    m_prompt = new QLabel(this);
    m_prompt->setObjectName(QStringLiteral("Label1"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->installEventFilter(this);
    m_button = new QPushButton(uiText(UiText::Enter), this);
    m_button->setObjectName(QStringLiteral("Button1"));
    layout->addWidget(m_prompt);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, &TextEntryForm::enter);
    // closed is emitted only after a close was accepted and the blocked windows were enabled
    // again, so a caller acting on entered finds its own window usable; m_result then holds either
    // the accepted result or the empty-name one acceptClose made.
    connect(this, &ToolWindow::closed, this, [this] { emit entered(m_request, m_result); });
}

void TextEntryForm::ask(const TextEntryRequest &request, const QString &text, bool selectText,
                        const QList<QWidget *> &blocked)
{
    m_request = request;
    // Cleared so an earlier request's result or acceptance cannot be reported for this one.
    m_result = TextEntryResult();
    m_accepted = false;
    m_prompt->setText(uiText(textEntryPrompt(request.mode)));
    m_edit->setText(text);
    if (selectText)
        m_edit->selectAll();
    openOver(blocked);
    m_edit->setFocus();
}

void TextEntryForm::enter()
{
    const TextEntryResult r = applyTextEntry(m_document, m_messages, m_request, m_edit->text());
    m_edit->setText(r.text);
    // The edit has already taken r.text as applyTextEntry gave it back; with close false the
    // dialog stays open for another try.
    if (!r.close) {
        // The refusal's message box took the keyboard; the name is typed
        // again here, so the dialog takes it back.
        raise();
        activateWindow();
        m_edit->setFocus();
        return;
    }
    m_result = r;
    m_accepted = true;
    close();
}

bool TextEntryForm::acceptClose()
{
    // Closed some other way than through Enter: as Escape, without a name.
    if (!m_accepted)
        m_result = applyTextEntry(m_document, m_messages, m_request, QString());
    m_accepted = false;
    return true;
}

bool TextEntryForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            // Escape clears the edit and enters it, so the empty name gets the same check and the
            // same outcome as a typed one.
            m_edit->clear();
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
