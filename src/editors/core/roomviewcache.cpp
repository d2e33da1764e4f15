/*
 * Keeps the room view's last picture in a render target of the pool and copies it into the canvas
 * on every draw. Each draw compares the size, the filter and every input field but the pulse, and
 * checks that the target still exists. If all match, only the rectangles in m_pulsing are redrawn
 * into the target, each clipped. Otherwise drawWhole repaints the target and findPulsingPixels
 * finds those rectangles anew. The destructor removes the target from the pool.
 */
#include "roomviewcache.h"

#include "render/paintercanvas.h"
#include "render/recordingcanvas.h"
#include "render/texturepool.h"

#include <QRegion>
#include <algorithm>

namespace bramblet {

using namespace render;

namespace {

// Two pulse values whose colours differ in every channel that moves.
constexpr int kPulseLow = 0;
constexpr int kPulseHigh = 125;

// Compares two recorded calls field by field; a difference in any field counts the call as changed
// by the pulse.
bool sameCall(const DrawCall &x, const DrawCall &y)
{
    return x.op == y.op && x.rect == y.rect && x.colour == y.colour && x.colour2 == y.colour2
        && x.corners == y.corners && x.blend == y.blend && x.filter == y.filter && x.a == y.a
        && x.b == y.b && x.radius == y.radius && x.steps == y.steps && x.smooth == y.smooth
        && x.quad == y.quad && x.texture == y.texture && x.source == y.source && x.dest == y.dest
        && x.mirrored == y.mirrored && x.text == y.text && x.font == y.font;
}

// `a` is a copy that takes b's pulse, so the pulse is the only field the comparison ignores.
bool sameButPulse(RoomViewInput a, const RoomViewInput &b)
{
    a.selectionPulse = b.selectionPulse;
    return a == b;
}

} // namespace

RoomViewCache::RoomViewCache(TexturePool &pool)
    : m_pool(pool)
{
}

RoomViewCache::~RoomViewCache()
{
    m_pool.remove(m_picture);
}

void RoomViewCache::draw(Canvas &canvas, const Project &project, const RoomViewInput &input,
                         const DrawResources &resources)
{
    const QSize size = canvas.size();
    // The contains check makes the draw whole again when the target has left the pool, even with
    // an unchanged input.
    m_kept = m_valid && size == m_size && canvas.filter() == m_filter
        && sameButPulse(m_input, input) && m_pool.contains(m_picture);
    if (!m_kept) {
        m_size = size;
        drawWhole(canvas.filter(), project, input, resources);
    } else if (input.selectionPulse != m_input.selectionPulse) {
        PainterCanvas kept(m_pool, m_picture);
        kept.setFilter(m_filter);
        // Every pass clears its rectangle and renders the entire room clipped there, so each pixel
        // inside gets every call in order, as a full draw gives it.
        for (const Rect &r : m_pulsing) {
            kept.setClip(r);
            kept.clear(0x00000000);
            renderRoom(kept, project, input, resources);
        }
        // Only the pulse is stored, since every other field already matched.
        m_input.selectionPulse = input.selectionPulse;
    }
    const double w = size.width(), h = size.height();
    // The whole picture is copied 1:1, with source and destination both the canvas size and an
    // opaque white tint.
    canvas.drawTexture(m_picture, { 0, 0, w, h }, { 0, 0, w, h }, 0xFFFFFFFF);
}

void RoomViewCache::drawWhole(Filter filter, const Project &project, const RoomViewInput &input,
                              const DrawResources &resources)
{
    // The target is made on first use or after it left the pool, and resized when the canvas size
    // changed.
    if (!m_pool.contains(m_picture))
        m_picture = m_pool.addTarget(m_size);
    else if (m_pool.size(m_picture) != m_size)
        m_pool.resizeTarget(m_picture, m_size);
    {
        PainterCanvas whole(m_pool, m_picture);
        whole.clear(0x00000000);
        whole.setFilter(filter);
        renderRoom(whole, project, input, resources);
    }
    m_filter = filter;
    m_input = input;
    // m_input here includes the pulse the target now holds.
    findPulsingPixels(project, input, resources);
}

// The calls that differ between two pulse values are what the pulse colours.
// They are one-pixel lines; anything else depending on the pulse keeps the
// picture from being kept.
void RoomViewCache::findPulsingPixels(const Project &project, const RoomViewInput &input,
                                      const DrawResources &resources)
{
    m_pulsing.clear();
    // m_valid stays false on every early return, so the next draw is whole.
    m_valid = false;
    RecordingCanvas low(m_size), high(m_size);
    low.setFilter(m_filter);
    high.setFilter(m_filter);
    RoomViewInput in = input;
    in.selectionPulse = kPulseLow;
    renderRoom(low, project, in, resources);
    in.selectionPulse = kPulseHigh;
    renderRoom(high, project, in, resources);
    // A pulse that changes which calls are made cannot be located call by call.
    if (low.calls().size() != high.calls().size())
        return;
    QRegion region;
    for (size_t i = 0; i < low.calls().size(); ++i) {
        const DrawCall &c = low.calls()[i];
        if (sameCall(c, high.calls()[i]))
            continue;
        if (c.op != DrawCall::Op::Line || c.smooth)
            return;
        // Ends are rounded half to even and then widened by one pixel; the line (3.5, 2)–(10, 2)
        // gives x0 = 4 and the rectangle (3, 1)–(11, 3), 9 by 3 pixels.
        const int x0 = roundEven(c.a.x()), y0 = roundEven(c.a.y());
        const int x1 = roundEven(c.b.x()), y1 = roundEven(c.b.y());
        // The line's pixels and one more on every side.
        region += QRect(QPoint(std::min(x0, x1) - 1, std::min(y0, y1) - 1),
                        QPoint(std::max(x0, x1) + 1, std::max(y0, y1) + 1));
    }
    // Clipping to the canvas; the region then splits into disjoint rectangles.
    region &= QRect(QPoint(0, 0), m_size);
    for (const QRect &r : region)
        m_pulsing.push_back(Rect::fromSize(r.x(), r.y(), r.width(), r.height()));
    m_valid = true;
}

} // namespace bramblet
