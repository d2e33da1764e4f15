/*
 * Encodes and decodes the line-based part files of a project. PartWriter appends every line as
 * Windows-1252 bytes ended by CR LF into one growing buffer, and counts ended lines so the first
 * unencodable character can be tied to its line; take() hands the buffer over. PartReader walks a
 * byte buffer with a position and a line counter, splitting at LF and dropping a CR just before
 * it, and every failed conversion throws ProjectFileError through fail() with the current part and
 * line. LineFields cuts one raw line at ";" into views into that line, so the line's bytes must
 * outlive it.
 */
#include "model/format/partio.h"

#include "base/text.h"
#include "model/texts/uitext.h"

#include <algorithm>
#include <charconv>

namespace bramblet {

QString ProjectFileError::text() const
{
    // The part's file suffix, e.g. part 2 gives ".002"; a line of 0 or less picks the message that
    // names no line.
    const QString partName = QStringLiteral(".00%1").arg(part);
    if (line <= 0)
        return uiText(UiText::ProjectFileIsDamaged).arg(partName, what);
    return uiText(UiText::ProjectFileIsDamagedPartLine).arg(partName).arg(line).arg(what);
}

// ---- PartWriter -------------------------------------------------------------

PartWriter::PartWriter(int part, qsizetype reserve)
    : m_part(part)
{
    m_out.reserve(reserve);
}

// Reserves only when the bytes held plus `more` exceed capacity; e.g. 900 held, capacity 1000,
// more 200 reserves max(1100, 2000) = 2000.
void PartWriter::grow(qsizetype more)
{
    // Doubling keeps appending linear; a part of a large project is tens of
    // megabytes.
    const qsizetype need = m_out.size() + more;
    if (need > m_out.capacity())
        m_out.reserve(std::max(need, 2 * m_out.capacity()));
}

void PartWriter::endLine()
{
    grow(2);
    m_out.append("\r\n", 2);
    // m_lines counts ended lines, so while a line is being built its number is m_lines + 1.
    ++m_lines;
}

void PartWriter::appendText(QStringView text)
{
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Most lines are plain ASCII; copy those without a table lookup.
    const qsizetype start = m_out.size();
    grow(n);
    // The buffer is sized for the whole text up front and ASCII is written through a raw pointer;
    // on the first non-ASCII character the later resize trims it back to the ASCII prefix.
    m_out.resize(start + n);
    char *out = m_out.data() + start;
    for (; i < n; ++i) {
        if (p[i] >= 0x80)
            break;
        out[i] = char(p[i]);
    }
    if (i == n)
        return;
    m_out.resize(start + i);
    int bad = -1;
    // Only the tail from the first non-ASCII character goes through toCp1252; `bad` is used as an
    // index within that tail, hence text[i + bad] below.
    m_out.append(toCp1252(text.mid(i).toString(), &bad));
    if (bad >= 0 && m_badLine == 0) {
        m_badLine = m_lines + 1;
        m_badChar = text[i + bad];
        m_badText = text.toString();
    }
}

void PartWriter::line(const QString &text)
{
    appendText(text);
    endLine();
}

void PartWriter::line(QLatin1StringView text)
{
    // Literals of this program are ASCII.
    grow(text.size());
    m_out.append(text.data(), text.size());
    endLine();
}

void PartWriter::line(QLatin1StringView prefix, const QString &value)
{
    grow(prefix.size());
    m_out.append(prefix.data(), prefix.size());
    appendText(value);
    endLine();
}

PartWriter &PartWriter::add(qint64 number)
{
    // A qint64 in decimal takes at most 19 digits plus a sign, so 24 bytes always suffice.
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, number).ptr;
    grow(end - buf);
    m_out.append(buf, end - buf);
    return *this;
}

void PartWriter::line(qint64 number)
{
    add(number);
    endLine();
}

void PartWriter::boolLine(bool value)
{
    m_out.append(value ? "-1" : "0");
    endLine();
}

void PartWriter::asciiLine(QByteArrayView bytes)
{
    grow(bytes.size());
    m_out.append(bytes);
    endLine();
}

// ---- PartReader -------------------------------------------------------------

PartReader::PartReader(const QByteArray &data, int part)
    : m_data(data)
    , m_part(part)
{
}

namespace {
// The line starting at `pos`: its content (without CR LF or LF) and where
// the next one starts.
inline QByteArrayView lineAt(const QByteArray &data, qsizetype pos, qsizetype *next)
{
    const char *begin = data.constData() + pos;
    const qsizetype rest = data.size() - pos;
    // Without an LF the line runs to the end of the data and `next` becomes data.size(), which
    // makes atEnd() true; e.g. "ab\r\ncd" at 0 gives "ab" and next 4, then "cd" and next 6.
    const char *nl = static_cast<const char *>(memchr(begin, '\n', size_t(rest)));
    qsizetype len = nl ? nl - begin : rest;
    *next = pos + len + (nl ? 1 : 0);
    if (nl && len > 0 && begin[len - 1] == '\r')
        --len;
    return QByteArrayView(begin, len);
}
} // namespace

