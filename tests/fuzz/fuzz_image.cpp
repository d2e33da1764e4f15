// The picture decoder: PNG, JPEG 2000 and TIFF through our own code,
// everything else through Qt, all from a file as the editor reads them.

#include "fuzzing.h"

#include "platform/imageio.h"
#include "platform/jpeg2000header.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

using namespace bramblet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("picture"));
    static const bool ready = [] {
        // Small pictures only: the fuzzer looks for faults, not for memory.
        QImageReader::setAllocationLimit(16);
        return true;
    }();
    (void)ready;

    const QByteArray bytes = fuzzing::bytesOf(data, size);
    QString error;
    if (const auto layout = readJpeg2000Layout(bytes, &error))
        (void)jpeg2000LayoutProblem(*layout, qint64(16) << 20);

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return 0;
    file.close();
    const DecodedImage image = decodeImageFile(path);
    if (image.ok())
        (void)image.image.pixel(image.image.width() - 1, image.image.height() - 1);
    return 0;
}
