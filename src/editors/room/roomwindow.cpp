/*
 * Builds the room editor window from a RoomViewPanels that covers the whole window and a side
 * panel laid by hand over its right strip, below the minipanel. The side panel holds size sliders,
 * a stack of eight pages and two undo buttons. Input on the side widgets, the room view, the
 * minipanel and the wall mirror box is forwarded to the RoomEditor member, which holds the logic.
 * Each stateChanged from the editor runs refresh(): the editor fills the panels' inputs, then
 * refreshPages() copies its state back into the widgets with m_updating set, so those writes are
 * not sent to the editor again. Mouse handlers return a RoomMenu that openMenu() turns into a
 * popup. The three walkmap swatch colours are read from and written to the settings file through
 * m_workDir.
 */
#include "editors/room/roomwindow.h"

#include "base/settingsfile.h"
#include "editors/renderpanel.h"
#include "editors/room/roomviewpanels.h"
#include "editors/undobutton.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/imagecache.h"
#include "model/texts/uitext.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace bramblet {

namespace {

// The side panel is never narrower than this, and it grows until every
// caption of the UI language fits.
constexpr int kMinSideWidth = 200;
// Matches the minipanel's fixed height; the side panel starts 2 pixels below it.
constexpr int kMinipanelHeight = 115;
// The smallest room view that is still of use: a 320 x 240 game's screen.
constexpr QSize kMinViewSize { 320, 240 };
const char kSettingsFileName[] = "config.ini";
// One settings key per swatch, in swatch order.
const char *const kSwatchKeys[3] = { "Walkmap Farbe 1", "Walkmap Farbe 2", "Walkmap Farbe 3" };

QColor fromBgr(quint32 c)
{
    // Colours are kept with red in the low byte: 0x0000FF gives pure red, 0xFF0000 pure blue.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QSlider *slider(QWidget *parent, const char *name, int min, int max)
{
    auto *s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    return s;
}

QCheckBox *check(QWidget *parent, const char *name, const QString &text)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// Leaves no button of an exclusive group checked, which clicking cannot do.
void uncheckAll(QButtonGroup *group)
{
    // An exclusive group always keeps one button checked, so exclusivity is lifted while all
    // buttons are cleared and then restored.
    group->setExclusive(false);
    for (QAbstractButton *b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

QToolButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

RoomWindow::RoomWindow(RenderHost &host, ProjectDocument &document, Messages &messages,
                       QString workDir, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , m_document(document)
    , m_messages(messages)
    , m_workDir(std::move(workDir))
    , m_editor(document, messages)
{
    setObjectName(QStringLiteral("roomwin"));
    m_panels = new RoomViewPanels(host, document, this);
    // makeSide() creates m_pages, m_undo, m_undoWalkmap and the swatches. The connections and
    // loadWalkmapColours() below use all of these, so it must run first.
    m_side = makeSide();
    // The panels widget covers the whole window, so the side panel has to stay above it in
    // stacking order.
    m_side->raise();

    RenderPanelWidget *view = m_panels->roomPanel();
    view->setObjectName(QStringLiteral("renderpanel"));
    view->setMouseTracking(true);
    view->setAcceptDrops(true);
    view->setFocusPolicy(Qt::ClickFocus);
    // Room view events go through eventFilter() to viewEvent(); minipanel events likewise go to
    // minipanelEvent().
    view->installEventFilter(this);
    m_panels->minipanel()->setObjectName(QStringLiteral("minipanel"));
    m_panels->minipanel()->setMouseTracking(true);
    m_panels->minipanel()->installEventFilter(this);

    connect(&m_editor, &RoomEditor::stateChanged, this, &RoomWindow::refresh);
    // The editor picks the side page itself; the stack just follows its index.
    connect(&m_editor, &RoomEditor::pageChanged, this,
            [this](RoomPage page) { m_pages->setCurrentIndex(page); });
    connect(&m_editor, &RoomEditor::showWindow, this, &RoomWindow::showEditorWindow);
    connect(&m_editor, &RoomEditor::statusHint, this, &RoomWindow::statusHint);
    connect(&m_editor, &RoomEditor::releaseRoomImages, m_panels,
            &RoomViewPanels::releaseRoomPictures);
    // The undo buttons follow their stacks' canUndo; refreshPages() also sets this directly.
    connect(&m_editor.positionUndo(), &QUndoStack::canUndoChanged, m_undo, &QWidget::setEnabled);
    connect(&m_editor.walkmapUndo(), &QUndoStack::canUndoChanged, m_undoWalkmap,
            &QWidget::setEnabled);
    // RoomViewPanels listens to the same signal and drops its own shown room separately.
    connect(&document, &ProjectDocument::changed, this, [this](const ProjectChange &c) {
        if (c.kind == ProjectChange::ViewStateChanged)
            return;
        // A room that is gone, or a new project, lets the room go.
        if (m_editor.roomSlot() >= 0
            && (!m_editor.room() || c.kind == ProjectChange::ProjectReset
                || c.kind == ProjectChange::ProjectOpened))
            m_editor.releaseRoom();
        else
            refresh();
    });
    m_pages->setCurrentIndex(PageContents);
    loadWalkmapColours();
    // The pages are placed by hand, so their own sizes do not bound the
    // window: the side panel takes the width its widest page asks for, and
    // the window never gets too small for it and a usable view.
    m_panels->setSideWidth(std::max(kMinSideWidth, m_side->sizeHint().width()));
    // A 200 wide side panel gives a minimum width of 520. The height is 240 unless the minipanel
    // strip, the 2 pixel gap and the side panel's minimum need more.
    setMinimumSize(
        m_panels->sideWidth() + kMinViewSize.width(),
        std::max(kMinViewSize.height(), kMinipanelHeight + 2 + m_side->minimumSizeHint().height()));
    // Fills the widgets and panels once, before the editor has emitted anything.
    refresh();
}

RoomWindow::~RoomWindow() = default;

QWidget *RoomWindow::makeSide()
{
    auto *side = new QWidget(this);
    side->setObjectName(QStringLiteral("sidepanel"));
    auto *layout = new QVBoxLayout(side);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *sizes = new QGridLayout;
    m_widthLabel = new QLabel(uiText(UiText::Width), side);
    m_widthLabel->setObjectName(QStringLiteral("lb_width"));
    m_heightLabel = new QLabel(uiText(UiText::Height), side);
    m_heightLabel->setObjectName(QStringLiteral("lb_height"));
    // These ranges count cells. refreshPages() replaces the height range with the project's screen
    // rows up to twice that.
    m_width = slider(side, "tr_width", 32, 96);
    m_height = slider(side, "tr_height", 24, 48);
    sizes->addWidget(m_widthLabel, 0, 0);
    sizes->addWidget(m_width, 0, 1);
    sizes->addWidget(m_heightLabel, 1, 0);
    sizes->addWidget(m_height, 1, 1);
    layout->addLayout(sizes);
    // valueChanged also fires when refreshPages() sets a value, hence the m_updating guard. The
    // clicked and idClicked signals used for buttons below fire only on a click, not on
    // setChecked(), and need no guard.
    connect(m_width, &QSlider::valueChanged, this, [this](int v) {
        if (!m_updating)
            m_editor.setRoomWidthCells(v);
    });
    connect(m_height, &QSlider::valueChanged, this, [this](int v) {
        if (!m_updating)
            m_editor.setRoomHeightCells(v);
    });

    // Pages are indexed in the order they are added here. The editor's page number, PageObject,
    // PageCharacter and PageContents pick them by that index.
    m_pages = new QStackedWidget(side);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addWidget(makeObjectPage());
    m_pages->addWidget(makeCharacterPage());
    m_pages->addWidget(makeWalkmapPage());
    m_pages->addWidget(makeDepthPage());
    m_pages->addWidget(makeContentsPage());
    m_pages->addWidget(makeEffectsPage());
    m_pages->addWidget(makeItemFieldPage());
    m_pages->addWidget(makeCameraPage());
    layout->addWidget(m_pages, 1);

    auto *undoRow = new QHBoxLayout;
    m_undo = button(side, "undobutton", QString());
    m_undo->setEnabled(false);
    m_undoWalkmap = button(side, "undowalkmap", QString());
    m_undoWalkmap->setEnabled(false);
    for (QToolButton *b : { m_undo, m_undoWalkmap }) {
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        showUndoHint(b);
    }
    // Shown only in walkmap mode with a pen that draws cells; see refreshPages().
    m_undoWalkmap->hide();
    undoRow->addWidget(m_undo);
    undoRow->addWidget(m_undoWalkmap);
    undoRow->addStretch(1);
    layout->addLayout(undoRow);
    connect(m_undo, &QToolButton::clicked, this, [this] { m_editor.undoPosition(); });
    connect(m_undoWalkmap, &QToolButton::clicked, this, [this] { m_editor.undoWalkmap(); });
    return side;
}

QWidget *RoomWindow::makeObjectPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("objectsheet"));
    auto *l = new QVBoxLayout(page);
    auto *title = new QLabel(uiText(UiText::Object), page);
    title->setObjectName(QStringLiteral("lb_objekt"));
    m_objName = new QLabel(page);
    m_objName->setObjectName(QStringLiteral("lb_objektname"));
    m_objLocked = check(page, "cb_objlocked", uiText(UiText::Locked));
    m_objState = new QComboBox(page);
    m_objState->setObjectName(QStringLiteral("cb_objstate"));
    // The item index is the state, 0 to 10, so currentIndex passes straight to setObjectState().
    for (int i = 0; i <= 10; ++i)
        m_objState->addItem(QString::number(i));
    auto *stateRow = new QHBoxLayout;
    stateRow->addWidget(new QLabel(uiText(UiText::State), page));
    stateRow->addWidget(m_objState);
    m_viewStyle = new QButtonGroup(page);
    auto *styles = new QVBoxLayout;
    styles->addWidget(new QLabel(uiText(UiText::Draw), page));
    // The captions are the three UiText entries from Behind on. Button id i becomes ViewStyle(i)
    // on click, and refreshPages() checks the button whose id is the object's viewstyle.
    for (int i = 0; i < 3; ++i) {
        auto *r = new QRadioButton(uiText(uiTextAfter(UiText::Behind, i)), page);
        r->setObjectName(QStringLiteral("rg_viewstyle%1").arg(i));
        m_viewStyle->addButton(r, i);
        styles->addWidget(r);
    }
    auto *script = new QPushButton(uiText(UiText::EditScript), page);
    script->setObjectName(QStringLiteral("bn_objscript"));
    l->addWidget(title);
    l->addWidget(m_objName);
    l->addWidget(m_objLocked);
    l->addLayout(stateRow);
    l->addLayout(styles);
    l->addWidget(script);
    l->addStretch(1);
    connect(m_objLocked, &QCheckBox::clicked, this,
            [this](bool on) { m_editor.setObjectLocked(on); });
    connect(m_objState, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_updating)
            m_editor.setObjectState(i);
    });
    connect(m_viewStyle, &QButtonGroup::idClicked, this,
            [this](int id) { m_editor.setObjectViewStyle(ViewStyle(id)); });
    connect(script, &QPushButton::clicked, this, [this] { m_editor.editSelectedScript(); });
    return page;
}

QWidget *RoomWindow::makeCharacterPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("charsheet"));
    auto *l = new QVBoxLayout(page);
    l->addWidget(new QLabel(uiText(UiText::Character_31), page));
    m_charName = new QLabel(page);
    m_charName->setObjectName(QStringLiteral("lb_charname"));
    m_charLocked = check(page, "cb_charlocked", uiText(UiText::Locked));
    m_charStand = check(page, "cb_charstand", uiText(UiText::Unmoveable));
    l->addWidget(m_charName);
    l->addWidget(m_charLocked);
    l->addWidget(m_charStand);
    l->addWidget(new QLabel(uiText(UiText::View), page));
    m_direction = new QButtonGroup(page);
    auto *dirs = new QGridLayout;
    const char *names[4] = { "rg_up", "rg_down", "rg_right", "rg_left" };
    const char *arrows[4] = { "^", "v", ">", "<" };
    // Column and row for each arrow, laid out as a cross: up in the top middle, down in the bottom
    // middle, right and left at the sides.
    const QPoint cells[4] = { { 1, 0 }, { 1, 2 }, { 2, 1 }, { 0, 1 } };
    for (int i = 0; i < 4; ++i) {
        auto *r = new QRadioButton(QLatin1String(arrows[i]), page);
        r->setObjectName(QLatin1String(names[i]));
        // Ids run 1 to 4 for up, down, right, left. These are the values setCharacterDirection()
        // receives and the ids refreshPages() looks startdirection up by.
        m_direction->addButton(r, i + 1);
        dirs->addWidget(r, cells[i].y(), cells[i].x());
    }
    l->addLayout(dirs);
    auto *script = new QPushButton(uiText(UiText::EditScript), page);
    script->setObjectName(QStringLiteral("bn_charscript"));
    auto *snap = new QPushButton(QStringLiteral("Snap"), page);
    snap->setObjectName(QStringLiteral("bn_snap"));
    l->addWidget(script);
    l->addWidget(snap);
    l->addStretch(1);
    connect(m_charLocked, &QCheckBox::clicked, this,
            [this](bool on) { m_editor.setCharacterLocked(on); });
    connect(m_charStand, &QCheckBox::clicked, this,
            [this](bool on) { m_editor.setCharacterUnmoveable(on); });
    connect(m_direction, &QButtonGroup::idClicked, this,
            [this](int id) { m_editor.setCharacterDirection(id); });
    connect(script, &QPushButton::clicked, this, [this] { m_editor.editSelectedScript(); });
    connect(snap, &QPushButton::clicked, this, [this] { m_editor.snapCharacter(); });
    return page;
}

