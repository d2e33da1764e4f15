/*
 * Turns the game setup and command settings choices into project changes. Each setter that takes
 * the document runs one edit tagged as a settings change, and the three resolution forms share a
 * helper that also sends the room editor's camera home within that edit. Closing the command
 * settings works on a bare project and must go in order: clean and check the cells, pack the
 * verbs, renumber the cursor commands against the packed rows, then rebuild the verb and event
 * keyword lists.
 */
#include "model/edit/settingsedits.h"

#include "model/data/project.h"
#include "model/document/edit.h"
#include "model/document/projectdocument.h"
#include "model/script/statements.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

namespace bramblet {

namespace {
// An edit of the resolution: the camera rectangle of the room editor may lie
// outside a smaller screen, so it goes home.
template<typename Change>
void editResolution(ProjectDocument &document, Change change)
{
    // The camera reset happens inside the same edit as the resolution change, so both land as one
    // step.
    document.edit(ProjectChange::SettingsChanged, [&](Project &project) {
        change(project);
        document.session().camPos = { 0, 0 };
    });
}
} // namespace

void applyResolutionLevel(ProjectDocument &document)
{
    // The lambda's argument is a Project, so this calls the project overload, not this function
    // again.
    editResolution(document, [](Project &project) { applyResolutionLevel(project); });
}

void setResolutionLevel(ProjectDocument &document, int level)
{
    editResolution(document, [level](Project &project) {
        project.gameSettings.resolutionLevel = level;
        applyResolutionLevel(project);
    });
}

void applyAspect(ProjectDocument &document, bool aspect169)
{
    editResolution(document, [aspect169](Project &project) { applyAspect(project, aspect169); });
}

void applyFileResolution(Project &project, SessionState &session, int level)
{
    // An unknown level read from a file leaves both the project and the camera as they were.
    if (level < 0 || level >= kResolutionLevels)
        return;
    applyFileResolution(project, level);
    session.camPos = { 0, 0 };
}

void setInfoTextOn(ProjectDocument &document, bool on)
{
    document.edit(ProjectChange::SettingsChanged,
                  [on](Project &project) { setInfoTextOn(project, on); });
}

void setMultipleChoice(ProjectDocument &document, bool symbols)
{
    document.edit(ProjectChange::SettingsChanged,
                  [symbols](Project &project) { setMultipleChoice(project, symbols); });
}

void setSecureGameFiles(ProjectDocument &document, bool on)
{
    document.edit(ProjectChange::SettingsChanged, [&](Project &project) {
        project.gameSettings.secureGameFiles = on;
        // Turning protection off leaves the media flags as they stand.
        if (on) {
            document.session().imagesChanged = true;
            document.session().soundsChanged = true;
            document.session().musicChanged = true;
            document.session().videosChanged = true;
        }
    });
}

bool closeCommandSettings(Project &project, HeldMessages &messages)
{
    CommandSettings &cs = project.commandSettings;
    for (VerbRow &row : cs.verbs) {
        // Cells are cleaned before the check, so a cell holding only syntax characters counts as
        // empty; a refused close still keeps the cleaned cells.
        row.command = stripSyntaxChars(row.command);
        row.displayed = stripSyntaxChars(row.displayed);
    }
    for (const VerbRow &row : cs.verbs) {
        if (row.command.isEmpty() != row.displayed.isEmpty()) {
            messages.information(uiText(UiText::CommandnamesAndTheDisplayedNamesMust));
            return false;
        }
    }

    // Pack the verbs into rows 1..n, remembering where each old row went.
    Array1<int, kVerbRows> newRow {};
    Array1<VerbRow, kVerbRows> packed;
    int used = 0;
    // Example: rows 1 and 3 filled and row 2 empty: row 1 stays 1, row 3 becomes 2, and newRow[2]
    // stays 0 to mark a row that went.
    for (int r = 1; r <= kVerbRows; ++r) {
        if (cs.verbs[r].command.isEmpty())
            continue;
        packed[++used] = cs.verbs[r];
        newRow[r] = used;
    }
    cs.verbs = packed;

    for (ActionWord w : { ActionWord::Link, ActionWord::Give, ActionWord::Walk })
        actionWord(cs, w) = actionWordOnExit(w, actionWord(cs, w));

    // A cursor command names a verb by its row; it follows its verb to the
    // verb's new row, and only a command whose verb is gone falls back to
    // walking. States 1 and 10 have fixed commands.
    for (int s = 2; s <= kMouseStates - 1; ++s) {
        quint8 &c = project.mousecursor.commands[s];
        // Values 1 and 2 name no verb row; a value of 3 or more names row value - 2. Example: 5
        // names row 3; if row 3 moved to row 2 the command becomes 4, and if row 3 was empty it
        // becomes 1.
        if (c <= 2)
            continue;
        const int oldRow = c - 2;
        const int moved = oldRow <= kVerbRows ? newRow[oldRow] : 0;
        c = quint8(moved > 0 ? moved + 2 : 1);
    }

    KeywordLists &kw = project.keywordLists;
    kw.clear(KwVerbs);
    kw.clear(KwEvents);
    // The event list gets the fixed event words and every offered verb word, the verb list only
    // the verbs; both are sorted afterwards.
    for (const QString &e : KeywordLists::eventWords())
        kw.add(KwEvents, e);
    for (const QString &word : offeredVerbWords(cs)) {
        kw.add(KwVerbs, word);
        kw.add(KwEvents, word);
    }
    kw.sort(KwVerbs);
    kw.sort(KwEvents);
    return true;
}

void deleteBool(ProjectDocument &document, int index)
{
    document.edit(ProjectChange::SettingsChanged, [&](Project &project) {
        CommandSettings &cs = project.commandSettings;
        // An out-of-range index answers false and leaves both the bool list and the suggestions
        // untouched.
        if (index < 0 || index >= cs.bools.size())
            return false;
        project.keywordLists.removeName(KwBools, cs.bools[index].name);
        cs.bools.removeAt(index);
        return true;
    });
}

} // namespace bramblet
