/*
 * Builds a six-page game setup window whose pages are picked by clickable labels on the left. Most
 * controls are made by helpers that tie a widget to one field of the project: user edits write the
 * field and call modified(), which notifies the document. Each helper also appends a refresher
 * lambda to m_refreshers, and refreshFromModel runs them all and then enables or disables the
 * dependent groups from the current flags. The pointers the helpers keep point into the project
 * object held by reference, so a project that is opened must fill that same object for the
 * refreshers to show it. Closing runs finishGameSetup and may show one notice.
 */
#include "mainwindow/gamesetupform.h"
#include "model/document/projectdocument.h"

#include "mainwindow/setupcontrols.h"

#include "model/data/project.h"
#include "model/edit/settingsedits.h"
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
    // filterKeepingCaret works out where the caret lands in the filtered text; the text is
    // replaced only when the filter removed something.
    const FilteredText f = filterKeepingCaret(edit->text(), edit->cursorPosition(), filter);
    if (f.text != edit->text()) {
        edit->setText(f.text);
        edit->setCursorPosition(f.caret);
    }
}

} // namespace

GameSetupForm::GameSetupForm(ProjectDocument &document, Messages &messages, QWidget *parent)
    : ToolWindow(parent)
    , m_document(document)
    , m_project(document.project())
    , m_messages(messages)
{
    setObjectName(QStringLiteral("gamesetupwin"));
    // A project read from a file replaces what this window shows; Save As
    // gives it another name.
    connect(&m_document, &ProjectDocument::changed, this, [this](const ProjectChange &change) {
        // Other kinds of change are ignored here; edits made in this window already show in its
        // controls.
        if (change.kind == ProjectChange::ProjectOpened
            || change.kind == ProjectChange::ProjectRenamed)
            refreshFromModel();
    });
    setWindowTitle(uiText(UiText::ProjectSetup_277));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::CustomizeWindowHint);
    // It falls back to the primary screen when the window has none yet, and yields 0 when there is
    // no screen at all; acceptClose passes this width to finishGameSetup.
    m_screenWidth = [this] {
        const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
        return s ? s->geometry().width() : 0;
    };

    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    const char *labelNames[] = { "Label1", "Label3", "Label5", "Label6", "Label7", "Label8" };
    for (int i = 0; i < 6; ++i) {
        // The six texts for the page labels follow UiText::GeneralGreater in order, one for each
        // page in the stack.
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
    m_pages->addWidget(buildGeneralPage());
    m_pages->addWidget(buildScriptPage());
    m_pages->addWidget(buildTaskbarPage());
    m_pages->addWidget(buildMenuPage());
    m_pages->addWidget(buildTextScenePage());
    m_pages->addWidget(buildCoinPage());
    outer->addWidget(m_pages, 1);

    // The first page is shown in bold before the controls are filled from the model.
    showPage(0);
    refreshFromModel();
}

void GameSetupForm::modified()
{
    // Each notice goes to the document as SettingsChanged, not to a flag on the project.
    m_document.notify(ProjectChange::SettingsChanged);
}

QCheckBox *GameSetupForm::check(const char *name, const QString &text, bool *value,
                                bool marksModified)
{
    auto *c = new QCheckBox(text, this);
    c->setObjectName(QLatin1String(name));
    // clicked fires only on the user's click, so the refresher's setChecked never writes *value;
    // the dependent groups are updated even when marksModified is false.
    connect(c, &QCheckBox::clicked, this, [this, value, marksModified](bool on) {
        *value = on;
        if (marksModified)
            modified();
        updateDependentControls();
    });
    m_refreshers.append([c, value] {
        QSignalBlocker b(c);
        c->setChecked(*value);
    });
    return c;
}

