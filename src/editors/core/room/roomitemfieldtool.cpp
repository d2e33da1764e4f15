// The room editor's inventory-field mode: drawing, moving, resizing and
// removing the field.

#include "editors/core/room/roomeditor.h"
#include "editors/core/room/roomeditorinternal.h"

#include "model/texts/uitext.h"

#include <algorithm>

namespace bramblet {

using namespace roomedit;

// --- Inventory field ---------------------------------------------------------

void RoomEditor::itemFieldMove(int x, int y, bool leftDown)
{
    Room &r = *room();
    const QSize pitch = itemFieldPitch(itemFieldLayout(r));
    const int cw = pitch.width(), ch = pitch.height();
    const int rx = x + m_scroll.x(), ry = y + m_scroll.y();
    ItemField &f = r.itemmap;
    if (leftDown) {
        if (!r.has_itemmap) {
            m_bandRect = { m_bandStart.x(), m_bandStart.y(), x, y };
            m_bandValid = m_bandStart.x() < x && m_bandStart.y() < y;
        } else if (m_dragAnchor.x() < kNothingGrabbed) {
            editRoom([&](Room &) {
                f.left = std::clamp(f.left + x - m_dragAnchor.x(), 0, std::max(0, r.width - 10));
                f.top = std::clamp(f.top + y - m_dragAnchor.y(), 0, std::max(0, r.height - 10));
                m_dragAnchor = { x, y };
            });
        } else if (m_dragAnchor.x() > kNothingGrabbed && m_dragAnchor.x() < 2 * kResizeGrab) {
            editRoom([&](Room &) {
                const int dx = x - m_dragAnchor.x() + kResizeGrab;
                if (dx > cw || dx < -cw) {
                    f.columns += dx / cw;
                    m_dragAnchor.setX(x + kResizeGrab);
                }
                const int dy = y - m_dragAnchor.y() + kResizeGrab;
                if (dy > ch || dy < -ch) {
                    f.rows += dy / ch;
                    m_dragAnchor.setY(y + kResizeGrab);
                }
                f.columns = std::clamp(f.columns, 1, 10);
                f.rows = std::clamp(f.rows, 1, 7);
            });
        }
    }
    const auto [hx, hy] = itemFieldEnd(r);
    const bool inHandle = hx + 15 < rx && rx < hx + 35 && hy - 15 < ry && ry < hy + 5;
    if (r.has_itemmap && inHandle)
        m_cursor = Qt::SizeFDiagCursor;
    else if (!leftDown && m_fxHandle.kind == FxHandle::None)
        m_cursor = Qt::ArrowCursor;
}

RoomMenu RoomEditor::itemFieldUp(Qt::MouseButton button)
{
    Room &r = *room();
    RoomMenu menu = RoomMenu::None;
    if (button == Qt::RightButton && r.has_itemmap)
        menu = RoomMenu::ItemField;
    if (m_bandValid) {
        m_bandValid = false;
        const QSize pitch = itemFieldPitch(itemFieldLayout(r));
        const int cols = std::min(10, (m_bandRect.right - m_bandRect.left - 25) / pitch.width());
        const int rows = std::min(7, (m_bandRect.bottom - m_bandRect.top) / pitch.height());
        if (cols > 0 && rows > 0) {
            editRoom([&](Room &) {
                r.itemmap = { m_bandRect.left + m_scroll.x(), m_bandRect.top + m_scroll.y(), cols,
                              rows };
                r.has_itemmap = true;
            });
        }
    }
    return menu;
}

void RoomEditor::removeItemField()
{
    Room *r = room();
    if (!r || !r->has_itemmap || !ask(UiText::DeleteInventoryfield))
        return;
    editRoom([](Room &room) { room.has_itemmap = false; });
}

} // namespace bramblet
