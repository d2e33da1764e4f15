#pragma once

#include "editors/core/drawinghelpers.h"
#include "model/data/basictypes.h"

#include <QPoint>
#include <QString>

namespace bramblet {

struct PreviewAnimation;

// Pieces every frame editor panel draws with.

// A "sys_" button at its natural size with its top-left at (x, y): in
// `hotColour` while `zone` is the hot zone (pressed in by a pixel on every
// side while the button is held, for pressable buttons), else in
// `normalColour` (white unless greyed).
void drawCanvasButton(render::Canvas &canvas, const DrawResources &res, const QString &picture, int x, int y,
                      const QString &zone, const QString &hotZone, render::Argb hotColour, bool pressable,
                      bool buttonDown, render::Argb normalColour = 0xFFFFFFFF);

// The tooltip of the hot zone (empty zones and unknown zones draw nothing),
// in the second system font.
void drawZoneTooltip(render::Canvas &canvas, const DrawResources &res, const QString &hotZone, QPointF at);
QString zoneTooltip(const QString &hotZone);

// "Drop image here" plus the editor's pointer.
QString dropImageHint(const QString &pointer);

// A panel colour from the settings (0x00RRGGBB) drawn opaque.
inline render::Argb opaque(quint32 rgb)
{
    return 0xFF000000u | (rgb & 0x00FFFFFFu);
}

// --- The cursor panel -------------------------------------------------------------

struct CursorPanelView
{
    int state = 1;
    int frame = 1;
    const PreviewAnimation *preview = nullptr;
    QString hotZone = QStringLiteral("none");
    bool buttonDown = false;
    quint32 backColour = 0;
    QPoint panelMouse;
    bool itemShown = false;
    QString clickPointText;
};
inline constexpr int kSmallPanelWidth = 255;
inline constexpr int kSmallPanelHeight = 137;

void renderCursorPanel(render::Canvas &canvas, const Project &project, const CursorPanelView &view,
                       const DrawResources &res);

// --- The item panel ---------------------------------------------------------------

struct ItemPanelView
{
    int item = -1;
    int state = 1;
    int frame = 1;
    const PreviewAnimation *preview = nullptr;
    QString hotZone = QStringLiteral("none");
    bool buttonDown = false;
    quint32 backColour = 0;
    QPoint panelMouse;
    int previewWidth = 50;
    int previewHeight = 50;
};

void renderItemPanel(render::Canvas &canvas, const Project &project, const ItemPanelView &view,
                     const DrawResources &res);

} // namespace bramblet
