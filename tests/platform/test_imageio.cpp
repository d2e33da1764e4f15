/*
 * Writes tiny pictures with libtiff, OpenJPEG, libpng or Qt into a per-test temporary folder,
 * decodes each through decodeImageFile and compares every pixel against an ARGB32 picture built by
 * expectedPicture or listed in the case. writeTiff and writeJpeg2000 both draw pixelAt's 3 x 2
 * picture, so one expected image serves several formats and layouts. Further tests hand-build
 * damaged, oversized or misnamed files and check that a failure returns a null image and an error
 * naming the file and a reason. The last test drives ImageCache through imageFileLoader, so a file
 * loaded there must reach the texture store.
 */
#include "model/edit/imagecache.h"
#include "platform/imageio.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

using namespace bramblet;

namespace {

// A 3 x 2 picture with six distinct colours and, for the alpha cases, a
// transparent and a half-transparent pixel.
QRgb pixelAt(int x, int y, bool withAlpha)
{
    static const QRgb colours[2][3] = { { qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255) },
                                        { qRgb(10, 20, 30), qRgb(200, 100, 50),
                                          qRgb(255, 255, 255) } };
    // Indexed row first: y picks the row and x the column, so x must stay within 0..2 and y within
    // 0..1.
    const QRgb c = colours[y][x];
    if (!withAlpha)
        return c;
    // Pixel (0,1) gets alpha 0 and (2,1) alpha 128; the other four pixels stay at 255.
    const int a = (x == 0 && y == 1) ? 0 : (x == 2 && y == 1) ? 128 : 255;
    return qRgba(qRed(c), qGreen(c), qBlue(c), a);
}

QImage expectedPicture(bool withAlpha, bool gray)
{
    QImage img(3, 2, QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            QRgb c = pixelAt(x, y, withAlpha);
            // Gray writers store only the red sample, so the expected grey repeats red:
            // (200,100,50) at (1,1) becomes (200,200,200) with its alpha kept.
            if (gray)
                c = qRgba(qRed(c), qRed(c), qRed(c), qAlpha(c));
            img.setPixel(x, y, c);
        }
    }
    return img;
}

// Compares two pictures; `tolerance` allows for premultiplied storage.
void expectPixels(const QImage &got, const QImage &want, int tolerance, const char *what)
{
    // A failed ASSERT returns from this helper only, so a null or wrongly sized result skips the
    // per-pixel loop that would read outside it.
    ASSERT_FALSE(got.isNull()) << what;
    ASSERT_EQ(got.size(), want.size()) << what;
    // The decoder must hand back ARGB32 whatever the file held, even for pictures saved without
    // alpha.
    EXPECT_EQ(got.format(), QImage::Format_ARGB32) << what;
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
            const QRgb g = got.pixel(x, y), w = want.pixel(x, y);
            EXPECT_EQ(qAlpha(g), qAlpha(w)) << what << " at " << x << "," << y;
            // A fully transparent pixel keeps no colour once stored premultiplied, so only its
            // alpha is compared.
            if (qAlpha(w) == 0)
                continue;
            EXPECT_NEAR(qRed(g), qRed(w), tolerance) << what << " at " << x << "," << y;
            EXPECT_NEAR(qGreen(g), qGreen(w), tolerance) << what << " at " << x << "," << y;
            EXPECT_NEAR(qBlue(g), qBlue(w), tolerance) << what << " at " << x << "," << y;
        }
    }
}

struct TiffCase
{
    const char *what;
    int samples; // 1 gray, 3 RGB, 4 RGBA
    uint16_t compression;
    // Writes the picture as one padded tile instead of one strip per row.
    bool tiled;
};

