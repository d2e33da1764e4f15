// The room editor's minipanel: its hot zones, the view rectangle drag and
// the room light.

#include "editors/core/room/roomtool.h"

#include <algorithm>

namespace bramblet {

using namespace roomedit;

// --- Minimap -----------------------------------------------------------------

void RoomEditor::setLowRenderMode(bool on)
{
    // The editor is told only when the mode really changed.
    if (m_minimapTool->setLowRenderMode(on))
        emitChanged();
}

void RoomEditor::minimapMove(QPoint p, const TRect &viewRect)
{
    m_minimapTool->move(p, viewRect);
    emitChanged();
}

MinimapAction RoomEditor::minimapDown(QPoint p, Qt::MouseButton button)
{
    // A right click or a panel with no room never reaches the tool.
    if (button == Qt::RightButton || !room())
        return MinimapAction::None;
    const MinimapAction action = m_minimapTool->press(p, button);
    emitChanged();
    return action;
}

void RoomEditor::minimapUp()
{
    m_minimapTool->release();
    emitChanged();
}

MiniZone RoomEditor::minimapHot() const
{
    return m_minimapTool->hot();
}

bool RoomMinimapTool::setLowRenderMode(bool on)
{
    if (m_lowRenderMode == on)
        return false;
    m_lowRenderMode = on;
    // In low render mode the full-screen zone is never tested, so a hover left on it is cleared.
    if (on && m_hot == MiniZone::Fullscreen)
        m_hot = MiniZone::None;
    return true;
}

void RoomMinimapTool::fillInput(MinipanelInput &in) const
{
    in.lowRenderMode = m_lowRenderMode;
    in.hot = m_hot;
    in.pressed = m_pressed;
    in.panelMouse = m_mouse;
}

void RoomMinimapTool::move(QPoint p, const TRect &viewRect)
{
    // The pointer is kept even with no room, for fillInput.
    m_mouse = p;
    if (!m_editor.room())
        return;
    const int x = p.x(), y = p.y();
    MiniZone hot = MiniZone::None;
    // Zones are in panel pixels with strict bounds, and the first match wins.
    if (70 < x && x < 87 && 5 < y && y < 23)
        hot = MiniZone::Reload;
    else if (96 < x && x < 108 && 6 < y && y < 21)
        hot = MiniZone::Light;
    else if (117 < x && x < 133 && 6 < y && y < 21)
        hot = MiniZone::Corners;
    else if (!m_lowRenderMode && 143 < x && x < 163 && 6 < y && y < 21)
        hot = MiniZone::Fullscreen;
    setCursor(Qt::ArrowCursor);
    // The view rectangle wins over any icon it covers.
    if (viewRect.left < x && x < viewRect.right && viewRect.top < y && y < viewRect.bottom) {
        hot = MiniZone::ViewRect;
        setCursor(Qt::PointingHandCursor);
    }
    m_hot = hot;
    if (m_dragging) {
        const QPoint scale = minimapScale(project());
        // Panel motion is scaled to room motion; e.g. a scale of (4, 4) and 3 pixels right scroll
        // by 12, then the scroll is clamped.
        scrollBy({ (x - m_dragPoint.x()) * scale.x(), (y - m_dragPoint.y()) * scale.y() });
        m_dragPoint = p;
    }
}

MinimapAction RoomMinimapTool::press(QPoint p, Qt::MouseButton)
{
    switch (m_hot) {
    case MiniZone::Light:
        // Choosing the light clears the hover and leaves nothing pressed.
        m_hot = MiniZone::None;
        return MinimapAction::ChooseLight;
    case MiniZone::Reload:
        m_pressed = true;
        // Reload only asks for the room's images to be let go.
        emit m_editor.releaseRoomImages();
        break;
    case MiniZone::Corners:
        m_pressed = true;
        toggleCorners();
        break;
    case MiniZone::ViewRect:
        m_dragPoint = p;
        m_dragging = true;
        break;
    case MiniZone::Fullscreen:
        m_pressed = true;
        return MinimapAction::ToggleFullscreen;
    case MiniZone::None:
        break;
    }
    return MinimapAction::None;
}

void RoomMinimapTool::release()
{
    m_pressed = false;
    m_dragging = false;
}

void RoomEditor::setLight(int red, int green, int blue)
{
    editRoom([&](Room &r) {
        // Each value keeps its low 8 bits; e.g. 256 becomes 0.
        r.light.red = quint8(red);
        r.light.green = quint8(green);
        r.light.blue = quint8(blue);
    });
}

} // namespace bramblet
