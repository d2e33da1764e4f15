/*
 * Edits the frames of one element kind (item, object, character or cursor): a frame grid, a state
 * grid for every kind but character, a speed slider and a render panel drawn by a shared host. A
 * FrameEditorCore built over a kind-specific adapter holds the element, state and frame selection;
 * each handler calls the core, then frameDataChanged or stateChanged, and refresh or changed to
 * redraw. The page registers as its panel's source when built and unregisters when destroyed.
 * Document changes go through onDocumentChanged, which revalidates the core or opens a name that
 * was awaited, and each non-spontaneous show reads the back colour from the settings file. Input
 * on the panel is caught by the event filter and passed to the panel handlers.
 */
#include "editors/frames/frameeditorpage.h"

#include "base/settingsfile.h"
#include "base/text.h"
#include "editors/core/frames/smallpanels.h"
#include "editors/frames/scriptlinedialog.h"
#include "editors/renderpanel.h"
#include "model/document/projectdocument.h"
#include "model/edit/imagecache.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "startup/settingskeys.h"
#include "widgets/dockedwindow.h"

#include <QColorDialog>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSlider>
#include <QVBoxLayout>

namespace bramblet {

// m_core takes *m_adapter, so the adapter must already be built when the core is made.
FrameEditorPage::FrameEditorPage(const FrameEditorEnv &env, FrameEditorKind kind, RenderPanel panel,
                                 PreviewAnimation &preview, QWidget *parent)
    : QWidget(parent)
    , m_env(env)
    , m_document(*env.document)
    , m_host(*env.host)
    , m_panelId(panel)
    , m_adapter(makeFrameAdapter(kind))
    , m_core(std::make_unique<FrameEditorCore>(*env.document, *m_adapter, preview))
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(8, 6, 8, 6);
    m_layout->setSpacing(3);

    m_frameLabel = new QLabel(uiText(UiText::Frames));
    // The second argument is true only for objects and characters.
    m_frameGrid = new FrameGrid(
        *m_core, kind == FrameEditorKind::Object || kind == FrameEditorKind::Character);
    m_frameGrid->mediaDrag = env.mediaDrag;
    m_speedLabel = new QLabel(uiText(UiText::Speed25FramesSec));
    // Speed runs from 1 to 100 and starts at 20; the caption keeps its default until a state sets
    // the speed.
    m_speed = new QSlider(Qt::Horizontal);
    m_speed->setRange(1, 100);
    m_speed->setValue(20);
    m_panel = new RenderPanelWidget(m_host, panel);
    m_panel->setMouseTracking(true);
    m_panel->setAcceptDrops(true);
    m_panel->setFocusPolicy(Qt::ClickFocus);
    // All of the panel's input goes through eventFilter below.
    m_panel->installEventFilter(this);

    // The character page has no states to choose: no caption for them either.
    if (kind != FrameEditorKind::Character) {
        m_stateLabel = new QLabel(uiText(UiText::State));
        QStringList labels;
        // States are numbered from 1 to stateCount: cursors take their own labels, the other kinds
        // " 1", " 2" and so on, each led by a space.
        for (int st = 1; st <= m_adapter->stateCount(); ++st) {
            if (kind == FrameEditorKind::Cursor)
                labels << u' ' + cursorStateLabel(st);
            else
                labels << QStringLiteral(" %1").arg(st);
        }
        m_stateGrid = new StateGrid(*m_core, labels);
        connect(m_stateGrid, &StateGrid::stateChosen, this, &FrameEditorPage::chooseState);
        connect(m_stateGrid, &StateGrid::stateDropped, this, [this](int target) {
            // Without a messages object no copy happens; only a Yes answer copies the state.
            if (!m_env.messages
                || m_env.messages->confirm(stateCopyQuestion(target)) != Messages::Answer::Yes)
                return;
            m_core->copyStateTo(target);
            stateChanged();
            refresh();
        });
    }

    m_frameMenu = new QMenu(this);
    m_copyAction = m_frameMenu->addAction(uiText(UiText::Copy));
    m_moveAction = m_frameMenu->addAction(uiText(UiText::Move));
    // Items offer Delete, every other kind Remove.
    m_removeAction = m_frameMenu->addAction(kind == FrameEditorKind::Item ? uiText(UiText::Delete)
                                                                          : uiText(UiText::Remove));
    m_scriptAction = m_frameMenu->addAction(uiText(UiText::Scriptline));

