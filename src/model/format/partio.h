#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVarLengthArray>
#include <initializer_list>
#include <string_view>
#include <unordered_map>

namespace bramblet {

// A part of a project file that cannot be read: which part (1..4), which
// line (0 when the whole part is concerned) and what was wrong.
struct ProjectFileError
{
    int part = 0;
    int line = 0;
    QString what;

    // The message the editor shows.
    QString text() const;
};

// Writes one part file: Windows-1252, every line ended by CR LF. Characters
// Windows-1252 cannot hold are written as "?", and the first of them is
// remembered so the save can name it before anything is written.
class PartWriter
{
public:
    explicit PartWriter(int part, qsizetype reserve = 0);

    void line(const QString &text);
    void line(QLatin1StringView text);
    void line(const char *text) { line(QLatin1StringView(text)); }
    // A prefix directly followed by a value.
    void line(QLatin1StringView prefix, const QString &value);
    void line(qint64 number);
    void line(int number) { line(qint64(number)); }
    void line(unsigned number) { line(qint64(number)); }
    // Booleans that stand alone: "-1" / "0".
    void boolLine(bool value);
    // Bytes that are known to be ASCII, as one line.
    void asciiLine(QByteArrayView bytes);

    // A line of several fields, built in place: add() the pieces, then
    // endLine(). Saves a temporary string for each of millions of lines.
    PartWriter &add(qint64 number);
    PartWriter &add(int number) { return add(qint64(number)); }
    PartWriter &add(char c)
    {
        grow(1);
        m_out.append(c);
        return *this;
    }
    PartWriter &add(const QString &text)
    {
        appendText(text);
        return *this;
    }
    void endLine();

    int lineCount() const { return m_lines; }
    QByteArray take() { return std::move(m_out); }

    // Where the first character outside Windows-1252 stands (line 0: none).
    int badLine() const { return m_badLine; }
    QChar badChar() const { return m_badChar; }
    // The text (a name, a path, a script line) that holds it.
    QString badText() const { return m_badText; }

private:
    void grow(qsizetype more);
    void appendText(QStringView text);

    int m_part;
    int m_lines = 0;
    int m_badLine = 0;
    QChar m_badChar;
    QString m_badText;
    QByteArray m_out;
};

// Reads one part file line by line. Every way a value can fail (the part
// ends early, a number does not convert) throws ProjectFileError naming the
// part and the line, so a damaged file never yields half a project.
class PartReader
{
public:
    PartReader(const QByteArray &data, int part);

    int part() const { return m_part; }
    bool atEnd() const { return m_pos >= m_data.size(); }
    // Number of the line read last (1-based; 0 before the first).
    int lineNo() const { return m_line; }

    // The next line without consuming it; empty at the end of the part.
    QByteArrayView peekRaw() const;
    bool peekStartsWith(QByteArrayView prefix) const;

    QByteArrayView nextRaw();
    QString next() { return text(nextRaw()); }
    // The next line as a string shared with every equal line read through
    // here before (picture names, the object a placement shows, script
    // lines), so a large project does not hold the same text thousands of
    // times.
    QString nextShared() { return shared(nextRaw()); }
    QString shared(QByteArrayView bytes);
    int nextInt() { return toInt(nextRaw()); }
    bool nextBool() { return toBool(nextRaw()); }
    // Skips lines whose content does not matter (an empty separator line).
    void skip() { nextRaw(); }
    // How many lines come before the next one that starts with `prefix`,
    // or before the end.
    qsizetype linesBefore(QByteArrayView prefix) const;
    // Skips the next lines if they are exactly these; otherwise reads
    // nothing. Answers whether they were skipped.
    bool skipIfNext(std::initializer_list<QByteArrayView> lines);

    // Conversions of a value of the line read last.
    int toInt(QByteArrayView value) const;
    bool toBool(QByteArrayView value) const;
    double toReal(QByteArrayView value) const;
    static QString text(QByteArrayView bytes);

    [[noreturn]] void fail(const QString &what) const;

private:
    // The shared strings by their bytes. The keys point into m_data, which
    // is never changed; the table stops growing at a bound, so a part of
    // all-different texts costs little more than without it.
    static constexpr qsizetype kLongestShared = 160;
    static constexpr size_t kMostShared = size_t(1) << 16;
    std::unordered_map<std::string_view, QString> m_shared;

    QByteArray m_data;
    qsizetype m_pos = 0;
    int m_part;
    int m_line = 0;
};

// The ";"-separated fields of one raw part line, cut once: field n (1-based)
// is the text between the (n-1)-th and n-th ";", untrimmed; a missing field
// is empty. Lines with many numbers (frames, corners) are read through this
// instead of cutting a decoded copy of the line once per field.
class LineFields
{
public:
    explicit LineFields(QByteArrayView line);
    QByteArrayView operator[](int n) const;
    int count() const { return int(m_fields.size()); }

private:
    QVarLengthArray<QByteArrayView, 12> m_fields;
};

// The value a prefixed line holds from a 1-based character position on
// (empty when the line is shorter).
QByteArrayView fromPosition(QByteArrayView line, int position);

} // namespace bramblet
