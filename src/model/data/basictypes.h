#pragma once

#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace bramblet {

using TColor = quint32; // 0x00BBGGRR, converted to QColor only where it is drawn

// A script: "no list" and "an empty list" are different states (an owner
// without a script block versus one with an empty block).
using Script = std::optional<QStringList>;

// The lines of a script; an owner without a script block reads as empty.
inline const QStringList &scriptLines(const Script &s)
{
    static const QStringList none;
    return s ? *s : none;
}

struct TPoint
{
    int x = 0;
    int y = 0;
    bool operator==(const TPoint &) const = default;
};

// left/top/right/bottom keep their stored meaning; right and bottom can be
// counts (the inventory field), so this is not a QRect.
struct TRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const TRect &) const = default;
};

} // namespace bramblet
