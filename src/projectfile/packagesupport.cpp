#include "packagesupport.h"

#include "base/files.h"
#include "base/text.h"
#include "model/data/project.h"
#include "model/format/packageformat.h"
#include "model/format/partio.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "ziptexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace bramblet::packaging {

QString lastPathPart(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

QString damagedText(const QString &package, const QString &why)
{
    return uiText(UiText::PackageCannotBeImported).arg(shownName(package), why);
}

// An archive inside a package, as messages name it: "Hero.adc (gfx.chr)".
QString innerName(const QString &outer, const QString &member)
{
    return shownName(outer) + QStringLiteral(" (") + shownName(member) + u')';
}

QString missingMemberText(const QString &member)
{
    return uiText(UiText::ItHoldsNo).arg(member);
}

QString memberLineText(const QString &member, const ProjectFileError &e)
{
    return uiText(UiText::LineQuoteQuoteCommaColon).arg(member).arg(e.line).arg(e.what);
}

QString tooManyPicturesText(qsizetype pictures, qsizetype room)
{
    // Worded apart for a single picture and for a pool without room left,
    // in German too; one picture is refused only when no room is left.
    if (room <= 0) {
        return pictures == 1
            ? uiText(UiText::ItBringsOnePictureThisProject).arg(kMediaEntries)
            : uiText(UiText::ItBringsPicturesThisProjectDoesNot).arg(pictures).arg(kMediaEntries);
    }
    if (room == 1)
        return uiText(UiText::ItBringsPicturesThisProjectDoesNotHold)
            .arg(pictures)
            .arg(kMediaEntries);
    return uiText(UiText::ItBringsPicturesThisProjectDoes)
        .arg(pictures)
        .arg(room)
        .arg(kMediaEntries);
}

QString cannotWriteText(const QString &path, const QString &error)
{
    return uiText(UiText::CouldNotBeWritten).arg(shownName(QDir::toNativeSeparators(path)), error);
}

QString missingFilesText(const QStringList &paths)
{
    QStringList shown;
    for (const QString &p : paths)
        shown << QDir::toNativeSeparators(p);
    return uiText(UiText::NothingWasExported).arg(shown.join(u'\n'));
}

namespace {

QString tooLargeTogether(const QString &shown, qint64 total)
{
    return damagedText(shown,
                       zipErrorText({ ZipError::Kind::TotalTooLarge, {}, QString::number(total) }));
}

} // namespace

bool MemberBudget::take(ZipReader &zip, const QString &path, qint64 maxSetUpBytes,
                        ZipError *error)
{
    if (zip.open(path, error, limit - taken, maxSetUpBytes)) {
        taken += zip.entriesRead();
        return true;
    }
    // The archive alone may be within the limit; it is what the import
    // holds with it that is not.
    if (error->kind == ZipError::Kind::TooManyMembers) {
        error->detail = QString::number(taken + error->detail.toLongLong());
        error->limit = limit;
    }
    return false;
}

QString MemberBudget::open(ZipReader &zip, const QString &path, const QString &package,
                           const QString &shown, qint64 maxSetUpBytes)
{
    ZipError error;
    if (take(zip, path, maxSetUpBytes, &error))
        return {};
    return damagedText(error.kind == ZipError::Kind::TooManyMembers ? package : shown,
                       zipErrorText(error));
}

ArchiveMembers readMembers(const ZipReader &zip, const QString &shown, const QStringList &wanted,
                           ImportBudget &budget)
{
    ArchiveMembers m;
    if (const auto problem = zip.checkMembers()) {
        m.error = zipMemberProblemText(shown, *problem);
        return m;
    }
    // Only what the caller uses is read, all of it at once, so a package
    // cannot make the import hold more than its budget.
    QList<int> indices;
    qint64 total = 0;
    for (int i = 0; i < zip.entries().size(); ++i) {
        if (wanted.isEmpty() || wanted.contains(zip.entries()[i].name)) {
            indices << i;
            total += zip.entries()[i].size;
        }
    }
    ZipError error;
    auto data = zip.readMembers(indices, &error, ZipReader::kDefaultMaxMemberSize, budget.left());
    if (!data) {
        if (error.kind == ZipError::Kind::TotalTooLarge)
            error.detail = QString::number(budget.used + total);
        m.error = damagedText(shown, zipErrorText(error));
        return m;
    }
    budget.used += total;
    for (qsizetype k = 0; k < indices.size(); ++k) {
        const QString &name = zip.entries()[indices[k]].name;
        if (!m.data.contains(name))
            m.names << name;
        m.data.insert(name, std::move((*data)[k]));
    }
    return m;
}

namespace {

constexpr qint64 kFileBlock = 4096;
constexpr char kScratchOwner[] = "owner.lock";
// The first line of a scratch folder's lock: what tells the editor's own
// folders from anything else named like them. An editor that wrote the
// line before this one held no lock on the file, so its lock file is
// never free in the sense of this one: a new line keeps such a folder,
// as its editor may still be running.
constexpr char kScratchOwnerMark[] = "Bramblet scratch folder, locked while in use";
// A lock holds three short lines; anything longer is not one of ours.
constexpr qint64 kScratchOwnerMaxSize = 1024;

// What QTemporaryDir makes of "<prefix>-XXXXXX" for both prefixes in use.
const QRegularExpression &scratchName()
{
    static const QRegularExpression name(QStringLiteral("^(import|export)-[A-Za-z0-9]{6}$"));
    return name;
}

QString tempFolderOf(const QString &workDir)
{
    return workDir + QStringLiteral("/temp");
}

// Below the mark, the process that owns the folder and the machine it runs
// on, each on a line of its own, for a person who looks. They decide
// nothing: another editor in a container or sandbox sharing the work
// folder has process numbers and a host name of its own, and a number of
// a process that is gone is given again. Only the lock on the file tells.
QByteArray scratchOwnerText()
{
    return QByteArray(kScratchOwnerMark) + '\n'
        + QByteArray::number(QCoreApplication::applicationPid()) + '\n'
        + QSysInfo::machineHostName().toUtf8() + '\n';
}

// The lock file in `folder`, locked, when the editor wrote it and the
// process that held it is gone, however it ended: the kernel lets go of a
// flock(2) lock with the last descriptor of its owner. Nothing is open
// when the lock is missing, not a regular file, not in the editor's form,
// or held. The lock taken here is held until the object goes, so the
// folder is removed while no other cleanup can take it.
RegularFile scratchOwnerGone(const QString &folder)
{
    const QString path = folder + u'/' + QLatin1String(kScratchOwner);
    RegularFile lock(path, kScratchOwnerMaxSize);
    if (!lock.isOpen() || !lock.bytes().endsWith('\n'))
        return {};
    const QList<QByteArray> lines = lock.bytes().chopped(1).split('\n');
    if (lines.size() != 3 || lines[0] != kScratchOwnerMark)
        return {};
    // flock, not a record lock: those belong to the process, so this open
    // would take the lock of a scratch folder of this very process and its
    // close would let go of it. Any failure, a file system without locks
    // included, keeps the folder.
    // A cleanup that opened the file just before another removed the
    // folder gets its lock only once it is unlinked; what stands there now
    // may be a new folder's.
    if (::flock(lock.handle(), LOCK_EX | LOCK_NB) != 0 || !lock.isAt(path))
        return {};
    return lock;
}

} // namespace

qint64 diskCost(qint64 size)
{
    return std::max<qint64>(1, (size + kFileBlock - 1) / kFileBlock) * kFileBlock;
}

qint64 picturesOnDisk(const QList<PictureFile> &pictures)
{
    QSet<QString> written;
    qint64 total = 0;
    for (const PictureFile &picture : pictures) {
        if (written.contains(picture.name))
            continue;
        written.insert(picture.name);
        total += diskCost(picture.size);
    }
    return total;
}

ScratchFolder::ScratchFolder(const QString &workDir, const char *prefix)
{
    const QString root = tempFolderOf(workDir);
    QString error;
    if (!makeFolderInside(workDir, root, &error)) {
        m_problem = cannotWriteText(root, error);
        return;
    }
    m_dir = std::make_unique<QTemporaryDir>(root + u'/' + QLatin1String(prefix)
                                            + QStringLiteral("-XXXXXX"));
    if (!m_dir->isValid()) {
        m_problem = cannotWriteText(root, m_dir->errorString());
        return;
    }
    // The lock is taken on the file under its temporary name, before it is
    // written and renamed into place: a cleanup never sees this lock file
    // free, nor half of it, and it leaves a folder without one alone, so it
    // cannot take this one in the moment before the lock is there. The
    // descriptor is a close-on-exec copy, so a program the editor starts
    // (the game, a browser) never keeps the lock once the editor is gone.
    const QString owner = m_dir->filePath(QLatin1String(kScratchOwner));
    bool unlockable = false;
    const auto lockAndWrite = [&](QIODevice &out, QString *) {
        const auto *file = qobject_cast<QFileDevice *>(&out);
        m_lock = file ? ::fcntl(file->handle(), F_DUPFD_CLOEXEC, 0) : -1;
        if (m_lock < 0 || ::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
            unlockable = true;
            return false;
        }
        const QByteArray text = scratchOwnerText();
        return out.write(text) == text.size();
    };
    if (writeFileInside(m_dir->path(), owner, lockAndWrite, &error))
        return;
    releaseLock();
    // Where no lock can be held (a file system without locks) the folder
    // is used without a lock file: the cleanup leaves it alone, as it
    // leaves one whose lock it cannot take, and the import still works.
    if (!unlockable)
        m_problem = cannotWriteText(owner, error);
}

ScratchFolder::~ScratchFolder()
{
    remove();
}

void ScratchFolder::remove()
{
    // The folder goes before its lock, so no cleanup removes it meanwhile.
    m_dir.reset();
    releaseLock();
}

void ScratchFolder::releaseLock()
{
    if (m_lock >= 0)
        ::close(m_lock);
    m_lock = -1;
}

QString ScratchFolder::path() const
{
    return m_dir ? m_dir->path() : QString();
}

QString ScratchFolder::filePath(const QString &name) const
{
    return m_dir ? m_dir->filePath(name) : QString();
}

void removeLeftScratchFolders(const QString &workDir)
{
    const QString temp = tempFolderOf(workDir);
    const QFileInfo info(temp);
    if (info.isSymLink() || !info.isDir())
        return;
    for (const QFileInfo &entry :
         QDir(temp).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isSymLink() || !scratchName().match(entry.fileName()).hasMatch())
            continue;
        // Only a folder the editor can show it made, for a process that
        // is gone; one in use, or of the author's, stays as it is.
        const RegularFile lock = scratchOwnerGone(entry.filePath());
        if (!lock.isOpen())
            continue;
        QDir(entry.filePath()).removeRecursively();
    }
}