QWidget *RoomWindow::makeWalkmapPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("walkmapsheet"));
    auto *l = new QVBoxLayout(page);
    l->addWidget(new QLabel(uiText(UiText::Mode), page));
    m_pens = new QButtonGroup(page);
    auto *pens = new QGridLayout;
    // In the order of WalkPen: a button's id is its pen.
    const char *names[kWalkPens] = { "bn_penfree", "bn_penblock", "bn_penscript", "bn_penerase" };
    const UiText texts[kWalkPens] = { UiText::Free_484, UiText::Block, UiText::ScriptPaster,
                                      UiText::ScriptEraser };
    for (int i = 0; i < kWalkPens; ++i) {
        QToolButton *b = button(page, names[i], uiText(texts[i]));
        b->setCheckable(true);
        m_pens->addButton(b, i);
        // The two short pens share a row; the script pens, with their long
        // captions, take a row each.
        if (i < 2)
            pens->addWidget(b, 0, i);
        else
            pens->addWidget(b, i - 1, 0, 1, 2);
    }
    l->addLayout(pens);
    l->addWidget(new QLabel(uiText(UiText::Size), page));
    m_sizes = new QButtonGroup(page);
    auto *sizes = new QHBoxLayout;
    for (int i = 1; i <= 3; ++i) {
        QToolButton *b = button(page, QStringLiteral("bn_size%1").arg(i).toLatin1().constData(),
                                QString::number(i));
        b->setCheckable(true);
        // Ids 1 to 3 are the pen sizes themselves, and refreshPages() checks button(penSize()).
        m_sizes->addButton(b, i);
        sizes->addWidget(b);
    }
    l->addLayout(sizes);
    auto *colours = new QHBoxLayout;
    auto *colourLabel = new QLabel(uiText(UiText::Color), page);
    colourLabel->setObjectName(QStringLiteral("lb_color"));
    colours->addWidget(colourLabel);
    for (int i = 0; i < 3; ++i) {
        QToolButton *b = button(
            page, QStringLiteral("walkmapcolor%1").arg(i + 1).toLatin1().constData(), QString());
        b->setFixedSize(20, 20);
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        // A left click makes the swatch current with its stored colour; a context menu request
        // opens the colour dialog first.
        connect(b, &QToolButton::clicked, this, [this, i] { chooseSwatch(i, false); });
        connect(b, &QWidget::customContextMenuRequested, this,
                [this, i] { chooseSwatch(i, true); });
        m_swatches[size_t(i)] = b;
        colours->addWidget(b);
    }
    l->addLayout(colours);
    m_doubleWalkmap = check(page, "cb_doublewalkmap", uiText(UiText::DoubleWalkmap));
    l->addWidget(m_doubleWalkmap);
    l->addStretch(1);
    connect(m_pens, &QButtonGroup::idClicked, this, [this](int id) {
        // Rejects an id outside the pen range, such as -1, before the cast to WalkPen.
        if (id >= 0 && id < kWalkPens)
            m_editor.setPen(WalkPen(id));
    });
    connect(m_sizes, &QButtonGroup::idClicked, this, [this](int id) { m_editor.setPenSize(id); });
    connect(m_doubleWalkmap, &QCheckBox::clicked, this,
            [this](bool on) { m_editor.setDoubleWalkmap(on); });
    return page;
}

