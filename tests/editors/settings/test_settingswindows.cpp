#include "model/document/projectdocument.h"
#include "support/widgettest.h"

#include "editors/settings/commandlistform.h"
#include "editors/settings/gamesetupform.h"
#include "editors/settings/setupcontrols.h"
#include "model/data/project.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "projectfile/projectfile.h"
#include "widgets/textentryform.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace bramblet;

namespace {

// The two settings windows over one document, with a listener that records
// what the project held when each notice arrived.
struct SettingsWindowsTest : ::testing::Test
{
    ProjectDocument document;
    RecordingMessages messages;
    QWidget mainWindow;
    TextEntryForm entry { document, messages };
    CommandListForm commands { document, messages, entry };
    GameSetupForm setup { document, messages };
    int told = 0;
    std::function<void()> atNotice = [] {
    };

    void SetUp() override
    {
        QObject::connect(&document, &ProjectDocument::changed, [this](const ProjectChange &change) {
            if (change.kind == ProjectChange::ProjectSaved)
                return;
            ++told;
            atNotice();
        });
    }

    // What the user did so far is saved: nothing is modified.
    void saved()
    {
        document.notify(ProjectChange::ProjectSaved);
        told = 0;
    }

    void setCell(int row, int column, const QString &text)
    {
        control<QTableWidget>(commands, "commandgrid")->item(row - 1, column)->setText(text);
    }

