#include "platform/ziparchive.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <future>
#include <libdeflate.h>
#include <limits>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

#include "base/files.h"
#include "base/text.h"

namespace bramblet {

namespace {

ZipError::Reason reasonOf(int code)
{
    switch (code) {
    case ZIP_ER_NOZIP:
        return ZipError::Reason::NotAnArchive;
    case ZIP_ER_OPEN:
    case ZIP_ER_NOENT:
        return ZipError::Reason::CannotOpen;
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
        return ZipError::Reason::ReadFailed;
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_EOF:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return ZipError::Reason::Damaged;
    case ZIP_ER_MULTIDISK:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
        return ZipError::Reason::Unsupported;
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return ZipError::Reason::Password;
    case ZIP_ER_MEMORY:
        return ZipError::Reason::OutOfMemory;
    default:
        return ZipError::Reason::Other;
    }
}

ZipError zipErrorText(zip_error_t *err)
{
    ZipError e { ZipError::Kind::Library, {}, QString::fromLocal8Bit(zip_error_strerror(err)) };
    e.reason = reasonOf(zip_error_code_zip(err));
    return e;
}

ZipError archiveErrorText(zip_t *za)
{
    return zipErrorText(zip_get_error(za));
}

QString decodeMemberName(const char *raw);

bool isLinkEntry(zip_t *za, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    return zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) == 0
        && opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// The archive was refused for two members of one name. Opened again without
// the consistency check, it tells which name that is and whether one of the
// two is a link: a link standing in for a file is what matters to the user.
void nameTheSameNames(zip_t *lenient, ZipError &error)
{
    if (!lenient)
        return;
    QHash<QString, zip_uint64_t> seen;
    const zip_int64_t n = zip_get_num_entries(lenient, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char *raw = zip_get_name(lenient, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!raw)
            continue;
        const QString name = decodeMemberName(raw);
        const auto before = seen.constFind(name);
        if (before == seen.constEnd()) {
            seen.insert(name, zip_uint64_t(i));
            continue;
        }
        error.reason = ZipError::Reason::SameName;
        error.member = name;
        error.linked = isLinkEntry(lenient, *before) || isLinkEntry(lenient, zip_uint64_t(i));
        break;
    }
    zip_discard(lenient);
}

// Archives made on Windows carry their member names in the ANSI code page
// without the UTF-8 flag; libzip's guess would read them as CP437.
QString decodeMemberName(const char *raw)
{
    const QByteArray bytes(raw);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    if (!utf8.hasError())
        return s;
    return fromCp1252(bytes);
}

// The records at the end of an archive, as libzip 1.7 looks for them: it
// reads the last 64 KiB and 42 bytes of the file (room for the longest
// comment, the end record and a ZIP64 locator in front of it) and tries
// every end record signature there, each on its own, past the first 20
// bytes when the file is that long.
constexpr qint64 kEndRecordSize = 22;
constexpr qint64 kZip64LocatorSize = 20;
constexpr qint64 kZip64EndRecordSize = 56;
constexpr qint64 kDirectoryEntrySize = 46;
constexpr qint64 kEndSearchSize = 0x10000 + kEndRecordSize + kZip64LocatorSize;
constexpr char kEndSignature[] = "PK\5\6";
constexpr char kZip64LocatorSignature[] = "PK\6\7";
constexpr quint32 kZip64EndSignature = 0x06064b50;
constexpr quint32 kDirectoryEntrySignature = 0x02014b50;
constexpr quint64 kLargestOffset = quint64(std::numeric_limits<qint64>::max());

quint64 littleEndian(const char *p, int bytes)
{
    quint64 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(p[i]);
    return v;
}

ZipError tooManyMembers(qint64 count, qint64 limit)
{
    ZipError e { ZipError::Kind::TooManyMembers, {}, QString::number(count) };
    e.limit = limit;
    return e;
}

// The archive contradicts itself, and how many members it holds was not
// counted to the end.
ZipError contradictoryDirectory(const char *detail)
{
    ZipError e { ZipError::Kind::Library, {}, QString::fromLatin1(detail) };
    e.reason = ZipError::Reason::Damaged;
    return e;
}

// How many directory entries follow one another from a position in the
// file, each with its signature. That is what libzip reads once an end
// record has sent it there: an entry that runs past the size the record
// gives its directory makes it read on from entry to entry, and a classic
// record's count only tells it where to make room for more. How many
// entries follow each position walked is kept, so end records that send
// libzip into one chain, wherever in it, cost a single walk.
class DirectoryChains
{
public:
    explicit DirectoryChains(QFile &file)
        : m_file(file)
    {
    }

