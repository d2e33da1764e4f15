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

void PresetEditor::changed(int slot)
{
    ProjectChange c = ProjectChange::of(ProjectChange::SoundPresetsChanged);
    c.slot = slot;
    m_document.notify(c);
}

SoundPreset *PresetEditor::currentPreset() const
{
    if (m_current < 1 || m_current > kDspEffects)
        return nullptr;
    SoundPreset &p = m_project.dspeffects[m_current];
    return p.name.isEmpty() ? nullptr : &p;
}

void PresetEditor::select(const QString &name)
{
    m_current = presettable::find(m_project, name);
}

void PresetEditor::setType(int type)
{
    // Choosing a type counts as a change even when it stays the same.
    if (currentPreset())
        presettable::setType(m_project, m_current, type);
    changed(m_current);
}

void PresetEditor::setValue(int column, int value)
{
    if (!currentPreset())
        return;
    presettable::setValue(m_project, m_current, column, value);
    changed(m_current);
}

bool PresetEditor::remove(const QString &name)
{
    const int slot = presettable::remove(m_project, name);
    if (slot == 0)
        return false;
    // Whatever was selected, the list has no selection now: a later test
    // must not play the deleted preset.
    m_current = 0;
    changed(slot);
    return true;
}

QStringList PresetEditor::addExamples()
{
    const QStringList added = presettable::addExamples(m_project);
    if (!added.isEmpty())
        changed(0);
    return added;
}

void PresetEditor::takeShownValues(const std::vector<std::pair<int, presetsound::Values>> &rows)
{
    if (!currentPreset())
        return;
    bool any = false;
    for (const auto &[type, values] : rows) {
        for (int c = 1; c <= presetsound::kValuesPerType; ++c)
            any |= presettable::setRowValue(m_project, m_current, type, c, values[size_t(c - 1)]);
    }
    if (any)
        changed(m_current);
}

bool PresetEditor::playTest(int type, const presetsound::Values &shown)
{
    if (!m_test || !currentPreset() || m_testFile.isEmpty())
        return false;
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
