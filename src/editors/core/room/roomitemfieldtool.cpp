// The room editor's inventory-field mode: drawing, moving, resizing and
// removing the field.

#include "editors/core/room/roomtool.h"

#include "model/texts/uitext.h"

#include <algorithm>

namespace bramblet {

using namespace roomedit;

// --- Inventory field ---------------------------------------------------------

bool RoomItemFieldTool::onResizeHandle(QPoint roomPos)
{
    // Right of the last cell's lower corner.
    const auto [hx, hy] = itemFieldEnd(room());
    const int rx = roomPos.x(), ry = roomPos.y();
    // The handle zone spans x from hx+16 to hx+34 and y from hy-14 to hy+4.
    return hx + 15 < rx && rx < hx + 35 && hy - 15 < ry && ry < hy + 5;
}

RoomItemFieldTool::Grab RoomItemFieldTool::grabAt(QPoint roomPos)
{
    const Room &r = room();
    // With no field, any press starts drawing a band.
    if (!r.has_itemmap)
        return Grab::Band;
    // The handle is tested before the field, so its strip counts as the handle.
    if (onResizeHandle(roomPos))
        return Grab::ResizeHandle;
    // The field with the strip its handle stands in.
    const auto [hx, hy] = itemFieldEnd(r);
    const int rx = roomPos.x(), ry = roomPos.y();
    // The field's box reaches 30 pixels past its last cell so the handle's strip is part of it.
    if (r.itemmap.left < rx && rx < hx + 30 && r.itemmap.top < ry && ry < hy)
        return Grab::Field;
    return Grab::None;
}

RoomMenu RoomItemFieldTool::press(const RoomPointer &at, Qt::MouseButton)
{
    // The grab is found in room pixels, but the anchor is kept in view pixels like every later
    // move.
    m_grab = grabAt(at.view + scroll());
    m_anchor = at.view;
    return RoomMenu::None;
}

void RoomItemFieldTool::move(const RoomPointer &at, bool leftDown)
{
    const Room &r = room();
    const int x = at.view.x(), y = at.view.y();
    // A field removed while it was held (the Delete key) is let go: its
    // hidden values stay as they were.
    if (!r.has_itemmap && (m_grab == Grab::Field || m_grab == Grab::ResizeHandle))
        m_grab = Grab::None;
    if (leftDown) {
        switch (m_grab) {
        case Grab::Band:
            if (!r.has_itemmap) {
                // The band is in view pixels and only counts when drawn down and to the right of
                // where it began.
                m_band = { m_anchor.x(), m_anchor.y(), x, y };
                m_bandValid = m_anchor.x() < x && m_anchor.y() < y;
            }
            break;
        case Grab::Field:
            editRoom([&](Room &edited) {
                ItemField &f = edited.itemmap;
                // The upper bound has std::max(0, ...) so the clamp's range stays in order in a
                // room under 10 pixels wide or high.
                f.left = std::clamp(f.left + x - m_anchor.x(), 0, std::max(0, edited.width - 10));
                f.top = std::clamp(f.top + y - m_anchor.y(), 0, std::max(0, edited.height - 10));
                m_anchor = at.view;
            });
            break;
        case Grab::ResizeHandle:
            editRoom([&](Room &edited) {
                ItemField &f = edited.itemmap;
                // Whole cells at a time; what is left of a step is dropped.
                const QSize pitch = itemFieldPitch(itemFieldLayout(edited));
                const int dx = x - m_anchor.x();
                // Only a step longer than a whole cell counts; e.g. with a pitch of 20 wide, dx 45
                // adds 2 columns and moves the anchor, while dx 20 adds none.
                if (dx > pitch.width() || dx < -pitch.width()) {
                    f.columns += dx / pitch.width();
                    m_anchor.setX(x);
                }
                const int dy = y - m_anchor.y();
                if (dy > pitch.height() || dy < -pitch.height()) {
                    f.rows += dy / pitch.height();
                    m_anchor.setY(y);
                }
                // The field always ends with 1..10 columns and 1..7 rows, whatever the drag added.
                f.columns = std::clamp(f.columns, 1, 10);
                f.rows = std::clamp(f.rows, 1, 7);
            });
            break;
        case Grab::None:
            break;
        }
    }
    // The resize cursor shows over the handle; otherwise the arrow comes back only with the button
    // up, so a drag keeps its cursor.
    if (r.has_itemmap && onResizeHandle(at.view + scroll()))
        setCursor(Qt::SizeFDiagCursor);
    else if (!leftDown)
        setCursor(Qt::ArrowCursor);
}

RoomMenu RoomItemFieldTool::release(Qt::MouseButton button)
{
    const Room &r = room();
    // The menu is chosen before cancel clears the grab and band.
    const RoomMenu menu =
        button == Qt::RightButton && r.has_itemmap ? RoomMenu::ItemField : RoomMenu::None;
    const bool drawn = m_bandValid;
    const TRect band = m_band;
    // The band is gone before the field it made is shown.
    cancel();
    if (drawn) {
        const QSize pitch = itemFieldPitch(itemFieldLayout(r));
        // 25 pixels of the width are left for the handle's strip; e.g. a band 125 wide with a
        // pitch of 20 wide gives 5 columns.
        const int cols = std::min(10, (band.right - band.left - 25) / pitch.width());
        const int rows = std::min(7, (band.bottom - band.top) / pitch.height());
        // A band too small for one whole cell makes no field.
        if (cols > 0 && rows > 0) {
            // The band was in view pixels; the field is stored in room pixels.
            const QPoint at = QPoint(band.left, band.top) + scroll();
            editRoom([&](Room &edited) {
                edited.itemmap = { at.x(), at.y(), cols, rows };
                edited.has_itemmap = true;
            });
        }
    }
    return menu;
}

void RoomItemFieldTool::cancel()
{
    m_grab = Grab::None;
    m_bandValid = false;
}

void RoomEditor::removeItemField()
{
    const Room *r = room();
    // The question is asked only when there is a field; declining leaves it as it is.
    if (!r || !r->has_itemmap || !ask(UiText::DeleteInventoryfield))
        return;
    // Only the flag is cleared; the field's position and size stay in the room.
    editRoom([](Room &room) { room.has_itemmap = false; });
}

} // namespace bramblet
