// The room editor's depth mode: dragging the two depth lines.

#include "editors/core/room/roomtool.h"

#include <algorithm>

namespace bramblet {

using namespace roomedit;

// --- Depth lines -------------------------------------------------------------

int RoomDepthTool::rowAt(int panelY)
{
    // The lines are drawn at the scale of a 640 pixel wide game at least.
    const int s = project().resWidth == 320 ? 640 : project().resWidth;
    const int rowHeight = std::max(1, s / 32);
    return (panelY + magnification() * scroll().y() + s / 64) / rowHeight;
}

RoomMenu RoomDepthTool::press(const RoomPointer &at, Qt::MouseButton)
{
    const int row = rowAt(at.panel.y());
    const Room &r = room();
    // Rows start at 1: a line stored at row 0 or above cannot be taken.
    m_grabbedFirst = row > 0 && row == r.deepline1;
    m_grabbedSecond = row > 0 && row == r.deepline2;
    return RoomMenu::None;
}

void RoomDepthTool::move(const RoomPointer &at, bool leftDown)
{
    statusHint(UiText::DefineTheAreaWhereYourCharacters);
    if (!leftDown)
        return;
    const int row = rowAt(at.panel.y());
    const Room &r = room();
    if (m_grabbedFirst && 0 < row && row < r.deepline2 && r.deepline1 != row)
        editRoom([&](Room &room) { room.deepline1 = row; });
    const int walkCell = std::max(1, project().walkCell);
    if (m_grabbedSecond && r.deepline1 < row && row < r.height / walkCell && r.deepline2 != row)
        editRoom([&](Room &room) { room.deepline2 = row; });
}

} // namespace bramblet
