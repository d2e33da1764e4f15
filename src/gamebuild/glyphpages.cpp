#include "gamebuild/glyphpages.h"

#include "base/files.h"
#include "base/text.h"
#include "model/data/project.h"
#include "model/format/codepages.h"
#include "model/texts/uitext.h"
#include "platform/fonts/fontresolver.h"
#include "platform/zipwriter.h"

#include <QBuffer>
#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace bramblet {

namespace {

// The pages are blended by hand rather than painted: every painter call
// that touches a font takes Qt's process-wide font lock, and fonts drawn on
// several threads queued up on it. The rounding below is the raster
// engine's own, so the pages come out byte for byte as painted ones did.

// x * a / 255 on all four channels, rounded as the raster engine rounds
// solid colour fills (the tints).
inline quint32 byteMul(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

// x * a / 255 rounded exactly, as the raster engine's image blends do.
inline quint32 byteMulExact(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a + 0x800080;
    t = ((t + ((t >> 8) & 0xff00ff)) >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a + 0x800080;
    x = (x + ((x >> 8) & 0xff00ff)) & 0xff00ff00;
    return x | t;
}

// Premultiplied `source` over `dest`.
inline void blendOver(quint32 &dest, quint32 source)
{
    if (source >= 0xff000000u)
        dest = source;
    else if (source != 0)
        dest = source + byteMulExact(dest, 255 - (source >> 24));
}

// The part of a glyph image that holds ink; clear pixels change nothing.
QRect inkBounds(const QImage &glyph)
{
    int left = glyph.width(), right = -1, top = glyph.height(), bottom = -1;
    for (int y = 0; y < glyph.height(); ++y) {
        const quint32 *line = reinterpret_cast<const quint32 *>(glyph.constScanLine(y));
        for (int x = 0; x < glyph.width(); ++x) {
            if (line[x] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = y;
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Draws the `ink` part of `glyph` (premultiplied) at (x, y) onto an opaque
// page, each pixel first passed through `tint`; pixels off the page are
// dropped.
template<typename Tint>
void drawGlyph(QImage &page, int x, int y, const QImage &glyph, const QRect &ink, Tint tint)
{
    if (ink.isEmpty())
        return;
    const int x0 = std::max(ink.left(), -x), x1 = std::min(ink.right() + 1, page.width() - x);
    const int y0 = std::max(ink.top(), -y), y1 = std::min(ink.bottom() + 1, page.height() - y);
    for (int gy = y0; gy < y1; ++gy) {
        const quint32 *in = reinterpret_cast<const quint32 *>(glyph.constScanLine(gy));
        quint32 *out = reinterpret_cast<quint32 *>(page.scanLine(y + gy)) + x;
        for (int gx = x0; gx < x1; ++gx)
            blendOver(out[gx], tint(in[gx], gy));
    }
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QList<int> usedFontSlots(const Project &project)
{
    QList<int> used;
    for (int n = 1; n <= kFonts && !project.fonts.key(n).isEmpty(); ++n)
        used << n;
    return used;
}

// Runs `perFont` for every used font on at most one worker per core, each
// worker taking the next font when it is done with one, so only as many
// fonts are in memory as there are workers. Tells the status of each font
// in slot order from the calling thread. Returns the first error by slot.
QString forEachFontInParallel(const Project &project, QStringList *substituted,
                              const FontProgress &progress,
                              const std::function<QString(int slot, const GameFont &)> &perFont)
{
    if (QString problem = fontSizeProblem(project); !problem.isEmpty())
        return problem;
    const QList<int> used = usedFontSlots(project);
    QList<GameFont> fontsUsed;
    for (int n : used) {
        fontsUsed << project.fonts.at(n);
        if (substituted && !fonts::resolveFace(fontsUsed.last().name).installed
            && !substituted->contains(fontsUsed.last().name))
            *substituted << fontsUsed.last().name;
    }
    std::vector<std::promise<QString>> done(size_t(used.size()));
    std::atomic<int> next { 0 };
    const int workers =
        std::max(1, std::min(int(used.size()), std::max(1, QThread::idealThreadCount())));
    std::vector<std::thread> running;
    for (int w = 0; w < workers; ++w) {
        running.emplace_back([&] {
            for (int i = next++; i < used.size(); i = next++)
                done[size_t(i)].set_value(perFont(used[i], fontsUsed[i]));
        });
    }
    QString error;
    for (int i = 0; i < used.size(); ++i) {
        if (progress)
            progress(used[i]);
        const QString e = done[size_t(i)].get_future().get();
        if (error.isEmpty())
            error = e;
    }
    for (std::thread &t : running)
        t.join();
    return error;
}

} // namespace

QString fontSizeProblem(const Project &project)
{
    for (const int slot : usedFontSlots(project)) {
        const GameFont &f = project.fonts.at(slot);
        if (f.size < fonts::kSmallestGameFontPoints || f.size > fonts::kLargestGameFontPoints)
            return uiText(UiText::FontHasTheSize)
                .arg(QString::number(slot), f.name, QString::number(f.size),
                     QString::number(fonts::kSmallestGameFontPoints),
                     QString::number(fonts::kLargestGameFontPoints));
    }
    return {};
}

GlyphGrid glyphGrid(int maxWidth, int maxHeight, int style, int shadow)
{
    GlyphGrid g;
    int add = 2; // the always-added pixel and the one for sizes of 2 points and more
    if (style > 0)
        ++add;
    if (style == 3)
        ++add;
    if (shadow > 0)
        add += 3;
    g.cellWidth = maxWidth + 5 + add;
    g.cellHeight = maxHeight + add;
    g.columns = kGlyphPageSize / g.cellWidth;
    g.rows = kGlyphPageSize / g.cellHeight;
    if (g.columns > 0 && g.rows > 0)
        g.pages = kGlyphCount / (g.columns * g.rows) + 1;
    return g;
}

QString glyphPageFileName(int slot, int page)
{
    return QStringLiteral("font%1.pn%2").arg(slot).arg(page);
}

QString glyphMetricsFileName(int slot)
{
    return QStringLiteral("fontdata.00%1").arg(slot);
}

QString fontArchiveName(int slot)
{
    return QStringLiteral("font.00%1").arg(slot);
}

GlyphPages renderGlyphPages(const GameFont &f)
{
    QList<QImage> pages;
    GlyphPages out = renderGlyphPages(f, [&](int, const QImage &page) {
        pages << page;
        return QString();
    });
    out.pages = pages;
    return out;
}

GlyphPages renderGlyphPages(const GameFont &f, const PageSink &sink)
{
    GlyphPages out;
    const QFont font = fonts::gameFont(f.name, f.size, f.bold, f.italic);
    const QFontMetrics fm(font);
    const QString set = charsetName(f.charset);
    QChar chars[256];
    int maxWidth = 0;
    const int maxHeight = fm.height();
    // Every metric is taken once here: each call on the font locks Qt's
    // process-wide font database, which is what kept parallel builds from
    // drawing several fonts at a time.
    int advance[256] = {}, inkWidth[256] = {};
    for (int b = kFirstGlyph; b <= 255; ++b) {
        chars[b] = QChar(charToUnicode(set, quint8(b)));
        advance[b] = fm.horizontalAdvance(chars[b]);
        inkWidth[b] = fm.boundingRect(chars[b]).width();
        maxWidth = std::max(maxWidth, advance[b]);
    }
    const GlyphGrid g = glyphGrid(maxWidth, maxHeight, f.style, f.shadow);
    out.grid = g;
    if (g.columns == 0 || g.rows == 0) {
        out.error = uiText(UiText::FontPointsIsTooLargeFor)
                        .arg(f.name)
                        .arg(f.size)
                        .arg(g.cellWidth)
                        .arg(g.cellHeight);
        return out;
    }

    int width[256] = {}, abc[256] = {};
    // Each glyph is drawn once, white on clear, with room for slanted
    // strokes; every shadow, outline and face is a tinted copy of it.
    const int pad = std::max(8, maxHeight / 2);
    const QSize glyphSize(maxWidth + 3 * pad, maxHeight + 2 * pad);
    static constexpr quint32 kShadowGreys[4] = { 0, 0xff444444u, 0xff888888u, 0xffccccccu };
    const QPoint outline[6] = { { 2, 3 }, { 4, 1 }, { 2, 2 }, { 3, 1 }, { 4, 2 }, { 3, 3 } };

    // One painter draws every glyph of the font: a painter's font is looked
    // up in the font database when it is set, under the same lock.
    QImage glyphCanvas(glyphSize, QImage::Format_ARGB32_Premultiplied);
    QPainter gp(&glyphCanvas);
    gp.setFont(font);
    gp.setPen(Qt::white);
    const QPointF glyphOrigin(pad, pad + fm.ascent());

    // The face's grey for each glyph row: glyph row i lands on cell row
    // d = i - pad + 1; rows outside the cell are left out.
    std::vector<quint32> faceGrey(glyphSize.height(), 0);
    for (int i = 0; i < glyphSize.height(); ++i) {
        const int d = i - pad + 1;
        if (d >= 1 && d <= g.cellHeight) {
            const int v = faceRowValue(d, g.cellHeight);
            int level = 255;
            if (f.fill == 1)
                level = std::min(255, 270 - v);
            else if (f.fill == 2)
                level = std::min(255, v + 120);
            else
                level = d % 2 == 1 ? 0xBB : 0xFF;
            faceGrey[i] = qRgb(level, level, level);
        }
    }

    QImage colour(kGlyphPageSize, kGlyphPageSize, QImage::Format_ARGB32);
    QImage alpha(kGlyphPageSize, kGlyphPageSize, QImage::Format_ARGB32);
    int b = kFirstGlyph;
    for (int k = 1; k <= g.pages; ++k) {
        colour.fill(QColor(0x80, 0x80, 0x80));
        alpha.fill(Qt::black);
        for (int r = 1; r <= g.rows; ++r) {
            for (int c = 1; c <= g.columns && b < 255; ++c, ++b) {
                const int x = (c - 1) * g.cellWidth - pad, y = (r - 1) * g.cellHeight - pad;
                gp.setCompositionMode(QPainter::CompositionMode_Source);
                gp.fillRect(glyphCanvas.rect(), Qt::transparent);
                gp.setCompositionMode(QPainter::CompositionMode_SourceOver);
                gp.drawText(glyphOrigin, QString(chars[b]));
                const QImage &glyph = glyphCanvas;
                const QRect ink = inkBounds(glyph);
                width[b] = advance[b];
                abc[b] = inkWidth[b] + 5;
                // The glyph in one colour: its coverage times that colour.
                const auto asIs = [](quint32 pixel, int) {
                    return pixel;
                };
                const auto inBlack = [](quint32 pixel, int) {
                    return pixel & 0xff000000u;
                };
                auto both = [&](int dx, int dy, auto onColour, auto onAlpha) {
                    drawGlyph(colour, x + dx, y + dy, glyph, ink, onColour);
                    drawGlyph(alpha, x + dx, y + dy, glyph, ink, onAlpha);
                };
                if (f.shadow > 0) {
                    const quint32 grey = kShadowGreys[std::min(f.shadow, 3)];
                    both(6, 5, inBlack,
                         [grey](quint32 pixel, int) { return byteMul(grey, pixel >> 24); });
                }
                if (f.style == 1 || f.style == 3) {
                    both(2, 1, inBlack, asIs);
                    ++width[b];
                }
                if (f.style == 2 || f.style == 3) {
                    drawGlyph(colour, x + 4, y + 3, glyph, ink, inBlack);
                    drawGlyph(alpha, x + 3, y + 3, glyph, ink, asIs);
                    ++width[b];
                }
                if (f.style == 3) {
                    for (const QPoint &o : outline)
                        both(o.x(), o.y(), inBlack, asIs);
                }
                if (f.fill >= 1 && f.fill <= 3) {
                    const auto inFaceGrey = [&](quint32 pixel, int row) {
                        return byteMul(faceGrey[row], pixel >> 24);
                    };
                    both(3, 2, inFaceGrey, asIs);
                } else {
                    both(3, 2, asIs, asIs);
                }
            }
        }
        // The colour page takes its alpha in place: it is cleared for the
        // next page anyway.
        for (int py = 0; py < kGlyphPageSize; ++py) {
            QRgb *line = reinterpret_cast<QRgb *>(colour.scanLine(py));
            const QRgb *a = reinterpret_cast<const QRgb *>(alpha.constScanLine(py));
            for (int px = 0; px < kGlyphPageSize; ++px)
                line[px] = qRgba(qRed(line[px]), qGreen(line[px]), qBlue(line[px]),
                                 px == 0 ? 0 : qBlue(a[px]));
        }
        if (const QString error = sink(k, colour); !error.isEmpty()) {
            out.error = error;
            return out;
        }
    }

    QStringList lines = { QString::number(g.pages), QString::number(g.cellWidth),
                          QString::number(g.cellHeight), QString::number(g.columns),
                          QString::number(g.rows) };
    for (int c = kFirstGlyph; c <= 255; ++c)
        lines << QStringLiteral("%1;%2").arg(width[c]).arg(abc[c]);
    out.metrics = toCp1252(joinLinesCrlf(lines));
    return out;
}

QString writeFontsArchive(const Project &project, const QString &fontsArchivePath,
                          QStringList *substituted, const FontProgress &progress)
{
    QTemporaryDir scratch(QFileInfo(fontsArchivePath).absolutePath() + "/.fonts-XXXXXX");
    if (!scratch.isValid())
        return scratch.errorString();
    // Each font's pages go into its archive as soon as they are drawn.
    const QString error =
        forEachFontInParallel(project, substituted, progress, [&](int slot, const GameFont &font) {
            QList<ZipMember> members;
            const GlyphPages drawn = renderGlyphPages(font, [&](int k, const QImage &page) {
                members.append({ glyphPageFileName(slot, k), pngBytes(page) });
                return QString();
            });
            if (!drawn.error.isEmpty())
                return drawn.error;
            members.append({ glyphMetricsFileName(slot), drawn.metrics });
            const QString archive = scratch.filePath(fontArchiveName(slot));
            ArchiveWriteFailure failure;
            if (!writeZipArchive(archive, members, ZipMethod::Deflated, 9, &failure))
                return QDir::toNativeSeparators(archive) + u' ' + failure.systemReason;
            return QString();
        });
    if (!error.isEmpty())
        return error;
    ZipWriter fontsDat(fontsArchivePath);
    fontsDat.setCompressionLevel(0);
    bool ok = fontsDat.open();
    for (int slot : usedFontSlots(project)) {
        if (!ok)
            break;
        ok = fontsDat.addFile(fontArchiveName(slot), scratch.filePath(fontArchiveName(slot)),
                              ZipMethod::Stored);
    }
    if (!ok || !fontsDat.commit()) {
        fontsDat.cancel();
        return QDir::toNativeSeparators(fontsArchivePath) + u' ' + fontsDat.failure().systemReason;
    }
    return {};
}

QString writeLooseGlyphPages(const Project &project, const QString &folder,
                             QStringList *substituted, const FontProgress &progress)
{
    const QDir dir(folder);
    return forEachFontInParallel(
        project, substituted, progress, [&](int slot, const GameFont &font) {
            const GlyphPages drawn = renderGlyphPages(font, [&](int k, const QImage &page) {
                const QString path = dir.filePath(QStringLiteral("font%1_%2.png").arg(slot).arg(k));
                QString e;
                if (!writeFileAtomically(path, pngBytes(page), &e))
                    return QDir::toNativeSeparators(path) + u' ' + e;
                return QString();
            });
            if (!drawn.error.isEmpty())
                return drawn.error;
            const QString path = dir.filePath(glyphMetricsFileName(slot));
            if (QString e; !writeFileAtomically(path, drawn.metrics, &e))
                return QDir::toNativeSeparators(path) + u' ' + e;
            return QString();
        });
}

int faceRowValue(int row, int cellHeight)
{
    // 150 / cellHeight x row, rounded half to even, in integers: in doubles
    // an exact half such as 150 / 36 x 15 comes out a hair above it.
    const int numerator = 150 * row;
    int q = numerator / cellHeight;
    const int twiceRest = 2 * (numerator % cellHeight);
    if (twiceRest > cellHeight || (twiceRest == cellHeight && q % 2 == 1))
        ++q;
    return q;
}

} // namespace bramblet
