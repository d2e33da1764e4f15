/*
 * Builds minimal JPEG 2000 code streams and .jp2 wrappers byte by byte and checks the header
 * reading that guards decoding. readJpeg2000Layout must turn a size segment, bare or inside a jp2c
 * box of any length form, into width, height, component, tile and sample-byte counts, or refuse a
 * damaged one with a reason. jpeg2000LayoutProblem then judges a layout against a byte limit, and
 * decodeImageFile must refuse crafted or oversized headers with an error naming the file.
 */
#include "platform/imageio.h"
#include "platform/jpeg2000header.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace bramblet;

namespace {

void put16(QByteArray &out, quint32 v)
{
    // Big-endian: the high byte goes first.
    out.append(char(v >> 8)).append(char(v));
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, v >> 16);
    put16(out, v & 0xFFFF);
}

struct Siz
{
    quint32 x1, y1, x0 = 0, y0 = 0;
    quint32 tileW, tileH, tileX0 = 0, tileY0 = 0;
    std::vector<int> subsampling = { 1 }; // one entry per component
};

// A code stream that holds nothing but its main header and one empty tile
// part: enough for the decoder to set up everything the header declares.
QByteArray codeStream(const Siz &s)
{
    QByteArray out("\xFF\x4F\xFF\x51", 4);
    // Segment length: 2 length bytes, 2 capability bytes, eight 4-byte fields and a 2-byte count
    // make 38, plus 3 per component; kOrdinary gives 47.
    put16(out, quint32(38 + 3 * s.subsampling.size()));
    put16(out, 0);
    // Written in segment order: image end, image origin, tile size, tile origin.
    for (quint32 v : { s.x1, s.y1, s.x0, s.y0, s.tileW, s.tileH, s.tileX0, s.tileY0 })
        put32(out, v);
    put16(out, quint32(s.subsampling.size()));
    for (int d : s.subsampling)
        out.append(char(7)).append(char(d)).append(char(d));
    // Coding style: one layer, no transform levels, 16 x 16 code blocks.
    out.append("\xFF\x52\x00\x0C\x00\x00\x00\x01\x00\x00\x02\x02\x00\x01", 14);
    out.append("\xFF\x5C\x00\x04\x40\x40", 6); // quantization: none
    out.append("\xFF\x90\x00\x0A\x00\x00\x00\x00\x00\x0E\x00\x01\xFF\x93\xFF\xD9", 16);
    return out;
}

QByteArray box(const char *type, const QByteArray &content)
{
    QByteArray out;
    // The length counts the 8 header bytes as well as the content.
    put32(out, quint32(8 + content.size()));
    return out + QByteArray(type, 4) + content;
}

// A .jp2 file around a code stream; `lengthForm` 0 gives the code stream box
// its plain length, 1 the 64-bit length form, 2 the "up to the end" form.
QByteArray jp2File(const QByteArray &stream, int lengthForm)
{
    QByteArray out("\0\0\0\x0CjP  \r\n\x87\n", 12);
    out += box("ftyp", QByteArray("jp2 \0\0\0\0jp2 ", 12));
    out += box("jp2h", box("colr", QByteArray("\x01\x00\x00\x00\x00\x00\x11", 7)));
    if (lengthForm == 0)
        return out + box("jp2c", stream);
    if (lengthForm == 1) {
        // Length 1 announces a 64-bit length after the type; 16 counts the length, type and
        // extended length fields.
        put32(out, 1);
        out += "jp2c";
        put32(out, 0);
        put32(out, quint32(16 + stream.size()));
        return out + stream;
    }
    // Length 0 means the box runs to the end of the file.
    put32(out, 0);
    return out + "jp2c" + stream;
}

// 640 x 480 in 256-pixel tiles gives 3 x 2 = 6 tiles of three components.
const Siz kOrdinary { 640, 480, 0, 0, 256, 256, 0, 0, { 1, 1, 1 } };

} // namespace