QString copyMemberInside(const ZipReader &zip, int index, const QString &root, const QString &path,
                         const QString &archive, qint64 maxSize)
{
    ZipError error;
    QString reason;
    const bool copied = writeFileInside(
        root, path,
        [&](QIODevice &out, QString *) { return zip.copyTo(index, out, &error, maxSize); },
        &reason);
    if (copied)
        return {};
    return error.failed() && error.kind != ZipError::Kind::Write
        ? damagedText(archive, zipErrorText(error))
        : cannotWriteText(path, reason);
}

QString PictureArchive::open(const ZipReader &package, int index, const QString &packageShown,
                             const QString &workDir, ImportBudget &budget)
{
    const ZipEntry &entry = package.entries()[index];
    if (entry.size > budget.left())
        return tooLargeTogether(packageShown, budget.used + entry.size);
    m_shown = innerName(packageShown, entry.name);
    m_scratch = std::make_unique<ScratchFolder>(workDir, "import");
    if (!m_scratch->problem().isEmpty())
        return m_scratch->problem();
    const QString path = m_scratch->filePath(QStringLiteral("pictures"));
    QString problem =
        copyMemberInside(package, index, m_scratch->path(), path, packageShown, budget.left());
    if (!problem.isEmpty())
        return problem;
    // Every picture is written, so their number is bounded before the
    // archive's directory is read.
    problem = budget.files.open(m_zip, path, packageShown, m_shown, budget.limit);
    if (!problem.isEmpty())
        return problem;
    if (const auto memberProblem = m_zip.checkMembers())
        return zipMemberProblemText(m_shown, *memberProblem);
    QList<PictureFile> written;
    for (int i = 0; i < m_zip.entries().size(); ++i) {
        const ZipEntry &e = m_zip.entries()[i];
        written << PictureFile { e.name, e.size };
        if (!m_index.contains(e.name)) {
            m_index.insert(e.name, i);
            m_names << e.name;
        }
    }
    const qint64 pictures = picturesOnDisk(written);
    // The copy was bounded by what was left of the budget while it was
    // written, but it does not stay: it is the scratch file the pictures
    // are read from, removed with its folder when the import ends, and
    // holds the same bytes the pictures are written from. What stays on
    // disk is the pictures, so they take its place in the budget rather
    // than adding to it: each byte that stays counts once, and while the
    // import runs it never holds more than twice the limit. All of the
    // pictures count before the first one is written, so an archive packed
    // inside the archive cannot make the import take more than it may.
    if (pictures > budget.left())
        return tooLargeTogether(m_shown, budget.used + pictures);
    budget.used += pictures;
    return {};
}

