/*
 * The item and cursor pages. Each builds on FrameEditorPage with its own kind and render panel,
 * lays the shared widgets out in a fixed-size column with its own extras, and forwards panel mouse
 * and drop events to its view object m_view. When a press result asks for it, the page opens the
 * colour chooser or reloads the images. The item page keeps its preview size in the settings file
 * across show and hide events that the program causes. The cursor page writes the right-click mode
 * and the wheel option to the project through document edits, and it rebuilds its command list
 * when the settings change.
 */
#include "editors/frames/smallpages.h"

#include "base/settingsfile.h"
#include "base/text.h"
#include "editors/renderpanel.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/texts/uitext.h"
#include "startup/settingskeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace bramblet {

namespace {

// Keys in the settings file under workDir that hold the item preview's width and height.
const char *const kItemWidthKey = "Gegenstand Breite";
const char *const kItemHeightKey = "Gegenstand Hoehe";

DrawResources resourcesOf(RenderHost &host)
{
    // The second system font is optional and is passed as null when the host has none.
    return { &host.imageCache(), &host.systemFont(),
             host.hasSystemFont2() ? &host.systemFont2() : nullptr };
}

} // namespace

// --- Item -----------------------------------------------------------------------------

ItemEditorPage::ItemEditorPage(const FrameEditorEnv &env, PreviewAnimation &preview,
                               QWidget *parent)
    : FrameEditorPage(env, FrameEditorKind::Item, RenderPanel::Item, preview, parent)
    , m_view(*m_core)
{
    m_core->preview().playing = true;
    m_script = new QPushButton(uiText(UiText::EditScript));
    connect(m_script, &QPushButton::clicked, this, [this] {
        if (m_core->hasElement() && editScript)
            editScript(QStringLiteral("1") + m_core->elementName());
    });
    m_panel->setFixedSize(panelSize());
    m_layout->addWidget(m_stateLabel);
    m_layout->addWidget(m_stateGrid);
    m_layout->addWidget(m_frameLabel);
    m_layout->addWidget(m_frameGrid);
    m_layout->addWidget(m_panel, 0, Qt::AlignHCenter);
    m_layout->addWidget(m_speedLabel);
    m_layout->addWidget(m_speed);
    m_layout->addWidget(m_script, 0, Qt::AlignRight);
    // SetFixedSize makes the page take its layout's size hint, so the window follows the widgets
    // added above.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
    refresh();
}

QString ItemEditorPage::colourKey() const
{
    return QStringLiteral("Gegenstand Farbe");
}

QString ItemEditorPage::title() const
{
    return m_core->hasElement() ? uiText(UiText::ItemParen) + m_core->elementName() + u')'
                                : uiText(UiText::ItemNone);
}

void ItemEditorPage::setEditingEnabled(bool on)
{
    // The base class goes first, then the item's own script button and panel.
    FrameEditorPage::setEditingEnabled(on);
    m_script->setEnabled(on);
    m_panel->setEnabled(on);
}

void ItemEditorPage::handover(const HandoverRequest &request)
{
    FrameEditorPage::handover(request);
    // The item preview plays again once the request is carried out.
    m_core->preview().playing = true;
}

void ItemEditorPage::showEvent(QShowEvent *event)
{
    // Show events from the window system skip the settings file; only shows that the program
    // causes read the stored size.
    if (event->spontaneous()) {
        FrameEditorPage::showEvent(event);
        return;
    }
    const QString file = QLatin1String(kSettingsFile);
    // A stored size outside the box's range, or no number, counts as none.
    for (const auto &[key, target] : { std::pair { kItemWidthKey, &m_view.previewWidth },
                                       std::pair { kItemHeightKey, &m_view.previewHeight } }) {
        // Only positive numbers are clamped and applied; a missing, non-numeric or non-positive
        // value leaves the current size.
        if (const std::optional<int> v =
                parseInt(readIniValue(file, m_env.workDir, QLatin1String(key)));
            v && *v > 0)
            *target = clampItemPreviewSize(*v);
    }
    FrameEditorPage::showEvent(event);
}

