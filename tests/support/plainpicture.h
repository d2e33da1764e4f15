#pragma once

// Room pictures of one colour for the window tests that look at what the
// room view drew.

#include "model/data/project.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

namespace testfiles {

// Writes a picture of one colour into `dir` and, unless the image pool has
// the name already, adds it there under `name`; false when the file could
// not be written.
inline bool addPlainPicture(bramblet::Project &project, const QTemporaryDir &dir,
                            const QString &name, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    if (!image.save(path))
        return false;
    if (!project.imagePool.findFirst(name))
        project.imagePool.fill(project.imagePool.firstFree(), name)->folder = path;
    return true;
}

} // namespace testfiles
