#pragma once

#include "editors/core/drawinghelpers.h"

#include "model/edit/imagecache.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <array>

namespace bramblet {

// The room editor's modes: at most one is on, None when none is. The main
// window's mode commands switch them, the room editor reads the one that is
// on to know what a click does, and the room view draws its overlay.
enum class RoomMode { None, Walkmap, Depth, ItemField, Effects, Camera };

// The walk-map pens, in the order of the walk-map page's buttons: two draw
// (free or block the cells under the pen), two work on the cell scripts.
enum class WalkPen { Free, Block, ScriptPaste, ScriptErase };
inline constexpr int kWalkPens = 4;
inline bool penDrawsCells(WalkPen pen)
{
    return pen == WalkPen::Free || pen == WalkPen::Block;
}

// The three walk-map swatches' colours until the author picks others, as
// the settings file keeps them (0x00BBGGRR: orange, dark blue, dark green).
// Blocked cells are drawn in the first.
inline constexpr std::array<quint32, 3> kWalkmapSwatchDefaults { 4227327, 8519680, 17664 };

// An element of the open room the editor points at and the view marks: a
// placed object, a placed character, an object's depth handle or the camera.
// Placements are named by slot and instance: a slot that no longer holds
// that instance names nothing.
struct RoomElement
{
    enum Kind { None, Object, Character, DepthHandle, Camera };
    Kind kind = None;
    int slot = 0;
    QString instance;

    bool isNone() const { return kind == None; }
    // "obj7", "chr3", "mid7", "cam", or empty: how messages and tests name it.
    QString toString() const;
    bool operator==(const RoomElement &) const = default;
};

// Everything the room view is drawn from besides the project: the room
// editor's state. The room editor fills it; tests and `advtool render` make
// one by hand.
struct RoomViewInput
{
    int roomSlot = -1; // the open room, -1 for none
    QPoint scroll; // the room pixel shown at the view's top-left
    QSize viewSize { 1280, 720 }; // the panel in view pixels
    RoomMode mode = RoomMode::None; // the one that is on
    RoomElement selected; // the selection, nothing when its slot lost it
    RoomElement hover; // under the pointer, and below it
    RoomElement hover2;
    bool showCorners = false;
    QPoint cursorRoomPos; // the pointer in room pixels
    QPoint cursorCell { 1, 1 }; // walk-map cell under the pointer, 1-based
    QPoint copiedScriptCell { -1, -1 };
    QPoint cameraPos; // the editor camera's top-left (room pixels)
    WalkPen penMode = WalkPen::Free;
    int penSize = 1; // 1..3
    quint32 walkmapColor = swapRedBlue(kWalkmapSwatchDefaults[0]); // 0x00RRGGBB
    TRect bandRect; // the inventory field being drawn
    bool bandValid = false;
    int selectionPulse = 0; // SelectionPulse::value
    bool projectBusy = false; // a command runs on the project: nothing of the room is drawn
    bool operator==(const RoomViewInput &) const = default;
};

// The size of the frame a placement without a definition is drawn as; the
// room editor hits it with the same size.
inline constexpr int kPlaceholderSize = 32;

// The room view sorts by this many depth rows (half walk-map cells).
inline constexpr int kDepthRows = 96;

// The depth row a depth-sorted placed object is drawn in, and so the row the
// room editor's pointer search finds it in: its `middleplus`, rows past the
// last drawn in the last; 0 for an object that is not drawn (a row below 1).
int objectDepthRow(const PlacedObject &object);

// Draws the room view: parallax and main picture in the room light, the
// placed objects and characters by depth, edges, labels and the overlay of
// the mode.
void renderRoom(render::Canvas &canvas, const Project &project, const RoomViewInput &input,
                const DrawResources &resources);

// The action a placed character is drawn with and whether it is mirrored.
struct CharacterPose
{
    int action = 1;
    bool mirrored = false;
};
CharacterPose characterPose(const CharacterDefinition &character, int startDirection);

// The scale of a character standing with its foot on walk-map row
// `footRow` (a real row number) in `room`.
double characterScale(const Room &room, const CharacterDefinition &character, double footRow);

// The depth row (1-based walk-map row of its feet) a placed character is
// drawn in; the room editor's hit test visits the characters by this row.
int characterDepthRow(const Project &project, const PlacedCharacter &character);

// The room's depth lines, bounded to the walk map's rows.
int boundedDepthLine(int line);

// The inventory field's cells as the view draws them. Sizes and counts come
// from the file, so they are kept to what a screen holds; the room editor
// hit-tests the same cells.
struct ItemFieldLayout
{
    int cellWidth = 0, cellHeight = 0, spacing = 0, columns = 0, rows = 0;
};
ItemFieldLayout itemFieldLayout(const Room &room);

} // namespace bramblet
