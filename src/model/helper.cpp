#include "helper.h"

#include "textutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryFile>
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

bool removeEntry(const QFileInfo &entry)
{
    // QFile::remove unlinks the entry itself: a symbolic link goes, its target
    // stays untouched.
    return QFile::remove(entry.filePath());
}

QFileInfoList entriesOf(const QString &folder)
{
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                      | QDir::System);
}

bool isRealDir(const QFileInfo &entry)
{
    return entry.isDir() && !entry.isSymLink();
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

    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = joinLinesCrlf(lines).toUtf8();
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

QString dirOf(const QString &path)
{
    const qsizetype i = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return i < 0 ? QString() : path.left(i);
}

QString fileNameOf(const QString &path)
{
    const qsizetype i = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return i < 0 ? QString() : path.mid(i + 1);
}

QString specialFolderPath()
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty() || !QDir().mkpath(docs))
        return QString();
    return docs;
}

QString workFolder()
{
    const QString docs = specialFolderPath();
    return docs.isEmpty() ? QString() : docs + QStringLiteral("/Bramblet");
}

bool folderWriteProtected(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return true;
    // A unique name: a fixed probe name could be a file of the user's.
    QTemporaryFile probe(filePathIn(folder, QStringLiteral(".bramblet-probe-XXXXXX")));
    return !probe.open();
}

bool clearFolder(const QString &folder)
{
    const QFileInfo self(folder);
    if (!self.exists())
        return true;
    if (!self.isDir())
        return false;
    bool allGone = true;
    for (const QFileInfo &entry : entriesOf(folder)) {
        if (isRealDir(entry))
            allGone = clearFolder(entry.filePath()) && allGone;
        else if (!removeEntry(entry))
            allGone = false;
    }
    return allGone;
}

QString commaToPoint(const QString &text)
{
    QString r = text;
    return r.replace(u',', u'.');
}

QString datePart(int kind, const QDate &date)
{
    static const char *const months[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    const QString zero = QStringLiteral("0");
    if (!date.isValid() || date < QDate(2001, 1, 1))
        return zero;
    switch (kind) {
    case 1:
        return QString::number(date.year());
    case 2:
        return QString::fromLatin1(months[date.month() - 1]);
    case 3:
        return QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
    default:
        return zero;
    }
}

QString datePart(int kind)
{
    return datePart(kind, QDate::currentDate());
}

bool deletePartFiles(const QString &folder)
{
    static const QString suffixes[] = { QStringLiteral("001"), QStringLiteral("002"),
                                        QStringLiteral("003"), QStringLiteral("004") };
    bool allGone = true;
    for (const QFileInfo &entry : entriesOf(folder)) {
        if (isRealDir(entry))
            continue;
        const QString name = entry.fileName();
        const bool isPart = std::any_of(std::begin(suffixes), std::end(suffixes),
                                        [&](const QString &s) { return name.endsWith(s); });
        if (isPart && !removeEntry(entry))
            allGone = false;
    }
    return allGone;
}

QString asciiName(const QString &name)
{
    const QString lower = asciiLower(name);
    QString r;
    r.reserve(lower.size() + 8);
    for (const QChar c : lower) {
        switch (c.unicode()) {
        case 0x00E4:
            r += QLatin1String("aa");
            break; // ä
        case 0x00F6:
            r += QLatin1String("oo");
            break; // ö
        case 0x00FC:
            r += QLatin1String("uu");
            break; // ü
        case 0x00DF:
            r += QLatin1String("sss");
            break; // ß
        default:
            r += c;
        }
    }
    return r;
}

} // namespace bramblet
