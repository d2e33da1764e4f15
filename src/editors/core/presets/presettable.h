#pragma once

#include "presetsound.h"

#include <QString>
#include <QStringList>

#include <span>

namespace bramblet {

struct Project;
struct SoundPreset;

// The project's sound effect presets: 25 slots that do not stay packed (a
// deleted preset leaves a gap the next new one fills), each with a unique
// name that also stands in the sound effects keyword list. These work on
// the data and tell nobody; the preset editor tells the document.
namespace presettable {

// First slot whose name matches ignoring ASCII case; 0 when none.
int find(const Project &project, const QString &name);
// The names in slot order.
QStringList names(const Project &project);

// Frees the preset's slot and takes its name out of the keyword list.
// Returns the slot that was freed, 0 when no preset has that name.
int remove(Project &project, const QString &name);

// The stored values of the preset's own type (its row).
presetsound::Values values(const SoundPreset &preset);
// Writes one value of the preset's own type; column 1..6.
void setValue(Project &project, int slot, int column, int value);
// Writes one value of the row of `type` (1..5), whatever the preset's type.
// Answers whether the stored value changed.
bool setRowValue(Project &project, int slot, int type, int column, int value);
// Chooses the type, 1..5.
void setType(Project &project, int slot, int type);

struct Example
{
    const char *name;
    int type;
    presetsound::Values values;
};
std::span<const Example> examples();

// Adds each example whose name no preset has yet, in order, while a slot is
// free. Returns the names added.
QStringList addExamples(Project &project);

// One slider of a type's page: which value it sets and its range.
struct Slider
{
    int column; // 1..6
    int minimum, maximum;
    const char *label;
};
std::span<const Slider> sliders(int type);

} // namespace presettable
} // namespace bramblet
