#pragma once

#include "model/data/commandsettings.h"

#include <QString>

namespace bramblet {

class Messages;
class ProjectDocument;
struct Project;

// The commands and bools window without widgets: what its table, its three
// word fields, its bool list and its close do to the open project. Every
// change goes through the document's edit step, so it is told once, after
// it was stored.
class CommandSettingsEditor
{
public:
    explicit CommandSettingsEditor(ProjectDocument &document);

    const CommandSettings &settings() const;

    // A click into the verb table counts as an edit of it.
    void clickTable();
    // A cell of verb row `row` (1..20), column 0 the command, 1 the
    // displayed text, takes `text`.
    bool setVerbCell(int row, int column, const QString &text);

    // A word field's text while it is typed (already free of the
    // characters a statement cannot hold). Every keystroke counts as an edit.
    void typeActionWord(ActionWord word, const QString &text);
    // Leaving a word field: an emptied word gets its default back. Answers
    // the word the field shows now.
    QString leaveActionWord(ActionWord word, const QString &text);

    // The check mark of bool `index`: its initial value.
    bool setBoolInitial(int index, bool on);
    void deleteBool(int index);

    // Closing the window (closeCommandSettings on the project), told when it
    // changed anything, refused or not. Answers whether the window may close.
    bool close(Messages &messages);

private:
    ProjectDocument &m_document;
};

} // namespace bramblet
