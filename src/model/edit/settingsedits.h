#pragma once

#include "model/data/commandsettings.h"

namespace bramblet {

class ProjectDocument;
struct SessionState;

class HeldMessages;
struct Project;

// What the game setup and the commands and bools windows do to the open
// project beyond the plain values of gamesettings.h and commandsettings.h;
// the forms that take the document also tell the change.

// ---- Game setup -----------------------------------------------------------

// Level change (applyResolutionLevel on the project); also puts the room
// editor's camera at (0, 0) and tells the change.
void applyResolutionLevel(ProjectDocument &document);
// The level box: level `level` (0..5) chosen, then as a level change.
void setResolutionLevel(ProjectDocument &document, int level);

// Aspect choice (applyAspect on the project), then as a level change.
void applyAspect(ProjectDocument &document, bool aspect169);

// A known level read from a file (applyFileResolution on the project being
// read, no notice); also sends the room editor's camera home.
void applyFileResolution(Project &project, SessionState &session, int level);

void setInfoTextOn(ProjectDocument &document, bool on);
void setMultipleChoice(ProjectDocument &document, bool symbols);
// Turning protection on makes the next build rewrite every media archive.
void setSecureGameFiles(ProjectDocument &document, bool on);

// ---- Commands and bools ---------------------------------------------------

// Closing the commands and bools window: cleans every cell, refuses a verb
// row with only one of its two cells filled (a held message says so and
// the window stays open), packs the verbs into rows 1..n in their order, gives
// emptied words their defaults, keeps every mouse cursor command on its
// verb and rebuilds the verb and event keyword lists. Answers whether the
// window may close.
bool closeCommandSettings(Project &project, HeldMessages &messages);

// Removes bool `index` from the list and from the bool suggestions.
void deleteBool(ProjectDocument &document, int index);

} // namespace bramblet
