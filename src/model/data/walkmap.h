#pragma once

#include "model/data/basictypes.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

namespace bramblet {

inline constexpr int kWalkColumns = 192; // columns 1..192 are stored, 0 exists
inline constexpr int kWalkRows = 98; // rows 0..98 exist, 1..96 are stored
inline constexpr int kWalkStoredRows = 96;

// The walkmap of one room, cells [0..192][0..98]. The blocked flags take a
// bit a cell and scripts are kept only for the few cells that have one, so a
// thousand rooms of full maps stay small.
class WalkMap
{
public:
    static constexpr int width = kWalkColumns + 1;
    static constexpr int height = kWalkRows + 1;

    WalkMap()
        : m_blocked(size_t(width * height), true)
    {
    }

    static bool inRange(int x, int y) { return x >= 0 && x < width && y >= 0 && y < height; }

    bool blocked(int x, int y) const { return inRange(x, y) && m_blocked[cell(x, y)]; }
    void setBlocked(int x, int y, bool b)
    {
        if (inRange(x, y))
            m_blocked[cell(x, y)] = b;
    }
    void setAllBlocked(bool b) { m_blocked.assign(m_blocked.size(), b); }

    // A cell outside the map has no script: its key would be that of
    // another cell.
    bool hasScript(int x, int y) const { return inRange(x, y) && m_scripts.contains(key(x, y)); }
    // The cell's script, or nullptr when the cell has none.
    QStringList *script(int x, int y)
    {
        if (!inRange(x, y))
            return nullptr;
        auto it = m_scripts.find(key(x, y));
        return it == m_scripts.end() ? nullptr : &it.value();
    }
    const QStringList *script(int x, int y) const
    {
        if (!inRange(x, y))
            return nullptr;
        auto it = m_scripts.constFind(key(x, y));
        return it == m_scripts.constEnd() ? nullptr : &it.value();
    }
    // Gives the cell a script (hasScript becomes true). A cell outside the
    // map keeps none; the list returned then belongs to no cell. The lines
    // are taken by value: they may be another cell's script, which the
    // insert below can move when the table grows.
    QStringList &setScript(int x, int y, QStringList lines = {})
    {
        if (!inRange(x, y)) {
            static thread_local QStringList stray;
            return stray = std::move(lines);
        }
        return m_scripts[key(x, y)] = std::move(lines);
    }
    void clearScript(int x, int y)
    {
        if (inRange(x, y))
            m_scripts.remove(key(x, y));
    }
    void clearAllScripts() { m_scripts.clear(); }
    int scriptCount() const { return int(m_scripts.size()); }
    // Cells with a script, ordered column by column, row by row.
    std::vector<TPoint> scriptCells() const;
    // The same, limited to columns 1..192 and rows 1..96: the cells a
    // project file keeps and the scripts a build sees.
    std::vector<TPoint> storedScriptCells() const
    {
        std::vector<TPoint> cells = scriptCells();
        std::erase_if(cells, [](const TPoint &c) {
            return c.x < 1 || c.x > kWalkColumns || c.y < 1 || c.y > kWalkStoredRows;
        });
        return cells;
    }

private:
    static size_t cell(int x, int y) { return size_t(x * height + y); }
    static int key(int x, int y) { return x * height + y; }
    std::vector<bool> m_blocked;
    QHash<int, QStringList> m_scripts;
};

} // namespace bramblet
