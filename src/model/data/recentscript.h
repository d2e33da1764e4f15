#pragma once

#include <QString>

namespace bramblet {

struct RecentScript
{
    QString key, caption, topLine;
};

} // namespace bramblet
