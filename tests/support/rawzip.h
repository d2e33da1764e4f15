#pragma once

// Archives written with libzip itself, for what our own writer never makes:
// unsafe member names and links.

#include "platform/zipwriter.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <sys/stat.h>
#include <zip.h>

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

} // namespace testfiles
