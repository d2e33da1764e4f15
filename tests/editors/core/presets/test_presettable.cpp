/*
 * Checks the sound preset table kept in a project's dspeffects slots, and the PresetEditor that
 * works on it through a ProjectDocument. The presettable functions add the built-in examples, list
 * names, read a preset's values and remove a preset by name. The editor adds selection, type and
 * value edits, and a test playback through an audio system that runs without a device. The last
 * test runs each kind of editor edit on a fresh project. From inside the document's change signal
 * it checks that exactly one notice arrives after the change, carrying the slot that was touched.
 */
#include "editors/core/presets/preseteditor.h"
#include "editors/core/presets/presettable.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/textentry.h"
#include "model/texts/messages.h"
#include "platform/audio/audiosystem.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "support/wavfile.h"
#include "support/writableproject.h"

using namespace bramblet;

namespace {

// Puts a preset straight into a slot the way the table itself would: its name, its type (Reverb
// unless given) and an entry in the sound-effect keyword list. Lookups by name and the keyword
// checks in the tests then see it as a real preset.
void addPreset(Project &p, int slot, const QString &name, int type = presetsound::Reverb)
{
    p.dspeffects[slot].name = name;
    p.dspeffects[slot].type = type;
    p.keywordLists.addName(KwSoundEffects, name);
}

} // namespace

// An empty project takes the seven examples in slots 1 to 7. A crowded one takes only as many as
// there are free slots, and skips any name it already holds.
TEST(PresetTableTest, ExamplesAreAddedOnceInOrderWhileSlotsAreFree)
{
    Project p;
    const QStringList all { "EmptyRoom",  "ConcertHall", "Bathroom", "Mountain",
                            "Distortion", "WahWah",      "Alien" };
    // The first call reports the seven names in the order they fill the slots. The second call
    // finds each name already present and reports none, so calling it twice never duplicates an
    // example.
    EXPECT_EQ(presettable::addExamples(p), all);
    EXPECT_EQ(presettable::addExamples(p), QStringList());
    EXPECT_EQ(presettable::names(p), all);
    for (const QString &n : all)
        EXPECT_TRUE(p.keywordLists.contains(KwSoundEffects, n)) << n.toStdString();
    // WahWah is the sixth name, so in a project filled from slot 1 it sits in slot 6. The test
    // checks its type and the six values of its own type row; Alien in slot 7 carries the values
    // the playback test reuses below.
    const SoundPreset &wah = p.dspeffects[6];
    EXPECT_EQ(wah.type, presetsound::Phaser);
    EXPECT_EQ(presettable::values(wah), (presetsound::Values { 1294, 2000, 728, 5662, 919, 0 }));
    EXPECT_EQ(wah.values[1][1], 0) << "the other rows start at 0";
    EXPECT_EQ(presettable::values(p.dspeffects[7]),
              (presetsound::Values { 228, 287, 500, 1, 49, 107 }));

    // With 20 presets (one of them already "mountain") only the first five
    // free slots fill, skipping the name that exists.
    Project q;
    // Slots 1 to 20 are taken, slot 3 by a lowercase "mountain".
    for (int i = 1; i <= 20; ++i)
        addPreset(q, i, i == 3 ? QStringLiteral("mountain") : QStringLiteral("P%1").arg(i));
    // The free slots take the first examples not already present. Mountain is passed over because
    // the name match ignores case, and Alien finds no slot. The check below shows that the 20 + 5
    // names fill every one of the kDspEffects slots.
    EXPECT_EQ(presettable::addExamples(q),
              (QStringList { "EmptyRoom", "ConcertHall", "Bathroom", "Distortion", "WahWah" }));
    EXPECT_EQ(presettable::names(q).size(), kDspEffects);
}

