// The reader of archives that come from outside: the central directory, the
// member checks and every member's data, and the words for what went wrong.

#include "fuzzing.h"

#include "platform/ziparchive.h"
#include "projectfile/ziptexts.h"

using namespace bramblet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ZipReader zip;
    ZipError error;
    if (!zip.openData(fuzzing::bytesOf(data, size), &error)) {
        (void)zipErrorText(error);
        return 0;
    }
    // Members are read up to a small size only, so the fuzzer spends its
    // time on structure rather than on inflating.
    const qint64 maxSize = qint64(1) << 20;
    if (const auto problem = zip.checkMembers(maxSize))
        (void)zipMemberProblemText(QStringLiteral("fuzz.adv"), *problem);
    for (int i = 0; i < zip.entries().size(); ++i) {
        (void)zip.indexOf(zip.entries()[i].name);
        if (!zip.read(i, &error, {}, maxSize))
            (void)zipErrorText(error);
        if (zip.entries()[i].encrypted)
            (void)zip.read(i, &error, QByteArrayLiteral("secret"), maxSize);
    }
    return 0;
}
