/*
 * Writes ZIP archives to a QSaveFile, either from members already held in memory or from files
 * streamed in chunks, with optional traditional ZIP encryption when a password is set. open() must
 * come first. Each addData, addPrepared or addFile call writes a local header and payload at
 * m_offset and records an Entry. commit() then appends the central directory and end records, and
 * only after that does the save file replace the target. A failure records why in m_failure and
 * cancels the save file, so later adds and commit() fail without writing until open() is called
 * again.
 */
#include "zipwriter.h"

#include "base/text.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <deque>
#include <future>
#include <libdeflate.h>
#include <zlib.h>

namespace bramblet {

namespace {

// Record signatures, written little-endian by put32, so the file starts with the bytes "PK"
// followed by two more bytes.
constexpr quint32 kLocalSignature = 0x04034b50;
constexpr quint32 kCentralSignature = 0x02014b50;
constexpr quint32 kEndSignature = 0x06054b50;
constexpr quint32 kEnd64Signature = 0x06064b50;
constexpr quint32 kEnd64LocatorSignature = 0x07064b50;
constexpr quint16 kZip64ExtraId = 0x0001;
constexpr quint16 kFlagEncrypted = 1u << 0;
constexpr quint16 kFlagMaximumCompression = 1u << 1;
constexpr quint16 kFlagUtf8Name = 1u << 11;
constexpr quint16 kMethodStored = 0;
constexpr quint16 kMethodDeflated = 8;
// The high byte 3 marks Unix as the host system and the low byte 30 marks spec version 3.0, so
// readers take the external attributes as a Unix mode.
constexpr quint16 kMadeByUnix = 3u << 8 | 30;
// Regular file with mode rw-r--r--, placed in the high 16 bits of the external attributes, where
// Unix hosts keep it.
constexpr quint32 kRegularFileMode = 0100644u << 16;
constexpr quint32 kMax32 = 0xFFFFFFFFu;
constexpr quint16 kMax16 = 0xFFFFu;
// Length of the encryption header that precedes an encrypted payload; it is counted in the
// compressed size.
constexpr int kEncryptionHeaderSize = 12;
// A file this large may outgrow 32-bit sizes once deflate's few bytes of
// overhead are added, so its local header gets room for 64-bit sizes.
constexpr qint64 kZip64LocalThreshold = qint64(0xF0000000);

// Every ZIP field is little-endian; 0x1234 becomes the bytes 0x34, 0x12.
void put16(QByteArray &out, quint16 v)
{
    const char b[2] = { char(v & 0xFF), char(v >> 8) };
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, quint16(v & 0xFFFF));
    put16(out, quint16(v >> 16));
}

void put64(QByteArray &out, quint64 v)
{
    put32(out, quint32(v & kMax32));
    put32(out, quint32(v >> 32));
}

// Windows-style local date and time; ZIP cannot hold years before 1980.
void dosDateTime(const QDateTime &when, quint16 *date, quint16 *time)
{
    // An invalid time falls back to now. Converting to local time matches how DOS timestamps are
    // read back.
    QDateTime t = when.isValid() ? when.toLocalTime() : QDateTime::currentDateTime();
    if (t.date().year() < 1980)
        t = QDateTime(QDate(1980, 1, 1), QTime(0, 0));
    // The year is stored as an offset from 1980 in 7 bits, so 1980 + 127 = 2107 is the last year
    // it can hold. Seconds are stored halved, so 58 is the largest even value.
    if (t.date().year() > 2107)
        t = QDateTime(QDate(2107, 12, 31), QTime(23, 59, 58));
    const QDate d = t.date();
    const QTime c = t.time();
    *date = quint16((d.year() - 1980) << 9 | d.month() << 5 | d.day());
    *time = quint16(c.hour() << 11 | c.minute() << 5 | c.second() / 2);
}

quint32 crcOf(quint32 crc, const char *data, qint64 size)
{
    // A running CRC-32 that starts at 0 and can be continued chunk by chunk, as the file copiers
    // do.
    return libdeflate_crc32(crc, data, size_t(size));
}

// The byte-wise CRC step the traditional encryption's keys are made of.
quint32 cryptCrc(quint32 crc, quint8 byte)
{
    // Built once on first use (static local init) from the reflected CRC-32 polynomial, one byte
    // at a time, as the traditional encryption's key schedule needs.
    static const auto table = [] {
        std::array<quint32, 256> t {};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

void updateKeys(quint32 *keys, quint8 plain)
{
    keys[0] = cryptCrc(keys[0], plain);
    // Part of the traditional ZIP encryption's key update: a linear congruential step fed by the
    // low byte of keys[0], wrapping at 32 bits.
    keys[1] = (keys[1] + (keys[0] & 0xFF)) * 134775813u + 1;
    keys[2] = cryptCrc(keys[2], quint8(keys[1] >> 24));
}

quint8 keyStreamByte(const quint32 *keys)
{
    // Unsigned 32 bits: two 16-bit factors promoted to int can overflow it.
    const quint32 t = quint16(keys[2] | 2);
    return quint8((t * (t ^ 1u)) >> 8);
}

// Each byte is XORed with the current stream byte, and the keys are then updated with the
// plaintext byte, so encryption must run over the bytes exactly once and in order.
void encryptInPlace(quint32 *keys, char *data, qint64 size)
{
    for (qint64 i = 0; i < size; ++i) {
        const quint8 plain = quint8(data[i]);
        data[i] = char(plain ^ keyStreamByte(keys));
        updateKeys(keys, plain);
    }
}

} // namespace

// One member's header fields, filled before its local header and kept in m_entries until commit()
// writes the central directory from them.
struct ZipWriter::Entry
{
    QByteArray name;
    quint16 flags = 0;
    quint16 method = kMethodStored;
    quint16 time = 0;
    quint16 date = 0;
    quint32 crc = 0;
    qint64 compressedSize = 0;
    qint64 size = 0;
    qint64 offset = 0;
    // Decided before the header is written, because room for the 64-bit extra cannot be added once
    // the payload follows it.
    bool zip64Local = false; // the local header carries 64-bit sizes
};

// The CRC always covers the uncompressed data; m.size is the uncompressed size and payload holds
// what goes into the file. Because this call touches no writer state, writeZipArchive can run it
// on worker threads.
std::optional<PreparedZipMember> prepareZipMember(const QString &name, const QByteArray &data,
                                                  ZipMethod method, int level,
                                                  const QDateTime &modified)
{
    PreparedZipMember m;
    m.name = name;
    m.method = method;
    m.size = data.size();
    m.crc32 = crcOf(0, data.constData(), data.size());
    m.modified = modified;
    if (method == ZipMethod::Stored) {
        m.payload = data; // shared, not copied
        return m;
    }
    // libdeflate accepts levels 1 to 12, so out-of-range levels are clamped rather than refused.
    libdeflate_compressor *c = libdeflate_alloc_compressor(qBound(1, level, 12));
    if (!c)
        return std::nullopt;
    // Pages of the bound that deflate never reaches are never touched, so
    // the generous allocation costs address space, not memory.
    const size_t bound = libdeflate_deflate_compress_bound(c, size_t(data.size()));
    QByteArray out(qsizetype(bound), Qt::Uninitialized);
    const size_t n =
        libdeflate_deflate_compress(c, data.constData(), size_t(data.size()), out.data(), bound);
    libdeflate_free_compressor(c);
    // A zero result means the output did not fit in the bound, and that is treated as failure only
    // for non-empty input.
    if (n == 0 && !data.isEmpty())
        return std::nullopt;
    out.resize(qsizetype(n));
    // Returns the unused part of the bound allocation so a prepared member holds only its
    // compressed bytes.
    out.squeeze();
    m.payload = std::move(out);
    return m;
}

ZipWriter::ZipWriter(QString targetPath)
    : m_target(std::move(targetPath))
{
}

ZipWriter::~ZipWriter()
{
    // An archive that was never committed is discarded rather than left half-written.
    cancel();
}

// Returns false so callers can write `return fail(...)`. cancel() clears m_file, which makes every
// later add and commit() stop early.
bool ZipWriter::fail(ArchiveWriteError kind, const QString &path, const QString &reason)
{
    m_failure.kind = kind;
    m_failure.path = path.isEmpty() ? m_target : path;
    m_failure.member = m_currentMember;
    m_failure.systemReason = reason;
    cancel();
    return false;
}

bool ZipWriter::open()
{
    // Reopening drops any earlier attempt along with its entries, names and offset, so the writer
    // can be reused.
    cancel();
    m_failure = {};
    m_entries.clear();
    m_names.clear();
    m_offset = 0;
    // Unbuffered with our own buffer: every write's result is checked, so a
    // full disk can never end in a committed, truncated archive.
    m_file = std::make_unique<QSaveFile>(m_target);
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(ArchiveWriteError::CannotCreate, {}, m_file->errorString());
    // Writes of fewer than kChunkSize bytes collect here and reach the file in one call.
    m_buffer.reserve(int(kChunkSize));
    return true;
}

void ZipWriter::cancel()
{
    // cancelWriting() makes QSaveFile discard its temporary file, so the target is left as it was.
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
    m_buffer.clear();
    // Cleared so a member written after a failed encrypted one does not continue the old key
    // stream.
    m_encrypting = false;
}

bool ZipWriter::flushBuffer()
{
    if (m_buffer.isEmpty())
        return true;
    // A short write is an error. errno supplies the reason when QSaveFile reports none, as can
    // happen with an unbuffered device.
    const qint64 n = m_file->write(m_buffer);
    if (n != m_buffer.size()) {
        const QString reason = m_file->error() != QFileDevice::NoError ? m_file->errorString()
                                                                       : qt_error_string(errno);
        return fail(ArchiveWriteError::CannotWrite, {}, reason);
    }
    m_buffer.clear();
    return true;
}

bool ZipWriter::writeRaw(const char *data, qint64 size)
{
    // Flushing first keeps bytes in order: a direct write below can only happen once any buffered
    // bytes have reached the file.
    if (m_buffer.size() + size > kChunkSize && !flushBuffer())
        return false;
    if (size >= kChunkSize) {
        const qint64 n = m_file->write(data, size);
        if (n != size)
            return fail(ArchiveWriteError::CannotWrite, {},
                        m_file->error() != QFileDevice::NoError ? m_file->errorString()
                                                                : qt_error_string(errno));
    } else {
        m_buffer.append(data, qsizetype(size));
    }
    // m_offset counts every byte handed over, buffered or not, so it is always the archive offset
    // of the next byte and serves as the next local header's offset.
    m_offset += size;
    return true;
}

bool ZipWriter::writePayload(const char *data, qint64 size)
{
    if (!m_encrypting)
        return writeRaw(data, size);
    // Encrypted in slices, so a member never needs a second full copy.
    constexpr qint64 kSlice = 64 * 1024;
    // 64 KiB on the stack; the caller's data stays unmodified because encryption happens on the
    // copy.
    char slice[kSlice];
    for (qint64 done = 0; done < size; done += kSlice) {
        const qint64 n = std::min(kSlice, size - done);
        std::memcpy(slice, data + done, size_t(n));
        encryptInPlace(m_keys, slice, n);
        if (!writeRaw(slice, n))
            return false;
    }
    return true;
}

void ZipWriter::startEncryption(quint32 crc, QByteArray *header)
{
    // The fixed starting keys of traditional ZIP encryption, which are then mixed with each
    // password byte.
    m_keys[0] = 0x12345678u;
    m_keys[1] = 0x23456789u;
    m_keys[2] = 0x34567890u;
    for (char c : std::as_const(m_password))
        updateKeys(m_keys, quint8(c));
    header->resize(kEncryptionHeaderSize);
    QRandomGenerator *random = QRandomGenerator::system();
    for (int i = 0; i < kEncryptionHeaderSize - 1; ++i)
        (*header)[i] = char(random->bounded(256));
    // Readers check a password against this byte before they decrypt.
    (*header)[kEncryptionHeaderSize - 1] = char(crc >> 24);
    // Encrypting the 12-byte header advances the keys, so the payload continues the same key
    // stream that readers decrypt after the header.
    encryptInPlace(m_keys, header->data(), kEncryptionHeaderSize);
    m_encrypting = true;
}

bool ZipWriter::beginMember(const QString &name, QByteArray *encodedName)
{
    m_currentMember = name;
    // No open file means open() failed, was never called, or an earlier add failed.
    if (!m_file) {
        // After a failure the first reason stays the one reported.
        if (!m_failure)
            m_failure = { ArchiveWriteError::NotOpen, m_target, name, {} };
        return false;
    }
    if (m_encoding == ZipNameEncoding::Windows1252) {
        int bad = -1;
        *encodedName = toCp1252(name, &bad);
        if (bad >= 0)
            return fail(ArchiveWriteError::BadName);
    } else {
        *encodedName = name.toUtf8();
    }
    // The name length field is 16 bits, so names longer than 65535 bytes cannot be stored. An
    // empty name is refused as well.
    if (encodedName->isEmpty() || encodedName->size() > kMax16)
        return fail(ArchiveWriteError::BadName);
    // The duplicate check compares encoded bytes, since those are what readers see. Names are
    // recorded even when repeats are allowed.
    if (!m_repeatsAllowed && m_names.contains(*encodedName))
        return fail(ArchiveWriteError::RepeatedName);
    m_names.insert(*encodedName);
    return true;
}

quint16 ZipWriter::memberFlags(const QByteArray &name, bool encrypted, quint16 method) const
{
    quint16 flags = encrypted ? kFlagEncrypted : 0;
    // The UTF-8 flag is set only when a byte is non-ASCII, so plain ASCII names look the same
    // under either encoding.
    if (m_encoding == ZipNameEncoding::Utf8
        && std::any_of(name.begin(), name.end(), [](char c) { return (c & 0x80) != 0; }))
        flags |= kFlagUtf8Name;
    // For deflate, flag bit 1 signals maximum compression to readers; levels 8 and up count as
    // maximum here.
    if (method == kMethodDeflated && m_level >= 8)
        flags |= kFlagMaximumCompression;
    return flags;
}

bool ZipWriter::writeLocalHeader(Entry &e)
{
    e.offset = m_offset;
    QByteArray h;
    // 30 fixed bytes plus the name, plus 20 for a possible ZIP64 extra (4 bytes of id and length,
    // and two 8-byte sizes).
    h.reserve(30 + e.name.size() + 20);
    put32(h, kLocalSignature);
    // Version 4.5 is needed to extract once ZIP64 fields are present; 2.0 otherwise.
    put16(h, e.zip64Local ? 45 : 20);
    put16(h, e.flags);
    put16(h, e.method);
    put16(h, e.time);
    put16(h, e.date);
    put32(h, e.crc);
    // With ZIP64, the 32-bit fields hold 0xFFFFFFFF so readers take the sizes from the extra.
    // addFile writes zero sizes here and patches them after copying.
    put32(h, e.zip64Local ? kMax32 : quint32(e.compressedSize));
    put32(h, e.zip64Local ? kMax32 : quint32(e.size));
    put16(h, quint16(e.name.size()));
    put16(h, e.zip64Local ? 20 : 0);
    h.append(e.name);
    if (e.zip64Local) {
        put16(h, kZip64ExtraId);
        put16(h, 16);
        put64(h, quint64(e.size));
        put64(h, quint64(e.compressedSize));
    }
    if (!writeRaw(h.constData(), h.size()))
        return false;
    // An encrypted member's data opens with its encryption header, which also
    // sets up the keys for the payload that follows.
    if (e.flags & kFlagEncrypted) {
        QByteArray header;
        startEncryption(e.crc, &header);
        if (!writeRaw(header.constData(), header.size()))
            return false;
    }
    return true;
}

// Used only by addFile, whose sizes and CRC are unknown until the payload has been copied.
bool ZipWriter::patchLocalHeader(const Entry &e)
{
    // Without the 64-bit extra there is nowhere to put a size of 4 GiB or more, so the member
    // cannot be recorded.
    if (!e.zip64Local && (e.compressedSize >= kMax32 || e.size >= kMax32))
        return fail(ArchiveWriteError::SourceTooLarge);
    // The header may still sit in m_buffer when the payload was small; flushing puts it in the
    // file and makes the file position equal m_offset.
    if (!flushBuffer())
        return false;
    QByteArray fields;
    put32(fields, e.crc);
    if (!e.zip64Local) {
        put32(fields, quint32(e.compressedSize));
        put32(fields, quint32(e.size));
    }
    QByteArray sizes64;
    put64(sizes64, quint64(e.size));
    put64(sizes64, quint64(e.compressedSize));
    // Skips the 30 fixed header bytes, the name, and the extra's 2-byte id and 2-byte length,
    // landing on its first 64-bit size.
    const qint64 extraAt = e.offset + 30 + e.name.size() + 4;
    // The CRC starts 14 bytes into the local header, after the signature, version, flags, method,
    // time and date (4+2+2+2+2+2). The final seek returns to the end so appending continues there.
    const bool ok = m_file->seek(e.offset + 14) && m_file->write(fields) == fields.size()
        && (!e.zip64Local || (m_file->seek(extraAt) && m_file->write(sizes64) == sizes64.size()))
        && m_file->seek(m_offset);
    if (!ok)
        return fail(ArchiveWriteError::CannotWrite, {}, m_file->errorString());
    return true;
}

bool ZipWriter::addPrepared(const PreparedZipMember &member)
{
    QByteArray name;
    if (!beginMember(member.name, &name))
        return false;
    // Any non-empty password encrypts every member added through this writer.
    const bool encrypt = !m_password.isEmpty();
    Entry e;
    e.name = name;
    e.method = member.method == ZipMethod::Deflated ? kMethodDeflated : kMethodStored;
    e.flags = memberFlags(name, encrypt, e.method);
    dosDateTime(member.modified, &e.date, &e.time);
    e.crc = member.crc32;
    e.size = member.size;
    // An encrypted member's compressed size includes its 12-byte header, so a 1000-byte payload is
    // recorded as 1012.
    e.compressedSize = member.payload.size() + (encrypt ? kEncryptionHeaderSize : 0);
    // Sizes are known up front here, so the local header is final and never patched.
    e.zip64Local = e.size >= kMax32 || e.compressedSize >= kMax32;
    if (!writeLocalHeader(e))
        return false;
    const bool ok = writePayload(member.payload.constData(), member.payload.size());
    // Reset whether or not the write succeeded, so the next member starts unencrypted until its
    // own header restarts the keys.
    m_encrypting = false;
    if (!ok)
        return false;
    m_entries << e;
    return true;
}

bool ZipWriter::addData(const QString &name, const QByteArray &data, ZipMethod method,
                        const QDateTime &modified)
{
    // Compression runs on the calling thread; the timestamp is fixed here so the member gets a
    // concrete time.
    auto prepared = prepareZipMember(name, data, method, m_level,
                                     modified.isValid() ? modified : QDateTime::currentDateTime());
    if (!prepared) {
        // Set here because beginMember() has not run yet, and fail() reports m_currentMember.
        m_currentMember = name;
        return fail(ArchiveWriteError::CompressionFailed);
    }
    return addPrepared(*prepared);
}

// First of two passes for encrypted files: the CRC must be known before the encryption header is
// written. On success the file is rewound for the second pass.
std::optional<quint32> ZipWriter::checksumFile(QFile &source, qint64 expected)
{
    QByteArray chunk(qsizetype(kChunkSize), Qt::Uninitialized);
    quint32 crc = 0;
    qint64 total = 0;
    for (;;) {
        const qint64 n = source.read(chunk.data(), kChunkSize);
        if (n < 0) {
            fail(ArchiveWriteError::CannotReadSource, source.fileName(), source.errorString());
            return std::nullopt;
        }
        if (n == 0)
            break;
        crc = crcOf(crc, chunk.constData(), n);
        total += n;
    }
    // A size other than the one seen at open means the file changed while it was being read.
    if (total != expected || !source.seek(0)) {
        fail(ArchiveWriteError::SourceChanged, source.fileName());
        return std::nullopt;
    }
    return crc;
}

// A copied file's entry, once its payload is written: the file must have
// kept the size it had when it was opened (and, when encrypted, the
// checksum of the first pass).
bool ZipWriter::finishCopy(const QFile &source, Entry &e, qint64 expected, quint32 crc,
                           qint64 total, qint64 payload)
{
    // A null m_file means writePayload() failed and fail() already recorded why, so that reason is
    // kept.
    if (!m_file)
        return false;
    // For encrypted members, the header already carries a byte of the first-pass CRC, so a second
    // pass that differs means the header no longer matches the data.
    if (total != expected || (m_encrypting && crc != e.crc))
        return fail(ArchiveWriteError::SourceChanged, source.fileName());
    e.crc = crc;
    e.size = total;
    e.compressedSize = payload + (m_encrypting ? kEncryptionHeaderSize : 0);
    return true;
}

bool ZipWriter::copyFileStored(QFile &source, Entry &e, qint64 expected)
{
    QByteArray chunk(qsizetype(kChunkSize), Qt::Uninitialized);
    quint32 crc = 0;
    qint64 total = 0;
    for (;;) {
        const qint64 n = source.read(chunk.data(), kChunkSize);
        if (n < 0)
            return fail(ArchiveWriteError::CannotReadSource, source.fileName(),
                        source.errorString());
        if (n == 0)
            break;
        crc = crcOf(crc, chunk.constData(), n);
        total += n;
        // Bytes past the expected size are not written; the loop stops, and finishCopy reports the
        // change. A failed write also stops it, and finishCopy then sees m_file cleared.
        if (total > expected || !writePayload(chunk.constData(), n))
            break;
    }
    return finishCopy(source, e, expected, crc, total, total);
}

bool ZipWriter::copyFileDeflated(QFile &source, Entry &e, qint64 expected)
{
    z_stream zs {};
    // Negative window bits give raw deflate without a zlib wrapper, as ZIP stores it. zlib's
    // levels end at 9, so a level above that is clamped.
    if (deflateInit2(&zs, qBound(1, m_level, 9), Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY)
        != Z_OK)
        return fail(ArchiveWriteError::CompressionFailed);
    QByteArray in(qsizetype(kChunkSize), Qt::Uninitialized);
    QByteArray out(qsizetype(kChunkSize), Qt::Uninitialized);
    quint32 crc = 0;
    qint64 total = 0;
    qint64 written = 0;
    bool ok = true;
    bool finished = false;
    while (ok && !finished) {
        const qint64 n = source.read(in.data(), kChunkSize);
        if (n < 0) {
            deflateEnd(&zs);
            return fail(ArchiveWriteError::CannotReadSource, source.fileName(),
                        source.errorString());
        }
        // A CRC over zero bytes leaves crc unchanged, so the final empty read is harmless.
        crc = crcOf(crc, in.constData(), n);
        total += n;
        if (total > expected)
            break;
        // The empty read at end of file is what asks deflate to finish the stream.
        const int flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
        zs.next_in = reinterpret_cast<Bytef *>(in.data());
        zs.avail_in = uInt(n);
        do {
            zs.next_out = reinterpret_cast<Bytef *>(out.data());
            zs.avail_out = uInt(out.size());
            const int r = deflate(&zs, flush);
            if (r == Z_STREAM_ERROR) {
                deflateEnd(&zs);
                return fail(ArchiveWriteError::CompressionFailed);
            }
            // Output is written as it is produced. deflate filling the whole buffer (avail_out ==
            // 0) means it may have more, so the inner loop runs again.
            const qint64 produced = out.size() - zs.avail_out;
            written += produced;
            ok = writePayload(out.constData(), produced);
            // Only Z_FINISH can end the stream, so the outer loop stops after the end-of-file read
            // unless a write fails first.
            finished = r == Z_STREAM_END;
        } while (ok && zs.avail_out == 0);
    }
    deflateEnd(&zs);
    return finishCopy(source, e, expected, crc, total, written);
}

bool ZipWriter::addFile(const QString &name, const QString &sourcePath, ZipMethod method,
                        const QDateTime &modified)
{
    QByteArray encoded;
    if (!beginMember(name, &encoded))
        return false;
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return fail(ArchiveWriteError::CannotReadSource, sourcePath, source.errorString());
    // The size at open is the reference every later pass is checked against.
    const qint64 expected = source.size();
    const bool encrypt = !m_password.isEmpty();
    Entry e;
    e.name = encoded;
    e.method = method == ZipMethod::Deflated ? kMethodDeflated : kMethodStored;
    e.flags = memberFlags(encoded, encrypt, e.method);
    dosDateTime(modified.isValid() ? modified : QFileInfo(source).lastModified(), &e.date, &e.time);
    // The decision is made on the source size because the compressed size is unknown until after
    // the header is written; 0xF0000000 leaves 256 MiB below 4 GiB for deflate's overhead.
    e.zip64Local = expected >= kZip64LocalThreshold;
    if (encrypt) {
        // The encryption header carries a byte of the CRC, so an encrypted
        // member's file is read twice rather than held in memory.
        const auto crc = checksumFile(source, expected);
        if (!crc)
            return false;
        e.crc = *crc;
    }
    // For an unencrypted file the CRC and sizes are still zero here and are patched afterwards.
    if (!writeLocalHeader(e))
        return false;
    const bool copied = e.method == kMethodDeflated ? copyFileDeflated(source, e, expected)
                                                    : copyFileStored(source, e, expected);
    m_encrypting = false;
    if (!copied || !patchLocalHeader(e))
        return false;
    m_entries << e;
    return true;
}

bool ZipWriter::commit(const Check &check)
{
    m_currentMember.clear();
    if (!m_file) {
        if (!m_failure)
            m_failure = { ArchiveWriteError::NotOpen, m_target, {}, {} };
        return false;
    }
    // The central directory starts right after the last member's data; m_offset gives its offset.
    const qint64 directoryStart = m_offset;
    for (const Entry &e : std::as_const(m_entries)) {
        QByteArray extra;
        // Only the fields that overflow go into the ZIP64 extra, in the order size, compressed
        // size, offset, matching which 32-bit fields below hold 0xFFFFFFFF.
        if (e.size >= kMax32)
            put64(extra, quint64(e.size));
        if (e.compressedSize >= kMax32)
            put64(extra, quint64(e.compressedSize));
        if (e.offset >= kMax32)
            put64(extra, quint64(e.offset));
        QByteArray h;
        put32(h, kCentralSignature);
        put16(h, kMadeByUnix);
        put16(h, e.zip64Local || !extra.isEmpty() ? 45 : 20);
        put16(h, e.flags);
        put16(h, e.method);
        put16(h, e.time);
        put16(h, e.date);
        put32(h, e.crc);
        put32(h, e.compressedSize >= kMax32 ? kMax32 : quint32(e.compressedSize));
        put32(h, e.size >= kMax32 ? kMax32 : quint32(e.size));
        put16(h, quint16(e.name.size()));
        // Extra field length counts the 4-byte id and length as well as the values.
        put16(h, quint16(extra.isEmpty() ? 0 : extra.size() + 4));
        put16(h, 0); // comment
        put16(h, 0); // disk
        put16(h, 0); // internal attributes
        put32(h, kRegularFileMode);
        put32(h, e.offset >= kMax32 ? kMax32 : quint32(e.offset));
        h.append(e.name);
        if (!extra.isEmpty()) {
            put16(h, kZip64ExtraId);
            put16(h, quint16(extra.size()));
            h.append(extra);
        }
        if (!writeRaw(h.constData(), h.size()))
            return false;
    }
    const qint64 directorySize = m_offset - directoryStart;
    const qint64 count = m_entries.size();
    QByteArray end;
    // The ZIP64 end record and locator are added when any classic end field would overflow; 65535
    // itself already counts as overflow.
    if (count >= kMax16 || directoryStart >= kMax32 || directorySize >= kMax32) {
        const qint64 end64At = m_offset;
        put32(end, kEnd64Signature);
        // The record's size, excluding the 12 bytes of signature and this field: 2+2+4+4+8+8+8+8 =
        // 44.
        put64(end, 44);
        put16(end, kMadeByUnix);
        put16(end, 45);
        put32(end, 0);
        put32(end, 0);
        put64(end, quint64(count));
        put64(end, quint64(count));
        put64(end, quint64(directorySize));
        put64(end, quint64(directoryStart));
        // The locator points at the ZIP64 end record and gives one disk in total.
        put32(end, kEnd64LocatorSignature);
        put32(end, 0);
        put64(end, quint64(end64At));
        put32(end, 1);
    }
    put32(end, kEndSignature);
    put16(end, 0);
    put16(end, 0);
    // Clamped values tell ZIP64-aware readers to look at the ZIP64 record instead.
    put16(end, quint16(std::min<qint64>(count, kMax16)));
    put16(end, quint16(std::min<qint64>(count, kMax16)));
    put32(end, quint32(std::min<qint64>(directorySize, kMax32)));
    put32(end, quint32(std::min<qint64>(directoryStart, kMax32)));
    put16(end, 0);
    if (!writeRaw(end.constData(), end.size()) || !flushBuffer())
        return false;
    if (check) {
        // The file is complete but has no name of its own until it is
        // committed; the descriptor it is written through reaches it.
        const QString refusal = check(QStringLiteral("/proc/self/fd/%1").arg(m_file->handle()));
        if (!refusal.isEmpty())
            return fail(ArchiveWriteError::Refused, {}, refusal);
    }
    if (!m_file->commit())
        return fail(ArchiveWriteError::CannotWrite, {}, m_file->errorString());
    // Once committed, the writer holds no file, so further adds fail with NotOpen.
    m_file.reset();
    return true;
}

bool writeZipArchive(const QString &path, const QList<ZipMember> &members, ZipMethod method,
                     int level, ArchiveWriteFailure *failure, const QByteArray &password)
{
    // Every member gets this same timestamp.
    const QDateTime now = QDateTime::currentDateTime();
    ZipWriter writer(path);
    writer.setCompressionLevel(level);
    writer.setPassword(password);
    bool ok = writer.open();
    // Members compress on worker threads, a few ahead of the one being
    // written, which the writer takes in order.
    const qsizetype ahead = std::max(2, QThread::idealThreadCount());
    std::deque<std::future<std::optional<PreparedZipMember>>> jobs;
    qsizetype next = 0;
    for (qsizetype i = 0; ok && i < members.size(); ++i) {
        // Keeps up to `ahead` jobs queued, always taken from the front, so members are written in
        // their original order whatever order they finish in.
        for (; next < members.size() && qsizetype(jobs.size()) < ahead; ++next) {
            const ZipMember &m = members[next];
            // The lambda holds a reference into `members`. On an early return, the pending
            // std::async futures block in their destructors until their jobs end, so the reference
            // stays valid.
            jobs.push_back(std::async(std::launch::async, [&m, method, level, now] {
                return prepareZipMember(m.name, m.data, method, level, now);
            }));
        }
        const auto prepared = jobs.front().get();
        jobs.pop_front();
        if (!prepared) {
            writer.cancel();
            if (failure)
                *failure = { ArchiveWriteError::CompressionFailed, path, members[i].name, {} };
            return false;
        }
        ok = writer.addPrepared(*prepared);
    }
    // If open() failed, the loop never ran and commit() is skipped; the writer's recorded failure
    // is reported.
    ok = ok && writer.commit();
    if (!ok && failure)
        *failure = writer.failure();
    return ok;
}

std::optional<QByteArray> buildZipArchive(const QList<ZipMember> &members, ZipMethod method,
                                          int level, ArchiveWriteFailure *failure)
{
    // The archive is built in a file that is removed along with this directory when the function
    // returns, and is then read back whole.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        if (failure)
            *failure = {
                ArchiveWriteError::CannotCreate, scratch.path(), {}, scratch.errorString()
            };
        return std::nullopt;
    }
    const QString path = scratch.filePath(QStringLiteral("archive.zip"));
    if (!writeZipArchive(path, members, method, level, failure))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (failure)
            *failure = { ArchiveWriteError::CannotWrite, path, {}, file.errorString() };
        return std::nullopt;
    }
    // The whole archive ends up in memory; a read that stops early is not reported here.
    return file.readAll();
}

} // namespace bramblet
