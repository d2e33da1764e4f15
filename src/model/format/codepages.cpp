#include "model/format/codepages.h"

#include <array>

namespace bramblet {

namespace {

using Table = std::array<quint16, 256>;

// Sets 1..9; set 0 is ISO 8859-1, where each byte is its own code point.
// clang-format off
const Table kTables[kCharsetCount - 1] = {
#include "model/format/codepagetables.inc"
};
// clang-format on

constexpr const char *kNames[kCharsetCount] = {
    "westerneurope", "easteurope", "cyrillic", "greek",      "turkish",
    "hebrew",        "arabic",     "baltic",   "vietnamese", "japanese",
};

} // namespace

QString charsetName(int charset)
{
    if (charset < 0 || charset >= kCharsetCount)
        return {};
    return QLatin1StringView(kNames[charset]);
}

quint16 charToUnicode(const QString &charset, quint8 b)
{
    if (charset == QLatin1StringView(kNames[0]))
        return b;
    for (int i = 1; i < kCharsetCount; ++i) {
        if (charset == QLatin1StringView(kNames[i]))
            return kTables[i - 1][b];
    }
    return 0x20;
}

} // namespace bramblet