QWidget *RoomWindow::makeDepthPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("deepsheet"));
    auto *l = new QVBoxLayout(page);
    l->addWidget(new QLabel(uiText(UiText::Depth_586), page));
    m_zoom = new QComboBox(page);
    m_zoom->setObjectName(QStringLiteral("cb_zoomfactor"));
    m_zoom->addItems({ QStringLiteral("1 Slow"), QStringLiteral("2"), QStringLiteral("3 Default"),
                       QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                       QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9 Fast") });
    l->addWidget(m_zoom);
    l->addStretch(1);
    // Index 0 to 8 is zoom factor 1 to 9; refreshPages() sets index zoomfactor - 1.
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_updating)
            m_editor.setZoomFactor(i + 1);
    });
    return page;
}

QWidget *RoomWindow::makeContentsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("clearsheet"));
    auto *l = new QVBoxLayout(page);
    l->addWidget(new QLabel(uiText(UiText::Contents), page));
    m_contents = new QListWidget(page);
    m_contents->setObjectName(QStringLiteral("selectbox"));
    // The list takes the width the captions leave it; it asks for none.
    m_contents->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    l->addWidget(m_contents, 1);
    connect(m_contents, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // The editor finds the element by its list text. Focus goes back to the room view so that
        // keys act there.
        m_editor.selectContent(item->text());
        m_panels->roomPanel()->setFocus();
    });
    return page;
}

