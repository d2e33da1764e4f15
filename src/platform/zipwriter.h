#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QFile;
class QSaveFile;

namespace bramblet {

// Why writing an archive failed. The platform layer only says what went
// wrong; the caller words the message.
enum class ArchiveWriteError {
    None,
    CannotCreate, // the temporary file beside the target could not be made
    CannotWrite, // writing the archive failed (disk full, ...); the old file is kept
    CannotReadSource, // a file to be added could not be opened or read
    SourceChanged, // a file to be added changed its size or content while it was read
    SourceTooLarge, // a member is larger than the format can hold
    RepeatedName, // a member name was given twice and repeats were not allowed
    BadName, // an empty or overlong member name, or one the name encoding cannot hold
    CompressionFailed,
    NotOpen, // used before open() or after commit() or cancel()
    Refused, // the caller's check refused the finished archive
};

struct ArchiveWriteFailure
{
    ArchiveWriteError kind = ArchiveWriteError::None;
    QString path; // the archive or the source file concerned
    QString member; // the member being written, when there is one
    // The operating system's own text, when there is one; for Refused, the
    // caller's own words.
    QString systemReason;

    explicit operator bool() const { return kind != ArchiveWriteError::None; }
};

enum class ZipMethod { Stored, Deflated };

// How member names are put into the archive: as UTF-8 (flagged as such when
// they are not plain ASCII), or in the Windows-1252 code page that Windows
// programs without UTF-8 support read.
enum class ZipNameEncoding { Utf8, Windows1252 };

// A member whose bytes are already in their final compressed form, so the
// expensive part can run on worker threads while one thread writes.
struct PreparedZipMember
{
    QString name;
    ZipMethod method = ZipMethod::Deflated;
    QByteArray payload; // raw deflate data, or the data itself when stored
    quint32 crc32 = 0; // of the uncompressed data
    qint64 size = 0; // uncompressed
    QDateTime modified; // invalid: the time of writing
};

// Deflates (or, for Stored, only checksums) a whole buffer; safe to call
// from several threads at once. Fails only when memory runs out.
std::optional<PreparedZipMember> prepareZipMember(const QString &name, const QByteArray &data,
                                                  ZipMethod method, int level = 9,
                                                  const QDateTime &modified = {});

// Writes a ZIP archive member by member straight to a temporary file beside
// the target, which replaces the target only when commit() succeeds; any
// failure, or destruction without commit(), keeps the old file.
//
// Members may be stored or deflated, added from memory, from files (copied
// in chunks, never whole), or already compressed. Members added while a
// password is set get the traditional PKWARE encryption that every unzip
// tool reads. Archives beyond 4 GiB or 65535 members get ZIP64 records.
class ZipWriter
{
public:
    explicit ZipWriter(QString targetPath);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // Settings for the members added after them. The level (1..9, 9 by
    // default) deflates files through zlib and data through libdeflate,
    // whose levels of the same number pack at least as tightly.
    void setPassword(const QByteArray &password) { m_password = password; }
    void setCompressionLevel(int level) { m_level = level; }
    void setRepeatedNamesAllowed(bool allowed) { m_repeatsAllowed = allowed; }
    void setNameEncoding(ZipNameEncoding encoding) { m_encoding = encoding; }

    bool open();
    // `modified` invalid: the time of the call.
    bool addData(const QString &name, const QByteArray &data, ZipMethod method,
                 const QDateTime &modified = {});
    // `modified` invalid: the source file's own modification time.
    bool addFile(const QString &name, const QString &sourcePath, ZipMethod method,
                 const QDateTime &modified = {});
    bool addPrepared(const PreparedZipMember &member);
    // What a caller makes of the finished archive, read at `written`
    // before it replaces the target: the words that refuse it, or nothing.
    using Check = std::function<QString(const QString &written)>;
    // Writes the directory and renames the archive into place; with a
    // `check` that refuses it, drops it instead (a Refused failure).
    bool commit(const Check &check = {});
    // Drops the temporary file; the target is left as it was.
    void cancel();

    const ArchiveWriteFailure &failure() const { return m_failure; }
    qint64 bytesWritten() const { return m_offset; }

    static constexpr qint64 kChunkSize = qint64(1) << 20;

private:
    struct Entry;

    bool fail(ArchiveWriteError kind, const QString &path = {}, const QString &reason = {});
    quint16 memberFlags(const QByteArray &name, bool encrypted, quint16 method) const;
    bool beginMember(const QString &name, QByteArray *encodedName);
    // The local header and, for an encrypted member, its encryption header.
    bool writeLocalHeader(Entry &entry);
    bool patchLocalHeader(const Entry &entry);
    bool writeRaw(const char *data, qint64 size);
    bool writePayload(const char *data, qint64 size);
    bool flushBuffer();
    bool copyFileStored(QFile &source, Entry &entry, qint64 expected);
    bool copyFileDeflated(QFile &source, Entry &entry, qint64 expected);
    bool finishCopy(const QFile &source, Entry &entry, qint64 expected, quint32 crc, qint64 total,
                    qint64 payload);
    std::optional<quint32> checksumFile(QFile &source, qint64 expected);
    void startEncryption(quint32 crc, QByteArray *header);

    QString m_target;
    std::unique_ptr<QSaveFile> m_file;
    QByteArray m_buffer;
    qint64 m_offset = 0;
    QList<Entry> m_entries;
    QSet<QByteArray> m_names;
    QString m_currentMember;
    QByteArray m_password;
    int m_level = 9;
    bool m_repeatsAllowed = false;
    ZipNameEncoding m_encoding = ZipNameEncoding::Utf8;
    ArchiveWriteFailure m_failure;
    // Keys of the running traditional encryption; m_encrypting while a
    // member's payload passes through them.
    quint32 m_keys[3] = {};
    bool m_encrypting = false;
};

// One member of an archive, held in memory.
struct ZipMember
{
    QString name;
    QByteArray data;
};

// One call for whole in-memory members: compressed in parallel, written as
// above. For the project archive and other small archives. `level` is
// libdeflate's (1..12), whose 8 already packs text as tightly as zip -9.
bool writeZipArchive(const QString &path, const QList<ZipMember> &members, ZipMethod method,
                     int level, ArchiveWriteFailure *failure, const QByteArray &password = {});

// The same archive as bytes, for archives that travel inside other archives
// (the pictures of a package). Built in a private scratch folder.
std::optional<QByteArray> buildZipArchive(const QList<ZipMember> &members, ZipMethod method,
                                          int level, ArchiveWriteFailure *failure);

} // namespace bramblet
