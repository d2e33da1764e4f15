#include "mainwindow/gamesetupform.h"

#include "mainwindow/setupcontrols.h"

#include "model/script/statements.h"
#include "model/texts/messages.h"
#include "model/data/project.h"
#include "model/texts/uitext.h"

#include <QCheckBox>
#include <QComboBox>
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

namespace bramblet {

namespace {

QLabel *label(int text, QWidget *parent, const char *name = nullptr)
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
    if (f.text != edit->text()) {
        edit->setText(f.text);
        edit->setCursorPosition(f.caret);
    }
}

} // namespace

GameSetupForm::GameSetupForm(Project &project, Messages &messages, QWidget *parent)
    : ToolWindow(parent)
    , mProject(project)
    , mMessages(messages)
{
    setObjectName(QStringLiteral("gamesetupwin"));
    setWindowTitle(uiText(277));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::CustomizeWindowHint);
    setCentredOnScreen(true);
    mScreenWidth = [this] {
        const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
        return s ? s->geometry().width() : 0;
    };

    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    const char *labelNames[] = { "Label1", "Label3", "Label5", "Label6", "Label7", "Label8" };
    for (int i = 0; i < 6; ++i) {
        auto *l = new ClickLabel(uiText(567 + i), this);
        l->setObjectName(QLatin1String(labelNames[i]));
        l->setCursor(Qt::PointingHandCursor);
        connect(l, &ClickLabel::clicked, this, [this, i] { showPage(i); });
        mPageLabels.append(l);
        left->addWidget(l);
    }
    left->addStretch();
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    left->addWidget(ok);
    outer->addLayout(left);

    mPages = new QStackedWidget(this);
    mPages->setObjectName(QStringLiteral("PageControl1"));
    mPages->addWidget(buildGeneralPage());
    mPages->addWidget(buildScriptPage());
    mPages->addWidget(buildTaskbarPage());
    mPages->addWidget(buildMenuPage());
    mPages->addWidget(buildTextScenePage());
    mPages->addWidget(buildCoinPage());
    outer->addWidget(mPages, 1);

    showPage(0);
    refreshFromModel();
}

void GameSetupForm::modified()
{
    mProject.projectModified = true;
}

QCheckBox *GameSetupForm::check(const char *name, const QString &text, bool *value,
                                bool marksModified)
{
    auto *c = new QCheckBox(text, this);
    c->setObjectName(QLatin1String(name));
    connect(c, &QCheckBox::clicked, this, [this, value, marksModified](bool on) {
        *value = on;
        if (marksModified)
            modified();
        updateDependentControls();
    });
    mRefreshers.append([c, value] {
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
        modified();
        filterEdit(e, [](const QString &t) { return stripNameChars(t); });
        value() = e->text();
    });
    mNameEdits.append({ e, value });
    mRefreshers.append([e, value] {
        QSignalBlocker b(e);
        e->setText(value());
    });
    return e;
}