QWidget *RoomWindow::makeEffectsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("fxsheet"));
    auto *l = new QVBoxLayout(page);
    m_fxShapes = new QButtonGroup(page);
    auto *shapes = new QHBoxLayout;
    for (int i = 1; i <= 3; ++i) {
        QToolButton *b = button(page, QStringLiteral("bn_fx%1").arg(i).toLatin1().constData(),
                                QString::number(i));
        b->setCheckable(true);
        // Ids 1 to 3 name the effect shape; refreshPages() checks the button for effectsShape()
        // and shows that shape's settings.
        m_fxShapes->addButton(b, i);
        shapes->addWidget(b);
    }
    l->addLayout(shapes);
    m_fxActive = check(page, "cb_activated", uiText(UiText::Activate));
    l->addWidget(m_fxActive);
    m_fxTypeLabel = new QLabel(uiText(UiText::UseEffect), page);
    m_fxType = new QComboBox(page);
    m_fxType->setObjectName(QStringLiteral("cb_fxtyp"));
    m_fxType->addItems({ uiText(UiText::FloorMirror), uiText(UiText::WallMirror),
                         uiText(UiText::Particlebarrier) });
    l->addWidget(m_fxTypeLabel);
    l->addWidget(m_fxType);
    m_fxStrengthLabel = new QLabel(uiText(UiText::Visibility), page);
    m_fxStrength = slider(page, "tr_opaq", 0, 255);
    l->addWidget(m_fxStrengthLabel);
    l->addWidget(m_fxStrength);
    m_fxRoomPos = check(page, "cb_roompos", uiText(UiText::LockedToRoomposition));
    l->addWidget(m_fxRoomPos);
    // The wall mirror's offset: drag inside the box; the small frame shows
    // where the mirrored picture lands.
    m_mirror = new QWidget(page);
    m_mirror->setObjectName(QStringLiteral("im_back"));
    m_mirror->setFixedSize(100, 80);
    m_mirror->setStyleSheet(QStringLiteral("background: #446;"));
    // Presses and drags on this box reach eventFilter(), which hands them to the editor's mirror
    // calls.
    m_mirror->installEventFilter(this);
    m_mirrorFront = new QLabel(m_mirror);
    m_mirrorFront->setObjectName(QStringLiteral("im_front"));
    m_mirrorFront->setFixedSize(50, 32);
    m_mirrorFront->setStyleSheet(QStringLiteral("background: #88a; border: 1px solid white;"));
    // Presses on the frame fall through to the box below it, so the whole box is a drag target.
    m_mirrorFront->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->addWidget(m_mirror);
    l->addStretch(1);
    connect(m_fxShapes, &QButtonGroup::idClicked, this,
            [this](int id) { m_editor.chooseEffectsShape(id); });
    connect(m_fxActive, &QCheckBox::clicked, this,
            [this](bool on) { m_editor.setEffectsActive(on); });
    connect(m_fxType, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_updating)
            m_editor.setEffectsStyle(EffectStyle(i));
    });
    connect(m_fxStrength, &QSlider::valueChanged, this, [this](int v) {
        // The tooltip shows the strength as a percentage: 255 gives 100% and 128 gives 50%. It is
        // updated even while m_updating is set.
        m_fxStrength->setToolTip(QString::number(int(std::lrint(v * 0.39215686274509803922)))
                                 + QLatin1Char('%'));
        if (!m_updating)
            m_editor.setEffectsStrength(v);
    });
    connect(m_fxRoomPos, &QCheckBox::clicked, this,
            [this](bool on) { m_editor.setEffectsUseRoomPos(on); });
    return page;
}