void ItemEditorPage::hideEvent(QHideEvent *event)
{
    if (event->spontaneous()) {
        FrameEditorPage::hideEvent(event);
        return;
    }
    // The size is written only on hides that the program causes, pairing with the read in
    // showEvent.
    const QString file = QLatin1String(kSettingsFile);
    writeIniValue(file, m_env.workDir, QLatin1String(kItemWidthKey),
                  QString::number(m_view.previewWidth));
    writeIniValue(file, m_env.workDir, QLatin1String(kItemHeightKey),
                  QString::number(m_view.previewHeight));
    FrameEditorPage::hideEvent(event);
}

void ItemEditorPage::draw(render::Canvas &canvas)
{
    // The page's background colour is copied into the view on every draw, so a colour just chosen
    // shows on the next frame.
    m_view.backColour = m_backColour;
    renderItemPanel(canvas, m_document.project(), m_view.view(), resourcesOf(m_host));
}

void ItemEditorPage::panelMousePress(QMouseEvent *event)
{
    switch (m_view.press(event->position().toPoint())) {
    case ItemPanel::PressResult::ChooseColour:
        chooseColour();
        break;
    case ItemPanel::PressResult::Reload:
        reloadImages();
        break;
    default:
        break;
    }
}

void ItemEditorPage::panelMouseMove(QMouseEvent *event)
{
    m_view.panelMouse = event->position().toPoint();
    // The hot zone is recomputed on every move from the new pointer position.
    m_view.hotZone = m_view.hotZoneAt(m_view.panelMouse);
}

void ItemEditorPage::panelMouseRelease(QMouseEvent *)
{
    m_view.release();
}

bool ItemEditorPage::panelAcceptsDrop(QPoint pos, const MediaDrag &drag)
{
    return m_view.acceptsDrop(pos, drag);
}

void ItemEditorPage::panelDrop(QPoint pos, const MediaDrag &drag)
{
    m_view.drop(pos, drag);
}

// --- Cursor ---------------------------------------------------------------------------

CursorEditorPage::CursorEditorPage(const FrameEditorEnv &env, PreviewAnimation &preview,
                                   QWidget *parent)
    : FrameEditorPage(env, FrameEditorKind::Cursor, RenderPanel::Mouse, preview, parent)
    , m_view(*m_core)
{
    m_core->preview().playing = true;
    m_commandLabel = new QLabel(uiText(UiText::Command));
    m_command = new QComboBox;
    m_rightClick = new QComboBox;
    // The entry order is the rightClickMode value 0..2, which is written on activation and clamped
    // on refresh.
    m_rightClick->addItems({ uiText(UiText::ChangesTheCursorsClassic),
                             uiText(UiText::SelectsCursor1Intelligent),
                             uiText(UiText::DoesNothing) });
    m_wheel = new QCheckBox(uiText(UiText::UseMousewheel));
    m_panel->setFixedSize(panelSize());
    m_layout->addWidget(m_stateLabel);
    m_layout->addWidget(m_stateGrid);
    m_layout->addWidget(m_frameLabel);
    m_layout->addWidget(m_frameGrid);
    m_layout->addWidget(m_commandLabel);
    m_layout->addWidget(m_command);
    m_layout->addWidget(m_panel, 0, Qt::AlignHCenter);
    m_layout->addWidget(m_speedLabel);
    m_layout->addWidget(m_speed);
    m_layout->addWidget(new QLabel(uiText(UiText::RightClick)));
    m_layout->addWidget(m_rightClick);
    m_layout->addWidget(m_wheel);
    m_layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_command, &QComboBox::activated, this, [this](int entry) {
        // Signals are blocked while the index is set to what chooseCommand returns, which can
        // differ from the entry clicked.
        const QSignalBlocker block(m_command);
        m_command->setCurrentIndex(m_view.chooseCommand(entry));
    });
    connect(m_rightClick, &QComboBox::activated, this, [this](int entry) {
        m_document.edit(ProjectChange::SettingsChanged, [entry](Project &p) {
            // The edit lambda returns false when the mode already matches.
            if (p.rightClickMode == entry)
                return false;
            p.rightClickMode = entry;
            return true;
        });
        // The wheel option can only be used with mode 0.
        m_wheel->setEnabled(entry == 0);
    });
    // The verbs can change in the command settings while this window is open.
    connect(&m_document, &ProjectDocument::changed, this, [this](const ProjectChange &change) {
        if (change.kind == ProjectChange::SettingsChanged
            || change.kind == ProjectChange::ProjectOpened
            || change.kind == ProjectChange::ProjectReset)
            fillCommands();
    });
    connect(m_wheel, &QCheckBox::clicked, this, [this](bool on) {
        m_document.edit(ProjectChange::SettingsChanged,
                        [on](Project &p) { p.mousecursor.usewheel = on; });
    });
    refresh();
}

