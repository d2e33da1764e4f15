// The room editor's camera mode: dragging the camera in whole walk-map
// cells.

#include "editors/core/room/roomeditor.h"
#include "editors/core/room/roomeditorinternal.h"

#include <algorithm>

namespace bramblet {

using namespace roomedit;

// --- Camera ------------------------------------------------------------------

void RoomEditor::cameraMove(QPoint panel, bool leftDown)
{
    const Room &r = *room();
    const Project &p = project();
    TPoint &cam = m_document.session().camPos;
    m_hover = m_hover2 = {};
    m_cursor = Qt::ArrowCursor;
    const int cx = cam.x + p.viewWidth / 2 - m_scroll.x(),
              cy = cam.y + p.resHeight / 2 - m_scroll.y();
    const int x = panel.x(), y = panel.y();
    if (cx - 100 < x && x < cx + 100 && cy - 50 < y && y < cy + 50) {
        m_hover = { RoomElement::Camera, 0, {} };
        m_cursor = Qt::PointingHandCursor;
    }
    if (!m_cameraDragging || !leftDown || p.walkCell <= 0)
        return;
    const int cell = p.walkCell;
    const int n = (x - m_dragAnchor.x()) / cell;
    m_dragAnchor.rx() += n * cell;
    cam.x = std::max(0, std::min(cam.x + n * cell, r.width - p.viewWidth));
    const int m = (y - m_dragAnchor.y()) / cell;
    m_dragAnchor.ry() += m * cell;
    cam.y = std::min(std::max(0, cam.y + m * cell), r.height - p.resHeight);
}

} // namespace bramblet