QSlider *GameSetupForm::fadeBar(const char *name, int *value, QLabel **speedLabel)
{
    auto *bar = new QSlider(Qt::Horizontal, this);
    bar->setObjectName(QLatin1String(name));
    bar->setRange(0, 2000);
    auto *speed = new QLabel(this);
    speed->setObjectName(QLatin1String(name) + QStringLiteral("_speed"));
    *speedLabel = speed;
    connect(bar, &QSlider::valueChanged, this, [this, value, speed](int v) {
        *value = v;
        speed->setText(fadeSpeedLabel(v));
        modified();
    });
    mRefreshers.append([bar, value, speed] {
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
    connect(s, &ColorSwatch::pressed, this, &GameSetupForm::modified);
    connect(s, &ColorSwatch::colourChosen, this, [value](TColor c) { *value = c; });
    mRefreshers.append([s, value] { s->setColour(*value); });
    return s;
}

RadioGroup *GameSetupForm::radioGroup(const char *name, const QString &title,
                                      const QStringList &items, int *value)
{
    auto *g = new RadioGroup(title, items, this);
    g->setObjectName(QLatin1String(name));
    connect(g, &RadioGroup::indexChanged, this, [this, value](int i) {
        *value = i;
        modified();
    });
    mRefreshers.append([g, value] { g->setIndex(*value); });
    return g;
}

QWidget *GameSetupForm::buildGeneralPage()
{
    GameSettings &s = mProject.gameSettings;
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);

    mProjectName = nameEdit("ed_projectname",
                            [this]() -> QString & { return mProject.gameSettings.projectName; });
    connect(mProjectName, &QLineEdit::textEdited, this,
            [this] { emit captionChanged(mainWindowCaption(mProject.gameSettings.projectName)); });
    connect(mProjectName, &QLineEdit::editingFinished, this, [this] {
        if (mProjectName->text().isEmpty()) {
            mProject.gameSettings.projectName = projectNameOnExit(QString());
            mProjectName->setText(mProject.gameSettings.projectName);
            emit captionChanged(mainWindowCaption(mProject.gameSettings.projectName));
        }
    });
    form->addRow(label(278, page, "lb_projectname"), mProjectName);

    mResolution = new QComboBox(page);
    mResolution->setObjectName(QStringLiteral("cb_resolution"));
    connect(mResolution, &QComboBox::activated, this, [this](int level) {
        mProject.gameSettings.resolutionLevel = level;
        applyResolutionLevel(mProject);
    });
    mResolutionLabel = label(279, page, "lb_resolution");
    form->addRow(mResolutionLabel, mResolution);

    auto *aspect = new QWidget(page);
    auto *aspectLayout = new QHBoxLayout(aspect);
    aspectLayout->setContentsMargins(0, 0, 0, 0);
    mAspect169 = new QRadioButton(QStringLiteral("16:9"), aspect);
    mAspect169->setObjectName(QStringLiteral("rb_169"));
    mAspect43 = new QRadioButton(QStringLiteral("4:3"), aspect);
    mAspect43->setObjectName(QStringLiteral("rb_43"));
    aspectLayout->addWidget(mAspect169);
    aspectLayout->addWidget(mAspect43);
    for (QRadioButton *rb : { mAspect169, mAspect43 }) {
        connect(rb, &QRadioButton::clicked, this, [this, rb] {
            applyAspect(mProject, rb == mAspect169);
            fillResolutionItems();
        });
    }
    mRefreshers.append([this] {
        QSignalBlocker a(mAspect169), b(mAspect43);
        (mProject.gameSettings.aspect169 ? mAspect169 : mAspect43)->setChecked(true);
        fillResolutionItems();
    });
    form->addRow(label(603, page, "lb_aspect"), aspect);

    form->addRow(check("ch_antialiasing", uiText(451), &s.noAntialiasing));
    form->addRow(check("ch_mute", uiText(439), &s.muteMusicDuringSpeech));

    mIcon = new ClickLabel(page);
    mIcon->setObjectName(QStringLiteral("im_icon"));
    mIcon->setFrameShape(QFrame::Panel);
    mIcon->setAlignment(Qt::AlignCenter);
    mIcon->setFixedSize(48, 48);
    mIcon->setCursor(Qt::PointingHandCursor);
    connect(mIcon, &ClickLabel::clicked, this, [this] {
        modified();
        const QString file =
            mMessages.openFileName(uiText(574), QString(), QStringLiteral("Symbol (*.ico)"));
        if (file.isEmpty())
            return;
        mProject.gameIconPath = file;
        updateIcon();
    });
    mRefreshers.append([this] { updateIcon(); });
    form->addRow(label(574, page, "lb_icon"), mIcon);

    QLineEdit *loading =
        nameEdit("ed_loading", [this]() -> QString & { return mProject.loadingImage; });
    form->addRow(label(403, page, "lb_loading"), loading);
    form->addRow(QStringLiteral("Settings :"), nameEdit("ed_settings", [this]() -> QString & {
                     return mProject.gameSettings.settingsImage;
                 }));

    QCheckBox *textToggle = check("ch_texttoggle", uiText(293), &s.textToggle);
    textToggle->setToolTip(uiText(294));
    form->addRow(textToggle);
    QCheckBox *dragIcons = check("ch_dragicons", uiText(295), &s.dragIcons);
    dragIcons->setToolTip(uiText(296));
    form->addRow(dragIcons);
    form->addRow(check("ch_groupicons", uiText(531), &s.groupIcons, false));
    QCheckBox *actionText = check("ch_actiontext", uiText(297), &s.actionText);
    actionText->setToolTip(uiText(298));
    form->addRow(actionText);

    mActionTextHeight = new QLineEdit(page);
    mActionTextHeight->setObjectName(QStringLiteral("ed_actionstextheight"));
    connect(mActionTextHeight, &QLineEdit::textEdited, this, [this] {
        modified();
        filterEdit(mActionTextHeight, actionTextHeightFilter);
        mProject.gameSettings.actionTextHeight = mActionTextHeight->text();
    });
    connect(mActionTextHeight, &QLineEdit::editingFinished, this, [this] {
        mProject.gameSettings.actionTextHeight = actionTextHeightOnExit(mActionTextHeight->text());
        mActionTextHeight->setText(mProject.gameSettings.actionTextHeight);
    });
    mRefreshers.append([this] {
        QSignalBlocker b(mActionTextHeight);
        mActionTextHeight->setText(mProject.gameSettings.actionTextHeight);
    });
    form->addRow(label(425, page, "lb_actiontextheight"), mActionTextHeight);

    form->addRow(label(573, page, "lb_editoroptions"));
    mSilentDelete = new QCheckBox(uiText(313), page);
    mSilentDelete->setObjectName(QStringLiteral("ch_silentdelete"));
    connect(mSilentDelete, &QCheckBox::clicked, this, [this](bool on) {
        setSilentDelete(mProject, on);
        if (on && isVisible())
            mMessages.information(uiText(276));
    });
    mRefreshers.append([this] {
        QSignalBlocker b(mSilentDelete);
        mSilentDelete->setChecked(mProject.silentDelete);
    });
    form->addRow(mSilentDelete);

    auto *infoText = new QCheckBox(uiText(314), page);
    infoText->setObjectName(QStringLiteral("ch_infotext"));
    connect(infoText, &QCheckBox::clicked, this, [this](bool on) { setInfoTextOn(mProject, on); });
    mRefreshers.append([this, infoText] {
        QSignalBlocker b(infoText);
        infoText->setChecked(mProject.infoTextOn);
    });
    form->addRow(infoText);

    form->addRow(check("ch_fitimages", uiText(315), &s.fitImages, false));
    form->addRow(check("ch_backups", uiText(418), &s.backups, false));

    auto *secure = new QCheckBox(uiText(532), page);
    secure->setObjectName(QStringLiteral("ch_securegamefiles"));
    connect(secure, &QCheckBox::clicked, this,
            [this](bool on) { setSecureGameFiles(mProject, on); });
    mRefreshers.append([this, secure] {
        QSignalBlocker b(secure);
        secure->setChecked(mProject.gameSettings.secureGameFiles);
    });
    form->addRow(secure);

    form->addRow(check("ch_firstobj", uiText(640), &s.firstObjNumber, false));
    QCheckBox *gamepad = check("cb_gamepad", uiText(638), &s.gamepad);
    gamepad->setToolTip(uiText(639));
    form->addRow(gamepad);
    form->addRow(check("ch_autorun", uiText(644), &s.autorun));
    return page;
}

QWidget *GameSetupForm::buildScriptPage()
{
    GameSettings &s = mProject.gameSettings;
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    QLineEdit *start = nameEdit(
        "ed_startcutscene", [this]() -> QString & { return mProject.gameSettings.startScript; });
    start->setToolTip(uiText(284));
    form->addRow(label(283, page, "lb_startcutscene"), start);
    form->addRow(label(371, page, "lb_mainscript"),
                 nameEdit("ed_mainscript",
                          [this]() -> QString & { return mProject.gameSettings.mainScript; }));
    RadioGroup *transitions = radioGroup("rg_transitions", uiText(285),
                                         { uiText(286), uiText(287), uiText(288), uiText(289),
                                           QStringLiteral("Shutters"), QStringLiteral("Clock"),
                                           QStringLiteral("Blend"), QStringLiteral("Blend Slow") },
                                         &s.transition);
    transitions->setToolTip(uiText(290));
    form->addRow(transitions);
    return page;
}

QWidget *GameSetupForm::buildTaskbarPage()
{
    GameSettings &s = mProject.gameSettings;
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    QCheckBox *taskbar = check("ch_taskbar", uiText(299), &s.taskbar);
    taskbar->setToolTip(uiText(300));
    form->addRow(taskbar);

    QLabel *roomLabel = label(301, page, "lb_taskbarroom");
    QLineEdit *room = nameEdit("ed_taskbarroom",
                               [this]() -> QString & { return mProject.gameSettings.taskbarRoom; });
    form->addRow(roomLabel, room);

    QLabel *heightLabel = label(231, page, "lb_taskbarheight");
    mTaskbarHeight = new QLineEdit(page);
    mTaskbarHeight->setObjectName(QStringLiteral("ed_taskbarheight"));
    connect(mTaskbarHeight, &QLineEdit::textEdited, this, [this] {
        modified();
        filterEdit(mTaskbarHeight, digitsOnly);
        mProject.gameSettings.taskbarHeight = mTaskbarHeight->text();
    });
    connect(mTaskbarHeight, &QLineEdit::editingFinished, this, [this] {
        mProject.gameSettings.taskbarHeight =
            taskbarHeightOnExit(mTaskbarHeight->text(), mProject.resHeight);
        mTaskbarHeight->setText(mProject.gameSettings.taskbarHeight);
    });
    mRefreshers.append([this] {
        QSignalBlocker b(mTaskbarHeight);
        mTaskbarHeight->setText(mProject.gameSettings.taskbarHeight);
    });
    form->addRow(heightLabel, mTaskbarHeight);

    RadioGroup *appears = radioGroup("rg_appearsfrom", uiText(461), { uiText(462), uiText(463) },
                                     &s.taskbarAppearsFrom);
    form->addRow(appears);
    QCheckBox *ifDown = check("ch_ifdown", uiText(405), &s.taskbarHideWhenDown);
    form->addRow(ifDown);
    RadioGroup *style = radioGroup("rg_taskbarstyle", uiText(302),
                                   { uiText(304), uiText(305), uiText(306) }, &s.taskbarStyle);
    style->setToolTip(uiText(303));
    form->addRow(style);
    form->addRow(radioGroup("rg_popup", QString(), { uiText(616), uiText(617) }, &s.taskbarPopup));
    form->addRow(label(372, page, "lb_anywhereroom"),
                 nameEdit("ed_anywhereroom",
                          [this]() -> QString & { return mProject.gameSettings.anywhereRoom; }));

    mTransparency = new QSlider(Qt::Horizontal, page);
    mTransparency->setObjectName(QStringLiteral("tb_transparency"));
    mTransparency->setRange(0, 100);
    connect(mTransparency, &QSlider::valueChanged, this, [this](int v) {
        mProject.gameSettings.taskbarTransparency = v;
        mTransparency->setToolTip(QString::number(v) + QStringLiteral(" %"));
        modified();
    });
    mRefreshers.append([this] {
        QSignalBlocker b(mTransparency);
        const int v = mProject.gameSettings.taskbarTransparency;
        mTransparency->setValue(v);
        mTransparency->setToolTip(QString::number(v) + QStringLiteral(" %"));
    });
    form->addRow(label(435, page, "lb_transparency"), mTransparency);

    mTaskbarDependent = { roomLabel, room, heightLabel, mTaskbarHeight, ifDown, style, appears };
    return page;
}

QWidget *GameSetupForm::buildMenuPage()
{
    GameSettings &s = mProject.gameSettings;
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    form->addRow(label(291, page, "lb_offspeechcolor"),
                 swatch("sh_offspeechcolor", &s.offSpeechColor));
    form->addRow(label(414, page, "lb_infotextcolor"),
                 swatch("sh_infotextcolor", &s.infoTextColor));
    form->addRow(label(307, page, "lb_menucolors"));
    form->addRow(label(308, page, "lb_bordercolor"), swatch("sh_bordercolor", &s.menuBorderColor));
    form->addRow(label(309, page, "lb_bgcolor"), swatch("sh_bgcolor", &s.menuBgColor));
    form->addRow(label(310, page, "lb_textcolor"), swatch("sh_textcolor", &s.menuTextColor));
    form->addRow(label(575, page, "lb_custommenu"));
    form->addRow(check("ch_custommenu", uiText(311), &s.customMenu));
    QLabel *roomLabel = label(312, page, "lb_custommenuroom");
    QLineEdit *room = nameEdit("ed_custommenuroom", [this]() -> QString & {
        return mProject.gameSettings.customMenuRoom;
    });
    form->addRow(roomLabel, room);
    QLabel *speed = nullptr;
    QSlider *fade = fadeBar("tb_menufade", &s.menuFade, &speed);
    form->addRow(speed, fade);
    mCustomMenuDependent = { roomLabel, room };
    return page;
}

QWidget *GameSetupForm::buildTextScenePage()
{
    GameSettings &s = mProject.gameSettings;
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    form->addRow(radioGroup("rg_textscenestyle", QString(),
                            { QStringLiteral("Solid"), QStringLiteral("50% Transparent"),
                              QStringLiteral("Additive"), QStringLiteral("None") },
                            &s.textSceneStyle));
    form->addRow(radioGroup("rg_textsceneborder", QString(),
                            { QStringLiteral("Rectangle"), QStringLiteral("Lines"),
                              QStringLiteral("Box"), QStringLiteral("None") },
                            &s.textSceneBorder));
    QLabel *speed = nullptr;
    QSlider *fade = fadeBar("tb_textscenefade", &s.textSceneFade, &speed);
    form->addRow(speed, fade);
    form->addRow(QStringLiteral("Area :"), swatch("sh_textscenearea", &s.textSceneAreaColor));
    form->addRow(QStringLiteral("Selected :"),
                 swatch("sh_textsceneselected", &s.textSceneSelectedColor));
    form->addRow(QStringLiteral("Border :"), swatch("sh_textsceneborder", &s.textSceneBorderColor));
    form->addRow(QStringLiteral("Text :"), swatch("sh_textscenetext", &s.textSceneTextColor));

    auto *multiple =
        new RadioGroup(QString(), { QStringLiteral("Text"), QStringLiteral("Symbols") }, page);
    multiple->setObjectName(QStringLiteral("rg_multiplechoice"));
    connect(multiple, &RadioGroup::indexChanged, this,
            [this](int i) { setMultipleChoice(mProject, i != 0); });
    mRefreshers.append(
        [this, multiple] { multiple->setIndex(mProject.multipleChoiceFlag ? 1 : 0); });
    form->addRow(multiple);

    form->addRow(check("ch_textsceneimage", uiText(422), &s.useTextSceneImage));
    QLabel *imageLabel = label(423, page, "lb_textsceneimage");
    QLineEdit *image =
        nameEdit("ed_textsceneimage", [this]() -> QString & { return mProject.textSceneImage; });
    form->addRow(imageLabel, image);
    mTextSceneImageDependent = { imageLabel, image };
    return page;
}

QWidget *GameSetupForm::buildCoinPage()
{
    GameSettings &s = mProject.gameSettings;
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    form->addRow(check("ch_coinmenu", uiText(465), &s.coinMenu));
    QLabel *roomLabel = label(466, page, "lb_coinmenuroom");
    QLineEdit *room = nameEdit(
        "ed_coinmenuroom", [this]() -> QString & { return mProject.gameSettings.coinMenuRoom; });
    form->addRow(roomLabel, room);
    QCheckBox *popup = check("ch_coinpopup", uiText(468), &s.coinPopup);
    form->addRow(popup);
    QLabel *speed = nullptr;
    QSlider *fade = fadeBar("tb_coinfade", &s.coinFade, &speed);
    form->addRow(speed, fade);

    QLabel *middleLabel = label(467, page, "lb_coinmiddle");
    mCoinPanel = new QWidget(page);
    mCoinPanel->setObjectName(QStringLiteral("pn_coinmiddle"));
    mCoinPanel->setFixedSize(200, 150);
    mCoinPanel->setAutoFillBackground(true);
    QPalette pal = mCoinPanel->palette();
    pal.setColor(QPalette::Window, Qt::black);
    mCoinPanel->setPalette(pal);
    mCoinMarker = new QLabel(mCoinPanel);
    mCoinMarker->setObjectName(QStringLiteral("im_coinmiddle"));
    mCoinMarker->setFixedSize(11, 11);
    mCoinMarker->setStyleSheet(QStringLiteral("background: yellow; border-radius: 5px;"));
    mCoinMarker->setCursor(Qt::SizeAllCursor);
    mCoinMarker->installEventFilter(this);
    mRefreshers.append([this] {
        mCoinMarker->move(mProject.gameSettings.coinMiddleLeft,
                          mProject.gameSettings.coinMiddleTop);
    });
    form->addRow(middleLabel, mCoinPanel);
    // The centre label goes last: the marker moves only while it is enabled.
    mCoinDependent = { roomLabel, room, popup, fade, speed, middleLabel };
    return page;
}

bool GameSetupForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != mCoinMarker)
        return ToolWindow::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        modified();
        mCoinPressPoint = static_cast<QMouseEvent *>(event)->position().toPoint();
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (!(me->buttons() & Qt::LeftButton) || !mCoinDependent.last()->isEnabled())
            return true;
        const QPoint delta = me->position().toPoint() - mCoinPressPoint;
        GameSettings &s = mProject.gameSettings;
        s.coinMiddleTop = clampCoinMarkerTop(mCoinMarker->y() + delta.y());
        s.coinMiddleLeft = clampCoinMarkerLeft(mCoinMarker->x() + delta.x());
        mCoinMarker->move(s.coinMiddleLeft, s.coinMiddleTop);
        return true;
    }
    return ToolWindow::eventFilter(watched, event);
}

