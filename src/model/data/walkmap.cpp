/*
 * Lists every cell that has a script by decoding its hash key into a column and row, then sorting,
 * since hash order is arbitrary.
 */
#include "model/data/walkmap.h"

#include <algorithm>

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

} // namespace bramblet
