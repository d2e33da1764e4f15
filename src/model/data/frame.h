#pragma once

#include <QString>

namespace bramblet {

// One animation frame: two pictures, their offsets and the script line
// that runs when the frame shows.
struct AnimationFrame
{
    QString image1;
    QString image2;
    QString scriptLine;
    int x1 = 0, y1 = 0;
    int x2 = 0, y2 = 0;
    bool operator==(const AnimationFrame &) const = default;
};

} // namespace bramblet
