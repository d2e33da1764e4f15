/*
 * QPainter back end of Canvas, drawing into a QImage owned by a TexturePool, or into an image
 * handed in. The constructor begins painting, and finish (also run by the destructor) ends it;
 * every drawing call is a no-op when painting could not begin. Blend mode and antialiasing are
 * cached in members, so setBlend and setSmooth only touch the painter when they change. Lines,
 * frames and circle outlines are built from the strip and point routines to follow Canvas's exact
 * pixel rules. Textures and font atlases are drawn from tinted, mirrored or downscaled copies that
 * the pool derives.
 */
#include "paintercanvas.h"

#include "bitmapfont.h"
#include "texturepool.h"

#include <QLinearGradient>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <vector>

namespace bramblet::render {

namespace {

// Argb is plain, not premultiplied, 0xAARRGGBB, which is what QColor::fromRgba expects.
QColor qcolour(Argb c)
{
    return QColor::fromRgba(c);
}

// The corners of an N-step circle, the same for outline and fill.
QPolygonF circlePolygon(QPointF centre, double radius, int steps)
{
    // With steps 4 and radius 10 at (0, 0), the corners are (10, 0), (0, 10), (-10, 0) and (0,
    // -10), each value up to floating-point error.
    QPolygonF poly;
    poly.reserve(steps);
    for (int k = 0; k < steps; ++k) {
        const double angle = 2.0 * M_PI * k / steps;
        poly << QPointF(centre.x() + radius * std::cos(angle),
                        centre.y() + radius * std::sin(angle));
    }
    return poly;
}

} // namespace

PainterCanvas::PainterCanvas(TexturePool &pool, TextureId target, QSize used)
    : m_pool(pool)
    , m_target(target)
{
    // A target the pool does not hold leaves m_image null and m_active false, so the canvas draws
    // nothing.
    m_image = pool.mutableImage(target);
    if (m_image) {
        pool.touch(target);
        m_active = m_painter.begin(m_image);
        // A used size equal to the whole image leaves m_used invalid, so clear can take its
        // full-image fast path. A smaller one is bounded to the image and enforced with a painter
        // clip.
        if (used.isValid() && used != m_image->size()) {
            m_used = used.boundedTo(m_image->size());
            if (m_active)
                m_painter.setClipRect(QRect(QPoint(0, 0), m_used));
        }
    }
}

PainterCanvas::PainterCanvas(TexturePool &pool, QImage &image)
    : m_pool(pool)
    , m_image(&image)
{
    // The image is converted in place, so the caller's image ends up premultiplied.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_active = m_painter.begin(m_image);
}

PainterCanvas::~PainterCanvas()
{
    finish();
}

void PainterCanvas::finish()
{
    // finish may run twice (explicitly, then from the destructor); m_active makes the second call
    // do nothing.
    if (!m_active)
        return;
    m_painter.end();
    m_active = false;
    // The target is touched again after painting has ended.
    if (m_target != NoTexture)
        m_pool.touch(m_target);
}

void PainterCanvas::setClip(const Rect &rect)
{
    if (!m_active)
        return;
    // A rectangle with negative extent becomes empty, and the clip never reaches beyond the canvas
    // size.
    m_clip = QRect(rect.left, rect.top, std::max(0, rect.width()), std::max(0, rect.height()))
                 .intersected(QRect(QPoint(0, 0), size()));
    m_clipped = true;
    // An empty clip rectangle would mean no clip to QPainter: one pixel
    // outside the picture clips everything away.
    m_painter.setClipRect(m_clip.isEmpty() ? QRect(-2, -2, 1, 1) : m_clip);
}

QSize PainterCanvas::size() const
{
    if (!m_image)
        return QSize();
    return m_used.isValid() ? m_used : m_image->size();
}

void PainterCanvas::setFilter(Filter filter)
{
    m_filter = filter;
}

void PainterCanvas::setBlend(Blend blend)
{
    if (blend == m_blend)
        return;
    m_blend = blend;
    m_painter.setCompositionMode(blend == Blend::Additive ? QPainter::CompositionMode_Plus
                                                          : QPainter::CompositionMode_SourceOver);
}

void PainterCanvas::setSmooth(bool smooth)
{
    if (smooth == m_smooth)
        return;
    m_smooth = smooth;
    m_painter.setRenderHint(QPainter::Antialiasing, smooth);
}

void PainterCanvas::clear(Argb colour)
{
    if (!m_active)
        return;
    // The fast fill is only right when every pixel of the image is writable: no used region and no
    // clip.
    if (!m_used.isValid() && !m_clipped) {
        m_image->fill(qPremultiply(colour));
        return;
    }
    const QPainter::CompositionMode mode = m_painter.compositionMode();
    // Source mode writes the colour without blending, as clear requires. The previous mode is
    // restored so that the cache in m_blend still matches the painter.
    m_painter.setCompositionMode(QPainter::CompositionMode_Source);
    m_painter.fillRect(m_clipped ? m_clip : QRect(QPoint(0, 0), size()), qcolour(colour));
    m_painter.setCompositionMode(mode);
}

// A run of pixels one wide or one high, coloured from colourA at its first
// pixel to colourB at its last.
void PainterCanvas::strip(int x, int y, int w, int h, Argb colourA, Argb colourB, bool horizontal,
                          Blend blend)
{
    if (w <= 0 || h <= 0)
        return;
    setBlend(blend);
    if (colourA == colourB) {
        m_painter.fillRect(QRect(x, y, w, h), qcolour(colourA));
        return;
    }
    // The gradient runs between the centres of the first and last pixels, so those pixels get
    // exactly colourA and colourB. For x 0 and w 5, it runs from (0.5, 0.5) to (4.5, 0.5).
    const QPointF from(x + 0.5, y + 0.5);
    const QPointF to = horizontal ? QPointF(x + w - 0.5, y + 0.5) : QPointF(x + 0.5, y + h - 0.5);
    QLinearGradient gradient(from, to);
    gradient.setColorAt(0, qcolour(colourA));
    gradient.setColorAt(1, qcolour(colourB));
    // The gradient brush fills w by h pixels; only the axis given by `horizontal` varies.
    m_painter.fillRect(QRect(x, y, w, h), QBrush(gradient));
}

void PainterCanvas::fillRect(const Rect &rect, Argb colour, Blend blend)
{
    if (!m_active || rect.isEmpty())
        return;
    setBlend(blend);
    m_painter.fillRect(QRect(rect.left, rect.top, rect.width(), rect.height()), qcolour(colour));
}

void PainterCanvas::frameRect(const Rect &rect, Argb colour, Blend blend)
{
    // A single colour goes through the same strip path, so both calls cover identical pixels.
    frameRectCorners(rect, { colour, colour, colour, colour }, blend);
}

void PainterCanvas::frameRectCorners(const Rect &r, const CornerColours &c, Blend blend)
{
    if (!m_active || r.isEmpty())
        return;
    // Every border pixel is covered once, so translucent frames have no darker
    // corners.
    strip(r.left, r.top, r.width(), 1, c[0], c[1], true, blend);
    // For a 10 x 10 frame the strips are the top row (10 pixels), bottom row (10), left column (8)
    // and right column (8): 36 pixels, each once. A one-pixel-high rectangle gets only its top
    // strip.
    if (r.height() > 1)
        strip(r.left, r.bottom - 1, r.width(), 1, c[3], c[2], true, blend);
    if (r.height() > 2) {
        strip(r.left, r.top + 1, 1, r.height() - 2, c[0], c[3], false, blend);
        // A one-pixel-wide frame would put the right column on the left one, so that column is
        // drawn once.
        if (r.width() > 1)
            strip(r.right - 1, r.top + 1, 1, r.height() - 2, c[1], c[2], false, blend);
    }
}

namespace {

// Lines are worked out in whole pixels within this distance of the origin;
// a line reaching further is first cut to it, so no pixel count can
// overflow and nothing beyond can be on any target.
constexpr double kLineReach = double(1 << 29);

// Cuts the segment a-b to the square of kLineReach (Liang-Barsky). False
// when nothing of it is inside or it is not a finite segment.
bool cutToReach(QPointF &a, QPointF &b)
{
    // NaN or infinite ends cannot be cut, so the line is dropped.
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x())
        || !std::isfinite(b.y()))
        return false;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double t0 = 0, t1 = 1;
    int edge0 = -1, edge1 = -1;
    // Liang-Barsky: p is the direction component toward each edge and q the distance inside it. A
    // p of 0 means the segment is parallel to that edge, and a negative q then means it lies
    // wholly outside.
    const double p[4] = { -dx, dx, -dy, dy };
    const double q[4] = { a.x() + kLineReach, kLineReach - a.x(), a.y() + kLineReach,
                          kLineReach - a.y() };
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0 && t > t0) {
            t0 = t;
            edge0 = i;
        } else if (p[i] > 0 && t < t1) {
            t1 = t;
            edge1 = i;
        }
    }
    // The entering parameter passing the leaving one means the segment misses the square.
    if (t0 > t1)
        return false;
    // The coordinate of the edge cut at is set exactly: with ends this far
    // out, working it out from t would lose every digit that matters.
    const QPointF from = a;
    auto cut = [&](double t, int edge) {
        QPointF end = from + QPointF(dx, dy) * t;
        if (edge == 0 || edge == 1)
            end.setX(edge == 0 ? -kLineReach : kLineReach);
        else
            end.setY(edge == 2 ? -kLineReach : kLineReach);
        return end;
    };
    // An end already inside keeps its exact coordinates; only ends cut at an edge move.
    if (edge0 >= 0)
        a = cut(t0, edge0);
    if (edge1 >= 0)
        b = cut(t1, edge1);
    return true;
}

} // namespace

