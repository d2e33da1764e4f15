#pragma once

// What the room editor's undo has to give back whole, written out as text
// one line at a time, so that a comparison that fails shows the lines that
// differ: the walk map (every cell's blocked flag, whether it has a script,
// and the script's lines) and the placements (every placed object of a
// room and every placed character, slot by slot, with the values a drag
// and its undo touch).

#include "model/data/project.h"

#include <sstream>
#include <string>

namespace roomstate {

// The runs of blocked rows of each column that has any, neighbouring
// columns with the same runs on one line, then each cell with a script and
// its lines. Every cell counts, the ones the pens never reach too.
inline std::string walkmapText(const bramblet::WalkMap &map)
{
    using bramblet::WalkMap;
    const auto runsOf = [&](int x) {
        std::ostringstream runs;
        int y = 0;
        while (y < WalkMap::height) {
            if (!map.blocked(x, y)) {
                ++y;
                continue;
            }
            const int first = y;
            while (y < WalkMap::height && map.blocked(x, y))
                ++y;
            runs << ' ' << first << '-' << (y - 1);
        }
        return runs.str();
    };
    std::ostringstream out;
    int x = 0;
    while (x < WalkMap::width) {
        const std::string runs = runsOf(x);
        const int first = x;
        while (x < WalkMap::width && runsOf(x) == runs)
            ++x;
        if (!runs.empty())
            out << "columns " << first << '-' << (x - 1) << " blocked" << runs << '\n';
    }
    for (int cx = 0; cx < WalkMap::width; ++cx) {
        for (int cy = 0; cy < WalkMap::height; ++cy) {
            if (const QStringList *script = map.script(cx, cy))
                out << "cell " << cx << ',' << cy << " script \""
                    << script->join(QLatin1Char('|')).toStdString() << "\"\n";
        }
    }
    return out.str();
}

// Every placed object of `room` and every placed character of the game
// (their slots are shared by all rooms), in slot order.
inline std::string placementsText(const bramblet::Project &p, const QString &room)
{
    using namespace bramblet;
    std::ostringstream out;
    const Room &r = p.rooms.at(p.rooms.findFirst(room));
    r.placedObjects.forEachUsed([&](int slot, const PlacedObject &o) {
        out << "object " << slot << ' ' << o.instance.toStdString() << " of "
            << o.source.toStdString() << " at " << o.position.x << ',' << o.position.y
            << " viewpoint " << o.viewpoint << " middleplus " << o.middleplus << " style "
            << int(o.viewstyle) << " state " << int(o.state) << (o.locked ? " locked" : "") << '\n';
    });
    p.roomChars.forEachUsed([&](int slot, const PlacedCharacter &c) {
        out << "character " << slot << ' ' << c.instance.toStdString() << " of "
            << c.source.toStdString() << " in " << c.iswhere.toStdString() << " at " << c.position.x
            << ',' << c.position.y << " facing " << int(c.startdirection)
            << (c.moveable ? " moveable" : "") << (c.locked ? " locked" : "") << '\n';
    });
    return out.str();
}

} // namespace roomstate
