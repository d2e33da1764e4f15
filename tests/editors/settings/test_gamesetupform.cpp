/*
 * Tests the game setup form against a ProjectDocument, finding its controls by object name with
 * control<T>. RecordingMessages records each notice and file dialog and answers file dialogs from
 * its fileAnswers queue. Before an action a test often marks the document saved with ProjectSaved,
 * so isModified afterwards tells whether that action counted as an edit. The cases cover filling
 * from the model, aspect and resolution, every text and number field, switches and the controls
 * they enable, colour swatches with a replaceable picker, the rules applied on close, page labels,
 * and the German and English label texts.
 */
#include "model/document/projectdocument.h"
#include "support/widgettest.h"

#include "editors/settings/gamesetupform.h"
#include "editors/settings/setupcontrols.h"
#include "model/data/project.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "widgets/qtmessages.h"

#include "support/writableproject.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <gtest/gtest.h>

using namespace bramblet;

namespace {

// Members are built in declaration order: document, then project bound to it, messages, the main
// window, and last the form over document and messages.
struct GameSetupFormTest : ::testing::Test
{
    ProjectDocument document;
    Project &project = writableProject(document);
    RecordingMessages messages;
    QWidget mainWindow;
    GameSetupForm form { document, messages };
};

} // namespace

TEST_F(GameSetupFormTest, FillingFromTheModelRunsNoHandler)
{
    // Values are written straight into the model, outside any edit, so only refreshFromModel puts
    // them on screen.
    GameSettings &s = project.gameSettings;
    s.projectName = "Quest";
    s.taskbar = false;
    s.coinMenu = true;
    s.menuFade = 700;
    s.resolutionLevel = 4;
    s.aspect169 = false;
    project.silentDelete = true;
    project.loadingImage = "loading";
    // Clears the modified flag, so a flag set afterwards could only come from the refresh.
    document.notify(ProjectChange::ProjectSaved);
    form.refreshFromModel();

    // Filling the controls runs none of their change handlers: no edit and no notice.
    EXPECT_FALSE(document.isModified());
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(control<QLineEdit>(form, "ed_projectname")->text(), "Quest");
    EXPECT_EQ(control<QLineEdit>(form, "ed_loading")->text(), "loading");
    EXPECT_TRUE(control<QCheckBox>(form, "ch_silentdelete")->isChecked());
    // aspect169 false checks the 4:3 button.
    EXPECT_TRUE(control<QRadioButton>(form, "rb_43")->isChecked());
    // Level 4 under 4:3 reads as "Higher (1024x768)".
    EXPECT_EQ(control<QComboBox>(form, "cb_resolution")->currentText(), "Higher (1024x768)");
    EXPECT_EQ(control<QSlider>(form, "tb_menufade")->value(), 700);
    // A fade of 700 reads as the Average speed.
    EXPECT_EQ(control<QLabel>(form, "tb_menufade_speed")->text(), uiText(UiText::Average));
    // Dependent controls follow the model's switches.
    EXPECT_FALSE(control<QLineEdit>(form, "ed_taskbarroom")->isEnabled());
    EXPECT_TRUE(control<QLineEdit>(form, "ed_coinmenuroom")->isEnabled());
    EXPECT_FALSE(control<QLineEdit>(form, "ed_custommenuroom")->isEnabled());
    // Values the reader sets leave the resolution alone.
    EXPECT_EQ(project.resWidth, 640);
}

TEST_F(GameSetupFormTest, AspectButtonsApplyTheResolution)
{
    // A room 1000 wide with x at 300, to see how an aspect change moves it.
    Room *room = project.rooms.fill(1, "Hall");
    room->width = 1000;
    room->position.x = 300;
    // 4:3 gives a 640 wide view, and the combo's third entry reads 640x480.
    control<QRadioButton>(form, "rb_43")->click();
    EXPECT_EQ(project.viewWidth, 640);
    EXPECT_EQ(control<QComboBox>(form, "cb_resolution")->itemText(2), "Mid (640x480)");
    // 16:9 widens the view to 840; 300 + 840 would pass the room's 1000, and x becomes 160, which
    // is 1000 - 840.
    control<QRadioButton>(form, "rb_169")->click();
    EXPECT_EQ(project.viewWidth, 840);
    EXPECT_EQ(room->position.x, 160);
    EXPECT_EQ(control<QComboBox>(form, "cb_resolution")->itemText(0), "Lowest (420x200)");
    // Aspect clicks count as edits.
    EXPECT_TRUE(document.isModified());
}

