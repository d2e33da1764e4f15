/*
 * The object definition record: its name is the ObjectTable key, and its frames are stored
 * sparsely by state and frame.
 */
#pragma once

#include "model/data/basictypes.h"
#include "model/data/frame.h"
#include "model/data/slottable.h"

namespace bramblet {

inline constexpr int kObjStates = 10;
inline constexpr int kObjFrames = 30;

struct ObjectDefinition
{
    QString name;
    SparseRows<AnimationFrame, kObjFrames, kObjStates> frame;
    quint8 stat = 0;
    Array1<quint8, kObjStates> animspeed;
    quint16 width = 0;
    TPoint pivot;
    quint16 height = 0;
    bool drawadd = false;
    // Every state starts at animation speed 20, the same value defaultMouseCursor gives each
    // cursor state.
    ObjectDefinition()
    {
        for (auto &s : animspeed)
            s = 20;
    }
};

} // namespace bramblet
