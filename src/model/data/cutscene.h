/*
 * A named cutscene whose script may be absent.
 */
#pragma once

#include "model/data/basictypes.h"

#include <QString>

namespace bramblet {

struct Cutscene
{
    QString name;
    Script script;
};

} // namespace bramblet