void PainterCanvas::line(QPointF a, QPointF b, Argb colourA, Argb colourB, Blend blend, bool smooth)
{
    if (!m_active)
        return;
    // Where the ends round to, for the colour run, before any cut.
    const QPointF roundedA(std::nearbyint(a.x()), std::nearbyint(a.y()));
    const QPointF roundedB(std::nearbyint(b.x()), std::nearbyint(b.y()));
    // The cut only runs when some coordinate is beyond reach or not finite, so ordinary lines keep
    // their exact ends.
    if (std::abs(a.x()) > kLineReach || std::abs(a.y()) > kLineReach || std::abs(b.x()) > kLineReach
        || std::abs(b.y()) > kLineReach || !std::isfinite(a.x()) || !std::isfinite(a.y())
        || !std::isfinite(b.x()) || !std::isfinite(b.y())) {
        if (!cutToReach(a, b))
            return;
    }
    if (smooth) {
        setBlend(blend);
        setSmooth(true);
        // Moving to pixel centres makes a one-wide antialiased pen cover the pixel rows themselves
        // rather than straddle two. FlatCap stops the pen from reaching past either end.
        const QPointF pa = a + QPointF(0.5, 0.5), pb = b + QPointF(0.5, 0.5);
        if (colourA == colourB) {
            m_painter.setPen(QPen(qcolour(colourA), 1.0, Qt::SolidLine, Qt::FlatCap));
        } else {
            QLinearGradient gradient(roundedA + QPointF(0.5, 0.5), roundedB + QPointF(0.5, 0.5));
            gradient.setColorAt(0, qcolour(colourA));
            gradient.setColorAt(1, qcolour(colourB));
            m_painter.setPen(QPen(QBrush(gradient), 1.0, Qt::SolidLine, Qt::FlatCap));
        }
        m_painter.drawLine(pa, pb);
        // Antialiasing is switched off again so that later fills and hard lines stay hard.
        setSmooth(false);
        return;
    }
    // After any cut every coordinate is within 2^29 of the origin, so these fit in int and the
    // spans below stay well inside qint64.
    const int x0 = roundEven(a.x()), y0 = roundEven(a.y());
    const int x1 = roundEven(b.x()), y1 = roundEven(b.y());
    if (x0 == x1 && y0 == y1)
        return;
    const int width = size().width(), height = size().height();
    if (y0 == y1) {
        if (y0 < 0 || y0 >= height)
            return;
        // Only the part over the target is filled; a gradient keeps its ends.
        const int from = std::max(std::min(x0, x1 + 1), -1);
        const int to = std::min(std::max(x1, x0 + 1), width + 1);
        if (colourA == colourB) {
            strip(from, y0, to - from, 1, colourA, colourB, true, blend);
            return;
        }
        // With a gradient the whole run is drawn, so the colours stay anchored at its true ends.
        // Going right to left, the run is drawn from x1 + 1 with the colours swapped.
        if (x1 > x0)
            strip(x0, y0, x1 - x0, 1, colourA, colourB, true, blend);
        else
            strip(x1 + 1, y0, x0 - x1, 1, colourB, colourA, true, blend);
        return;
    }
    if (x0 == x1) {
        if (x0 < 0 || x0 >= width)
            return;
        // The same span rule as the horizontal case, applied to rows.
        const int from = std::max(std::min(y0, y1 + 1), -1);
        const int to = std::min(std::max(y1, y0 + 1), height + 1);
        if (colourA == colourB) {
            strip(x0, from, 1, to - from, colourA, colourB, false, blend);
            return;
        }
        if (y1 > y0)
            strip(x0, y0, 1, y1 - y0, colourA, colourB, false, blend);
        else
            strip(x0, y1 + 1, 1, y0 - y1, colourB, colourA, false, blend);
        return;
    }
    // A slanted line: the pixels Bresenham's walk from the first end would
    // visit, stopping before the last one. Pixel k along the longer axis
    // lies at offset floor((2 k minor + major) / (2 major)) on the shorter
    // one, so only the steps over the target are worked out: the cost
    // follows the visible part, however long the line.
    const qint64 dx = std::abs(qint64(x1) - x0), dy = std::abs(qint64(y1) - y0);
    const int stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
    const bool xMajor = dx >= dy;
    const qint64 major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    const qint64 start = xMajor ? x0 : y0;
    const int step = xMajor ? stepX : stepY;
    const qint64 extent = xMajor ? width : height;
    // Steps k whose coordinate start + step * k lies in 0 .. extent - 1.
    qint64 kFrom = step > 0 ? -start : start - (extent - 1);
    qint64 kTo = step > 0 ? extent - 1 - start : start;
    kFrom = std::max<qint64>(kFrom, 0);
    kTo = std::min<qint64>(kTo, major - 1);
    std::vector<QPoint> points;
    if (kTo >= kFrom)
        points.reserve(size_t(kTo - kFrom + 1));
    for (qint64 k = kFrom; k <= kTo; ++k) {
        // All terms are non-negative, so the division floors. For (0, 0) to (4, 2), major 4 and
        // minor 2 give offsets 0, 1, 1, 2 for k 0..3, so the pixels are (0,0), (1,1), (2,1),
        // (3,2).
        const qint64 offset = (2 * k * minor + major) / (2 * major);
        const qint64 x = xMajor ? x0 + stepX * k : x0 + stepX * offset;
        const qint64 y = xMajor ? y0 + stepY * offset : y0 + stepY * k;
        // The minor axis may still leave the target, so each point is checked before it is kept.
        if (x >= 0 && x < width && y >= 0 && y < height)
            points.emplace_back(int(x), int(y));
    }
    if (points.empty())
        return;
    setBlend(blend);
    if (colourA == colourB) {
        m_painter.setPen(QPen(qcolour(colourA), 1.0));
    } else {
        // The gradient is anchored at the rounded original ends, so a cut line keeps its colour
        // positions.
        QLinearGradient gradient(roundedA + QPointF(0.5, 0.5), roundedB + QPointF(0.5, 0.5));
        gradient.setColorAt(0, qcolour(colourA));
        gradient.setColorAt(1, qcolour(colourB));
        m_painter.setPen(QPen(QBrush(gradient), 1.0));
    }
    m_painter.drawPoints(points.data(), int(points.size()));
}

