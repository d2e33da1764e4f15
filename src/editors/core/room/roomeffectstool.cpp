// The room editor's effects mode: the effects page and dragging the
// shapes' centres, corners and mirror lines.

#include "editors/core/room/roomeditor.h"
#include "editors/core/room/roomeditorinternal.h"

#include <algorithm>

namespace bramblet {

using namespace roomedit;

// --- Effects page ------------------------------------------------------------

void RoomEditor::chooseEffectsShape(int shape)
{
    if (shape < 1 || shape > 3)
        return;
    m_fxShape = shape;
    emitChanged();
}

void RoomEditor::setEffectsActive(bool on)
{
    editRoom([&](Room &r) { r.fxshape[m_fxShape].active = on; });
}

void RoomEditor::setEffectsStyle(EffectStyle style)
{
    if (style < EffectStyle::FloorMirror || style > EffectStyle::ParticleBarrier)
        return;
    editRoom([&](Room &r) { r.fxshape[m_fxShape].style = style; });
}

void RoomEditor::setEffectsStrength(int strength)
{
    editRoom([&](Room &r) { r.fxshape[m_fxShape].strength = std::clamp(strength, 0, 255); });
}

void RoomEditor::setEffectsUseRoomPos(bool on)
{
    editRoom([&](Room &r) { r.fxshape[m_fxShape].useroompos = on; });
}

EffectsPage RoomEditor::effectsPage() const
{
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
        page.mirrorFront = { s.useroompos ? 25 : s.mirrorview.x / 2 + 25, s.mirrorview.y / 2 + 24 };
    }
    return page;
}

void RoomEditor::mirrorPress(QPoint p)
{
    m_mirrorAnchor = p;
}

void RoomEditor::mirrorDrag(QPoint p)
{
    editRoom([&](Room &r) {
        EffectShape &s = r.fxshape[m_fxShape];
        s.mirrorview.x = std::clamp(s.mirrorview.x + 2 * (p.x() - m_mirrorAnchor.x()), -100, 100);
        s.mirrorview.y = std::clamp(s.mirrorview.y + 2 * (p.y() - m_mirrorAnchor.y()), -100, 60);
        m_mirrorAnchor = p;
    });
}

// --- Effects shapes ----------------------------------------------------------

void RoomEditor::effectsMove(int x, int y, bool leftDown)
{
    Room &r = *room();
    const int rx = x + m_scroll.x(), ry = y + m_scroll.y();
    const int walkCell = std::max(1, project().walkCell);
    if (!leftDown) {
        m_fxHandle = {};
        for (int s = 1; s <= 3; ++s) {
            const EffectShape &fx = r.fxshape[s];
            if (!fx.active)
                continue;
            const TPoint c = fx.dragCentre;
            if (c.x - 11 < rx && rx < c.x + 11 && c.y - 11 < ry && ry < c.y + 11)
                m_fxHandle = { FxHandle::Centre, s, 0 };
            for (int k = 1; k <= 4; ++k) {
                const TPoint e = fx.corners[k];
                if (e.x - 6 < rx && rx < e.x + 6 && e.y - 6 < ry && ry < e.y + 6)
                    m_fxHandle = { FxHandle::Corner, s, k };
            }
            if (fx.style == EffectStyle::WallMirror && fx.middle * walkCell - 6 < ry
                && ry < fx.middle * walkCell + 6 && c.x - 6 < rx && rx < c.x + 6)
                m_fxHandle = { FxHandle::MirrorLine, s, 0 };
        }
        m_cursor = m_fxHandle.kind != FxHandle::None ? Qt::PointingHandCursor : Qt::ArrowCursor;
        return;
    }
    if (m_fxHandle.kind == FxHandle::None)
        return;
    EffectShape &fx = r.fxshape[m_fxHandle.shape];
    editRoom([&](Room &) {
        switch (m_fxHandle.kind) {
        case FxHandle::Centre: {
            const int dx = x - m_dragAnchor.x(), dy = y - m_dragAnchor.y();
            bool fitsX = true, fitsY = true;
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
            m_dragAnchor = { x, y };
            project().updateShapeCentre(m_roomSlot, m_fxHandle.shape);
            break;
        }
        case FxHandle::Corner: {
            TPoint &e = fx.corners[m_fxHandle.corner];
            const int nx = e.x + x - m_dragAnchor.x(), ny = e.y + y - m_dragAnchor.y();
            if (0 < nx && nx < r.width)
                e.x = nx;
            if (0 < ny && ny < r.height)
                e.y = ny;
            m_dragAnchor = { x, y };
            project().updateShapeCentre(m_roomSlot, m_fxHandle.shape);
            break;
        }
        case FxHandle::MirrorLine: {
            const int v = (y - m_dragAnchor.y()) / walkCell + m_grabStartValue;
            fx.middle = std::clamp(v, 1, std::max(1, r.height / walkCell));
            break;
        }
        case FxHandle::None:
            break;
        }
    });
}

} // namespace bramblet
