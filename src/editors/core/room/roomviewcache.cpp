#include "roomviewcache.h"

#include "render/paintercanvas.h"
#include "render/recordingcanvas.h"
#include "render/texturepool.h"

#include <QRegion>
#include <algorithm>
#include <climits>
#include <cmath>

namespace bramblet {

using namespace render;

namespace {

// Two pulse values whose colours differ in every channel that moves.
constexpr int kPulseLow = 0;
constexpr int kPulseHigh = 125;

bool sameButPulse(RoomViewInput a, const RoomViewInput &b)
{
    a.selectionPulse = b.selectionPulse;
    return a == b;
}

// Draws every call once into each of a few disjoint rectangles of the kept
// picture that the call can reach, so one walk over the room redraws them
// all, and calls far from them cost only the test.
class ClippedPasses : public Canvas
{
public:
    ClippedPasses(PainterCanvas &target, const std::vector<Rect> &rects)
        : m_target(target)
        , m_rects(rects)
    {
    }
    QSize size() const override { return m_target.size(); }
    void setFilter(Filter filter) override { m_target.setFilter(filter); }
    Filter filter() const override { return m_target.filter(); }
    void clear(Argb colour) override
    {
        each(everywhere(), [&] { m_target.clear(colour); });
    }
    void fillRect(const Rect &r, Argb colour, Blend blend) override
    {
        each(r, [&] { m_target.fillRect(r, colour, blend); });
    }
    void frameRect(const Rect &r, Argb colour, Blend blend) override
    {
        each(r, [&] { m_target.frameRect(r, colour, blend); });
    }
    void frameRectCorners(const Rect &r, const CornerColours &colours, Blend blend) override
    {
        each(r, [&] { m_target.frameRectCorners(r, colours, blend); });
    }
    void line(QPointF a, QPointF b, Argb colourA, Argb colourB, Blend blend, bool smooth) override
    {
        each(around({ a, b }, 2), [&] { m_target.line(a, b, colourA, colourB, blend, smooth); });
    }
    void circle(QPointF centre, double radius, int steps, Argb colour, Blend blend) override
    {
        each(around({ centre }, radius + 2),
             [&] { m_target.circle(centre, radius, steps, colour, blend); });
    }
    void fillCircle(QPointF centre, double radius, int steps, Argb colour, Blend blend) override
    {
        each(around({ centre }, radius + 2),
             [&] { m_target.fillCircle(centre, radius, steps, colour, blend); });
    }
    void fillQuad(const Quad &quad, Argb colour, Blend blend) override
    {
        each(around({ quad[0], quad[1], quad[2], quad[3] }, 2),
             [&] { m_target.fillQuad(quad, colour, blend); });
    }
    void wireQuad(const Quad &quad, Argb colour, Blend blend) override
    {
        each(around({ quad[0], quad[1], quad[2], quad[3] }, 2),
             [&] { m_target.wireQuad(quad, colour, blend); });
    }
    void drawTexture(TextureId texture, const RectF &source, const RectF &dest, Argb tint,
                     Blend blend, bool mirrored) override
    {
        each(around({ { dest.left, dest.top }, { dest.right, dest.bottom } }, 2),
             [&] { m_target.drawTexture(texture, source, dest, tint, blend, mirrored); });
    }
    void drawText(const BitmapFont &font, QPointF origin, const QString &text, Argb colour) override
    {
        // Glyphs may reach past the line box: texts go to every rectangle.
        each(everywhere(), [&] { m_target.drawText(font, origin, text, colour); });
    }

private:
    static Rect everywhere() { return { INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2 }; }
    static Rect around(std::initializer_list<QPointF> points, double margin)
    {
        double l = 1e18, t = 1e18, r = -1e18, b = -1e18;
        for (const QPointF &p : points) {
            l = std::min(l, p.x());
            t = std::min(t, p.y());
            r = std::max(r, p.x());
            b = std::max(b, p.y());
        }
        const auto cut = [](double v) {
            return int(std::clamp(v, -1e9, 1e9));
        };
        return { cut(std::floor(l - margin)), cut(std::floor(t - margin)),
                 cut(std::ceil(r + margin)), cut(std::ceil(b + margin)) };
    }
    template<typename Draw>
    void each(const Rect &bounds, Draw &&draw)
    {
        for (const Rect &r : m_rects) {
            if (bounds.right <= r.left || r.right <= bounds.left || bounds.bottom <= r.top
                || r.bottom <= bounds.top)
                continue;
            m_target.setClip(r);
            draw();
        }
    }

