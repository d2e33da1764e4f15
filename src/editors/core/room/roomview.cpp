/*
 * Draws the room editor's view of one open room onto a Canvas. renderRoom checks the input, finds
 * the room and runs a one-frame RoomPainter. Its draw() paints the parallax and main pictures in
 * the room light, sorts placed objects and room characters into depth rows, and draws the objects
 * set behind, then each row, then the objects set in front. It then draws the room edges, the
 * overlay of the current mode and a cursor readout. The free functions at the end compute poses,
 * depth rows, scales and the inventory-field layout used here.
 */
#include "roomview.h"

#include "model/edit/imagecache.h"
#include "model/texts/uitext.h"
#include "render/bitmapfont.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

namespace bramblet {

using namespace render;

// Kinds with a slot get it as a decimal suffix; the camera has no slot, and None falls through to
// the empty string.
QString RoomElement::toString() const
{
    switch (kind) {
    case Object:
        return QStringLiteral("obj%1").arg(slot);
    case Character:
        return QStringLiteral("chr%1").arg(slot);
    case DepthHandle:
        return QStringLiteral("mid%1").arg(slot);
    case Camera:
        return QStringLiteral("cam");
    case None:
        break;
    }
    return {};
}

// Item sizes are stored in units of 0.02, so dividing by 0.02 multiplies by 50: an itemwidth of
// 0.8 gives 40 pixels. Sizes are clamped to 0..4096, spacing to ±4096 and counts to 0..100, so a
// negative width becomes 0 and cell sums stay well inside int.
ItemFieldLayout itemFieldLayout(const Room &room)
{
    return { std::clamp(roundEven(room.itemwidth / 0.02), 0, 4096),
             std::clamp(roundEven(room.itemheight / 0.02), 0, 4096),
             std::clamp(room.itemspacing, -4096, 4096), std::clamp(room.itemmap.columns, 0, 100),
             std::clamp(room.itemmap.rows, 0, 100) };
}

namespace {

// The test is slot > 200, so slot 200 itself is still drawn.
constexpr int kDrawnObjects = 200; // slots above are kept but never drawn
// Passed to textureFor for every room picture this painter loads.
const QString kRoomPrefix = QStringLiteral("roo");
// Opaque white: additive objects are drawn with it so the room light does not darken them, and
// most labels use it.
constexpr Argb kWhite = 0xFFFFFFFF;

// Cuts towards zero. Offsets scaled about the foot point land on whole
// numbers for the usual depth lines (1 - 0.9 = 0.1), but binary fractions
// put them a hair below; the nudge keeps 9.999999999999998 at 10.
int trunc(double v)
{
    // The clamp keeps the double inside qint64 range before the cast, since converting an
    // out-of-range double to an integer is undefined; saturated then narrows to int. Example: -2.5
    // becomes -2.500000001, which casts to -2.
    return saturated(qint64(std::clamp(v + (v >= 0 ? 1e-9 : -1e-9), -9e18, 9e18)));
}

// A rectangle by its edges worked out wide, each saturating at the ends of
// int.
Rect edges(qint64 left, qint64 top, qint64 right, qint64 bottom)
{
    // Unlike makeRect, which takes an origin and a size, this takes the four edges directly.
    return { saturated(left), saturated(top), saturated(right), saturated(bottom) };
}

// A style value outside the three cases gives no caption, and effectsOverlay then draws no label
// for that shape.
std::optional<UiText> effectStyleCaption(EffectStyle style)
{
    switch (style) {
    case EffectStyle::FloorMirror:
        return UiText::FloorMirror;
    case EffectStyle::WallMirror:
        return UiText::WallMirror;
    case EffectStyle::ParticleBarrier:
        return UiText::Particlebarrier;
    }
    return std::nullopt;
}

// Lives for a single renderRoom call and holds references to its arguments, so it must not outlive
// them.
class RoomPainter
{
public:
    // tint packs the room light as opaque 0xFFRRGGBB: red 255, green 128, blue 0 gives 0xFFFF8000.
    // walkCell is resWidth / 32 but at least 1, so 640 gives 20 and 16 gives 1.
    RoomPainter(Canvas &c, const Project &p, const Room &room, const RoomViewInput &in,
                const DrawResources &res)
        : c(c)
        , project(p)
        , room(room)
        , in(in)
        , res(res)
        , sx(in.scroll.x())
        , sy(in.scroll.y())
        , panelW(in.viewSize.width())
        , panelH(in.viewSize.height())
        , tint(0xFF000000u + room.light.red * 0x10000u + room.light.green * 0x100u
               + room.light.blue)
        , labelFont(p.resWidth == 320 ? res.systemFont : res.systemFont2)
        , walkCell(std::max(1, p.resWidth / 32))
    {
    }

