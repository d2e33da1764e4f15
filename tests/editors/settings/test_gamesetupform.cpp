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
    GameSettings &s = project.gameSettings;
    s.projectName = "Quest";
    s.taskbar = false;
    s.coinMenu = true;
    s.menuFade = 700;
    s.resolutionLevel = 4;
    s.aspect169 = false;
    project.silentDelete = true;
    project.loadingImage = "loading";
    document.notify(ProjectChange::ProjectSaved);
    form.refreshFromModel();

    EXPECT_FALSE(document.isModified());
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(control<QLineEdit>(form, "ed_projectname")->text(), "Quest");
    EXPECT_EQ(control<QLineEdit>(form, "ed_loading")->text(), "loading");
    EXPECT_TRUE(control<QCheckBox>(form, "ch_silentdelete")->isChecked());
    EXPECT_TRUE(control<QRadioButton>(form, "rb_43")->isChecked());
    EXPECT_EQ(control<QComboBox>(form, "cb_resolution")->currentText(), "Higher (1024x768)");
    EXPECT_EQ(control<QSlider>(form, "tb_menufade")->value(), 700);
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
    Room *room = project.rooms.fill(1, "Hall");
    room->width = 1000;
    room->position.x = 300;
    control<QRadioButton>(form, "rb_43")->click();
    EXPECT_EQ(project.viewWidth, 640);
    EXPECT_EQ(control<QComboBox>(form, "cb_resolution")->itemText(2), "Mid (640x480)");
    control<QRadioButton>(form, "rb_169")->click();
    EXPECT_EQ(project.viewWidth, 840);
    EXPECT_EQ(room->position.x, 160);
    EXPECT_EQ(control<QComboBox>(form, "cb_resolution")->itemText(0), "Lowest (420x200)");
    EXPECT_TRUE(document.isModified());
}

TEST_F(GameSetupFormTest, LevelBoxIsOfferedOnlyWithoutRooms)
{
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
    typeText(room, "Hall(1");
    EXPECT_EQ(room->text(), "Hall1");
    EXPECT_EQ(room->cursorPosition(), 5);
    EXPECT_EQ(project.gameSettings.taskbarRoom, "Hall1");
    EXPECT_TRUE(document.isModified());

    QLineEdit *loading = control<QLineEdit>(form, "ed_loading");
    typeText(loading, "in:tro?");
    EXPECT_EQ(project.loadingImage, "intro");

    QString caption;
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
    typeText(height, "12a");
    EXPECT_EQ(height->text(), "12");
    height->clear();
    typeText(height, "700");
    emit height->editingFinished();
    EXPECT_EQ(height->text(), "240");
    EXPECT_EQ(project.gameSettings.taskbarHeight, "240");

    QLineEdit *action = control<QLineEdit>(form, "ed_actionstextheight");
    action->clear();
    typeText(action, "-1-2x");
    EXPECT_EQ(action->text(), "-12");
    action->clear();
    typeText(action, "-");
    emit action->editingFinished();
    EXPECT_EQ(project.gameSettings.actionTextHeight, "0");
}

TEST_F(GameSetupFormTest, SwitchesAndTheirEffects)
{
    control<QCheckBox>(form, "ch_taskbar")->click();
    EXPECT_FALSE(project.gameSettings.taskbar);
    EXPECT_FALSE(control<QLineEdit>(form, "ed_taskbarheight")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(form, "ch_ifdown")->isEnabled());

    control<QCheckBox>(form, "ch_coinmenu")->click();
    EXPECT_TRUE(control<QCheckBox>(form, "ch_coinpopup")->isEnabled());

    document.notify(ProjectChange::ProjectSaved);
    control<QCheckBox>(form, "ch_fitimages")->click();
    EXPECT_FALSE(project.gameSettings.fitImages);
    EXPECT_FALSE(document.isModified());

    // Hidden: no notice; shown: the notice, and never the modified flag.
    control<QCheckBox>(form, "ch_silentdelete")->click();
    EXPECT_TRUE(project.silentDelete);
    EXPECT_TRUE(messages.shown.isEmpty());
    control<QCheckBox>(form, "ch_silentdelete")->click();
    form.show();
    control<QCheckBox>(form, "ch_silentdelete")->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, uiText(UiText::ThereWillBeNoConfirmationsFor));
    EXPECT_FALSE(document.isModified());
    form.hide();

    document.session().imagesChanged = false;
    control<QCheckBox>(form, "ch_securegamefiles")->click();
    EXPECT_TRUE(document.session().imagesChanged);
}