// Removal frees a slot by name. The next new preset made through text entry takes that slot, under
// a name stripped of syntax characters.
TEST(PresetTableTest, ADeletedSlotIsTakenByTheNextNewPresetWithCleanedName)
{
    ProjectDocument doc;
    // writableProject gives direct access to the document's project, so the text entry and the
    // table functions below work on the same data.
    Project &p = writableProject(doc);
    presettable::addExamples(p);
    // Removal ignores case and returns the freed slot, 3 for Bathroom. The keyword list loses the
    // name as well. A second removal finds nothing and returns 0.
    EXPECT_EQ(presettable::remove(p, QStringLiteral("BATHROOM")), 3);
    EXPECT_FALSE(p.keywordLists.contains(KwSoundEffects, QStringLiteral("Bathroom")));
    EXPECT_EQ(presettable::remove(p, QStringLiteral("Bathroom")), 0);

    RecordingMessages messages;
    TextEntryRequest request;
    request.mode = TextEntryMode::NewSoundEffect;
    // A new sound effect takes the lowest free slot, here the 3 just freed. The entered name loses
    // its brackets, semicolon and quotes, so Cave(1); "x" becomes Cave1 x. That cleaned name is
    // also the one added to the keyword list.
    const TextEntryResult r =
        applyTextEntry(doc, messages, request, QStringLiteral("Cave(1); \"x\""));
    EXPECT_EQ(r.index, 3);
    EXPECT_EQ(p.dspeffects[3].name, QStringLiteral("Cave1 x"));
    EXPECT_TRUE(p.keywordLists.contains(KwSoundEffects, QStringLiteral("Cave1 x")));
    // A new preset starts from fixed defaults: its own type row reads 500, 500 and then zeros. Row
    // 3 holds 500 in column 3 and 1 in column 4, so the rows do not all start alike.
    EXPECT_EQ(presettable::values(p.dspeffects[3]), (presetsound::Values { 500, 500, 0, 0, 0, 0 }));
    EXPECT_EQ(p.dspeffects[3].values[3][3], 500);
    EXPECT_EQ(p.dspeffects[3].values[3][4], 1);

    // A name that is nothing but syntax characters is no name.
    const TextEntryResult empty = applyTextEntry(doc, messages, request, QStringLiteral("();"));
    // Stripping "();" leaves an empty name, so no preset is made and the entry reports no change.
    EXPECT_FALSE(empty.changed);
}

TEST(PresetEditorTest, ChangesNeedASelectionAndDeletingTheSelectedOneClearsIt)
{
    ProjectDocument doc;
    Project &p = writableProject(doc);
    // A null audio system is enough for edits; only playTest needs one.
    PresetEditor editor(doc, nullptr);
    // Adding through the editor, unlike the bare table function, marks the document modified.
    EXPECT_EQ(editor.addExamples().size(), 7);
    EXPECT_TRUE(doc.isModified());
    // Nothing is selected yet, so this value is dropped: slot 1 (EmptyRoom) keeps its 846 in row
    // 1, column 1.
    editor.setValue(1, 777);
    EXPECT_EQ(p.dspeffects[1].values[1][1], 846);

    // Selection finds Mountain by its lowercase name and makes slot 4 current. setValue then
    // writes into the row of that slot's current type, here row 2.
    editor.select(QStringLiteral("mountain"));
    EXPECT_EQ(editor.current(), 4);
    editor.setValue(4, 1000);
    EXPECT_EQ(p.dspeffects[4].values[2][4], 1000);
    editor.setType(presetsound::Chorus);
    editor.setValue(5, 300);
    EXPECT_EQ(p.dspeffects[4].values[3][5], 300) << "values go to the row of the new type";
    EXPECT_EQ(p.dspeffects[4].values[2][4], 1000) << "the old row keeps its values";

    // Removing the current preset, even when named in another case, clears the selection to 0.
    // After that setValue writes nowhere, as the unchanged 300 shows.
    EXPECT_TRUE(editor.remove(QStringLiteral("Mountain")));
    EXPECT_EQ(editor.current(), 0);
    editor.setValue(5, 1);
    EXPECT_EQ(p.dspeffects[4].values[3][5], 300);
}