    // The entries from `offset` on, counted up to `atMost`.
    qint64 length(qint64 offset, qint64 atMost)
    {
        QList<qint64> walked;
        qint64 beyond = -1; // entries after the walked ones, once the chain's end is known
        for (qint64 at = offset; walked.size() < atMost;) {
            if (const auto known = m_following.constFind(at); known != m_following.constEnd()) {
                beyond = *known;
                break;
            }
            const char *entry = entryAt(at);
            if (!entry || littleEndian(entry, 4) != kDirectoryEntrySignature) {
                beyond = 0;
                break;
            }
            walked << at;
            at += kDirectoryEntrySize + qint64(littleEndian(entry + 28, 2))
                + qint64(littleEndian(entry + 30, 2)) + qint64(littleEndian(entry + 32, 2));
        }
        if (beyond < 0)
            return atMost; // the chain goes on; it was not walked to its end
        for (qsizetype i = 0; i < walked.size(); ++i)
            m_following.insert(walked[i], walked.size() - i + beyond);
        return std::min(walked.size() + beyond, atMost);
    }

private:
    // The fixed part of the entry at `at`, or nothing past the end of the file.
    const char *entryAt(qint64 at)
    {
        if (at < m_windowStart || at + kDirectoryEntrySize > m_windowStart + m_window.size()) {
            if (!m_file.seek(at))
                return nullptr;
            m_window = m_file.read(qint64(1) << 16);
            m_windowStart = at;
            if (m_window.size() < kDirectoryEntrySize)
                return nullptr;
        }
        return m_window.constData() + (at - m_windowStart);
    }

