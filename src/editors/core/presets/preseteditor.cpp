/*
 * Holds the sound preset editor's selection and test playback, and routes every preset change
 * through one helper, edit, which wraps a presettable call in a SoundPresetsChanged change for the
 * document. The selection is a slot number that currentPreset checks again on each call, so a slot
 * whose name was emptied reads as no selection. Test playback builds its effect with
 * presetsound::makeEffect and keeps it in the editor while EffectTest plays it.
 */
#include "preseteditor.h"

#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "presettable.h"

namespace bramblet {

PresetEditor::PresetEditor(ProjectDocument &document, audio::AudioSystem *audio)
    : m_document(document)
    , m_project(document.project())
    , m_test(audio ? std::make_unique<audio::EffectTest>(*audio) : nullptr)
{
}

template<typename Change>
bool PresetEditor::edit(int slot, Change change)
{
    ProjectChange c = ProjectChange::of(ProjectChange::SoundPresetsChanged);
    c.slot = slot;
    // The change carries the slot so listeners know which preset it concerns; addExamples passes 0
    // because it is not tied to one preset.
    return m_document.edit(c, change);
}

const SoundPreset *PresetEditor::currentPreset() const
{
    if (m_current < 1 || m_current > kDspEffects)
        return nullptr;
    const SoundPreset &p = m_project.dspeffects[m_current];
    // An empty name marks a free slot, so a deleted preset counts as no selection even while
    // m_current still holds its number.
    return p.name.isEmpty() ? nullptr : &p;
}

void PresetEditor::select(const QString &name)
{
    // presettable::find returns 0 for an empty or unknown name, and 0 is the no-selection value.
    m_current = presettable::find(m_project, name);
}

void PresetEditor::setType(int type)
{
    // Choosing a type counts as a change even when it stays the same.
    edit(m_current, [&](Project &p) {
        if (currentPreset())
            presettable::setType(p, m_current, type);
    });
}

void PresetEditor::setValue(int column, int value)
{
    // Checked before edit, so the document is told nothing when no preset is selected.
    if (!currentPreset())
        return;
    edit(m_current, [&](Project &p) { presettable::setValue(p, m_current, column, value); });
}

bool PresetEditor::remove(const QString &name)
{
    // Told with the slot the preset had, once it is gone.
    return edit(presettable::find(m_project, name), [&](Project &p) {
        // presettable::remove returns 0 when no preset has the name, and the false result keeps
        // the document from being told.
        if (presettable::remove(p, name) == 0)
            return false;
        // Whatever was selected, the list has no selection now: a later test
        // must not play the deleted preset.
        m_current = 0;
        return true;
    });
}

QStringList PresetEditor::addExamples()
{
    QStringList added;
    // Slot 0 is passed because the examples may fill several slots. The change counts only when at
    // least one name was added.
    edit(0, [&](Project &p) {
        added = presettable::addExamples(p);
        return !added.isEmpty();
    });
    return added;
}

void PresetEditor::takeShownValues(const std::vector<std::pair<int, presetsound::Values>> &rows)
{
    if (!currentPreset())
        return;
    edit(m_current, [&](Project &p) {
        bool any = false;
        for (const auto &[type, values] : rows) {
            // Column c of a row is values[c - 1]. setRowValue reports only real changes, so any
            // stays false when the controls already match the stored rows.
            for (int c = 1; c <= presetsound::kValuesPerType; ++c)
                any |= presettable::setRowValue(p, m_current, type, c, values[size_t(c - 1)]);
        }
        return any;
    });
}

bool PresetEditor::playTest(int type, const presetsound::Values &shown)
{
    if (!m_test || !currentPreset() || m_testFile.isEmpty())
        return false;
    // The effect is kept in m_testEffect so it outlives this call while the test plays it, and so
    // testEffect can return it.
    m_testEffect = presetsound::makeEffect(type, shown);
    return m_test->start(m_testFile, m_testEffect);
}

void PresetEditor::stopTest()
{
    if (m_test)
        m_test->stop();
}

bool PresetEditor::testPlaying() const
{
    return m_test && m_test->isPlaying();
}

} // namespace bramblet
