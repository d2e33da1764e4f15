/*
 * Implements the frame editor pages whose panel shows two pictures per frame: TwoPicturePage holds
 * the shared TwoPicturePanel view, width and height boxes, and mouse, key and drop handling, while
 * ObjectEditorPage and CharacterEditorPage add their own widgets and layout. Edits go through
 * m_core->edit with a callback on the Project, and refresh() then reloads the widgets from the
 * project. Panel press, release and drop return result codes that the page turns into dialogs or
 * popup menus. Size changes run relayout(), which resizes the panel and any docked window.
 * Character settings are written through an editCharacter helper that does nothing when no
 * character is open.
 */
#include "editors/frames/twopicturepage.h"

#include "editors/core/frames/characteractions.h"
#include "editors/renderpanel.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "widgets/dockedwindow.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QVBoxLayout>

namespace bramblet {

namespace {

// Builds a 48-pixel-wide box that takes only up to maxDigits decimal digits; with maxDigits 4 the
// pattern is [0-9]{0,4}, so "12345" cannot be typed while an empty box is allowed. The validator
// is parented to the box and goes away with it.
QLineEdit *digitBox(int maxDigits)
{
    auto *box = new QLineEdit;
    box->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(maxDigits)), box));
    box->setFixedWidth(48);
    return box;
}

} // namespace

// The kind chooses both the render panel type and the panel policy: Character gets the character
// ones, and any other kind gets the object ones. m_view can use *m_core because the base class is
// built before members.
TwoPicturePage::TwoPicturePage(const FrameEditorEnv &env, FrameEditorKind kind,
                               PreviewAnimation &preview, QWidget *parent)
    : FrameEditorPage(env, kind,
                      kind == FrameEditorKind::Character ? RenderPanel::Character
                                                         : RenderPanel::Object,
                      preview, parent)
    , m_view(*m_core,
             kind == FrameEditorKind::Character ? characterPanelPolicy() : objectPanelPolicy(),
             &env.host->imageCache())
    , m_maxEditorSize(env.maxEditorSize)
{
    // Both boxes are limited to four digits.
    m_widthBox = digitBox(4);
    m_heightBox = digitBox(4);
    // Each box tells the shared handler which dimension it belongs to.
    connect(m_widthBox, &QLineEdit::editingFinished, this, [this] { sizeBoxDone(true); });
    connect(m_heightBox, &QLineEdit::editingFinished, this, [this] { sizeBoxDone(false); });
    // The panel takes the view's starting size until the first relayout() replaces it.
    m_panel->setFixedSize(m_view.panelSize);
}

void TwoPicturePage::draw(render::Canvas &canvas)
{
    // The second system font is passed only when the host has one; otherwise the view gets
    // nullptr.
    DrawResources res { &m_host.imageCache(), &m_host.systemFont(),
                        m_host.hasSystemFont2() ? &m_host.systemFont2() : nullptr };
    // The background colour is copied in on every draw, so a new m_backColour shows at the next
    // draw.
    m_view.backColour = m_backColour;
    m_view.render(canvas, res);
}

void TwoPicturePage::refresh()
{
    FrameEditorPage::refresh();
    // With no element open the size boxes show 100 and the panel is disabled until one is opened.
    const bool open = m_core->hasElement();
    m_widthBox->setText(open ? QString::number(m_view.elementWidth()) : QStringLiteral("100"));
    m_heightBox->setText(open ? QString::number(m_view.elementHeight()) : QStringLiteral("100"));
    m_panel->setEnabled(open);
    relayout();
}

void TwoPicturePage::hideEvent(QHideEvent *event)
{
    // A closed editor plays nothing, its frame sounds included; a minimised
    // main window closes nothing.
    if (!event->spontaneous())
        m_core->stopPreview();
    FrameEditorPage::hideEvent(event);
}

