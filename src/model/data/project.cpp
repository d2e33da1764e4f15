#include "model/data/project.h"

namespace bramblet {

std::vector<TPoint> WalkMap::scriptCells() const
{
    std::vector<TPoint> cells;
    cells.reserve(size_t(m_scripts.size()));
    for (auto it = m_scripts.constBegin(); it != m_scripts.constEnd(); ++it)
        cells.push_back(TPoint { it.key() / height, it.key() % height });
    std::sort(cells.begin(), cells.end(),
              [](const TPoint &a, const TPoint &b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return cells;
}

Rmouse defaultMouseCursor()
{
    Rmouse m;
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
    return imagePool;
}

const MediaPool &Project::pool(MediaKind kind) const
{
    return const_cast<Project *>(this)->pool(kind);
}

int Project::fontCount() const
{
    int n = 0;
    while (n < kFonts && fonts.isUsed(n + 1))
        ++n;
    return n;
}

TPoint shapeCentre(const Array1<TPoint, 4> &ecken)
{
    double sx = 0, sy = 0;
    for (const TPoint &p : ecken) {
        sx += p.x;
        sy += p.y;
    }
    return { roundHalfEven(sx / 4.0), roundHalfEven(sy / 4.0) };
}

void Project::calcziehpunkt(int raum, int shape)
{
    Rroom *room = rooms.get(raum);
    if (!room || shape < 1 || shape > 3)
        return;
    Rfxshape &fx = room->fxshape[shape];
    fx.ziehmitte = shapeCentre(fx.ecken);
}

} // namespace bramblet