QString CursorEditorPage::colourKey() const
{
    return QStringLiteral("Mauszeiger Farbe");
}

QString CursorEditorPage::title() const
{
    return uiText(UiText::Mousecursor);
}

QString CursorEditorPage::stateCopyQuestion(int target) const
{
    return cursorStateCopyQuestion(m_core->state(), target);
}

void CursorEditorPage::fillCommands()
{
    // Signals are blocked while the list is cleared and refilled.
    const QSignalBlocker block(m_command);
    m_command->clear();
    const QStringList entries = cursorCommandEntries(m_document.project().commandSettings);
    m_command->addItems(entries);
    const bool editable = m_view.commandEditable();
    // When editable, the view picks the entry for the given entry count. Otherwise the stored
    // 1-based command of the current state is shown, floored at 0: a stored 3 shows entry 2, and a
    // stored 0 shows entry 0.
    m_command->setCurrentIndex(
        editable ? m_view.commandEntry(int(entries.size()))
                 : std::max(0, m_document.project().mousecursor.commands[m_core->state()] - 1));
    m_command->setEnabled(editable);
    m_commandLabel->setEnabled(editable);
}

void CursorEditorPage::stateSelected()
{
    // Only here: the verb list may be empty for a moment while the command
    // settings are edited, and a project is opened or reset with any state
    // shown; neither may change what the cursor stands for.
    m_view.repairCommand(int(cursorCommandEntries(m_document.project().commandSettings).size()));
}

void CursorEditorPage::stateChanged()
{
    fillCommands();
}

void CursorEditorPage::refresh()
{
    FrameEditorPage::refresh();
    // The preview is set playing again after the base refresh.
    m_core->preview().playing = true;
    fillCommands();
    const Project &p = m_document.project();
    // An out-of-range stored mode is shown clamped, so 5 shows entry 2, while the project value
    // itself is left as it is.
    m_rightClick->setCurrentIndex(std::clamp(p.rightClickMode, 0, 2));
    m_wheel->setChecked(p.mousecursor.usewheel);
    m_wheel->setEnabled(p.rightClickMode == 0);
}

void CursorEditorPage::draw(render::Canvas &canvas)
{
    m_view.backColour = m_backColour;
    renderCursorPanel(canvas, m_document.project(), m_view.view(), resourcesOf(m_host));
}

void CursorEditorPage::panelMousePress(QMouseEvent *event)
{
    switch (m_view.press(event->position().toPoint())) {
    case CursorPanel::PressResult::ChooseColour:
        chooseColour();
        break;
    case CursorPanel::PressResult::Reload:
        reloadImages();
        break;
    default:
        break;
    }
}

void CursorEditorPage::panelMouseMove(QMouseEvent *event)
{
    m_view.drag(event->position().toPoint());
}

void CursorEditorPage::panelMouseRelease(QMouseEvent *event)
{
    // The view decides whether a menu should open; it is told whether the right button was
    // released.
    if (!m_view.release(event->position().toPoint(), event->button() == Qt::RightButton))
        return;
    QMenu menu;
    // The menu's single Remove action calls the core's removeFrame; exec blocks until the menu
    // closes.
    connect(menu.addAction(uiText(UiText::Remove)), &QAction::triggered, this,
            [this] { m_core->removeFrame(); });
    menu.exec(event->globalPosition().toPoint());
    // The page refreshes whether or not Remove was chosen.
    refresh();
}

bool CursorEditorPage::panelAcceptsDrop(QPoint pos, const MediaDrag &drag)
{
    return m_view.acceptsDrop(pos, drag);
}

void CursorEditorPage::panelDrop(QPoint pos, const MediaDrag &drag)
{
    m_view.drop(pos, drag);
}

} // namespace bramblet
