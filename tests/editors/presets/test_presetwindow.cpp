#include "editors/presets/presetwindow.h"
#include "mainwindow/textentryform.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/texts/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

using namespace bramblet;

namespace {
void press(QWidget *w, int key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
} // namespace

TEST(PresetWindowTest, ExamplesSlidersAndDeleteWorkOnTheProject)
{
    ProjectDocument doc;
    Project &p = doc.project();
    RecordingMessages messages;
    PresetWindow w(doc, messages, nullptr, {});
    w.refresh();
    w.show();
    EXPECT_EQ(w.shownPage(), 5);
    EXPECT_FALSE(w.typeBox()->isEnabled());

    w.examplesClick();
    ASSERT_EQ(w.list()->count(), 7);
    EXPECT_EQ(w.list()->currentItem()->text(), QStringLiteral("Alien"));
    EXPECT_EQ(w.shownPage(), 2);
    EXPECT_EQ(w.slider(3, 5)->value(), 49);
    EXPECT_EQ(w.slider(3, 6)->value(), 107);

    w.slider(3, 5)->setValue(200);
    EXPECT_EQ(p.dspeffects[7].values[3][5], 200);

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
    PresetWindow w(doc, messages, nullptr, [&] { return &entry; });
    QWidget mainWindow;
    mainWindow.setEnabled(false); // as while the preset window is open over it
    w.refresh();
    w.show();

    w.addClick();
    EXPECT_FALSE(w.isEnabled());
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
    w.deleteClick();

    w.addClick();
    entry.edit()->setText(QStringLiteral("Cave"));
    press(entry.edit(), Qt::Key_Return);
    EXPECT_EQ(doc.project().dspeffects[3].name, QStringLiteral("Cave")) << "the freed slot";
    EXPECT_EQ(w.list()->item(w.list()->count() - 1)->text(), QStringLiteral("Cave"));

    doc.notify(ProjectChange::ProjectOpened);
    ASSERT_EQ(w.list()->count(), 7);
    EXPECT_EQ(w.list()->item(2)->text(), QStringLiteral("Cave"));
    EXPECT_EQ(w.shownPage(), 5) << "nothing selected";
}