    // Press and step both stop the preview before selecting, so the edited frame is what stays
    // shown.
    connect(m_frameGrid, &FrameGrid::framePressed, this, [this](int f, Qt::MouseButton, QPoint) {
        m_core->stopPreviewForEdit();
        m_core->selectFrame(f);
        frameDataChanged();
        changed();
    });
    connect(m_frameGrid, &FrameGrid::frameStepped, this, [this](int f) {
        m_core->stopPreviewForEdit();
        m_core->selectFrame(f);
        frameDataChanged();
        changed();
    });
    connect(m_frameGrid, &FrameGrid::frameReleased, this,
            [this](int f, Qt::MouseButton b, QPoint global) {
                // The menu opens only on a right release over a frame that holds something.
                if (b != Qt::RightButton || !m_core->frameHoldsAnything(f))
                    return;
                m_core->selectFrame(f);
                showFrameMenu(false, global);
            });
    connect(m_frameGrid, &FrameGrid::frameDoubleClicked, this, [this](int f) {
        // Double clicks do nothing for kinds without script lines.
        if (!m_adapter->hasScriptLines())
            return;
        m_core->selectFrame(f);
        openScriptLine();
    });
    connect(m_frameGrid, &FrameGrid::deletePressed, this, [this] {
        m_core->removeFrame();
        frameDataChanged();
        refresh();
    });
    connect(m_frameGrid, &FrameGrid::frameDropped, this, [this](int target, QPoint global) {
        // Kept for the copy and move actions chosen later from the menu.
        m_dropTarget = target;
        showFrameMenu(true, global);
    });
    connect(m_frameGrid, &FrameGrid::mediaDropped, this,
            [this](int target, const MediaDrag &drag) { mediaDroppedOnFrame(target, drag); });
    connect(m_copyAction, &QAction::triggered, this, [this] {
        m_core->copyFrameTo(m_dropTarget);
        frameDataChanged();
        refresh();
    });
    connect(m_moveAction, &QAction::triggered, this, [this] {
        m_core->moveFrameTo(m_dropTarget);
        frameDataChanged();
        refresh();
    });
    connect(m_removeAction, &QAction::triggered, this, [this] {
        m_core->removeFrame();
        frameDataChanged();
        refresh();
    });
    connect(m_scriptAction, &QAction::triggered, this, &FrameEditorPage::openScriptLine);
    connect(m_speed, &QSlider::valueChanged, this, [this](int v) {
        // The caption changes only when the core accepts the speed; the state and the redraw are
        // updated either way.
        if (m_core->setSpeed(v))
            m_speedLabel->setText(speedCaption(v));
        stateChanged();
        changed();
    });
    connect(&m_document, &ProjectDocument::changed, this, &FrameEditorPage::onDocumentChanged);
    // The host draws this panel from this page until the destructor unregisters it.
    m_host.setSource(panel, this);
}

FrameEditorPage::~FrameEditorPage()
{
    m_host.setSource(m_panelId, nullptr);
}

void FrameEditorPage::setWindow(DockedEditorWindow *window)
{
    m_window = window;
    if (m_window)
        m_window->setWindowTitle(title());
}

bool FrameEditorPage::isShown() const
{
    // Shown only when both the page and its panel are visible.
    return isVisible() && m_panel->isVisible();
}

bool FrameEditorPage::isAnimated() const
{
    // Animated only while playing with an element loaded and a last picture frame above 1.
    return m_core->preview().playing && m_core->hasElement()
        && m_core->lastPictureFrameOrZero() > 1;
}

void FrameEditorPage::changed()
{
    // Repaints the panel through the host and both grids; the state grid is null on character
    // pages.
    m_host.invalidate(m_panelId);
    m_frameGrid->update();
    if (m_stateGrid)
        m_stateGrid->update();
}

void FrameEditorPage::setSliderFromState()
{
    // Blocks valueChanged so loading the state's speed does not call setSpeed and count as an
    // edit.
    const QSignalBlocker block(m_speed);
    m_speed->setValue(m_core->speed());
    m_speedLabel->setText(m_core->hasElement() ? speedCaption(m_core->speed())
                                               : uiText(UiText::Speed25FramesSec));
}

