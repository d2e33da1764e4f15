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

// An archive put together byte by byte, for end records no writer makes:
// `members` stored, then `emptyMembers` empty members named by number, and
// an end record that declares `declared` members (the true count when
// negative). The classic record holds the count modulo 65536, as archives
// with more members write it; `zip64` puts it in a ZIP64 end record
// instead. Cheap enough for directories of a hundred thousand members.
inline QByteArray handMadeArchive(const QList<bramblet::ZipMember> &members, int emptyMembers = 0,
                                  qint64 declared = -1, bool zip64 = false)
{
    QByteArray local, directory;
    auto put = [](QByteArray &out, quint64 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += char((value >> (8 * i)) & 0xFF);
    };
    auto add = [&](const QByteArray &name, const QByteArray &data) {
        const quint32 crc =
            quint32(crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
        const qint64 offset = local.size();
        for (QByteArray *out : { &local, &directory }) {
            const bool central = out == &directory;
            put(*out, central ? 0x02014b50 : 0x04034b50, 4);
            if (central)
                put(*out, 20, 2); // made by
            put(*out, 20, 2); // needed
            put(*out, 0, 2); // flags
            put(*out, 0, 2); // stored
            put(*out, 0, 2); // time
            put(*out, 0x21, 2); // 1 January 1980
            put(*out, crc, 4);
            put(*out, quint64(data.size()), 4);
            put(*out, quint64(data.size()), 4);
            put(*out, quint64(name.size()), 2);
            put(*out, 0, 2); // extra field
            if (central) {
                put(*out, 0, 2); // comment
                put(*out, 0, 2); // disk
                put(*out, 0, 2); // internal attributes
                put(*out, 0, 4); // external attributes
                put(*out, quint64(offset), 4);
            }
            *out += name;
            if (!central)
                *out += data;
        }
    };
    for (const bramblet::ZipMember &m : members)
        add(m.name.toUtf8(), m.data);
    for (int i = 0; i < emptyMembers; ++i)
        add(QByteArray::number(i, 36), {});
    const quint64 count = declared < 0 ? quint64(members.size() + emptyMembers) : quint64(declared);
    QByteArray out = local + directory;
    if (zip64) {
        const qint64 recordAt = out.size();
        put(out, 0x06064b50, 4);
        put(out, 44, 8);
        put(out, 45, 2);
        put(out, 45, 2);
        put(out, 0, 4);
        put(out, 0, 4);
        put(out, count, 8);
        put(out, count, 8);
        put(out, quint64(directory.size()), 8);
        put(out, quint64(local.size()), 8);
        put(out, 0x07064b50, 4);
        put(out, 0, 4);
        put(out, quint64(recordAt), 8);
        put(out, 1, 4);
    }
    put(out, 0x06054b50, 4);
    put(out, 0, 2);
    put(out, 0, 2);
    put(out, zip64 ? 0xFFFF : count & 0xFFFF, 2);
    put(out, zip64 ? 0xFFFF : count & 0xFFFF, 2);
    put(out, zip64 ? 0xFFFFFFFF : quint64(directory.size()), 4);
    put(out, zip64 ? 0xFFFFFFFF : quint64(local.size()), 4);
    put(out, 0, 2);
    return out;
}

} // namespace testfiles
