#pragma once

#include "roomview.h"

#include "render/canvas.h"

#include <QSize>
#include <vector>

namespace bramblet {

namespace render {
class TexturePool;
}

// Keeps the last picture of the room view so that a frame in which only the
// selection pulse moved is not drawn whole again: the kept picture is copied
// and only the pixels the pulse colours are drawn again, each pass clipped to
// a small rectangle and drawing the whole room in its order there, so every
// pixel comes out as a full draw would make it.
//
// The kept picture stands for the room as it was drawn from the project, the
// pictures and the input; whoever changes any of these calls invalidate().
// Every field of the input but the pulse, the canvas size and its sampling
// are compared besides.
class RoomViewCache
{
public:
    explicit RoomViewCache(render::TexturePool &pool);
    ~RoomViewCache();
    RoomViewCache(const RoomViewCache &) = delete;
    RoomViewCache &operator=(const RoomViewCache &) = delete;

    // Draws what renderRoom draws into `canvas`, a canvas of the pool that
    // was just cleared to transparent.
    void draw(render::Canvas &canvas, const Project &project, const RoomViewInput &input,
              const DrawResources &resources);
    // The next draw draws the room whole.
    void invalidate() { m_valid = false; }
    // Whether the last draw kept the picture (only the pulse was drawn).
    bool keptLastPicture() const { return m_kept; }

private:
    void drawWhole(render::Filter filter, const Project &project, const RoomViewInput &input,
                   const DrawResources &resources);
    void findPulsingPixels(const Project &project, const RoomViewInput &input,
                           const DrawResources &resources);

    render::TexturePool &m_pool;
    render::TextureId m_picture = render::NoTexture;
    RoomViewInput m_input; // what the kept picture was drawn from
    render::Filter m_filter = render::Filter::Linear;
    QSize m_size;
    // Disjoint rectangles that hold every pixel the pulse colours.
    std::vector<render::Rect> m_pulsing;
    bool m_valid = false;
    bool m_kept = false;
};

} // namespace bramblet
