/*
 * Shows the project setup on six pages that the clickable labels on the left switch between, and
 * routes every change to the GameSetupEditor `m_editor`. Most controls come from small builder
 * helpers. Each helper connects the control's user signal to one editor call and adds a refresher
 * lambda to `m_refreshers`, which reads the value back into the control under a signal blocker.
 * `refreshFromModel` runs all refreshers in the order they were created and then enables or
 * disables the groups of dependent controls. Closing calls `m_editor.finish` with the width of the
 * current screen and always lets the window close.
 */
#include "editors/settings/gamesetupform.h"
#include "model/document/projectdocument.h"

#include "editors/settings/setupcontrols.h"

#include "model/data/project.h"
#include "model/script/statements.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace bramblet {

namespace {

// The object name is set only when one is given.
QLabel *label(UiText text, QWidget *parent, const char *name = nullptr)
{
    auto *l = new QLabel(uiText(text), parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

// Runs `filter` over what the user typed, keeping the caret in place.
void filterEdit(QLineEdit *edit, const std::function<QString(const QString &)> &filter)
{
    const FilteredText f = filterKeepingCaret(edit->text(), edit->cursorPosition(), filter);
    // The text is only replaced when the filter changed it, because `setText` would move the caret
    // to the end; the caret goes back to the position the filter computed.
    if (f.text != edit->text()) {
        edit->setText(f.text);
        edit->setCursorPosition(f.caret);
    }
}

} // namespace

GameSetupForm::GameSetupForm(ProjectDocument &document, Messages &messages, QWidget *parent)
    : ToolWindow(parent)
    , m_document(document)
    , m_editor(document)
    , m_messages(messages)
{
    setObjectName(QStringLiteral("gamesetupwin"));
    // A project read from a file replaces what this window shows; Save As
    // gives it another name.
    connect(&m_document, &ProjectDocument::changed, this, [this](const ProjectChange &change) {
        // A rename is included because the project name field shows the project's name.
        if (change.kind == ProjectChange::ProjectOpened
            || change.kind == ProjectChange::ProjectRenamed)
            refreshFromModel();
    });
    setWindowTitle(uiText(UiText::ProjectSetup_277));
    // `CustomizeWindowHint` turns off the default decorations, so a tool window gets only a title
    // and a close button.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::CustomizeWindowHint);
    // Evaluated at close time, so it measures the screen the window is on at that moment, falls
    // back to the primary screen, and gives 0 when there is no screen at all.
    m_screenWidth = [this] {
        const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
        return s ? s->geometry().width() : 0;
    };

    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    const char *labelNames[] = { "Label1", "Label3", "Label5", "Label6", "Label7", "Label8" };
    for (int i = 0; i < 6; ++i) {
        // Label i opens page i, so the labels must stay in the order in which the pages are added
        // to `m_pages` below.
        auto *l = new ClickLabel(uiText(uiTextAfter(UiText::GeneralGreater, i)), this);
        l->setObjectName(QLatin1String(labelNames[i]));
        l->setCursor(Qt::PointingHandCursor);
        connect(l, &ClickLabel::clicked, this, [this, i] { showPage(i); });
        m_pageLabels.append(l);
        left->addWidget(l);
    }
    // The column is as wide as its widest label in bold, so the pages do not
    // shift sideways when the bold mark moves.
    QFont bold = font();
    bold.setBold(true);
    int widest = 0;
    for (const QLabel *l : std::as_const(m_pageLabels))
        widest = std::max(widest, QFontMetrics(bold).horizontalAdvance(l->text()) + 4);
    for (QLabel *l : std::as_const(m_pageLabels))
        l->setMinimumWidth(widest);
    left->addStretch();
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    left->addWidget(ok);
    outer->addLayout(left);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // Page indices 0 to 5 are general, script, taskbar, menu, text scene and coin, matching the
    // labels.
    m_pages->addWidget(buildGeneralPage());
    m_pages->addWidget(buildScriptPage());
    m_pages->addWidget(buildTaskbarPage());
    m_pages->addWidget(buildMenuPage());
    m_pages->addWidget(buildTextScenePage());
    m_pages->addWidget(buildCoinPage());
    outer->addWidget(m_pages, 1);

    showPage(0);
    refreshFromModel();
}

// Wires a check box to a bool field through a member pointer. `marks` picks the editor call:
// `setFlag` for Marks::Modified and `setOption` otherwise. Every click also re-runs
// `updateDependentControls`, because some of these boxes (taskbar, custom menu, text scene image,
// coin menu) enable other controls.
QCheckBox *GameSetupForm::check(const char *name, const QString &text, bool GameSettings::*field,
                                Marks marks)
{
    auto *c = new QCheckBox(text, this);
    c->setObjectName(QLatin1String(name));
    // `clicked` comes only from the user, not from the refresher's `setChecked`.
    connect(c, &QCheckBox::clicked, this, [this, field, marks](bool on) {
        if (marks == Marks::Modified)
            m_editor.setFlag(field, on);
        else
            m_editor.setOption(field, on);
        updateDependentControls();
    });
    m_refreshers.append([this, c, field] {
        QSignalBlocker b(c);
        c->setChecked(m_editor.settings().*field);
    });
    return c;
}

// Typed text is stripped of name characters before `typeName` sees it, and the refresher shows the
// editor's `name(field)` rather than a settings field directly.
QLineEdit *GameSetupForm::nameEdit(const char *name, GameSetupEditor::NameField field)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    connect(e, &QLineEdit::textEdited, this, [this, e, field] {
        filterEdit(e, [](const QString &t) { return stripNameChars(t); });
        m_editor.typeName(field, e->text());
    });
    m_refreshers.append([this, e, field] {
        QSignalBlocker b(e);
        e->setText(m_editor.name(field));
    });
    return e;
}

// Like `nameEdit`, but the caller chooses the filter (`digitsOnly` or `actionTextHeightFilter`),
// and on leaving the field it shows the text `leaveHeight` answers.
QLineEdit *GameSetupForm::heightEdit(const char *name, GameSetupEditor::HeightField field,
                                     QString (*filter)(const QString &))
{
    auto *e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    connect(e, &QLineEdit::textEdited, this, [this, e, field, filter] {
        filterEdit(e, filter);
        m_editor.typeHeight(field, e->text());
    });
    connect(e, &QLineEdit::editingFinished, this,
            [this, e, field] { e->setText(m_editor.leaveHeight(field)); });
    m_refreshers.append([this, e, field] {
        QSignalBlocker b(e);
        e->setText(m_editor.height(field));
    });
    return e;
}

// A 0 to 2000 slider together with a label that shows `fadeSpeedLabel` of its value. The label is
// handed back through `speedLabel` so the caller can use it as the form row's label.
// `valueChanged` also fires on `setValue`, so the refresher blocks the slider and updates the
// label itself.
QSlider *GameSetupForm::fadeBar(const char *name, int GameSettings::*field, QLabel **speedLabel)
{
    auto *bar = new QSlider(Qt::Horizontal, this);
    bar->setObjectName(QLatin1String(name));
    bar->setRange(0, 2000);
    auto *speed = new QLabel(this);
    speed->setObjectName(QLatin1String(name) + QStringLiteral("_speed"));
    *speedLabel = speed;
    connect(bar, &QSlider::valueChanged, this, [this, field, speed](int v) {
        speed->setText(fadeSpeedLabel(v));
        m_editor.setNumber(field, v);
    });
    m_refreshers.append([this, bar, field, speed] {
        QSignalBlocker b(bar);
        const int value = m_editor.settings().*field;
        bar->setValue(value);
        speed->setText(fadeSpeedLabel(value));
    });
    return bar;
}

// The swatch's `pressed` signal carries an optional colour, which is passed on unchanged to
// `chooseColour`.
ColorSwatch *GameSetupForm::swatch(const char *name, TColor GameSettings::*field)
{
    auto *s = new ColorSwatch(this);
    s->setObjectName(QLatin1String(name));
    connect(s, &ColorSwatch::pressed, this,
            [this, field](std::optional<TColor> chosen) { m_editor.chooseColour(field, chosen); });
    m_refreshers.append([this, s, field] { s->setColour(m_editor.settings().*field); });
    return s;
}

// The chosen index is stored as the field's number, so the order of `items` is the order of the
// stored values.
RadioGroup *GameSetupForm::radioGroup(const char *name, const QString &title,
                                      const QStringList &items, int GameSettings::*field)
{
    auto *g = new RadioGroup(title, items, this);
    g->setObjectName(QLatin1String(name));
    connect(g, &RadioGroup::indexChanged, this,
            [this, field](int i) { m_editor.setNumber(field, i); });
    m_refreshers.append([this, g, field] { g->setIndex(m_editor.settings().*field); });
    return g;
}

QWidget *GameSetupForm::buildGeneralPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);

    // Connected after `nameEdit`'s own slot, so `settings().projectName` already holds the typed
    // text when the caption is made from it.
    m_projectName = nameEdit("ed_projectname", GameSetupEditor::NameField::ProjectName);
    connect(m_projectName, &QLineEdit::textEdited, this,
            [this] { emit captionChanged(mainWindowCaption(m_editor.settings().projectName)); });
    connect(m_projectName, &QLineEdit::editingFinished, this, [this] {
        // An emptied name is not kept: on leaving, the field shows what `leaveProjectName` answers
        // and the caption follows it.
        if (m_projectName->text().isEmpty()) {
            m_projectName->setText(m_editor.leaveProjectName());
            emit captionChanged(mainWindowCaption(m_editor.settings().projectName));
        }
    });
    form->addRow(label(UiText::Projectname, page, "lb_projectname"), m_projectName);

    m_resolution = new QComboBox(page);
    m_resolution->setObjectName(QStringLiteral("cb_resolution"));
    // `activated` comes only from a user choice, not from `fillResolutionItems` refilling the box.
    connect(m_resolution, &QComboBox::activated, this,
            [this](int level) { m_editor.setResolutionLevel(level); });
    m_resolutionLabel = label(UiText::QualityLevel, page, "lb_resolution");
    form->addRow(m_resolutionLabel, m_resolution);

    auto *aspect = new QWidget(page);
    auto *aspectLayout = new QHBoxLayout(aspect);
    aspectLayout->setContentsMargins(0, 0, 0, 0);
    m_aspect169 = new QRadioButton(QStringLiteral("16:9"), aspect);
    m_aspect169->setObjectName(QStringLiteral("rb_169"));
    m_aspect43 = new QRadioButton(QStringLiteral("4:3"), aspect);
    m_aspect43->setObjectName(QStringLiteral("rb_43"));
    aspectLayout->addWidget(m_aspect169);
    aspectLayout->addWidget(m_aspect43);
    for (QRadioButton *rb : { m_aspect169, m_aspect43 }) {
        connect(rb, &QRadioButton::clicked, this, [this, rb] {
            // Checking 16:9 stores true and 4:3 stores false; the resolution items are refilled
            // because their labels depend on the aspect.
            m_editor.setAspect(rb == m_aspect169);
            fillResolutionItems();
        });
    }
    m_refreshers.append([this] {
        // Both buttons are blocked, because checking one unchecks the other.
        QSignalBlocker a(m_aspect169), b(m_aspect43);
        (m_editor.settings().aspect169 ? m_aspect169 : m_aspect43)->setChecked(true);
        fillResolutionItems();
    });
    form->addRow(label(UiText::AspectRatio, page, "lb_aspect"), aspect);

    form->addRow(check("ch_antialiasing", uiText(UiText::NoAntialiasFiltering),
                       &GameSettings::noAntialiasing));
    form->addRow(check("ch_mute", uiText(UiText::MuteMusicDuringSpeech),
                       &GameSettings::muteMusicDuringSpeech));

    m_icon = new ClickLabel(page);
    m_icon->setObjectName(QStringLiteral("im_icon"));
    m_icon->setFrameShape(QFrame::Panel);
    m_icon->setAlignment(Qt::AlignCenter);
    m_icon->setFixedSize(48, 48);
    m_icon->setCursor(Qt::PointingHandCursor);
    connect(m_icon, &ClickLabel::clicked, this, [this] {
        // The chosen file's path goes to the editor, and the label then shows the icon the project
        // now holds.
        m_editor.chooseIcon(m_messages.openFileName(uiText(UiText::Icon), QString(),
                                                    QLatin1String(kGameIconFilter)));
        updateIcon();
    });
    m_refreshers.append([this] { updateIcon(); });
    form->addRow(label(UiText::Icon, page, "lb_icon"), m_icon);

    QLineEdit *loading = nameEdit("ed_loading", GameSetupEditor::NameField::LoadingImage);
    form->addRow(label(UiText::LoadingImage, page, "lb_loading"), loading);
    form->addRow(uiText(UiText::Settings),
                 nameEdit("ed_settings", GameSetupEditor::NameField::SettingsImage));

    QCheckBox *textToggle =
        check("ch_texttoggle", uiText(UiText::TextOnOff), &GameSettings::textToggle);
    textToggle->setToolTip(uiText(UiText::DefineIfThePlayerCanDisable));
    form->addRow(textToggle);
    QCheckBox *dragIcons =
        check("ch_dragicons", uiText(UiText::DrawDraggedItemicons), &GameSettings::dragIcons);
    dragIcons->setToolTip(uiText(UiText::DefineIfItemsWillBeDrawn));
    form->addRow(dragIcons);
    form->addRow(check("ch_groupicons", uiText(UiText::GroupItems), &GameSettings::groupIcons,
                       Marks::Nothing));
    QCheckBox *actionText =
        check("ch_actiontext", uiText(UiText::ActionText), &GameSettings::actionText);
    actionText->setToolTip(uiText(UiText::EnablesDisablesTheTextlineInThe));
    form->addRow(actionText);

    m_actionTextHeight = heightEdit(
        "ed_actionstextheight", GameSetupEditor::HeightField::ActionText, actionTextHeightFilter);
    form->addRow(label(UiText::ActiontextHeight, page, "lb_actiontextheight"), m_actionTextHeight);

    form->addRow(label(UiText::EditorOptions, page, "lb_editoroptions"));
    m_silentDelete = new QCheckBox(uiText(UiText::SilentDelete), page);
    m_silentDelete->setObjectName(QStringLiteral("ch_silentdelete"));
    // Silent delete and the info line are read from `project()` rather than `settings()`.
    connect(m_silentDelete, &QCheckBox::clicked, this, [this](bool on) {
        m_editor.setSilentDelete(on);
        // The notice only appears for a click that turns it on while the window is visible.
        if (on && isVisible())
            m_messages.information(uiText(UiText::ThereWillBeNoConfirmationsFor));
    });
    m_refreshers.append([this] {
        QSignalBlocker b(m_silentDelete);
        m_silentDelete->setChecked(m_editor.project().silentDelete);
    });
    form->addRow(m_silentDelete);

    auto *infoText = new QCheckBox(uiText(UiText::InfoLine), page);
    infoText->setObjectName(QStringLiteral("ch_infotext"));
    connect(infoText, &QCheckBox::clicked, this, [this](bool on) { m_editor.setInfoTextOn(on); });
    m_refreshers.append([this, infoText] {
        QSignalBlocker b(infoText);
        infoText->setChecked(m_editor.project().infoTextOn);
    });
    form->addRow(infoText);

    form->addRow(
        check("ch_fitimages", uiText(UiText::FitImages), &GameSettings::fitImages, Marks::Nothing));
    form->addRow(
        check("ch_backups", uiText(UiText::CreateBackups), &GameSettings::backups, Marks::Nothing));

    auto *secure = new QCheckBox(uiText(UiText::ProtectGamefiles), page);
    secure->setObjectName(QStringLiteral("ch_securegamefiles"));
    connect(secure, &QCheckBox::clicked, this,
            [this](bool on) { m_editor.setSecureGameFiles(on); });
    m_refreshers.append([this, secure] {
        QSignalBlocker b(secure);
        secure->setChecked(m_editor.settings().secureGameFiles);
    });
    form->addRow(secure);

    form->addRow(check("ch_firstobj", uiText(UiText::NumberFirstObject),
                       &GameSettings::firstObjNumber, Marks::Nothing));
    QCheckBox *gamepad = check("cb_gamepad", uiText(UiText::Enable), &GameSettings::gamepad);
    gamepad->setToolTip(uiText(UiText::AllowsUsingTheGamepadToControl));
    form->addRow(gamepad);
    form->addRow(check("ch_autorun", uiText(UiText::AutorunOnDoubleclick), &GameSettings::autorun));
    return page;
}