TEST_F(GameSetupFormTest, LevelBoxIsOfferedOnlyWithoutRooms)
{
    // With no rooms the level box can be chosen.
    form.show();
    EXPECT_TRUE(control<QComboBox>(form, "cb_resolution")->isEnabled());
    form.hide();
    project.rooms.fill(1, "Hall");
    // Shown again with a room in the project, the box and its label are both disabled.
    form.show();
    EXPECT_FALSE(control<QComboBox>(form, "cb_resolution")->isEnabled());
    EXPECT_FALSE(control<QLabel>(form, "lb_resolution")->isEnabled());
    form.hide();
}

// Each of the twelve text fields, typed alone, stores into its own setting
// and no other, dropping what it cannot hold. Every field starts with a
// value of its own, so a field stored into another one shows.
TEST_F(GameSetupFormTest, EachTextFieldStoresIntoItsOwnSetting)
{
    using Field = QString &(*)(Project &);
    // Each row names a field's control, a function returning a reference to the setting that field
    // writes, the text typed, and the text the field keeps after dropping what it refuses.
    const struct
    {
        const char *control;
        Field field;
        const char *typed, *stored;
    } rows[] = {
        { "ed_projectname", [](Project &p) -> QString & { return p.gameSettings.projectName; },
          "My/Game", "MyGame" },
        { "ed_loading", [](Project &p) -> QString & { return p.loadingImage; }, "in:tro?",
          "intro" },
        { "ed_settings", [](Project &p) -> QString & { return p.gameSettings.settingsImage; },
          "{menu}", "menu" },
        { "ed_actionstextheight",
          [](Project &p) -> QString & { return p.gameSettings.actionTextHeight; }, "-1-2x", "-12" },
        { "ed_startcutscene", [](Project &p) -> QString & { return p.gameSettings.startScript; },
          "intro(1)", "intro1" },
        { "ed_mainscript", [](Project &p) -> QString & { return p.gameSettings.mainScript; },
          "main;loop", "mainloop" },
        { "ed_taskbarroom", [](Project &p) -> QString & { return p.gameSettings.taskbarRoom; },
          "Hall(1", "Hall1" },
        { "ed_taskbarheight", [](Project &p) -> QString & { return p.gameSettings.taskbarHeight; },
          "12a", "12" },
        { "ed_anywhereroom", [](Project &p) -> QString & { return p.gameSettings.anywhereRoom; },
          "Any*where", "Anywhere" },
        { "ed_custommenuroom",
          [](Project &p) -> QString & { return p.gameSettings.customMenuRoom; }, "Menu<1>",
          "Menu1" },
        { "ed_textsceneimage", [](Project &p) -> QString & { return p.textSceneImage; },
          "scene\\\"2", "scene2" },
        { "ed_coinmenuroom", [](Project &p) -> QString & { return p.gameSettings.coinMenuRoom; },
          "Vault|7", "Vault7" },
    };
    // Every field starts with a value of its own, and every field is open
    // to typing.
    GameSettings &s = project.gameSettings;
    // Turns on the switches the dependent fields follow, so every field in the table is enabled
    // when its turn comes.
    s.taskbar = s.customMenu = s.useTextSceneImage = s.coinMenu = true;
    // Gives setting i the text "was" followed by i, so "was0" to "was11", all different.
    for (int i = 0; i < int(std::size(rows)); ++i)
        rows[i].field(project) = QStringLiteral("was%1").arg(i);
    // The two number fields start with numbers of their own.
    s.actionTextHeight = QStringLiteral("-3");
    s.taskbarHeight = QStringLiteral("61");
    // Loads these starting values into the fields before any typing.
    form.refreshFromModel();
    QString caption;
    // Keeps the last caption the form announced.
    QObject::connect(&form, &GameSetupForm::captionChanged, [&](const QString &c) { caption = c; });
    for (const auto &r : rows) {
        SCOPED_TRACE(r.control);
        // Every setting before this row is typed, to catch a write into another field.
        QStringList before;
        for (const auto &other : rows)
            before << other.field(project);
        // Marked saved per row, so isModified shows that this row's typing was an edit.
        document.notify(ProjectChange::ProjectSaved);
        QLineEdit *edit = control<QLineEdit>(form, r.control);
        ASSERT_TRUE(edit->isEnabled());
        edit->setFocus();
        // Selecting all makes the typing replace the starting value.
        edit->selectAll();
        typeText(edit, QString::fromUtf8(r.typed));
        EXPECT_EQ(edit->text(), QString::fromUtf8(r.stored));
        // The cursor ends after the kept text: "-1-2x" keeps "-12", so it sits at 3.
        EXPECT_EQ(edit->cursorPosition(), int(qstrlen(r.stored)));
        EXPECT_TRUE(document.isModified());
        for (int i = 0; i < int(std::size(rows)); ++i) {
            const QString &now = rows[i].field(project);
            // Rows are matched by address, since the same table is walked again inside the loop.
            if (&rows[i] == &r)
                EXPECT_EQ(now, QString::fromUtf8(r.stored));
            else
                EXPECT_EQ(now, before[i]) << rows[i].control << " changed too";
        }
    }
    // Only the project name row changes the name, so its stored "MyGame" is what the caption
    // shows.
    EXPECT_EQ(caption, "Bramblet (MyGame)");
}

