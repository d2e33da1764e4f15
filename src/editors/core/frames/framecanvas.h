#pragma once

#include "editors/core/drawinghelpers.h"
#include "model/data/basictypes.h"

#include <QPoint>
#include <QString>
#include <vector>

namespace bramblet {

struct PreviewAnimation;

// Pieces every frame editor panel draws and hit-tests with.

// --- Hot zones ------------------------------------------------------------------

// The places on a frame editor panel the pointer can be over. The panels
// share their buttons; the rest belong to one panel each: the cursor panel's
// drop area, click point and item picture, the item panel's preview size
// arrows, the object and character panel's pictures, marker (the object's
// pivot, the character's foot point), help cross and scroll bar thumbs.
enum class FrameZone {
    None,
    ColourButton,
    Reload,
    PlayPause,
    PivotButton,
    CentrePivot,
    HelpButton,
    ItemIcon,
    ZoomOut,
    ZoomIn,
    Narrower,
    Wider,
    Shorter,
    Taller,
    DropArea,
    ClickPoint,
    PreviewItem,
    Image1,
    Image2,
    Marker,
    HelpCross,
    VScrollThumb,
    HScrollThumb,
};

// One rule of a panel's hot-zone table: `zone` when the pointer lies inside
// the rectangle, bounds included. A disabled rule never matches.
struct HotZoneRule
{
    FrameZone zone;
    int left, top, right, bottom;
    bool enabled = true;
};

// The zone under `p`: the last matching rule wins; None when none matches.
FrameZone hotZoneAt(const std::vector<HotZoneRule> &rules, QPoint p);

// --- Buttons and tooltips ---------------------------------------------------------

// The "sys_" pictures of the buttons more than one panel draws.
inline constexpr const char *kColourButtonPicture = "colorbutton";
inline constexpr const char *kReloadPicture = "reload";
inline constexpr const char *kArrowLeftPicture = "arrowleft";
inline constexpr const char *kArrowRightPicture = "arrowright";

// A "sys_" button at its natural size with its top-left at (x, y): in
// `hotColour` while `zone` is the hot zone (pressed in by a pixel on every
// side while the button is held, for pressable buttons), else in
// `normalColour` (white unless greyed).
void drawCanvasButton(render::Canvas &canvas, const DrawResources &res, const QString &picture,
                      int x, int y, FrameZone zone, FrameZone hotZone, render::Argb hotColour,
                      bool pressable, bool buttonDown, render::Argb normalColour = 0xFFFFFFFF);

// The tooltip of the hot zone (zones without one draw nothing), in the
// second system font.
void drawZoneTooltip(render::Canvas &canvas, const DrawResources &res, FrameZone hotZone,
                     QPointF at);
QString zoneTooltip(FrameZone hotZone);

// "Drop image here" plus the editor's pointer.
QString dropImageHint(const QString &pointer);

// A panel colour from the settings (0x00RRGGBB) drawn opaque.
inline render::Argb opaque(quint32 rgb)
{
    return 0xFF000000u | (rgb & 0x00FFFFFFu);
}

// What every frame panel keeps of the pointer (the zone under it, a button
// held down, where it is) and its background colour; a panel hands a copy of
// it to its drawing.
struct PanelPointer
{
    FrameZone hotZone = FrameZone::None;
    bool buttonDown = false;
    quint32 backColour = 0;
    QPoint panelMouse;
};

// --- The cursor panel -------------------------------------------------------------

struct CursorPanelView : PanelPointer
{
    int state = 1;
    int frame = 1;
    const PreviewAnimation *preview = nullptr;
    bool itemShown = false;
    QString clickPointText;
};
inline constexpr int kSmallPanelWidth = 255;
inline constexpr int kSmallPanelHeight = 137;

void renderCursorPanel(render::Canvas &canvas, const Project &project, const CursorPanelView &view,
                       const DrawResources &res);

// --- The item panel ---------------------------------------------------------------

struct ItemPanelView : PanelPointer
{
    int item = -1;
    int state = 1;
    int frame = 1;
    const PreviewAnimation *preview = nullptr;
    int previewWidth = 50;
    int previewHeight = 50;
};

void renderItemPanel(render::Canvas &canvas, const Project &project, const ItemPanelView &view,
                     const DrawResources &res);

} // namespace bramblet
