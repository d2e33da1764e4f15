#pragma once

// Archives for what our own writer never makes: unsafe member names and
// links (written with libzip itself), end records that say what the
// directory does not (put together byte by byte).

#include "platform/zipwriter.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

namespace testfiles {

// The members in order, stored by libzip; the member named `linkMember`
// (none when empty) is marked as a symbolic link.
inline QByteArray rawArchive(const QList<bramblet::ZipMember> &members,
                             const QString &linkMember = {})
{
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t *buf = zip_source_buffer_create(nullptr, 0, 0, &err);
    zip_t *za = zip_open_from_source(buf, ZIP_TRUNCATE, &err);
    zip_source_keep(buf);
    for (const bramblet::ZipMember &m : members) {
        zip_source_t *s = zip_source_buffer(za, m.data.constData(), zip_uint64_t(m.data.size()), 0);
        const zip_int64_t i = zip_file_add(za, m.name.toUtf8().constData(), s, 0);
        if (!linkMember.isEmpty() && m.name == linkMember)
            zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    zip_close(za);
    zip_source_open(buf);
    zip_source_seek(buf, 0, SEEK_END);
    QByteArray out(qsizetype(zip_source_tell(buf)), '\0');
    zip_source_seek(buf, 0, SEEK_SET);
    zip_source_read(buf, out.data(), zip_uint64_t(out.size()));
    zip_source_close(buf);
    zip_source_free(buf);
    zip_error_fini(&err);
    return out;
}

// Two members under one name, which libzip itself never writes: the
// archive is made with `second` under a name of the same length that is
// then overwritten in the headers. `linkFirst` marks the first as a link.
inline QByteArray sameNameArchive(const QString &name, const QByteArray &first,
                                  const QByteArray &second, bool linkFirst)
{
    QString stand = name;
    stand[stand.size() - 1] = stand.back() == u'#' ? u'$' : u'#';
    QByteArray archive =
        rawArchive({ { name, first }, { stand, second } }, linkFirst ? name : QString());
    archive.replace(stand.toUtf8(), name.toUtf8());
    return archive;
}

// Fields as ZIP archives hold them: little-endian, `bytes` long.
inline void putField(QByteArray &out, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

// A classic end record that declares `members` in a directory of `size`
// bytes at `offset`, and says a comment of `commentLength` bytes follows.
inline QByteArray endRecord(quint64 members, quint64 size, quint64 offset,
                            quint64 commentLength = 0)
{
    QByteArray out;
    putField(out, 0x06054b50, 4);
    putField(out, 0, 2); // this disk
    putField(out, 0, 2); // the directory's disk
    putField(out, members, 2);
    putField(out, members, 2);
    putField(out, size, 4);
    putField(out, offset, 4);
    putField(out, commentLength, 2);
    return out;
}

// A ZIP64 end record that declares `members` in a directory of `size`
// bytes at `offset`.
inline QByteArray zip64EndRecord(quint64 members, quint64 size, quint64 offset)
{
    QByteArray out;
    putField(out, 0x06064b50, 4);
    putField(out, 44, 8);
    putField(out, 45, 2);
    putField(out, 45, 2);
    putField(out, 0, 4);
    putField(out, 0, 4);
    putField(out, members, 8);
    putField(out, members, 8);
    putField(out, size, 8);
    putField(out, offset, 8);
    return out;
}

// The locator of the ZIP64 end record at `recordAt` and the classic end
// record behind it that sends readers there, saying a comment of
// `commentLength` bytes follows.
inline QByteArray zip64End(quint64 recordAt, quint64 commentLength = 0)
{
    QByteArray out;
    putField(out, 0x07064b50, 4);
    putField(out, 0, 4);
    putField(out, recordAt, 8);
    putField(out, 1, 4);
    return out + endRecord(0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, commentLength);
}

// Stored members put together byte by byte, with their directory, for
// end records no writer makes.
struct HandMadeMembers
{
    QByteArray local, directory;
    QList<qint64> entrySizes; // of each member's directory entry

    void add(const QByteArray &name, const QByteArray &data)
    {
        const quint32 crc =
            quint32(crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
        const qint64 offset = local.size();
        for (QByteArray *out : { &local, &directory }) {
            const bool central = out == &directory;
            putField(*out, central ? 0x02014b50 : 0x04034b50, 4);
            if (central)
                putField(*out, 20, 2); // made by
            putField(*out, 20, 2); // needed
            putField(*out, 0, 2); // flags
            putField(*out, 0, 2); // stored
            putField(*out, 0, 2); // time
            putField(*out, 0x21, 2); // 1 January 1980
            putField(*out, crc, 4);
            putField(*out, quint64(data.size()), 4);
            putField(*out, quint64(data.size()), 4);
            putField(*out, quint64(name.size()), 2);
            putField(*out, 0, 2); // extra field
            if (central) {
                putField(*out, 0, 2); // comment
                putField(*out, 0, 2); // disk
                putField(*out, 0, 2); // internal attributes
                putField(*out, 0, 4); // external attributes
                putField(*out, quint64(offset), 4);
            }
            *out += name;
            if (!central)
                *out += data;
        }
        entrySizes << 46 + name.size();
    }
    void add(const QList<bramblet::ZipMember> &members)
    {
        for (const bramblet::ZipMember &m : members)
            add(m.name.toUtf8(), m.data);
    }
    // `count` empty members named by number.
    void addEmpty(int count)
    {
        for (int i = 0; i < count; ++i)
            add(QByteArray::number(i, 36), {});
    }
    // The size of the first `count` directory entries.
    qint64 directorySize(int count) const
    {
        qint64 size = 0;
        for (int i = 0; i < count; ++i)
            size += entrySizes[i];
        return size;
    }
    // The members and their directory, without an end record.
    QByteArray bytes() const { return local + directory; }
};

// An archive put together byte by byte, for end records no writer makes:
// `members` stored, then `emptyMembers` empty members named by number, and
// an end record that declares `declared` members (the true count when
// negative). The classic record holds the count modulo 65536, as archives
// with more members write it; `zip64` puts it in a ZIP64 end record
// instead. Cheap enough for directories of a hundred thousand members.
inline QByteArray handMadeArchive(const QList<bramblet::ZipMember> &members, int emptyMembers = 0,
                                  qint64 declared = -1, bool zip64 = false)
{
    HandMadeMembers made;
    made.add(members);
    made.addEmpty(emptyMembers);
    const quint64 count = declared < 0 ? quint64(members.size() + emptyMembers) : quint64(declared);
    const quint64 size = quint64(made.directory.size());
    const quint64 offset = quint64(made.local.size());
    QByteArray out = made.bytes();
    if (!zip64)
        return out + endRecord(count & 0xFFFF, size, offset);
    const qint64 recordAt = out.size();
    return out + zip64EndRecord(count, size, offset) + zip64End(quint64(recordAt));
}

} // namespace testfiles
