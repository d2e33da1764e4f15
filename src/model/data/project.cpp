/*
 * Implements the Project helpers: the default cursor set, the pool lookup by media kind, the
 * packed font count and the effect-shape drag centre.
 */
#include "model/data/project.h"

namespace bramblet {

MouseCursor defaultMouseCursor()
{
    MouseCursor m;
    for (int s = 1; s <= kMouseStates; ++s) {
        m.commands[s] = s == kMouseStates ? 2 : 1;
        m.animspeed[s] = 20;
        m.clickpoint[s] = { 1, 1 };
        m.itempoint[s] = { 16, 16 };
    }
    return m;
}

Project::Project() : mousecursor(defaultMouseCursor()) {}

MediaPool &Project::pool(MediaKind kind)
{
    switch (kind) {
    case MediaKind::Images:
        return imagePool;
    case MediaKind::Music:
        return musicPool;
    case MediaKind::Sounds:
        return soundPool;
    case MediaKind::Videos:
        return videoPool;
    }
    // Reached only for a MediaKind value outside the four enumerators; it falls back to the image
    // pool.
    return imagePool;
}

const MediaPool &Project::pool(MediaKind kind) const
{
    return const_cast<Project *>(this)->pool(kind);
}

int Project::fontCount() const
{
    int n = 0;
    // Stops at the first free slot, so a used slot after a gap is not counted: with slots 1, 2 and
    // 4 used it returns 2.
    while (n < kFonts && fonts.isUsed(n + 1))
        ++n;
    return n;
}

TPoint shapeCentre(const Array1<TPoint, 4> &corners)
{
    double sx = 0, sy = 0;
    for (const TPoint &p : corners) {
        sx += p.x;
        sy += p.y;
    }
    // Corners (0,0), (10,0), (10,5), (0,5) give sums 20 and 10, so the means are 5 and 2.5, and
    // the centre is (5, 2).
    return { roundHalfEven(sx / 4.0), roundHalfEven(sy / 4.0) };
}

void Project::updateShapeCentre(int roomSlot, int shape)
{
    Room *room = rooms.get(roomSlot);
    if (!room || shape < 1 || shape > 3)
        return;
    EffectShape &fx = room->fxshape[shape];
    fx.dragCentre = shapeCentre(fx.corners);
}

} // namespace bramblet
