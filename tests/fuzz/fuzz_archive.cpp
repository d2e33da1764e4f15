// The reader of archives that come from outside: the central directory, the
// member checks and every member's data, and the words for what went wrong.
// Each input is opened once more as a file with a member limit, as imports
// open theirs, so the count of what libzip will read, which runs before
// libzip reads the directory, sees every input too.

#include "fuzzing.h"

#include "platform/ziparchive.h"
#include "projectfile/ziptexts.h"

#include <QFile>
#include <QTemporaryDir>

using namespace bramblet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    ZipError error;
    const QString path = dir.filePath(QStringLiteral("archive.zip"));
    QFile file(path);
    if (dir.isValid() && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size)) {
        file.close();
        // Limits far below an import's, so that inputs of the fuzzer's
        // size reach both refusals.
        const qint64 maxMembers = 64;
        ZipReader counted;
        if (!counted.open(path, &error, maxMembers,
                          2 * maxMembers * ZipReader::kSetUpBytesPerMember))
            (void)zipErrorText(error);
    }
    ZipReader zip;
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