    QFile &m_file;
    QByteArray m_window;
    qint64 m_windowStart = 0;
    QHash<qint64, qint64> m_following;
};

// An end record as libzip takes it: how many members it sets up entries
// for before it reads any, and where it then reads the directory.
struct EndRecord
{
    qint64 members = 0;
    qint64 offset = 0;
    bool zip64 = false;
};

// The end record at `i` in `tail`, which starts `tailStart` bytes into the
// file, or nothing when libzip refuses it before it sets up an entry: the
// checks of its _zip_read_eocd and _zip_read_eocd64, and the one
// _zip_read_cdir makes of both. With a ZIP64 locator in front, libzip
// takes the ZIP64 end record it points to instead. Where the ZIP64
// record's directory may end, libzip counts the record's position from
// the start of the searched end rather than of the file: in a file longer
// than that end, a directory behind its ZIP64 record is taken too.
std::optional<EndRecord> endRecordAt(QFile &file, const QByteArray &tail, qsizetype i,
                                     qint64 tailStart)
{
    const char *t = tail.constData();
    const qint64 at = tailStart + i;
    if (i >= kZip64LocatorSize
        && std::memcmp(t + i - kZip64LocatorSize, kZip64LocatorSignature, 4) == 0) {
        const char *locator = t + i - kZip64LocatorSize;
        const quint64 recordAt = littleEndian(locator + 8, 8);
        if (recordAt > kLargestOffset
            || recordAt + kZip64EndRecordSize > quint64(at - kZip64LocatorSize))
            return std::nullopt;
        char record[kZip64EndRecordSize];
        if (!file.seek(qint64(recordAt)) || file.read(record, sizeof record) != sizeof record
            || littleEndian(record, 4) != kZip64EndSignature)
            return std::nullopt;
        // libzip reads the locator's disk number as two halves, and takes
        // the ZIP64 record's numbers for a half that is all ones.
        quint64 disks = littleEndian(locator + 4, 2);
        quint64 directoryDisk = littleEndian(locator + 6, 2);
        if (disks == 0xFFFF)
            disks = littleEndian(record + 16, 4);
        if (directoryDisk == 0xFFFF)
            directoryDisk = littleEndian(record + 20, 4);
        const quint64 members = littleEndian(record + 24, 8);
        const quint64 size = littleEndian(record + 40, 8);
        const quint64 offset = littleEndian(record + 48, 8);
        if (disks != 0 || directoryDisk != 0 || members != littleEndian(record + 32, 8)
            || offset > kLargestOffset || offset + size < offset
            || offset + size > quint64(tailStart) + recordAt || offset + size > quint64(at)
            || members > size / kDirectoryEntrySize)
            return std::nullopt;
        return EndRecord { qint64(members), qint64(offset), true };
    }
    const char *record = t + i;
    const qint64 members = qint64(littleEndian(record + 10, 2));
    const qint64 size = qint64(littleEndian(record + 12, 4));
    const qint64 offset = qint64(littleEndian(record + 16, 4));
    // Another disk, two different counts, a directory running into the record.
    if (littleEndian(record + 4, 4) != 0 || qint64(littleEndian(record + 8, 2)) != members
        || offset + size > at)
        return std::nullopt;
    return EndRecord { members, offset, false };
}

} // namespace

// Every end record libzip tries counts: libzip reads a directory again for
// each record it accepts, so the entries they send it to add up. A record
// counts even when its comment falls short of the end of the file, for
// which libzip with ZIP_CHECKCONS reads no directory: only crafted archives
// hold more than one record that leads anywhere, and the count does not
// rest on that one check.
ZipError ZipReader::countMembers(const QString &path, qint64 maxMembers, qint64 maxSetUpBytes,
                                 qint64 *readEntries)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {}; // libzip says why
    const qint64 length = file.size();
    const qint64 tailStart = length - std::min(length, kEndSearchSize);
    if (!file.seek(tailStart))
        return {};
    const QByteArray tail = file.read(length - tailStart);
    const qsizetype first = tail.size() >= kEndSearchSize ? kZip64LocatorSize : 0;
    QList<EndRecord> records;
    for (qsizetype i = first; i + kEndRecordSize <= tail.size(); ++i) {
        if (std::memcmp(tail.constData() + i, kEndSignature, 4) != 0)
            continue;
        const auto record = endRecordAt(file, tail, i, tailStart);
        if (!record)
            continue;
        // A count alone refuses only where libzip acts on it before reading
        // a member. A classic record's 65535 at most take 2 MiB, and such a
        // record can stand in any member's bytes; a ZIP64 record's count is
        // bounded only by the size of the file. Whatever record comes
        // first, none of the directories is read for it.
        if (record->members > maxMembers && record->members > maxSetUpBytes / kSetUpBytesPerMember)
            return tooManyMembers(record->members, maxMembers);
        records << *record;
    }
    DirectoryChains chains(file);
    qint64 read = 0;
    for (const EndRecord &record : std::as_const(records)) {
        // libzip reads a ZIP64 directory no further than its count.
        const qint64 left = maxMembers - read;
        const qint64 entries = chains.length(
            record.offset, record.zip64 ? std::min(record.members, left + 1) : left + 1);
        read += entries;
        if (read <= maxMembers)
            continue;
        if (record.members > maxMembers)
            return tooManyMembers(record.members, maxMembers);
        if (entries > record.members)
            return contradictoryDirectory("directory holds more members than its end record");
        return contradictoryDirectory("end records lead to more members than allowed");
    }
    if (readEntries)
        *readEntries = read;
    return {};
}