TEST_F(GameSetupFormTest, NumberFields)
{
    QLineEdit *height = control<QLineEdit>(form, "ed_taskbarheight");
    height->clear();
    // Letters are dropped while typing: "12a" keeps "12".
    typeText(height, "12a");
    EXPECT_EQ(height->text(), "12");
    height->clear();
    // 700 stays while typing; when editing finishes it is brought to 240 in both the field and the
    // model.
    typeText(height, "700");
    emit height->editingFinished();
    EXPECT_EQ(height->text(), "240");
    EXPECT_EQ(project.gameSettings.taskbarHeight, "240");

    QLineEdit *action = control<QLineEdit>(form, "ed_actionstextheight");
    action->clear();
    // One leading minus is kept; the second minus and the letter are dropped, giving -12.
    typeText(action, "-1-2x");
    EXPECT_EQ(action->text(), "-12");
    action->clear();
    // A lone minus is accepted while typing and stored as 0 when editing finishes.
    typeText(action, "-");
    emit action->editingFinished();
    EXPECT_EQ(project.gameSettings.actionTextHeight, "0");
}

TEST_F(GameSetupFormTest, SwitchesAndTheirEffects)
{
    // The taskbar starts on, so this click turns it off and disables its height field and the
    // ch_ifdown box.
    control<QCheckBox>(form, "ch_taskbar")->click();
    EXPECT_FALSE(project.gameSettings.taskbar);
    EXPECT_FALSE(control<QLineEdit>(form, "ed_taskbarheight")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(form, "ch_ifdown")->isEnabled());

    // Turning the coin menu on enables the coin popup box.
    control<QCheckBox>(form, "ch_coinmenu")->click();
    EXPECT_TRUE(control<QCheckBox>(form, "ch_coinpopup")->isEnabled());

    document.notify(ProjectChange::ProjectSaved);
    // After a save this click changes its setting yet leaves the document unmodified.
    control<QCheckBox>(form, "ch_fitimages")->click();
    EXPECT_FALSE(project.gameSettings.fitImages);
    EXPECT_FALSE(document.isModified());

    // Hidden: no notice; shown: the notice, and never the modified flag.
    control<QCheckBox>(form, "ch_silentdelete")->click();
    // While the form is hidden the click turns silent delete on with no notice.
    EXPECT_TRUE(project.silentDelete);
    EXPECT_TRUE(messages.shown.isEmpty());
    // Turned off again, so the next click, with the form shown, turns it on.
    control<QCheckBox>(form, "ch_silentdelete")->click();
    form.show();
    control<QCheckBox>(form, "ch_silentdelete")->click();
    // Exactly one notice, the warning that confirmations will be skipped.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, uiText(UiText::ThereWillBeNoConfirmationsFor));
    EXPECT_FALSE(document.isModified());
    form.hide();

    // Reset first, so the flag seen afterwards comes from the secure-files click.
    document.session().imagesChanged = false;
    control<QCheckBox>(form, "ch_securegamefiles")->click();
    EXPECT_TRUE(document.session().imagesChanged);
}

