#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

struct zip;

namespace bramblet {

// One member of an archive, held in memory.
struct ZipMember
{
    QString name;
    QByteArray data;
};

struct ZipWriteOptions
{
    int level = 9;         // deflate level 1..9; 0 stores the data as it is
    QByteArray password;   // traditional PKWARE encryption when not empty
};

// Builds a whole archive in memory; nullopt (and *error) when libzip fails.
std::optional<QByteArray> buildZip(const QList<ZipMember> &members, const ZipWriteOptions &options,
                                   QString *error);

// Writes an archive under a temporary name in the target's folder and renames
// it over `path` only once it is complete, so a failure keeps the old file.
bool writeZipFile(const QString &path, const QList<ZipMember> &members,
                  const ZipWriteOptions &options, QString *error);

// What the central directory says about a member.
struct ZipEntry
{
    QString name;
    qint64 size = 0; // uncompressed
    qint64 compressedSize = 0;
    bool isLink = false;
    bool isDirectory = false;
    bool encrypted = false;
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

    bool open(const QString &path, QString *error);
    bool openData(const QByteArray &data, QString *error);
    void close();

    const QList<ZipEntry> &entries() const { return m_entries; }
    int indexOf(const QString &name) const;

    // The member's bytes; fails on damaged data (CRC), a wrong password or a
    // member larger than `maxSize`.
    std::optional<QByteArray> read(int index, QString *error, const QByteArray &password = {},
                                   qint64 maxSize = kDefaultMaxMemberSize) const;

    // An error text naming the first member that is not a plain file (a
    // folder part, "..", a drive, a link) or is larger than `maxSize`; empty
    // when every member is acceptable. `archiveName` is used in the text.
    QString checkMembers(const QString &archiveName, qint64 maxSize = kDefaultMaxMemberSize) const;

    static constexpr qint64 kDefaultMaxMemberSize = qint64(1) << 30;

private:
    bool takeOver(::zip *archive, QString *error);

    ::zip *m_zip = nullptr;
    QByteArray m_data; // keeps openData()'s bytes alive for libzip
    QList<ZipEntry> m_entries;
};

// True when `name` can only ever mean a file directly in the target folder.
bool isPlainMemberName(const QString &name);

} // namespace bramblet