TEST(Jpeg2000Header, LayoutOfTheSizeSegment)
{
    // Worked values: the offset case covers x 10..110 and y 20..70, so 100 x 50, and tiles of 50
    // from (5,0) give 3 columns and 2 rows; subsampling 2 rounds 101 x 51 up to 51 x 26; (2^32 -
    // 1) squared one-pixel tiles exceed qint64, so tiles and sampleBytes saturate at its maximum.
    // Sample bytes are 4 per sample.
    const struct
    {
        const char *what;
        QByteArray bytes;
        Jpeg2000Layout want;
    } cases[] = {
        { "tiled colour code stream",
          codeStream(kOrdinary),
          { 640, 480, 3, 6, 640 * 480 * 4 * 3 } },
        { "image and tiles offset from the grid origin",
          codeStream({ 110, 70, 10, 20, 50, 50, 5, 0, { 1 } }),
          { 100, 50, 1, 6, 100 * 50 * 4 } },
        { "subsampled components round their size up",
          codeStream({ 101, 51, 0, 0, 101, 51, 0, 0, { 1, 2, 2 } }),
          { 101, 51, 3, 1, 101 * 51 * 4 + 2 * 51 * 26 * 4 } },
        { "a whole grid of 32-bit size, one pixel a tile",
          codeStream({ 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 1, 1, 0, 0, { 1 } }),
          { 0xFFFFFFFF, 0xFFFFFFFF, 1, std::numeric_limits<qint64>::max(),
            std::numeric_limits<qint64>::max() } },
        { "jp2 file", jp2File(codeStream(kOrdinary), 0), { 640, 480, 3, 6, 640 * 480 * 4 * 3 } },
        { "jp2 file, 64-bit box length",
          jp2File(codeStream(kOrdinary), 1),
          { 640, 480, 3, 6, 640 * 480 * 4 * 3 } },
        { "jp2 file, box up to the end",
          jp2File(codeStream(kOrdinary), 2),
          { 640, 480, 3, 6, 640 * 480 * 4 * 3 } },
    };
    for (const auto &c : cases) {
        QString error;
        const std::optional<Jpeg2000Layout> l = readJpeg2000Layout(c.bytes, &error);
        ASSERT_TRUE(l) << c.what << ": " << error.toStdString();
        EXPECT_EQ(l->width, c.want.width) << c.what;
        EXPECT_EQ(l->height, c.want.height) << c.what;
        EXPECT_EQ(l->components, c.want.components) << c.what;
        EXPECT_EQ(l->tiles, c.want.tiles) << c.what;
        EXPECT_EQ(l->sampleBytes, c.want.sampleBytes) << c.what;
    }
}

TEST(Jpeg2000Header, DamagedHeadersSayWhy)
{
    const QByteArray good = codeStream(kOrdinary);
    QByteArray wrongLength = good;
    // Byte 5 is the low byte of the segment length, which grows from 47 to 50 while three
    // components remain.
    wrongLength[5] = char(wrongLength[5] + 3);
    QByteArray noSubsampling = good;
    // Offset 4 + 38 is component 0's first byte; + 3 + 1 lands on component 1's horizontal
    // subsampling, now zero.
    noSubsampling[4 + 38 + 3 + 1] = 0;
    // The first jp2 case keeps 12 + 20 + 23 bytes, the signature, ftyp and jp2h with its colr box,
    // ending just before jp2c; the second drops the last byte, so jp2c claims one more than the
    // file holds.
    const struct
    {
        const char *what;
        QByteArray bytes;
        const char *says;
    } cases[] = {
        { "nothing", QByteArray(), "no image size segment" },
        { "another segment first", good.left(2) + good.mid(good.indexOf("\xFF\x52")),
          "no image size segment" },
        { "cut inside the segment", good.left(30), "cut short" },
        { "segment length disagrees with the components", wrongLength, "wrong length" },
        { "no components", codeStream({ 8, 8, 0, 0, 8, 8, 0, 0, {} }), "wrong length" },
        { "empty image", codeStream({ 8, 8, 8, 0, 8, 8, 0, 0, { 1 } }), "inconsistent" },
        { "tile size zero", codeStream({ 8, 8, 0, 0, 0, 8, 0, 0, { 1 } }), "inconsistent" },
        { "tiles start after the image", codeStream({ 8, 8, 2, 0, 8, 8, 3, 0, { 1 } }),
          "inconsistent" },
        { "first tile misses the image", codeStream({ 20, 8, 10, 0, 4, 8, 2, 0, { 1 } }),
          "inconsistent" },
        { "a component without subsampling", noSubsampling, "component 1" },
        { "jp2 file without a code stream", jp2File(good, 0).left(12 + 20 + 23), "no code stream" },
        { "jp2 box longer than the file", jp2File(good, 0).chopped(1), "no code stream" },
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(readJpeg2000Layout(c.bytes, &error)) << c.what;
        EXPECT_TRUE(error.contains(c.says)) << c.what << ": " << error.toStdString();
    }
}

