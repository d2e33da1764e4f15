/*
 * Two one-row grid widgets drawn over a FrameEditorCore. FrameGrid draws one cell per frame of the
 * core's adapter, with the frame marks and the current frame highlighted; StateGrid draws one
 * 25-pixel cell per label, with the current state filled. Both only read the core: user actions go
 * out as signals carrying 1-based frame or state numbers, and 0 means no cell. A drag starts once
 * a left-button press has moved the platform drag distance. Frame and state drags are accepted
 * back only by the grid they came from, and FrameGrid also takes media drags that its mediaDrag
 * provider recognises.
 */
#include "editors/frames/framegrids.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace bramblet {

namespace {
// Height of a grid row; cells are drawn one pixel shorter so that the bottom border fits.
constexpr int kRowHeight = 18;
// The payload is the frame or state number as decimal text, and it is only read when the drag's
// source is the same grid.
const char *const kFrameMime = "application/x-bramblet-frame";
const char *const kStateMime = "application/x-bramblet-state";
} // namespace

// --- FrameGrid -------------------------------------------------------------------------

FrameGrid::FrameGrid(FrameEditorCore &core, bool colouredMarks, QWidget *parent)
    : QWidget(parent)
    , m_core(core)
    , m_colouredMarks(colouredMarks)
{
    // One cell per frame plus one pixel for the last cell's right border; the size is fixed from
    // the frame count at construction.
    setFixedSize(core.adapter().frameCount() * kFrameCellWidth + 1, kRowHeight);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
}

void FrameGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // While disabled or without an element, the grid shows only empty grey cells: no marks and no
    // current frame.
    const bool on = isEnabled() && m_core.hasElement();
    p.fillRect(rect(), on ? Qt::white : palette().color(QPalette::Window));
    QFont f = font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    const int n = m_core.adapter().frameCount();
    for (int i = 0; i < n; ++i) {
        const QRect cell(i * kFrameCellWidth, 0, kFrameCellWidth, kRowHeight - 1);
        p.setPen(QColor(0xC0, 0xC0, 0xC0));
        p.drawRect(cell);
        if (!on)
            continue;
        // Marks are 1-based, so cell i shows frame i + 1.
        const FrameMark mark = m_core.markAt(i + 1);
        // Without coloured marks the text is always black (rgb 0).
        const quint32 rgb = m_colouredMarks ? frameMarkColour(mark) : 0;
        p.setPen(QColor::fromRgb(rgb));
        p.drawText(cell, Qt::AlignCenter, frameMarkText(mark));
    }
    if (on) {
        // For example, frame 3 is framed at x = 2 * kFrameCellWidth.
        const QRect cur((m_core.frame() - 1) * kFrameCellWidth, 0, kFrameCellWidth, kRowHeight - 1);
        p.setPen(QPen(hasFocus() ? QColor(0, 90, 220) : QColor(80, 80, 80), 1));
        p.drawRect(cur);
        p.fillRect(cur.adjusted(1, 1, 0, 0), QColor(0, 90, 220, 50));
    }
}

int FrameGrid::targetAt(QPointF pos) const
{
    // Positions above or below the row give 0; horizontal positions are mapped by the core's
    // frameAtX.
    if (pos.y() < 0 || pos.y() >= height())
        return 0;
    return m_core.frameAtX(int(pos.x()));
}

void FrameGrid::mousePressEvent(QMouseEvent *event)
{
    const int f = targetAt(event->position());
    // Clicks beside the cells choose nothing.
    if (f == 0 || !m_core.hasElement())
        return;
    // Only a left-button press arms a drag; the press position is the origin for the drag
    // distance.
    m_pressPos = event->position().toPoint();
    m_pressed = event->button() == Qt::LeftButton;
    emit framePressed(f, event->button(), event->globalPosition().toPoint());
    update();
}

void FrameGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || (event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    // Disarmed at once, so that one press yields at most one drag attempt.
    m_pressed = false;
    // The drag carries the core's current frame, not necessarily the pressed cell, and frames
    // holding nothing are not dragged.
    if (!m_core.frameHoldsAnything(m_core.frame()))
        return;
    m_dragFrame = m_core.frame();
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    mime->setData(kFrameMime, QByteArray::number(m_dragFrame));
    drag->setMimeData(mime);
    // exec blocks until the drop ends, so dragSourceFrame is non-zero only while a drop handler,
    // such as the one emitting frameDropped, can read it.
    drag->exec(Qt::CopyAction);
    m_dragFrame = 0;
}

void FrameGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // A release always disarms the drag, even beside the cells.
    m_pressed = false;
    const int f = targetAt(event->position());
    if (f == 0 || !m_core.hasElement())
        return;
    emit frameReleased(f, event->button(), event->globalPosition().toPoint());
}

void FrameGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int f = targetAt(event->position());
    if (f != 0 && m_core.hasElement())
        emit frameDoubleClicked(f);
}

void FrameGrid::keyPressEvent(QKeyEvent *event)
{
    if (!m_core.hasElement())
        return;
    switch (event->key()) {
    case Qt::Key_Delete:
        emit deletePressed();
        break;
    case Qt::Key_Left:
        // Steps are clamped to 1..frameCount; at frame 1, Left emits frame 1 again.
        emit frameStepped(std::max(1, m_core.frame() - 1));
        break;
    case Qt::Key_Right:
        emit frameStepped(std::min(m_core.adapter().frameCount(), m_core.frame() + 1));
        break;
    default:
        // Other keys go to the base class and skip the repaint.
        QWidget::keyPressEvent(event);
        return;
    }
    update();
}

