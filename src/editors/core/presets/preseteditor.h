#pragma once

#include "editors/core/presets/presetsound.h"
#include "platform/audio/effecttest.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace bramblet {

class ProjectDocument;
struct Project;
struct SoundPreset;

// The sound preset editor's state: the selected preset, the chosen test
// file and the test playback. Every change goes straight into the project;
// a change without a selected preset does nothing. Every change is told to
// the document as SoundPresetsChanged.
class PresetEditor
{
public:
    // Without an audio system (no sound device) the test plays nothing.
    PresetEditor(ProjectDocument &document, audio::AudioSystem *audio);

    // The selected preset's slot, 0 when none.
    int current() const { return m_current; }
    const SoundPreset *currentPreset() const;
    // Selects the first preset with that name (ignoring ASCII case); an
    // empty or unknown name selects none.
    void select(const QString &name);

    void setType(int type);
    void setValue(int column, int value);
    // The controls of every type's page took the selected preset's values,
    // each within its range: the values they show are written back to the
    // rows they belong to. Told only when a value changed.
    void takeShownValues(const std::vector<std::pair<int, presetsound::Values>> &rows);

    // Deletes the named preset; when it is the selected one, nothing is
    // selected afterwards. Returns whether a preset was deleted.
    bool remove(const QString &name);
    // Adds the example presets that are missing; returns their names.
    QStringList addExamples();

    void setTestFile(const QString &path) { m_testFile = path; }
    const QString &testFile() const { return m_testFile; }

    // Plays the test file through the effect of `type` with the values the
    // window's controls show (not the stored ones). False (and nothing
    // plays) without a file, without a selection or when the file cannot be
    // decoded.
    bool playTest(int type, const presetsound::Values &shown);
    // The effect of the last test started, for a look from outside.
    const audio::Effect *testEffect() const { return m_testEffect.get(); }
    void stopTest();
    bool testPlaying() const;

private:
    // Every change of a preset: `change` gets the writable project; the
    // document is told after it, with `slot`, when it changed anything.
    template<typename Change>
    bool edit(int slot, Change change);

    ProjectDocument &m_document;
    const Project &m_project;
    std::unique_ptr<audio::EffectTest> m_test;
    std::shared_ptr<audio::Effect> m_testEffect;
    int m_current = 0;
    QString m_testFile;
};

} // namespace bramblet
