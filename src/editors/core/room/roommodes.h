#pragma once

#include "editors/core/room/roomview.h"
#include "model/texts/uitextid.h"

#include <array>

namespace bramblet {

// The main window's mode commands, one for each room-editor mode.
inline constexpr std::array<RoomMode, 5> kRoomModeCommands { RoomMode::Walkmap, RoomMode::Depth,
                                                             RoomMode::ItemField, RoomMode::Effects,
                                                             RoomMode::Camera };

// The captions of the mode commands. A command names what the next click
// does: its "on" text while its mode is off, its "off" text while it is on.
struct RoomModes
{
    static UiText onText(RoomMode m);
    static UiText offText(RoomMode m);
    // The caption of `m`'s command while `current` is on.
    static UiText captionText(RoomMode m, RoomMode current);
};

} // namespace bramblet