QLineEdit *GameSetupForm::nameEdit(const char *name, std::function<QString &()> value)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    connect(e, &QLineEdit::textEdited, this, [this, e, value] {
        // The document is notified first; the filtered text is then stored through the accessor,
        // so the model never holds the stripped characters.
        modified();
        filterEdit(e, [](const QString &t) { return stripNameChars(t); });
        value() = e->text();
    });
    m_nameEdits.append({ e, value });
    // The accessor is called again at each refresh, so the field shows whatever the project holds
    // at that moment.
    m_refreshers.append([e, value] {
        QSignalBlocker b(e);
        e->setText(value());
    });
    return e;
}

QSlider *GameSetupForm::fadeBar(const char *name, int *value, QLabel **speedLabel)
{
    auto *bar = new QSlider(Qt::Horizontal, this);
    bar->setObjectName(QLatin1String(name));
    // The slider's value is stored as it is in *value; there is no scaling.
    bar->setRange(0, 2000);
    auto *speed = new QLabel(this);
    // The speed label's object name is the slider's name plus "_speed".
    speed->setObjectName(QLatin1String(name) + QStringLiteral("_speed"));
    *speedLabel = speed;
    // valueChanged fires for setValue as well, so the refresher below blocks it and sets the label
    // itself.
    connect(bar, &QSlider::valueChanged, this, [this, value, speed](int v) {
        *value = v;
        speed->setText(fadeSpeedLabel(v));
        modified();
    });
    m_refreshers.append([bar, value, speed] {
        QSignalBlocker b(bar);
        bar->setValue(*value);
        speed->setText(fadeSpeedLabel(*value));
    });
    return bar;
}

ColorSwatch *GameSetupForm::swatch(const char *name, TColor *value)
{
    auto *s = new ColorSwatch(this);
    s->setObjectName(QLatin1String(name));
    // Pressing the swatch already notifies the document, before any colour is chosen; only
    // colourChosen writes the value.
    connect(s, &ColorSwatch::pressed, this, &GameSetupForm::modified);
    connect(s, &ColorSwatch::colourChosen, this, [value](TColor c) { *value = c; });
    m_refreshers.append([s, value] { s->setColour(*value); });
    return s;
}

RadioGroup *GameSetupForm::radioGroup(const char *name, const QString &title,
                                      const QStringList &items, int *value)
{
    auto *g = new RadioGroup(title, items, this);
    g->setObjectName(QLatin1String(name));
    // The chosen index is stored as it is, so the order of the items fixes what each stored number
    // means.
    connect(g, &RadioGroup::indexChanged, this, [this, value](int i) {
        *value = i;
        modified();
    });
    m_refreshers.append([g, value] { g->setIndex(*value); });
    return g;
}

