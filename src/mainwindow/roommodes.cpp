/*
 * Picks the toggle-button caption for each room editor mode: the "on" text while the mode is
 * inactive and the "off" text while it is the current one.
 */
#include "mainwindow/roommodes.h"

namespace bramblet {

UiText RoomModes::onText(RoomMode m)
{
    switch (m) {
    case RoomMode::Walkmap:
        return UiText::TurnWalkmapOn;
    case RoomMode::Depth:
        return UiText::TurnDeepmapOn;
    case RoomMode::ItemField:
        return UiText::TurnInventoryfieldOn;
    case RoomMode::Effects:
        return UiText::TurnFxShapesOn;
    case RoomMode::Camera:
    // Camera and None share the camera-view caption returned after the switch.
    case RoomMode::None:
        break;
    }
    return UiText::TurnCamviewOn;
}

UiText RoomModes::offText(RoomMode m)
{
    switch (m) {
    case RoomMode::Walkmap:
        return UiText::TurnWalkmapOff;
    case RoomMode::Depth:
        return UiText::TurnDeepmapOff;
    case RoomMode::ItemField:
        return UiText::TurnInventoryfieldOff;
    case RoomMode::Effects:
        return UiText::TurnFxShapesOff;
    case RoomMode::Camera:
    case RoomMode::None:
        break;
    }
    return UiText::TurnCamviewOff;
}

UiText RoomModes::captionText(RoomMode m, RoomMode current)
{
    // For example, Depth while Depth is current gives TurnDeepmapOff; while Walkmap is current it
    // gives TurnDeepmapOn.
    return m == current ? offText(m) : onText(m);
}

} // namespace bramblet
