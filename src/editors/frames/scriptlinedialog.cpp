/*
 * A frameless dark dialog that edits one frame's script line. It shows a title built from the
 * target's state, frame and element name, above a line edit preloaded with the frame's current
 * line. The text is stored in done, which every way of closing passes through, and only once. run
 * blocks the main window around a modal exec.
 */
#include "editors/frames/scriptlinedialog.h"

#include "model/texts/uitext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bramblet {

ScriptLineDialog::ScriptLineDialog(const ScriptLineTarget &target, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
    , m_target(target)
    , m_title(new QLabel)
    , m_edit(new QLineEdit)
{
    setFixedSize(584, 100);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFixedHeight(23);
    // With no core the element name is empty; run refuses a null core, but the constructor does
    // not.
    const QString name = target.core
        ? target.core->adapter().name(target.core->project(), target.element)
        : QString();
    m_title->setText(scriptLineTitle(target.state, target.frame, name));
    m_edit->setFixedWidth(569);
    m_edit->setText(scriptLineOf(target));
    // The old line is preselected, so typing replaces it.
    m_edit->selectAll();
    auto *button = new QPushButton(uiText(UiText::Enter));
    button->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 5, 7, 5);
    layout->addWidget(m_title);
    layout->addWidget(m_edit);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(button);
    row->addStretch();
    layout->addLayout(row);
    connect(button, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_edit, &QLineEdit::returnPressed, this, &QDialog::accept);
    m_edit->setFocus();
}

QString ScriptLineDialog::titleText() const
{
    return m_title->text();
}

void ScriptLineDialog::done(int result)
{
    // There is no cancel: closing in any way keeps what was typed.
    if (!m_stored) {
        m_stored = true;
        storeScriptLine(m_target, m_edit->text());
    }
    QDialog::done(result);
}

void ScriptLineDialog::run(QWidget *mainWindow, const ScriptLineTarget &target)
{
    if (!target.core)
        return;
    if (mainWindow)
        mainWindow->setEnabled(false);
    // The dialog has no parent and so is a top-level window; the main window is disabled
    // separately and is enabled again once exec returns, after the text has been stored.
    ScriptLineDialog dialog(target, nullptr);
    dialog.setModal(true);
    dialog.exec();
    if (mainWindow)
        mainWindow->setEnabled(true);
}

} // namespace bramblet