QWidget *GameSetupForm::buildScriptPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    QLineEdit *start = nameEdit("ed_startcutscene", GameSetupEditor::NameField::StartScript);
    start->setToolTip(uiText(UiText::EnterTheNameOfTheScript));
    form->addRow(label(UiText::StartCutscene, page, "lb_startcutscene"), start);
    form->addRow(label(UiText::MainScript, page, "lb_mainscript"),
                 nameEdit("ed_mainscript", GameSetupEditor::NameField::MainScript));
    RadioGroup *transitions =
        radioGroup("rg_transitions", uiText(UiText::Transition),
                   { uiText(UiText::Direct), uiText(UiText::FadeoutToBlack),
                     uiText(UiText::Rectangle), uiText(UiText::Circle), uiText(UiText::Shutters),
                     uiText(UiText::Clock), uiText(UiText::Blend), uiText(UiText::BlendSlow) },
                   &GameSettings::transition);
    transitions->setToolTip(uiText(UiText::MethodTheGameWillTransitFrom));
    form->addRow(transitions);
    return page;
}

QWidget *GameSetupForm::buildTaskbarPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    QCheckBox *taskbar = check("ch_taskbar", uiText(UiText::Taskbar), &GameSettings::taskbar);
    taskbar->setToolTip(uiText(UiText::DefineIfYourGameUsesA));
    form->addRow(taskbar);

    QLabel *roomLabel = label(UiText::RoomWithTheTaskbar, page, "lb_taskbarroom");
    QLineEdit *room = nameEdit("ed_taskbarroom", GameSetupEditor::NameField::TaskbarRoom);
    form->addRow(roomLabel, room);

    QLabel *heightLabel = label(UiText::Height, page, "lb_taskbarheight");
    m_taskbarHeight =
        heightEdit("ed_taskbarheight", GameSetupEditor::HeightField::Taskbar, digitsOnly);
    form->addRow(heightLabel, m_taskbarHeight);

    RadioGroup *appears = radioGroup("rg_appearsfrom", uiText(UiText::AppearsFrom),
                                     { uiText(UiText::Bottom), uiText(UiText::Top) },
                                     &GameSettings::taskbarAppearsFrom);
    form->addRow(appears);
    QCheckBox *ifDown = check("ch_ifdown", uiText(UiText::WhenDownHideCompletely),
                              &GameSettings::taskbarHideWhenDown);
    form->addRow(ifDown);
    RadioGroup *style = radioGroup("rg_taskbarstyle", uiText(UiText::TaskbarStyle),
                                   { uiText(UiText::AlwaysThere), uiText(UiText::DirectPopup),
                                     uiText(UiText::ScrollingPopup) },
                                   &GameSettings::taskbarStyle);
    style->setToolTip(uiText(UiText::DefineHowTheTaskbarWillAppear));
    form->addRow(style);
    form->addRow(radioGroup("rg_popup", QString(),
                            { uiText(UiText::Automatic), uiText(UiText::Manual_617) },
                            &GameSettings::taskbarPopup));
    form->addRow(label(UiText::RoomForAnywhereObjects, page, "lb_anywhereroom"),
                 nameEdit("ed_anywhereroom", GameSetupEditor::NameField::AnywhereRoom));

    // The tooltip shows the value as a percentage, for example "40 %" for 40.
    m_transparency = new QSlider(Qt::Horizontal, page);
    m_transparency->setObjectName(QStringLiteral("tb_transparency"));
    m_transparency->setRange(0, 100);
    connect(m_transparency, &QSlider::valueChanged, this, [this](int v) {
        m_transparency->setToolTip(QString::number(v) + QStringLiteral(" %"));
        m_editor.setNumber(&GameSettings::taskbarTransparency, v);
    });
    m_refreshers.append([this] {
        QSignalBlocker b(m_transparency);
        const int v = m_editor.settings().taskbarTransparency;
        m_transparency->setValue(v);
        m_transparency->setToolTip(QString::number(v) + QStringLiteral(" %"));
    });
    form->addRow(label(UiText::Transparency, page, "lb_transparency"), m_transparency);

    // Enabled only while the taskbar is on; the anywhere room and the transparency slider are not
    // in the list and stay enabled.
    m_taskbarDependent = { roomLabel, room, heightLabel, m_taskbarHeight, ifDown, style, appears };
    return page;
}