QWidget *RoomWindow::makeItemFieldPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("inventorysheet"));
    auto *l = new QVBoxLayout(page);
    l->addWidget(new QLabel(uiText(UiText::InventoryField), page));
    m_invWidth = slider(page, "tr_invwidth", 15, 75);
    m_invHeight = slider(page, "tr_invheight", 15, 75);
    m_invSpace = slider(page, "tr_invspace", 2, 20);
    l->addWidget(new QLabel(uiText(UiText::IconWidth), page));
    l->addWidget(m_invWidth);
    l->addWidget(new QLabel(uiText(UiText::IconHeight), page));
    l->addWidget(m_invHeight);
    l->addWidget(new QLabel(uiText(UiText::ItemSpacing), page));
    l->addWidget(m_invSpace);
    l->addStretch(1);
    for (QSlider *s : { m_invWidth, m_invHeight, m_invSpace }) {
        // One handler serves three sliders and tells them apart by the captured pointer. The
        // tooltip shows the raw value and is kept current during refreshes too.
        connect(s, &QSlider::valueChanged, this, [this, s](int v) {
            s->setToolTip(QString::number(v));
            if (m_updating)
                return;
            if (s == m_invWidth)
                m_editor.setItemIconWidth(v);
            else if (s == m_invHeight)
                m_editor.setItemIconHeight(v);
            else
                m_editor.setItemSpacing(v);
        });
    }
    return page;
}

QWidget *RoomWindow::makeCameraPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("camviewsheet"));
    auto *l = new QVBoxLayout(page);
    l->addWidget(new QLabel(uiText(UiText::CamViewF9), page));
    auto *start = new QPushButton(uiText(UiText::SetPositionAsStartposition), page);
    start->setObjectName(QStringLiteral("bn_startpos"));
    l->addWidget(start);
    l->addStretch(1);
    connect(start, &QPushButton::clicked, this, [this] { m_editor.setStartPosition(); });
    return page;
}

void RoomWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_panels->setGeometry(rect());
    const int side = m_panels->sideWidth();
    // The side panel takes the right strip below the minipanel. In an 800 x 600 window with a 200
    // wide strip it spans x 600 to 800 and y 117 to 600.
    m_side->setGeometry(width() - side, kMinipanelHeight + 2, side,
                        height() - kMinipanelHeight - 2);
    m_side->raise();
}

void RoomWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The render targets' size is chosen once the render host has started,
    // which is after this window was made.
    m_editor.setLowRenderMode(m_host.lowRenderMode());
}

void RoomWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Closed (not minimised with the main window): with the small render
    // targets the room's pictures do not stay in memory while nobody sees
    // them.
    if (!event->spontaneous() && m_host.lowRenderMode())
        m_panels->releaseRoomPictures();
}

void RoomWindow::setPictureFolder(const QString &datfilesDir)
{
    showUndoIcon(m_undo, datfilesDir);
    showUndoIcon(m_undoWalkmap, datfilesDir);
}

void RoomWindow::setMode(RoomMode mode)
{
    m_editor.setMode(mode);
    // Leaving every mode returns the side panel to the contents page.
    if (mode == RoomMode::None)
        m_pages->setCurrentIndex(PageContents);
}

void RoomWindow::loadWalkmapColours()
{
    for (int i = 0; i < 3; ++i) {
        const QString v = readIniValue(QLatin1String(kSettingsFileName), m_workDir,
                                       QLatin1String(kSwatchKeys[i]));
        bool ok = false;
        const uint c = v.toUInt(&ok);
        // A value that does not read as an unsigned number, or reads "-1", falls back to that
        // swatch's default.
        m_swatchColours[size_t(i)] =
            ok && v != QLatin1String("-1") ? c : kWalkmapSwatchDefaults[size_t(i)];
        m_swatches[size_t(i)]->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;")
                                                 .arg(fromBgr(m_swatchColours[size_t(i)]).name()));
    }
    // Once all swatches are loaded, the first swatch's colour becomes the editor's walkmap colour.
    // It is converted by swapRedBlue() from the swatches' red-in-low-byte order.
    m_editor.setWalkmapColor(swapRedBlue(m_swatchColours[0]));
}

