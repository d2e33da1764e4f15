// The reader of archives that come from outside: the central directory, the
// member checks and every member's data.

#include "fuzzing.h"

#include "platform/ziparchive.h"

using namespace bramblet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ZipReader zip;
    QString error;
    if (!zip.openData(fuzzing::bytesOf(data, size), &error))
        return 0;
    // Members are read up to a small size only, so the fuzzer spends its
    // time on structure rather than on inflating.
    const qint64 maxSize = qint64(1) << 20;
    (void)zip.checkMembers(QStringLiteral("fuzz.adv"), maxSize);
    for (int i = 0; i < zip.entries().size(); ++i) {
        (void)zip.indexOf(zip.entries()[i].name);
        (void)zip.read(i, &error, {}, maxSize);
        if (zip.entries()[i].encrypted)
            (void)zip.read(i, &error, QByteArrayLiteral("secret"), maxSize);
    }
    return 0;
}