void TwoPicturePage::relayout()
{
    // The view computes its layout within m_maxEditorSize, and the panel is fixed to the result.
    const PanelWindowLayout l = m_view.relayout(m_maxEditorSize.width(), m_maxEditorSize.height());
    m_panel->setFixedSize(l.panel);
    // In a docked window both the page and the window are resized to the new panel size.
    if (m_window) {
        adjustSize();
        m_window->adjustSize();
    }
    // Runs after every relayout, including the ones caused by size boxes and panel presses.
    changed();
}

void TwoPicturePage::sizeBoxDone(bool width)
{
    QLineEdit *box = width ? m_widthBox : m_heightBox;
    bool sizeChanged = false;
    // applySize parses the text and returns what the box should show, and it sets sizeChanged only
    // when the size really changed.
    box->setText(m_view.applySize(width, box->text(), &sizeChanged));
    // Confirming the same value again triggers neither a relayout nor sizesChanged().
    if (sizeChanged) {
        relayout();
        sizesChanged();
    }
}

void TwoPicturePage::panelMousePress(QMouseEvent *event)
{
    // The second argument tells the view whether the right button was pressed; the view's result
    // decides which page action runs.
    switch (m_view.press(event->position().toPoint(), event->button() == Qt::RightButton)) {
    case TwoPicturePanel::PressResult::ChooseColour:
        chooseColour();
        break;
    case TwoPicturePanel::PressResult::Reload:
        reloadImages();
        break;
    case TwoPicturePanel::PressResult::Relayout:
        relayout();
        break;
    case TwoPicturePanel::PressResult::Nothing:
        break;
    }
}

void TwoPicturePage::panelMouseMove(QMouseEvent *event)
{
    m_view.drag(event->position().toPoint());
    // The pointing hand marks the two scroll thumbs while hovering, and every other zone shows the
    // arrow.
    const bool thumb =
        m_view.hotZone == FrameZone::VScrollThumb || m_view.hotZone == FrameZone::HScrollThumb;
    m_panel->setCursor(thumb ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TwoPicturePage::panelMouseRelease(QMouseEvent *event)
{
    const TwoPicturePanel::PictureMenu menu =
        m_view.release(event->position().toPoint(), event->button() == Qt::RightButton);
    // When the view offers neither remove nor exchange, no popup appears.
    if (!menu.any())
        return;
    QMenu popup;
    if (menu.remove)
        connect(popup.addAction(uiText(UiText::Remove)), &QAction::triggered, this,
                &TwoPicturePage::removePicked);
    if (menu.exchange)
        connect(popup.addAction(uiText(UiText::Exchange)), &QAction::triggered, this,
                [this] { m_view.exchangePictures(); });
    // exec blocks until the menu closes, so the refresh below runs after any chosen action, and
    // also when the menu is dismissed.
    popup.exec(event->globalPosition().toPoint());
    refresh();
}

void TwoPicturePage::removePicked()
{
    // Confirmation is skipped when the project sets silentDelete or when there is no messages
    // object; otherwise any answer but Yes cancels.
    if (!m_document.project().silentDelete && m_env.messages
        && m_env.messages->confirm(uiText(UiText::Really)) != Messages::Answer::Yes)
        return;
    m_view.removePickedPicture();
    refresh();
}

void TwoPicturePage::panelKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        // Arrow keys move the picked picture one step in that direction.
        m_view.nudgePicked(-1, 0);
        break;
    case Qt::Key_Right:
        m_view.nudgePicked(1, 0);
        break;
    case Qt::Key_Up:
        m_view.nudgePicked(0, -1);
        break;
    case Qt::Key_Down:
        m_view.nudgePicked(0, 1);
        break;
    case Qt::Key_Delete:
        // Delete takes the same confirmation path as the popup's remove entry.
        removePicked();
        break;
    default:
        break;
    }
}

bool TwoPicturePage::panelAcceptsDrop(QPoint pos, const MediaDrag &drag)
{
    // The hover flag and position are stored in the view for drawing, and the same flag answers
    // whether the drop is accepted.
    m_view.dropHover = m_view.acceptsDrop(pos, drag);
    m_view.dropHoverPos = pos;
    return m_view.dropHover;
}

