#pragma once

namespace bramblet {

// The running preview of a frame editor (cursor, item, object, character):
// which frame it shows and how far it is into that frame. The render host's
// logic tick advances it 50 times a second while it plays.
struct PreviewAnimation
{
    bool playing = false;
    int tick = 0; // ticks spent in the current frame
    int ticksPerFrame =
        0; // a speed v shows each frame v ticks (50 / v frames a second); 0 = every tick
    int frame = 1; // 1-based frame shown
    int lastFrame = 1; // the last frame of the loop; after it the preview starts over at 1

    // One tick: counts the tick and, once the frame has lasted its ticks,
    // moves to the next frame (after lastFrame back to 1). True when a frame
    // was entered in this tick, also when the loop has a single frame.
    bool step()
    {
        if (tick < ticksPerFrame)
            ++tick;
        if (tick < ticksPerFrame)
            return false;
        tick = 0;
        frame = frame < lastFrame ? frame + 1 : 1;
        return true;
    }

    // Back to the first frame without changing whether it plays.
    void rewind()
    {
        tick = 0;
        frame = 1;
    }
};

// The brightness of the selected element's corner brackets in the room view:
// runs 0, 5, ..., 125, 120, ..., 0, 0, 5, ... (51 ticks a period).
struct SelectionPulse
{
    int value = 0;
    bool rising = true;

    void step()
    {
        if (rising) {
            if (value > 124)
                rising = false;
            else
                value += 5;
        }
        if (!rising) {
            if (value < 1)
                rising = true;
            else
                value -= 5;
        }
    }

    // The bracket colour for this value: a pulsing blue-white.
    unsigned colour() const
    {
        return 0xFF000000u + (unsigned((value + 120) & 0xFF) << 16)
            + unsigned((value + 20) & 0xFF) * 0x101u;
    }
};

} // namespace bramblet
