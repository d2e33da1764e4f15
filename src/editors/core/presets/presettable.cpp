/*
 * Reads and writes the project's sound preset slots in place. A slot is in use while its name is
 * non-empty, and each preset keeps one row of six values per effect type in values[type][column],
 * so changing the type leaves the other rows as they were. Removing and adding presets also keep
 * the sound effects keyword list in step with the names. The example table and the per-type slider
 * tables are static, so the spans returned over them stay valid for the whole run.
 */
#include "presettable.h"

#include "model/data/project.h"

namespace bramblet::presettable {

int find(const Project &project, const QString &name)
{
    // An empty name would match every free slot, so it is refused first.
    if (name.isEmpty())
        return 0;
    // Slot 0 is never searched, which lets 0 mean "not found".
    for (int slot = 1; slot <= kDspEffects; ++slot) {
        if (asciiEqualsCI(project.dspeffects[slot].name, name))
            return slot;
    }
    return 0;
}

QStringList names(const Project &project)
{
    QStringList out;
    // Walks every element of the array and keeps the ones with a name, so free slots leave no gap
    // in the list.
    for (const SoundPreset &d : project.dspeffects) {
        if (!d.name.isEmpty())
            out << d.name;
    }
    return out;
}

int remove(Project &project, const QString &name)
{
    const int slot = find(project, name);
    if (slot == 0)
        return 0;
    SoundPreset &d = project.dspeffects[slot];
    // The stored spelling is taken out of the keyword list before the name is cleared. Because
    // find ignores case, removing "emptyroom" takes out "EmptyRoom".
    project.keywordLists.removeName(KwSoundEffects, d.name);
    d.name.clear();
    return slot;
}

presetsound::Values values(const SoundPreset &preset)
{
    presetsound::Values v {};
    // A type outside this range gives all zeros.
    if (preset.type < 1 || preset.type > 6)
        return v;
    for (int c = 1; c <= presetsound::kValuesPerType; ++c)
        v[size_t(c - 1)] = preset.values[preset.type][c];
    return v;
}

void setValue(Project &project, int slot, int column, int value)
{
    if (slot < 1 || slot > kDspEffects || column < 1 || column > presetsound::kValuesPerType)
        return;
    SoundPreset &d = project.dspeffects[slot];
    // An invalid slot or column, a free slot or an unknown type all return without writing, and
    // the caller gets no signal.
    if (d.name.isEmpty() || d.type < 1 || d.type > 6)
        return;
    d.values[d.type][column] = value;
}

bool setRowValue(Project &project, int slot, int type, int column, int value)
{
    if (slot < 1 || slot > kDspEffects || type < 1 || type > 5 || column < 1
        || column > presetsound::kValuesPerType)
        return false;
    SoundPreset &d = project.dspeffects[slot];
    // Returning false for an equal value lets takeShownValues tell the document only about real
    // changes.
    if (d.name.isEmpty() || d.values[type][column] == value)
        return false;
    d.values[type][column] = value;
    return true;
}

void setType(Project &project, int slot, int type)
{
    if (slot < 1 || slot > kDspEffects || type < 1 || type > 5)
        return;
    SoundPreset &d = project.dspeffects[slot];
    if (d.name.isEmpty())
        return;
    // Only the type changes; every row keeps its values, so switching back shows the earlier
    // settings.
    d.type = type;
}

std::span<const Example> examples()
{
    // Each entry is a name, a type and six values in column order. All values use the stored
    // thousandths scale except the chorus's last two.
    static const Example list[] = {
        { "EmptyRoom", presetsound::Reverb, { 846, 1026, 154, 842, 832, 0 } },
        { "ConcertHall", presetsound::Reverb, { 926, 2362, 790, 1000, 1000, 0 } },
        { "Bathroom", presetsound::Echo, { 1147, 956, 353, 44, 0, 0 } },
        { "Mountain", presetsound::Echo, { 1147, 412, 368, 298, 0, 0 } },
        { "Distortion", presetsound::Distortion, { 37, 368, 0, 338, 129, 0 } },
        { "WahWah", presetsound::Phaser, { 1294, 2000, 728, 5662, 919, 0 } },
        { "Alien", presetsound::Chorus, { 228, 287, 500, 1, 49, 107 } },
    };
    return list;
}

QStringList addExamples(Project &project)
{
    QStringList added;
    for (const Example &e : examples()) {
        const QString name = QLatin1String(e.name);
        // Names are compared ignoring case, so a preset called "bathroom" keeps the Bathroom
        // example out.
        if (find(project, name) != 0)
            continue;
        int slot = 0;
        // Takes the lowest free slot. Once none is left, every later example is skipped too, so
        // with three free slots only the first three missing examples go in.
        for (int s = 1; s <= kDspEffects && slot == 0; ++s) {
            if (project.dspeffects[s].name.isEmpty())
                slot = s;
        }
        if (slot == 0)
            continue;
        SoundPreset &d = project.dspeffects[slot];
        d.name = name;
        d.type = e.type;
        // Clears every row of the slot, so values left behind by a deleted preset do not survive
        // in the other types' rows.
        d.values = {};
        for (int c = 1; c <= presetsound::kValuesPerType; ++c)
            d.values[e.type][c] = e.values[size_t(c - 1)];
        // The name is added to the keyword list just as remove takes it out, keeping the two in
        // step.
        project.keywordLists.addName(KwSoundEffects, name);
        added << name;
    }
    return added;
}

std::span<const Slider> sliders(int type)
{
    // Each slider names the column it drives. Pages leave out the columns their effect does not
    // read: the chorus has no sliders for columns 3 and 4, and the echo none for 5 and 6.
    static const Slider reverb[] = {
        { 1, 0, 1000, "DryMix :" }, { 2, 0, 3000, "WetMix :" },       { 3, 0, 1000, "RoomSize :" },
        { 4, 0, 1000, "Damp :" },   { 5, 0, 1000, "Stereo Width :" },
    };
    static const Slider echo[] = {
        { 1, -2000, 2000, "DryMix :" },
        { 2, -2000, 2000, "WetMix :" },
        { 3, -1000, 1000, "Feedback :" },
        { 4, 0, 1000, "Delay :" },
    };
    static const Slider chorus[] = {
        { 1, 0, 1000, "DryMix :" },
        { 2, -1000, 1000, "WetMix :" },
        { 5, 1, 400, "MaxSweep :" },
        { 6, 1, 400, "Rate :" },
    };
    static const Slider distortion[] = {
        { 1, -5000, 5000, "DryMix :" },   { 2, -5000, 5000, "WetMix :" },
        { 3, -1000, 1000, "Feedback :" }, { 4, 0, 2000, "Volume :" },
        { 5, 0, 5000, "Drive :" },
    };
    static const Slider phaser[] = {
        { 1, -2000, 2000, "DryMix :" },   { 2, -2000, 2000, "WetMix :" },
        { 3, -1000, 1000, "Feedback :" }, { 4, 0, 10000, "Rate :" },
        { 5, 0, 10000, "Range :" },
    };
    switch (type) {
    case presetsound::Reverb:
        return reverb;
    case presetsound::Echo:
        return echo;
    case presetsound::Chorus:
        return chorus;
    case presetsound::Distortion:
        return distortion;
    case presetsound::Phaser:
        return phaser;
    default:
        // Any other type gets an empty span.
        return {};
    }
}

} // namespace bramblet::presettable