void PainterCanvas::circle(QPointF centre, double radius, int steps, Argb colour, Blend blend)
{
    if (!m_active || steps < 3)
        return;
    const QPolygonF poly = circlePolygon(centre, radius, steps);
    // Each chord leaves out its end pixel, which is the next chord's first pixel, so every corner
    // is covered once.
    for (int k = 0; k < steps; ++k)
        line(poly[k], poly[(k + 1) % steps], colour, colour, blend, false);
}

void PainterCanvas::fillCircle(QPointF centre, double radius, int steps, Argb colour, Blend blend)
{
    if (!m_active || steps < 3)
        return;
    setBlend(blend);
    m_painter.setPen(Qt::NoPen);
    // The brush is reset after drawing so that later polygon or line calls do not inherit a fill.
    m_painter.setBrush(qcolour(colour));
    m_painter.drawPolygon(circlePolygon(centre, radius, steps));
    m_painter.setBrush(Qt::NoBrush);
}

void PainterCanvas::fillQuad(const Quad &quad, Argb colour, Blend blend)
{
    if (!m_active)
        return;
    setBlend(blend);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(qcolour(colour));
    const QPointF points[4] = { quad[0], quad[1], quad[2], quad[3] };
    m_painter.drawPolygon(points, 4);
    m_painter.setBrush(Qt::NoBrush);
}

