#pragma once

#include "editors/core/settings/commandseditor.h"
#include "widgets/toolwindow.h"

class QLineEdit;
class QListWidget;
class QTableWidget;

namespace bramblet {

class ProjectDocument;

class Messages;
class TextEntryForm;
struct TextEntryRequest;
struct TextEntryResult;

// The commands and bools window: the verb table, the three action-line
// words and the bools, shown from the project's command settings and edited
// through its core, CommandSettingsEditor.
class CommandListForm : public ToolWindow
{
    Q_OBJECT

public:
    CommandListForm(ProjectDocument &document, Messages &messages, TextEntryForm &textEntry,
                    QWidget *parent = nullptr);

    // Shows the model's values (after a reset, an open or a merge).
    void refreshFromModel();

    // The bool commands: add and rename go through the text entry dialog.
    void addBool();
    void renameBool();
    void deleteBool();

protected:
    bool acceptClose() override;

private:
    void refreshBools(int select = -1);
    void textEntered(const TextEntryRequest &request, const TextEntryResult &result);

    ProjectDocument &m_document;
    CommandSettingsEditor m_editor;
    Messages &m_messages;
    TextEntryForm &m_textEntry;
    QTableWidget *m_grid;
    QLineEdit *m_words[3];
    QListWidget *m_bools;
};

} // namespace bramblet