QWidget *GameSetupForm::buildGeneralPage()
{
    GameSettings &s = m_project.gameSettings;
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);

    m_projectName = nameEdit("ed_projectname",
                             [this]() -> QString & { return m_project.gameSettings.projectName; });
    connect(m_projectName, &QLineEdit::textEdited, this,
            [this] { emit captionChanged(mainWindowCaption(m_project.gameSettings.projectName)); });
    connect(m_projectName, &QLineEdit::editingFinished, this, [this] {
        // Only an empty name is replaced when editing ends; any other text is kept as typed.
        if (m_projectName->text().isEmpty()) {
            m_project.gameSettings.projectName = projectNameOnExit(QString());
            m_projectName->setText(m_project.gameSettings.projectName);
            emit captionChanged(mainWindowCaption(m_project.gameSettings.projectName));
        }
    });
    form->addRow(label(UiText::Projectname, page, "lb_projectname"), m_projectName);

    m_resolution = new QComboBox(page);
    m_resolution->setObjectName(QStringLiteral("cb_resolution"));
    // activated fires only on the user's choice, not on the setCurrentIndex in
    // fillResolutionItems.
    connect(m_resolution, &QComboBox::activated, this, [this](int level) {
        m_project.gameSettings.resolutionLevel = level;
        applyResolutionLevel(m_document);
    });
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
            // The button clicked decides the aspect: the 16:9 button gives true, the other false;
            // the list is then filled again, because its labels depend on the aspect.
            applyAspect(m_document, rb == m_aspect169);
            fillResolutionItems();
        });
    }
    m_refreshers.append([this] {
        QSignalBlocker a(m_aspect169), b(m_aspect43);
        (m_project.gameSettings.aspect169 ? m_aspect169 : m_aspect43)->setChecked(true);
        fillResolutionItems();
    });
    form->addRow(label(UiText::AspectRatio, page, "lb_aspect"), aspect);

    form->addRow(check("ch_antialiasing", uiText(UiText::NoAntialiasFiltering), &s.noAntialiasing));
    form->addRow(check("ch_mute", uiText(UiText::MuteMusicDuringSpeech), &s.muteMusicDuringSpeech));

    m_icon = new ClickLabel(page);
    m_icon->setObjectName(QStringLiteral("im_icon"));
    m_icon->setFrameShape(QFrame::Panel);
    m_icon->setAlignment(Qt::AlignCenter);
    m_icon->setFixedSize(48, 48);
    m_icon->setCursor(Qt::PointingHandCursor);
    connect(m_icon, &ClickLabel::clicked, this, [this] {
        // The document is notified before the dialog opens, so it is notified even when no file is
        // picked.
        modified();
        const QString file = m_messages.openFileName(uiText(UiText::Icon), QString(),
                                                     QLatin1String(kGameIconFilter));
        // Cancelling leaves the old icon path as it was.
        if (file.isEmpty())
            return;
        m_project.gameIconPath = file;
        updateIcon();
    });
    m_refreshers.append([this] { updateIcon(); });
    form->addRow(label(UiText::Icon, page, "lb_icon"), m_icon);

    QLineEdit *loading =
        nameEdit("ed_loading", [this]() -> QString & { return m_project.loadingImage; });
    form->addRow(label(UiText::LoadingImage, page, "lb_loading"), loading);
    form->addRow(uiText(UiText::Settings), nameEdit("ed_settings", [this]() -> QString & {
                     return m_project.gameSettings.settingsImage;
                 }));

    QCheckBox *textToggle = check("ch_texttoggle", uiText(UiText::TextOnOff), &s.textToggle);
    textToggle->setToolTip(uiText(UiText::DefineIfThePlayerCanDisable));
    form->addRow(textToggle);
    QCheckBox *dragIcons =
        check("ch_dragicons", uiText(UiText::DrawDraggedItemicons), &s.dragIcons);
    dragIcons->setToolTip(uiText(UiText::DefineIfItemsWillBeDrawn));
    form->addRow(dragIcons);
    // The check boxes created with false write their field but do not notify the document.
    form->addRow(check("ch_groupicons", uiText(UiText::GroupItems), &s.groupIcons, false));
    QCheckBox *actionText = check("ch_actiontext", uiText(UiText::ActionText), &s.actionText);
    actionText->setToolTip(uiText(UiText::EnablesDisablesTheTextlineInThe));
    form->addRow(actionText);

    m_actionTextHeight = new QLineEdit(page);
    m_actionTextHeight->setObjectName(QStringLiteral("ed_actionstextheight"));
    connect(m_actionTextHeight, &QLineEdit::textEdited, this, [this] {
        modified();
        // Each keystroke goes through actionTextHeightFilter; actionTextHeightOnExit then settles
        // the value when editing ends.
        filterEdit(m_actionTextHeight, actionTextHeightFilter);
        m_project.gameSettings.actionTextHeight = m_actionTextHeight->text();
    });
    connect(m_actionTextHeight, &QLineEdit::editingFinished, this, [this] {
        m_project.gameSettings.actionTextHeight =
            actionTextHeightOnExit(m_actionTextHeight->text());
        m_actionTextHeight->setText(m_project.gameSettings.actionTextHeight);
    });
    m_refreshers.append([this] {
        QSignalBlocker b(m_actionTextHeight);
        m_actionTextHeight->setText(m_project.gameSettings.actionTextHeight);
    });
    form->addRow(label(UiText::ActiontextHeight, page, "lb_actiontextheight"), m_actionTextHeight);

    form->addRow(label(UiText::EditorOptions, page, "lb_editoroptions"));
    m_silentDelete = new QCheckBox(uiText(UiText::SilentDelete), page);
    m_silentDelete->setObjectName(QStringLiteral("ch_silentdelete"));
    connect(m_silentDelete, &QCheckBox::clicked, this, [this](bool on) {
        setSilentDelete(m_project, on);
        // The notice appears only when the option is switched on while the window is showing.
        if (on && isVisible())
            m_messages.information(uiText(UiText::ThereWillBeNoConfirmationsFor));
    });
    m_refreshers.append([this] {
        QSignalBlocker b(m_silentDelete);
        m_silentDelete->setChecked(m_project.silentDelete);
    });
    form->addRow(m_silentDelete);

    auto *infoText = new QCheckBox(uiText(UiText::InfoLine), page);
    infoText->setObjectName(QStringLiteral("ch_infotext"));
    // This and the protection option below go through document-level setters instead of
    // modified().
    connect(infoText, &QCheckBox::clicked, this,
            [this](bool on) { setInfoTextOn(m_document, on); });
    m_refreshers.append([this, infoText] {
        QSignalBlocker b(infoText);
        infoText->setChecked(m_project.infoTextOn);
    });
    form->addRow(infoText);

    form->addRow(check("ch_fitimages", uiText(UiText::FitImages), &s.fitImages, false));
    form->addRow(check("ch_backups", uiText(UiText::CreateBackups), &s.backups, false));

    auto *secure = new QCheckBox(uiText(UiText::ProtectGamefiles), page);
    secure->setObjectName(QStringLiteral("ch_securegamefiles"));
    connect(secure, &QCheckBox::clicked, this,
            [this](bool on) { setSecureGameFiles(m_document, on); });
    m_refreshers.append([this, secure] {
        QSignalBlocker b(secure);
        secure->setChecked(m_project.gameSettings.secureGameFiles);
    });
    form->addRow(secure);

    form->addRow(check("ch_firstobj", uiText(UiText::NumberFirstObject), &s.firstObjNumber, false));
    QCheckBox *gamepad = check("cb_gamepad", uiText(UiText::Enable), &s.gamepad);
    gamepad->setToolTip(uiText(UiText::AllowsUsingTheGamepadToControl));
    form->addRow(gamepad);
    form->addRow(check("ch_autorun", uiText(UiText::AutorunOnDoubleclick), &s.autorun));
    return page;
}

