#pragma once

#include "model/texts/uitextid.h"
#include <QString>
#include <QStringList>

namespace bramblet {

struct Project;
struct GameFont;

// The game fonts are kept packed: the used fonts are fonts 1..k. Characters
// name their font by number (0 = none), so every operation that moves a
// font renumbers the characters' fonts with it, all in one pass. These
// work on the data and tell nobody; the font editor tells the document.
namespace fonttable {

// One line of the font list: "3 - Arial (12)".
QString listLine(int number, const GameFont &font);
// A line for every used font, in number order; line i is font i + 1.
QStringList listLines(const Project &project);

// The font a new one starts as.
GameFont newFont();

// Puts a new font into the first free slot and returns its number; 0 (and
// nothing changes) when all slots are used.
int addFont(Project &project);

// Deletes font `number`; the fonts after it move up one place. Characters
// with that font get none, those with a later font follow it. Returns false
// when there is no such font.
bool deleteFont(Project &project, int number);

enum class Direction { TowardsFirst, TowardsLast };
// Exchanges font `number` with its neighbour, and the two numbers in every
// character's font. Returns the font's new number, or 0 when it cannot
// move (no such font, or already at that end).
int moveFont(Project &project, int number, Direction direction);

} // namespace fonttable

// The values the font editor's controls show for a stored font. A list
// shows no entry (-1) for a value outside it, whatever the project file
// held: showing the nearest entry would make choosing that entry no change,
// and so store nothing. The fading slider stands at its nearer end. Only
// for showing: the stored values stay as they are until the user changes
// one. Built without a font, they are what the controls show while no font
// is selected: the values of a window just opened, never those of the last
// font.
struct FontControlValues
{
    bool bold = false;
    bool italic = false;
    int sizeItem = 2; // size - 6, 0..34 or -1
    int spacingItem = 0; // spacing + 5, 0..10 or -1
    int styleItem = 0; // 0..3 or -1
    int shadowItem = 0; // 0..3 or -1
    int fillItem = 0; // 0..3 or -1
    int fading = 0; // 0..2000
    int charsetItem = 0; // 0..9 or -1
};
FontControlValues fontControlValues(const GameFont &font);

// The text number of the fading speed label for a fading value.
UiText fadingSpeedText(int fading);

} // namespace bramblet