QString PictureArchive::writeAll(const QString &root, const QString &folder) const
{
    for (const QString &name : m_names) {
        const QString problem =
            copyMemberInside(m_zip, m_index.value(name), root, folder + u'/' + name, m_shown,
                             ZipReader::kDefaultMaxMemberSize);
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

void PictureArchive::close()
{
    m_zip.close();
    m_scratch.reset();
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
    if (failure.kind == ArchiveWriteError::Refused)
        return failure.systemReason;
    return cannotWriteText(target, archiveWriteFailureText(failure));
}

ScratchArchives::ScratchArchives(const QString &workDir, ZipWriter::Check check)
    : m_dir(workDir, "export")
    , m_time(QDateTime::currentDateTime())
    , m_check(std::move(check))
{
}

bool ScratchArchives::add(ZipWriter &into, const QString &name,
                          const std::function<bool(ZipWriter &)> &fill, ZipMethod method)
{
    const QString built = build(fill);
    return !built.isEmpty() && addBuilt(into, name, built, method);
}

QString ScratchArchives::build(const std::function<bool(ZipWriter &)> &fill)
{
    const QString path = m_dir.filePath(QString::number(++m_files));
    ZipWriter inner(path);
    if (!inner.open() || !fill(inner) || !inner.commit(m_check)) {
        // A failure of an archive inside this one was kept already.
        if (!m_failure)
            m_failure = inner.failure();
        return {};
    }
    return path;
}

bool ScratchArchives::addBuilt(ZipWriter &into, const QString &name, const QString &built,
                               ZipMethod method)
{
    const bool added = into.addFile(name, built, method, m_time);
    QFile::remove(built);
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