QWidget *GameSetupForm::buildScriptPage()
{
    GameSettings &s = m_project.gameSettings;
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    QLineEdit *start = nameEdit(
        "ed_startcutscene", [this]() -> QString & { return m_project.gameSettings.startScript; });
    start->setToolTip(uiText(UiText::EnterTheNameOfTheScript));
    form->addRow(label(UiText::StartCutscene, page, "lb_startcutscene"), start);
    form->addRow(label(UiText::MainScript, page, "lb_mainscript"),
                 nameEdit("ed_mainscript",
                          [this]() -> QString & { return m_project.gameSettings.mainScript; }));
    RadioGroup *transitions =
        radioGroup("rg_transitions", uiText(UiText::Transition),
                   { uiText(UiText::Direct), uiText(UiText::FadeoutToBlack),
                     uiText(UiText::Rectangle), uiText(UiText::Circle), uiText(UiText::Shutters),
                     uiText(UiText::Clock), uiText(UiText::Blend), uiText(UiText::BlendSlow) },
                   &s.transition);
    transitions->setToolTip(uiText(UiText::MethodTheGameWillTransitFrom));
    form->addRow(transitions);
    return page;
}

QWidget *GameSetupForm::buildTaskbarPage()
{
    GameSettings &s = m_project.gameSettings;
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    QCheckBox *taskbar = check("ch_taskbar", uiText(UiText::Taskbar), &s.taskbar);
    taskbar->setToolTip(uiText(UiText::DefineIfYourGameUsesA));
    form->addRow(taskbar);

    QLabel *roomLabel = label(UiText::RoomWithTheTaskbar, page, "lb_taskbarroom");
    QLineEdit *room = nameEdit(
        "ed_taskbarroom", [this]() -> QString & { return m_project.gameSettings.taskbarRoom; });
    form->addRow(roomLabel, room);

    QLabel *heightLabel = label(UiText::Height, page, "lb_taskbarheight");
    m_taskbarHeight = new QLineEdit(page);
    m_taskbarHeight->setObjectName(QStringLiteral("ed_taskbarheight"));
    connect(m_taskbarHeight, &QLineEdit::textEdited, this, [this] {
        modified();
        // Only digits stay while typing; on leaving, taskbarHeightOnExit settles the value against
        // the project's resHeight.
        filterEdit(m_taskbarHeight, digitsOnly);
        m_project.gameSettings.taskbarHeight = m_taskbarHeight->text();
    });
    connect(m_taskbarHeight, &QLineEdit::editingFinished, this, [this] {
        m_project.gameSettings.taskbarHeight =
            taskbarHeightOnExit(m_taskbarHeight->text(), m_project.resHeight);
        m_taskbarHeight->setText(m_project.gameSettings.taskbarHeight);
    });
    m_refreshers.append([this] {
        QSignalBlocker b(m_taskbarHeight);
        m_taskbarHeight->setText(m_project.gameSettings.taskbarHeight);
    });
    form->addRow(heightLabel, m_taskbarHeight);

    RadioGroup *appears =
        radioGroup("rg_appearsfrom", uiText(UiText::AppearsFrom),
                   { uiText(UiText::Bottom), uiText(UiText::Top) }, &s.taskbarAppearsFrom);
    form->addRow(appears);
    QCheckBox *ifDown =
        check("ch_ifdown", uiText(UiText::WhenDownHideCompletely), &s.taskbarHideWhenDown);
    form->addRow(ifDown);
    RadioGroup *style = radioGroup("rg_taskbarstyle", uiText(UiText::TaskbarStyle),
                                   { uiText(UiText::AlwaysThere), uiText(UiText::DirectPopup),
                                     uiText(UiText::ScrollingPopup) },
                                   &s.taskbarStyle);
    style->setToolTip(uiText(UiText::DefineHowTheTaskbarWillAppear));
    form->addRow(style);
    form->addRow(radioGroup("rg_popup", QString(),
                            { uiText(UiText::Automatic), uiText(UiText::Manual_617) },
                            &s.taskbarPopup));
    form->addRow(label(UiText::RoomForAnywhereObjects, page, "lb_anywhereroom"),
                 nameEdit("ed_anywhereroom",
                          [this]() -> QString & { return m_project.gameSettings.anywhereRoom; }));

    m_transparency = new QSlider(Qt::Horizontal, page);
    m_transparency->setObjectName(QStringLiteral("tb_transparency"));
    m_transparency->setRange(0, 100);
    // The percentage is kept in the tooltip, since the slider has no label of its own.
    connect(m_transparency, &QSlider::valueChanged, this, [this](int v) {
        m_project.gameSettings.taskbarTransparency = v;
        m_transparency->setToolTip(QString::number(v) + QStringLiteral(" %"));
        modified();
    });
    m_refreshers.append([this] {
        QSignalBlocker b(m_transparency);
        const int v = m_project.gameSettings.taskbarTransparency;
        m_transparency->setValue(v);
        m_transparency->setToolTip(QString::number(v) + QStringLiteral(" %"));
    });
    form->addRow(label(UiText::Transparency, page, "lb_transparency"), m_transparency);

    // These controls are enabled only while the taskbar check is on; see updateDependentControls.
    m_taskbarDependent = { roomLabel, room, heightLabel, m_taskbarHeight, ifDown, style, appears };
    return page;
}

