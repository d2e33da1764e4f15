/*
 * The mouse cursor set: for each of ten states, addressed from 1, up to 25 frame names, a command,
 * an animation speed, a click point and an item point.
 */
#pragma once

#include "model/data/basictypes.h"
#include "model/data/slottable.h"

#include <QString>

namespace bramblet {

inline constexpr int kMouseStates = 10;
inline constexpr int kMouseFrames = 25;

struct MouseCursor
{
    Array1<Array1<QString, kMouseFrames>, kMouseStates> frame;
    Array1<quint8, kMouseStates> commands;
    Array1<quint8, kMouseStates> animspeed;
    Array1<TPoint, kMouseStates> clickpoint;
    Array1<TPoint, kMouseStates> itempoint;
    bool usewheel = false;
};

} // namespace bramblet
