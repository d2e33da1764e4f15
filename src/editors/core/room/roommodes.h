#pragma once

#include <array>
#include <cstddef>

namespace bramblet {

// The five room-editor modes. At most one is on; the room editor reads them
// to know what a click in the room view does.
enum class RoomMode { Walkmap, Deep, Itemmap, Fx, Cam };
inline constexpr int kRoomModes = 5;

class RoomModes
{
public:
    // What the room editor shows after a toggle.
    struct Effect
    {
        int page = -1; // page the room editor turns to; -1: leaves it
        bool undoButtonVisible = false;
        bool undoWalkmapVisible = false;
    };

    bool isOn(RoomMode m) const { return m_on[std::size_t(m)]; }
    bool anyOn() const;

    // Turns `m` over. Switching a mode on switches the others off.
    // `roomLoaded`: a room is open, so its page can be shown;
    // `walkPenDraws`: the walkmap pen blocks or frees cells.
    Effect toggle(RoomMode m, bool roomLoaded, bool walkPenDraws);

    // UI text number of the caption the mode's command shows now: its "on"
    // text while the mode is off, its "off" text while it is on.
    int captionText(RoomMode m) const;

    static int onText(RoomMode m);
    static int offText(RoomMode m);
    // The room editor page that belongs to the mode.
    static int page(RoomMode m);
    // The page the room editor returns to (its content list).
    static constexpr int kContentPage = 4;

private:
    std::array<bool, kRoomModes> m_on {};
};

} // namespace bramblet
