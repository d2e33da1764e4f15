#pragma once

#include <functional>
#include <vector>

namespace bramblet {

class ProjectDocument;

class ImageCache;
class Messages;
struct Project;

// The points of a reset at which the windows bring themselves in line with
// the model, in the order they come.
enum class ResetStage {
    // Every editor lets its element go now, before any array is cleared, so
    // none can later store the old project's data into the new one.
    ReleaseEditors,
    SoundEffects, // the preset editor: empty list, no preset chosen
    CommandSettings, // the commands and bools window shows the defaults
    LanguageTool, // the language tool: no language, empty grid
    Fonts, // the font editor: empty list, controls disabled
    GameSetup, // the setup window shows the reset values
    MouseCursor, // the cursor editor shows the default cursor set
    Trees, // the tree views show the bare roots; cut marks go
    StatusCounts, // the status bar counts
};

// Who is told about a reset, and the editor picture cache it empties.
struct ResetHooks
{
    std::vector<std::function<void(ResetStage)>> listeners;
    ImageCache *imageCache = nullptr;

    void notify(ResetStage stage) const;
};

// Turns the project into a new, empty one: every array slot free, every
// script gone, pools and translation lists empty, trees holding their
// roots, the game and command settings at their defaults except the
// choices that outlive a project (aspect, icon, settings image, custom
// menu, item grouping, protection, multiple-choice style, backups, fitting
// and numbering options), sound effect presets nameless but keeping their
// values, no project folder, and every hand-over string "free".
void resetProject(ProjectDocument &document, const ResetHooks &hooks = {});

// What resetProject would leave of `project`, as a separate project; the
// project itself is left as it was. Reading a file into it gives what an
// Open would, while the open project stays untouched until the file is
// known to be sound.
Project resetCopyOf(Project &project);

// "Save changes for <name> ?" while the project is modified, as New, Open
// and closing ask it. Answers whether the asking command may go on: No, or
// Yes and `save` completed. A save that was cancelled or failed stops the
// command, so work the user wanted kept is never thrown away.
bool askToSaveChanges(ProjectDocument &document, Messages &messages,
                      const std::function<bool()> &save);

// The New command: asks to save unsaved changes first (Yes saves through
// `save`, which answers whether it completed; Cancel or a save that did not
// complete stops with nothing changed), then resets the project and clears
// the modified flag. Answers false when stopped.
bool projectNew(ProjectDocument &document, Messages &messages, const std::function<bool()> &save,
                const ResetHooks &hooks = {});

// Rebuilds the two trees with their bare roots.
void resetMediaTree(Project &project);
void resetProjectTree(Project &project);

} // namespace bramblet