QWidget *GameSetupForm::buildMenuPage()
{
    GameSettings &s = m_project.gameSettings;
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    form->addRow(label(UiText::OffspeechColor, page, "lb_offspeechcolor"),
                 swatch("sh_offspeechcolor", &s.offSpeechColor));
    form->addRow(label(UiText::InfotextColor, page, "lb_infotextcolor"),
                 swatch("sh_infotextcolor", &s.infoTextColor));
    form->addRow(label(UiText::DefaultMenuColors, page, "lb_menucolors"));
    form->addRow(label(UiText::Border, page, "lb_bordercolor"),
                 swatch("sh_bordercolor", &s.menuBorderColor));
    form->addRow(label(UiText::Backgroundcolor, page, "lb_bgcolor"),
                 swatch("sh_bgcolor", &s.menuBgColor));
    form->addRow(label(UiText::TextColor, page, "lb_textcolor"),
                 swatch("sh_textcolor", &s.menuTextColor));
    form->addRow(label(UiText::CustomMenu, page, "lb_custommenu"));
    form->addRow(check("ch_custommenu", uiText(UiText::UseCustommenu), &s.customMenu));
    QLabel *roomLabel = label(UiText::RoomWithCustommenu, page, "lb_custommenuroom");
    QLineEdit *room = nameEdit("ed_custommenuroom", [this]() -> QString & {
        return m_project.gameSettings.customMenuRoom;
    });
    form->addRow(roomLabel, room);
    QLabel *speed = nullptr;
    // fadeBar hands back its speed label, which becomes this row's label.
    QSlider *fade = fadeBar("tb_menufade", &s.menuFade, &speed);
    form->addRow(speed, fade);
    // The room field and its label follow the custom menu check.
    m_customMenuDependent = { roomLabel, room };
    return page;
}

