/*
 * Checks GameSetupForm against a ProjectDocument and a RecordingMessages. Each test gets a fresh
 * document, message recorder and form from the fixture. It reaches the form's widgets by object
 * name through control<T> and works them as a user would. It then reads the model, the document's
 * modified flag and the recorded messages. Filling from the model must leave flag and messages
 * untouched, typed names lose forbidden characters as they are typed, number fields are clamped
 * when editing finishes, switches enable the controls that depend on them, and closing applies
 * exit rules and re-enables the widget the form was opened over.
 */
#include "model/document/projectdocument.h"
#include "support/widgettest.h"

#include "mainwindow/gamesetupform.h"
#include "mainwindow/setupcontrols.h"
#include "model/texts/messages.h"
#include "model/data/project.h"
#include "model/texts/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <gtest/gtest.h>

using namespace bramblet;

namespace {

// Members are built in declaration order, so document and messages exist before form takes them,
// and project is a reference into the document through which tests set model fields directly.
struct GameSetupFormTest : ::testing::Test
{
    ProjectDocument document;
    Project &project = document.project();
    RecordingMessages messages;
    // The plain widget the closing test opens the form over; the form keeps it disabled while it
    // is open.
    QWidget mainWindow;
    GameSetupForm form { document, messages };
};

} // namespace

TEST_F(GameSetupFormTest, FillingFromTheModelRunsNoHandler)
{
    GameSettings &s = project.gameSettings;
    s.projectName = "Quest";
    s.taskbar = false;
    s.coinMenu = true;
    s.menuFade = 700;
    s.resolutionLevel = 4;
    s.aspect169 = false;
    project.silentDelete = true;
    project.loadingImage = "loading";
    // The document is marked saved before the refresh, so the isModified check below fails only if
    // filling the controls itself recorded a change.
    document.notify(ProjectChange::ProjectSaved);
    form.refreshFromModel();

    EXPECT_FALSE(document.isModified());
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(control<QLineEdit>(form, "ed_projectname")->text(), "Quest");
    EXPECT_EQ(control<QLineEdit>(form, "ed_loading")->text(), "loading");
    EXPECT_TRUE(control<QCheckBox>(form, "ch_silentdelete")->isChecked());
    // With aspect169 false the 4:3 button is the checked one.
    EXPECT_TRUE(control<QRadioButton>(form, "rb_43")->isChecked());
    EXPECT_EQ(control<QComboBox>(form, "cb_resolution")->currentText(), "Higher (1024x768)");
    EXPECT_EQ(control<QSlider>(form, "tb_menufade")->value(), 700);
    EXPECT_EQ(control<QLabel>(form, "tb_menufade_speed")->text(), uiText(431));
    // Dependent controls follow the model's switches.
    EXPECT_FALSE(control<QLineEdit>(form, "ed_taskbarroom")->isEnabled());
    // With coinMenu on, its room field is the only one of these three left enabled.
    EXPECT_TRUE(control<QLineEdit>(form, "ed_coinmenuroom")->isEnabled());
    EXPECT_FALSE(control<QLineEdit>(form, "ed_custommenuroom")->isEnabled());
    // Values the reader sets leave the resolution alone.
    EXPECT_EQ(project.resWidth, 640);
}

TEST_F(GameSetupFormTest, AspectButtonsApplyTheResolution)
{
    Room *room = project.rooms.fill(1, "Hall");
    room->width = 1000;
    room->position.x = 300;
    // Each aspect button applies its resolution to the project and relabels the level list: 640
    // wide for 4:3, then 840 for 16:9.
    control<QRadioButton>(form, "rb_43")->click();
    EXPECT_EQ(project.viewWidth, 640);
    EXPECT_EQ(control<QComboBox>(form, "cb_resolution")->itemText(2), "Mid (640x480)");
    control<QRadioButton>(form, "rb_169")->click();
    EXPECT_EQ(project.viewWidth, 840);
    // 300 plus the new view width 840 exceeds the room's 1000, and the expected 160 is 1000 minus
    // 840.
    EXPECT_EQ(room->position.x, 160);
    EXPECT_EQ(control<QComboBox>(form, "cb_resolution")->itemText(0), "Lowest (420x200)");
    EXPECT_TRUE(document.isModified());
}

