// The reader of archives that come from outside: the central directory, the
// member checks and every member's data, and the words for what went wrong.
// Each input is opened once more as a file with a member limit, as imports
// open theirs, so the count of what libzip will read, which runs before
// libzip reads the directory, sees every input too: as it is, and behind
// zeros that put the end libzip searches well into the file, where end
// records are weighed against positions counted from that end's start.
// Whenever the count lets a file through that libzip then opens holding
// more members than the limit, the two disagree, and that is a finding.

#include "fuzzing.h"

#include "platform/ziparchive.h"
#include "projectfile/ziptexts.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

using namespace bramblet;

namespace {

// Limits far below an import's, so that inputs of the fuzzer's size reach
// both refusals.
constexpr qint64 kMaxMembers = 64;
constexpr qint64 kMaxSetUpBytes = 2 * kMaxMembers * ZipReader::kSetUpBytesPerMember;
// The end libzip searches is 64 KiB and 42 bytes long; behind these zeros
// it starts 64 KiB into the file or later.
constexpr qint64 kPadding = 2 * 0x10000 + 42;

void countAsLibzipReads(const QString &path, const QByteArray &input, qint64 padding)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !file.resize(padding)
        || !file.seek(padding) || file.write(input) != input.size())
        return;
    file.close();
    const bool counted = !ZipReader::countMembers(path, kMaxMembers, kMaxSetUpBytes).failed();
    ZipError error;
    ZipReader zip;
    if (zip.open(path, &error, kMaxMembers, kMaxSetUpBytes))
        return;
    // Past the count, only libzip's own number of members refuses so.
    if (counted && error.kind == ZipError::Kind::TooManyMembers)
        std::abort();
    (void)zipErrorText(error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QByteArray input = fuzzing::bytesOf(data, size);
    if (dir.isValid()) {
        for (const qint64 padding : { qint64(0), kPadding })
            countAsLibzipReads(dir.filePath(QStringLiteral("archive.zip")), input, padding);
    }
    ZipError error;
    ZipReader zip;
    if (!zip.openData(input, &error)) {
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