void GameSetupForm::fillResolutionItems()
{
    QSignalBlocker b(mResolution);
    mResolution->clear();
    for (int level = 0; level < kResolutionLevels; ++level)
        mResolution->addItem(resolutionItemLabel(level, mProject.gameSettings.aspect169));
    mResolution->setCurrentIndex(mProject.gameSettings.resolutionLevel);
}

void GameSetupForm::updateIcon()
{
    const QString path = mProject.gameIconPath;
    const QIcon icon(path);
    if (path.isEmpty() || icon.isNull()) {
        mIcon->setPixmap(QPixmap());
        mIcon->setText(uiText(292));
        return;
    }
    mIcon->setText(QString());
    mIcon->setPixmap(icon.pixmap(32, 32));
}

void GameSetupForm::updateDependentControls()
{
    const GameSettings &s = mProject.gameSettings;
    for (QWidget *w : std::as_const(mTaskbarDependent))
        w->setEnabled(s.taskbar);
    for (QWidget *w : std::as_const(mCustomMenuDependent))
        w->setEnabled(s.customMenu);
    for (QWidget *w : std::as_const(mTextSceneImageDependent))
        w->setEnabled(s.useTextSceneImage);
    for (QWidget *w : std::as_const(mCoinDependent))
        w->setEnabled(s.coinMenu);
    mCoinMarker->setVisible(s.coinMenu);
}

void GameSetupForm::refreshFromModel()
{
    for (const auto &refresh : std::as_const(mRefreshers))
        refresh();
    updateDependentControls();
}

void GameSetupForm::showPage(int page)
{
    mPages->setCurrentIndex(page);
    for (int i = 0; i < mPageLabels.size(); ++i) {
        QFont f = mPageLabels[i]->font();
        f.setBold(i == page);
        mPageLabels[i]->setFont(f);
    }
}

int GameSetupForm::currentPage() const
{
    return mPages->currentIndex();
}

void GameSetupForm::showEvent(QShowEvent *event)
{
    const bool allowed = resolutionChangeAllowed(mProject);
    mResolution->setEnabled(allowed);
    mResolutionLabel->setEnabled(allowed);
    ToolWindow::showEvent(event);
}

bool GameSetupForm::acceptClose()
{
    const bool advise = finishGameSetup(mProject, mScreenWidth ? mScreenWidth() : 0);
    refreshFromModel();
    if (advise)
        mMessages.information(uiText(274));
    return true;
}

} // namespace bramblet
