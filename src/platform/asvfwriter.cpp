/*
 * Collects keyed records in memory and, on commit(), writes them as one archive through a
 * QSaveFile. The archive is a 16-byte header, then each record's 21-byte header and zlib stream in
 * the order the keys were first added, then a table giving each UTF-8 key its record's offset.
 * Records are read and compressed on worker threads but written strictly in order. The header's
 * table offset is written as zero and patched by seeking back once the table's position is known.
 * Any failure is kept in m_failure for failure().
 */
#include "asvfwriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <future>
#include <libdeflate.h>
#include <zlib.h>

namespace bramblet {

namespace {

// Record sizes are stored as quint32, so neither a source nor its compressed stream may go past
// this.
constexpr qint64 kMaxRecordSize = qint64(0xFFFFFFFFu);
// 256 MiB (256 << 20) of source bytes may be queued for compression at once.
constexpr qint64 kMaxBytesInFlight = qint64(256) << 20;

// Appends the in-memory bytes of `value`, so a double goes out as its raw representation.
template<typename T>
void put(QByteArray &out, T value)
{
    // The archive is little-endian, like every machine this runs on; the
    // byte order is spelled out anyway so the format never depends on it.
    unsigned char b[sizeof(T)];
    std::memcpy(b, &value, sizeof(T));
    if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN)
        std::reverse(b, b + sizeof(T));
    out.append(reinterpret_cast<const char *>(b), sizeof(T));
}

// One worker's result: with error None, `bytes` is a complete record ready to write.
struct Compressed
{
    ArchiveWriteError error = ArchiveWriteError::None;
    QString reason;
    QByteArray bytes; // record header and zlib stream
};

// Takes data and date by value, so each worker has its own; a non-empty sourcePath replaces both
// with the file's contents and modification time.
Compressed compressRecord(const QString &sourcePath, QByteArray data, QDateTime modified)
{
    Compressed out;
    if (!sourcePath.isEmpty()) {
        QFile f(sourcePath);
        if (!f.open(QIODevice::ReadOnly)) {
            out.error = ArchiveWriteError::CannotReadSource;
            out.reason = f.errorString();
            return out;
        }
        // Checked before readAll() so an oversized file is never loaded.
        if (f.size() > kMaxRecordSize) {
            out.error = ArchiveWriteError::SourceTooLarge;
            return out;
        }
        modified = QFileInfo(f).lastModified();
        data = f.readAll();
        if (f.error() != QFileDevice::NoError) {
            out.error = ArchiveWriteError::CannotReadSource;
            out.reason = f.errorString();
            return out;
        }
    }
    // Also covers bytes handed in through addData().
    if (data.size() > kMaxRecordSize) {
        out.error = ArchiveWriteError::SourceTooLarge;
        return out;
    }
    // compressBound is zlib's worst case; compress2 then overwrites `packed` with the real length.
    uLongf packed = compressBound(uLong(data.size()));
    QByteArray &b = out.bytes;
    // Type byte, original size, packed size, date as a double and CRC-32 of the uncompressed
    // bytes.
    const int headerSize = 1 + 4 + 4 + 8 + 4;
    b.resize(qsizetype(headerSize + packed));
    if (compress2(reinterpret_cast<Bytef *>(b.data() + headerSize), &packed,
                  reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()),
                  Z_DEFAULT_COMPRESSION)
            != Z_OK
        || packed > kMaxRecordSize) {
        out.error = ArchiveWriteError::CompressionFailed;
        return out;
    }
    // Shrinks the buffer from the worst case to header plus the actual stream.
    b.resize(qsizetype(headerSize + packed));
    QByteArray header;
    put<quint8>(header, AsvfWriter::kPlainFileRecord);
    put<quint32>(header, quint32(data.size()));
    put<quint32>(header, quint32(packed));
    put<double>(header, daysSince1899(modified));
    put<quint32>(header, quint32(libdeflate_crc32(0, data.constData(), size_t(data.size()))));
    // The header is built apart and copied over the 21 bytes reserved at the front.
    std::memcpy(b.data(), header.constData(), size_t(headerSize));
    return out;
}

} // namespace

// Example: 31 December 1899 at 12:00 local time gives 1 + 43200000 / 86400000 = 1.5.
double daysSince1899(const QDateTime &when)
{
    const QDateTime local = when.toLocalTime();
    return double(QDate(1899, 12, 30).daysTo(local.date()))
        + local.time().msecsSinceStartOfDay() / 86400000.0;
}

AsvfWriter::AsvfWriter(QString targetPath)
    : m_target(std::move(targetPath))
{
}

// A new key is appended and indexed at the old list size, keeping m_index and m_records in step.
AsvfWriter::Record &AsvfWriter::recordFor(const QString &key)
{
    const auto it = m_index.constFind(key);
    if (it != m_index.cend())
        return m_records[*it];
    m_index.insert(key, m_records.size());
    m_records.append(Record { key, {}, {}, {} });
    return m_records.last();
}

