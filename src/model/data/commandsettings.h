#pragma once

#include "model/data/gamesettings.h"

namespace bramblet {

// The three connecting words of the action line.
enum class ActionWord { Link, Give, Walk };

// The default of a word: "with", "to", "Walk to" in the UI language.
QString actionWordDefault(ActionWord word);
// Leaving a word field: an emptied word gets its default back.
QString actionWordOnExit(ActionWord word, const QString &text);
QString &actionWord(CommandSettings &settings, ActionWord word);
const QString &actionWord(const CommandSettings &settings, ActionWord word);

// Position of the bool named `name` ignoring ASCII case, or -1.
int findBool(const CommandSettings &settings, const QString &name);
// Inserts a bool at its sorted place and answers its index.
int insertBool(CommandSettings &settings, const BoolEntry &entry);

// The verb words offered to the scripts (rows 1..19 in use), in row order.
QStringList offeredVerbWords(const CommandSettings &settings);

} // namespace bramblet
