#include "base/files.h"

#include "base/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bramblet {

namespace {

QString filePathIn(const QString &folder, const QString &fileName)
{
    return QDir(folder).filePath(fileName);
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

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    // Unbuffered, so a short write shows in write()'s result: a buffered
    // QSaveFile can commit a truncated file when the disk fills up.
    QSaveFile file(path);
    QString reason;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        reason = file.errorString();
    } else if (file.write(bytes) != bytes.size()) {
        // A short write sets no error of the device; errno says why.
        reason = file.error() != QFileDevice::NoError ? file.errorString() : qt_error_string(errno);
        file.cancelWriting();
    } else if (!file.commit()) {
        reason = file.errorString();
    } else {
        return true;
    }
    if (error)
        *error = QStringLiteral("\"%1\": %2").arg(QDir::toNativeSeparators(path), reason);
    return false;
}

RegularFile::RegularFile(const QString &path, qint64 maxSize)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat seen;
    // Looked at before it is opened: opening a device can act on it.
    if (::lstat(name.constData(), &seen) != 0 || !S_ISREG(seen.st_mode) || seen.st_size > maxSize)
        return;
    // What stands there may change in between: never through a link, never
    // waiting for a FIFO's writer, and read only when it is still that file.
    const int fd =
        ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != seen.st_dev
        || opened.st_ino != seen.st_ino) {
        ::close(fd);
        return;
    }
    QByteArray data(maxSize + 1, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, data.data() + total, data.size() - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (n > 0 && total + n > maxSize)) {
            ::close(fd);
            return;
        }
        if (n == 0)
            break;
        total += n;
    }
    data.truncate(total);
    m_fd = fd;
    m_bytes = std::move(data);
    m_device = opened.st_dev;
    m_inode = opened.st_ino;
}

RegularFile::~RegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

RegularFile::RegularFile(RegularFile &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_bytes(std::move(other.m_bytes))
    , m_device(other.m_device)
    , m_inode(other.m_inode)
{
}

RegularFile &RegularFile::operator=(RegularFile &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_bytes = std::move(other.m_bytes);
        m_device = other.m_device;
        m_inode = other.m_inode;
    }
    return *this;
}

bool RegularFile::isAt(const QString &path) const
{
    struct stat now;
    return m_fd >= 0 && ::lstat(QFile::encodeName(path).constData(), &now) == 0
        && S_ISREG(now.st_mode) && now.st_dev == m_device && now.st_ino == m_inode;
}

std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxSize)
{
    const RegularFile file(path, maxSize);
    if (!file.isOpen())
        return std::nullopt;
    return file.bytes();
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

bool canList(const QFileInfo &folder)
{
    // An unreadable folder lists as empty; its files would still be there.
    return folder.isReadable() && folder.isExecutable();
}

bool clearFolder(const QString &folder)
{
    const QFileInfo self(folder);
    if (!self.exists())
        return true;
    if (!self.isDir() || !canList(self))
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

namespace {

// Makes every folder from `base` down to `target` (both clean and absolute,
// `target` below `base`), each of which must be a real folder: a link among
// them would lead what is written there elsewhere. The reason it failed, or
// nothing.
QString makeRealFolders(const QString &base, const QString &target, const QString &named)
{
    QString folder = base;
    for (const QString &part : target.mid(base.size() + 1).split(u'/')) {
        folder += u'/' + part;
        const QFileInfo info(folder);
        // The message names the path written already; a folder above it is
        // named only when it is the one at fault.
        const QString which = folder == named
            ? QStringLiteral("it")
            : QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(folder));
        if (info.isSymLink())
            return QStringLiteral("%1 is a link").arg(which);
        if (!info.exists() && !QDir().mkdir(folder))
            return QStringLiteral("%1 cannot be made").arg(which);
    }
    return {};
}

// `path` taken below `root`, clean and absolute; nothing when it would not
// stand below `root`.
std::optional<QString> pathBelow(const QString &root, const QString &path, QString *base)
{
    *base = QDir::cleanPath(QDir(root).absolutePath());
    const QString target = QDir::cleanPath(QDir(root).absoluteFilePath(path));
    if (!target.startsWith(*base + u'/'))
        return std::nullopt;
    return target;
}

} // namespace

bool makeFolderInside(const QString &root, const QString &folder, QString *error)
{
    QString base;
    const auto target = pathBelow(root, folder, &base);
    QString why = target ? makeRealFolders(base, *target, *target)
                         : QStringLiteral("outside %1").arg(QDir::toNativeSeparators(base));
    if (why.isEmpty())
        return true;
    if (error)
        *error = why;
    return false;
}

bool writeFileInside(const QString &root, const QString &path,
                     const std::function<bool(QIODevice &, QString *reason)> &fill, QString *error)
{
    QString reason;
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QString base;
    const auto found = pathBelow(root, path, &base);
    if (!found)
        return fail(QStringLiteral("outside %1").arg(QDir::toNativeSeparators(base)));
    const QString &target = *found;
    const QString folder = target.left(target.lastIndexOf(u'/'));
    if (folder != base) {
        if (const QString why = makeRealFolders(base, folder, target); !why.isEmpty())
            return fail(why);
    }
    QTemporaryFile file(folder + QStringLiteral("/.write-XXXXXX"));
    if (!file.open())
        return fail(file.errorString());
    if (!fill(file, &reason)) {
        if (reason.isEmpty())
            reason = file.errorString();
        return fail(reason);
    }
    if (!file.flush())
        return fail(file.errorString());
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                        | QFile::ReadGroup | QFile::ReadOther);
    // rename() replaces the entry at `target`, a link included, and never
    // follows it.
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(target).constData())
        != 0)
        return fail(qt_error_string(errno));
    file.setAutoRemove(false);
    return true;
}

bool writeFileInside(const QString &root, const QString &path, const QByteArray &bytes,
                     QString *error)
{
    return writeFileInside(
        root, path, [&](QIODevice &out, QString *) { return out.write(bytes) == bytes.size(); },
        error);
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