TEST_F(GameSetupFormTest, LevelBoxIsOfferedOnlyWithoutRooms)
{
    // The room is added between a hide and a show, and the next show finds the level box and its
    // label disabled.
    form.show();
    EXPECT_TRUE(control<QComboBox>(form, "cb_resolution")->isEnabled());
    form.hide();
    project.rooms.fill(1, "Hall");
    form.show();
    EXPECT_FALSE(control<QComboBox>(form, "cb_resolution")->isEnabled());
    EXPECT_FALSE(control<QLabel>(form, "lb_resolution")->isEnabled());
    form.hide();
}

TEST_F(GameSetupFormTest, NameFieldsDropForbiddenCharacters)
{
    QLineEdit *room = control<QLineEdit>(form, "ed_taskbarroom");
    room->setFocus();
    // The '(' is dropped as it is typed, and the cursor stays after the last kept character:
    // position 5 at the end of "Hall1".
    typeText(room, "Hall(1");
    EXPECT_EQ(room->text(), "Hall1");
    EXPECT_EQ(room->cursorPosition(), 5);
    // The kept text reaches the model without waiting for editingFinished, and marks the document
    // modified.
    EXPECT_EQ(project.gameSettings.taskbarRoom, "Hall1");
    EXPECT_TRUE(document.isModified());

    QLineEdit *loading = control<QLineEdit>(form, "ed_loading");
    typeText(loading, "in:tro?");
    // ':' and '?' are dropped from the loading image name as well.
    EXPECT_EQ(project.loadingImage, "intro");

    QString caption;
    // Connected before typing, so the lambda holds the caption sent for the last change.
    QObject::connect(&form, &GameSetupForm::captionChanged, [&](const QString &c) { caption = c; });
    QLineEdit *name = control<QLineEdit>(form, "ed_projectname");
    name->clear();
    typeText(name, "My/Game");
    EXPECT_EQ(project.gameSettings.projectName, "MyGame");
    EXPECT_EQ(caption, "Bramblet (MyGame)");
}

TEST_F(GameSetupFormTest, NumberFields)
{
    QLineEdit *height = control<QLineEdit>(form, "ed_taskbarheight");
    height->clear();
    // A letter is refused while typing, so "12a" shows as "12".
    typeText(height, "12a");
    EXPECT_EQ(height->text(), "12");
    height->clear();
    typeText(height, "700");
    // The upper bound applies only on editingFinished: 700 stays in the field until then, and then
    // becomes 240 in both the field and the model.
    emit height->editingFinished();
    EXPECT_EQ(height->text(), "240");
    EXPECT_EQ(project.gameSettings.taskbarHeight, "240");

    QLineEdit *action = control<QLineEdit>(form, "ed_actionstextheight");
    action->clear();
    // A minus sign is kept only as the first character: "-1-2x" keeps '-', '1' and '2' and drops
    // the second '-' and the 'x'.
    typeText(action, "-1-2x");
    EXPECT_EQ(action->text(), "-12");
    action->clear();
    typeText(action, "-");
    // A field that holds only "-" is stored as "0" when editing finishes.
    emit action->editingFinished();
    EXPECT_EQ(project.gameSettings.actionTextHeight, "0");
}