void TwoPicturePage::panelDragLeft()
{
    // Clears the drop highlight when the drag leaves without dropping.
    m_view.dropHover = false;
}

void TwoPicturePage::panelDrop(QPoint pos, const MediaDrag &drag)
{
    switch (m_view.drop(pos, drag)) {
    // The view cannot tell which picture to replace, so a menu lists both with the frame's current
    // image names.
    case TwoPicturePanel::DropResult::AskWhichPicture: {
        const AnimationFrame f = m_core->currentFrame();
        QMenu popup;
        // The dragged name is copied and captured by value, so the menu actions keep their own
        // copy.
        const QString name = drag.name;
        connect(popup.addAction(uiText(UiText::ExchangeFirstImage) + QStringLiteral(" (") + f.image1
                                + u')'),
                &QAction::triggered, this,
                [this, name] { m_view.replacePicture(PanelPick::Image1, name); });
        connect(popup.addAction(uiText(UiText::ExchangeSecondImage) + QStringLiteral(" (")
                                + f.image2 + u')'),
                &QAction::triggered, this,
                [this, name] { m_view.replacePicture(PanelPick::Image2, name); });
        popup.exec(m_panel->mapToGlobal(pos));
        break;
    }
    // These results are handled inside the view, so the page has nothing more to do.
    case TwoPicturePanel::DropResult::StoredAndResized:
    case TwoPicturePanel::DropResult::Stored:
    case TwoPicturePanel::DropResult::Refused:
        break;
    }
}

void TwoPicturePage::mediaDroppedOnFrame(int target, const MediaDrag &drag)
{
    // Called for drops on a frame of the frame grid, where the view stores the media in that
    // frame.
    m_view.dropOnFrame(target, drag);
    refresh();
}

// --- Object ---------------------------------------------------------------------------

ObjectEditorPage::ObjectEditorPage(const FrameEditorEnv &env, PreviewAnimation &preview,
                                   QWidget *parent)
    : TwoPicturePage(env, FrameEditorKind::Object, preview, parent)
{
    // Clicking writes drawadd of the open object through one core edit.
    m_lighted = new QCheckBox(uiText(UiText::LightedObject));
    connect(m_lighted, &QCheckBox::clicked, this, [this](bool on) {
        m_core->edit([&](Project &p) { p.objects.at(m_core->element()).drawadd = on; });
    });
    // Order from top to bottom: states, frames, the size and lighted row, the centred panel, then
    // speed.
    m_layout->addWidget(m_stateLabel);
    m_layout->addWidget(m_stateGrid);
    m_layout->addWidget(m_frameLabel);
    m_layout->addWidget(m_frameGrid);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(uiText(UiText::Width)));
    row->addWidget(m_widthBox);
    row->addWidget(new QLabel(uiText(UiText::Height)));
    row->addWidget(m_heightBox);
    row->addSpacing(10);
    row->addWidget(m_lighted);
    row->addStretch();
    m_layout->addLayout(row);
    m_layout->addWidget(m_panel, 0, Qt::AlignHCenter);
    m_layout->addWidget(m_speedLabel);
    m_layout->addWidget(m_speed);
    // The layout keeps the page at its contents' size, so relayout() changes the page size when
    // the panel grows.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
    refresh();
}

QString ObjectEditorPage::colourKey() const
{
    // A fixed key that is distinct from the character page's key.
    return QStringLiteral("Objekt Farbe");
}

QString ObjectEditorPage::title() const
{
    // Shows the object name in parentheses, or the no-object text.
    return m_core->hasElement() ? uiText(UiText::ObjectParen) + m_core->elementName() + u')'
                                : uiText(UiText::ObjectNone);
}

void ObjectEditorPage::setEditingEnabled(bool on)
{
    TwoPicturePage::setEditingEnabled(on);
    // Beyond the base widgets, this page also enables or disables its size boxes and the lighted
    // box.
    for (QWidget *w : std::initializer_list<QWidget *> { m_widthBox, m_heightBox, m_lighted })
        w->setEnabled(on);
}