void RoomWindow::chooseSwatch(int i, bool dialog)
{
    // A reference, so a colour chosen in the dialog is stored in the swatch array as well.
    quint32 &c = m_swatchColours[size_t(i)];
    if (dialog) {
        const QColor chosen = QColorDialog::getColor(fromBgr(c), this);
        if (chosen.isValid()) {
            // Packed back with red in the low byte: (255, 128, 0) becomes 255 + 128 * 256 = 33023,
            // which is written to the settings as that decimal text.
            c = quint32(chosen.red()) | quint32(chosen.green()) << 8 | quint32(chosen.blue()) << 16;
            writeIniValue(QLatin1String(kSettingsFileName), m_workDir,
                          QLatin1String(kSwatchKeys[i]), QString::number(c));
            m_swatches[size_t(i)]->setStyleSheet(
                QStringLiteral("background: %1; border-radius: 10px;").arg(fromBgr(c).name()));
        }
    }
    // Also reached when the dialog is cancelled, so the swatch still becomes current with its old
    // colour.
    m_editor.setWalkmapColor(swapRedBlue(c));
}

void RoomWindow::syncPanels()
{
    m_editor.fillViewInput(m_panels->roomInput());
    m_editor.fillMinipanelInput(m_panels->minipanelInput());
    // changed(), not roomChanged(): the thumbnail is redrawn only if the input now names another
    // room.
    m_panels->changed();
}

void RoomWindow::refresh()
{
    syncPanels();
    // The view's cursor is whatever the editor reports for its current state.
    m_panels->roomPanel()->setCursor(m_editor.cursor());
    emit captionChanged(m_editor.caption());
    refreshPages();
}

void RoomWindow::refreshPages()
{
    // Set for the whole method, so the valueChanged and currentIndexChanged handlers do not send
    // these values back to the editor. It is cleared only at the very end.
    m_updating = true;
    const Room *room = m_editor.room();
    // Without a room, or before the editor's UI is ready, the size controls are disabled and the
    // room-bound widgets keep what they showed.
    const bool open = room && m_editor.uiReady();
    for (QWidget *w :
         { static_cast<QWidget *>(m_width), static_cast<QWidget *>(m_height),
           static_cast<QWidget *>(m_widthLabel), static_cast<QWidget *>(m_heightLabel) })
        w->setEnabled(open);
    const Project &p = m_document.project();
    if (open) {
        // The range is set before the value because setValue() clamps to the range in force. With
        // 20 screen rows, the height slider runs 20 to 40.
        m_height->setRange(p.screenRows, 2 * p.screenRows);
        m_width->setValue(m_editor.roomWidthCells());
        m_height->setValue(m_editor.roomHeightCells());
        m_doubleWalkmap->setChecked(room->doubleWalkmap);
        m_zoom->setCurrentIndex(room->zoomfactor - 1);
        // Item sizes are stored as fractions and shown in steps of 0.02: 0.3 shows as 15, the
        // slider's minimum, and 1.5 as 75.
        m_invWidth->setValue(int(std::lrint(room->itemwidth / 0.02)));
        m_invHeight->setValue(int(std::lrint(room->itemheight / 0.02)));
        m_invSpace->setValue(room->itemspacing);
        const EffectShape &fx = room->fxshape[m_editor.effectsShape()];
        m_fxShapes->button(m_editor.effectsShape())->setChecked(true);
        m_fxActive->setChecked(fx.active);
        m_fxType->setCurrentIndex(int(fx.style));
        m_fxStrength->setValue(fx.strength);
        m_fxRoomPos->setChecked(fx.useroompos);
        const EffectsPage page = m_editor.effectsPage();
        m_fxTypeLabel->setEnabled(page.typeEnabled);
        m_fxType->setEnabled(page.typeEnabled);
        m_fxStrength->setEnabled(page.strengthEnabled);
        m_fxStrengthLabel->setEnabled(page.strengthEnabled);
        m_fxRoomPos->setEnabled(page.roomPosEnabled);
        m_mirror->setVisible(page.mirrorShown);
        m_mirrorFront->move(page.mirrorFront);
    }
    // Only objects, characters and no selection touch the two pages; any other kind of selection
    // leaves them as they are.
    const RoomElement sel = m_editor.validSelection();
    QWidget *objectPage = m_pages->widget(PageObject);
    QWidget *characterPage = m_pages->widget(PageCharacter);
    if (sel.kind == RoomElement::Object) {
        const PlacedObject &o = room->placedObjects.at(sel.slot);
        objectPage->setEnabled(true);
        m_objName->setText(uiText(UiText::Instancename) + QLatin1Char(' ') + o.instance);
        m_objLocked->setChecked(o.locked);
        m_objState->setCurrentIndex(o.state);
        if (QAbstractButton *b = m_viewStyle->button(int(o.viewstyle)))
            b->setChecked(true);
    } else if (sel.kind == RoomElement::Character) {
        // Characters are read from the project's roomChars list, not from the room.
        const PlacedCharacter &c = p.roomChars.at(sel.slot);
        characterPage->setEnabled(true);
        m_charName->setText(uiText(UiText::Instancename) + QLatin1Char(' ') + c.instance);
        m_charLocked->setChecked(c.locked);
        m_charStand->setChecked(!c.moveable);
        // Cleared first, so a startdirection with no button (outside 1 to 4) shows no direction
        // rather than the previous character's.
        uncheckAll(m_direction);
        if (QAbstractButton *b = m_direction->button(c.startdirection))
            b->setChecked(true);
    } else if (sel.isNone()) {
        // Nothing selected, also when the placement shown has just gone:
        // neither page keeps what it showed, and nothing can be typed there
        // that would be stored nowhere. (A depth handle's selection leaves
        // the pages as they were.)
        objectPage->setEnabled(false);
        m_objName->clear();
        m_objLocked->setChecked(false);
        // Index -1 leaves the state combo showing nothing.
        m_objState->setCurrentIndex(-1);
        uncheckAll(m_viewStyle);
        characterPage->setEnabled(false);
        m_charName->clear();
        m_charLocked->setChecked(false);
        m_charStand->setChecked(false);
        uncheckAll(m_direction);
    }
    for (int i = 0; i < kWalkPens; ++i) {
        QAbstractButton *b = m_pens->button(i);
        b->setChecked(m_editor.penMode() == WalkPen(i));
        QFont f = b->font();
        // The current pen is also shown in bold.
        f.setBold(b->isChecked());
        b->setFont(f);
    }
    // The script-paste pen is enabled only while the editor has a script to paste.
    m_pens->button(int(WalkPen::ScriptPaste))->setEnabled(m_editor.canPasteScript());
    m_sizes->button(m_editor.penSize())->setChecked(true);
    // The content list follows every change of the placements.
    const QStringList entries = m_editor.contentList();
    QStringList shown;
    for (int i = 0; i < m_contents->count(); ++i)
        shown << m_contents->item(i)->text();
    // Rebuilt only when the entries differ, since clear() would drop the list's current item and
    // selection on every refresh.
    if (shown != entries) {
        m_contents->clear();
        m_contents->addItems(entries);
    }
    const bool noMode = m_editor.mode() == RoomMode::None;
    const bool drawingPen = penDrawsCells(m_editor.penMode());
    // The position undo button shows only outside any mode; the walkmap one only in walkmap mode
    // with a pen that draws cells.
    m_undo->setVisible(noMode);
    m_undoWalkmap->setVisible(m_editor.mode() == RoomMode::Walkmap && drawingPen);
    m_undo->setEnabled(m_editor.positionUndo().canUndo());
    m_undoWalkmap->setEnabled(m_editor.walkmapUndo().canUndo());
    if (m_pages->currentIndex() != m_editor.page())
        m_pages->setCurrentIndex(m_editor.page());
    m_updating = false;
}

