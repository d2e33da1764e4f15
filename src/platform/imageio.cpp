/*
 * Turns a picture file into a 32-bit ARGB QImage, or into a one-line reason that names the file.
 * decodeImageFile checks the path, peeks at the first twelve bytes and lets sniff pick a decoder.
 * PNG and JPEG 2000 files are read whole into memory and fed to libpng and OpenJPEG through
 * in-memory read callbacks, TIFF is reopened by path through libtiff, and anything else goes to
 * QImageReader. Each direct decoder checks the declared sides with tooLarge before allocating, and
 * routes the library's error text into a string that fail wraps as the result.
 */
#include "platform/imageio.h"

#include "jpeg2000header.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <vector>

#include <csetjmp>
#include <cstdio>

#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>

namespace bramblet {

namespace {

// Jp2 is the boxed file and J2k the bare code stream; decodeJpeg2000 needs to know which, because
// they take different OpenJPEG codecs.
enum class Format { Other, Png, Tiff, Jp2, J2k };

Format sniff(const QByteArray &head)
{
    // A head shorter than the signature never matches, so an empty or tiny file falls through to
    // Other and is handed to Qt.
    auto starts = [&](const char *magic, int n) {
        return head.size() >= n && std::memcmp(head.constData(), magic, size_t(n)) == 0;
    };
    if (starts("\x89PNG\r\n\x1A\n", 8))
        return Format::Png;
    // Both TIFF byte orders, each in its two header variants.
    if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4))
        return Format::Tiff;
    if (starts("\0\0\0\x0CjP  \r\n\x87\n", 12))
        return Format::Jp2;
    if (starts("\xFF\x4F\xFF\x51", 4))
        return Format::J2k;
    return Format::Other;
}

// A null image makes DecodedImage::ok() false; `text` is the reason shown.
DecodedImage fail(const QString &text)
{
    return DecodedImage { QImage(), text };
}

// The decoders we call directly keep to the same memory ceiling as
// QImageReader, so no format lets a damaged header ask for gigabytes.
bool tooLarge(qint64 width, qint64 height)
{
    // allocationLimit is in megabytes, and 0 means no limit, which is why the product is only
    // tested when limit > 0. With a 256 MB limit, limit is 268435456: 8192 x 8192 x 4 equals it
    // and passes, while 8193 x 8192 x 4 = 268468224 is refused. The 65535 cap keeps width * height
    // * 4 far inside 64 bits.
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    // The sides first: a header's 32-bit sides multiplied would overflow.
    return width <= 0 || height <= 0 || width > 65535 || height > 65535
        || (limit > 0 && width * height * 4 > limit);
}

QString sizeText(qint64 width, qint64 height)
{
    return QStringLiteral("%1 x %2").arg(width).arg(height);
}

// --- TIFF --------------------------------------------------------------------

int collectTiffError(TIFF *, void *userData, const char *module, const char *fmt, va_list ap)
{
    // Keeps only the first error libtiff reports for this handle, prefixed with the module name
    // when one is given, so the message names what failed first.
    auto *text = static_cast<QString *>(userData);
    if (text->isEmpty()) {
        char buf[512];
        // A message longer than the buffer is cut at 511 characters plus the terminator.
        std::vsnprintf(buf, sizeof buf, fmt, ap);
        *text = QString::fromLocal8Bit(buf);
        if (module && *module)
            *text = QString::fromLocal8Bit(module) + QStringLiteral(": ") + *text;
    }
    // A non-zero return tells libtiff the message was handled, so it is not passed on to the
    // global handlers.
    return 1;
}

// Warnings are dropped, with the same non-zero return.
int ignoreTiffWarning(TIFF *, void *, const char *, const char *, va_list)
{
    return 1;
}