QWidget *GameSetupForm::buildMenuPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    form->addRow(label(UiText::OffspeechColor, page, "lb_offspeechcolor"),
                 swatch("sh_offspeechcolor", &GameSettings::offSpeechColor));
    form->addRow(label(UiText::InfotextColor, page, "lb_infotextcolor"),
                 swatch("sh_infotextcolor", &GameSettings::infoTextColor));
    form->addRow(label(UiText::DefaultMenuColors, page, "lb_menucolors"));
    form->addRow(label(UiText::Border, page, "lb_bordercolor"),
                 swatch("sh_bordercolor", &GameSettings::menuBorderColor));
    form->addRow(label(UiText::Backgroundcolor, page, "lb_bgcolor"),
                 swatch("sh_bgcolor", &GameSettings::menuBgColor));
    form->addRow(label(UiText::TextColor, page, "lb_textcolor"),
                 swatch("sh_textcolor", &GameSettings::menuTextColor));
    form->addRow(label(UiText::CustomMenu, page, "lb_custommenu"));
    form->addRow(check("ch_custommenu", uiText(UiText::UseCustommenu), &GameSettings::customMenu));
    QLabel *roomLabel = label(UiText::RoomWithCustommenu, page, "lb_custommenuroom");
    QLineEdit *room = nameEdit("ed_custommenuroom", GameSetupEditor::NameField::CustomMenuRoom);
    form->addRow(roomLabel, room);
    QLabel *speed = nullptr;
    // The speed label made by `fadeBar` becomes this row's label.
    QSlider *fade = fadeBar("tb_menufade", &GameSettings::menuFade, &speed);
    form->addRow(speed, fade);
    m_customMenuDependent = { roomLabel, room };
    return page;
}