void writeTiff(const QString &path, const TiffCase &c)
{
    // A failed open stops only this helper; the caller still decodes the path and reports the
    // failure through its own checks.
    TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    ASSERT_NE(tif, nullptr);
    const uint32_t w = 3, h = 2;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, c.samples);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, c.compression);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                 c.samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    // Marks the fourth sample as unassociated alpha, matching pixelAt's straight, not
    // premultiplied, colours.
    if (c.samples == 4) {
        const uint16_t extra[] = { EXTRASAMPLE_UNASSALPHA };
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    // Samples are interleaved pixel by pixel, as PLANARCONFIG_CONTIG declares: for RGBA the R, G,
    // B, A of (0,0) come first, then those of (1,0).
    std::vector<uint8_t> data;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const QRgb p = pixelAt(int(x), int(y), c.samples == 4);
            data.push_back(uint8_t(qRed(p)));
            if (c.samples >= 3) {
                data.push_back(uint8_t(qGreen(p)));
                data.push_back(uint8_t(qBlue(p)));
            }
            if (c.samples == 4)
                data.push_back(uint8_t(qAlpha(p)));
        }
    }
    if (c.tiled) {
        // One 16 x 16 tile holds the whole picture, padded.
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
        // Each tile row is 16 pixels wide, so picture row y lands at offset y * 16 * samples; the
        // rest stays zero and lies outside the 3 x 2 picture.
        std::vector<uint8_t> tile(size_t(16 * 16 * c.samples), 0);
        for (uint32_t y = 0; y < h; ++y)
            std::copy_n(data.begin() + y * w * c.samples, w * c.samples,
                        tile.begin() + y * 16 * c.samples);
        // TIFFWriteTile returns the bytes written or -1, so only a negative result is a failure.
        ASSERT_GE(TIFFWriteTile(tif, tile.data(), 0, 0, 0, 0), 0);
    } else {
        // One row per strip lets each TIFFWriteScanline call fill a whole strip; it returns 1 on
        // success.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1);
        for (uint32_t y = 0; y < h; ++y)
            ASSERT_EQ(TIFFWriteScanline(tif, data.data() + y * w * c.samples, y, 0), 1);
    }
    // TIFFClose flushes the remaining data and the directory to the file.
    TIFFClose(tif);
}

struct Jp2Case
{
    const char *what;
    int comps; // 1 gray, 3 RGB, 4 RGBA
    bool codestream; // bare .j2k code stream instead of a .jp2 file
};

void writeJpeg2000(const QString &path, const Jp2Case &c)
{
    const int w = 3, h = 2;
    // One parameter block per component, zeroed first so every field not set below holds 0: full
    // resolution, 3 x 2, 8-bit unsigned.
    std::vector<opj_image_cmptparm_t> parms(size_t(c.comps));
    for (auto &p : parms) {
        std::memset(&p, 0, sizeof p);
        p.dx = p.dy = 1;
        p.w = w;
        p.h = h;
        p.prec = 8;
        p.sgnd = 0;
    }
    opj_image_t *img = opj_image_create(OPJ_UINT32(c.comps), parms.data(),
                                        c.comps >= 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY);
    ASSERT_NE(img, nullptr);
    img->x0 = img->y0 = 0;
    img->x1 = w;
    img->y1 = h;
    // Flags component 3 as the alpha channel; pixelAt's alpha values fill it in the loop below.
    if (c.comps == 4)
        img->comps[3].alpha = 1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = pixelAt(x, y, c.comps == 4);
            const int values[4] = { qRed(p), qGreen(p), qBlue(p), qAlpha(p) };
            for (int k = 0; k < c.comps; ++k)
                img->comps[k].data[y * w + x] = values[k];
        }
    }
    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    params.tcp_numlayers = 1;
    params.tcp_rates[0] = 0; // lossless
    params.cp_disto_alloc = 1;
    // One resolution: the 3 x 2 picture is coded without wavelet decomposition levels.
    params.numresolution = 1;
    // The multi-component transform works on three colour components, so it is off for the gray
    // case.
    params.tcp_mct = c.comps >= 3 ? 1 : 0;
    // J2K writes a bare code stream, JP2 wraps it in the .jp2 box structure.
    opj_codec_t *codec = opj_create_compress(c.codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    ASSERT_TRUE(opj_setup_encoder(codec, &params, img));
    opj_stream_t *stream =
        opj_stream_create_default_file_stream(QFile::encodeName(path).constData(), OPJ_FALSE);
    ASSERT_NE(stream, nullptr);
    // The && chain stops at the first failing step; stream, codec and image are destroyed before
    // ok is checked, so a failure leaves nothing allocated.
    const bool ok = opj_start_compress(codec, img, stream) && opj_encode(codec, stream)
        && opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(img);
    ASSERT_TRUE(ok);
}