QWidget *GameSetupForm::buildTextScenePage()
{
    GameSettings &s = m_project.gameSettings;
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    form->addRow(
        // The three groups carry no caption of their own; a title says what
        // each choice is about.
        radioGroup("rg_textscenestyle", uiText(UiText::BackgroundColon),
                   { uiText(UiText::Solid), uiText(UiText::Transparent), uiText(UiText::Additive),
                     uiText(UiText::None_1104) },
                   &s.textSceneStyle));
    form->addRow(radioGroup("rg_textsceneborder", uiText(UiText::Frame),
                            { uiText(UiText::Rectangle_1106), uiText(UiText::Lines),
                              uiText(UiText::Box), uiText(UiText::None_1104) },
                            &s.textSceneBorder));
    QLabel *speed = nullptr;
    QSlider *fade = fadeBar("tb_textscenefade", &s.textSceneFade, &speed);
    form->addRow(speed, fade);
    form->addRow(uiText(UiText::Area), swatch("sh_textscenearea", &s.textSceneAreaColor));
    form->addRow(uiText(UiText::Selected),
                 swatch("sh_textsceneselected", &s.textSceneSelectedColor));
    form->addRow(uiText(UiText::BorderColon),
                 swatch("sh_textsceneborder", &s.textSceneBorderColor));
    form->addRow(uiText(UiText::Text), swatch("sh_textscenetext", &s.textSceneTextColor));

    auto *multiple = new RadioGroup(uiText(UiText::ChoicesShownAs),
                                    { QStringLiteral("Text"), uiText(UiText::Symbols) }, page);
    multiple->setObjectName(QStringLiteral("rg_multiplechoice"));
    // Index 0 stores false and index 1 true in the project's multiple choice flag.
    connect(multiple, &RadioGroup::indexChanged, this,
            [this](int i) { setMultipleChoice(m_document, i != 0); });
    m_refreshers.append(
        [this, multiple] { multiple->setIndex(m_project.multipleChoiceFlag ? 1 : 0); });
    form->addRow(multiple);

    form->addRow(
        check("ch_textsceneimage", uiText(UiText::UseBackgroundImage), &s.useTextSceneImage));
    QLabel *imageLabel = label(UiText::BackgroundImagename, page, "lb_textsceneimage");
    QLineEdit *image =
        nameEdit("ed_textsceneimage", [this]() -> QString & { return m_project.textSceneImage; });
    form->addRow(imageLabel, image);
    // The image name and its label follow the background image check.
    m_textSceneImageDependent = { imageLabel, image };
    return page;
}

