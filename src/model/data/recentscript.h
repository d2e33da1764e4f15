/*
 * Recent-script entry of key, caption and top line, compared field by field.
 */
#pragma once

#include <QString>

namespace bramblet {

struct RecentScript
{
    QString key, caption, topLine;

    bool operator==(const RecentScript &) const = default;
};

} // namespace bramblet