QWidget *GameSetupForm::buildTextScenePage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    form->addRow(
        // The three groups carry no caption of their own; a title says what
        // each choice is about.
        radioGroup("rg_textscenestyle", uiText(UiText::BackgroundColon),
                   { uiText(UiText::Solid), uiText(UiText::Transparent), uiText(UiText::Additive),
                     uiText(UiText::None_1104) },
                   &GameSettings::textSceneStyle));
    form->addRow(radioGroup("rg_textsceneborder", uiText(UiText::Frame),
                            { uiText(UiText::Rectangle_1106), uiText(UiText::Lines),
                              uiText(UiText::Box), uiText(UiText::None_1104) },
                            &GameSettings::textSceneBorder));
    QLabel *speed = nullptr;
    QSlider *fade = fadeBar("tb_textscenefade", &GameSettings::textSceneFade, &speed);
    form->addRow(speed, fade);
    form->addRow(uiText(UiText::Area),
                 swatch("sh_textscenearea", &GameSettings::textSceneAreaColor));
    form->addRow(uiText(UiText::Selected),
                 swatch("sh_textsceneselected", &GameSettings::textSceneSelectedColor));
    form->addRow(uiText(UiText::BorderColon),
                 swatch("sh_textsceneborder", &GameSettings::textSceneBorderColor));
    form->addRow(uiText(UiText::Text),
                 swatch("sh_textscenetext", &GameSettings::textSceneTextColor));

    // Index 1 ("Symbols") stores true in the project's `multipleChoiceFlag` and index 0 stores
    // false.
    auto *multiple = new RadioGroup(uiText(UiText::ChoicesShownAs),
                                    { QStringLiteral("Text"), uiText(UiText::Symbols) }, page);
    multiple->setObjectName(QStringLiteral("rg_multiplechoice"));
    connect(multiple, &RadioGroup::indexChanged, this,
            [this](int i) { m_editor.setMultipleChoice(i != 0); });
    m_refreshers.append(
        [this, multiple] { multiple->setIndex(m_editor.project().multipleChoiceFlag ? 1 : 0); });
    form->addRow(multiple);

    form->addRow(check("ch_textsceneimage", uiText(UiText::UseBackgroundImage),
                       &GameSettings::useTextSceneImage));
    QLabel *imageLabel = label(UiText::BackgroundImagename, page, "lb_textsceneimage");
    QLineEdit *image = nameEdit("ed_textsceneimage", GameSetupEditor::NameField::TextSceneImage);
    form->addRow(imageLabel, image);
    m_textSceneImageDependent = { imageLabel, image };
    return page;
}