    PainterCanvas &m_target;
    const std::vector<Rect> &m_rects;
};

} // namespace

void RoomViewCache::draw(Canvas &canvas, const Project &project, const RoomViewInput &input,
                         const DrawResources &resources)
{
    auto *painter = dynamic_cast<PainterCanvas *>(&canvas);
    const TextureId target = painter ? painter->target() : NoTexture;
    const QSize size = canvas.size();
    const bool sameRoom =
        m_valid && size == m_size && canvas.filter() == m_filter && sameButPulse(m_input, input);
    Drawn *drawn = nullptr;
    for (Drawn &d : m_drawn) {
        if (target != NoTexture && d.target == target)
            drawn = &d;
    }
    m_kept = sameRoom && drawn;
    // The picture drawn before this one holds the same room when this one
    // is kept: only the pulse can tell them apart.
    m_lastChange.reset();
    if (m_kept)
        m_lastChange = input.selectionPulse != m_lastPulse ? m_pulsingRegion : QRegion();
    m_lastPulse = input.selectionPulse;
    if (m_kept) {
        // The target still holds this room at another pulse: only the pulse's
        // rectangles are drawn again, clipped, from the bottom up.
        if (drawn->pulse != input.selectionPulse) {
            ClippedPasses passes(*painter, m_pulsing);
            passes.setFilter(m_filter);
            passes.clear(0x00000000);
            renderRoom(passes, project, input, resources);
            drawn->pulse = input.selectionPulse;
        }
        return;
    }
    canvas.clear(0x00000000);
    renderRoom(canvas, project, input, resources);
    if (!sameRoom) {
        m_size = size;
        m_filter = canvas.filter();
        m_input = input;
        m_drawn = {};
        findPulsingPixels(project, input, resources);
    }
    if (target == NoTexture)
        return;
    // The target the room was drawn into longest ago makes room.
    if (!drawn) {
        drawn = &m_drawn[m_next];
        m_next = (m_next + 1) % m_drawn.size();
    }
    *drawn = { target, input.selectionPulse };
}

// The calls that differ between two pulse values are what the pulse colours.
// They are one-pixel lines; anything else depending on the pulse keeps the
// picture from being kept.
void RoomViewCache::findPulsingPixels(const Project &project, const RoomViewInput &input,
                                      const DrawResources &resources)
{
    m_pulsing.clear();
    m_pulsingRegion = QRegion();
    m_valid = false;
    RecordingCanvas low(m_size), high(m_size);
    low.setFilter(m_filter);
    high.setFilter(m_filter);
    RoomViewInput in = input;
    in.selectionPulse = kPulseLow;
    renderRoom(low, project, in, resources);
    in.selectionPulse = kPulseHigh;
    renderRoom(high, project, in, resources);
    if (low.calls().size() != high.calls().size())
        return;
    QRegion region;
    for (size_t i = 0; i < low.calls().size(); ++i) {
        const DrawCall &c = low.calls()[i];
        if (c == high.calls()[i])
            continue;
        if (c.op != DrawCall::Op::Line || c.smooth)
            return;
        const int x0 = roundEven(c.a.x()), y0 = roundEven(c.a.y());
        const int x1 = roundEven(c.b.x()), y1 = roundEven(c.b.y());
        // The line's pixels and one more on every side.
        region += QRect(QPoint(std::min(x0, x1) - 1, std::min(y0, y1) - 1),
                        QPoint(std::max(x0, x1) + 1, std::max(y0, y1) + 1));
    }
    region &= QRect(QPoint(0, 0), m_size);
    m_pulsingRegion = region;
    for (const QRect &r : region)
        m_pulsing.push_back(Rect::fromSize(r.x(), r.y(), r.width(), r.height()));
    m_valid = true;
}

} // namespace bramblet
