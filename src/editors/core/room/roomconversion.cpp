/*
 * Works out how far a room's contents shift right when the game's visible width grows, and applies
 * that widening to the room open in the room editor. wideningOffset takes half the gap between the
 * view width and the room width and rounds it down to whole cells of resWidth / 32. widenOpenRoom
 * reads that offset from the project before anything changes, sets the new width, then runs a
 * second placement edit that moves the chosen contents and the walk map right by the offset.
 */
#include "editors/core/room/roomconversion.h"

#include "editors/core/room/roomeditor.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/texts/uitext.h"

#include <algorithm>

namespace bramblet {

namespace {

// Objects above this slot are never drawn and are left where they are.
constexpr int kMovedObjects = 200;

} // namespace

WideningOffset wideningOffset(const Project &project, int roomSlot)
{
    WideningOffset offset;
    const Room *room = project.rooms.get(roomSlot);
    // One walk-map cell is a thirty-second of the game width, e.g. 20 pixels for a 640 wide game.
    const int cell = project.resWidth / 32;
    if (!room || cell <= 0)
        return offset;
    // A room already as wide as the view (or wider) does not move.
    const int half = std::max(0, (project.viewWidth - room->width) / 2);
    offset.cells = half / cell;
    offset.pixels = cell * offset.cells;
    if (room->doubleWalkmap)
        offset.cells *= 2;
    return offset;
}

QString wideningOffsetText(const WideningOffset &offset)
{
    return uiText(UiText::OffsetForThisRoomIs)
        + QStringLiteral(" %1px (%2 on Walkmap)").arg(offset.pixels).arg(offset.cells);
}

void widenOpenRoom(RoomEditor &editor, const WideningChoice &choice)
{
    if (!editor.room())
        return;
    const Project &shown = editor.document().project();
    // Taken before the width edit below: once the room is as wide as the view, the offset would
    // come out as zero.
    const WideningOffset offset = wideningOffset(shown, editor.roomSlot());
    const int cell = shown.resWidth / 32;
    editor.editOpenRoomPlacements(
        [&](Project &project, Room &room) { room.width = project.viewWidth; });
    // Rounds the width set just above down to whole cells, and through setRoomWidthCells clamps
    // the contents and the camera to it. setRoomWidthCells does nothing while the editor's
    // interface is not ready.
    if (cell > 0)
        editor.setRoomWidthCells(shown.viewWidth / cell);
    const int dx = offset.pixels;
    editor.editOpenRoomPlacements([&](Project &project, Room &opened) {
        Room *room = &opened;
        if (choice.objects) {
            room->placedObjects.forEachUsed([&](int slot, PlacedObject &o) {
                // Slots 1 to 200 move; higher slots stay put.
                if (slot <= kMovedObjects)
                    o.position.x += dx;
            });
        }
        if (choice.characters) {
            project.roomChars.forEachUsed([&](int, PlacedCharacter &c) {
                // Placed characters belong to the project rather than to the room, so only those
                // whose iswhere names this room move.
                if (c.iswhere == room->name)
                    c.position.x += dx;
            });
        }
        // Only the field's corner moves: its column and row counts stay.
        if (choice.itemField && room->has_itemmap)
            room->itemmap.left += dx;
        if (choice.effects) {
            for (EffectShape &shape : room->fxshape) {
                if (!shape.active)
                    continue;
                shape.dragCentre.x += dx;
                for (TPoint &corner : shape.corners)
                    corner.x += dx;
            }
        }
        // n is in walk-map columns, so a double map shifts twice as many columns for the same
        // pixel offset.
        const int n = offset.cells;
        if (choice.walkmap && n > 0) {
            WalkMap &map = room->walkmap;
            // Copies from the right end to the left, so each source column is read before it is
            // overwritten. Columns beyond kWalkColumns - n fall off the right edge.
            for (int x = kWalkColumns - n; x >= 1; --x) {
                for (int y = 1; y <= kWalkRows; ++y) {
                    map.setBlocked(x + n, y, map.blocked(x, y));
                    // The target's script is cleared first, so a target whose source cell has no
                    // script ends up with none.
                    map.clearScript(x + n, y);
                    if (const QStringList *lines = map.script(x, y))
                        map.setScript(x + n, y, *lines);
                }
            }
            // The n columns freed on the left are blocked and left without scripts.
            for (int x = 1; x <= n && x <= kWalkColumns; ++x) {
                for (int y = 1; y <= kWalkRows; ++y) {
                    map.setBlocked(x, y, true);
                    map.clearScript(x, y);
                }
            }
        }
    });
}

} // namespace bramblet