TEST_F(GameSetupFormTest, ColourFieldsAskForAColour)
{
    // The picker returns a fixed colour without opening a dialog.
    ColorSwatch::setPicker([](const QColor &, QWidget *) { return QColor(0x11, 0x22, 0x33); });
    ColorSwatch *border = control<ColorSwatch>(form, "sh_bordercolor");
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(border, &press);
    // The model keeps red in the low byte: red 0x11, green 0x22 and blue 0x33 give 0x332211.
    EXPECT_EQ(project.gameSettings.menuBorderColor, 0x332211u);
    EXPECT_TRUE(document.isModified());

    // Cancelling the dialog keeps the colour.
    ColorSwatch::setPicker([](const QColor &, QWidget *) { return std::optional<QColor>(); });
    // An empty optional is a cancel, so the colour stays 0x332211.
    QCoreApplication::sendEvent(border, &press);
    EXPECT_EQ(project.gameSettings.menuBorderColor, 0x332211u);
    // Clears the static picker so it does not carry over into other tests.
    ColorSwatch::setPicker(nullptr);
}

TEST_F(GameSetupFormTest, ClosingAppliesExitRulesAndReenablesTheMainWindow)
{
    // A fixed screen width of 1024 keeps the close rules from depending on the screen the test
    // runs on.
    form.setScreenWidthSource([] { return 1024; });
    // Opening over the main window disables it until the form closes.
    form.openOver({ &mainWindow });
    EXPECT_FALSE(mainWindow.isEnabled());
    project.gameSettings.projectName.clear();
    // An emptied name and a taskbar height of 20 give the close rules something to change.
    project.gameSettings.taskbarHeight = "20";
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(mainWindow.isEnabled());
    // The empty name is refilled with the New project text, and height 20 becomes 50.
    EXPECT_EQ(control<QLineEdit>(form, "ed_projectname")->text(), uiText(UiText::NewProject));
    EXPECT_EQ(project.gameSettings.taskbarHeight, "50");
    // With width 1024 the close shows one notice, the high resolution message.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, uiText(UiText::ForCreatingAHighResolutionGame));
}

TEST_F(GameSetupFormTest, PageLabelsSwitchPages)
{
    // Clicking Label6 opens page 3 and makes Label6 bold while Label1 is not.
    form.findChild<ClickLabel *>("Label6")->clicked();
    EXPECT_EQ(form.currentPage(), 3);
    EXPECT_TRUE(form.findChild<ClickLabel *>("Label6")->font().bold());
    EXPECT_FALSE(form.findChild<ClickLabel *>("Label1")->font().bold());
}