void FrameEditorPage::setEditingEnabled(bool on)
{
    for (QWidget *w : std::initializer_list<QWidget *> { m_stateLabel, m_stateGrid, m_frameLabel,
                                                         m_frameGrid, m_speedLabel, m_speed }) {
        // The state label and grid are null on character pages and are skipped.
        if (w)
            w->setEnabled(on);
    }
}

void FrameEditorPage::refresh()
{
    const bool open = m_core->hasElement();
    setEditingEnabled(open);
    setSliderFromState();
    if (m_window)
        m_window->setWindowTitle(title());
    // Each refresh restarts the preview from the core's current state.
    m_core->resetPreview();
    changed();
}

void FrameEditorPage::handover(const HandoverRequest &request)
{
    // This kind's cached pictures are released before the core switches elements.
    m_host.imageCache().releaseImages(m_adapter->imagePrefix());
    const FrameEditorCore::HandoverResult result = m_core->applyHandover(request);
    frameDataChanged();
    // A name asked for before its element got it (a rename still being
    // confirmed) is opened once the element carries it.
    m_awaitedName =
        result == FrameEditorCore::HandoverResult::Freed && request.kind == HandoverRequest::Show
        ? request.value
        : QString();
    refresh();
}

void FrameEditorPage::onDocumentChanged(const ProjectChange &change)
{
    // Opens the awaited name only once an element of this page's kind carries it and nothing is
    // open yet.
    if ((change.kind == ProjectChange::ElementRenamed
         || change.kind == ProjectChange::ElementCreated)
        && !m_awaitedName.isEmpty() && change.name == m_awaitedName
        && change.element == m_adapter->elementKind() && !m_core->hasElement()) {
        // handover refreshes the page itself, so the switch below is skipped.
        handover({ HandoverRequest::Show, m_awaitedName });
        return;
    }
    switch (change.kind) {
    case ProjectChange::ElementsDeleted:
    case ProjectChange::ElementRenamed:
    case ProjectChange::ProjectReset:
    case ProjectChange::ProjectOpened:
    case ProjectChange::MediaChanged:
    case ProjectChange::TextsChanged: // an action renamed through the text entry dialog
        // These changes can remove or rename what the core holds, so it is checked again before
        // redrawing.
        m_core->revalidate();
        refresh();
        break;
    case ProjectChange::FontsChanged:
        fontsChanged();
        changed();
        break;
    default:
        // Any other change only redraws.
        changed();
        break;
    }
}

void FrameEditorPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A restored main window shows the page again: that is no new show of
    // the editor, so nothing is read again.
    if (event->spontaneous())
        return;
    // An unreadable colour counts as none.
    const QString v = readIniValue(QLatin1String(kSettingsFile), m_env.workDir, colourKey());
    const std::optional<int> c = parseInt(v);
    // Out-of-range numbers fall back to 0: a value of 16777216 gives 0, one of 255 stays 255.
    m_backColour = c && *c >= 0 && *c <= 0xFFFFFF ? quint32(*c) : 0;
    refresh();
}

UiText FrameEditorPage::hintText() const
{
    switch (m_adapter->kind()) {
    case FrameEditorKind::Item:
        return UiText::Itembox;
    case FrameEditorKind::Object:
        return UiText::Objectbox;
    case FrameEditorKind::Character:
        return UiText::Characterbox;
    case FrameEditorKind::Cursor:
        break;
    }
    // Cursor and any kind not listed in the switch take the mouse cursor text.
    return UiText::Mousecursors;
}

void FrameEditorPage::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // The hint is shown only when a hint callback is set.
    if (m_env.showHint)
        m_env.showHint(uiText(hintText()));
}

void FrameEditorPage::hideEvent(QHideEvent *event)
{
    // With small render targets, a closed editor gives its pictures back (a
    // minimised main window closes nothing).
    if (!event->spontaneous() && m_host.lowRenderMode())
        m_host.imageCache().releaseImages(m_adapter->imagePrefix());
    QWidget::hideEvent(event);
}

void FrameEditorPage::chooseState(int state)
{
    // Stopping the preview first keeps it from showing frames of the previous state.
    m_core->stopPreviewForEdit();
    m_core->selectState(state);
    stateSelected();
    // Another state shows other frames: what was picked is gone with them.
    frameDataChanged();
    stateChanged();
    refresh();
}