// A PNG written by libpng itself. `samples` holds each pixel's samples in
// file order (palette index, grey, grey + alpha, RGB or RGBA) at `depth`.
struct PngCase
{
    const char *what;
    int width, height;
    int depth;
    int colourType;
    bool interlaced;
    std::vector<int> samples;
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha; // tRNS of a palette picture
    std::vector<int> key; // tRNS colour key: grey or R, G, B
    std::vector<QRgb> want; // the decoded pixels, row by row
};

void writePng(const QString &path, const PngCase &c)
{
    FILE *out = std::fopen(QFile::encodeName(path).constData(), "wb");
    ASSERT_NE(out, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    ASSERT_TRUE(png && info);
    png_init_io(png, out);
    png_set_IHDR(png, info, png_uint_32(c.width), png_uint_32(c.height), c.depth, c.colourType,
                 c.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Only palette cases pass entries, so other colour types get no PLTE chunk.
    if (!c.palette.empty())
        png_set_PLTE(png, info, c.palette.data(), int(c.palette.size()));
    // The alpha table may be shorter than the palette: in the 4-bit case entries 0 and 1 get 0 and
    // 128, and entry 2, with no value, decodes opaque as (9,8,7).
    if (!c.paletteAlpha.empty())
        png_set_tRNS(png, info, c.paletteAlpha.data(), int(c.paletteAlpha.size()), nullptr);
    if (!c.key.empty()) {
        png_color_16 key {};
        // One value is a grey key; three are an RGB key.
        if (c.key.size() == 1)
            key.gray = png_uint_16(c.key[0]);
        else {
            key.red = png_uint_16(c.key[0]);
            key.green = png_uint_16(c.key[1]);
            key.blue = png_uint_16(c.key[2]);
        }
        // A colour key goes into tRNS with no alpha table; a pixel exactly equal to it decodes as
        // transparent.
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);

    // Samples per row, assuming every row holds the same count: the 16-bit RGB case has 18 samples
    // over 2 rows, so 9.
    const size_t perRow = c.samples.size() / size_t(c.height);
    std::vector<std::vector<png_byte>> rows(size_t(c.height));
    for (int y = 0; y < c.height; ++y) {
        std::vector<png_byte> &row = rows[size_t(y)];
        // Bytes per row rounded up from bits: three 1-bit samples need (3 + 7) / 8 = 1 byte, nine
        // 16-bit ones 18.
        row.assign((perRow * size_t(c.depth) + 7) / 8, 0);
        for (size_t i = 0; i < perRow; ++i) {
            const int v = c.samples[size_t(y) * perRow + i];
            if (c.depth == 16) {
                // 16-bit samples are stored big-endian, high byte first.
                row[2 * i] = png_byte(v >> 8);
                row[2 * i + 1] = png_byte(v);
            } else {
                const size_t bit = i * size_t(c.depth);
                // Samples under 8 bits pack from the high bit down: at depth 4 sample 0 shifts
                // left by 4 and sample 1 by 0 into the same byte; the row was zeroed, so |= only
                // adds bits.
                row[bit / 8] |= png_byte(v << (8 - c.depth - int(bit % 8)));
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto &row : rows)
        pointers.push_back(row.data());
    // Rows are handed over whole; for an Adam7 picture libpng spreads them over the passes itself.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened yields an empty array, which callers catch with isEmpty or a
    // size assertion.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A failed open stops only this helper; the decode that follows then meets a missing or stale
    // file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class ImageIo : public ::testing::Test
{
protected:
    // Every test needs the temporary folder; it and its files are removed when the fixture is
    // destroyed.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(ImageIo, TiffThroughLibtiff)
{
    // Cases differ in layout, compression and sample count; only the four-sample one carries
    // alpha.
    const TiffCase cases[] = {
        { "rgb strips", 3, COMPRESSION_NONE, false },
        { "rgb lzw", 3, COMPRESSION_LZW, false },
        { "rgba with unassociated alpha", 4, COMPRESSION_DEFLATE, false },
        { "gray tiled", 1, COMPRESSION_NONE, true },
    };
    for (const TiffCase &c : cases) {
        // The description doubles as the file name, so each case writes its own file.
        const QString file = path(QString("%1.tif").arg(c.what));
        writeTiff(file, c);
        const DecodedImage d = decodeImageFile(file);
        EXPECT_TRUE(d.ok()) << c.what << ": " << d.error.toStdString();
        // Alpha passes through premultiplied storage: allow a step of
        // rounding for the half-transparent pixel.
        expectPixels(d.image, expectedPicture(c.samples == 4, c.samples == 1),
                     c.samples == 4 ? 2 : 0, c.what);
    }
}

TEST_F(ImageIo, Jpeg2000ThroughOpenJpeg)
{
    const Jp2Case cases[] = {
        { "rgb jp2", 3, false },
        { "rgba jp2", 4, false },
        { "gray j2k code stream", 1, true },
        { "rgb j2k code stream", 3, true },
    };
    for (const Jp2Case &c : cases) {
        // The extension follows the codec, though FormatIsToldByContentNotName shows decoding goes
        // by content.
        const QString file = path(QString("%1.%2").arg(c.what, c.codestream ? "j2k" : "jp2"));
        writeJpeg2000(file, c);
        const DecodedImage d = decodeImageFile(file);
        EXPECT_TRUE(d.ok()) << c.what << ": " << d.error.toStdString();
        expectPixels(d.image, expectedPicture(c.comps == 4, c.comps == 1), 0, c.what);
    }
}

TEST_F(ImageIo, QtFormatsDecodeToArgb)
{
    const QImage want = expectedPicture(false, false);
    for (const char *format : { "png", "bmp" }) {
        const QString file = path(QString("picture.%1").arg(format));
        // Saved without alpha as RGB32; the decoder still has to return ARGB32 with every alpha at
        // 255.
        ASSERT_TRUE(want.convertToFormat(QImage::Format_RGB32).save(file, format));
        const DecodedImage d = decodeImageFile(file);
        expectPixels(d.image, want, 0, format);
    }

    // JPEG is lossy: a flat picture comes back close to its colour.
    QImage flat(16, 16, QImage::Format_RGB32);
    flat.fill(qRgb(200, 100, 50));
    // Quality 100 keeps the flat colour within the tolerance of 4 passed below.
    ASSERT_TRUE(flat.save(path("flat.jpg"), "jpg", 100));
    expectPixels(decodeImageFile(path("flat.jpg")).image,
                 flat.convertToFormat(QImage::Format_ARGB32), 4, "jpeg");

    // Qt writes no GIF: a 1 x 1 picture of palette colour 0 (red), by hand.
    const QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00"
                         "\xff\x00\x00\x00\x00\x00"
                         ",\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                         "\x02\x02\x44\x01\x00;",
                         36);
    // gif is built with an explicit length of 36 because the literal holds zero bytes, at which
    // the constructor without a length would stop.
    writeBytes(path("dot.gif"), gif);
    const DecodedImage d = decodeImageFile(path("dot.gif"));
    ASSERT_TRUE(d.ok()) << d.error.toStdString();
    EXPECT_EQ(d.image.size(), QSize(1, 1));
    EXPECT_EQ(d.image.pixel(0, 0), qRgb(255, 0, 0));
}

TEST_F(ImageIo, PngOfEveryKindThroughLibpng)
{
    // 16-bit samples that are an 8-bit value times 257 come back as exactly
    // that value. The key of the 16-bit case differs from the third pixel
    // only in the low bytes: that pixel stays opaque.
    const int k = 257;
    // The 16 to 8-bit step divides by 257 and rounds rather than taking the high byte: the third
    // pixel's 0x9A01 is 39425, and 39425 / 257 = 153.4 gives 153 where the high byte would give
    // 154; 0x1200 / 257 = 17.9 gives 18.
    const std::vector<PngCase> cases = {
        { "16-bit rgb with a colour key",
          3,
          2,
          16,
          PNG_COLOR_TYPE_RGB,
          false,
          { 255 * k, 0, 0, 0, 255 * k, 0, 0x1200, 0x5600, 0x9A01, 0x1234, 0x5678, 0x9ABC, 200 * k,
            100 * k, 50 * k, 0x1234, 0x5678, 0x9ABC },
          {},
          {},
          { 0x1234, 0x5678, 0x9ABC },
          { qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(18, 86, 153), qRgba(0, 0, 0, 0),
            qRgb(200, 100, 50), qRgba(0, 0, 0, 0) } },
        { "16-bit grey with a key",
          2,
          1,
          16,
          PNG_COLOR_TYPE_GRAY,
          false,
          { 128 * k, 0x0101 },
          {},
          {},
          { 0x0101 },
          { qRgb(128, 128, 128), qRgba(0, 0, 0, 0) } },
        { "16-bit rgba",
          2,
          1,
          16,
          PNG_COLOR_TYPE_RGB_ALPHA,
          false,
          { 10 * k, 20 * k, 30 * k, 128 * k, 65535, 65535, 65535, 0 },
          {},
          {},
          {},
          { qRgba(10, 20, 30, 128), qRgba(0, 0, 0, 0) } },
        { "4-bit palette with alpha",
          3,
          1,
          4,
          PNG_COLOR_TYPE_PALETTE,
          false,
          { 0, 1, 2 },
          { { 255, 0, 0 }, { 0, 0, 255 }, { 9, 8, 7 } },
          { 0, 128 },
          {},
          { qRgba(0, 0, 0, 0), qRgba(0, 0, 255, 128), qRgb(9, 8, 7) } },
        { "8-bit grey and alpha",
          2,
          1,
          8,
          PNG_COLOR_TYPE_GRAY_ALPHA,
          false,
          { 40, 255, 250, 64 },
          {},
          {},
          {},
          { qRgb(40, 40, 40), qRgba(250, 250, 250, 64) } },
        { "1-bit grey",
          3,
          1,
          1,
          PNG_COLOR_TYPE_GRAY,
          false,
          { 1, 0, 1 },
          {},
          {},
          {},
          { qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 255, 255) } },
    };
    for (const PngCase &c : cases) {
        const QString file = path(QString("%1.png").arg(c.what));
        writePng(file, c);
        // Expected pixels are listed row by row, so index i goes to (i % width, i / width).
        QImage want(c.width, c.height, QImage::Format_ARGB32);
        for (int i = 0; i < c.width * c.height; ++i)
            want.setPixel(i % c.width, i / c.width, c.want[size_t(i)]);
        const DecodedImage first = decodeImageFile(file);
        ASSERT_TRUE(first.ok()) << c.what << ": " << first.error.toStdString();
        expectPixels(first.image, want, 0, c.what);
        // Decoding the same file a second time must give an identical image.
        EXPECT_EQ(decodeImageFile(file).image, first.image) << c.what << " decoded twice";
    }

    // Adam7 spreads a picture over seven passes: 9 x 9 covers all of them.
    PngCase interlaced {
        "interlaced rgba", 9, 9, 8, PNG_COLOR_TYPE_RGB_ALPHA, true, {}, {}, {}, {}, {}
    };
    QImage want(9, 9, QImage::Format_ARGB32);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            // Every value stays within a byte: x * 20 reaches 160, x * y reaches 64, and alpha
            // runs from 255 down to 239.
            const QRgb p = qRgba(x * 20, y * 20, x * y, 255 - x - y);
            // Four samples per pixel, so perRow in writePng comes out 9 * 4 = 36.
            interlaced.samples.insert(interlaced.samples.end(),
                                      { qRed(p), qGreen(p), qBlue(p), qAlpha(p) });
            want.setPixel(x, y, p);
        }
    }
    writePng(path("interlaced.png"), interlaced);
    expectPixels(decodeImageFile(path("interlaced.png")).image, want, 0, interlaced.what);
}

TEST_F(ImageIo, PngSizeIsCheckedBeforeDecoding)
{
    // The signature, a header for 60000 x 60000 pixels and an empty data
    // chunk: the size alone refuses it before any pixel is decoded.
    auto bigEndian = [](quint32 v) {
        // Big-endian, the byte order PNG uses for lengths, sizes and CRCs.
        const char b[4] = { char(v >> 24), char(v >> 16), char(v >> 8), char(v) };
        return QByteArray(b, 4);
    };
    auto chunk = [&](const QByteArray &typeAndData) {
        // The CRC covers the chunk type and data but not the length field, as the PNG format
        // requires.
        const auto crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(typeAndData.constData()),
                                       uInt(typeAndData.size())));
        // The length counts data only, so the four type bytes are subtracted; the IDAT chunk gets
        // length 0.
        return bigEndian(quint32(typeAndData.size() - 4)) + typeAndData + bigEndian(crc);
    };
    writeBytes(path("huge.png"),
               QByteArray("\x89PNG\r\n\x1A\n", 8)
                   + chunk(QByteArray("IHDR", 4) + bigEndian(60000) + bigEndian(60000)
                           + QByteArray("\x08\x06\0\0\0", 5))
                   + chunk(QByteArray("IDAT", 4)));
    const DecodedImage d = decodeImageFile(path("huge.png"));
    EXPECT_FALSE(d.ok());
    EXPECT_TRUE(d.error.contains("unusable size")) << d.error.toStdString();
    // The error also has to name the path, as FailuresNameTheFile checks for every failure.
    EXPECT_TRUE(d.error.contains(path("huge.png"))) << d.error.toStdString();
}

