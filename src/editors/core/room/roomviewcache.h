#pragma once

#include "roomview.h"

#include "render/canvas.h"

#include <QRegion>
#include <QSize>
#include <array>
#include <optional>
#include <vector>

namespace bramblet {

// Draws the room view into the render host's targets so that a frame in
// which only the selection pulse moved is not drawn whole again: a target
// that still holds the room as drawn a frame or two before gets only the
// pixels the pulse colours drawn again, in a few small rectangles, each
// clipped and drawing the whole room in its order there, so every pixel
// comes out as a full draw would make it.
//
// What a target holds stands for the room as it was drawn from the project,
// the pictures and the input; whoever changes any of these, or the targets,
// calls invalidate(). Every field of the input but the pulse, the canvas size
// and its sampling are compared besides.
class RoomViewCache
{
public:
    // Draws what renderRoom draws into `canvas`, clearing it first where it
    // draws. A PainterCanvas on a target keeps what is drawn for next time.
    void draw(render::Canvas &canvas, const Project &project, const RoomViewInput &input,
              const DrawResources &resources);
    // The next draw into any target draws the room whole.
    void invalidate()
    {
        m_valid = false;
        m_drawn = {};
        m_lastChange.reset();
    }
    // Where the last draw's picture differs from the one drawn before it;
    // nullopt when it may differ anywhere.
    const std::optional<QRegion> &lastChange() const { return m_lastChange; }
    // Whether the last draw kept the target's picture (only the pulse was
    // drawn).
    bool keptLastPicture() const { return m_kept; }

private:
    void findPulsingPixels(const Project &project, const RoomViewInput &input,
                           const DrawResources &resources);

    // A target and the pulse its room was drawn with last.
    struct Drawn
    {
        render::TextureId target = render::NoTexture;
        int pulse = 0;
    };

    RoomViewInput m_input; // what the targets' room was drawn from
    render::Filter m_filter = render::Filter::Linear;
    QSize m_size;
    // Disjoint rectangles that hold every pixel the pulse colours.
    std::vector<render::Rect> m_pulsing;
    QRegion m_pulsingRegion;
    std::optional<QRegion> m_lastChange;
    int m_lastPulse = 0;
    std::array<Drawn, 2> m_drawn {}; // the host's pair
    size_t m_next = 0;
    bool m_valid = false;
    bool m_kept = false;
};

} // namespace bramblet
