// The room editor's minipanel: its hot zones, the view rectangle drag and
// the room light.

#include "editors/core/room/roomeditor.h"
#include "editors/core/room/roomeditorinternal.h"

#include <algorithm>

namespace bramblet {

using namespace roomedit;

// --- Minimap -----------------------------------------------------------------

void RoomEditor::setLowRenderMode(bool on)
{
    if (m_lowRenderMode == on)
        return;
    m_lowRenderMode = on;
    if (on && m_miniHot == MiniZone::Fullscreen)
        m_miniHot = MiniZone::None;
    emitChanged();
}

void RoomEditor::minimapMove(QPoint p, const TRect &viewRect)
{
    const Room *r = room();
    m_miniMouse = p;
    if (!r)
        return;
    const int x = p.x(), y = p.y();
    MiniZone hot = MiniZone::None;
    if (70 < x && x < 87 && 5 < y && y < 23)
        hot = MiniZone::Reload;
    else if (96 < x && x < 108 && 6 < y && y < 21)
        hot = MiniZone::Light;
    else if (117 < x && x < 133 && 6 < y && y < 21)
        hot = MiniZone::Corners;
    else if (!m_lowRenderMode && 143 < x && x < 163 && 6 < y && y < 21)
        hot = MiniZone::Fullscreen;
    m_cursor = Qt::ArrowCursor;
    if (viewRect.left < x && x < viewRect.right && viewRect.top < y && y < viewRect.bottom) {
        hot = MiniZone::ViewRect;
        m_cursor = Qt::PointingHandCursor;
    }
    m_miniHot = hot;
    if (m_miniDragging) {
        const QPoint scale = minimapScale(project());
        m_scroll.rx() += (x - m_miniDragPoint.x()) * scale.x();
        m_scroll.ry() += (y - m_miniDragPoint.y()) * scale.y();
        m_miniDragPoint = p;
        clampScroll(magnification());
    }
    emitChanged();
}

MinimapAction RoomEditor::minimapDown(QPoint p, Qt::MouseButton button)
{
    if (button == Qt::RightButton || !room())
        return MinimapAction::None;
    MinimapAction action = MinimapAction::None;
    switch (m_miniHot) {
    case MiniZone::Light:
        m_miniHot = MiniZone::None;
        action = MinimapAction::ChooseLight;
        break;
    case MiniZone::Reload:
        m_miniPressed = true;
        emit releaseRoomImages();
        break;
    case MiniZone::Corners:
        m_miniPressed = true;
        m_showCorners = !m_showCorners;
        break;
    case MiniZone::ViewRect:
        m_miniDragPoint = p;
        m_miniDragging = true;
        break;
    case MiniZone::Fullscreen:
        m_miniPressed = true;
        action = MinimapAction::ToggleFullscreen;
        break;
    case MiniZone::None:
        break;
    }
    emitChanged();
    return action;
}

void RoomEditor::minimapUp()
{
    m_miniPressed = false;
    m_miniDragging = false;
    emitChanged();
}

void RoomEditor::setLight(int red, int green, int blue)
{
    editRoom([&](Room &r) {
        r.light.red = quint8(red);
        r.light.green = quint8(green);
        r.light.blue = quint8(blue);
    });
}

} // namespace bramblet