    void press(QWidget *w, QPoint at = { 2, 3 })
    {
        QMouseEvent e(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
};

} // namespace

// Closing the commands window packs the verbs and renumbers the cursor
// commands: that is an edit, told once (the cursor editor refills on it),
// and the project is modified, so the close of the program asks.
TEST_F(SettingsWindowsTest, ClosingTheCommandsWindowTellsWhatItPacked)
{
    commands.openOver({ &mainWindow });
    setCell(2, 0, "take");
    setCell(2, 1, "Pick up");
    setCell(kVerbRows, 0, "hum");
    setCell(kVerbRows, 1, "Hum");
    saved();
    QStringList verbsAtNotice;
    atNotice = [&] {
        for (int r = 1; r <= 3; ++r)
            verbsAtNotice << document.project().commandSettings.verbs[r].command;
    };
    commands.close();
    EXPECT_FALSE(commands.isVisible());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(verbsAtNotice, (QStringList { "take", "hum", "" }));
    EXPECT_TRUE(document.isModified());

    // Opening and closing again with nothing changed marks nothing.
    saved();
    commands.openOver({ &mainWindow });
    commands.close();
    EXPECT_EQ(told, 0);
    EXPECT_FALSE(document.isModified());
}

// Leaving an emptied word field puts the default back as an edit; typing
// tells after the word is stored.
TEST_F(SettingsWindowsTest, WordFieldsTellAfterTheyStore)
{
    QLineEdit *walk = control<QLineEdit>(commands, "ed_walkto");
    commands.openOver({ &mainWindow });
    QString atNoticeWord;
    atNotice = [&] {
        atNoticeWord = document.project().commandSettings.walkWord;
    };
    walk->setFocus();
    walk->selectAll();
    typeText(walk, "Go");
    EXPECT_EQ(atNoticeWord, "Go");
    EXPECT_EQ(told, 2);

    walk->clear();
    saved();
    emit walk->editingFinished();
    EXPECT_EQ(walk->text(), uiText(UiText::WalkTo));
    EXPECT_EQ(atNoticeWord, uiText(UiText::WalkTo));
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(document.isModified());
}

// Closing game setup applies the exit rules of the emptied fields as one
// edit; a close that changes nothing marks nothing.
TEST_F(SettingsWindowsTest, ClosingGameSetupTellsTheDefaultsItWrites)
{
    setup.setScreenWidthSource([] { return 1920; });
    setup.openOver({ &mainWindow });
    QLineEdit *name = control<QLineEdit>(setup, "ed_projectname");
    name->setFocus();
    name->selectAll();
    pressKey(name, Qt::Key_Delete);
    QLineEdit *height = control<QLineEdit>(setup, "ed_taskbarheight");
    height->selectAll();
    typeText(height, "7");
    saved();
    setup.close();
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(document.isModified());
    EXPECT_EQ(document.project().gameSettings.projectName, uiText(UiText::NewProject));
    EXPECT_EQ(document.project().gameSettings.taskbarHeight, "50");

    saved();
    setup.openOver({ &mainWindow });
    setup.close();
    EXPECT_EQ(told, 0);
    EXPECT_FALSE(document.isModified());
}

// A colour field, the icon and the coin marker tell once, after what they
// chose was stored.
TEST_F(SettingsWindowsTest, PressedControlsTellAfterTheyStore)
{
    setup.openOver({ &mainWindow });
    const GameSettings &s = document.project().gameSettings;

    ColorSwatch::setPicker([](const QColor &, QWidget *) { return QColor(0x11, 0x22, 0x33); });
    TColor colourAtNotice = 0;
    atNotice = [&] {
        colourAtNotice = s.textSceneBorderColor;
    };
    saved();
    press(control<ColorSwatch>(setup, "sh_textsceneborder"));
    ColorSwatch::setPicker(nullptr);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(colourAtNotice, 0x332211u);

    messages.fileAnswers << "/games/quest.ico";
    QString iconAtNotice;
    atNotice = [&] {
        iconAtNotice = document.project().gameIconPath;
    };
    saved();
    press(control<QLabel>(setup, "im_icon"));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(iconAtNotice, "/games/quest.ico");

    setup.showPage(5);
    control<QCheckBox>(setup, "ch_coinmenu")->click();
    QLabel *marker = control<QLabel>(setup, "im_coinmiddle");
    const QPoint start = marker->pos();
    TPoint markerAtNotice;
    atNotice = [&] {
        markerAtNotice = { s.coinMiddleLeft, s.coinMiddleTop };
    };
    saved();
    press(marker, { 3, 4 });
    EXPECT_EQ(told, 1) << "the press counts as an edit";
    EXPECT_TRUE(document.isModified());
    QMouseEvent move(QEvent::MouseMove, QPointF(8, 6), marker->mapToGlobal(QPointF(8, 6)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(marker, &move);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(markerAtNotice.x, start.x() + 5);
    EXPECT_EQ(markerAtNotice.y, start.y() + 2);
    EXPECT_EQ(marker->pos(), QPoint(markerAtNotice.x, markerAtNotice.y));
}

// Opening a project while both windows are open reads it into them and
// marks nothing.
TEST_F(SettingsWindowsTest, OpeningAProjectWithTheWindowsOpenMarksNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        ProjectDocument other;
        other.edit(ProjectChange::SettingsChanged, [](Project &p) {
            p.gameSettings.projectName = "Tower";
            p.gameSettings.taskbarHeight = "";
            p.commandSettings.verbs[1] = { "look", "Look at" };
            p.commandSettings.verbs[2] = { "take", "Pick up" };
            p.commandSettings.walkWord = "Stroll to";
        });
        RecordingMessages msgs;
        msgs.fileAnswers << dir.filePath("Tower.adv");
        ProjectFile file(other, msgs, dir.path());
        ASSERT_TRUE(file.save());
    }
    commands.openOver({ &mainWindow });
    setup.openOver({ &mainWindow });
    ProjectFile reader(document, messages, dir.path());
    ASSERT_TRUE(reader.open(dir.filePath("Tower.adv")));
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(control<QLineEdit>(setup, "ed_projectname")->text(), "Tower");
    EXPECT_EQ(control<QLineEdit>(commands, "ed_walkto")->text(), "Stroll to");
    EXPECT_EQ(control<QTableWidget>(commands, "commandgrid")->item(1, 0)->text(), "take");
}