TEST_F(ImageIo, Jpeg2000PaletteValuesBeyondTheirPrecisionSaturate)
{
    // A gray code stream behind a one-entry palette whose signed 25-bit
    // column holds 2^31 - 1: a value far above what 25 bits hold, which
    // still has to come out as full white, not wrap round to black.
    writeJpeg2000(path("gray.j2k"), { "gray", 1, true });
    // The code stream written above goes inside the jp2c box, behind a hand-built header.
    const QByteArray stream = readAll(path("gray.j2k"));
    ASSERT_FALSE(stream.isEmpty());
    // A box's length counts its own 8 bytes of length and type, then the content.
    auto box = [](const char *type, const QByteArray &content) {
        const quint32 n = quint32(8 + content.size());
        const char length[4] = { char(n >> 24), char(n >> 16), char(n >> 8), char(n) };
        return QByteArray(length, 4) + QByteArray(type, 4) + content;
    };
    const QByteArray header = box("ihdr", QByteArray("\0\0\0\x02\0\0\0\x03\0\x01\x07\x07\0\0", 14))
        + box("colr", QByteArray("\x01\0\0\0\0\0\x11", 7))
        + box("pclr", QByteArray("\0\x01\x01\x98\x7F\xFF\xFF\xFF", 8))
        + box("cmap", QByteArray("\0\0\x01\0", 4));
    // The file is the signature box, ftyp, jp2h holding the four header boxes, then jp2c holding
    // the stream.
    const QByteArray file = QByteArray("\0\0\0\x0CjP  \r\n\x87\n", 12)
        + box("ftyp", QByteArray("jp2 \0\0\0\0jp2 ", 12)) + box("jp2h", header)
        + box("jp2c", stream);
    writeBytes(path("palette.jp2"), file);
    const DecodedImage d = decodeImageFile(path("palette.jp2"));
    ASSERT_TRUE(d.ok()) << d.error.toStdString();
    ASSERT_EQ(d.image.size(), QSize(3, 2));
    // (0,0) and (2,1) are opposite corners of the 3 x 2 picture; both must be white.
    EXPECT_EQ(d.image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(d.image.pixel(2, 1), qRgb(255, 255, 255));
}

TEST_F(ImageIo, FormatIsToldByContentNotName)
{
    // The extensions name other formats than the content, and decoding must still give the
    // picture.
    writeTiff(path("tiff-named.png"), { "rgb", 3, COMPRESSION_NONE, false });
    writeJpeg2000(path("jp2-named.bmp"), { "rgb", 3, false });
    expectPixels(decodeImageFile(path("tiff-named.png")).image, expectedPicture(false, false), 0,
                 "tiff named png");
    expectPixels(decodeImageFile(path("jp2-named.bmp")).image, expectedPicture(false, false), 0,
                 "jp2 named bmp");
}

TEST_F(ImageIo, FailuresNameTheFile)
{
    writeTiff(path("whole.tif"), { "rgb", 3, COMPRESSION_LZW, false });
    writeJpeg2000(path("whole.jp2"), { "rgb", 3, false });
    writeJpeg2000(path("whole.j2k"), { "rgb", 3, true });
    const QImage png = expectedPicture(false, false);
    ASSERT_TRUE(png.save(path("whole.png"), "png"));
    for (const char *name : { "whole.tif", "whole.jp2", "whole.j2k", "whole.png" }) {
        const QByteArray bytes = readAll(path(name));
        // Each whole file must exceed 40 bytes, so its first half still holds more than 20 and
        // ends partway through.
        ASSERT_GT(bytes.size(), 40) << name;
        writeBytes(path(QString("cut-") + name), bytes.left(bytes.size() / 2));
    }
    // A text file, an empty file and a folder with a picture name cover input that is no picture
    // at all.
    writeBytes(path("notes.png"), "this is not a picture");
    writeBytes(path("empty.jp2"), "");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));

    // An empty says, as for the cut PNG, matches any message, and so does the empty path against
    // contains, so those cases check fewer things than the others.
    const struct
    {
        QString file;
        const char *says;
    } cases[] = {
        { path("cut-whole.tif"), "TIFF" },
        { path("cut-whole.jp2"), "JPEG 2000" },
        { path("cut-whole.j2k"), "JPEG 2000" },
        { path("cut-whole.png"), "" },
        { path("notes.png"), "format" },
        { path("empty.jp2"), "format" },
        { path("missing.png"), "not found" },
        { path("folder.png"), "Not a file" },
        { QString(), "not found" },
    };
    for (const auto &c : cases) {
        const DecodedImage d = decodeImageFile(c.file);
        EXPECT_FALSE(d.ok()) << c.file.toStdString();
        // Failure always comes with a null image.
        EXPECT_TRUE(d.image.isNull());
        EXPECT_TRUE(d.error.contains(c.file)) << d.error.toStdString();
        EXPECT_TRUE(d.error.contains(c.says)) << d.error.toStdString();
    }
}