void RoomWindow::openMenu(RoomMenu which, QPoint globalPos)
{
    // No menu is created for None, so mouse handlers can pass every answer straight through.
    if (which == RoomMenu::None)
        return;
    auto *menu = new QMenu(this);
    // The menu is deleted after it closes. Each action is connected with the menu as context, so
    // its connection goes with it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto add = [menu](const char *name, const QString &text, auto f) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        QObject::connect(a, &QAction::triggered, menu, f);
        return a;
    };
    switch (which) {
    case RoomMenu::PlacedObject:
        menu->setObjectName(QStringLiteral("popupobj"));
        add("entfernen1", uiText(UiText::Remove), [this] { m_editor.removeSelectedObject(); });
        add("openobject1", uiText(UiText::ShowInObjectwindow),
            [this] { m_editor.showSelectedInEditor(); });
        add("setback1", uiText(UiText::SetToBack), [this] { m_editor.setSelectedToBack(); });
        add("setfront1", uiText(UiText::SetToFront), [this] { m_editor.setSelectedToFront(); });
        break;
    case RoomMenu::PlacedCharacter:
        menu->setObjectName(QStringLiteral("popupchar"));
        add("Entfernen2", uiText(UiText::Remove), [this] { m_editor.removeSelectedCharacter(); });
        add("openchar1", uiText(UiText::ShowInCharacterwindow),
            [this] { m_editor.showSelectedInEditor(); });
        add("setback2", uiText(UiText::SetToBack), [this] { m_editor.setSelectedToBack(); });
        add("setfront2", uiText(UiText::SetToFront), [this] { m_editor.setSelectedToFront(); });
        break;
    case RoomMenu::Background: {
        menu->setObjectName(QStringLiteral("popupbg"));
        const Room *r = m_editor.room();
        add("removebg1", uiText(UiText::RemoveBackground_233), [this] {
            m_editor.removeBackground();
        })->setEnabled(r && !r->mainimage.isEmpty());
        add("removeparalax1", uiText(UiText::RemoveParallaxBackground), [this] {
            m_editor.removeParallaxBackground();
        })->setEnabled(r && !r->paraimage.isEmpty());
        break;
    }
    case RoomMenu::AddBackground: {
        menu->setObjectName(QStringLiteral("popupaddbg"));
        // Copied when the menu opens. The drop handler sets m_mediaImage just before it opens this
        // menu.
        const QString image = m_mediaImage;
        add("addbg1", uiText(UiText::AddAsBackground),
            [this, image] { m_editor.setMainImage(image); });
        add("addparalax1", uiText(UiText::AddAsParallaxBackground),
            [this, image] { m_editor.setParallaxImage(image); });
        break;
    }
    case RoomMenu::WalkmapPen:
        menu->setObjectName(QStringLiteral("popuppen"));
        add("copyscript1", uiText(UiText::CopyWalkmapScript), [this] {
            m_editor.copyScript();
        })->setEnabled(m_editor.canCopyScript());
        add("pastescript1", uiText(UiText::PasteWalkmapScript), [this] {
            m_editor.pasteScript();
        })->setEnabled(m_editor.canPasteScript());
        add("editscript1", uiText(UiText::EditScript), [this] { m_editor.editCellScript(); });
        break;
    case RoomMenu::ItemField:
        menu->setObjectName(QStringLiteral("popupitem"));
        add("feldentfernen1", uiText(UiText::RemoveField), [this] { m_editor.removeItemField(); });
        break;
    case RoomMenu::None:
        break;
    }
    m_lastMenu = menu;
    // popup() returns at once; the chosen action runs later through its connection.
    menu->popup(globalPos);
}

