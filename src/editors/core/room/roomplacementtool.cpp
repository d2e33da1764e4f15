// The room editor with no mode on: selecting placed objects and characters
// by clicking, dragging them and their depth handles, and the menus a
// right click opens.

#include "editors/core/room/roomtool.h"

#include "model/script/scriptkeys.h"

#include <algorithm>

namespace bramblet {

using namespace roomedit;

RoomMenu RoomPlacementTool::press(const RoomPointer &at, Qt::MouseButton button)
{
    const Room &r = room();
    // A middle click first puts the element below the hover into both hover slots, so this press
    // acts on it.
    if (button == Qt::MiddleButton)
        setHover(m_editor.hover2(), m_editor.hover2());
    // A hover the editor doesn't hold counts as nothing and ends in the default branch, which
    // clears the selection.
    const RoomElement hover = holds(m_editor.hover()) ? m_editor.hover() : RoomElement {};
    if (hover.kind != RoomElement::DepthHandle && hover.kind != RoomElement::Character)
        writeScriptHandover(ScriptKey::room(r.name).toString());
    switch (hover.kind) {
    case RoomElement::DepthHandle: {
        const PlacedObject &o = r.placedObjects.at(hover.slot);
        setSelected(hover);
        // The depth drag is measured from this value and the press anchor, not step by step.
        m_startMiddleplus = o.middleplus;
        // The undo snapshot holds values from before the drag; a locked object or character gets
        // none.
        beginUndo({ PendingUndo::Depth, o.instance, o.viewpoint, o.middleplus, {} });
        break;
    }
    case RoomElement::Object: {
        const PlacedObject &o = r.placedObjects.at(hover.slot);
        selectElement(hover);
        if (!o.locked)
            beginUndo({ PendingUndo::Object, o.instance, o.position.x, o.position.y, {} });
        break;
    }
    case RoomElement::Character: {
        const PlacedCharacter &c = project().roomChars.at(hover.slot);
        selectElement(hover);
        if (!c.locked)
            beginUndo({ PendingUndo::Character, c.instance, c.position.x, c.position.y, {} });
        break;
    }
    default:
        setSelected({});
        break;
    }
    m_held = true;
    m_anchor = at.view;
    // With nothing selected, the contents page is shown.
    if (m_editor.selected().isNone())
        m_editor.setPage(PageContents);
    return RoomMenu::None;
}

void RoomPlacementTool::move(const RoomPointer &at, bool leftDown)
{
    setCursor(Qt::ArrowCursor);
    hoverSearch(at.view);
    if (leftDown && m_held)
        drag(at.view);
}

RoomMenu RoomPlacementTool::release(Qt::MouseButton button)
{
    m_held = false;
    if (button != Qt::RightButton)
        return RoomMenu::None;
    // Right release: the menu follows the selection, and with nothing selected the background menu
    // comes only if the room has an image.
    const RoomElement sel = m_editor.validSelection();
    if (sel.kind == RoomElement::Object)
        return RoomMenu::PlacedObject;
    if (sel.kind == RoomElement::Character)
        return RoomMenu::PlacedCharacter;
    const Room &r = room();
    if (!r.mainimage.isEmpty() || !r.paraimage.isEmpty())
        return RoomMenu::Background;
    return RoomMenu::None;
}

void RoomPlacementTool::drag(QPoint view)
{
    const RoomElement sel = m_editor.validSelection();
    const Room &r = room();
    const int x = view.x(), y = view.y();
    switch (sel.kind) {
    case RoomElement::DepthHandle: {
        const double u = project().resWidth / 64.0;
        if (u <= 0)
            return;
        // One depth row is resWidth / 64 pixels; e.g. resWidth 640 gives 10, and 35 pixels below
        // the press add truncate(3.5) = 3.
        int v = truncate((y - m_anchor.y()) / u) + m_startMiddleplus;
        // The room view sorts by at most 96 rows.
        v = std::min({ v, truncate(r.height / u), kDepthRows });
        // The floor of 2 is applied last, so it holds even in a very short room.
        v = std::max(2, v);
        editPlacements([&](Room &edited) {
            PlacedObject &o = edited.placedObjects.at(sel.slot);
            // The change answers false when the values are already these; viewpoint is always
            // half, e.g. 9 gives 4.
            if (o.middleplus == v && o.viewpoint == v / 2)
                return false;
            o.middleplus = v;
            o.viewpoint = v / 2;
            return true;
        });
        break;
    }
    case RoomElement::Object: {
        const PlacedObject &o = r.placedObjects.at(sel.slot);
        if (o.locked)
            return;
        const QSize s = objectSize(o);
        const int nx = o.position.x + x - m_anchor.x(), ny = o.position.y + y - m_anchor.y();
        // The anchor advances even when the move is refused below, so the refused part is lost.
        m_anchor = view;
        editPlacements([&](Room &edited) {
            PlacedObject &moved = edited.placedObjects.at(sel.slot);
            const TPoint before = moved.position;
            // An object may hang off the left until 10 pixels stay inside; e.g. 40 wide allows x
            // from -29 to width - 11.
            if (10 - s.width() < nx && nx < r.width - 10)
                moved.position.x = nx;
            if (10 - s.height() < ny && ny < r.height - 10)
                moved.position.y = ny;
            return !(moved.position == before);
        });
        break;
    }
    case RoomElement::Character: {
        const PlacedCharacter &c = project().roomChars.at(sel.slot);
        if (c.locked)
            return;
        const int nx = c.position.x + x - m_anchor.x(), ny = c.position.y + y - m_anchor.y();
        m_anchor = view;
        editPlacements([&](Project &p, Room &) {
            PlacedCharacter &moved = p.roomChars.at(sel.slot);
            const TPoint before = moved.position;
            // A character's x and y start at 0 and stay under the room's size less 10.
            if (0 <= nx && nx < r.width - 10)
                moved.position.x = nx;
            if (0 <= ny && ny < r.height - 10)
                moved.position.y = ny;
            return !(moved.position == before);
        });
        break;
    }
    default:
        break;
    }
}

} // namespace bramblet