// Opens the file with handlers attached to this handle only, so error text lands in this call's
// `error`. After the size and TIFFRGBAImageOK checks, it reads the first directory through the
// RGBA interface straight into the QImage's pixel buffer, top row first.
DecodedImage decodeTiff(const QString &path)
{
    QString error;
    std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions *)> opts(TIFFOpenOptionsAlloc(),
                                                                       TIFFOpenOptionsFree);
    // `error` is declared before `tif`, so it outlives the handle whose handler writes into it.
    TIFFOpenOptionsSetErrorHandlerExtR(opts.get(), collectTiffError, &error);
    TIFFOpenOptionsSetWarningHandlerExtR(opts.get(), ignoreTiffWarning, nullptr);
    std::unique_ptr<TIFF, void (*)(TIFF *)> tif(
        TIFFOpenExt(QFile::encodeName(path).constData(), "r", opts.get()), TIFFClose);
    if (!tif)
        return fail(QStringLiteral("Damaged TIFF picture %1: %2").arg(path, error));

    uint32_t width = 0, height = 0;
    // A missing tag leaves the side at 0, which tooLarge refuses.
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    if (tooLarge(width, height))
        return fail(QStringLiteral("TIFF picture %1 has an unusable size (%2)")
                        .arg(path, sizeText(width, height)));
    // TIFFRGBAImageOK writes its reason into a caller buffer of this size.
    char why[1024] = {};
    if (!TIFFRGBAImageOK(tif.get(), why))
        return fail(QStringLiteral("TIFF picture %1 cannot be shown: %2")
                        .arg(path, QString::fromLocal8Bit(why)));

    // The RGBA interface hands out 0xAABBGGRR words, i.e. R, G, B, A bytes
    // on this little-endian machine, with the alpha already multiplied in.
    QImage image(int(width), int(height), QImage::Format_RGBA8888_Premultiplied);
    // QImage gives a null image when the allocation fails.
    if (image.isNull())
        return fail(QStringLiteral("Not enough memory for TIFF picture %1").arg(path));
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    auto *raster = reinterpret_cast<uint32_t *>(image.bits());
    // The RGBA reader fills width x height words with no gap between rows, so writing into the
    // QImage directly is only right when each row is exactly width x 4 bytes.
    if (image.bytesPerLine() != qsizetype(width) * 4
        || !TIFFReadRGBAImageOriented(tif.get(), width, height, raster, ORIENTATION_TOPLEFT, 0)) {
        return fail(QStringLiteral("Damaged TIFF picture %1: %2")
                        .arg(path, error.isEmpty() ? QStringLiteral("unreadable data") : error));
    }
    // Converts to the non-premultiplied ARGB32 that DecodedImage promises.
    return DecodedImage { image.convertToFormat(QImage::Format_ARGB32), QString() };
}

// --- PNG ---------------------------------------------------------------------
//
// Read with libpng rather than Qt: Qt's reader turns 16-bit colour pictures
// with a transparency key into noise. Every kind of PNG comes out as 8-bit
// BGRA, which is QImage::Format_ARGB32 in memory. Gamma and colour profile
// chunks are left alone: the pixels are shown as stored, as the game does.

struct PngJob
{
    // The whole file; pngRead copies from it starting at `pos`.
    const QByteArray *bytes = nullptr;
    size_t pos = 0;
    // libpng's first error text, copied here before the longjmp so that decodePng can report it.
    char message[256] = {};
    // Set when the header's sides fail tooLarge, so decodePng reports the sides instead of damage.
    bool unusableSize = false;
    png_uint_32 width = 0, height = 0;
    // Filled between setjmp and a possible longjmp, so they live here, not
    // as locals of the frame that calls setjmp.
    QImage image;
    std::vector<png_bytep> rows;
};

// libpng's error callback must not return. It records the message in the job and jumps back to the
// setjmp in runPng.
[[noreturn]] void pngError(png_structp png, png_const_charp message)
{
    auto *job = static_cast<PngJob *>(png_get_error_ptr(png));
    std::snprintf(job->message, sizeof job->message, "%s", message ? message : "");
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) { }