    // The only public entry point; paints the whole frame in back-to-front order.
    void draw();

private:
    // Many placements share their pictures: each name is looked up in the
    // cache once a frame.
    TextureRef texture(const QString &name)
    {
        // An empty name gives an empty TextureRef and is never stored in the map.
        if (name.isEmpty())
            return {};
        auto it = textures.find(name);
        if (it != textures.end())
            return it->second;
        // Failed lookups are stored too, so a missing picture is also looked up only once a frame.
        const TextureRef t = textureFor(*res.cache, project, kRoomPrefix, name);
        textures.emplace(name, t);
        return t;
    }
    // Brackets appear only when they are switched on and no mode overlay is active.
    bool cornersShown() const { return in.showCorners && in.mode == RoomMode::None; }
    Argb pulseColour() const
    {
        // The red byte is (pulse + 120) & 0xFF. Multiplying by 0x101 copies the second byte into
        // both green and blue, so pulse 0 gives 0xFF781414.
        return 0xFF000000u + (unsigned((in.selectionPulse + 120) & 0xFF) << 16)
            + unsigned((in.selectionPulse + 20) & 0xFF) * 0x101u;
    }
    // The bracket colour of a placement: pulsing when selected, light when
    // hovered. Only worked out when brackets are drawn at all.
    Argb cornerColour(int slot, RoomElement::Kind kind, Argb hovered, Argb plain) const
    {
        // The selection is tested before the hover, so a placement that is both pulses.
        if (!cornersShown())
            return plain;
        if (in.selected.kind == kind && in.selected.slot == slot)
            return pulseColour();
        if (in.hover.kind == kind && in.hover.slot == slot)
            return hovered;
        return plain;
    }
    // Draws the full texture unscaled with its top-left at (x, y).
    void whole(const TextureRef &t, double x, double y, Argb colour, Blend blend = Blend::Normal,
               bool mirrored = false)
    {
        c.drawTexture(t.id, { 0, 0, double(t.width), double(t.height) },
                      { x, y, x + t.width, y + t.height }, colour, blend, mirrored);
    }

    void drawObject(int slot, const PlacedObject &o);
    void drawCharacter(int slot, const PlacedCharacter &rc, const CharacterDefinition *def);
    void drawPlaceholder(const TPoint &position, const QString &instance, Argb colour);
    void hoverLabels();
    void hoverLabel(const RoomElement &item, bool second);
    void cameraOverlay();
    void depthOverlay();
    void walkmapOverlay();
    void itemFieldOverlay();
    void effectsOverlay();
    void clampedText(double x, double y, const QString &text, Argb colour);

