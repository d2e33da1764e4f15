#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace bramblet {

// Names are compared and lower-cased with ASCII rules only: "Ä" and "ä" are
// different names, exactly as the stored projects and the game treat them.
QString asciiLower(const QString &s);
QString asciiUpper(const QString &s);
bool asciiEqualsCI(const QString &a, const QString &b);
// <0, 0 or >0 as a sorts before, with or after b when A-Z count as a-z.
int asciiCompareCI(const QString &a, const QString &b);
bool asciiStartsWithCI(const QString &s, const QString &prefix);
bool asciiEndsWithCI(const QString &s, const QString &suffix);

// Halves go to the even neighbour; every "round" in the program uses this.
int roundHalfEven(double v);

// One conversion per kind of number, used by every file reader and writer.
QString intToStr(qint64 v);
// A sum or product of numbers read from a file, worked out in 64 bits,
// brought back into int by stopping at its ends rather than wrapping.
int saturatedInt(qint64 v);
std::optional<int> parseInt(const QString &s);
QString boolToStr(bool v);       // "-1" / "0", for booleans standing alone
QString flagToStr(bool v);       // "1" / "0", for booleans inside flag strings
std::optional<bool> parseBool(const QString &s); // any non-zero number is true
QString realToStr(double v);     // shortest general form, up to 15 significant digits
std::optional<double> parseReal(const QString &s); // accepts "." and ","

// Windows-1252: the encoding of project files, packages and game data.
QString fromCp1252(const QByteArray &bytes);
// Characters Windows-1252 cannot hold become "?"; firstBad (when given)
// receives the index of the first such character or -1.
QByteArray toCp1252(const QString &text, int *firstBad = nullptr);
bool fitsCp1252(const QString &text);

// Splits Windows-1252 text into lines: CRLF or LF, a final line end
// terminates the last line rather than starting an empty one.
QStringList splitLines(const QString &text);
// Joins lines with CRLF after every line.
QString joinLinesCrlf(const QStringList &lines);

} // namespace bramblet