// Feeds libpng from the in-memory file. Asking for more than is left raises a libpng error, which
// ends in pngError and makes the decode fail as damaged; `pos` never passes the size, so the
// subtraction cannot wrap.
void pngRead(png_structp png, png_bytep out, size_t count)
{
    auto *job = static_cast<PngJob *>(png_get_io_ptr(png));
    if (count > size_t(job->bytes->size()) - job->pos)
        png_error(png, "the file ends too early");
    std::memcpy(out, job->bytes->constData() + job->pos, count);
    job->pos += count;
}

// Only plain data and the job pointer live in this frame: a longjmp from
// libpng lands back here with nothing to unwind.
bool runPng(PngJob *job)
{
    // The job is the error pointer that pngError reads and, through png_set_read_fn, also the io
    // pointer that pngRead reads.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, pngError, pngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Any later png_error returns here with a non-zero value; the structs are freed and
    // job->message holds the reason.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, job, pngRead);
    png_read_info(png, info);

    job->width = png_get_image_width(png, info);
    job->height = png_get_image_height(png, info);
    if (tooLarge(job->width, job->height)) {
        job->unusableSize = true;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    const int colourType = png_get_color_type(png, info);
    // Palettes and keys to RGBA, small greys to 8 bits, 16 bits to 8 with
    // rounding; the key is matched on the 16-bit values before they shrink.
    png_set_expand(png);
    png_set_scale_16(png);
    // Grey and grey-with-alpha pictures become RGB, so every colour type ends with three colour
    // channels.
    if (!(colourType & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    // Adds an opaque alpha after the colour only where the picture has none; alpha that is stored
    // or expanded from a key is kept.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Gives B, G, R, A bytes, which on little-endian is the 0xAARRGGBB word of Format_ARGB32.
    png_set_bgr(png);
    // Lets png_read_image run every interlace pass into the same rows.
    png_set_interlace_handling(png);
    // Applies the transforms to `info`, so rowbytes below reports the transformed layout.
    png_read_update_info(png, info);

    job->image = QImage(int(job->width), int(job->height), QImage::Format_ARGB32);
    // After the transforms each row must be width x 4 bytes, or libpng would write past the QImage
    // rows.
    if (job->image.isNull() || png_get_rowbytes(png, info) != size_t(job->width) * 4) {
        std::snprintf(job->message, sizeof job->message, "%s",
                      job->image.isNull() ? "not enough memory" : "unexpected pixel layout");
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // The row pointers aim at the image's own scanlines, so libpng decodes straight into the
    // result.
    job->rows.resize(job->height);
    for (png_uint_32 y = 0; y < job->height; ++y)
        job->rows[y] = job->image.scanLine(int(y));
    png_read_image(png, job->rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// A successful run returns the image. A failure gives the size message when unusableSize was set,
// and otherwise the recorded libpng text, or "unreadable data" when none was recorded.
DecodedImage decodePng(const QString &path, const QByteArray &bytes)
{
    // png_set_bgr's byte order matches Format_ARGB32 only on little-endian.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    PngJob job;
    job.bytes = &bytes;
    if (runPng(&job))
        return DecodedImage { job.image, QString() };
    if (job.unusableSize)
        return fail(QStringLiteral("PNG picture %1 has an unusable size (%2)")
                        .arg(path, sizeText(job.width, job.height)));
    return fail(QStringLiteral("Damaged PNG picture %1: %2")
                    .arg(path,
                         job.message[0] ? QString::fromLocal8Bit(job.message)
                                        : QStringLiteral("unreadable data")));
}

// --- JPEG 2000 ---------------------------------------------------------------

struct MemoryStream
{
    const QByteArray *data = nullptr;
    qint64 pos = 0;
};

// OpenJPEG takes (OPJ_SIZE_T)-1 as end of stream; a short read near the end returns only the bytes
// that are left.
OPJ_SIZE_T streamRead(void *buffer, OPJ_SIZE_T count, void *user)
{
    auto *s = static_cast<MemoryStream *>(user);
    const qint64 left = s->data->size() - s->pos;
    if (left <= 0)
        return OPJ_SIZE_T(-1);
    const qint64 n = std::min<qint64>(qint64(count), left);
    std::memcpy(buffer, s->data->constData() + s->pos, size_t(n));
    s->pos += n;
    return OPJ_SIZE_T(n);
}

// Clamps the target to the buffer and reports the distance actually moved. Example: at pos 100 of
// a 150-byte buffer, a skip of 80 stops at 150 and returns 50.
OPJ_OFF_T streamSkip(OPJ_OFF_T count, void *user)
{
    auto *s = static_cast<MemoryStream *>(user);
    const qint64 target = std::clamp<qint64>(s->pos + count, 0, s->data->size());
    const qint64 moved = target - s->pos;
    s->pos = target;
    return moved;
}

// Seeking exactly to the end is accepted; a position before 0 or past the end fails.
OPJ_BOOL streamSeek(OPJ_OFF_T to, void *user)
{
    auto *s = static_cast<MemoryStream *>(user);
    if (to < 0 || to > s->data->size())
        return OPJ_FALSE;
    s->pos = to;
    return OPJ_TRUE;
}

// Keeps only the first error, trimmed of surrounding whitespace such as a trailing newline.
void collectOpjError(const char *msg, void *user)
{
    auto *text = static_cast<QString *>(user);
    if (text->isEmpty())
        *text = QString::fromLocal8Bit(msg).trimmed();
}

void ignoreOpjMessage(const char *, void *) { }

// One sample scaled to 0..255 whatever its precision and sign. A palette
// may hand out values beyond the precision it declares, so the arithmetic
// is done in 64 bits and the result saturates.
inline int sample8(const opj_image_comp_t &c, int x, int y, int width, int height)
{
    // The pixel position scales from the full size to the component's own size. A half-width
    // component with c.w = 50 under width 100 reads column 21 for x = 43.
    const int cx = int(qint64(x) * c.w / width);
    const int cy = int(qint64(y) * c.h / height);
    qint64 v = c.data[size_t(cy) * c.w + size_t(cx)];
    // The clamp to 1..31 keeps the shifts defined and keeps the divisor (2^prec - 1) from being
    // zero.
    const int prec = int(std::clamp<OPJ_UINT32>(c.prec, 1, 31));
    // Signed samples are raised by half their range, so -128..127 at 8 bits becomes 0..255.
    if (c.sgnd)
        v += qint64(1) << (prec - 1);
    // 12 bits: 4095 >> 4 = 255. 4 bits: 7 x 255 / 15 = 119. 1 bit: 1 x 255 / 1 = 255.
    if (prec > 8)
        v >>= (prec - 8);
    else if (prec < 8)
        v = v * 255 / ((qint64(1) << prec) - 1);
    return int(std::clamp<qint64>(v, 0, 255));
}

// Checks the header's layout before OpenJPEG sees the bytes, then decodes from memory. It maps the
// components to grey, grey and alpha, colour, or colour and alpha, and converts sYCC to RGB pixel
// by pixel into an ARGB32 image.
DecodedImage decodeJpeg2000(const QString &path, const QByteArray &bytes, Format format)
{
    QString error;
    // The decoder sets itself up from the header's tile and component
    // counts before anything of ours could look at them.
    const std::optional<Jpeg2000Layout> layout = readJpeg2000Layout(bytes, &error);
    if (!layout)
        return fail(QStringLiteral("Damaged JPEG 2000 picture %1: %2").arg(path, error));
    if (tooLarge(layout->width, layout->height))
        return fail(QStringLiteral("JPEG 2000 picture %1 has an unusable size (%2)")
                        .arg(path, sizeText(layout->width, layout->height)));
    // The layout check uses the same allocation limit as tooLarge, converted to bytes.
    const QString problem =
        jpeg2000LayoutProblem(*layout, qint64(QImageReader::allocationLimit()) * 1024 * 1024);
    if (!problem.isEmpty())
        return fail(QStringLiteral("JPEG 2000 picture %1 cannot be shown: %2").arg(path, problem));
    std::unique_ptr<opj_codec_t, void (*)(opj_codec_t *)> codec(
        opj_create_decompress(format == Format::Jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K),
        opj_destroy_codec);
    // A 64 KiB chunk size for an input stream; the callbacks below supply the data.
    std::unique_ptr<opj_stream_t, void (*)(opj_stream_t *)> stream(opj_stream_create(1 << 16, true),
                                                                   opj_stream_destroy);
    if (!codec || !stream)
        return fail(QStringLiteral("Cannot start the JPEG 2000 decoder for %1").arg(path));
    opj_set_error_handler(codec.get(), collectOpjError, &error);
    opj_set_warning_handler(codec.get(), ignoreOpjMessage, nullptr);
    opj_set_info_handler(codec.get(), ignoreOpjMessage, nullptr);

    // `mem` lives in this frame and the stream keeps only its address, so it must outlive every
    // decoder call below.
    MemoryStream mem { &bytes, 0 };
    opj_stream_set_user_data(stream.get(), &mem, nullptr);
    // Tells OpenJPEG the total length, so it knows where the data ends.
    opj_stream_set_user_data_length(stream.get(), OPJ_UINT64(bytes.size()));
    opj_stream_set_read_function(stream.get(), streamRead);
    opj_stream_set_skip_function(stream.get(), streamSkip);
    opj_stream_set_seek_function(stream.get(), streamSeek);

    opj_dparameters_t params;
    // The defaults decode every resolution level and every layer.
    opj_set_default_decoder_parameters(&params);
    auto damaged = [&] {
        return fail(QStringLiteral("Damaged JPEG 2000 picture %1: %2")
                        .arg(path, error.isEmpty() ? QStringLiteral("unreadable data") : error));
    };
    if (!opj_setup_decoder(codec.get(), &params))
        return damaged();

    opj_image_t *raw = nullptr;
    // The header image is freed before returning, in case opj_read_header made one before failing.
    if (!opj_read_header(stream.get(), codec.get(), &raw)) {
        opj_image_destroy(raw);
        return damaged();
    }
    std::unique_ptr<opj_image_t, void (*)(opj_image_t *)> img(raw, opj_image_destroy);
    const qint64 gridW = qint64(img->x1) - img->x0;
    const qint64 gridH = qint64(img->y1) - img->y0;
    // Checks the size the decoder itself took from the header, and that there is a component 0 to
    // size the output from.
    if (img->numcomps == 0 || tooLarge(gridW, gridH))
        return fail(QStringLiteral("JPEG 2000 picture %1 has an unusable size (%2)")
                        .arg(path, sizeText(gridW, gridH)));
    if (!opj_decode(codec.get(), stream.get(), img.get())
        || !opj_end_decompress(codec.get(), stream.get()))
        return damaged();

    const OPJ_UINT32 n = img->numcomps;
    // sample8 indexes each component's data, so a missing buffer or an empty side counts as
    // damage.
    for (OPJ_UINT32 i = 0; i < n; ++i) {
        if (!img->comps[i].data || img->comps[i].w == 0 || img->comps[i].h == 0)
            return damaged();
    }
    if (img->color_space == OPJ_CLRSPC_CMYK || img->color_space == OPJ_CLRSPC_EYCC)
        return fail(QStringLiteral("JPEG 2000 picture %1 uses a colour space this editor does "
                                   "not show")
                        .arg(path));

    // Gray, gray + alpha, colour, colour + alpha; a component flagged as
    // alpha wins over the position.
    const bool colour = n >= 3;
    int alpha = -1;
    for (OPJ_UINT32 i = 0; i < n; ++i) {
        if (img->comps[i].alpha)
            alpha = int(i);
    }
    // With no flagged alpha, two components are grey and alpha (alpha 1), and four or more are
    // colour and alpha (alpha 3); one or three components have no alpha.
    if (alpha < 0 && (n == 2 || n >= 4))
        alpha = colour ? 3 : 1;
    // Only sYCC is converted from YCbCr; other colour pictures are taken as RGB.
    const bool ycc = colour && img->color_space == OPJ_CLRSPC_SYCC;

    // The output takes component 0's size; sample8 scales the other components to it.
    const int width = int(img->comps[0].w);
    const int height = int(img->comps[0].h);
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return fail(QStringLiteral("Not enough memory for JPEG 2000 picture %1").arg(path));
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            int r, g, b;
            if (colour) {
                r = sample8(img->comps[0], x, y, width, height);
                g = sample8(img->comps[1], x, y, width, height);
                b = sample8(img->comps[2], x, y, width, height);
                if (ycc) {
                    // Example: Y 100, Cb 128, Cr 200 gives cr = 72, so r = 100 + 100.9 → 201, g =
                    // 100 − 51.4 → 49 and b = 100.
                    const double yy = r, cb = g - 128.0, cr = b - 128.0;
                    r = std::clamp(int(std::lrint(yy + 1.402 * cr)), 0, 255);
                    g = std::clamp(int(std::lrint(yy - 0.344136 * cb - 0.714136 * cr)), 0, 255);
                    b = std::clamp(int(std::lrint(yy + 1.772 * cb)), 0, 255);
                }
            } else {
                r = g = b = sample8(img->comps[0], x, y, width, height);
            }
            const int a = alpha >= 0 ? sample8(img->comps[alpha], x, y, width, height) : 255;
            // qRgba stores the alpha without multiplying it into the colour, matching
            // Format_ARGB32.
            line[x] = qRgba(r, g, b, a);
        }
    }
    return DecodedImage { image, QString() };
}

// --- everything Qt reads -----------------------------------------------------

DecodedImage decodeWithQt(const QString &path)
{
    // The format is taken from the content, so a misleading file name does not pick the wrong
    // reader.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) {
        // Unsupported formats get their own message, apart from damaged files of a known format.
        if (reader.error() == QImageReader::UnsupportedFormatError)
            return fail(QStringLiteral("Not a picture format this editor reads: %1").arg(path));
        return fail(QStringLiteral("Damaged picture %1: %2").arg(path, reader.errorString()));
    }
    // Converts to ARGB32 whatever format Qt decoded into.
    return DecodedImage { image.convertToFormat(QImage::Format_ARGB32), QString() };
}

} // namespace

DecodedImage decodeImageFile(const QString &path)
{
    const QFileInfo info(path);
    // An empty path is reported as not found.
    if (path.isEmpty() || !info.exists())
        return fail(QStringLiteral("File not found: %1").arg(path));
    if (!info.isFile())
        return fail(QStringLiteral("Not a file: %1").arg(path));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    // peek leaves the read position at 0, so readAll below still returns the whole file.
    const Format format = sniff(file.peek(12));
    switch (format) {
    case Format::Png: {
        const QByteArray bytes = file.readAll();
        file.close();
        return decodePng(path, bytes);
    }
    case Format::Tiff:
        // libtiff reopens the file by path, so this handle is closed first.
        file.close();
        return decodeTiff(path);
    case Format::Jp2:
    case Format::J2k: {
        const QByteArray bytes = file.readAll();
        file.close();
        return decodeJpeg2000(path, bytes, format);
    }
    case Format::Other:
        break;
    }
    file.close();
    return decodeWithQt(path);
}

// `error` may be null. On success an error pointer receives the empty string from DecodedImage.
std::function<QImage(const QString &path, QString *error)> imageFileLoader()
{
    return [](const QString &path, QString *error) {
        DecodedImage d = decodeImageFile(path);
        if (error)
            *error = d.error;
        return d.image;
    };
}

} // namespace bramblet