bool isPlainMemberName(const QString &name)
{
    // With every separator refused, ".." can only climb as the whole name;
    // "v1..001" (a project named "v1.") is an ordinary file.
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    if (name.contains(u'/') || name.contains(u'\\'))
        return false;
    // "C:name" is relative to a drive's current folder on Windows.
    if (name.contains(u':'))
        return false;
    for (QChar c : name) {
        if (c.unicode() < 0x20)
            return false;
    }
    return true;
}

ZipReader::~ZipReader()
{
    close();
}

void ZipReader::close()
{
    if (m_zip)
        zip_discard(m_zip);
    m_zip = nullptr;
    m_data.clear();
    m_entries.clear();
    m_entriesRead = 0;
}

bool ZipReader::open(const QString &path, ZipError *error, qint64 maxMembers, qint64 maxSetUpBytes)
{
    close();
    qint64 entriesRead = 0;
    if (maxMembers >= 0) {
        if (const ZipError refusal = countMembers(path, maxMembers, maxSetUpBytes, &entriesRead);
            refusal.failed()) {
            if (error)
                *error = refusal;
            return false;
        }
    }
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za) {
        if (error) {
            zip_error_t err;
            zip_error_init_with_code(&err, code);
            *error = zipErrorText(&err);
            zip_error_fini(&err);
            if (code == ZIP_ER_EXISTS)
                nameTheSameNames(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code),
                                 *error);
        }
        return false;
    }
    // Should libzip have found a directory the end records did not show.
    if (const zip_int64_t n = zip_get_num_entries(za, 0); maxMembers >= 0 && n > maxMembers) {
        zip_discard(za);
        if (error)
            *error = tooManyMembers(n, maxMembers);
        return false;
    }
    if (!takeOver(za, error))
        return false;
    m_entriesRead = entriesRead;
    return true;
}

bool ZipReader::openData(const QByteArray &data, ZipError *error)
{
    close();
    m_data = data;
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t *src =
        zip_source_buffer_create(m_data.constData(), zip_uint64_t(m_data.size()), 0, &err);
    zip_t *za = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err) : nullptr;
    if (!za) {
        if (error) {
            *error = zipErrorText(&err);
            if (src && zip_error_code_zip(&err) == ZIP_ER_EXISTS) {
                // The source stays ours: kept alive for the second look.
                zip_source_keep(src);
                zip_error_t again;
                zip_error_init(&again);
                zip_t *lenient = zip_open_from_source(src, ZIP_RDONLY, &again);
                if (!lenient)
                    zip_source_free(src); // the reference kept above
                nameTheSameNames(lenient, *error);
                zip_error_fini(&again);
            }
        }
        if (src)
            zip_source_free(src);
        zip_error_fini(&err);
        m_data.clear();
        return false;
    }
    zip_error_fini(&err);
    return takeOver(za, error);
}

bool ZipReader::takeOver(zip_t *za, ZipError *error)
{
    m_zip = za;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) < 0) {
            if (error)
                *error = archiveErrorText(za);
            close();
            return false;
        }
        ZipEntry e;
        e.name = (st.valid & ZIP_STAT_NAME) ? decodeMemberName(st.name) : QString();
        e.size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        e.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : 0;
        e.encrypted =
            (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        e.method = (st.valid & ZIP_STAT_COMP_METHOD) ? int(st.comp_method) : -1;
        e.crc32 = (st.valid & ZIP_STAT_CRC) ? quint32(st.crc) : 0;
        e.hasCrc = (st.valid & ZIP_STAT_CRC) != 0;
        e.isDirectory = e.name.endsWith(u'/');
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(za, zip_uint64_t(i), 0, &opsys, &attributes) == 0
            && opsys == ZIP_OPSYS_UNIX) {
            const auto mode = (attributes >> 16) & S_IFMT;
            e.isLink = mode == S_IFLNK;
            e.isDirectory = e.isDirectory || mode == S_IFDIR;
        }
        m_entries << e;
    }
    return true;
}

