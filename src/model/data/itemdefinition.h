/*
 * Stored data of one inventory item: its name, per-state animation speed and frames, current state
 * and optional script.
 */
#pragma once

#include "model/data/basictypes.h"
#include "model/data/slottable.h"

#include <QString>

namespace bramblet {

inline constexpr int kItemStates = 10;
inline constexpr int kItemFrames = 25;

struct ItemDefinition
{
    QString name;
    Array1<quint8, kItemStates> animspeed;
    int state = 0;
    // [state][frame][1] picture name, [2] script line
    SparseRows<Array1<QString, 2>, kItemFrames, kItemStates> frame;
    Script script;
    ItemDefinition()
    {
        // Every state starts at animation speed 20.
        for (auto &s : animspeed)
            s = 20;
    }
};

} // namespace bramblet