void ObjectEditorPage::refresh()
{
    TwoPicturePage::refresh();
    // Left unchecked when no object is open.
    m_lighted->setChecked(m_core->hasElement()
                          && m_document.project().objects.at(m_core->element()).drawadd);
}

// --- Character ----------------------------------------------------------------------------

CharacterEditorPage::CharacterEditorPage(const FrameEditorEnv &env, PreviewAnimation &preview,
                                         QWidget *parent)
    : TwoPicturePage(env, FrameEditorKind::Character, preview, parent)
{
    m_actions = new QComboBox;
    // Up to 36 action names show at once before the list scrolls.
    m_actions->setMaxVisibleItems(36);
    m_customise = new QPushButton(uiText(UiText::Customize));
    m_playTime = new QLabel;
    m_walkSpeed = new QComboBox;
    // Walk speeds run from 1 to 15, and list index i holds speed i+1.
    m_walkSpeed->addItem(QStringLiteral("1   slow"));
    for (int i = 2; i <= 15; ++i)
        m_walkSpeed->addItem(QString::number(i));
    m_font = new QComboBox;
    m_walkSound = new QLineEdit;
    // Start zoom takes up to three digits.
    m_startZoom = digitBox(3);
    m_dontZoom = new QCheckBox(uiText(UiText::DoNotZoom));
    m_realLeft = new QCheckBox(uiText(UiText::UseRealLeftanimations));
    m_memory = new QCheckBox(uiText(UiText::MemoryResistant));
    m_ghost = new QCheckBox(uiText(UiText::GhostMode));
    m_textColour = new QPushButton;
    m_textColour->setFixedSize(40, 18);
    // Filled before layout so the combo box has its entries when it is sized.
    fillActions();

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(uiText(UiText::Action)), 0, 0);
    top->addWidget(m_actions, 1, 0);
    top->addWidget(m_customise, 1, 1);
    top->addWidget(new QLabel(uiText(UiText::Width)), 0, 2);
    top->addWidget(m_widthBox, 1, 2);
    top->addWidget(new QLabel(uiText(UiText::Height)), 0, 3);
    top->addWidget(m_heightBox, 1, 3);
    top->addWidget(new QLabel(uiText(UiText::TextColor_344)), 0, 4);
    top->addWidget(m_textColour, 1, 4);
    m_layout->addLayout(top);
    auto *frames = new QHBoxLayout;
    frames->addWidget(m_frameLabel);
    frames->addStretch();
    frames->addWidget(m_playTime);
    m_layout->addLayout(frames);
    m_layout->addWidget(m_frameGrid);
    m_layout->addWidget(m_panel, 0, Qt::AlignHCenter);
    auto *speedRow = new QGridLayout;
    speedRow->addWidget(m_speedLabel, 0, 0);
    speedRow->addWidget(m_speed, 1, 0);
    speedRow->addWidget(new QLabel(uiText(UiText::WalkSpeed)), 0, 1);
    speedRow->addWidget(m_walkSpeed, 1, 1);
    m_layout->addLayout(speedRow);
    m_options = new QFrame;
    m_options->setFrameShape(QFrame::StyledPanel);
    auto *opts = new QGridLayout(m_options);
    opts->addWidget(new QLabel(uiText(UiText::Font)), 0, 0);
    opts->addWidget(m_font, 0, 1);
    opts->addWidget(new QLabel(uiText(UiText::WalkingSound)), 1, 0);
    opts->addWidget(m_walkSound, 1, 1);
    opts->addWidget(m_dontZoom, 2, 0);
    opts->addWidget(m_realLeft, 2, 1);
    opts->addWidget(m_memory, 3, 0);
    opts->addWidget(m_ghost, 3, 1);
    auto *zoomRow = new QHBoxLayout;
    zoomRow->addWidget(new QLabel(QStringLiteral("Start Zoom")));
    zoomRow->addWidget(m_startZoom);
    zoomRow->addWidget(new QLabel(QStringLiteral("%")));
    zoomRow->addStretch();
    opts->addLayout(zoomRow, 4, 0, 1, 2);
    m_layout->addWidget(m_options);
    m_layout->setSizeConstraint(QLayout::SetFixedSize);

    // Returns the open character from the project, or nullptr when none is open.
    const auto character = [this]() -> const CharacterDefinition * {
        return m_core->hasElement() ? &m_document.project().characters.at(m_core->element())
                                    : nullptr;
    };
    // One edit of the open character; `change` may return false for "no
    // change".
    const auto editCharacter = [this](auto &&change) {
        if (!m_core->hasElement())
            return;
        // The element index is read before the edit and captured for the callback.
        const int element = m_core->element();
        m_core->edit([&](Project &p) { return changeMade(change, p.characters.at(element)); });
    };
    // The list is zero-based and states are one-based, so index 0 selects state 1.
    connect(m_actions, &QComboBox::activated, this, [this](int index) {
        m_view.selectState(index + 1);
        refresh();
    });
    connect(m_customise, &QPushButton::clicked, this, &CharacterEditorPage::showActionMenu);
    connect(m_walkSpeed, &QComboBox::activated, this, [editCharacter](int index) {
        // Index 0 to 14 is stored as walk speed 1 to 15.
        editCharacter([&](CharacterDefinition &c) { c.walkspeed = quint8(index + 1); });
    });
    connect(m_font, &QComboBox::activated, this, [this, editCharacter](int index) {
        // Each font entry carries its font number as data, and Default carries 0.
        editCharacter([&](CharacterDefinition &c) { c.selfont = m_font->itemData(index).toInt(); });
    });
    connect(m_walkSound, &QLineEdit::editingFinished, this, [this, character, editCharacter] {
        if (!character())
            return;
        // The trimmed text is written back to the box, and the project is edited only when it
        // differs from the stored sound.
        const QString sound = m_walkSound->text().trimmed();
        m_walkSound->setText(sound);
        editCharacter([&](CharacterDefinition &c) {
            if (c.walksound == sound)
                return false;
            c.walksound = sound;
            return true;
        });
    });
    connect(m_startZoom, &QLineEdit::editingFinished, this, [this, character, editCharacter] {
        const CharacterDefinition *c = character();
        if (!c)
            return;
        // The typed text is converted together with the current charzoom, and the box then shows
        // the resulting number.
        const int zoom = startZoomFromText(m_startZoom->text(), c->charzoom);
        m_startZoom->setText(QString::number(zoom));
        editCharacter([&](CharacterDefinition &edited) {
            // An unchanged zoom returns false, so no edit is recorded.
            if (edited.charzoom == zoom)
                return false;
            edited.charzoom = zoom;
            return true;
        });
    });
    // Binds a check box to one bool member of the character through a member pointer, so each of
    // the four options needs one call.
    const auto option = [this, editCharacter](QCheckBox *box, bool CharacterDefinition::*field) {
        connect(box, &QCheckBox::clicked, this, [editCharacter, field](bool on) {
            editCharacter([&](CharacterDefinition &c) { c.*field = on; });
        });
    };
    option(m_dontZoom, &CharacterDefinition::dontzoom);
    option(m_realLeft, &CharacterDefinition::useleft);
    option(m_memory, &CharacterDefinition::memres);
    option(m_ghost, &CharacterDefinition::ghost);
    connect(m_textColour, &QPushButton::clicked, this, [this, character, editCharacter] {
        const CharacterDefinition *c = character();
        if (!c)
            return;
        // The colour is kept as the game reads it, blue first.
        const quint32 bgr = c->textcolor;
        // Unpacks the low byte as red, then green, then blue; for example 0x00336699 gives red
        // 0x99, green 0x66 and blue 0x33.
        const QColor initial(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
        const QColor chosen = QColorDialog::getColor(initial, this);
        // A cancelled dialog returns an invalid colour and leaves the character unchanged.
        if (!chosen.isValid())
            return;
        editCharacter([&](CharacterDefinition &edited) {
            // Packs the colour back in the same byte order that was read above.
            edited.textcolor = TColor(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
        });
        // Repaints the colour button from the stored value.
        refresh();
    });
    refresh();
}

QString CharacterEditorPage::colourKey() const
{
    return QStringLiteral("Char Farbe");
}

QString CharacterEditorPage::title() const
{
    return m_core->hasElement() ? uiText(UiText::CharacterParen) + m_core->elementName() + u')'
                                : uiText(UiText::CharacterNone);
}

void CharacterEditorPage::fillActions()
{
    // A default character supplies the action captions when none is open.
    static const CharacterDefinition blank = [] {
        CharacterDefinition c;
        return c;
    }();
    const CharacterDefinition &c =
        m_core->hasElement() ? m_document.project().characters.at(m_core->element()) : blank;
    // Blocks the combo box's signals while it is cleared and refilled.
    const QSignalBlocker block(m_actions);
    m_actions->clear();
    for (int a = 1; a <= kCharActions; ++a)
        m_actions->addItem(actionCaption(c, a));
    // The core state is one-based, so it is mapped to the zero-based index.
    m_actions->setCurrentIndex(m_core->state() - 1);
}

void CharacterEditorPage::fillFonts()
{
    // Remembers the chosen font number so it can be selected again after the refill.
    const int previous = m_font->currentData().toInt();
    const QSignalBlocker block(m_font);
    m_font->clear();
    m_font->addItem(QStringLiteral("Default"), 0);
    const Project &p = m_document.project();
    // Lists only font numbers 1 to 99 that exist and have a name, shown as "number - name (size)".
    for (int n = 1; n <= 99; ++n) {
        const GameFont *f = p.fonts.get(n);
        if (f && !f->name.isEmpty())
            m_font->addItem(QStringLiteral("%1 - %2 (%3)").arg(n).arg(f->name).arg(f->size), n);
    }
    const int index = m_font->findData(previous);
    // When the previous font is gone, the list falls back to Default.
    m_font->setCurrentIndex(index < 0 ? 0 : index);
}

// Refills the font list and selects the open character's font.
void CharacterEditorPage::showFont()
{
    // The game fonts may have changed since the list was filled.
    fillFonts();
    if (!m_core->hasElement())
        return;
    const CharacterDefinition &c = m_document.project().characters.at(m_core->element());
    // The lookup is by font number, not by list position.
    int fontIndex = m_font->findData(c.selfont);
    if (fontIndex < 0) {
        // A font that is gone falls back to the default, in the project too.
        const int element = m_core->element();
        m_core->edit([&](Project &p) { p.characters.at(element).selfont = 0; });
        fontIndex = 0;
    }
    m_font->setCurrentIndex(fontIndex);
}

void CharacterEditorPage::fontsChanged()
{
    // Deleting or moving a font renumbers every character's font, so the
    // list must show the new numbers before the next choice is stored.
    showFont();
}

void CharacterEditorPage::setEditingEnabled(bool on)
{
    TwoPicturePage::setEditingEnabled(on);
    // The options frame is disabled as a whole, so this covers every control inside it.
    for (QWidget *w :
         std::initializer_list<QWidget *> { m_actions, m_customise, m_widthBox, m_heightBox,
                                            m_walkSpeed, m_options, m_textColour, m_playTime })
        w->setEnabled(on);
}

void CharacterEditorPage::handover(const HandoverRequest &request)
{
    // Fonts are refilled before the base handover runs, so the list is current when the page takes
    // over.
    fillFonts();
    TwoPicturePage::handover(request);
}

void CharacterEditorPage::refreshPlayTime()
{
    // The time shown is derived from the last picture frame (or zero) and the current speed.
    m_playTime->setText(actionPlayTime(m_core->lastPictureFrameOrZero(), m_core->speed()));
}

void CharacterEditorPage::stateChanged()
{
    // A state change only needs the play time to be updated.
    refreshPlayTime();
}

void CharacterEditorPage::refresh()
{
    TwoPicturePage::refresh();
    // The action list and play time are updated even when no character is open.
    fillActions();
    refreshPlayTime();
    if (!m_core->hasElement())
        return;
    const CharacterDefinition &c = m_document.project().characters.at(m_core->element());
    // Stored speeds out of range are clamped to the list: 0 shows index 0, and 20 shows index 14.
    m_walkSpeed->setCurrentIndex(std::clamp(int(c.walkspeed) - 1, 0, 14));
    m_dontZoom->setChecked(c.dontzoom);
    m_realLeft->setChecked(c.useleft);
    m_memory->setChecked(c.memres);
    m_ghost->setChecked(c.ghost);
    m_startZoom->setText(QString::number(c.charzoom));
    m_walkSound->setText(c.walksound);
    // May reset the character's font in the project when that font no longer exists.
    showFont();
    const quint32 bgr = c.textcolor;
    // The button colour uses the same byte order as the colour dialog.
    m_textColour->setStyleSheet(QStringLiteral("background-color: rgb(%1,%2,%3)")
                                    .arg(bgr & 0xFF)
                                    .arg((bgr >> 8) & 0xFF)
                                    .arg((bgr >> 16) & 0xFF));
}

bool CharacterEditorPage::ask(const QString &question)
{
    // Returns false when there is no messages object, so confirmed actions do not run without one.
    return m_env.messages && m_env.messages->confirm(question) == Messages::Answer::Yes;
}

void CharacterEditorPage::showActionMenu()
{
    if (!m_core->hasElement())
        return;
    // The action caption is read before the menu opens and is used in the questions and the rename
    // default.
    const QString caption = m_actions->currentText();
    QMenu menu;
    QAction *copy = menu.addAction(uiText(UiText::CopyAction));
    QAction *paste = menu.addAction(uiText(UiText::PasteAction));
    // Paste is enabled only when canPasteAction allows it for the project; copy asks nothing.
    paste->setEnabled(canPasteAction(m_document.project()));
    QAction *reset = menu.addAction(uiText(UiText::DeleteAction));
    QAction *rename = menu.addAction(uiText(UiText::RenameAction));
    rename->setEnabled(actionRenamable(m_core->state()));
    QAction *sizes = menu.addAction(uiText(UiText::EqualizeAllSizesAndFootpoints_347));
    QAction *all = menu.addAction(uiText(UiText::EqualizeAllActionsLikeTheSelected));
    QAction *chosen = menu.exec(QCursor::pos());
    if (chosen == copy)
        copyAction(*m_core);
    else if (chosen == paste
             && ask(caption + QStringLiteral(" : ") + uiText(UiText::DoYouWantToReplaceThis)))
        pasteAction(*m_core);
    else if (chosen == reset
             && ask(caption + QStringLiteral(" : ") + uiText(UiText::DoYouWantToResetThis)))
        resetAction(*m_core);
    else if (chosen == sizes && ask(uiText(UiText::EqualizeAllSizesAndFootpoints)))
        equaliseSizes(*m_core);
    else if (chosen == all && ask(uiText(UiText::EqualizeAllActions)))
        equaliseActions(*m_core);
    else if (chosen == rename && m_env.askActionName) {
        // Renaming goes to the environment's name prompt when one is set, and the widgets listed
        // in blocked are passed along with it.
        TextEntryRequest request;
        request.mode = TextEntryMode::RenameAction;
        request.character = m_core->element();
        // extraAction is the current state minus 16.
        request.extraAction = m_core->state() - 16;
        QList<QWidget *> blocked { m_env.mainWindow };
        if (m_window)
            blocked << m_window;
        m_env.askActionName(request, caption, blocked);
    } else if (chosen == rename) {
        bool ok = false;
        const QString name =
            QInputDialog::getText(this, uiText(UiText::RenameAction), uiText(UiText::ActionName),
                                  QLineEdit::Normal, caption, &ok);
        // A cancelled dialog or an empty name leaves the action name unchanged.
        if (ok && !name.isEmpty())
            renameAction(*m_core, name);
    }
    // Runs after every choice, including none, so the action captions show any rename or paste.
    refresh();
}

} // namespace bramblet