TEST_F(ImageIo, CacheLoadsRealFilesThroughTheDefaultLoader)
{
    writeTiff(path("hall.tif"), { "rgb", 3, COMPRESSION_NONE, false });
    writeBytes(path("broken.png"), "broken");
    // Each pool entry is found by name; its folder field holds the picture's path here.
    MediaPool pool;
    pool.fill(1, "hall")->folder = path("hall.tif");
    pool.fill(2, "broken")->folder = path("broken.png");

    CpuTextureStore store;
    ImageCache cache(&store, imageFileLoader());
    // Looks up by two names and returns a slot index, or -1 when loading fails.
    const int s = cache.lookupOrLoad("roo", "hall", pool);
    ASSERT_NE(s, -1);
    EXPECT_EQ(cache.slot(s)->width, 3);
    EXPECT_EQ(cache.slot(s)->height, 2);
    // The slot's id finds the uploaded image in the store, which must hold the decoded pixels.
    expectPixels(*store.image(cache.slot(s)->id), expectedPicture(false, false), 0, "cached");

    EXPECT_EQ(cache.lookupOrLoad("roo", "broken", pool), -1);
    // The reason is kept under the two names joined by an underscore and names the failing file.
    EXPECT_TRUE(cache.missingReason("roo_broken").contains("broken.png"));
    // The failed load takes no slot, so only hall's is used.
    EXPECT_EQ(cache.usedCount(), 1);
}