QString FrameEditorPage::stateCopyQuestion(int target) const
{
    // Asks whether the dropped-on state and the current state are to be exchanged.
    return uiText(UiText::ExchangeState) + u' ' + QString::number(target) + u' '
        + uiText(UiText::WithState) + u' ' + QString::number(m_core->state()) + u' '
        + uiText(UiText::Question_249);
}

void FrameEditorPage::mediaDroppedOnFrame(int target, const MediaDrag &drag)
{
    m_core->dropMediaOnFrame(target, drag);
    frameDataChanged();
    refresh();
}

void FrameEditorPage::showFrameMenu(bool dropMenu, QPoint globalPos)
{
    // A drop shows copy and move; a right click shows remove, and the script line only for kinds
    // that have them.
    m_copyAction->setVisible(dropMenu);
    m_moveAction->setVisible(dropMenu);
    m_removeAction->setVisible(!dropMenu);
    m_scriptAction->setVisible(!dropMenu && m_adapter->hasScriptLines());
    m_frameMenu->popup(globalPos);
}

void FrameEditorPage::chooseColour()
{
    const QColor initial = QColor::fromRgb(m_backColour);
    const QColor c = QColorDialog::getColor(initial, this);
    // A cancelled dialog gives an invalid colour: nothing is stored.
    if (!c.isValid())
        return;
    // The alpha bits are dropped, keeping the value within the range showEvent accepts.
    m_backColour = quint32(c.rgb() & 0xFFFFFF);
    writeIniValue(QLatin1String(kSettingsFile), m_env.workDir, colourKey(),
                  QString::number(m_backColour));
    changed();
}

void FrameEditorPage::reloadImages()
{
    // Drops this kind's cached pictures; changed() then redraws the panel.
    m_host.imageCache().releaseImages(m_adapter->imagePrefix());
    changed();
}

void FrameEditorPage::openScriptLine()
{
    const ScriptLineTarget target = captureScriptLineTarget(*m_core);
    // A target without a core means there is nothing to edit.
    if (!target.core)
        return;
    ScriptLineDialog::run(m_env.mainWindow, target);
    frameDataChanged();
    refresh();
    // Focus goes back to this window and its frame grid once the dialog closes.
    activateWindow();
    m_frameGrid->setFocus();
}

bool FrameEditorPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only the panel's events are handled here; others go to the base filter.
    if (watched != m_panel)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // the second of two quick clicks
        panelMousePress(static_cast<QMouseEvent *>(event));
        changed();
        // Each handled event answers true, so the panel widget never handles it itself.
        return true;
    case QEvent::MouseMove:
        panelMouseMove(static_cast<QMouseEvent *>(event));
        changed();
        return true;
    case QEvent::MouseButtonRelease:
        panelMouseRelease(static_cast<QMouseEvent *>(event));
        changed();
        return true;
    case QEvent::KeyPress:
        panelKey(static_cast<QKeyEvent *>(event));
        changed();
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *e = static_cast<QDragMoveEvent *>(event);
        const std::optional<MediaDrag> drag =
            m_env.mediaDrag ? m_env.mediaDrag(e->source()) : std::nullopt;
        // A media drag is taken wherever it comes in and every move decides
        // whether it can land there: refused on entering, it would get no
        // more moves and no drop.
        const bool entering = event->type() == QEvent::DragEnter;
        // A refused move is ignored but the drag continues; only entering is always accepted.
        if (drag && (panelAcceptsDrop(e->position().toPoint(), *drag) || entering)) {
            // Copy, never move: the media tree keeps its node.
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else
            e->ignore();
        changed();
        return true;
    }
    case QEvent::DragLeave:
        panelDragLeft();
        changed();
        return true;
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        const std::optional<MediaDrag> drag =
            m_env.mediaDrag ? m_env.mediaDrag(e->source()) : std::nullopt;
        // The drop lands only where the panel accepts it; refused or not, the page is refreshed.
        if (drag && panelAcceptsDrop(e->position().toPoint(), *drag)) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
            panelDrop(e->position().toPoint(), *drag);
        }
        frameDataChanged();
        refresh();
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace bramblet