TEST(Jpeg2000Header, LimitsOnTilesComponentsAndSamples)
{
    // 256 MiB; the cases accept 4 * limit sample bytes and 4096 tiles of four components, but
    // refuse a 4097th tile, a fifth component over 4096 tiles, or 5 * limit bytes.
    const qint64 limit = 256 * 1024 * 1024;
    const struct
    {
        const char *what;
        Jpeg2000Layout layout;
        const char *problem; // "" when the decoder may have the picture
    } cases[] = {
        { "one tile of colour and alpha", { 4096, 4096, 4, 1, 4 * limit }, "" },
        { "the most tiles, four components each", { 8192, 8192, 4, 4096, 4 * limit }, "" },
        { "one tile more", { 8192, 8192, 1, 4097, limit }, "4097 tiles of 1 components" },
        { "too many tile-components",
          { 1024, 1024, 5, 4096, 5 * 1024 * 1024 * 4 },
          "4096 tiles of 5 components" },
        { "the crafted header",
          { 255, 257, 16, 65535, 255 * 257 * 16 * 4 },
          "65535 tiles of 16 components" },
        { "samples beyond four full pictures",
          { 4096, 4096, 5, 1, 5 * limit },
          "5 components of this size" },
    };
    for (const auto &c : cases) {
        const QString problem = jpeg2000LayoutProblem(c.layout, limit);
        // An empty problem string means the layout is accepted.
        if (*c.problem == 0)
            EXPECT_EQ(problem, "") << c.what;
        else
            EXPECT_TRUE(problem.contains(c.problem)) << c.what << ": " << problem.toStdString();
    }
}

TEST(Jpeg2000Header, TheDecoderIsNotHandedACraftedHeader)
{
    // 255 x 257 pixels of one-pixel tiles and sixteen components: a few
    // hundred bytes that made the decoder set up 1.7 GB of tile records.
    QTemporaryDir dir;
    // 255 x 257 one-pixel tiles make 65535 tiles, each of 16 components.
    const QByteArray crafted = codeStream({ 255, 257, 0, 0, 1, 1, 0, 0, std::vector<int>(16, 1) });
    // By the lengths in codeStream it is 4 + 86 + 14 + 6 + 16 = 126 bytes.
    ASSERT_LT(crafted.size(), 200);
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *says;
    } cases[] = {
        { "tiles.j2k", crafted, "65535 tiles of 16 components" },
        { "tiles.jp2", jp2File(crafted, 0), "65535 tiles of 16 components" },
        { "huge.j2k", codeStream({ 70000, 10, 0, 0, 70000, 10, 0, 0, { 1 } }),
          "unusable size (70000 x 10)" },
        { "widest.j2k",
          codeStream({ 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, { 1 } }),
          "unusable size (4294967295 x 4294967295)" },
        { "cut.j2k", crafted.left(40), "Damaged JPEG 2000 picture" },
    };
    // Each header is written to its own file so the error can be checked to name that path.
    for (const auto &c : cases) {
        const QString path = dir.filePath(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        const DecodedImage d = decodeImageFile(path);
        EXPECT_FALSE(d.ok()) << c.name;
        EXPECT_TRUE(d.error.contains(path)) << d.error.toStdString();
        EXPECT_TRUE(d.error.contains(c.says)) << c.name << ": " << d.error.toStdString();
    }
}
