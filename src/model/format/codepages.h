#pragma once

#include <QString>

namespace bramblet {

// The character sets a game font can use, in the order of GameFont.charset.
inline constexpr int kCharsetCount = 10;

// The name of character set 0..9 ("westerneurope" .. "japanese"); "" for
// any other number.
QString charsetName(int charset);

// The code point byte `b` stands for in the named character set. Names are
// matched exactly (lower case). A byte the set leaves undefined, and every
// byte of an unknown set, gives U+0020.
quint16 charToUnicode(const QString &charset, quint8 b);

} // namespace bramblet