TEST_F(GameSetupFormTest, SwitchesAndTheirEffects)
{
    // One click turns the taskbar switch off, and its height field and ch_ifdown follow it into
    // the disabled state.
    control<QCheckBox>(form, "ch_taskbar")->click();
    EXPECT_FALSE(project.gameSettings.taskbar);
    EXPECT_FALSE(control<QLineEdit>(form, "ed_taskbarheight")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(form, "ch_ifdown")->isEnabled());

    control<QCheckBox>(form, "ch_coinmenu")->click();
    EXPECT_TRUE(control<QCheckBox>(form, "ch_coinpopup")->isEnabled());

    // Marked saved first, so the flag check after the fit-images click shows that this switch
    // changes the model without marking the document modified.
    document.notify(ProjectChange::ProjectSaved);
    control<QCheckBox>(form, "ch_fitimages")->click();
    EXPECT_FALSE(project.gameSettings.fitImages);
    EXPECT_FALSE(document.isModified());

    // Hidden: no notice; shown: the notice, and never the modified flag.
    control<QCheckBox>(form, "ch_silentdelete")->click();
    EXPECT_TRUE(project.silentDelete);
    EXPECT_TRUE(messages.shown.isEmpty());
    // The second click turns the switch off again, so the click made after show turns it on while
    // the form is visible.
    control<QCheckBox>(form, "ch_silentdelete")->click();
    form.show();
    control<QCheckBox>(form, "ch_silentdelete")->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, uiText(276));
    EXPECT_FALSE(document.isModified());
    form.hide();

    // The session flag is cleared first, so only the secure-files click can set it.
    document.session().imagesChanged = false;
    control<QCheckBox>(form, "ch_securegamefiles")->click();
    EXPECT_TRUE(document.session().imagesChanged);
}

TEST_F(GameSetupFormTest, ColourFieldsAskForAColour)
{
    // The picker is replaced by a function that answers at once, so no dialog opens. Red 0x11,
    // green 0x22, blue 0x33 are stored as 0x332211, with red in the lowest byte.
    ColorSwatch::setPicker([](const QColor &, QWidget *) { return QColor(0x11, 0x22, 0x33); });
    ColorSwatch *border = control<ColorSwatch>(form, "sh_bordercolor");
    // A left press inside the swatch is what asks for a colour.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(border, &press);
    EXPECT_EQ(project.gameSettings.menuBorderColor, 0x332211u);
    EXPECT_TRUE(document.isModified());

    // Cancelling the dialog keeps the colour.
    ColorSwatch::setPicker([](const QColor &, QWidget *) { return std::optional<QColor>(); });
    QCoreApplication::sendEvent(border, &press);
    EXPECT_EQ(project.gameSettings.menuBorderColor, 0x332211u);
    // setPicker is called on the class, not on this swatch, so the replacement would outlive the
    // test; it is cleared here with nullptr.
    ColorSwatch::setPicker(nullptr);
}

TEST_F(GameSetupFormTest, ClosingAppliesExitRulesAndReenablesTheMainWindow)
{
    // A fixed screen width keeps the exit rules the same on any screen the test runs on.
    form.setScreenWidthSource([] { return 1024; });
    form.openOver({ &mainWindow });
    EXPECT_FALSE(mainWindow.isEnabled());
    // Both values are set straight in the model before close. The exit rules replace the empty
    // project name and the taskbar height of 20, and record one message.
    project.gameSettings.projectName.clear();
    project.gameSettings.taskbarHeight = "20";
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(mainWindow.isEnabled());
    EXPECT_EQ(control<QLineEdit>(form, "ed_projectname")->text(), uiText(100));
    EXPECT_EQ(project.gameSettings.taskbarHeight, "50");
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, uiText(274));
}

TEST_F(GameSetupFormTest, PageLabelsSwitchPages)
{
    // The label's clicked signal is emitted directly. Label6 leads to page 3 and is bold, while
    // Label1 is not.
    form.findChild<ClickLabel *>("Label6")->clicked();
    EXPECT_EQ(form.currentPage(), 3);
    EXPECT_TRUE(form.findChild<ClickLabel *>("Label6")->font().bold());
    EXPECT_FALSE(form.findChild<ClickLabel *>("Label1")->font().bold());
}
