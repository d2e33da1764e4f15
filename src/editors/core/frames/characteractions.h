#pragma once

#include "model/data/characterdefinition.h"

#include <QString>

namespace bramblet {

class FrameEditorCore;
struct Project;

// The character editor's action list and action menu, without widgets. Each
// edit works on the core's open character and current action and tells the
// document.

// The caption of action `action` (1..36) of a character: fixed texts for the
// standard actions, the character's own names for the extra ones.
QString actionCaption(const CharacterDefinition &character, int action);
// Only the extra actions (17..36) can be renamed.
bool actionRenamable(int action);

void copyAction(FrameEditorCore &core);
bool canPasteAction(const Project &project);
void pasteAction(FrameEditorCore &core);
// Empties the action's pictures and script lines (offsets stay), speed 20,
// and a size and foot point from the game resolution.
void resetAction(FrameEditorCore &core);
void renameAction(FrameEditorCore &core, const QString &name);
// Every action takes the current one's size and foot point.
void equaliseSizes(FrameEditorCore &core);
// Every action becomes a copy of the current one.
void equaliseActions(FrameEditorCore &core);

// "4 s", "0.6 s": how long one pass of the action's pictures lasts.
QString actionPlayTime(int lastPictureFrame, int speed);

// The start zoom box: digits only, empty or 0 gives 100, then 10..300; text
// that is not a number keeps `stored`.
int startZoomFromText(const QString &text, int stored);

} // namespace bramblet
