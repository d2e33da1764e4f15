#pragma once

// What the fuzz targets share: turning the fuzzer's bytes into what the
// readers take. Each target is a libFuzzer program (scripts/fuzz-check).

#include "base/text.h"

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

} // namespace bramblet::fuzzing