TEST(PresetEditorTest, TheTestPlaysOnlyWithAFileAndAPresetAndNeverADeletedOne)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("t.wav"));
    // A 0.1 s mono tone (4410 samples at 44100 Hz) that can be played. The junk file only begins
    // like an Ogg stream, so decoding it fails.
    ASSERT_TRUE(testfiles::writeMonoWav(wav, 44100, testfiles::sineTone(4410)));
    const QString junk = dir.filePath(QStringLiteral("junk.ogg"));
    QFile j(junk);
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    j.write("OggS but not really");
    j.close();

    audio::AudioSystem audio;
    // Without a device the audio system produces output only when render is called. The test pulls
    // the frames itself and measures them.
    ASSERT_TRUE(audio.startWithoutDevice());
    ProjectDocument doc;
    PresetEditor editor(doc, &audio);
    editor.addExamples();
    editor.select(QStringLiteral("Alien"));
    const presetsound::Values alien { 228, 287, 500, 1, 49, 107 };
    // playTest is handed the type and values to hear directly. The selection and the chosen test
    // file only decide whether it may play at all.
    const auto playTest = [&] {
        return editor.playTest(presetsound::Chorus, alien);
    };
    EXPECT_FALSE(playTest()) << "no file chosen";
    editor.setTestFile(wav);
    // A file is chosen now, but an empty name clears the selection, so the second refusal comes
    // from the missing preset alone.
    editor.select(QString());
    EXPECT_FALSE(playTest()) << "no preset selected";

    editor.select(QStringLiteral("Alien"));
    ASSERT_TRUE(playTest());
    EXPECT_TRUE(editor.testPlaying());
    // 2048 stereo frames of two floats each. A sum of squares above 1.0 shows the tone is heard
    // with the preset applied.
    std::vector<float> out(2 * 2048);
    audio.render(out.data(), 2048);
    double e = 0;
    for (float v : out)
        e += double(v) * v;
    EXPECT_GT(e, 1.0);

    // Once Alien is gone the selection no longer names a preset, so playTest refuses.
    editor.remove(QStringLiteral("Alien"));
    EXPECT_FALSE(playTest());

    editor.select(QStringLiteral("EmptyRoom"));
    // A preset is selected but the file cannot be decoded. The test fails, nothing plays and no
    // audio handle is left behind.
    editor.setTestFile(junk);
    EXPECT_FALSE(playTest());
    EXPECT_FALSE(editor.testPlaying());
    EXPECT_EQ(audio.liveHandles(), 0);
}

// Every edit of the sound presets tells the document once, after the
// change, with the preset's slot: a listener already sees the new value and
// the project is modified.
TEST(PresetEditorEdits, EachEditTellsOnceAfterTheChangeWithItsSlot)
{
    // Each case holds the edit, the slot its notice must carry, and a check on the project that
    // must already be true when the notice comes.
    const struct
    {
        const char *name;
        std::function<void(PresetEditor &)> edit;
        int slot;
        std::function<bool(const Project &)> changed;
    } cases[] = {
        { "type", [](PresetEditor &e) { e.setType(3); }, 5,
          [](const Project &p) {
              return p.dspeffects[5].type == 3;
          } },
        { "last value", [](PresetEditor &e) { e.setValue(presetsound::kValuesPerType, 77); }, 5,
          [](const Project &p) {
              return p.dspeffects[5].values[presetsound::Reverb][presetsound::kValuesPerType] == 77;
          } },
        { "shown rows",
          [](PresetEditor &e) {
              // takeShownValues takes rows keyed by type. The sixth value of row 2 lands in column
              // 6, so columns are counted from 1.
              e.takeShownValues({ { 2, { 1, 2, 3, 4, 5, 6 } } });
          },
          5,
          [](const Project &p) {
              return p.dspeffects[5].values[2][6] == 6;
          } },
        { "remove", [](PresetEditor &e) { EXPECT_TRUE(e.remove("cave")); }, 2,
          [](const Project &p) {
              return p.dspeffects[2].name.isEmpty()
                  && !p.keywordLists.contains(KwSoundEffects, "Cave");
          } },
        { "examples", [](PresetEditor &e) { EXPECT_EQ(e.addExamples().size(), 7); }, 0,
          [](const Project &p) {
              return p.dspeffects[1].name == "EmptyRoom";
          } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh project and document, so one edit's changes and notices cannot
        // leak into the next.
        auto project = std::make_unique<Project>();
        addPreset(*project, 2, "Cave");
        addPreset(*project, 5, "Hall");
        ProjectDocument doc(std::move(project));
        PresetEditor editor(doc, nullptr);
        // The preset-level edits (type, value, shown rows) need a selection, so Hall in slot 5 is
        // made current first.
        editor.select("Hall");
        int told = 0;
        // The checks run inside the handler, so they see the project at the moment of the notice
        // rather than after the edit returns.
        QObject::connect(&doc, &ProjectDocument::changed, [&](const ProjectChange &change) {
            ++told;
            EXPECT_EQ(change.kind, ProjectChange::SoundPresetsChanged);
            EXPECT_EQ(change.slot, c.slot);
            EXPECT_TRUE(c.changed(doc.project()));
            EXPECT_TRUE(doc.isModified());
        });
        c.edit(editor);
        // A second notice from the same edit would count here.
        EXPECT_EQ(told, 1);
    }
}
