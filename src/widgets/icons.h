#pragma once

#include <QIcon>
#include <QString>

namespace bramblet {

// The editor draws its own small icons, so it ships no picture files for
// them: a coloured tile with a short mark.
QIcon treeIcon(int imageIndex);
QIcon toolIcon(const QString &mark, unsigned rgb);

} // namespace bramblet