int ZipReader::indexOf(const QString &name) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].name == name)
            return i;
    }
    return -1;
}

bool ZipReader::readChunks(int index, ZipError *error, const QByteArray &password, qint64 maxSize,
                           const std::function<bool(const char *, qint64)> &sink) const
{
    if (!m_zip || index < 0 || index >= m_entries.size()) {
        if (error)
            *error = { ZipError::Kind::NoSuchMember, {}, {} };
        return false;
    }
    const ZipEntry &e = m_entries[index];
    if (e.size > maxSize) {
        if (error)
            *error = { ZipError::Kind::MemberTooLarge, e.name, {} };
        return false;
    }
    zip_file_t *f = password.isEmpty()
        ? zip_fopen_index(m_zip, zip_uint64_t(index), 0)
        : zip_fopen_index_encrypted(m_zip, zip_uint64_t(index), 0, password.constData());
    if (!f) {
        if (error)
            *error = archiveErrorText(m_zip);
        return false;
    }
    constexpr qint64 chunk = qint64(1) << 20;
    QByteArray buffer(qsizetype(qMin(chunk, qMax<qint64>(e.size, 1))), Qt::Uninitialized);
    qint64 done = 0;
    while (done < e.size) {
        const qint64 want = qMin<qint64>(buffer.size(), e.size - done);
        const zip_int64_t got = zip_fread(f, buffer.data(), zip_uint64_t(want));
        if (got < 0) {
            if (error)
                *error = zipErrorText(zip_file_get_error(f));
            zip_fclose(f);
            return false;
        }
        if (got == 0)
            break;
        if (!sink(buffer.constData(), got)) {
            if (error)
                *error = { ZipError::Kind::Write, e.name, {} };
            zip_fclose(f);
            return false;
        }
        done += got;
    }
    // A member shorter than its directory entry is damaged; one that goes on
    // past it is caught by libzip's CRC check on the last read.
    char extra = 0;
    const zip_int64_t more = done == e.size ? zip_fread(f, &extra, 1) : 0;
    const int closed = zip_fclose(f);
    if (done != e.size || more != 0 || closed != 0) {
        if (error)
            *error = { ZipError::Kind::MemberDamaged, e.name, {} };
        return false;
    }
    return true;
}

std::optional<QByteArray> ZipReader::read(int index, ZipError *error, const QByteArray &password,
                                          qint64 maxSize) const
{
    QByteArray data;
    if (index >= 0 && index < m_entries.size() && m_entries[index].size <= maxSize)
        data.reserve(qsizetype(m_entries[index].size));
    const bool ok = readChunks(index, error, password, maxSize, [&](const char *p, qint64 n) {
        data.append(p, qsizetype(n));
        return true;
    });
    if (!ok)
        return std::nullopt;
    return data;
}

std::optional<QByteArray> ZipReader::readCompressed(int index) const
{
    const ZipEntry &e = m_entries[index];
    zip_file_t *f = zip_fopen_index(m_zip, zip_uint64_t(index), ZIP_FL_COMPRESSED);
    if (!f)
        return std::nullopt;
    QByteArray raw(qsizetype(e.compressedSize), Qt::Uninitialized);
    qint64 done = 0;
    while (done < e.compressedSize) {
        const zip_int64_t got =
            zip_fread(f, raw.data() + done, zip_uint64_t(e.compressedSize - done));
        if (got <= 0)
            break;
        done += got;
    }
    char extra = 0;
    const bool complete = done == e.compressedSize && zip_fread(f, &extra, 1) == 0;
    zip_fclose(f);
    if (!complete)
        return std::nullopt;
    return raw;
}

