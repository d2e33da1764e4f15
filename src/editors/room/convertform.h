#pragma once

#include "widgets/toolwindow.h"

class QCheckBox;
class QLabel;

namespace bramblet {

class Messages;
class RoomEditor;

// The 16:9 conversion of the room open in the room editor: shows the
// offset, lets the author choose what moves, and converts on a confirmed
// click.
class ConvertForm : public ToolWindow
{
    Q_OBJECT
public:
    ConvertForm(RoomEditor &editor, Messages &messages, QString workDir, QWidget *parent = nullptr);

    // Shows the first-use warning once ever, then opens over `blocked`.
    void start(const QList<QWidget *> &blocked);
    // Recomputes the offset text (every time the window is shown).
    void refresh();
    // The convert button: asks, converts, reminds once ever, closes.
    void convert();

private:
    RoomEditor &m_editor;
    Messages &m_messages;
    QString m_workDir;
    QLabel *m_offset;
    QCheckBox *m_objects, *m_characters, *m_walkmap, *m_itemField, *m_effects;
};

} // namespace bramblet
