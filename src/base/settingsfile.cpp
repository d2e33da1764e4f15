#include "base/settingsfile.h"

#include "base/files.h"
#include "base/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <optional>

namespace bramblet {

namespace {

QString filePathIn(const QString &folder, const QString &fileName)
{
    return QDir(folder).filePath(fileName);
}

bool hasLineBreak(const QString &s)
{
    return s.contains(u'\n') || s.contains(u'\r');
}

// The settings file is UTF-8. One copied over from an older installation may
// still be in the Windows code page: read that as Windows-1252 rather than
// turning its umlauts into replacement characters, which the next write would
// store for good.
std::optional<QStringList> readSettingsLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = fromCp1252(bytes);
    return splitLines(text);
}

// A line belongs to the key when it starts with the key, one blank and "=".
// A longer key that merely begins with this one, a key preceded by blanks or
// one written without the blank before "=" is a different key.
bool lineHasKey(const QString &line, const QString &key)
{
    return line.size() >= key.size() + 2 && line.startsWith(key) && line[key.size()] == u' '
        && line[key.size() + 1] == u'=';
}

} // namespace

QString readIniValue(const QString &fileName, const QString &folder, const QString &key)
{
    QString result = QStringLiteral("-1");
    if (key.isEmpty())
        return result;
    const QString path = filePathIn(folder, fileName);
    if (!QFileInfo(path).isFile())
        return result;
    const std::optional<QStringList> lines = readSettingsLines(path);
    if (!lines)
        return result;
    for (const QString &line : *lines) {
        // Later lines of the same key win.
        if (lineHasKey(line, key))
            result = line.mid(key.size() + 3);
    }
    return result;
}

bool writeIniValue(const QString &fileName, const QString &folder, const QString &key,
                   const QString &value)
{
    if (key.isEmpty() || hasLineBreak(key) || hasLineBreak(value))
        return false;
    const QString path = filePathIn(folder, fileName);
    QStringList lines;
    if (QFileInfo::exists(path)) {
        // A settings file that exists but cannot be read is left alone rather
        // than replaced by a file holding only this one key.
        std::optional<QStringList> read = readSettingsLines(path);
        if (!read)
            return false;
        lines = std::move(*read);
    }
    const QString newLine = key + QStringLiteral(" = ") + value;
    bool found = false;
    for (QString &line : lines) {
        if (lineHasKey(line, key)) {
            line = newLine;
            found = true;
        }
    }
    if (!found)
        lines << newLine;

    return writeFileAtomically(path, joinLinesCrlf(lines).toUtf8());
}

} // namespace bramblet