QByteArrayView PartReader::peekRaw() const
{
    // Peeking moves neither the position nor the line number.
    if (atEnd())
        return {};
    qsizetype next;
    return lineAt(m_data, m_pos, &next);
}

bool PartReader::peekStartsWith(QByteArrayView prefix) const
{
    return !atEnd() && peekRaw().startsWith(prefix);
}

qsizetype PartReader::linesBefore(QByteArrayView prefix) const
{
    qsizetype count = 0;
    qsizetype pos = m_pos;
    // Scans from the current position without consuming; when no line starts with the prefix, the
    // count is every remaining line.
    while (pos < m_data.size()) {
        qsizetype next;
        if (lineAt(m_data, pos, &next).startsWith(prefix))
            break;
        ++count;
        pos = next;
    }
    return count;
}

bool PartReader::skipIfNext(std::initializer_list<QByteArrayView> lines)
{
    qsizetype pos = m_pos;
    for (QByteArrayView expected : lines) {
        if (pos >= m_data.size())
            return false;
        qsizetype next;
        // Compares whole lines after the CR is dropped; only a full match of every expected line
        // moves the position, so a partial match leaves the reader as it was.
        if (lineAt(m_data, pos, &next) != expected)
            return false;
        pos = next;
    }
    m_pos = pos;
    m_line += int(lines.size());
    return true;
}

QByteArrayView PartReader::nextRaw()
{
    if (atEnd()) {
        // The missing line is counted so the error names the line after the last one; fail()
        // throws, so nothing below runs.
        m_line += 1;
        fail(uiText(UiText::PartEndsTooEarly));
    }
    qsizetype next;
    const QByteArrayView l = lineAt(m_data, m_pos, &next);
    m_pos = next;
    ++m_line;
    return l;
}

QString PartReader::shared(QByteArrayView bytes)
{
    // Most picture and script lines of a frame are empty.
    if (bytes.isEmpty())
        return QString();
    // Texts over 160 bytes are decoded every time rather than stored.
    if (bytes.size() > kLongestShared)
        return text(bytes);
    const std::string_view key(bytes.data(), size_t(bytes.size()));
    const auto it = m_shared.find(key);
    if (it != m_shared.end())
        return it->second;
    QString result = text(bytes);
    // Once the table holds 65536 entries, new texts are still decoded but not added, while stored
    // ones still hit.
    if (m_shared.size() < kMostShared)
        m_shared.emplace(key, result);
    return result;
}

QString PartReader::text(QByteArrayView bytes)
{
    return fromCp1252(QByteArray::fromRawData(bytes.data(), bytes.size()));
}

int PartReader::toInt(QByteArrayView value) const
{
    // The plain form written by this program is converted here; anything
    // else goes through the general conversion so both agree.
    const qsizetype n = value.size();
    // Fast path for up to nine characters with an optional leading "-": nine digits top out at
    // 999999999, which fits an int; e.g. "-42" gives -42, while "-", "+5", " 7" or ten digits go
    // to parseInt.
    if (n > 0 && n <= 9) {
        qsizetype i = value[0] == '-' ? 1 : 0;
        if (i < n) {
            int v = 0;
            for (; i < n; ++i) {
                const char c = value[i];
                if (c < '0' || c > '9')
                    break;
                v = v * 10 + (c - '0');
            }
            if (i == n)
                return value[0] == '-' ? -v : v;
        }
    }
    if (const auto v = parseInt(text(value)))
        return *v;
    fail(uiText(UiText::IsNotAWholeNumber).arg(text(value)));
}

bool PartReader::toBool(QByteArrayView value) const
{
    // The forms "0" and "-1" are taken directly; anything else goes through parseBool.
    if (value == "0")
        return false;
    if (value == "-1")
        return true;
    if (const auto v = parseBool(text(value)))
        return *v;
    fail(uiText(UiText::IsNotABooleanValue).arg(text(value)));
}

double PartReader::toReal(QByteArrayView value) const
{
    if (const auto v = parseReal(text(value)))
        return *v;
    fail(uiText(UiText::IsNotANumber).arg(text(value)));
}

void PartReader::fail(const QString &what) const
{
    // m_line is the line read last, so the error names the line whose value failed.
    throw ProjectFileError { m_part, m_line, what };
}

// ---- LineFields -------------------------------------------------------------

LineFields::LineFields(QByteArrayView line)
{
    qsizetype start = 0;
    for (;;) {
        // Every ";" ends a field and the text after the last one is one more, so "1;2;" gives
        // three fields, the last empty, and an empty line gives one empty field.
        const qsizetype sep = line.indexOf(';', start);
        if (sep < 0) {
            m_fields.append(line.sliced(start));
            break;
        }
        m_fields.append(line.sliced(start, sep - start));
        start = sep + 1;
    }
}

QByteArrayView LineFields::operator[](int n) const
{
    return n >= 1 && n <= m_fields.size() ? m_fields[n - 1] : QByteArrayView();
}

QByteArrayView fromPosition(QByteArrayView line, int position)
{
    const qsizetype from = position - 1;
    // E.g. "abc" with position 2 gives "bc", with position 4 gives an empty view.
    return from < line.size() ? line.sliced(from) : QByteArrayView();
}

} // namespace bramblet
