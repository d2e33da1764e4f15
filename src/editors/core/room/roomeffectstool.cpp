// The room editor's effects mode: the effects page and dragging the
// shapes' centres, corners and mirror lines.

#include "editors/core/room/roomtool.h"

#include <algorithm>

namespace bramblet {

using namespace roomedit;

// --- Effects page ------------------------------------------------------------

void RoomEditor::chooseEffectsShape(int shape)
{
    // Shapes are numbered 1..3; an index outside that is ignored, so m_fxShape stays a usable
    // index into fxshape for every other effects call.
    if (shape < 1 || shape > 3)
        return;
    m_fxShape = shape;
    // Only the chosen shape changes, not the room, so the editor is told directly instead of
    // through editRoom.
    emitChanged();
}

void RoomEditor::setEffectsActive(bool on)
{
    editRoom([&](Room &r) { r.fxshape[m_fxShape].active = on; });
}

void RoomEditor::setEffectsStyle(EffectStyle style)
{
    // The range test relies on the enum's declared order, from FloorMirror to ParticleBarrier.
    if (style < EffectStyle::FloorMirror || style > EffectStyle::ParticleBarrier)
        return;
    editRoom([&](Room &r) { r.fxshape[m_fxShape].style = style; });
}

void RoomEditor::setEffectsStrength(int strength)
{
    // Stored strength is kept to 0..255; e.g. 300 is stored as 255 and -5 as 0.
    editRoom([&](Room &r) { r.fxshape[m_fxShape].strength = std::clamp(strength, 0, 255); });
}

void RoomEditor::setEffectsUseRoomPos(bool on)
{
    editRoom([&](Room &r) { r.fxshape[m_fxShape].useroompos = on; });
}

EffectsPage RoomEditor::effectsPage() const
{
    // With no room or an inactive shape, every flag keeps its default. Strength is offered only
    // for the two mirror styles, and the mirror preview and room-position switch only for the wall
    // mirror.
    EffectsPage page;
    const Room *r = room();
    if (!r)
        return page;
    const EffectShape &s = r->fxshape[m_fxShape];
    if (!s.active)
        return page;
    page.typeEnabled = true;
    if (s.style == EffectStyle::FloorMirror || s.style == EffectStyle::WallMirror)
        page.strengthEnabled = true;
    if (s.style == EffectStyle::WallMirror) {
        page.mirrorShown = true;
        page.roomPosEnabled = true;
        // The x part is 25 with the room position in use, else half the view's x plus 25; e.g.
        // mirrorview (40, -20) without it gives (45, 14).
        page.mirrorFront = { s.useroompos ? 25 : s.mirrorview.x / 2 + 25, s.mirrorview.y / 2 + 24 };
    }
    return page;
}

void RoomEditor::mirrorPress(QPoint p)
{
    // Only the anchor is recorded; mirrorDrag measures from it, so a press must come before the
    // drags.
    m_effectsTool->mirrorPress(p);
}

void RoomEditor::mirrorDrag(QPoint p)
{
    editRoom([&](Room &r) { m_effectsTool->mirrorDrag(r.fxshape[m_fxShape], p); });
}

// --- Effects shapes ----------------------------------------------------------

void RoomEffectsTool::mirrorDrag(EffectShape &shape, QPoint p)
{
    // Each pointer step moves the view twice as far; e.g. anchor x 10, pointer x 13 and view x 50
    // give 56. x is held to -100..100 and y to -100..60.
    shape.mirrorview.x =
        std::clamp(shape.mirrorview.x + 2 * (p.x() - m_mirrorAnchor.x()), -100, 100);
    shape.mirrorview.y =
        std::clamp(shape.mirrorview.y + 2 * (p.y() - m_mirrorAnchor.y()), -100, 60);
    // The anchor follows every step, so motion lost to the clamp is not made up later.
    m_mirrorAnchor = p;
}

void RoomEffectsTool::cancel()
{
    // The hovered handle is forgotten as well, so a press before the next move grabs nothing.
    m_handle = {};
    m_held = false;
}

RoomEffectsTool::Handle RoomEffectsTool::handleAt(QPoint roomPos)
{
    const int rx = roomPos.x(), ry = roomPos.y();
    // walkCell is at least 1, so the mirror line's row stays a positive multiple.
    const int walkCell = std::max(1, project().walkCell);
    Handle handle;
    // A later shape's handle wins over an earlier one's, a corner over its
    // centre, a mirror line over both.
    for (int s = 1; s <= 3; ++s) {
        const EffectShape &fx = room().fxshape[s];
        if (!fx.active)
            continue;
        const TPoint c = fx.dragCentre;
        if (c.x - 11 < rx && rx < c.x + 11 && c.y - 11 < ry && ry < c.y + 11)
            handle = { Handle::Centre, s, 0 };
        for (int k = 1; k <= 4; ++k) {
            const TPoint e = fx.corners[k];
            if (e.x - 6 < rx && rx < e.x + 6 && e.y - 6 < ry && ry < e.y + 6)
                handle = { Handle::Corner, s, k };
        }
        // The mirror line sits at row middle times walkCell; e.g. middle 5 and walkCell 8 take ry
        // from 35 to 45 near the centre's x.
        if (fx.style == EffectStyle::WallMirror && fx.middle * walkCell - 6 < ry
            && ry < fx.middle * walkCell + 6 && c.x - 6 < rx && rx < c.x + 6)
            handle = { Handle::MirrorLine, s, 0 };
    }
    return handle;
}

RoomMenu RoomEffectsTool::press(const RoomPointer &at, Qt::MouseButton)
{
    // The handle was found by the pointer's last move.
    if (m_handle.kind == Handle::None)
        return RoomMenu::None;
    // m_handle was chosen by the last move with the button up, which the press does not recompute.
    m_held = true;
    m_anchor = at.view;
    if (m_handle.kind == Handle::MirrorLine)
        m_startMiddle = room().fxshape[m_handle.shape].middle;
    return RoomMenu::None;
}

void RoomEffectsTool::move(const RoomPointer &at, bool leftDown)
{
    if (!leftDown) {
        // Handles are searched in room pixels (view plus scroll), and only with the button up, so
        // a drag keeps its handle even when the pointer leaves it.
        m_handle = handleAt(at.view + scroll());
        setCursor(m_handle.kind != Handle::None ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return;
    }
    // Without a press on a handle, moving with the left button held changes nothing.
    if (m_held)
        drag(at.view);
}

void RoomEffectsTool::drag(QPoint view)
{
    const Room &r = room();
    const int x = view.x(), y = view.y();
    const int walkCell = std::max(1, project().walkCell);
    editRoom([&](Project &p, Room &edited) {
        EffectShape &fx = edited.fxshape[m_handle.shape];
        switch (m_handle.kind) {
        case Handle::Centre: {
            const int dx = x - m_anchor.x(), dy = y - m_anchor.y();
            bool fitsX = true, fitsY = true;
            // An axis moves only if every corner in the array stays strictly inside the room on
            // it; e.g. a corner at x 5 dragged by -6 would reach -1, so no corner moves on x,
            // while y may still move.
            for (const TPoint &e : fx.corners) {
                fitsX = fitsX && 0 < e.x + dx && e.x + dx < r.width;
                fitsY = fitsY && 0 < e.y + dy && e.y + dy < r.height;
            }
            for (TPoint &e : fx.corners) {
                if (fitsX)
                    e.x += dx;
                if (fitsY)
                    e.y += dy;
            }
            // The anchor advances even when an axis was blocked, so the blocked part of the motion
            // is dropped.
            m_anchor = view;
            // The corners changed, so the shape's centre is worked out again.
            p.updateShapeCentre(m_editor.roomSlot(), m_handle.shape);
            break;
        }
        case Handle::Corner: {
            TPoint &e = fx.corners[m_handle.corner];
            // Each axis is tested on its own: a step that would leave the room on x still moves
            // the corner on y.
            const int nx = e.x + x - m_anchor.x(), ny = e.y + y - m_anchor.y();
            if (0 < nx && nx < r.width)
                e.x = nx;
            if (0 < ny && ny < r.height)
                e.y = ny;
            m_anchor = view;
            p.updateShapeCentre(m_editor.roomSlot(), m_handle.shape);
            break;
        }
        case Handle::MirrorLine: {
            // Integer division drops part cells; e.g. walkCell 8, 20 pixels below the press and a
            // start row of 5 give 7, then held to 1..height/walkCell.
            const int v = (y - m_anchor.y()) / walkCell + m_startMiddle;
            fx.middle = std::clamp(v, 1, std::max(1, r.height / walkCell));
            break;
        }
        case Handle::None:
            break;
        }
    });
}

} // namespace bramblet
