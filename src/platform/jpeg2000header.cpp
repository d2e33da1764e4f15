/*
 * Reads just enough of a JPEG 2000 file to judge its cost before decoding. codeStreamOf finds the
 * code stream, which is the file itself or the content of the first jp2c box. readJpeg2000Layout
 * then checks the start marker and the size segment and derives the sides, component count, tile
 * count and sample bytes. jpeg2000LayoutProblem compares those figures with the tile limits and a
 * memory limit. Header arithmetic is done in 64 bits with saturation, so huge declarations give
 * large figures that the limits refuse instead of wrapping.
 */
#include "jpeg2000header.h"

#include <cstring>
#include <limits>

namespace bramblet {

namespace {

// Callers check the bounds before reading.
quint32 be16(QByteArrayView b, qsizetype at)
{
    return (quint32(quint8(b[at])) << 8) | quint8(b[at + 1]);
}

quint32 be32(QByteArrayView b, qsizetype at)
{
    return (be16(b, at) << 16) | be16(b, at + 2);
}

// For a non-negative a and a positive b: ceilDiv(10, 3) = 4.
qint64 ceilDiv(qint64 a, qint64 b)
{
    return (a + b - 1) / b;
}

// The header's 32-bit sizes multiply past 64 bits; anything that large is
// refused anyway, so the figures stop at the largest value.
qint64 saturatedMul(qint64 a, qint64 b)
{
    // The GCC and Clang built-in reports the overflow instead of wrapping.
    qint64 r;
    return __builtin_mul_overflow(a, b, &r) ? std::numeric_limits<qint64>::max() : r;
}

qint64 saturatedAdd(qint64 a, qint64 b)
{
    qint64 r;
    return __builtin_add_overflow(a, b, &r) ? std::numeric_limits<qint64>::max() : r;
}

// The content of the first code stream box of a .jp2 file; the file itself
// when it is a bare code stream. Empty when a .jp2 file holds none.
QByteArrayView codeStreamOf(QByteArrayView bytes, QString *error)
{
    static const char jp2Signature[] = "\0\0\0\x0CjP  \r\n\x87\n";
    if (bytes.size() < 12 || std::memcmp(bytes.data(), jp2Signature, 12) != 0)
        return bytes;
    qsizetype pos = 0;
    // Walks the top-level boxes while a whole 8-byte box header remains.
    while (bytes.size() - pos >= 8) {
        qint64 length = be32(bytes, pos);
        const QByteArrayView type = bytes.sliced(pos + 4, 4);
        qsizetype header = 8;
        // A length of 1 means a 64-bit length follows the type, making the header 16 bytes; 0
        // means the box runs to the end of the file.
        if (length == 1) {
            if (bytes.size() - pos < 16)
                break;
            length = (qint64(be32(bytes, pos + 8)) << 32) | be32(bytes, pos + 12);
            header = 16;
        } else if (length == 0) {
            length = bytes.size() - pos;
        }
        // A length shorter than its own header, or running past the file, ends the walk with "no
        // code stream".
        if (length < header || length > bytes.size() - pos)
            break;
        if (type == QByteArrayView("jp2c"))
            return bytes.sliced(pos + header, qsizetype(length) - header);
        pos += qsizetype(length);
    }
    *error = QStringLiteral("no code stream");
    return {};
}

} // namespace

std::optional<Jpeg2000Layout> readJpeg2000Layout(QByteArrayView bytes, QString *error)
{
    QString why;
    const QByteArrayView cs = codeStreamOf(bytes, &why);
    auto refuse = [&](const QString &text) -> std::optional<Jpeg2000Layout> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    if (!why.isEmpty())
        return refuse(why);
    // Start of code stream, then the size segment, which must come first.
    if (cs.size() < 6 || be16(cs, 0) != 0xFF4F || be16(cs, 2) != 0xFF51)
        return refuse(QStringLiteral("no image size segment"));
    // The segment length counts from its own length field, so `siz` starts at that field and the
    // 32-bit sizes begin at offset 4.
    const qsizetype length = be16(cs, 4);
    // 38 is the fixed part of the segment before the per-component entries.
    if (length < 38 || cs.size() < 4 + length)
        return refuse(QStringLiteral("image size segment cut short"));
    const QByteArrayView siz = cs.sliced(4, length);
    const qint64 x1 = be32(siz, 4), y1 = be32(siz, 8);
    const qint64 x0 = be32(siz, 12), y0 = be32(siz, 16);
    const qint64 tileW = be32(siz, 20), tileH = be32(siz, 24);
    const qint64 tileX0 = be32(siz, 28), tileY0 = be32(siz, 32);
    const int components = int(be16(siz, 36));
    // Each component adds three bytes, precision and then horizontal and vertical subsampling, so
    // three components need a length of 47.
    if (components == 0 || length != 38 + 3 * components)
        return refuse(QStringLiteral("image size segment has the wrong length"));
    // The first tile must start at or before the image origin and still reach into the image.
    if (x1 <= x0 || y1 <= y0 || tileW == 0 || tileH == 0 || tileX0 > x0 || tileY0 > y0
        || tileX0 + tileW <= x0 || tileY0 + tileH <= y0)
        return refuse(QStringLiteral("inconsistent image or tile size"));

    Jpeg2000Layout l;
    l.width = x1 - x0;
    l.height = y1 - y0;
    l.components = components;
    // Example: x1 = 1000, y1 = 600, tile origin 0 and 256 x 256 tiles give 4 columns x 3 rows = 12
    // tiles.
    l.tiles = saturatedMul(ceilDiv(x1 - tileX0, tileW), ceilDiv(y1 - tileY0, tileH));
    for (int c = 0; c < components; ++c) {
        const qint64 dx = quint8(siz[38 + 3 * c + 1]);
        const qint64 dy = quint8(siz[38 + 3 * c + 2]);
        if (dx == 0 || dy == 0)
            return refuse(QStringLiteral("component %1 has no subsampling").arg(c));
        // The component's size at its subsampling: x0 = 0, x1 = 1000 and dx = 2 give 500 samples
        // across.
        const qint64 w = ceilDiv(x1, dx) - ceilDiv(x0, dx);
        const qint64 h = ceilDiv(y1, dy) - ceilDiv(y0, dy);
        l.sampleBytes = saturatedAdd(l.sampleBytes, saturatedMul(saturatedMul(w, h), 4));
    }
    return l;
}

QString jpeg2000LayoutProblem(const Jpeg2000Layout &layout, qint64 byteLimit)
{
    // Example: 4096 tiles of 3 components make 12288 tile-components and pass, while 4096 tiles of
    // 5 components make 20480 and are refused.
    if (layout.tiles > kMaxJpeg2000Tiles
        || saturatedMul(layout.tiles, layout.components) > kMaxJpeg2000TileComponents)
        return QStringLiteral("%1 tiles of %2 components are more than this editor reads")
            .arg(layout.tiles)
            .arg(layout.components);
    // A limit of 0 means no memory limit, as with QImageReader.
    if (byteLimit > 0 && layout.sampleBytes > saturatedMul(byteLimit, 4))
        return QStringLiteral("%1 components of this size are more than this editor reads")
            .arg(layout.components);
    return {};
}

} // namespace bramblet
