#pragma once

// Pictures for tests that need sizes, not files: "40x20_door.png" decodes
// to a white 40 x 20 picture, whatever the file holds.

#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QStringList>

namespace bramblet::testsupport {

inline QImage whitePictureSizedByName(const QString &path, QString * = nullptr)
{
    const QStringList size = QFileInfo(path).fileName().section('_', 0, 0).split('x');
    QImage image(size.value(0).toInt(), size.value(1).toInt(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

} // namespace bramblet::testsupport
