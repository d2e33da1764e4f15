/*
 * ASCII-only case helpers, number and boolean text conversions, Windows-1252 decoding and
 * encoding, and CRLF line handling. All the case functions go through lowerAscii or upperAscii, so
 * only A-Z and a-z ever change. Both Windows-1252 directions use the 32-entry table for 0x80..0x9F
 * and map every other byte to the code unit of the same value. splitLines and joinLinesCrlf pair
 * up for read-modify-write of line files: split, edit the list, then join with CRLF.
 */
#include "base/text.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace bramblet {

namespace {
// Only U+0041..U+005A change, by adding 32: "Q" (0x51) becomes 0x71 "q", while "Ä" comes back
// unchanged.
inline QChar lowerAscii(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') ? QChar(char16_t(u + 32)) : c;
}
inline QChar upperAscii(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') ? QChar(char16_t(u - 32)) : c;
}

// 0x80..0x9F of Windows-1252; the five undefined bytes map to the C1 control
// of the same value, as the Windows converter does.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Gives the Windows-1252 byte for one UTF-16 code unit, or -1. A code unit in 0x80..0x9F counts
// only when the table holds it, found by linear search.
int cp1252Byte(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == u)
            return 0x80 + i;
    }
    return -1;
}
} // namespace

QString asciiLower(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        c = lowerAscii(c);
    return r;
}

QString asciiUpper(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        c = upperAscii(c);
    return r;
}

