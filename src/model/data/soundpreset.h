/*
 * Named sound preset: a type (default 1) and six rows of six integers.
 */
#pragma once

#include "model/data/slottable.h"

#include <QString>

namespace bramblet {

struct SoundPreset
{
    QString name;
    int type = 1;
    Array1<Array1<int, 6>, 6> values;
};

} // namespace bramblet
