#pragma once

#include <QString>

namespace bramblet {

class RoomEditor;
struct Project;

// How far a room moves right when a 4:3 game becomes 16:9: half the width
// it gains, in whole walk-map cells.
struct WideningOffset
{
    int pixels = 0;
    int cells = 0; // columns of the walk map (twice as many on a double map)
};
WideningOffset wideningOffset(const Project &project, int roomSlot);
// "Offset for this room is 100px (5 on Walkmap)".
QString wideningOffsetText(const WideningOffset &offset);

// What the conversion moves besides the room's width.
struct WideningChoice
{
    bool objects = true;
    bool characters = true;
    bool walkmap = true;
    bool itemField = true;
    bool effects = true;
};

// Widens the room open in the room editor to the game's visible width and
// moves the chosen contents right by the offset, so the old picture stays
// centred. The camera start, the depth lines, placed objects above slot 200
// and coordinates in scripts stay.
void widenOpenRoom(RoomEditor &editor, const WideningChoice &choice);

} // namespace bramblet