QWidget *GameSetupForm::buildCoinPage()
{
    GameSettings &s = m_project.gameSettings;
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    form->addRow(check("ch_coinmenu", uiText(UiText::ActivateCoinInterface), &s.coinMenu));
    QLabel *roomLabel = label(UiText::RoomThatContainsTheInterface, page, "lb_coinmenuroom");
    QLineEdit *room = nameEdit(
        "ed_coinmenuroom", [this]() -> QString & { return m_project.gameSettings.coinMenuRoom; });
    form->addRow(roomLabel, room);
    QCheckBox *popup =
        check("ch_coinpopup", uiText(UiText::AutoPopupWithARightMouseclick), &s.coinPopup);
    form->addRow(popup);
    QLabel *speed = nullptr;
    QSlider *fade = fadeBar("tb_coinfade", &s.coinFade, &speed);
    form->addRow(speed, fade);

    QLabel *middleLabel = label(UiText::CoinInterfaceCenter, page, "lb_coinmiddle");
    m_coinPanel = new QWidget(page);
    m_coinPanel->setObjectName(QStringLiteral("pn_coinmiddle"));
    // The marker moves inside this fixed black panel; its stored left and top are the marker's
    // position within it.
    m_coinPanel->setFixedSize(200, 150);
    m_coinPanel->setAutoFillBackground(true);
    QPalette pal = m_coinPanel->palette();
    pal.setColor(QPalette::Window, Qt::black);
    m_coinPanel->setPalette(pal);
    m_coinMarker = new QLabel(m_coinPanel);
    m_coinMarker->setObjectName(QStringLiteral("im_coinmiddle"));
    m_coinMarker->setFixedSize(11, 11);
    // An 11 by 11 label with a 5 pixel radius is drawn as a yellow dot.
    m_coinMarker->setStyleSheet(QStringLiteral("background: yellow; border-radius: 5px;"));
    m_coinMarker->setCursor(Qt::SizeAllCursor);
    // Presses and drags on the marker reach eventFilter.
    m_coinMarker->installEventFilter(this);
    m_refreshers.append([this] {
        m_coinMarker->move(m_project.gameSettings.coinMiddleLeft,
                           m_project.gameSettings.coinMiddleTop);
    });
    form->addRow(middleLabel, m_coinPanel);
    // The centre label goes last: the marker moves only while it is enabled.
    m_coinDependent = { roomLabel, room, popup, fade, speed, middleLabel };
    return page;
}