TEST(PageMarks, GermanMarksLineUpInTheEditorsFont)
{
    // The page labels pad their names with blanks so that the ">" marks stand
    // in one column; German words are longer, so their padding is their own.
    const QString oldLanguage = uiLanguage();
    // German labels carry their own padding, so the check runs in German.
    setUiLanguage(QStringLiteral("DE"));
    const QFontMetricsF metrics(QApplication::font());
    // Each inner list is one group of label numbers whose ">" marks must stand in one column.
    const std::vector<std::vector<int>> columns = { { 567, 568, 569, 570, 571, 572 },
                                                    { 576, 577 } };
    for (const auto &column : columns) {
        qreal least = 1e9, most = -1e9;
        for (int n : column) {
            const QString label = uiTextNumber(n);
            ASSERT_TRUE(label.endsWith(QStringLiteral(" >"))) << n;
            // chopped(1) drops the ">" and keeps the blank before it, so x is where the mark
            // starts.
            const qreal x = metrics.horizontalAdvance(label.chopped(1));
            least = std::min(least, x);
            most = std::max(most, x);
        }
        // The starts may differ by less than the width of one blank.
        EXPECT_LT(most - least, metrics.horizontalAdvance(u' ')) << column.front();
    }
    // Restores the language so later tests see the one they started with.
    setUiLanguage(oldLanguage);
}

TEST_F(GameSetupFormTest, IconDialogOffersOnlyIconFiles)
{
    // The answer the file dialog returns once the icon is clicked.
    messages.fileAnswers << QStringLiteral("/games/tower.ico");
    form.findChild<ClickLabel *>("im_icon")->clicked();
    ASSERT_EQ(messages.dialogs.size(), 1);
    EXPECT_EQ(messages.dialogs[0].caption, uiText(UiText::Icon));
    // The filter, in Qt's form, offers only *.ico files.
    EXPECT_EQ(qtFileFilter(messages.dialogs[0].filter), QStringLiteral("Symbol (*.ico)"));
    // The chosen path is stored as the game icon.
    EXPECT_EQ(project.gameIconPath, QStringLiteral("/games/tower.ico"));
}

TEST(GameSetupFormLanguage, FixedLabelsFollowTheInterfaceLanguage)
{
    const QString oldLanguage = uiLanguage();
    const struct
    {
        const char *english, *german;
    } labels[] = {
        { "Settings :", "Einstellungen :" },
        { "Shutters", "Jalousie" },
        { "Clock", "Uhr" },
        { "Blend", "Überblenden" },
        { "Blend Slow", "Langsam überblenden" },
        { "Solid", "Deckend" },
        { "50% Transparent", "50 % transparent" },
        { "Additive", "Additiv" },
        { "Lines", "Linien" },
        { "Box", "Kasten" },
        { "Area :", "Fläche :" },
        { "Selected :", "Ausgewählt :" },
        { "Border :", "Rahmen :" },
        { "Symbols", "Symbole" },
        { "Background :", "Hintergrund :" },
        { "Frame :", "Umrandung :" },
        { "Choices shown as :", "Auswahl zeigen als :" },
    };
    // A fresh document and form per language, built after the language is set.
    for (const char *language : { "EN", "DE" }) {
        SCOPED_TRACE(language);
        setUiLanguage(QLatin1String(language));
        ProjectDocument document;
        RecordingMessages messages;
        GameSetupForm form(document, messages);
        QStringList shown;
        // Texts of every label, button and group box title, searched for each pair.
        for (const QLabel *l : form.findChildren<QLabel *>())
            shown << l->text();
        for (const QAbstractButton *b : form.findChildren<QAbstractButton *>())
            shown << b->text();
        for (const QGroupBox *g : form.findChildren<QGroupBox *>())
            shown << g->title();
        const bool german = QLatin1String(language) == QLatin1String("DE");
        for (const auto &l : labels) {
            // Each pair must show in the current language and not in the other one.
            const QString wanted = QString::fromUtf8(german ? l.german : l.english);
            const QString other = QString::fromUtf8(german ? l.english : l.german);
            EXPECT_TRUE(shown.contains(wanted)) << wanted.toStdString();
            EXPECT_FALSE(shown.contains(other)) << other.toStdString();
        }
    }
    // Restores the language for later tests.
    setUiLanguage(oldLanguage);
}
