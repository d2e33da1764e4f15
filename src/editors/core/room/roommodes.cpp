/*
 * Maps each room mode to the pair of texts its main-window command shows. captionText gives the
 * "off" text for the mode that is on and the "on" text for any other, and both lookups go through
 * textsOf. A mode missing from the table falls back to the camera's row rather than failing.
 */
#include "editors/core/room/roommodes.h"

namespace bramblet {

namespace {

struct ModeTexts
{
    RoomMode mode;
    UiText on, off;
};
constexpr ModeTexts kTexts[] = {
    { RoomMode::Walkmap, UiText::TurnWalkmapOn, UiText::TurnWalkmapOff },
    { RoomMode::Depth, UiText::TurnDeepmapOn, UiText::TurnDeepmapOff },
    { RoomMode::ItemField, UiText::TurnInventoryfieldOn, UiText::TurnInventoryfieldOff },
    { RoomMode::Effects, UiText::TurnFxShapesOn, UiText::TurnFxShapesOff },
    { RoomMode::Camera, UiText::TurnCamviewOn, UiText::TurnCamviewOff },
};

// No mode has no command: it is given the camera's texts, the last row.
const ModeTexts &textsOf(RoomMode m)
{
    for (const ModeTexts &t : kTexts) {
        if (t.mode == m)
            return t;
    }
    // Reached only for a mode with no row; e.g. a mode outside kTexts gets TurnCamviewOn and
    // TurnCamviewOff.
    return kTexts[std::size(kTexts) - 1];
}

} // namespace

UiText RoomModes::onText(RoomMode m)
{
    return textsOf(m).on;
}

UiText RoomModes::offText(RoomMode m)
{
    return textsOf(m).off;
}

UiText RoomModes::captionText(RoomMode m, RoomMode current)
{
    return m == current ? offText(m) : onText(m);
}

} // namespace bramblet
