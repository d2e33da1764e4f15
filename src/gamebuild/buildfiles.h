#pragma once

#include "model/data/mediapool.h"

#include <QString>

namespace bramblet {

// The first entry of the pool called `name` (in any case), or null.
const MediaEntry *firstNamed(const MediaPool &pool, const QString &name);

// Copies a file over whatever stands at `destination`, keeping the
// source's modification time, and checks that the copy has the source's
// full size; on failure `reason` says why.
bool copyWholeFile(const QString &source, const QString &destination, QString *reason);

} // namespace bramblet
