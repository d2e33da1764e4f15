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
    return uiText(UiText::PackageCannotBeImported).arg(package, why);
}

// An archive inside a package, as messages name it: "Hero.adc (gfx.chr)".
QString innerName(const QString &outer, const QString &member)
{
    return outer + QStringLiteral(" (") + member + u')';
}

QString missingMemberText(const QString &member)
{
    return uiText(UiText::ItHoldsNo).arg(member);
}

QString memberLineText(const QString &member, const ProjectFileError &e)
{
    return uiText(UiText::LineQuoteQuoteCommaColon).arg(member).arg(e.line).arg(e.what);
}

QString cannotWriteText(const QString &path, const QString &error)
{
    return uiText(UiText::CouldNotBeWritten).arg(QDir::toNativeSeparators(path), error);
}

QString missingFilesText(const QStringList &paths)
{
    QStringList shown;
    for (const QString &p : paths)
        shown << QDir::toNativeSeparators(p);
    return uiText(UiText::NothingWasExported).arg(shown.join(u'\n'));
}

ArchiveMembers readMembers(ZipReader &zip, const QString &shown, const QStringList &wanted)
{
    ArchiveMembers m;
    if (const auto problem = zip.checkMembers()) {
        m.error = zipMemberProblemText(shown, *problem);
        return m;
    }
    // Only what the caller uses is read, all of it at once, so a package
    // cannot make the import hold more than the reader's total limit.
    QList<int> indices;
    for (int i = 0; i < zip.entries().size(); ++i) {
        if (wanted.isEmpty() || wanted.contains(zip.entries()[i].name))
            indices << i;
    }
    ZipError error;
    auto data = zip.readMembers(indices, &error);
    if (!data) {
        m.error = damagedText(shown, zipErrorText(error));
        return m;
    }
    for (qsizetype k = 0; k < indices.size(); ++k) {
        const QString &name = zip.entries()[indices[k]].name;
        if (!m.data.contains(name))
            m.names << name;
        m.data.insert(name, std::move((*data)[k]));
    }
    return m;
}

ArchiveMembers readArchiveFile(const QString &path, const QStringList &wanted)
{
    ZipReader zip;
    ZipError error;
    const QString shown = QFileInfo(path).fileName();
    if (!zip.open(path, &error)) {
        ArchiveMembers m;
        m.error = damagedText(shown, zipErrorText(error));
        return m;
    }
    return readMembers(zip, shown, wanted);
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
    return readMembers(zip, shown, {});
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
bool addFileMembers(ZipWriter &zip, const QStringList &paths, const QDateTime &modified)
{
    QSet<QString> names;
    for (const QString &p : paths) {
        const QString name = lastPathPart(p);
        if (names.contains(name))
            continue;
        names.insert(name);
        if (!zip.addFile(name, p, ZipMethod::Stored, modified))
            return false;
    }
    return true;
}

QString cannotReadText(const QString &path, const QString &reason)
{
    return uiText(UiText::CannotBeRead).arg(QDir::toNativeSeparators(path), reason);
}

QString exportFailureText(const QString &target, const ArchiveWriteFailure &failure)
{
    if (failure.kind == ArchiveWriteError::CannotReadSource)
        return cannotReadText(failure.path, failure.systemReason);
    return cannotWriteText(target, archiveWriteFailureText(failure));
}

ScratchArchives::ScratchArchives(const QString &workDir)
    : m_root(workDir + QStringLiteral("/temp"))
    , m_time(QDateTime::currentDateTime())
{
    QDir().mkpath(m_root);
    m_dir = std::make_unique<QTemporaryDir>(m_root + QStringLiteral("/export-XXXXXX"));
}

QString ScratchArchives::problem() const
{
    return m_dir->isValid() ? QString() : cannotWriteText(m_root, m_dir->errorString());
}

bool ScratchArchives::add(ZipWriter &into, const QString &name,
                          const std::function<bool(ZipWriter &)> &fill, ZipMethod method)
{
    const QString path = m_dir->filePath(QString::number(++m_files));
    ZipWriter inner(path);
    if (!inner.open() || !fill(inner) || !inner.commit()) {
        // A failure of an archive inside this one was kept already.
        if (!m_failure)
            m_failure = inner.failure();
        return false;
    }
    const bool added = into.addFile(name, path, method, m_time);
    QFile::remove(path);
    if (!added && !m_failure)
        m_failure = into.failure();
    return added;
}

bool endsWithExtension(const QString &name, const char *extension)
{
    // "Bob.ADC" is a character package as much as "Bob.adc" is.
    return asciiEndsWithCI(name, QLatin1String(extension));
}

} // namespace bramblet::packaging