bool FrameGrid::accepts(QDropEvent *event, int target) const
{
    if (target == 0)
        return false;
    // Drags from this grid must carry a frame and be allowed on the target by the core.
    if (event->source() == this)
        return event->mimeData()->hasFormat(kFrameMime) && m_core.canDropFrameOn(target);
    // Without a provider, every drag from elsewhere is refused.
    if (!mediaDrag)
        return false;
    const std::optional<MediaDrag> drag = mediaDrag(event->source());
    return drag && m_core.acceptsMediaOnFrame(target, *drag);
}

namespace {
// A drop only reads what is dragged: the media tree must not take a "move"
// as leave to remove its node.
void acceptAsCopy(QDropEvent *event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
} // namespace

// A drag is accepted on entry so that move events follow; dragMoveEvent then decides cell by cell.
void FrameGrid::dragEnterEvent(QDragEnterEvent *event)
{
    // Entered anywhere: moves decide per cell.
    acceptAsCopy(event);
}

void FrameGrid::dragMoveEvent(QDragMoveEvent *event)
{
    if (accepts(event, targetAt(event->position())))
        acceptAsCopy(event);
    else
        event->ignore();
}

void FrameGrid::dropEvent(QDropEvent *event)
{
    const int target = targetAt(event->position());
    // The drop position is checked again, since it may lie beside the cells or on a refused one.
    if (!accepts(event, target)) {
        event->ignore();
        return;
    }
    acceptAsCopy(event);
    if (event->source() == this) {
        emit frameDropped(target, mapToGlobal(event->position().toPoint()));
        return;
    }
    if (const std::optional<MediaDrag> drag = mediaDrag(event->source()))
        emit mediaDropped(target, *drag);
}

// --- StateGrid -------------------------------------------------------------------------

StateGrid::StateGrid(FrameEditorCore &core, QStringList labels, QWidget *parent)
    : QWidget(parent)
    , m_core(core)
    , m_labels(std::move(labels))
{
    // 25 pixels per label plus one for the border, which must match cellWidth; the row is two
    // pixels taller than the frame grid.
    setFixedSize(int(m_labels.size()) * 25 + 1, kRowHeight + 2);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
}

int StateGrid::cellWidth() const
{
    return 25;
}

int StateGrid::stateAt(QPointF pos) const
{
    if (pos.x() < 0 || pos.y() < 0 || pos.y() >= height())
        return 0;
    // For example, x = 60 gives 60 / 25 + 1 = 3; positions past the last label give 0.
    const int s = int(pos.x()) / cellWidth() + 1;
    return s <= m_labels.size() ? s : 0;
}

void StateGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool on = isEnabled() && m_core.hasElement();
    p.fillRect(rect(), on ? Qt::white : palette().color(QPalette::Window));
    for (int i = 0; i < m_labels.size(); ++i) {
        const QRect cell(i * cellWidth(), 0, cellWidth(), height() - 1);
        const bool current = on && i + 1 == m_core.state();
        if (current)
            p.fillRect(cell, QColor(0, 90, 220));
        p.setPen(QColor(0xC0, 0xC0, 0xC0));
        p.drawRect(cell);
        p.setPen(current ? Qt::white : (on ? Qt::black : Qt::gray));
        p.drawText(cell, Qt::AlignCenter, m_labels[i].trimmed());
    }
}

void StateGrid::mousePressEvent(QMouseEvent *event)
{
    const int s = stateAt(event->position());
    if (s == 0 || !m_core.hasElement())
        return;
    // Unlike FrameGrid, a press chooses the state at once; the drag that may follow carries
    // whatever state the core holds when it starts.
    emit stateChosen(s);
    m_pressed = event->button() == Qt::LeftButton;
    m_pressPos = event->position().toPoint();
    update();
}

void StateGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || (event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    m_pressed = false;
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    mime->setData(kStateMime, QByteArray::number(m_core.state()));
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
}

void StateGrid::keyPressEvent(QKeyEvent *event)
{
    if (!m_core.hasElement())
        return;
    // Left and Right stay within 1..label count; at either end the key goes to the base class, and
    // the grid repaints in every case.
    if (event->key() == Qt::Key_Left && m_core.state() > 1)
        emit stateChosen(m_core.state() - 1);
    else if (event->key() == Qt::Key_Right && m_core.state() < m_labels.size())
        emit stateChosen(m_core.state() + 1);
    else
        QWidget::keyPressEvent(event);
    update();
}

void StateGrid::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags from this grid are entered; media and frame drags are refused.
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void StateGrid::dragMoveEvent(QDragMoveEvent *event)
{
    const int s = stateAt(event->position());
    // A target of 0 from beside the cells is passed to canCopyStateTo as it is.
    if (event->source() == this && m_core.canCopyStateTo(s))
        event->acceptProposedAction();
    else
        event->ignore();
}

void StateGrid::dropEvent(QDropEvent *event)
{
    const int s = stateAt(event->position());
    if (event->source() != this || !m_core.canCopyStateTo(s)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit stateDropped(s);
}

} // namespace bramblet