TEST_F(GameSetupFormTest, ColourFieldsAskForAColour)
{
    ColorSwatch::setPicker([](const QColor &, QWidget *) { return QColor(0x11, 0x22, 0x33); });
    ColorSwatch *border = control<ColorSwatch>(form, "sh_bordercolor");
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(border, &press);
    EXPECT_EQ(project.gameSettings.menuBorderColor, 0x332211u);
    EXPECT_TRUE(document.isModified());

    // Cancelling the dialog keeps the colour.
    ColorSwatch::setPicker([](const QColor &, QWidget *) { return std::optional<QColor>(); });
    QCoreApplication::sendEvent(border, &press);
    EXPECT_EQ(project.gameSettings.menuBorderColor, 0x332211u);
    ColorSwatch::setPicker(nullptr);
}

TEST_F(GameSetupFormTest, ClosingAppliesExitRulesAndReenablesTheMainWindow)
{
    form.setScreenWidthSource([] { return 1024; });
    form.openOver({ &mainWindow });
    EXPECT_FALSE(mainWindow.isEnabled());
    project.gameSettings.projectName.clear();
    project.gameSettings.taskbarHeight = "20";
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(mainWindow.isEnabled());
    EXPECT_EQ(control<QLineEdit>(form, "ed_projectname")->text(), uiText(UiText::NewProject));
    EXPECT_EQ(project.gameSettings.taskbarHeight, "50");
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, uiText(UiText::ForCreatingAHighResolutionGame));
}

TEST_F(GameSetupFormTest, PageLabelsSwitchPages)
{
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
    setUiLanguage(QStringLiteral("DE"));
    const QFontMetricsF metrics(QApplication::font());
    const std::vector<std::vector<int>> columns = { { 567, 568, 569, 570, 571, 572 },
                                                    { 576, 577 } };
    for (const auto &column : columns) {
        qreal least = 1e9, most = -1e9;
        for (int n : column) {
            const QString label = uiTextNumber(n);
            ASSERT_TRUE(label.endsWith(QStringLiteral(" >"))) << n;
            const qreal x = metrics.horizontalAdvance(label.chopped(1));
            least = std::min(least, x);
            most = std::max(most, x);
        }
        EXPECT_LT(most - least, metrics.horizontalAdvance(u' ')) << column.front();
    }
    setUiLanguage(oldLanguage);
}

TEST_F(GameSetupFormTest, IconDialogOffersOnlyIconFiles)
{
    messages.fileAnswers << QStringLiteral("/games/tower.ico");
    form.findChild<ClickLabel *>("im_icon")->clicked();
    ASSERT_EQ(messages.dialogs.size(), 1);
    EXPECT_EQ(messages.dialogs[0].caption, uiText(UiText::Icon));
    EXPECT_EQ(qtFileFilter(messages.dialogs[0].filter), QStringLiteral("Symbol (*.ico)"));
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
    for (const char *language : { "EN", "DE" }) {
        SCOPED_TRACE(language);
        setUiLanguage(QLatin1String(language));
        ProjectDocument document;
        RecordingMessages messages;
        GameSetupForm form(document, messages);
        QStringList shown;
        for (const QLabel *l : form.findChildren<QLabel *>())
            shown << l->text();
        for (const QAbstractButton *b : form.findChildren<QAbstractButton *>())
            shown << b->text();
        for (const QGroupBox *g : form.findChildren<QGroupBox *>())
            shown << g->title();
        const bool german = QLatin1String(language) == QLatin1String("DE");
        for (const auto &l : labels) {
            const QString wanted = QString::fromUtf8(german ? l.german : l.english);
            const QString other = QString::fromUtf8(german ? l.english : l.german);
            EXPECT_TRUE(shown.contains(wanted)) << wanted.toStdString();
            EXPECT_FALSE(shown.contains(other)) << other.toStdString();
        }
    }
    setUiLanguage(oldLanguage);
}
