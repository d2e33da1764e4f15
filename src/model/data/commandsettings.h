#pragma once

#include "model/data/gamesettings.h"

namespace bramblet {

class ProjectDocument;

class Messages;
struct Project;

// The three connecting words of the action line.
enum class ActionWord { Link, Give, Walk };

// The default of a word: "with", "to", "Walk to" in the UI language.
QString actionWordDefault(ActionWord word);
// Leaving a word field: an emptied word gets its default back.
QString actionWordOnExit(ActionWord word, const QString &text);
QString &actionWord(CommandSettings &settings, ActionWord word);

// Closing the commands and bools window: cleans every cell, refuses a verb
// row with only one of its two cells filled (a message says so and the
// window stays open), packs the verbs into rows 1..n in their order, gives
// emptied words their defaults, keeps every mouse cursor command on its
// verb and rebuilds the verb and event keyword lists. Answers whether the
// window may close.
bool closeCommandSettings(Project &project, Messages &messages);

// Position of the bool named `name` ignoring ASCII case, or -1.
int findBool(const CommandSettings &settings, const QString &name);
// Inserts a bool at its sorted place and answers its index.
int insertBool(CommandSettings &settings, const BoolEntry &entry);
// Removes bool `index` from the list and from the bool suggestions.
void deleteBool(ProjectDocument &document, int index);

// The verb words offered to the scripts (rows 1..19 in use), in row order.
QStringList offeredVerbWords(const CommandSettings &settings);

} // namespace bramblet
