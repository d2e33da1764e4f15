/*
 * Draws the room minimap and the minipanel that frames it. renderMinimap paints a room's
 * backgrounds and placed objects, shrunk by minimapScale, then blacks out what lies beyond the
 * room. drawMinipanel shows that picture below a divider, marks the part of the room the view
 * shows, and draws the tool icons with a hover tint and tooltip. It returns the marked rectangle,
 * which minimapViewRect computes using the same scale.
 */
#include "minimap.h"

#include "roomview.h"

#include "model/edit/imagecache.h"
#include "model/texts/uitext.h"

#include <algorithm>

namespace bramblet {

using namespace render;

namespace {

const QString kRoomPrefix = QStringLiteral("roo");
constexpr Argb kWhite = 0xFFFFFFFF;

void drawMinimapObject(Canvas &c, const Project &project, const PlacedObject &o, double sx,
                       double sy, const DrawResources &res)
{
    // An object whose source is not found, or whose state lies outside 1 to kObjStates, draws
    // nothing.
    const int d = findObject(project, o.source);
    if (d < 0)
        return;
    const int s = o.state;
    if (s < 1 || s > kObjStates)
        return;
    // Only frame 1 of the state is shown, with both of its images at their own offsets.
    const AnimationFrame &f = project.objects.at(d).frame[s][1];
    struct Part
    {
        const QString &name;
        int x, y;
    };
    for (const Part &p : { Part { f.image1, f.x1, f.y1 }, Part { f.image2, f.x2, f.y2 } }) {
        const TextureRef t = textureFor(*res.cache, project, kRoomPrefix, p.name);
        if (!t)
            continue;
        // Each part sits at its offset plus the object's room position, divided by the scale, and
        // is sized to its texture over the scale.
        const int left = roundEven((p.x + o.position.x) / sx);
        const int top = roundEven((p.y + o.position.y) / sy);
        c.drawTexture(t.id, { 0, 0, double(t.width), double(t.height) },
                      { double(left), double(top), double(left + roundEven(t.width / sx)),
                        double(top + roundEven(t.height / sy)) },
                      kWhite);
    }
}

} // namespace

QPoint minimapScale(const Project &project)
{
    // Rounded, with at least 1 on each axis: a 640 by 480 game gives 11 by 11 (640*3/170 is about
    // 11.3), and a 320 by 240 game gives 6 by 6.
    return { std::max(1, roundEven(project.resWidth * 3 / 170.0)),
             std::max(1, roundEven(project.resHeight * 2 / 85.0)) };
}

void renderMinimap(Canvas &c, const Project &project, int roomSlot, const DrawResources &res)
{
    const Room *room = roomSlot >= 0 ? project.rooms.get(roomSlot) : nullptr;
    if (!room || !res.cache)
        return;
    const QPoint scale = minimapScale(project);
    const double sx = scale.x(), sy = scale.y();
    // w and h are the room's size in minimap pixels; the para image is stretched over the whole
    // room, while the main image keeps its own scaled size.
    const double w = room->width / sx, h = room->height / sy;
    if (const TextureRef para = textureFor(*res.cache, project, kRoomPrefix, room->paraimage))
        c.drawTexture(para.id, { 0, 0, double(para.width), double(para.height) }, { 0, 0, w, h },
                      kWhite);
    if (const TextureRef main = textureFor(*res.cache, project, kRoomPrefix, room->mainimage))
        c.drawTexture(main.id, { 0, 0, double(main.width), double(main.height) },
                      { 0, 0, main.width / sx, main.height / sy }, kWhite);

    std::vector<int> behind, inFront;
    std::array<std::vector<int>, 73> rows;
    room->placedObjects.forEachUsed([&](int slot, const PlacedObject &o) {
        if (slot > 200)
            return;
        if (o.viewstyle == ViewStyle::Behind)
            behind.push_back(slot);
        else if (o.viewstyle == ViewStyle::Middle && o.viewpoint >= 1 && o.viewpoint <= 72)
            rows[size_t(o.viewpoint)].push_back(slot);
        else if (o.viewstyle == ViewStyle::InFront)
            inFront.push_back(slot);
    });
    // Drawn back to front: behind objects, then middle objects by rising viewpoint, then objects
    // in front.
    for (int slot : behind)
        drawMinimapObject(c, project, room->placedObjects.at(slot), sx, sy, res);
    for (const auto &row : rows)
        for (int slot : row)
            drawMinimapObject(c, project, room->placedObjects.at(slot), sx, sy, res);
    for (int slot : inFront)
        drawMinimapObject(c, project, room->placedObjects.at(slot), sx, sy, res);

    c.line({ w, 0 }, { w, h }, 0xFF990000);
    c.line({ 0, h }, { w, h }, 0xFF990000);
    // A room smaller than 200 by 150 minimap pixels has the rest of that area filled black,
    // starting one pixel past the border lines so they stay visible.
    if (w < 200)
        c.fillRect({ roundEven(w + 1), 0, 200, 150 }, 0xFF000000);
    if (h < 150)
        c.fillRect({ 0, roundEven(h + 1), 200, 150 }, 0xFF000000);
}

TRect minimapViewRect(const Project &project, const MinipanelInput &in)
{
    const QPoint scale = minimapScale(project);
    const double sx = scale.x(), sy = scale.y();
    // A 320-wide game shows the room view magnified twice, so the view covers half as many room
    // pixels.
    const int q = project.resWidth == 320 ? 2 : 1;
    TRect r;
    // The +1 and +29 match where drawMinipanel places the minimap; with scale 11 and scroll (220,
    // 110), the rectangle starts at (21, 39).
    r.left = roundEven(in.scroll.x() / sx) + 1;
    r.top = roundEven(in.scroll.y() / sy) + 29;
    r.right = r.left + roundEven((in.roomViewSize.width() / q) / sx);
    r.bottom = r.top + roundEven((in.roomViewSize.height() / q) / sy);
    return r;
}

TRect drawMinipanel(Canvas &c, const Project &project, const MinipanelInput &in, TextureId minimap,
                    const DrawResources &res)
{
    c.frameRect({ 0, 0, 172, 115 }, 0xFF990000);
    c.line({ 0, 28 }, { 172, 28 }, 0xFF990000);
    const Room *room = in.roomSlot >= 0 ? project.rooms.get(in.roomSlot) : nullptr;
    if (!room)
        return {};
    drawLabel(c, res.systemFont, { 3, 7 },
              QStringLiteral("%1x%2").arg(room->width).arg(room->height), kWhite);
    // The minimap picture's top-left 170 by 85 pixels fill the panel area below the divider.
    if (minimap != NoTexture)
        c.drawTexture(minimap, { 0, 0, 170, 85 }, { 1, 29, 171, 114 }, kWhite);
    const TRect v = minimapViewRect(project, in);
    c.frameRect({ v.left, v.top, v.right, v.bottom }, 0xBBFFFFFF);
    c.fillRect({ v.left, v.top, v.right, v.bottom }, 0x33FFFFFF);
    if (room->width < project.viewWidth)
        drawLabel(c, res.systemFont, { 3, 100 }, QStringLiteral("< %1").arg(project.viewWidth),
                  0xFFDD3333);

    if (res.cache) {
        struct Icon
        {
            const char *name;
            MiniZone zone;
            int x, y;
        };
        const Icon icons[] = {
            { "reload", MiniZone::Reload, 70, 5 },
            { "light", MiniZone::Light, 96, 6 },
            { in.showCorners ? "eckenon" : "eckenoff", MiniZone::Corners, 117, 6 },
            { "fullscreen", MiniZone::Fullscreen, 143, 6 },
        };
        for (const Icon &icon : icons) {
            // The fullscreen icon is skipped in low render mode, as is any icon without a cached
            // picture.
            if (in.lowRenderMode && icon.zone == MiniZone::Fullscreen)
                continue;
            const TextureRef t = systemTexture(*res.cache, QLatin1String(icon.name));
            if (!t)
                continue;
            const bool hot = in.hot == icon.zone;
            RectF dest { double(icon.x), double(icon.y), double(icon.x + t.width),
                         double(icon.y + t.height) };
            if (hot && in.pressed)
                dest = { dest.left + 1, dest.top + 1, dest.right - 1, dest.bottom - 1 };
            c.drawTexture(t.id, { 0, 0, double(t.width), double(t.height) }, dest,
                          hot ? 0xFFFFAAAA : kWhite);
        }
    }

    QString tip;
    int shift = 0;
    switch (in.hot) {
    case MiniZone::Corners:
        tip = uiText(UiText::ShowBorders);
        break;
    case MiniZone::Reload:
        tip = uiText(UiText::ReloadImages);
        break;
    case MiniZone::Light:
        tip = uiText(UiText::Roomlightcolor);
        break;
    case MiniZone::Fullscreen:
        tip = QStringLiteral("Fullscreen");
        // The fullscreen tip sits 5 pixels further left than the others, which start 70 left of
        // and 15 below the mouse.
        shift = 5;
        break;
    case MiniZone::None:
    case MiniZone::ViewRect:
        break;
    }
    if (!tip.isEmpty())
        drawLabel(c, res.systemFont2,
                  { double(in.panelMouse.x() - 70 - shift), double(in.panelMouse.y() + 15) }, tip,
                  0xFFBBBBBB);
    return v;
}

} // namespace bramblet
