#pragma once

#include <functional>

#include <QImage>
#include <QString>

namespace bramblet {

// A decoded picture (32-bit ARGB, not premultiplied) or, when `image` is
// null, a one-line reason naming the file.
struct DecodedImage
{
    QImage image;
    QString error;
    bool ok() const { return !image.isNull(); }
};

// Decodes a BMP, PNG, JPEG, GIF, TIFF or JPEG 2000 (.jp2 file or .j2k code
// stream) picture. The format is told by the file's first bytes, not by its
// name; a multi-page file gives its first page.
DecodedImage decodeImageFile(const QString &path);

// decodeImageFile in the shape the image cache takes.
std::function<QImage(const QString &path, QString *error)> imageFileLoader();

} // namespace bramblet