bool RoomWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panels->roomPanel())
        return viewEvent(event);
    if (watched == m_panels->minipanel())
        return minipanelEvent(event);
    // On the mirror box a press and every move are consumed. Moves reach the editor only while the
    // left button is held.
    if (watched == m_mirror) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_editor.mirrorPress(static_cast<QMouseEvent *>(event)->position().toPoint());
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            auto *e = static_cast<QMouseEvent *>(event);
            if (e->buttons() & Qt::LeftButton)
                m_editor.mirrorDrag(e->position().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool RoomWindow::viewEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        // Forwards the position and the held buttons. Returning true keeps the view widget from
        // handling the move itself.
        m_editor.mouseMove(e->position().toPoint(), e->buttons());
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // A double click is also the second press: it acts on its own, then
        // as the press it is.
        m_editor.doubleClick();
        // The editor gets doubleClick() first, then the same call as a single press.
        [[fallthrough]];
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        // Focus is taken on press so that key presses reach this filter through the view.
        m_panels->roomPanel()->setFocus();
        // The editor's answer names a menu to open at the pointer, or None, which openMenu()
        // ignores.
        openMenu(m_editor.mouseDown(e->position().toPoint(), e->button()),
                 e->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        openMenu(m_editor.mouseUp(e->position().toPoint(), e->button()),
                 e->globalPosition().toPoint());
        return true;
    }
    case QEvent::Leave:
        m_editor.mouseLeave();
        // Returns false so the widget still gets its own leave event.
        return false;
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
        // A menu, a dialog or another window took the pointer and the keys:
        // the release of a button held on the view may never come here.
        m_editor.cutGesture();
        return false;
    case QEvent::Resize:
        // The editor learns the view's size on each resize of the room panel.
        m_editor.setPanelSize(m_panels->roomPanel()->size());
        return false;
    case QEvent::KeyPress:
        // Keys the editor does not take return false and travel on as usual.
        return m_editor.keyDown(static_cast<QKeyEvent *>(event)->key());
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *e = static_cast<QDropEvent *>(event);
        // elementDrag and imageDrag map a drag source to what it carries. Either may be unset, and
        // then that kind of drop is refused.
        const bool element = elementDrag && m_editor.acceptsElementDrop(elementDrag(e->source()));
        const bool image = imageDrag && m_editor.room() && imageDrag(e->source()).has_value();
        // A copy, never a move: the trees keep what was dragged out of them.
        if (element || image) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        const QPoint at = e->position().toPoint();
        // An element is tried first; the source is tried as an image only when the editor refuses
        // it as an element.
        if (elementDrag) {
            if (const auto element = elementDrag(e->source());
                m_editor.acceptsElementDrop(element)) {
                m_editor.dropElement(*element, at);
                e->setDropAction(Qt::CopyAction);
                e->accept();
                m_panels->roomPanel()->setFocus();
                return true;
            }
        }
        if (imageDrag && m_editor.room()) {
            if (const auto image = imageDrag(e->source())) {
                m_mediaImage = *image;
                e->setDropAction(Qt::CopyAction);
                e->accept();
                // The drop point is mapped to screen coordinates for the menu that offers it as
                // background or parallax background.
                openMenu(m_editor.dropImage(), m_panels->roomPanel()->mapToGlobal(at));
            }
        }
        // Drops are consumed even when nothing was accepted.
        return true;
    }
    default:
        return false;
    }
}

bool RoomWindow::minipanelEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        // Uses the view rectangle the minipanel drew last, so hit tests match what is on screen.
        m_editor.minimapMove(e->position().toPoint(), m_panels->viewRect());
        m_panels->minipanel()->setCursor(m_editor.cursor());
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: { // the second of two quick clicks
        auto *e = static_cast<QMouseEvent *>(event);
        const MinimapAction action = m_editor.minimapDown(e->position().toPoint(), e->button());
        // ChooseLight opens a colour dialog seeded with the room's light; a cancelled dialog
        // changes nothing. ToggleFullscreen is passed on as a signal.
        if (action == MinimapAction::ChooseLight) {
            const Room *r = m_editor.room();
            const QColor chosen =
                QColorDialog::getColor(QColor(r->light.red, r->light.green, r->light.blue), this);
            if (chosen.isValid())
                m_editor.setLight(chosen.red(), chosen.green(), chosen.blue());
        } else if (action == MinimapAction::ToggleFullscreen) {
            emit fullscreenRequested();
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        // Releases always reach the editor, whatever the press started.
        m_editor.minimapUp();
        return true;
    default:
        return false;
    }
}

} // namespace bramblet
