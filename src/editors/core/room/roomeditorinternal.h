#pragma once

// What the room editor's source files share and nothing else includes: the
// edit helpers every tool changes the room through, the gesture snapshot
// and the walk map's grid.

#include "editors/core/room/roomeditor.h"
#include "editors/core/room/roomview.h"

#include "model/data/project.h"
#include "model/document/edit.h"
#include "model/document/projectdocument.h"
#include "model/script/scriptkeys.h"
#include "render/canvas.h"

#include <QSize>
#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>

namespace bramblet {

namespace roomedit {

inline constexpr int kFlagColumns = kWalkColumns; // 192
inline constexpr int kFlagRows = kWalkStoredRows; // 96

using render::roundEven;

// Cuts towards zero, as the room's positions are computed.
inline int truncate(double v)
{
    return int(std::trunc(v));
}

// The step from one inventory cell to the next: the drawn cell and its
// spacing, never less than a pixel whatever the sliders say.
inline QSize itemFieldPitch(const ItemFieldLayout &layout)
{
    return { std::max(1, layout.cellWidth + layout.spacing),
             std::max(1, layout.cellHeight + layout.spacing) };
}

// The room position where the field's last cell ends, worked out wide: a
// field stored at the end of the int range must not wrap round.
inline std::pair<qint64, qint64> itemFieldEnd(const Room &room)
{
    const ItemFieldLayout layout = itemFieldLayout(room);
    const QSize pitch = itemFieldPitch(layout);
    return { qint64(room.itemmap.left) + qint64(layout.columns) * pitch.width(),
             qint64(room.itemmap.top) + qint64(layout.rows) * pitch.height() };
}

} // namespace roomedit

template<typename Change, typename Select>
bool RoomEditor::editAndTell(const ProjectChange &notice, Change &change, Select select)
{
    if (!editAndNotify(m_document, notice, select, change))
        return false;
    emitChanged();
    return true;
}

template<typename Change>
bool RoomEditor::editOpenRoom(const ProjectChange &notice, Change &change)
{
    if constexpr (std::is_invocable_v<Change &, Project &, Room &>) {
        // The placed characters live in the project, beside the room.
        auto both = [&](Project &p) {
            return changeMade(change, p, p.rooms.at(m_roomSlot));
        };
        return editAndTell(notice, both, [](Project &p) -> Project & { return p; });
    } else {
        return editAndTell(notice, change,
                           [this](Project &p) -> Room & { return p.rooms.at(m_roomSlot); });
    }
}

template<typename Change>
bool RoomEditor::editRoom(Change &&change)
{
    const Room *r = room();
    return r
        && editOpenRoom(
               ProjectChange::ofElement(ProjectChange::ElementEdited, ElementKind::Room, r->name),
               change);
}

template<typename Change>
bool RoomEditor::editPlacements(Change &&change)
{
    const Room *r = room();
    return r && editOpenRoom(ProjectChange::of(ProjectChange::PlacementsChanged, r->name), change);
}

template<typename Change>
bool RoomEditor::editSelectedObject(Change &&change)
{
    const RoomElement sel = validSelection();
    if (sel.kind != RoomElement::Object)
        return false;
    return editPlacements(
        [&](Room &r) { return changeMade(change, r.placedObjects.at(sel.slot)); });
}

template<typename Change>
bool RoomEditor::editSelectedCharacter(Change &&change)
{
    const RoomElement sel = validSelection();
    if (sel.kind != RoomElement::Character)
        return false;
    const Room *r = room();
    return r
        && editAndTell(ProjectChange::of(ProjectChange::PlacementsChanged, r->name), change,
                       [&](Project &p) -> PlacedCharacter & { return p.roomChars.at(sel.slot); });
}

template<typename Change>
bool RoomEditor::editCellScript(QPoint cell, Change &&change)
{
    const Room *r = room();
    // The script editor reloads the cell when it shows it.
    return r
        && editAndTell(
               ProjectChange::of(ProjectChange::ScriptChanged,
                                 ScriptKey::walkCell(r->name, cell.x(), cell.y()).toString()),
               change, [this](Project &p) -> WalkMap & { return p.rooms.at(m_roomSlot).walkmap; });
}

// The snapshot a gesture starts from; pushed when the gesture changed
// something.
struct RoomEditor::PendingUndo
{
    enum Kind { Object, Character, Depth, Walkmap } kind = Object;
    QString instance;
    int a = 0, b = 0;
    std::vector<quint8> flags;
};

} // namespace bramblet
