#include "packagesupport.h"

#include "base/files.h"
#include "base/text.h"
#include "model/data/project.h"
#include "model/format/packageformat.h"
#include "model/format/partio.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "ziptexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace bramblet::packaging {

QString lastPathPart(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

QString damagedText(const QString &package, const QString &why)
{
    return ownText(QStringLiteral("The package \"%1\" cannot be imported: %2"),
                   QStringLiteral("Das Paket \"%1\" kann nicht importiert werden: %2"))
        .arg(package, why);
}

// An archive inside a package, as messages name it: "Hero.adc (gfx.chr)".
QString innerName(const QString &outer, const QString &member)
{
    return outer + QStringLiteral(" (") + member + u')';
}

QString missingMemberText(const QString &member)
{
    return ownText(QStringLiteral("it holds no \"%1\"."),
                   QStringLiteral("es enthält keine Datei \"%1\"."))
        .arg(member);
}

QString memberLineText(const QString &member, const ProjectFileError &e)
{
    return ownText(QStringLiteral("\"%1\", line %2: %3"), QStringLiteral("\"%1\", Zeile %2: %3"))
        .arg(member)
        .arg(e.line)
        .arg(e.what);
}

QString cannotWriteText(const QString &path, const QString &error)
{
    return ownText(QStringLiteral("\"%1\" could not be written: %2"),
                   QStringLiteral("\"%1\" konnte nicht geschrieben werden: %2"))
        .arg(QDir::toNativeSeparators(path), error);
}

QString missingFilesText(const QStringList &paths)
{
    QStringList shown;
    for (const QString &p : paths)
        shown << QDir::toNativeSeparators(p);
    return ownText(QStringLiteral("Nothing was exported: these media files are missing:\n%1"),
                   QStringLiteral("Es wurde nichts exportiert, diese Mediendateien fehlen:\n%1"))
        .arg(shown.join(u'\n'));
}

ArchiveMembers readMembers(ZipReader &zip, const QString &shown)
{
    ArchiveMembers m;
    if (const auto problem = zip.checkMembers()) {
        m.error = zipMemberProblemText(shown, *problem);
        return m;
    }
    for (int i = 0; i < zip.entries().size(); ++i) {
        ZipError error;
        auto bytes = zip.read(i, &error);
        if (!bytes) {
            m.error = damagedText(shown, zipErrorText(error));
            return m;
        }
        const QString &name = zip.entries()[i].name;
        if (!m.data.contains(name))
            m.names << name;
        m.data.insert(name, std::move(*bytes));
    }
    return m;
}

ArchiveMembers readArchiveFile(const QString &path)
{
    ZipReader zip;
    ZipError error;
    const QString shown = QFileInfo(path).fileName();
    if (!zip.open(path, &error)) {
        ArchiveMembers m;
        m.error = damagedText(shown, zipErrorText(error));
        return m;
    }
    return readMembers(zip, shown);
}

ArchiveMembers readArchiveData(const QByteArray &data, const QString &shown)
{
    ZipReader zip;
    ZipError error;
    if (!zip.openData(data, &error)) {
        ArchiveMembers m;
        m.error = damagedText(shown, zipErrorText(error));
        return m;
    }
    return readMembers(zip, shown);
}

// Archives are built in memory; the texts of their failures are ours.
std::optional<QByteArray> zipped(const QList<ZipMember> &members, int level, QString *error)
{
    ArchiveWriteFailure failure;
    auto bytes = buildZipArchive(members, level > 0 ? ZipMethod::Deflated : ZipMethod::Stored,
                                 std::max(level, 1), &failure);
    if (!bytes)
        *error = archiveWriteFailureText(failure);
    return bytes;
}

bool writeZipped(const QString &path, const QList<ZipMember> &members, int level, QString *error)
{
    ArchiveWriteFailure failure;
    if (writeZipArchive(path, members, level > 0 ? ZipMethod::Deflated : ZipMethod::Stored,
                        std::max(level, 1), &failure))
        return true;
    *error = archiveWriteFailureText(failure);
    return false;
}

QStringList textLines(const QByteArray &data)
{
    QStringList lines;
    PartReader r(data, 0);
    while (!r.atEnd())
        lines << r.next();
    return lines;
}

// A media-tree caption as one folder name: no separators, no drive, no
// control characters, never "." or "..".
QString safeFolderName(const QString &caption)
{
    QString s;
    for (QChar c : caption) {
        if (c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c))
            s += u'_';
        else
            s += c;
    }
    s = s.trimmed();
    if (s.isEmpty() || s == u"." || s == u"..")
        s = QStringLiteral("_");
    return s;
}

// The path of the first pool entry of a picture name (pool names are lower
// case); empty when the pool has none.
QString picturePath(const MediaPool &pool, const QString &picture)
{
    const MediaEntry *e = pool.get(pool.findFirst(asciiLower(picture)));
    return e ? e->folder : QString();
}

QStringList missingFiles(const QStringList &paths)
{
    QStringList missing;
    for (const QString &p : paths) {
        if (!QFileInfo(p).isFile() && !missing.contains(p))
            missing << p;
    }
    return missing;
}

// Archive members from files, each file name once (the first path wins).
std::optional<QList<ZipMember>> fileMembers(const QStringList &paths, QString *error)
{
    QList<ZipMember> members;
    QSet<QString> names;
    for (const QString &p : paths) {
        const QString name = lastPathPart(p);
        if (names.contains(name))
            continue;
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly)) {
            *error = ownText(QStringLiteral("\"%1\" cannot be read: %2"),
                             QStringLiteral("\"%1\" kann nicht gelesen werden: %2"))
                         .arg(QDir::toNativeSeparators(p), f.errorString());
            return std::nullopt;
        }
        names.insert(name);
        members << ZipMember { name, f.readAll() };
    }
    return members;
}

bool endsWithExtension(const QString &name, const char *extension)
{
    return name.endsWith(QLatin1String(extension));
}

} // namespace bramblet::packaging
