#pragma once

#include <QPointF>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>

namespace bramblet::render {

class BitmapFont;

// A colour as 0xAARRGGBB, not premultiplied. Alpha 0xFF is opaque.
using Argb = quint32;

// A picture held by a TexturePool (texturepool.h). -1 means "no picture";
// drawing it is a no-op.
using TextureId = int;
constexpr TextureId NoTexture = -1;

// How a primitive combines with what is already there.
//  Normal:   source-over alpha blending.
//  Additive: destination + source x source alpha, each channel clamped at 255
//            (glowing things: light that only ever brightens).
enum class Blend { Normal, Additive };

// How textured quads are sampled when they are drawn at another size.
//  Point:  nearest texel (hard pixels, the magnified frame editors).
//  Linear: bilinear; heavy downscaling uses prescaled copies so that a big
//          picture shrunk to a thumbnail stays smooth.
enum class Filter { Point, Linear };

// A wide intermediate brought back into int, the nearest value it holds.
// Positions and sizes come from project files and may lie anywhere in int:
// sums of them are worked out wide and saturate rather than wrap.
constexpr int saturated(qint64 value)
{
    return int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

// An integer rectangle by its edges. `right` and `bottom` are exclusive: the
// rectangle covers the pixels left <= x < right, top <= y < bottom, so it is
// (right - left) pixels wide. A rectangle with right <= left or bottom <= top
// is empty and draws nothing.
struct Rect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static Rect fromSize(int x, int y, int width, int height)
    {
        return { x, y, saturated(qint64(x) + width), saturated(qint64(y) + height) };
    }
    int width() const { return saturated(qint64(right) - left); }
    int height() const { return saturated(qint64(bottom) - top); }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const Rect &) const = default;
};

// A real rectangle by its edges, for textured quads. Same meaning as Rect:
// a texture drawn onto (0, 0, 16, 16) fills exactly the pixels 0..15.
struct RectF
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    double width() const { return right - left; }
    double height() const { return bottom - top; }
    bool operator==(const RectF &) const = default;
};

// Four corners of a quad in drawing order (usually clockwise).
using Quad = std::array<QPointF, 4>;

// Colours of the four corners of a frame: top-left, top-right, bottom-right,
// bottom-left.
using CornerColours = std::array<Argb, 4>;

// The drawing surface every picture of the editor is drawn through. Coordinates
// are pixels of the target; (0, 0) is the top-left pixel and pixel (x, y)
// covers the unit square from (x, y) to (x + 1, y + 1). Everything outside the
// target is clipped.
//
// Pixel conventions (every back end follows them exactly):
//  * fillRect(r) covers the pixels of r (right and bottom exclusive).
//  * frameRect(r) covers the one-pixel border just inside r: row r.top,
//    row r.bottom - 1, column r.left and column r.right - 1. A frame of
//    (0, 0, 10, 10) is the outline of a 10 x 10 square.
//  * line(a, b): the end points are rounded to whole pixels (halves to even);
//    the line covers the pixel of `a` and every pixel on the way to `b`, but
//    not the pixel of `b` itself. So line((0, 5), (5, 5)) covers x = 0..4 and
//    line((5, 5), (0, 5)) covers x = 5..1. A line whose rounded ends are equal
//    draws nothing. The colour runs from colourA at `a` to colourB at `b`.
//    Unless `smooth` is set the line is one hard pixel wide.
//  * circle / fillCircle are polygons of `steps` chords (not true circles):
//    corner k lies at centre + radius x (cos(2 pi k / steps), sin(2 pi k /
//    steps)), k = 0 .. steps - 1. circle draws the chords as lines,
//    fillCircle fills the polygon. steps < 3 draws nothing.
//  * fillQuad fills the quad's polygon (pixel centres inside are covered);
//    wireQuad draws its four edges as lines (corner 1 to 2, 2 to 3, 3 to 4,
//    4 to 1).
//  * drawTexture maps the texel rectangle `source` (texel units) onto `dest`
//    (pixels), multiplies every texel by `tint` (per channel, alpha included;
//    0xFFFFFFFF leaves it as it is). `mirrored` flips the picture left to
//    right inside `dest`. The filter chosen with setFilter samples it.
//  * drawText draws with a bitmap font: the origin is the top-left of the
//    text's line box; it is rounded to whole pixels (halves to even) before
//    drawing, so text never lands between pixels. Each glyph is tinted with
//    `colour` as in drawTexture.
class Canvas
{
public:
    virtual ~Canvas() = default;

    // The target's size in pixels.
    virtual QSize size() const = 0;

    // Sampling of textured quads from now on. A new canvas samples Linear.
    virtual void setFilter(Filter filter) = 0;
    virtual Filter filter() const = 0;

    // Replaces every pixel with `colour` (no blending): the start of a frame.
    virtual void clear(Argb colour) = 0;

    virtual void fillRect(const Rect &rect, Argb colour, Blend blend = Blend::Normal) = 0;
    virtual void frameRect(const Rect &rect, Argb colour, Blend blend = Blend::Normal) = 0;
    // A frame whose edges run between corner colours: top edge from top-left to
    // top-right, right edge from top-right to bottom-right, and so on. Covers
    // the same pixels as frameRect.
    virtual void frameRectCorners(const Rect &rect, const CornerColours &colours,
                                  Blend blend = Blend::Normal) = 0;

    virtual void line(QPointF a, QPointF b, Argb colourA, Argb colourB, Blend blend = Blend::Normal,
                      bool smooth = false) = 0;
    void line(QPointF a, QPointF b, Argb colour) { line(a, b, colour, colour); }

    virtual void circle(QPointF centre, double radius, int steps, Argb colour,
                        Blend blend = Blend::Normal) = 0;
    virtual void fillCircle(QPointF centre, double radius, int steps, Argb colour,
                            Blend blend = Blend::Normal) = 0;

    virtual void fillQuad(const Quad &quad, Argb colour, Blend blend = Blend::Normal) = 0;
    virtual void wireQuad(const Quad &quad, Argb colour, Blend blend = Blend::Normal) = 0;

    virtual void drawTexture(TextureId texture, const RectF &source, const RectF &dest, Argb tint,
                             Blend blend = Blend::Normal, bool mirrored = false) = 0;

    virtual void drawText(const BitmapFont &font, QPointF origin, const QString &text,
                          Argb colour) = 0;
};

// Rounds halves to even, the rounding used for every pixel position. A
// project may carry sizes far beyond any screen (an item width of 1e12):
// those saturate at the int range, and a NaN gives 0, so callers can clamp
// the result instead of guarding every product before it is rounded.
inline int roundEven(double value)
{
    if (std::isnan(value))
        return 0;
    const double r = std::nearbyint(value);
    if (r >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(r);
}

} // namespace bramblet::render