    Canvas &c;
    const Project &project;
    const Room &room;
    const RoomViewInput &in;
    const DrawResources &res;
    // Wide, so that a position minus the scroll offset never overflows.
    const qint64 sx, sy;
    const int panelW, panelH;
    // The room light as 0xFFRRGGBB, built in the constructor.
    const Argb tint;
    // The 320-pixel-wide resolution uses systemFont; every other width uses systemFont2.
    const BitmapFont *labelFont;
    const int walkCell;
    struct NameHash
    {
        // FNV-1a: picture names are short, and this costs less than a
        // seeded string hash.
        size_t operator()(const QString &s) const
        {
            // The 32-bit FNV-1a offset basis; each UTF-16 unit is XORed in and then multiplied by
            // the FNV prime.
            quint32 h = 2166136261u;
            for (QChar c : s)
                h = (h ^ c.unicode()) * 16777619u;
            return h;
        }
    };
    // Starts empty for each painter, and so for each frame.
    std::unordered_map<QString, TextureRef, NameHash> textures;
};

void RoomPainter::drawPlaceholder(const TPoint &pos, const QString &instance, Argb colour)
{
    // A placement whose definition is gone still shows where it is, so it
    // can be found, selected and deleted.
    const Rect r = makeRect(pos.x - sx, pos.y - sy, kPlaceholderSize, kPlaceholderSize);
    // A grey square with a diagonal from its top-left corner to one pixel inside its bottom-right
    // corner, with the instance name just below.
    c.frameRect(r, 0xFF888888);
    c.line({ double(r.left), double(r.top) }, { double(r.right) - 1, double(r.bottom) - 1 },
           0xFF888888);
    drawLabel(c, res.systemFont2, { double(r.left), double(r.bottom) + 1 }, instance, 0xFFAAAAAA);
    if (cornersShown())
        drawCornerFrame(c, r, colour);
}

void RoomPainter::drawObject(int slot, const PlacedObject &o)
{
    // A negative result means no object definition matches, so a placeholder is drawn instead.
    const int d = findObject(project, o.source);
    const Argb corner = cornerColour(slot, RoomElement::Object, 0xFFAAAAFFu, 0xFF2626FFu);
    if (d < 0) {
        drawPlaceholder(o.position, o.instance, corner);
        return;
    }
    const ObjectDefinition &def = project.objects.at(d);
    // Additive objects use white and additive blending; all others are drawn normally in the room
    // tint.
    const Argb colour = def.drawadd ? kWhite : tint;
    const Blend blend = def.drawadd ? Blend::Additive : Blend::Normal;
    const int s = o.state;
    // Only states 1..kObjStates draw pictures, each using frame 1 of that state. Any other state
    // draws nothing but still gets brackets.
    if (s >= 1 && s <= kObjStates) {
        const AnimationFrame &f = def.frame[s][1];
        // A frame has up to two pictures, each placed at its own offset from the object's
        // position; an empty or missing picture is skipped.
        if (const TextureRef t1 = texture(f.image1))
            whole(t1, double(o.position.x) + f.x1 - sx, double(o.position.y) + f.y1 - sy, colour,
                  blend);
        if (const TextureRef t2 = texture(f.image2))
            whole(t2, double(o.position.x) + f.x2 - sx, double(o.position.y) + f.y2 - sy, colour,
                  blend);
    }
    // The bracket uses the definition's size, not the size of the drawn pictures.
    if (cornersShown())
        drawCornerFrame(c, makeRect(o.position.x - sx, o.position.y - sy, def.width, def.height),
                        corner);
}

// The character is scaled about its middle point, which stays fixed, so the figure shrinks toward
// that point.
void RoomPainter::drawCharacter(int slot, const PlacedCharacter &rc, const CharacterDefinition *def)
{
    const Argb corner = cornerColour(slot, RoomElement::Character, 0xFFFF44DDu, 0xFFCC00BBu);
    if (!def) {
        drawPlaceholder(rc.position, rc.instance, corner);
        return;
    }
    const CharacterPose pose = characterPose(*def, rc.startdirection);
    const int a = pose.action;
    const TPoint m = def->middle[a];
    // Row of the middle point in walk cells, which characterScale turns into a size.
    const double footRow = (double(rc.position.y) + m.y) / walkCell;
    const double s = characterScale(room, *def, footRow);
    const AnimationFrame &f = def->frame[a][1];

    struct Part
    {
        const QString &name;
        int x, y;
    };
    for (const Part &part : { Part { f.image1, f.x1, f.y1 }, Part { f.image2, f.x2, f.y2 } }) {
        const TextureRef t = texture(part.name);
        if (!t)
            continue;
        double x = part.x;
        // Mirroring reflects the offset within the action's width: width 80, offset 10 and picture
        // width 30 give 40.
        if (pose.mirrored)
            x = double(def->width[a]) - x - t.width;
        // (1 - s) * m + s * x keeps the middle point fixed. With s = 0.5, m.x = 40 and x = 0 the
        // offset is 20, and x = 40 stays at 40.
        const int xs = trunc((1 - s) * m.x + s * x);
        const int ys = trunc((1 - s) * m.y + s * part.y);
        const double left = double(rc.position.x) + xs - sx;
        const double top = double(rc.position.y) + ys - sy;
        // The target size is the picture size times s, rounded.
        c.drawTexture(t.id, { 0, 0, double(t.width), double(t.height) },
                      { left, top, left + roundEven(t.width * s), top + roundEven(t.height * s) },
                      tint, Blend::Normal, pose.mirrored);
    }
    if (cornersShown())
        drawCornerFrame(
            c, makeRect(rc.position.x - sx, rc.position.y - sy, def->width[a], def->height[a]),
            corner);
}

void RoomPainter::draw()
{
    const TextureRef para = texture(room.paraimage);
    const TextureRef main = texture(room.mainimage);
    // The hint appears only when both picture names are empty and no mode is on.
    if (room.mainimage.isEmpty() && room.paraimage.isEmpty() && in.mode == RoomMode::None)
        drawLabel(c, res.systemFont, { 125, 5 }, uiText(UiText::DragDropImagesAndObjectsHere),
                  kWhite);

    if (para) {
        // The parallax scrolls at half speed; qint64 division truncates toward zero.
        const int x = -(sx / 2), y = -(sy / 2);
        whole(para, x, y, tint);
        // When the parallax is smaller than the room it is repeated once to the right, once below
        // and once diagonally; there are at most four copies.
        const bool right = para.width < room.width, below = para.height < room.height;
        if (right)
            whole(para, x + para.width, y, tint);
        if (below)
            whole(para, x, y + para.height, tint);
        if (right && below)
            whole(para, x + para.width, y + para.height, tint);
    }
    if (main)
        whole(main, -sx, -sy, tint);

    // One pass sorts the placements into depth rows; drawing then follows
    // slot order within each row, as a row-by-row scan would.
    // Scratch lists kept between frames so a frame allocates nothing.
    static thread_local std::vector<int> behind, inFront;
    // Index 0 is never filled: objectDepthRow returns 0 for objects that are not drawn, and the
    // row loop starts at 1.
    static thread_local std::array<std::vector<int>, kDepthRows + 1> objectRows;
    behind.clear();
    inFront.clear();
    for (auto &row : objectRows)
        row.clear();
    room.placedObjects.forEachUsed([&](int slot, const PlacedObject &o) {
        if (slot > kDrawnObjects)
            return;
        // An object whose viewstyle is none of these three is not drawn.
        if (o.viewstyle == ViewStyle::Behind) {
            behind.push_back(slot);
        } else if (o.viewstyle == ViewStyle::Middle) {
            if (const int row = objectDepthRow(o))
                objectRows[size_t(row)].push_back(slot);
        } else if (o.viewstyle == ViewStyle::InFront) {
            inFront.push_back(slot);
        }
    });
    struct PlacedChar
    {
        int slot;
        const PlacedCharacter *rc;
        const CharacterDefinition *def;
    };
    static thread_local std::array<std::vector<PlacedChar>, kDepthRows + 1> charRows;
    for (auto &row : charRows)
        row.clear();
    project.roomChars.forEachUsed([&](int slot, const PlacedCharacter &rc) {
        // Room characters belong to the project and are matched to this room by name.
        if (rc.iswhere != room.name)
            return;
        const int d = findCharacter(project, rc.source);
        // Here a result of 0 or below counts as no definition, and the character is drawn as a
        // placeholder.
        const CharacterDefinition *def = d > 0 ? &project.characters.at(d) : nullptr;
        const int row = characterDepthRow(project, rc);
        // characterDepthRow returns at least 1 but has no upper bound; characters in rows beyond
        // kDepthRows are not drawn.
        if (row <= kDepthRows)
            charRows[size_t(row)].push_back({ slot, &rc, def });
    });

    // Within one row the objects are drawn before the characters, so a character covers an object
    // in the same row.
    for (int slot : behind)
        drawObject(slot, room.placedObjects.at(slot));
    // Height of one depth row, half a walk cell: a resWidth of 640 gives 10 pixels.
    const double u = project.resWidth / 64.0;
    for (int r = 1; r <= kDepthRows; ++r) {
        for (int slot : objectRows[size_t(r)]) {
            const PlacedObject &o = room.placedObjects.at(slot);
            drawObject(slot, o);
            if (cornersShown()) {
                const qint64 hx = o.position.x - sx;
                // The handle is centred on the row's middle, r * u - u / 2. For r = 3 and u = 10
                // that is 25, so the frame starts at 20 and the filled dot at 23.
                c.frameRect(makeRect(hx, roundEven(r * u - 5 - u / 2 - sy), 10, 10), 0xFF44FF44);
                c.fillRect(makeRect(hx + 3, roundEven(r * u - 2 - u / 2 - sy), 4, 4), 0xFF44FF44);
                // A vertical stem joins the object's position to its row handle.
                c.line({ double(hx + 5), double(o.position.y - sy) },
                       { double(hx + 5), r * u - u / 2 - sy }, 0xFF44FF44);
            }
        }
        for (const PlacedChar &pc : charRows[size_t(r)])
            drawCharacter(pc.slot, *pc.rc, pc.def);
    }
    for (int slot : inFront)
        drawObject(slot, room.placedObjects.at(slot));

    // Edges of the room and black beyond them.
    const int w = room.width, h = room.height;
    // Two-pixel dark red strips along the room's right and bottom edges.
    c.frameRect(edges(w - sx, -sy, w - sx + 2, h - sy + 2), 0xFF990000);
    c.frameRect(edges(-sx, h - sy, w - sx + 2, h - sy + 2), 0xFF990000);
    // The panel area past the room's right edge, and then past its bottom edge, is filled black.
    if (w - sx < panelW)
        c.fillRect(edges(w - sx + 2, 0, panelW, panelH), 0xFF000000);
    if (h - sy < panelH)
        c.fillRect(edges(0, h - sy + 2, panelW, panelH), 0xFF000000);

    // Each mode draws its overlay; hover labels appear only when no mode is on.
    switch (in.mode) {
    case RoomMode::None:
        hoverLabels();
        break;
    case RoomMode::Camera:
        cameraOverlay();
        break;
    case RoomMode::Depth:
        depthOverlay();
        break;
    case RoomMode::Walkmap:
        walkmapOverlay();
        break;
    case RoomMode::ItemField:
        itemFieldOverlay();
        break;
    case RoomMode::Effects:
        effectsOverlay();
        break;
    }

    // The room position and walk cell under the pointer are shown whenever brackets are on, in any
    // mode.
    if (in.showCorners)
        drawLabel(c, res.systemFont, { 5, 5 },
                  QStringLiteral("%1/%2  (%3/%4)")
                      .arg(in.cursorRoomPos.x())
                      .arg(in.cursorRoomPos.y())
                      .arg(in.cursorCell.x())
                      .arg(in.cursorCell.y()),
                  kWhite);
}

// Pulls the label back only at the panel's right and bottom edges; negative x or y is left as it
// is.
void RoomPainter::clampedText(double x, double y, const QString &text, Argb colour)
{
    const double tw = labelWidth(labelFont, text), th = labelHeight(labelFont);
    if (x + tw > panelW)
        x = roundEven(panelW - tw);
    if (y + th > panelH)
        y = roundEven(panelH - th);
    drawLabel(c, labelFont, { x, y }, text, colour);
}

// second marks the element below the hovered one. Its label is moved 20 right and 18 down, uses a
// dimmer colour and has no space before the coordinates.
void RoomPainter::hoverLabel(const RoomElement &item, bool second)
{
    QString t;
    Argb k = 0;
    const int n = item.slot;
    if (item.kind == RoomElement::Object) {
        const PlacedObject *o = room.placedObjects.get(n);
        // A slot that holds nothing draws no label.
        if (!o)
            return;
        t = o->instance
            + (second ? QStringLiteral("(%1/%2)") : QStringLiteral(" (%1/%2)"))
                  .arg(o->position.x)
                  .arg(o->position.y);
        k = second ? 0xFF7777CC : 0xFFAAAAFF;
    } else if (item.kind == RoomElement::Character) {
        const PlacedCharacter *rc = project.roomChars.get(n);
        if (!rc)
            return;
        const int d = findCharacter(project, rc->source);
        // With no definition the middle point is (0, 0), so the label shows the raw position in
        // cells.
        const TPoint m = d > 0
            ? project.characters.at(d)
                  .middle[characterPose(project.characters.at(d), rc->startdirection).action]
            : TPoint {};
        const double cell = room.doubleWalkmap ? project.walkCellDouble : double(walkCell);
        // The label reports the cell of the middle point. The cell > 0 test avoids dividing by
        // zero, and shows 0 instead.
        t = rc->instance
            + QStringLiteral(" (%1/%2)")
                  .arg(cell > 0 ? roundEven((double(m.x) + rc->position.x) / cell) : 0)
                  .arg(cell > 0 ? roundEven((double(m.y) + rc->position.y) / cell) : 0);
        k = second ? 0xFFCC77CC : 0xFFFFAAFF;
    } else if (item.kind == RoomElement::DepthHandle) {
        const PlacedObject *o = room.placedObjects.get(n);
        if (!o)
            return;
        // The first label shows middleplus and viewpoint; the second shows only viewpoint.
        t = second ? uiText(UiText::MiddleOf) + QLatin1Char(' ') + o->instance
                + QStringLiteral(" (%1)").arg(o->viewpoint)
                   : uiText(UiText::MiddleOf) + QLatin1Char(' ') + o->instance
                + QStringLiteral(" (%1/%2)").arg(o->middleplus).arg(o->viewpoint);
        k = second ? 0xFF77CC77 : 0xFFAAFFAA;
    } else {
        // None and Camera get no hover label.
        return;
    }
    double x = in.cursorRoomPos.x() - sx + 15, y = in.cursorRoomPos.y() - sy + 5;
    if (second) {
        x += 20;
        y += 18;
    }
    clampedText(x, y, t, k);
}

void RoomPainter::hoverLabels()
{
    hoverLabel(in.hover, false);
    hoverLabel(in.hover2, true);
}

void RoomPainter::cameraOverlay()
{
    // Both frames are one screen in size: viewWidth wide and resHeight high.
    const int vw = project.viewWidth, rh = project.resHeight;
    struct Camera
    {
        TPoint pos;
        Argb fill, frame, box, lines, textColour;
        QString text;
        int textDx, textDy;
    };
    // Positions are shown in walk cells using integer division.
    const int cell = std::max(1, walkCell);
    const Camera cams[2] = {
        { room.position, 0x33FF5555, 0xBBFF5555, 0x55FF5555, 0xBBFF5555, 0xFFFFBBBB,
          QStringLiteral("Startposition : %1/%2")
              .arg(room.position.x / cell)
              .arg(room.position.y / cell),
          -60, 49 },
        { TPoint { in.cameraPos.x(), in.cameraPos.y() }, 0x555555FF, 0xBB5555FF, 0x555555FF,
          0xBB5555FF, kWhite,
          QStringLiteral("Position : %1/%2")
              .arg(in.cameraPos.x() / cell)
              .arg(in.cameraPos.y() / cell),
          -45, -69 },
    };
    // The room's start position is drawn first in red, then the editor camera in blue. Each gets a
    // filled frame, a 200 by 100 box at its centre crossed by two diagonals, and a label offset
    // from the centre.
    for (const Camera &cam : cams) {
        const qint64 left = cam.pos.x - sx, top = cam.pos.y - sy;
        const Rect r = makeRect(left, top, vw, rh);
        c.fillRect(r, cam.fill);
        c.frameRect(r, cam.frame);
        const qint64 cx = left + vw / 2, cy = top + rh / 2;
        c.fillRect(edges(cx - 100, cy - 50, cx + 100, cy + 50), cam.box);
        c.line({ double(cx - 100), double(cy + 49) }, { double(cx + 100), double(cy - 49) },
               cam.lines);
        c.line({ double(cx - 100), double(cy - 49) }, { double(cx + 100), double(cy + 49) },
               cam.lines);
        drawLabel(c, res.systemFont, { double(cx + cam.textDx), double(cy + cam.textDy) }, cam.text,
                  cam.textColour);
    }
}

void RoomPainter::depthOverlay()
{
    const qint64 cw = walkCell; // wide: a crafted resolution makes the cell huge
    // Both lines are clamped to the walk map's rows before use.
    const int d1 = boundedDepthLine(room.deepline1), d2 = boundedDepthLine(room.deepline2);
    const qint64 y1 = d1 * cw - sy, y2 = d2 * cw - sy;
    c.fillRect(makeRect(-sx, -sy, room.width, d1 * cw), 0x66FF0000);
    c.fillRect(makeRect(-sx, y1, room.width, (d2 - d1) * cw), 0x66800000, Blend::Additive);
    // Each depth line is drawn three pixels thick.
    for (qint64 y : { y1, y1 + 1, y1 + 2, y2, y2 + 1, y2 + 2 })
        c.line({ double(-sx), double(y) }, { double(room.width - sx), double(y) }, 0xFFFF0000,
               0xFF800000);
    const double b = std::min(room.width, panelW);
    const double speed = zoomSpeed(room.zoomfactor);
    for (int v = 0; v <= d2 - d1; ++v) {
        const double q = std::min(90.0, speed * 100 * v);
        const double y = (d2 - v) * cw - sy;
        const QPointF a(b / 2 - 100 + q, y), e(b / 2 + 100 - q, y);
        c.fillCircle(a, 2, 6, 0xFF800000);
        c.fillCircle(e, 2, 6, 0xFF800000);
        c.line(a, e, 0xFF800000);
    }
    // Each line's label sits 15 pixels above it at the left.
    drawLabel(c, res.systemFont2, { 5, double(y2 - 15) },
              uiText(UiText::Depth) + QStringLiteral(" 2 : %1 ").arg(room.deepline2)
                  + uiText(UiText::PullMe),
              kWhite);
    drawLabel(c, res.systemFont2, { 5, double(y1 - 15) },
              uiText(UiText::Depth) + QStringLiteral(" 1 : %1 ").arg(room.deepline1)
                  + uiText(UiText::PullMe),
              kWhite);
}

void RoomPainter::walkmapOverlay()
{
    const double h = room.doubleWalkmap ? project.walkCellDouble : double(walkCell);
    // The negated test also returns for a NaN cell size.
    if (!(h > 0))
        return;
    // Column and row counts come from the room's size in cells.
    const int cols = roundEven(room.width / h), rows = roundEven(room.height / h);
    // Only the cells the map stores are visited, however large the room; a
    // cell wholly outside the panel shows nothing and is skipped.
    const int mapCols = std::min(cols, kWalkColumns), mapRows = std::min(rows, kWalkStoredRows);
    // Blocked cells use the chosen swatch's RGB with alpha 0x88.
    const Argb blockedColour = 0x88000000u + (in.walkmapColor & 0xFFFFFF);
    for (int i = 1; i <= mapCols; ++i) {
        const double x = (i - 1) * h - sx;
        if (x + h < 0 || x + 1 >= panelW)
            continue;
        for (int j = 1; j <= mapRows; ++j) {
            const double y = (j - 1) * h - sy;
            if (y + h < 0 || y + 1 >= panelH)
                continue;
            // Cells are 1-based and are drawn one pixel inside their grid lines.
            if (room.walkmap.blocked(i, j))
                c.fillRect(makeRect(roundEven(x + 1), roundEven(y + 1), roundEven(h - 1),
                                    roundEven(h - 1)),
                           blockedColour, Blend::Additive);
            if (const QStringList *script = room.walkmap.script(i, j)) {
                // An empty script list is framed in 0x800000; otherwise scriptColor picks the
                // colour from the list's length and first entry. A dark-grey copy offset by one
                // pixel sits under the frame.
                const quint32 w = script->isEmpty()
                    ? 0x800000u
                    : scriptColor(int(script->size()), script->first());
                c.frameRect(makeRect(roundEven(x + 3) + 1, roundEven(y + 3) + 1, roundEven(h - 5),
                                     roundEven(h - 5)),
                            0xFF333333);
                c.frameRect(makeRect(roundEven(x + 3), roundEven(y + 3), roundEven(h - 5),
                                     roundEven(h - 5)),
                            0xFF000000u + w);
            }
            // The cell whose script was copied gets a yellow double frame.
            if (in.copiedScriptCell == QPoint(i, j)) {
                c.frameRect(makeRect(roundEven(x + 2), roundEven(y + 2), roundEven(h - 3),
                                     roundEven(h - 3)),
                            0xFFDDDD00);
                c.frameRect(makeRect(roundEven(x + 3), roundEven(y + 3), roundEven(h - 5),
                                     roundEven(h - 5)),
                            0xFFAAAA00);
            }
        }
    }
    // Grid lines only where they cross the panel: a huge room would
    // otherwise cost one line per column of the whole room every frame.
    auto crossing = [h](qint64 scroll, int panel, int count) {
        const double first = std::ceil((double(scroll) - 1) / h) + 1;
        const double last = std::floor((double(scroll) + panel) / h) + 1;
        return std::pair { qint64(std::clamp(first, 1.0, double(count) + 1)),
                           qint64(std::clamp(last, 0.0, double(count))) };
    };
    // Cells narrower than a pixel would only fill the panel line by line:
    // at most one line a pixel is drawn.
    const qint64 stride = h >= 1 ? 1 : qint64(std::min(std::ceil(1 / h), 1e9));
    const auto [firstCol, lastCol] = crossing(sx, panelW, cols);
    for (qint64 i = firstCol; i <= lastCol; i += stride) {
        const double x = (i - 1) * h - sx;
        c.line({ x, double(-sy) }, { x, double(room.height - sy) }, 0xFF222222, 0xEE222222);
    }
    const auto [firstRow, lastRow] = crossing(sy, panelH, rows);
    for (qint64 j = firstRow; j <= lastRow; j += stride) {
        const double y = (j - 1) * h - sy;
        c.line({ double(-sx), y }, { double(room.width - sx), y }, 0xFF222222, 0xEE222222);
    }

    const qint64 pd = roundEven(h);
    // pd is the cell size rounded. Pen sizes 1, 2 and 3 give radii pd / 2, pd + pd / 2 and 2 * pd
    // + pd / 2 in integer arithmetic: with h = 20 these are 10, 30 and 50.
    const double radius = double(in.penSize == 3       ? 2 * pd + pd / 2
                                     : in.penSize == 2 ? pd + pd / 2
                                                       : pd / 2);
    // The centre of the pointer's cell, using the same one-pixel inset as the cell fills.
    const double cx = (in.cursorCell.x() - 1) * h - sx + 1 + h / 2;
    const double cy = (in.cursorCell.y() - 1) * h - sy + 1 + h / 2;
    const bool paste = in.penMode == WalkPen::ScriptPaste;
    const bool erase = in.penMode == WalkPen::ScriptErase;
    // The drawing pens show two concentric circles; the script pens frame the pointer's cell with
    // green corners for pasting or blue for erasing.
    if (!paste && !erase) {
        c.circle({ cx, cy }, radius + 2, 10, 0xAAFFAAAA);
        c.circle({ cx, cy }, radius, 10, 0xAA000077);
    } else {
        const Rect r =
            makeRect(roundEven((in.cursorCell.x() - 1) * h - sx + 1),
                     roundEven((in.cursorCell.y() - 1) * h - sy + 1), roundEven(h), roundEven(h));
        c.frameRectCorners(r,
                           paste
                               ? CornerColours { 0xAA00FF00, 0x6600FF00, 0xAA00FF00, 0x6600FF00 }
                               : CornerColours { 0xAA0000FF, 0x660000FF, 0xAA0000FF, 0x660000FF });
    }
    // The readout follows the pointer and is kept inside the panel by clampedText.
    const QString state = room.walkmap.blocked(in.cursorCell.x(), in.cursorCell.y())
        ? uiText(UiText::Blocked)
        : uiText(UiText::Free);
    clampedText(in.cursorRoomPos.x() - sx + 20, in.cursorRoomPos.y() - sy + 18,
                state + QStringLiteral(" (%1,%2)").arg(in.cursorCell.x()).arg(in.cursorCell.y()),
                kWhite);
    // Script pens add a yellow or red "!" next to the pointer.
    if (paste || erase)
        drawLabel(c, res.systemFont2,
                  { double(in.cursorRoomPos.x()) + 20 - sx, double(in.cursorRoomPos.y() - sy) },
                  QStringLiteral("!"), paste ? 0xFFFFFF22 : 0xFFFF2222);
}

void RoomPainter::itemFieldOverlay()
{
    if (!room.has_itemmap) {
        // The band is drawn as stored, without subtracting the scroll, so its coordinates are
        // already in panel pixels.
        if (in.bandValid)
            c.frameRect(
                { in.bandRect.left, in.bandRect.top, in.bandRect.right, in.bandRect.bottom },
                0xFFFF0000);
        drawLabel(c, res.systemFont2, { 5, 30 }, uiText(UiText::DrawAnInventoryfieldIntoTheRoom),
                  kWhite);
        return;
    }
    const ItemFieldLayout layout = itemFieldLayout(room);
    const int cw = layout.cellWidth, ch = layout.cellHeight, sp = layout.spacing;
    const int cols = layout.columns, rows = layout.rows;
    const qint64 l0 = room.itemmap.left - sx, t0 = room.itemmap.top - sy;
    // The frame is 30 pixels wider and 5 taller than the cells it holds. With cell width 40,
    // spacing 4 and 5 columns the outer width is 5 * 44 + 30 = 250. Counts are at most 100 and
    // sizes are bounded, so the qint64 products cannot overflow.
    const Rect outer =
        edges(l0, t0, l0 + cols * qint64(sp + cw) + 30, t0 + rows * qint64(sp + ch) + 5);
    c.frameRect(outer, 0xFF800000);
    const Rect inner = edges(qint64(outer.left) + 1, qint64(outer.top) + 1, qint64(outer.right) - 1,
                             qint64(outer.bottom) - 1);
    c.fillRect(inner, 0x66883328);
    // Four short diagonals at the inner bottom-right corner mark the resize grip.
    for (int i = 5; i <= 8; ++i)
        c.line({ double(inner.right) - i, double(inner.bottom) },
               { double(inner.right), double(inner.bottom) - i }, 0xFFFF0000, 0xFF800000);
    // Cells are 1-based and start 30 pixels right of and 5 below the field's origin.
    for (int p = 1; p <= cols; ++p)
        for (int q = 1; q <= rows; ++q)
            c.frameRect(
                makeRect(l0 + (p - 1) * (sp + cw) + 30, t0 + (q - 1) * (sp + ch) + 5, cw, ch),
                0xFFFF0000);
    drawLabel(c, res.systemFont2, { 5, 30 },
              uiText(UiText::Inventoryfield) + QStringLiteral(" %1x%2").arg(cols).arg(rows),
              kWhite);
}

void RoomPainter::effectsOverlay()
{
    struct Colours
    {
        Argb fill, wire, handle, label, centre, wall;
    };
    // Index 0 is never used; the entries for shapes 1, 2 and 3 are blue, green and red.
    static const Colours colours[4] = {
        {},
        { 0x664444FF, 0xEE0000FF, 0xAA0000FF, 0xFF4444FF, 0xAA0000FF, 0xFF0000FF },
        { 0x6644FF44, 0xEE00FF00, 0xAA00FF00, 0xFF44FF44, 0xAA00FF00, 0xFF00FF00 },
        { 0x66FF4444, 0xEEFF0000, 0xAAFF0000, 0xFFFF4444, 0xAAFF0000, 0xFFFF0000 },
    };
    // Shapes are drawn from 3 down to 1, so shape 1 ends up on top.
    for (int n = 3; n >= 1; --n) {
        const EffectShape &shape = room.fxshape[n];
        if (!shape.active)
            continue;
        const Colours &k = colours[n];
        Quad q;
        // The shape's corners are stored 1-based and fill the Quad from 0.
        for (int i = 0; i < 4; ++i)
            q[size_t(i)] = QPointF(shape.corners[i + 1].x - sx, shape.corners[i + 1].y - sy);
        c.fillQuad(q, k.fill);
        c.wireQuad(q, k.wire);
        for (const QPointF &p : q)
            c.circle(p, 4, 12, k.handle);
        if (const std::optional<UiText> text = effectStyleCaption(shape.style))
            drawLabel(c, res.systemFont2,
                      { double(roundEven(q[0].x())) + 6, double(roundEven(q[0].y())) + 6 },
                      uiText(*text), k.label);
        // A circled crosshair marks the shape's drag centre.
        const double mx = shape.dragCentre.x - sx, my = shape.dragCentre.y - sy;
        c.circle({ mx, my }, 7, 12, k.centre);
        c.line({ mx - 10, my }, { mx + 10, my }, k.centre);
        c.line({ mx, my - 10 }, { mx, my + 10 }, k.centre);
        // A wall mirror also gets a handle at walk row middle, joined by a vertical line to the
        // drag centre's height.
        if (shape.style == EffectStyle::WallMirror) {
            const qint64 wy = qint64(shape.middle) * walkCell - sy;
            const qint64 wx = shape.dragCentre.x - sx;
            c.frameRect(makeRect(wx - 5, wy - 5, 10, 10), k.wall);
            c.fillRect(makeRect(wx - 2, wy - 2, 4, 4), k.wall);
            c.line({ double(wx), double(wy) }, { double(wx), my }, k.wall);
        }
    }
}

} // namespace

CharacterPose characterPose(const CharacterDefinition &character, int startDirection)
{
    // Start direction 4 uses action 33 when the character has its own left action; otherwise it
    // uses action 3 mirrored.
    switch (startDirection) {
    case 2:
        return { 2, false };
    case 3:
        return { 3, false };
    case 4:
        return character.useleft ? CharacterPose { 33, false } : CharacterPose { 3, true };
    default:
        return { 1, false }; // 1, and whatever else a file holds
    }
}

int objectDepthRow(const PlacedObject &o)
{
    // A middleplus of 120 gives row 96, and 0 or below gives 0, which draw() treats as not drawn.
    return o.middleplus >= 1 ? std::min(o.middleplus, kDepthRows) : 0;
}

int characterDepthRow(const Project &project, const PlacedCharacter &rc)
{
    // The same row height as in draw(): half a walk cell. A resolution width of 0 or below puts
    // every character in row 1.
    const double u = project.resWidth / 64.0;
    if (u <= 0)
        return 1;
    const int d = findCharacter(project, rc.source);
    int footY = 0;
    if (d > 0) {
        const CharacterDefinition &def = project.characters.at(d);
        footY = def.middle[characterPose(def, rc.startdirection).action].y;
    }
    // For resWidth 640, y 300 and middle y 92 the row is 392 / 10 = 39.2, rounded to 39. The
    // result is at least 1 but has no upper bound.
    return std::max(1, roundEven((double(footY) + rc.position.y) / u));
}

int boundedDepthLine(int line)
{
    // Lines above the walk map's last row, or below 0, are clamped to it.
    return std::clamp(line, 0, kWalkRows);
}

double characterScale(const Room &room, const CharacterDefinition &character, double footRow)
{
    double s = 1.0;
    if (!character.dontzoom) {
        const int d1 = boundedDepthLine(room.deepline1), d2 = boundedDepthLine(room.deepline2);
        const double speed = zoomSpeed(room.zoomfactor);
        // With d1 = 10, d2 = 30 and speed 0.01, a foot row at or above 10 gives 1 - 0.2 = 0.8 and
        // row 20 gives 0.9. Row 30 and beyond, or characters marked dontzoom, keep 1.
        if (footRow <= d1 && footRow < d2)
            s = 1 - speed * (d2 - d1);
        else if (d1 < footRow && footRow < d2)
            s = 1 - speed * (d2 - footRow);
    }
    // charzoom is a percentage applied after the depth scale, and the result never falls below
    // 0.05.
    s = s * character.charzoom / 100.0;
    return std::max(s, 0.05);
}

void renderRoom(Canvas &canvas, const Project &project, const RoomViewInput &input,
                const DrawResources &resources)
{
    // Nothing is drawn without a room, while the project is busy, or without an image cache, which
    // every texture lookup uses.
    if (input.roomSlot < 0 || input.projectBusy || !resources.cache)
        return;
    // A slot that holds no room also draws nothing.
    const Room *room = project.rooms.get(input.roomSlot);
    if (!room)
        return;
    RoomPainter(canvas, project, *room, input, resources).draw();
}

} // namespace bramblet