void PainterCanvas::wireQuad(const Quad &quad, Argb colour, Blend blend)
{
    // Corners are joined 0 to 1, 1 to 2, 2 to 3 and 3 to 0. Because each line leaves out its end
    // pixel, no corner is drawn twice.
    for (int k = 0; k < 4; ++k)
        line(quad[k], quad[(k + 1) % 4], colour, colour, blend, false);
}

void PainterCanvas::drawTexture(TextureId texture, const RectF &source, const RectF &dest,
                                Argb tint, Blend blend, bool mirrored)
{
    // Drawing the target texture onto itself is skipped. A zero-width or zero-height destination
    // draws nothing; a negative one stands for a flip and is drawn.
    if (!m_active || texture == m_target || dest.width() == 0 || dest.height() == 0)
        return;
    const QImage *full = m_pool.image(texture);
    if (!full || source.width() <= 0 || source.height() <= 0)
        return;
    // Skip what lies wholly outside the target (or the clip) before touching
    // any copy.
    const double left = std::min(dest.left, dest.right), right = std::max(dest.left, dest.right);
    const double top = std::min(dest.top, dest.bottom), bottom = std::max(dest.top, dest.bottom);
    const QRect visible = m_clipped ? m_clip : QRect(QPoint(0, 0), size());
    if (visible.isEmpty() || right <= visible.left() || bottom <= visible.top()
        || left >= visible.left() + visible.width() || top >= visible.top() + visible.height())
        return;

    int level = 0;
    if (m_filter == Filter::Linear) {
        const double scale = std::min(std::abs(dest.width()) / source.width(),
                                      std::abs(dest.height()) / source.height());
        // Each level halves the picture while the scale still shrinks it at least twofold, up to
        // level 8. For a source 256 texels wide drawn 32 pixels wide, the scale is 0.125: level 3
        // passes (0.125 x 8 = 1) and level 4 does not.
        while (scale * (1 << (level + 1)) <= 1.0 && (full->width() >> (level + 1)) >= 1
               && (full->height() >> (level + 1)) >= 1 && level < 8)
            ++level;
    }
    const QImage *picture = m_pool.derived(texture, tint, mirrored, level);
    if (!picture)
        return;
    // Factors from texel coordinates of the full picture to the derived copy: a quarter at level 2
    // of a picture whose size divides by 4.
    const double fx = double(picture->width()) / full->width();
    const double fy = double(picture->height()) / full->height();
    double sl = source.left, sr = source.right;
    if (mirrored) {
        // The derived picture is already flipped, so the source is reflected across the full
        // width. In a picture 64 wide, texels 0..16 become 48..64.
        sl = full->width() - source.right;
        sr = full->width() - source.left;
    }
    const QRectF src(sl * fx, source.top * fy, (sr - sl) * fx, source.height() * fy);
    const QRectF dst(dest.left, dest.top, dest.width(), dest.height());
    setBlend(blend);
    // Bilinear sampling only when the sizes differ, so a 1:1 draw stays pixel-exact even under
    // Linear.
    const bool smooth =
        m_filter == Filter::Linear && (src.width() != dst.width() || src.height() != dst.height());
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    m_painter.drawImage(dst, *picture, src);
}

void PainterCanvas::drawText(const BitmapFont &font, QPointF origin, const QString &text,
                             Argb colour)
{
    if (!m_active || font.texture() == NoTexture || text.isEmpty())
        return;
    // The atlas is taken at full size, unmirrored and tinted with the text colour, so glyph cells
    // keep their table coordinates.
    const QImage *atlas = m_pool.derived(font.texture(), colour, false, 0);
    if (!atlas)
        return;
    setBlend(Blend::Normal);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The pen is rounded once; integer advances then keep every glyph on whole pixels.
    int penX = roundEven(origin.x());
    const int penY = roundEven(origin.y());
    for (char32_t c : text.toUcs4()) {
        const BitmapFont::Glyph *g = font.glyph(c);
        if (!g)
            continue;
        // Glyphs with no area, such as a space, draw nothing but still advance the pen.
        if (g->width > 0 && g->height > 0)
            m_painter.drawImage(QPoint(penX + g->dx, penY + g->dy), *atlas,
                                QRect(g->x, g->y, g->width, g->height));
        penX += g->advance;
    }
}

} // namespace bramblet::render