bool asciiEqualsCI(const QString &a, const QString &b)
{
    // Different lengths can never match, because no character changes length under ASCII lowering.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

// Compares lowered code units, so "_" (0x5F) sorts before "A", which is compared as "a" (0x61).
// When one string is a prefix of the other, the shorter one sorts first: "ab" against "abc" gives
// -1.
int asciiCompareCI(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = lowerAscii(a[i]).unicode();
        const char16_t cb = lowerAscii(b[i]).unicode();
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool asciiStartsWithCI(const QString &s, const QString &prefix)
{
    // An empty prefix always matches.
    return s.size() >= prefix.size() && asciiEqualsCI(s.left(prefix.size()), prefix);
}

bool asciiEndsWithCI(const QString &s, const QString &suffix)
{
    return s.size() >= suffix.size() && asciiEqualsCI(s.right(suffix.size()), suffix);
}

// Under the default rounding mode, nearbyint rounds halves to even: 2.5 gives 2 and 3.5 gives 4.
int roundHalfEven(double v)
{
    return int(std::nearbyint(v));
}

// Clamps instead of wrapping: 3000000000 gives 2147483647.
int saturatedInt(qint64 v)
{
    return int(
        std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString intToStr(qint64 v)
{
    return QString::number(v);
}

std::optional<int> parseInt(const QString &s)
{
    // Optional sign and decimal digits; surrounding blanks are tolerated as
    // hand-edited files carry them.
    const QString t = s.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    if (t[0] == u'-' || t[0] == u'+')
        i = 1;
    if (i == t.size())
        return std::nullopt;
    // The digit check runs before toLongLong, so forms like "0x10", "1e3" or "1 2" are refused. "
    // -12 " gives -12, and "3000000000" gives nothing.
    for (qsizetype j = i; j < t.size(); ++j) {
        if (t[j] < u'0' || t[j] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return int(v);
}

QString boolToStr(bool v)
{
    return v ? QStringLiteral("-1") : QStringLiteral("0");
}

QString flagToStr(bool v)
{
    return v ? QStringLiteral("1") : QStringLiteral("0");
}

// "TRUE" is true, " 0 " is false, "-1" is true, and "yes" gives nothing.
std::optional<bool> parseBool(const QString &s)
{
    const QString t = s.trimmed();
    if (asciiEqualsCI(t, QStringLiteral("true")))
        return true;
    if (asciiEqualsCI(t, QStringLiteral("false")))
        return false;
    if (const auto i = parseInt(t))
        return *i != 0;
    return std::nullopt;
}

QString realToStr(double v)
{
    // NaN and the infinities are stored as "0". Checking v == 0 also catches -0, which "%.15g"
    // would write as "-0".
    if (std::isnan(v) || std::isinf(v))
        return QStringLiteral("0");
    if (v == 0)
        return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    QString s = QString::fromLatin1(buf);
    // Scientific form as the stored files have it: "1E20", "1.5E-5".
    const qsizetype e = s.indexOf(u'e');
    // "1e+20" becomes "1E20", and "1.5e-05" becomes "1.5E-5"; the sign is dropped when it is "+".
    if (e >= 0) {
        QString mant = s.left(e);
        QString exp = s.mid(e + 1);
        bool neg = exp.startsWith(u'-');
        if (exp.startsWith(u'+') || neg)
            exp.remove(0, 1);
        // Strips leading zeros but keeps at least one digit.
        while (exp.size() > 1 && exp.startsWith(u'0'))
            exp.remove(0, 1);
        s = mant + u'E' + (neg ? QStringLiteral("-") : QString()) + exp;
    }
    return s;
}

std::optional<double> parseReal(const QString &s)
{
    QString t = s.trimmed();
    t.replace(u',', u'.');
    if (t.isEmpty())
        return std::nullopt;
    // The character filter refuses "inf", "nan" and hex forms. An overflowing value such as
    // "1e999" is refused by the checks after it. "1,5" reads as 1.5.
    for (QChar c : t) {
        if (!(c.isDigit() || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E'))
            return std::nullopt;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || std::isnan(v) || std::isinf(v))
        return std::nullopt;
    return v;
}

QString fromCp1252(const QByteArray &bytes)
{
    // Outside 0x80..0x9F Windows-1252 is Latin-1, which Qt converts in bulk.
    const char *p = bytes.constData();
    bool latin1 = true;
    // (b & 0xE0) == 0x80 holds exactly for bytes 0x80..0x9F, the only range that needs the table.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        latin1 &= (quint8(p[i]) & 0xE0) != 0x80;
    if (latin1)
        return QString::fromLatin1(bytes);
    QString r;
    // One QChar per byte, so indexes match between input and output.
    r.resize(bytes.size());
    QChar *out = r.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = quint8(bytes[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(char16_t(b));
    }
    return r;
}

// One byte per UTF-16 code unit, so a surrogate pair becomes two "?", and firstBad points at its
// first half.
QByteArray toCp1252(const QString &text, int *firstBad)
{
    QByteArray r;
    r.resize(text.size());
    if (firstBad)
        *firstBad = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        int b = cp1252Byte(text[i].unicode());
        if (b < 0) {
            if (firstBad && *firstBad < 0)
                *firstBad = int(i);
            b = '?';
        }
        r[i] = char(b);
    }
    return r;
}

bool fitsCp1252(const QString &text)
{
    for (QChar c : text) {
        if (cp1252Byte(c.unicode()) < 0)
            return false;
    }
    return true;
}

// "a\r\nb\n" gives ["a","b"], "a\n\nb" gives ["a","","b"] and "\n" gives [""]. A "\r" that is not
// directly before "\n" stays in the line.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype nl = text.indexOf(u'\n', start);
        if (nl < 0) {
            lines << text.mid(start);
            break;
        }
        qsizetype end = nl;
        if (end > start && text[end - 1] == u'\r')
            --end;
        lines << text.mid(start, end - start);
        start = nl + 1;
    }
    return lines;
}

QString joinLinesCrlf(const QStringList &lines)
{
    // Reserves the exact length once. An empty list gives "".
    qsizetype total = 0;
    for (const QString &l : lines)
        total += l.size() + 2;
    QString r;
    r.reserve(total);
    for (const QString &l : lines) {
        r += l;
        r += QLatin1String("\r\n");
    }
    return r;
}

} // namespace bramblet
