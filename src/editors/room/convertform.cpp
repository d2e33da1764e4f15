/*
 * Converts the room open in a RoomEditor through widenOpenRoom, with five check boxes, all checked
 * at first, choosing which parts of the room move. start shows a warning once per settings file
 * and work directory, updates the offset label and opens the form over the given windows. convert
 * asks for confirmation, widens the room, shows an information message once and closes. Each
 * one-time message is recorded by writing "done" under its own key before the message is shown.
 */
#include "editors/room/convertform.h"

#include "base/settingsfile.h"
#include "editors/core/room/roomconversion.h"
#include "editors/core/room/roomeditor.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "startup/settingskeys.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace bramblet {

namespace {

// Settings keys of the two one-time messages, and the value that marks a message as shown.
const char kWarningKey[] = "Conversion Warning";
const char kInfoKey[] = "Conversion Info";
const char kDone[] = "done";

} // namespace

ConvertForm::ConvertForm(RoomEditor &editor, Messages &messages, QString workDir, QWidget *parent)
    : ToolWindow(parent)
    , m_editor(editor)
    , m_messages(messages)
    , m_workDir(std::move(workDir))
{
    setObjectName(QStringLiteral("convertwin"));
    setWindowTitle(uiText(UiText::ConvertTo169Colon));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(uiText(UiText::MoveInRoom), this);
    label->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(label);
    // Each box starts checked and is added below the previous one in call order.
    auto check = [this, layout](const char *name, const QString &text) {
        auto *c = new QCheckBox(text, this);
        c->setObjectName(QLatin1String(name));
        c->setChecked(true);
        layout->addWidget(c);
        return c;
    };
    m_objects = check("cb_obj", uiText(UiText::AllObjects));
    m_characters = check("cb_char", uiText(UiText::AllCharacters));
    m_walkmap = check("cb_walkmap", uiText(UiText::CompleteWalkmap));
    m_itemField = check("cb_inv", uiText(UiText::InventoryField_613));
    m_effects = check("cb_fx", QStringLiteral("FX Shapes"));
    m_offset = new QLabel(this);
    m_offset->setObjectName(QStringLiteral("Label3"));
    layout->addWidget(m_offset);
    auto *button = new QPushButton(uiText(UiText::Convert), this);
    button->setObjectName(QStringLiteral("Button1"));
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, &ConvertForm::convert);
}

void ConvertForm::start(const QList<QWidget *> &blocked)
{
    const QString file = QLatin1String(kSettingsFile);
    // The marker is written before the message appears, so the warning is not shown again even if
    // the dialog is dismissed.
    if (readIniValue(file, m_workDir, QLatin1String(kWarningKey)) != QLatin1String(kDone)) {
        writeIniValue(file, m_workDir, QLatin1String(kWarningKey), QLatin1String(kDone));
        m_messages.message(uiText(UiText::Note), uiText(UiText::Information),
                           Messages::Icon::Warning);
    }
    // The offset label is updated before the form opens.
    refresh();
    openOver(blocked);
}

void ConvertForm::refresh()
{
    // The offset is computed from the editor's project and the slot of the room it has open.
    m_offset->setText(
        wideningOffsetText(wideningOffset(m_editor.document().project(), m_editor.roomSlot())));
}

void ConvertForm::convert()
{
    // Any answer other than Yes leaves the room unchanged.
    if (m_messages.question(uiText(UiText::Convert) + QLatin1Char('?'),
                            uiText(UiText::Confirmation), false)
        != Messages::Answer::Yes)
        return;
    // The flags are braced in the order objects, characters, walkmap, item field, effects; the
    // order of the fields they fill decides which box controls which part.
    widenOpenRoom(m_editor,
                  { m_objects->isChecked(), m_characters->isChecked(), m_walkmap->isChecked(),
                    m_itemField->isChecked(), m_effects->isChecked() });
    const QString file = QLatin1String(kSettingsFile);
    // Shown only after the first conversion, and recorded the same way as the warning.
    if (readIniValue(file, m_workDir, QLatin1String(kInfoKey)) != QLatin1String(kDone)) {
        writeIniValue(file, m_workDir, QLatin1String(kInfoKey), QLatin1String(kDone));
        m_messages.message(uiText(UiText::RememberThatYouNeedToChange), uiText(UiText::Information),
                           Messages::Icon::Information);
    }
    close();
}

} // namespace bramblet
