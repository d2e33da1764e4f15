#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class QFileInfo;
class QIODevice;

namespace bramblet {

// Path splitting at the last "/" or "\" (paths from projects made on Windows
// hold backslashes). Without any separator dirOf and fileNameOf both give "".
QString dirOf(const QString &path);
QString fileNameOf(const QString &path);

// The user's documents folder, created when missing; "" when there is none
// and it cannot be created.
QString specialFolderPath();
// The editor's work folder inside the documents folder (not created here).
QString workFolder();

// True when no file can be created in the folder (a missing folder counts as
// protected). Probes with a uniquely named file that is removed again.
bool folderWriteProtected(const QString &folder);

// Deletes every file in the folder and in all its subfolders; the folders
// stay. Symbolic links are removed as entries, never followed. Returns false
// when a file could not be deleted, the path is not a folder or a folder
// cannot be listed; a folder that
// does not exist holds no files and counts as cleared.
bool clearFolder(const QString &folder);
// Whether a folder's entries can be listed (and reached): an unreadable
// folder would list as empty. Folders that cannot be listed are never
// reported as cleared.
bool canList(const QFileInfo &folder);

QString commaToPoint(const QString &text);

// Writes a whole file under a temporary name in its folder and renames it
// over `path` only when every byte was written, so a failure (a full disk, a
// read-only folder) leaves the old file as it was. `error`, when given,
// receives the path and the reason.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// A file that is a regular file itself, read whole (at most `maxSize`
// bytes) and kept open read-only until the object goes; nothing is open
// when it is missing, larger, or anything else. A link is not followed and
// a FIFO or device is never opened, so the read cannot block or land
// outside the folder it was looked for in. What the caller then does with
// the descriptor (a lock it takes) acts on the very file that was read; it
// is closed on exec, so no program started meanwhile keeps it.
class RegularFile
{
public:
    RegularFile() = default;
    RegularFile(const QString &path, qint64 maxSize);
    ~RegularFile();
    RegularFile(RegularFile &&other) noexcept;
    RegularFile &operator=(RegularFile &&other) noexcept;
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int handle() const { return m_fd; }
    const QByteArray &bytes() const { return m_bytes; }
    // Whether `path` still names this file itself, not another one put in
    // its place (nor a link to it).
    bool isAt(const QString &path) const;

private:
    int m_fd = -1;
    QByteArray m_bytes;
    quint64 m_device = 0;
    quint64 m_inode = 0;
};

// The bytes of a file as RegularFile reads them; nothing when it is not one.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxSize);

// Makes `folder` below `root` with every folder between them, as the
// writes below do: a folder among them that is a link refuses, so nothing
// made there lands outside `root`. `root` itself must exist. `error`, when
// given, receives the reason, which names a folder only when it is another
// than `folder` (the message around it names `folder` itself).
bool makeFolderInside(const QString &root, const QString &folder, QString *error = nullptr);

// Writes a file into a folder that files from outside land in (imports):
// what `fill` writes goes to a temporary file beside `path` (the
// QFileDevice it is given, opened close-on-exec, so a caller can lock it
// before it appears under its name), which then takes the place of `path`. A link standing at
// `path` is replaced by the file itself, never written through; a folder between `root` and `path`
// that is a link refuses the write, so nothing lands outside `root`.
// `fill` returns false (and may set the reason) to give up; the old file
// stays. `error`, when given, receives the reason, which names a folder
// only when it is another than `path`.
bool writeFileInside(const QString &root, const QString &path,
                     const std::function<bool(QIODevice &, QString *reason)> &fill,
                     QString *error = nullptr);
bool writeFileInside(const QString &root, const QString &path, const QByteArray &bytes,
                     QString *error = nullptr);

// Parts of a date for backup folder names: kind 1 the four-digit year, 2 the
// English month abbreviation, 3 the day with two digits; any other kind, and
// any date before 2001-01-01, gives "0".
QString datePart(int kind, const QDate &date);
QString datePart(int kind); // today

// Archive key of a name: ASCII lower case, "ä" "ö" "ü" spelled "aa" "oo"
// "uu" and "ß" as "sss"; upper-case umlauts stay as they are.
QString asciiName(const QString &name);

} // namespace bramblet