void AsvfWriter::addFile(const QString &key, const QString &sourcePath)
{
    Record &r = recordFor(key);
    r.sourcePath = sourcePath;
    // Cleared so the record's bytes come from the file at commit().
    r.data.clear();
}

void AsvfWriter::addData(const QString &key, const QByteArray &data, const QDateTime &modified)
{
    Record &r = recordFor(key);
    r.sourcePath.clear();
    r.data = data;
    // An invalid date is replaced by the time of this call.
    r.modified = modified.isValid() ? modified : QDateTime::currentDateTime();
}

bool AsvfWriter::commit()
{
    m_failure = {};
    // An empty path reports the archive itself.
    auto fail = [&](ArchiveWriteError kind, const QString &member, const QString &path,
                    const QString &reason) {
        m_failure = { kind, path.isEmpty() ? m_target : path, member, reason };
        return false;
    };
    // Keys are checked before the target is opened, so a bad name leaves it untouched; the table
    // stores each length as a quint16, hence 0xFFFF.
    QList<QByteArray> keys;
    for (const Record &r : std::as_const(m_records)) {
        keys << r.key.toUtf8();
        if (keys.last().isEmpty() || keys.last().size() > 0xFFFF)
            return fail(ArchiveWriteError::BadName, r.key, {}, {});
    }

    // Writes go to a temporary file that replaces the target only on commit(); every failure path
    // cancels or skips that.
    QSaveFile file(m_target);
    // Unbuffered: a short write must show in write()'s result.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(ArchiveWriteError::CannotCreate, {}, {}, file.errorString());
    // Any short write cancels the save, so the partly written archive is never committed.
    auto write = [&](const QByteArray &bytes) {
        if (file.write(bytes) == bytes.size())
            return true;
        const QString reason =
            file.error() != QFileDevice::NoError ? file.errorString() : qt_error_string(errno);
        file.cancelWriting();
        return fail(ArchiveWriteError::CannotWrite, {}, {}, reason);
    };

    QByteArray header(AsvfWriter::kSignature, 4);
    put<qint32>(header, qint32(m_records.size()));
    // Patched at file position 8 once the table's position is known.
    put<qint64>(header, 0); // table offset, known at the end
    if (!write(header))
        return false;

    // A few records are read and compressed ahead on worker threads while
    // the finished ones are written in order; a byte budget keeps a run of
    // large music files from all being in memory at once.
    const int ahead = std::max(2, QThread::idealThreadCount());
    std::deque<std::future<Compressed>> jobs;
    std::deque<qint64> jobSizes;
    qint64 inFlight = 0;
    qsizetype next = 0;
    auto sizeOf = [](const Record &r) {
        return r.sourcePath.isEmpty() ? qint64(r.data.size()) : QFileInfo(r.sourcePath).size();
    };
    auto launch = [&] {
        const Record &r = m_records[next++];
        jobSizes.push_back(sizeOf(r));
        inFlight += jobSizes.back();
        jobs.push_back(
            std::async(std::launch::async, compressRecord, r.sourcePath, r.data, r.modified));
    };
    QList<qint64> offsets;
    // The first record starts right after the 16-byte header.
    qint64 offset = kHeaderSize;
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        // The empty-queue case lets one record larger than the budget run alone; e.g. with 200 MiB
        // queued a 100 MiB file waits, while a 300 MiB file launches once nothing is queued.
        while (next < m_records.size() && qsizetype(jobs.size()) < ahead
               && (jobs.empty() || inFlight + sizeOf(m_records[next]) <= kMaxBytesInFlight))
            launch();
        // Blocks on the oldest job, which keeps records in file order whatever order workers
        // finish in.
        Compressed c = jobs.front().get();
        jobs.pop_front();
        inFlight -= jobSizes.front();
        jobSizes.pop_front();
        // Returning drops the remaining futures; each std::async future's destructor waits for its
        // thread, so the return happens only after they finish.
        if (c.error != ArchiveWriteError::None) {
            file.cancelWriting();
            return fail(c.error, m_records[i].key, m_records[i].sourcePath, c.reason);
        }
        if (!write(c.bytes))
            return false;
        // A record's offset is taken before its own size is added.
        offsets << offset;
        offset += c.bytes.size();
    }

    // Per key: quint16 length, UTF-8 bytes, qint64 record offset.
    QByteArray table;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        put<quint16>(table, quint16(keys[i].size()));
        table.append(keys[i]);
        put<qint64>(table, offsets[i]);
    }
    QByteArray tableOffset;
    // `offset` now points just past the last record, which is where the table begins.
    put<qint64>(tableOffset, offset);
    if (!write(table))
        return false;
    // Position 8 follows the 4-byte signature and the 4-byte record count.
    if (!file.seek(8) || !write(tableOffset))
        return fail(ArchiveWriteError::CannotWrite, {}, {}, file.errorString());
    if (!file.commit())
        return fail(ArchiveWriteError::CannotWrite, {}, {}, file.errorString());
    return true;
}

} // namespace bramblet