QWidget *GameSetupForm::buildCoinPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    form->addRow(
        check("ch_coinmenu", uiText(UiText::ActivateCoinInterface), &GameSettings::coinMenu));
    QLabel *roomLabel = label(UiText::RoomThatContainsTheInterface, page, "lb_coinmenuroom");
    QLineEdit *room = nameEdit("ed_coinmenuroom", GameSetupEditor::NameField::CoinMenuRoom);
    form->addRow(roomLabel, room);
    QCheckBox *popup = check("ch_coinpopup", uiText(UiText::AutoPopupWithARightMouseclick),
                             &GameSettings::coinPopup);
    form->addRow(popup);
    QLabel *speed = nullptr;
    QSlider *fade = fadeBar("tb_coinfade", &GameSettings::coinFade, &speed);
    form->addRow(speed, fade);

    QLabel *middleLabel = label(UiText::CoinInterfaceCenter, page, "lb_coinmiddle");
    // A 200 by 150 black panel with an 11 by 11 yellow dot as its child. The dot sits at
    // `coinMiddleLeft`/`coinMiddleTop` in panel coordinates and is dragged through this window's
    // event filter.
    m_coinPanel = new QWidget(page);
    m_coinPanel->setObjectName(QStringLiteral("pn_coinmiddle"));
    m_coinPanel->setFixedSize(200, 150);
    m_coinPanel->setAutoFillBackground(true);
    QPalette pal = m_coinPanel->palette();
    pal.setColor(QPalette::Window, Qt::black);
    m_coinPanel->setPalette(pal);
    m_coinMarker = new QLabel(m_coinPanel);
    m_coinMarker->setObjectName(QStringLiteral("im_coinmiddle"));
    m_coinMarker->setFixedSize(11, 11);
    m_coinMarker->setStyleSheet(QStringLiteral("background: yellow; border-radius: 5px;"));
    m_coinMarker->setCursor(Qt::SizeAllCursor);
    m_coinMarker->installEventFilter(this);
    m_refreshers.append([this] {
        m_coinMarker->move(m_editor.settings().coinMiddleLeft, m_editor.settings().coinMiddleTop);
    });
    form->addRow(middleLabel, m_coinPanel);
    // The centre label goes last: the marker moves only while it is enabled.
    m_coinDependent = { roomLabel, room, popup, fade, speed, middleLabel };
    return page;
}