bool GameSetupForm::eventFilter(QObject *watched, QEvent *event)
{
    // Events for any other object go to the base class untouched.
    if (watched != m_coinMarker)
        return ToolWindow::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        modified();
        // The press point is in the marker's own coordinates; the press is consumed.
        m_coinPressPoint = static_cast<QMouseEvent *>(event)->position().toPoint();
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        auto *me = static_cast<QMouseEvent *>(event);
        // A move without the left button, or while the centre label is disabled, is consumed but
        // does nothing.
        if (!(me->buttons() & Qt::LeftButton) || !m_coinDependent.last()->isEnabled())
            return true;
        // The position is relative to the marker, which moves with it, so the marker's position
        // plus this delta keeps the grabbed point under the cursor. For example, a press at (5,5)
        // and a move to (8,3) give a delta of (3,-2), so a marker at (100,60) is asked to go to
        // (103,58), as clamped.
        const QPoint delta = me->position().toPoint() - m_coinPressPoint;
        GameSettings &s = m_project.gameSettings;
        s.coinMiddleTop = clampCoinMarkerTop(m_coinMarker->y() + delta.y());
        s.coinMiddleLeft = clampCoinMarkerLeft(m_coinMarker->x() + delta.x());
        // The marker is moved to the clamped values just stored, so the model and the view stay
        // equal.
        m_coinMarker->move(s.coinMiddleLeft, s.coinMiddleTop);
        return true;
    }
    // Other events on the marker go on to the base class.
    return ToolWindow::eventFilter(watched, event);
}

void GameSetupForm::fillResolutionItems()
{
    // Clearing and refilling would otherwise change the current index with signals on.
    QSignalBlocker b(m_resolution);
    m_resolution->clear();
    // There is one item per level; the labels depend on the aspect currently stored.
    for (int level = 0; level < kResolutionLevels; ++level)
        m_resolution->addItem(resolutionItemLabel(level, m_project.gameSettings.aspect169));
    m_resolution->setCurrentIndex(m_project.gameSettings.resolutionLevel);
}

void GameSetupForm::updateIcon()
{
    const QString path = m_project.gameIconPath;
    const QIcon icon(path);
    // An empty path or an icon that Qt gives as null shows the text for no icon.
    if (path.isEmpty() || icon.isNull()) {
        m_icon->setPixmap(QPixmap());
        m_icon->setText(uiText(UiText::None_292));
        return;
    }
    // The label shows either text or a picture, so each branch clears the other.
    m_icon->setText(QString());
    m_icon->setPixmap(icon.pixmap(32, 32));
}

void GameSetupForm::updateDependentControls()
{
    const GameSettings &s = m_project.gameSettings;
    for (QWidget *w : std::as_const(m_taskbarDependent))
        w->setEnabled(s.taskbar);
    for (QWidget *w : std::as_const(m_customMenuDependent))
        w->setEnabled(s.customMenu);
    for (QWidget *w : std::as_const(m_textSceneImageDependent))
        w->setEnabled(s.useTextSceneImage);
    for (QWidget *w : std::as_const(m_coinDependent))
        w->setEnabled(s.coinMenu);
    // The marker is hidden as well, not just left on screen disabled.
    m_coinMarker->setVisible(s.coinMenu);
}

void GameSetupForm::refreshFromModel()
{
    // The refreshers run in the order the controls were built.
    for (const auto &refresh : std::as_const(m_refreshers))
        refresh();
    updateDependentControls();
}

void GameSetupForm::showPage(int page)
{
    m_pages->setCurrentIndex(page);
    for (int i = 0; i < m_pageLabels.size(); ++i) {
        QFont f = m_pageLabels[i]->font();
        // Only the chosen page's label is bold; the fixed width set in the constructor keeps this
        // from moving the pages.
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
    // The choice is worked out again each time the window is shown, as the project may have
    // changed in between.
    const bool allowed = resolutionChangeAllowed(m_project);
    m_resolution->setEnabled(allowed);
    m_resolutionLabel->setEnabled(allowed);
    ToolWindow::showEvent(event);
}

bool GameSetupForm::acceptClose()
{
    // A width of 0 goes in when no screen can be found or no width function is set.
    const bool advise = finishGameSetup(m_project, m_screenWidth ? m_screenWidth() : 0);
    // Controls are filled again, because finishGameSetup may have changed the project.
    refreshFromModel();
    if (advise)
        m_messages.information(uiText(UiText::ForCreatingAHighResolutionGame));
    // Closing is always accepted; the notice is the only other result.
    return true;
}

} // namespace bramblet
