#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <algorithm>
#include <functional>
#include <optional>

class QIODevice;

struct zip;

namespace bramblet {

// Why an archive operation failed. This layer never words a message: the
// caller turns the kind into its own text.
struct ZipError
{
    enum class Kind {
        None,
        Library, // libzip refused; `detail` holds its reason
        Assembly, // the finished archive could not be taken out of memory
        NoSuchMember,
        MemberTooLarge,
        TotalTooLarge, // the members to be read are too large together
        MemberDamaged,
        Write, // the file could not be written; `detail` holds the reason
        TooManyMembers, // `detail` holds how many, `limit` how many were allowed
    };
    // What libzip's refusal amounts to, for the caller's own words.
    enum class Reason {
        Other, // only `detail` says more
        NotAnArchive,
        CannotOpen, // the file could not be opened or found
        ReadFailed,
        Damaged, // inconsistent, cut short or failing its checksum
        Unsupported, // a compression or encryption method we cannot read
        Password, // missing or wrong password
        OutOfMemory,
        SameName, // two members share `member`; `linked` when one is a link
    };
    Kind kind = Kind::None;
    QString member; // the member concerned, when there is one
    QString detail;
    Reason reason = Reason::Other;
    bool linked = false;
    qint64 limit = 0;
    bool failed() const { return kind != Kind::None; }
};

// A member that must never be read: not a plain file, or too large.
struct ZipMemberProblem
{
    enum class Kind { Link, NotPlainName, TooLarge };
    Kind kind = Kind::NotPlainName;
    QString member;
    qint64 size = 0;
};

// What the central directory says about a member.
struct ZipEntry
{
    QString name;
    qint64 size = 0; // uncompressed
    qint64 compressedSize = 0;
    bool isLink = false;
    bool isDirectory = false;
    bool encrypted = false;
    int method = -1; // 0 stored, 8 deflated, ...
    quint32 crc32 = 0;
    bool hasCrc = false;
};

// Reads archives that come from outside: lists the members, refuses unsafe
// ones, and takes members into memory. Nothing is ever extracted to disk.
class ZipReader
{
public:
    ZipReader() = default;
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;
    ~ZipReader();

    // With `maxMembers` (none when negative), an archive is refused before
    // libzip reads its directory when opening it would make libzip read
    // more directory entries than that. For each end record libzip tries,
    // that is every entry that follows the one the record points to, one
    // after another, however few members the record declares and however
    // small it says its directory is (libzip reads on past both), and no
    // more than a ZIP64 record declares; added up over the records, since
    // libzip reads a directory again for each. A record that declares more
    // than `maxMembers` refuses by its count alone only when the entries
    // libzip sets up for them before it reads one would take more than
    // `maxSetUpBytes`: a classic record declares 65535 at most, 2 MiB of
    // entries, a ZIP64 record as many as the file has room for. That is
    // weighed for every record before any directory is walked. The records
    // are the ones libzip takes, by its own rules, in files of any size.
    // libzip's own count is checked again after it opened the archive.
    static constexpr qint64 kAnyMemberCount = -1;
    // What libzip sets up for each member an end record declares before
    // it reads one: its entry of three pointers and a flag, as libzip
    // lays it out on this platform.
    struct LibzipEntry
    {
        void *original;
        void *changes;
        void *source;
        bool deleted;
    };
    static constexpr qint64 kSetUpBytesPerMember = qint64(sizeof(LibzipEntry));
    bool open(const QString &path, ZipError *error, qint64 maxMembers = kAnyMemberCount,
              qint64 maxSetUpBytes = kDefaultMaxTotalSize);
    // What open() refuses with these limits before libzip reads the
    // archive's directory, learnt from the file alone; no refusal when it
    // lets libzip read it (or the file cannot be read, which libzip says).
    // `read`, when given, receives how many directory entries libzip reads
    // for it, over all the end records it takes.
    static ZipError countMembers(const QString &path, qint64 maxMembers, qint64 maxSetUpBytes,
                                 qint64 *read = nullptr);
    bool openData(const QByteArray &data, ZipError *error);
    void close();

    const QList<ZipEntry> &entries() const { return m_entries; }
    // The directory entries libzip read to open the archive: its members,
    // or more where end records in a member's bytes sent it to other
    // directories as well (counted only when open() was given a limit).
    qint64 entriesRead() const { return std::max<qint64>(m_entriesRead, m_entries.size()); }
    int indexOf(const QString &name) const;

    // The member's bytes; fails on damaged data (CRC), a wrong password or a
    // member larger than `maxSize`.
    std::optional<QByteArray> read(int index, ZipError *error, const QByteArray &password = {},
                                   qint64 maxSize = kDefaultMaxMemberSize) const;

    // The members at `indices`, read together: their compressed bytes are
    // read in turn and inflated on as many threads, each checked against its
    // size and CRC. Fails like read() and, before anything is read, when the
    // members together are larger than `maxTotalSize`.
    std::optional<QList<QByteArray>> readMembers(const QList<int> &indices, ZipError *error,
                                                 qint64 maxMemberSize = kDefaultMaxMemberSize,
                                                 qint64 maxTotalSize = kDefaultMaxTotalSize) const;

    // The member's bytes written into `out` piece by piece, so members
    // larger than memory can be taken out; the same checks as read(). A
    // failed write is a Write error.
    bool copyTo(int index, QIODevice &out, ZipError *error,
                qint64 maxSize = kDefaultMaxMemberSize) const;

    // The first member that is not a plain file (a folder part, "..", a
    // drive, a link) or is larger than `maxSize`; nothing when every member
    // is acceptable.
    std::optional<ZipMemberProblem> checkMembers(qint64 maxSize = kDefaultMaxMemberSize) const;

    static constexpr qint64 kDefaultMaxMemberSize = qint64(1) << 30;
    static constexpr qint64 kDefaultMaxTotalSize = qint64(1) << 30;

private:
    bool takeOver(::zip *archive, ZipError *error);
    std::optional<QByteArray> readCompressed(int index) const;

    bool readChunks(int index, ZipError *error, const QByteArray &password, qint64 maxSize,
                    const std::function<bool(const char *, qint64)> &sink) const;

    ::zip *m_zip = nullptr;
    QByteArray m_data; // keeps openData()'s bytes alive for libzip
    QList<ZipEntry> m_entries;
    qint64 m_entriesRead = 0;
};

// True when `name` can only ever mean a file directly in the target folder.
bool isPlainMemberName(const QString &name);

} // namespace bramblet
