// The room editor's camera mode: dragging the camera in whole walk-map
// cells.

#include "editors/core/room/roomtool.h"

#include <algorithm>

namespace bramblet {

using namespace roomedit;

// --- Camera ------------------------------------------------------------------

RoomMenu RoomCameraTool::press(const RoomPointer &at, Qt::MouseButton)
{
    // A press takes the camera only when the last move found the pointer over it. The anchor is
    // the panel point from which the drag counts whole cells.
    if (m_editor.hover().kind == RoomElement::Camera) {
        m_anchor = at.panel;
        m_held = true;
    }
    return RoomMenu::None;
}

void RoomCameraTool::move(const RoomPointer &at, bool leftDown)
{
    const Room &r = room();
    const Project &p = project();
    TPoint &cam = document().session().camPos;
    setHover({});
    setCursor(Qt::ArrowCursor);
    // The camera's centre in panel pixels: its room position plus half the view width and half the
    // game height, less the scroll. The hover box reaches 100 pixels to each side and 50 up and
    // down.
    const int cx = cam.x + p.viewWidth / 2 - scroll().x(),
              cy = cam.y + p.resHeight / 2 - scroll().y();
    const int x = at.panel.x(), y = at.panel.y();
    if (cx - 100 < x && x < cx + 100 && cy - 50 < y && y < cy + 50) {
        setHover({ RoomElement::Camera, 0, {} });
        setCursor(Qt::PointingHandCursor);
    }
    if (!m_held || !leftDown || p.walkCell <= 0)
        return;
    const int cell = p.walkCell;
    // Integer division counts only whole cells, truncated toward zero. The anchor then advances by
    // just the part that was used, so the remainder carries over to the next move; e.g. with cell
    // 20 and the pointer 45 pixels right of the anchor, n is 2, the anchor moves 40 and 5 pixels
    // remain.
    const int n = (x - m_anchor.x()) / cell;
    m_anchor.rx() += n * cell;
    // The lower bound is applied last, so a room narrower than the view keeps the camera at x 0.
    cam.x = std::max(0, std::min(cam.x + n * cell, r.width - p.viewWidth));
    const int m = (y - m_anchor.y()) / cell;
    m_anchor.ry() += m * cell;
    cam.y = std::min(std::max(0, cam.y + m * cell), r.height - p.resHeight);
}

} // namespace bramblet