// Drags the coin marker. A press tells the editor and remembers where in the marker it landed.
// Each move with the left button held adds the cursor's offset from that point to the marker's
// position and asks the editor where the marker goes. With the marker at (90, 70), a press at (5,
// 5) and the cursor at (8, 3), the editor is asked for (93, 68). The marker then moves, so the
// press point is back under the cursor for the next move.
bool GameSetupForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_coinMarker)
        return ToolWindow::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        m_editor.pressCoinMarker();
        m_coinPressPoint = static_cast<QMouseEvent *>(event)->position().toPoint();
        // The press is consumed and reported even while the coin controls are disabled.
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        auto *me = static_cast<QMouseEvent *>(event);
        // The last entry of `m_coinDependent` is the centre label, so the marker only moves while
        // that label is enabled.
        if (!(me->buttons() & Qt::LeftButton) || !m_coinDependent.last()->isEnabled())
            return true;
        const QPoint delta = me->position().toPoint() - m_coinPressPoint;
        const TPoint place =
            m_editor.moveCoinMarker(m_coinMarker->x() + delta.x(), m_coinMarker->y() + delta.y());
        m_coinMarker->move(place.x, place.y);
        return true;
    }
    return ToolWindow::eventFilter(watched, event);
}

// Rebuilds the `kResolutionLevels` items with labels for the current aspect, then selects the
// stored level.
void GameSetupForm::fillResolutionItems()
{
    QSignalBlocker b(m_resolution);
    m_resolution->clear();
    for (int level = 0; level < kResolutionLevels; ++level)
        m_resolution->addItem(resolutionItemLabel(level, m_editor.settings().aspect169));
    m_resolution->setCurrentIndex(m_editor.settings().resolutionLevel);
}

