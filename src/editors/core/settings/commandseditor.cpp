/*
 * Forwards the commands and bools window's actions to the project through ProjectDocument::edit,
 * always as ProjectChange::SettingsChanged. Each change is made inside the edit's callback.
 * Setters that compare first return false from the callback when nothing differs. A table click
 * and every keystroke go through edit without that comparison.
 */
#include "editors/core/settings/commandseditor.h"

#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/settingsedits.h"
#include "model/texts/messages.h"

namespace bramblet {

CommandSettingsEditor::CommandSettingsEditor(ProjectDocument &document)
    : m_document(document)
{
}

const CommandSettings &CommandSettingsEditor::settings() const
{
    return m_document.project().commandSettings;
}

void CommandSettingsEditor::clickTable()
{
    // An empty callback: the click passes through edit with the project untouched.
    m_document.edit(ProjectChange::SettingsChanged, [](Project &) {});
}

bool CommandSettingsEditor::setVerbCell(int row, int column, const QString &text)
{
    // Rows 1..kVerbRows and columns 0 or 1 only; anything else returns false with no edit. The row
    // indexes verbs directly, so index 0 is never written here.
    if (row < 1 || row > kVerbRows || column < 0 || column > 1)
        return false;
    return m_document.edit(ProjectChange::SettingsChanged, [&](Project &p) {
        VerbRow &verb = p.commandSettings.verbs[row];
        QString &cell = column == 0 ? verb.command : verb.displayed;
        // Storing the same text returns false from the callback.
        if (cell == text)
            return false;
        cell = text;
        return true;
    });
}

void CommandSettingsEditor::typeActionWord(ActionWord word, const QString &text)
{
    m_document.edit(ProjectChange::SettingsChanged,
                    [&](Project &p) { actionWord(p.commandSettings, word) = text; });
}

QString CommandSettingsEditor::leaveActionWord(ActionWord word, const QString &text)
{
    // The exit word is worked out before the edit and returned even when the stored word already
    // equals it.
    const QString kept = actionWordOnExit(word, text);
    m_document.edit(ProjectChange::SettingsChanged, [&](Project &p) {
        QString &stored = actionWord(p.commandSettings, word);
        if (stored == kept)
            return false;
        stored = kept;
        return true;
    });
    return kept;
}

bool CommandSettingsEditor::setBoolInitial(int index, bool on)
{
    return m_document.edit(ProjectChange::SettingsChanged, [&](Project &p) {
        QList<BoolEntry> &bools = p.commandSettings.bools;
        // The range check sits inside the callback: an out-of-range index or an unchanged value
        // returns false.
        if (index < 0 || index >= bools.size() || bools[index].initial == on)
            return false;
        bools[index].initial = on;
        return true;
    });
}

void CommandSettingsEditor::deleteBool(int index)
{
    bramblet::deleteBool(m_document, index);
}

bool CommandSettingsEditor::close(Messages &messages)
{
    bool mayClose = true;
    HeldMessages refusal;
    m_document.edit(ProjectChange::SettingsChanged, [&](Project &p) {
        // Snapshots of the three parts closeCommandSettings may touch; the callback reports a
        // change when any of them differs, whether the close was refused or not.
        const CommandSettings settings = p.commandSettings;
        const auto cursorCommands = p.mousecursor.commands;
        const KeywordLists lists = p.keywordLists;
        mayClose = closeCommandSettings(p, refusal);
        return !(p.commandSettings == settings && p.mousecursor.commands == cursorCommands
                 && p.keywordLists == lists);
    });
    // Refusal messages are held during the edit and shown only after it has finished.
    refusal.showTo(messages);
    return mayClose;
}

} // namespace bramblet
