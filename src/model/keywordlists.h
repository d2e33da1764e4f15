#pragma once

#include "slottable.h"

#include <QStringList>

namespace bramblet {

// The twenty word lists the script editor offers as suggestions.
struct KeywordLists
{
    Array1<QStringList, 20> lists;

    QStringList &operator[](int i) { return lists[i]; }
    const QStringList &operator[](int i) const { return lists[i]; }
};

} // namespace bramblet
