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
    if (on && m_miniHot == kMiniZoneFullscreen)
        m_miniHot.clear();
    emitChanged();
}

void RoomEditor::minimapMove(QPoint p, const TRect &viewRect)
{
    const Room *r = room();
    m_miniMouse = p;
    if (!r)
        return;
    const int x = p.x(), y = p.y();
    QString hot;
    if (70 < x && x < 87 && 5 < y && y < 23)
        hot = kMiniZoneReload;
    else if (96 < x && x < 108 && 6 < y && y < 21)
        hot = kMiniZoneLight;
    else if (117 < x && x < 133 && 6 < y && y < 21)
        hot = kMiniZoneCorners;
    else if (!m_lowRenderMode && 143 < x && x < 163 && 6 < y && y < 21)
        hot = kMiniZoneFullscreen;
    m_cursor = Qt::ArrowCursor;
    if (viewRect.left < x && x < viewRect.right && viewRect.top < y && y < viewRect.bottom) {
        hot = kMiniZoneViewRect;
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

QString RoomEditor::minimapDown(QPoint p, Qt::MouseButton button)
{
    if (button == Qt::RightButton || !room())
        return {};
    QString action;
    if (m_miniHot == kMiniZoneLight) {
        m_miniHot = kMiniZoneNone;
        action = kMiniZoneLight;
    } else if (m_miniHot == kMiniZoneReload) {
        m_miniPressed = true;
        emit releaseRoomImages();
    } else if (m_miniHot == kMiniZoneCorners) {
        m_miniPressed = true;
        m_showCorners = !m_showCorners;
    } else if (m_miniHot == kMiniZoneViewRect) {
        m_miniDragPoint = p;
        m_miniDragging = true;
    } else if (m_miniHot == kMiniZoneFullscreen) {
        m_miniPressed = true;
        action = kMiniZoneFullscreen;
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
        r.light.b = quint8(red);
        r.light.g = quint8(green);
        r.light.r = quint8(blue);
    });
}

} // namespace bramblet