void GameSetupForm::updateIcon()
{
    const QString path = m_editor.project().gameIconPath;
    const QIcon icon(path);
    // An empty path, or a file that gives no icon, shows the "None" text instead of a picture.
    if (path.isEmpty() || icon.isNull()) {
        m_icon->setPixmap(QPixmap());
        m_icon->setText(uiText(UiText::None_292));
        return;
    }
    m_icon->setText(QString());
    m_icon->setPixmap(icon.pixmap(32, 32));
}

// Each group follows its own setting; the coin marker is also hidden while the coin menu is off.
void GameSetupForm::updateDependentControls()
{
    const GameSettings &s = m_editor.settings();
    for (QWidget *w : std::as_const(m_taskbarDependent))
        w->setEnabled(s.taskbar);
    for (QWidget *w : std::as_const(m_customMenuDependent))
        w->setEnabled(s.customMenu);
    for (QWidget *w : std::as_const(m_textSceneImageDependent))
        w->setEnabled(s.useTextSceneImage);
    for (QWidget *w : std::as_const(m_coinDependent))
        w->setEnabled(s.coinMenu);
    m_coinMarker->setVisible(s.coinMenu);
}

void GameSetupForm::refreshFromModel()
{
    for (const auto &refresh : std::as_const(m_refreshers))
        refresh();
    // Runs after the refreshers, so the enabling matches the values just shown.
    updateDependentControls();
}

void GameSetupForm::showPage(int page)
{
    m_pages->setCurrentIndex(page);
    for (int i = 0; i < m_pageLabels.size(); ++i) {
        QFont f = m_pageLabels[i]->font();
        // Only the current page's label is bold.
        f.setBold(i == page);
        m_pageLabels[i]->setFont(f);
    }
}

int GameSetupForm::currentPage() const
{
    return m_pages->currentIndex();
}

void GameSetupForm::showEvent(QShowEvent *event)
{
    // Checked again each time the window is shown, so the resolution choice follows the editor's
    // current answer.
    const bool allowed = m_editor.resolutionChangeAllowed();
    m_resolution->setEnabled(allowed);
    m_resolutionLabel->setEnabled(allowed);
    ToolWindow::showEvent(event);
}

bool GameSetupForm::acceptClose()
{
    // `finish` is given 0 when there is no screen; the refresh afterwards shows whatever `finish`
    // settled on.
    const bool advise = m_editor.finish(m_screenWidth ? m_screenWidth() : 0);
    refreshFromModel();
    if (advise)
        m_messages.information(uiText(UiText::ForCreatingAHighResolutionGame));
    // The window always closes; the advice is only informational.
    return true;
}

} // namespace bramblet
