#pragma once

// What the fuzz targets share: turning the fuzzer's bytes into what the
// readers take. Each target is a libFuzzer program (scripts/fuzz-check).

#include "base/text.h"
#include "model/format/projectparts.h"
#include "model/texts/uitext.h"

#include <QByteArray>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace bramblet::fuzzing {

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The bytes as the lines of a text file of ours (Windows-1252, CR LF or LF).
inline QStringList linesOf(const uint8_t *data, size_t size)
{
    return splitLines(fromCp1252(bytesOf(data, size)));
}

// Messages are worded in English, once per process.
inline void useEnglishTexts()
{
    static const bool ready = [] {
        setUiLanguage(QStringLiteral("EN"));
        return true;
    }();
    (void)ready;
}

// The four project parts one after the other, each followed by the line
// "~~~ end of part ~~~"; a part without its end line stays missing.
inline StoredParts projectPartsOf(const uint8_t *data, size_t size)
{
    static const QByteArray partEnd = QByteArrayLiteral("\n~~~ end of part ~~~\n");
    const QByteArray input = bytesOf(data, size);
    StoredParts parts;
    qsizetype from = 0;
    for (auto &part : parts) {
        const qsizetype end = input.indexOf(partEnd, from);
        if (end < 0)
            break;
        part = input.mid(from, end - from);
        from = end + partEnd.size();
    }
    return parts;
}

} // namespace bramblet::fuzzing
