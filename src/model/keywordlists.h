#pragma once

#include "slottable.h"

#include <QStringList>
#include <algorithm>

namespace bramblet {

// The twenty word lists the script editor offers as suggestions.
struct KeywordLists
{
    Array1<QStringList, 20> lists;

    QStringList &operator[](int i) { return lists[i]; }
    const QStringList &operator[](int i) const { return lists[i]; }
};

// The lists ignore case (ASCII only) when they look up and sort words.
inline qsizetype keywordIndexOf(const QStringList &list, const QString &word)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (asciiEqualsCI(list[i], word))
            return i;
    }
    return -1;
}

inline void sortKeywords(QStringList &list)
{
    std::stable_sort(list.begin(), list.end(), [](const QString &a, const QString &b) {
        return asciiLower(a) < asciiLower(b);
    });
}

} // namespace bramblet
