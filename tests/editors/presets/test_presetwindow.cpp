/*
 * Drives the preset window against a project's sound presets: loading examples, writing through
 * sliders, deleting, naming a new preset through the entry form, list order, focus versus choice,
 * clamping on load and test playback. Page 5 is what the window shows when no preset is chosen,
 * with the type box disabled. A slider(p, i) reads and writes values[p][i] of the chosen preset,
 * and the list is rebuilt in slot order whenever a project is opened.
 */
#include "editors/presets/presetwindow.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/texts/messages.h"
#include "widgets/textentryform.h"

#include "platform/audio/audiosystem.h"
#include "platform/audio/effects.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

#include "support/wavfile.h"
#include "support/writableproject.h"

using namespace bramblet;

namespace {
// A KeyPress is sent synchronously, so its effect is visible as soon as the call returns.
void press(QWidget *w, int key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
} // namespace

TEST(PresetWindowTest, ExamplesSlidersAndDeleteWorkOnTheProject)
{
    ProjectDocument doc;
    Project &p = writableProject(doc);
    RecordingMessages messages;
    // No audio system and an empty entry factory: nothing can play and no name can be asked.
    PresetWindow w(doc, messages, nullptr, {});
    w.refresh();
    w.show();
    EXPECT_EQ(w.shownPage(), 5);
    EXPECT_FALSE(w.typeBox()->isEnabled());

    // Seven examples are loaded and "Alien", stored in slot 7, becomes the chosen preset.
    w.examplesClick();
    ASSERT_EQ(w.list()->count(), 7);
    EXPECT_EQ(w.list()->currentItem()->text(), QStringLiteral("Alien"));
    EXPECT_EQ(w.shownPage(), 2);
    EXPECT_EQ(w.slider(3, 5)->value(), 49);
    EXPECT_EQ(w.slider(3, 6)->value(), 107);

    w.slider(3, 5)->setValue(200);
    EXPECT_EQ(p.dspeffects[7].values[3][5], 200);

    // Deleting clears the slot's name and leaves nothing chosen, so later slider moves change no
    // values.
    w.deleteClick();
    EXPECT_EQ(w.list()->count(), 6);
    EXPECT_EQ(w.shownPage(), 5);
    EXPECT_FALSE(w.typeBox()->isEnabled());
    EXPECT_EQ(w.editor().current(), 0);
    w.slider(3, 5)->setValue(300);
    EXPECT_TRUE(p.dspeffects[7].name.isEmpty());
    EXPECT_EQ(p.dspeffects[7].values[3][5], 200) << "no preset selected: nothing written";
}

TEST(PresetWindowTest, ANewNameComesThroughTheEntryAndEscapeFreesOnlyThisWindow)
{
    ProjectDocument doc;
    RecordingMessages messages;
    TextEntryForm entry(doc, messages);
    // The factory returns the shared form each time the window needs a name.
    PresetWindow w(doc, messages, nullptr, [&] { return &entry; });
    QWidget mainWindow;
    // Escape must re-enable only the preset window, leaving this one disabled.
    mainWindow.setEnabled(false); // as while the preset window is open over it
    w.refresh();
    w.show();

    // While the entry form is up the preset window is disabled.
    w.addClick();
    EXPECT_FALSE(w.isEnabled());
    // Escape cancels, so no preset is added.
    press(entry.edit(), Qt::Key_Escape);
    EXPECT_TRUE(w.isEnabled());
    EXPECT_FALSE(mainWindow.isEnabled());
    EXPECT_EQ(w.list()->count(), 0);

    w.addClick();
    entry.edit()->setText(QStringLiteral("Cave"));
    press(entry.edit(), Qt::Key_Return);
    ASSERT_EQ(w.list()->count(), 1);
    EXPECT_EQ(w.list()->currentItem()->text(), QStringLiteral("Cave"));
    EXPECT_EQ(w.shownPage(), 0) << "a new preset is a reverb";
    // A new preset starts as a reverb with value 500 on slider (1, 1).
    EXPECT_EQ(w.slider(1, 1)->value(), 500);
    EXPECT_TRUE(w.isEnabled());
}

TEST(PresetWindowTest, ANewPresetIsListedLastUntilAnotherProjectIsShown)
{
    ProjectDocument doc;
    RecordingMessages messages;
    TextEntryForm entry(doc, messages);
    PresetWindow w(doc, messages, nullptr, [&] { return &entry; });
    w.show();
    w.examplesClick();
    w.selectPreset(QStringLiteral("Bathroom"));
    // Deleting Bathroom frees slot 3 for the next new preset.
    w.deleteClick();

    w.addClick();
    entry.edit()->setText(QStringLiteral("Cave"));
    press(entry.edit(), Qt::Key_Return);
    EXPECT_EQ(doc.project().dspeffects[3].name, QStringLiteral("Cave")) << "the freed slot";
    // Until the list is rebuilt, a preset added in this session is appended at the end.
    EXPECT_EQ(w.list()->item(w.list()->count() - 1)->text(), QStringLiteral("Cave"));

    doc.notify(ProjectChange::ProjectOpened);
    ASSERT_EQ(w.list()->count(), 7);
    // Rebuilt in slot order, slot 3 lands at index 2.
    EXPECT_EQ(w.list()->item(2)->text(), QStringLiteral("Cave"));
    EXPECT_EQ(w.shownPage(), 5) << "nothing selected";
}

TEST(PresetWindowTest, NothingIsChosenUntilThePresetIsClickedEvenWhenTheListHasTheFocus)
{
    ProjectDocument doc;
    Project &p = writableProject(doc);
    p.dspeffects[1].name = QStringLiteral("Hall");
    p.dspeffects[1].values[1][1] = 700;
    RecordingMessages messages;
    PresetWindow w(doc, messages, nullptr, {});
    w.show();
    doc.notify(ProjectChange::ProjectOpened);
    // The list takes the focus, which makes its first row current.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    // Focus makes a row current, but only selectPreset actually chooses the preset.
    QApplication::sendEvent(w.list(), &focus);
    EXPECT_EQ(w.shownPage(), 5);
    EXPECT_FALSE(w.typeBox()->isEnabled());
    EXPECT_EQ(w.editor().current(), 0);

    w.selectPreset(QStringLiteral("Hall"));
    EXPECT_EQ(w.shownPage(), 0);
    EXPECT_TRUE(w.typeBox()->isEnabled());
    EXPECT_EQ(w.slider(1, 1)->value(), 700);
}

TEST(PresetWindowTest, LoadingKeepsWhatTheSlidersShowAndTheTestPlaysTheSliders)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("t.wav"));
    // A 0.1 s mono file: 2205 samples at 22050 Hz, each 0.25.
    ASSERT_TRUE(testfiles::writeMonoWav(wav, 22050, std::vector<float>(2205, 0.25f)));

    audio::AudioSystem audio;
    // Runs the audio system with no output device so playback needs no hardware.
    ASSERT_TRUE(audio.startWithoutDevice());
    ProjectDocument doc;
    Project &p = writableProject(doc);
    // A chorus as a new preset leaves it: sweep and rate 0, below their
    // sliders' range; feedback and minimum sweep have no slider.
    SoundPreset &chorus = p.dspeffects[2];
    chorus.name = QStringLiteral("Choir");
    // Type 3 is the chorus, edited on page 3.
    chorus.type = 3;
    chorus.values[3][1] = 300;
    chorus.values[3][3] = 500;
    chorus.values[3][4] = 1;
    chorus.values[4][4] = 9000; // distortion volume, above its slider's 2000
    RecordingMessages messages;
    PresetWindow w(doc, messages, &audio, {});
    w.show();
    doc.notify(ProjectChange::ProjectOpened);
    std::vector<ProjectChange> changes;
    QObject::connect(&doc, &ProjectDocument::changed,
                     [&](const ProjectChange &c) { changes.push_back(c); });

    // Choosing clamps each shown value into its slider's range and stores it: 0 becomes 1 for
    // sweep and rate, and 9000 becomes 2000. This yields one SoundPresetsChanged for slot 2.
    w.selectPreset(QStringLiteral("Choir"));
    EXPECT_EQ(w.slider(3, 5)->value(), 1);
    EXPECT_EQ(w.slider(3, 6)->value(), 1);
    EXPECT_EQ(chorus.values[3][5], 1);
    EXPECT_EQ(chorus.values[3][6], 1);
    EXPECT_EQ(chorus.values[4][4], 2000) << "every page keeps what it shows";
    EXPECT_EQ(chorus.values[3][1], 300);
    EXPECT_EQ(chorus.values[3][3], 500) << "no slider: kept";
    EXPECT_TRUE(doc.isModified());
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, ProjectChange::SoundPresetsChanged);
    EXPECT_EQ(changes[0].slot, 2);

    // Shown once, the values are in range: choosing it again changes nothing.
    doc.notify(ProjectChange::ProjectSaved);
    changes.clear();
    // An empty name clears the choice so the next call loads the preset afresh.
    w.selectPreset(QString());
    w.selectPreset(QStringLiteral("Choir"));
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(doc.isModified());

    messages.fileAnswers = { wav };
    // The queued answer becomes the test file.
    w.chooseTestFile();
    w.slider(3, 5)->setValue(40);
    w.playClick();
    const auto *played = dynamic_cast<const audio::Chorus *>(w.editor().testEffect());
    ASSERT_NE(played, nullptr);
    // Stored values in thousandths: 300 gives a dry mix of 0.3 and 500 a feedback of 0.5; the
    // slider's 40 gives a 40 ms sweep.
    EXPECT_FLOAT_EQ(played->params().dryMix, 0.3f);
    EXPECT_FLOAT_EQ(played->params().maxSweepMs, 40.0f);
    EXPECT_FLOAT_EQ(played->params().rateHz, 1.0f);
    EXPECT_FLOAT_EQ(played->params().feedback, 0.5f);
    EXPECT_FLOAT_EQ(played->params().minSweepMs, 1.0f);
    EXPECT_TRUE(w.editor().testPlaying());
    w.editor().stopTest();
}
