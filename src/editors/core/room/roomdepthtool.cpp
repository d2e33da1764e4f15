// The room editor's depth mode: dragging the two depth lines.

#include "editors/core/room/roomeditor.h"
#include "editors/core/room/roomeditorinternal.h"

#include "model/texts/uitext.h"

#include <algorithm>

namespace bramblet {

using namespace roomedit;

// --- Depth lines -------------------------------------------------------------

void RoomEditor::depthMove(int y, bool leftDown)
{
    emit statusHint(uiText(UiText::DefineTheAreaWhereYourCharacters));
    Room &r = *room();
    const int s = project().resWidth == 320 ? 640 : project().resWidth;
    const int k = magnification();
    const int rowHeight = std::max(1, s / 32);
    const int row = (y + k * m_scroll.y() + s / 64) / rowHeight;
    if (!leftDown)
        return;
    if (m_depthGrab1 > 0 && 0 < row && row < r.deepline2 && r.deepline1 != row)
        editRoom([&](Room &room) { room.deepline1 = row; });
    const int walkCell = std::max(1, project().walkCell);
    if (m_depthGrab2 > 0 && r.deepline1 < row && row < r.height / walkCell && r.deepline2 != row)
        editRoom([&](Room &room) { room.deepline2 = row; });
}

} // namespace bramblet