std::optional<QList<QByteArray>> ZipReader::readMembers(const QList<int> &indices, ZipError *error,
                                                        qint64 maxMemberSize,
                                                        qint64 maxTotalSize) const
{
    auto fail = [&](ZipError::Kind kind, const QString &member, const QString &detail = {}) {
        if (error)
            *error = { kind, member, detail };
        return std::nullopt;
    };
    qint64 total = 0;
    for (int index : indices) {
        if (!m_zip || index < 0 || index >= m_entries.size())
            return fail(ZipError::Kind::NoSuchMember, {});
        const ZipEntry &e = m_entries[index];
        if (e.size > maxMemberSize || e.size < 0)
            return fail(ZipError::Kind::MemberTooLarge, e.name);
        total += e.size;
    }
    // Each member may be acceptable and all of them together still too much
    // to hold at once.
    if (total > maxTotalSize)
        return fail(ZipError::Kind::TotalTooLarge, {}, QString::number(total));

    std::vector<QByteArray> data(size_t(indices.size()));
    std::vector<std::future<bool>> inflating(size_t(indices.size()));
    for (qsizetype k = 0; k < indices.size(); ++k) {
        const int index = indices[k];
        const ZipEntry &e = m_entries[index];
        const bool plain =
            !e.encrypted && e.hasCrc && (e.method == ZIP_CM_DEFLATE || e.method == ZIP_CM_STORE);
        if (!plain) {
            // What the fast path does not know goes through libzip's reading.
            auto bytes = read(index, error, {}, maxMemberSize);
            if (!bytes)
                return std::nullopt;
            data[size_t(k)] = std::move(*bytes);
            continue;
        }
        auto raw = readCompressed(index);
        if (!raw)
            return fail(ZipError::Kind::MemberDamaged, e.name);
        inflating[size_t(k)] =
            std::async(std::launch::async, [&e, &out = data[size_t(k)], raw = std::move(*raw)] {
                if (e.method == ZIP_CM_STORE) {
                    out = raw;
                } else {
                    out = QByteArray(qsizetype(e.size), Qt::Uninitialized);
                    libdeflate_decompressor *d = libdeflate_alloc_decompressor();
                    if (!d)
                        return false;
                    // Exactly the size the directory gives, or the member is damaged.
                    const auto result =
                        libdeflate_deflate_decompress(d, raw.constData(), size_t(raw.size()),
                                                      out.data(), size_t(out.size()), nullptr);
                    libdeflate_free_decompressor(d);
                    if (result != LIBDEFLATE_SUCCESS)
                        return false;
                }
                return out.size() == e.size
                    && libdeflate_crc32(0, out.constData(), size_t(out.size())) == e.crc32;
            });
    }
    QString damaged;
    for (qsizetype k = 0; k < indices.size(); ++k) {
        if (inflating[size_t(k)].valid() && !inflating[size_t(k)].get() && damaged.isEmpty())
            damaged = m_entries[indices[k]].name;
    }
    if (!damaged.isEmpty())
        return fail(ZipError::Kind::MemberDamaged, damaged);
    QList<QByteArray> out;
    out.reserve(indices.size());
    for (QByteArray &d : data)
        out << std::move(d);
    return out;
}

bool ZipReader::copyTo(int index, QIODevice &out, ZipError *error, qint64 maxSize) const
{
    return readChunks(index, error, {}, maxSize,
                      [&](const char *p, qint64 n) { return out.write(p, n) == n; });
}

std::optional<ZipMemberProblem> ZipReader::checkMembers(qint64 maxSize) const
{
    for (const ZipEntry &e : m_entries) {
        if (e.isLink)
            return ZipMemberProblem { ZipMemberProblem::Kind::Link, e.name, e.size };
        if (e.isDirectory || !isPlainMemberName(e.name))
            return ZipMemberProblem { ZipMemberProblem::Kind::NotPlainName, e.name, e.size };
        if (e.size > maxSize || e.size < 0)
            return ZipMemberProblem { ZipMemberProblem::Kind::TooLarge, e.name, e.size };
    }
    return std::nullopt;
}

} // namespace bramblet
