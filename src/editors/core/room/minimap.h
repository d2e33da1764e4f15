#pragma once

#include "editors/core/drawinghelpers.h"

#include <QPoint>
#include <QSize>
#include <QString>

namespace bramblet {

// Divisors from room pixels to minimap pixels: a room three screens wide
// fills 170 pixels, two screens high 85 (11 and 11 for a 640 x 480 game).
QPoint minimapScale(const Project &project);

// The minipanel's hot zones. The room editor names the zone under the
// pointer, the drawing lights that zone's icon and shows its tooltip. A
// click on the light icon leaves no zone: the colour dialog took the
// pointer.
enum class MiniZone { None, Reload, Light, Corners, Fullscreen, ViewRect };

// The room editor's minipanel state the panel is drawn from.
struct MinipanelInput
{
    int roomSlot = -1;
    QPoint scroll; // the room view's scroll
    QSize roomViewSize; // the room view panel's size
    bool showCorners = false;
    bool lowRenderMode = false; // no full-screen icon
    MiniZone hot = MiniZone::None;
    bool pressed = false; // an icon was clicked and the button is still down
    QPoint panelMouse; // the pointer on the minipanel
};

// Draws the thumbnail of the whole room (parallax, main picture, the drawn
// objects) into the minimap target.
void renderMinimap(render::Canvas &canvas, const Project &project, int roomSlot,
                   const DrawResources &resources);

// The view rectangle on the minipanel (minipanel pixels), which the room
// editor hit-tests and drags.
TRect minimapViewRect(const Project &project, const MinipanelInput &input);

// Draws the minipanel: frame, room size, the thumbnail `minimap` (the minimap
// target of the frame before), the view rectangle, icons and tooltip.
// Returns the view rectangle it drew.
TRect drawMinipanel(render::Canvas &canvas, const Project &project, const MinipanelInput &input,
                    render::TextureId minimap, const DrawResources &resources);

} // namespace bramblet
