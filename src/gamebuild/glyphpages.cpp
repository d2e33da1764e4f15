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
#include <future>
#include <vector>

namespace bramblet {

namespace {

QImage tinted(const QImage &glyph, QColor colour)
{
    QImage out = glyph;
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), colour);
    return out;
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct RenderedFont
{
    int slot = 0;
    GlyphPages pages;
    QList<QByteArray> png;
};

QList<int> usedFontSlots(const Project &project)
{
    QList<int> used;
    for (int n = 1; n <= kFonts && !project.fonts.key(n).isEmpty(); ++n)
        used << n;
    return used;
}

// All used fonts, drawn in parallel; the first failure, if any, in `error`.
QList<RenderedFont> renderAll(const Project &project, QStringList *substituted, QString *error)
{
    std::vector<std::future<RenderedFont>> running;
    for (int n : usedFontSlots(project)) {
        const GameFont font = project.fonts.at(n);
        if (substituted && !fonts::resolveFace(font.name).installed
            && !substituted->contains(font.name))
            *substituted << font.name;
        running.push_back(std::async(std::launch::async, [font, n] {
            RenderedFont r { n, renderGlyphPages(font), {} };
            for (const QImage &page : r.pages.pages)
                r.png << pngBytes(page);
            return r;
        }));
    }
    QList<RenderedFont> out;
    for (auto &f : running) {
        out << f.get();
        if (error && error->isEmpty() && !out.last().pages.error.isEmpty())
            *error = out.last().pages.error;
    }
    return out;
}

} // namespace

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
    GlyphPages out;
    const QFont font = fonts::gameFont(f.name, f.size, f.bold, f.italic);
    const QFontMetrics fm(font);
    const QString set = charsetName(f.charset);
    QChar chars[256];
    int maxWidth = 0;
    const int maxHeight = fm.height();
    for (int b = kFirstGlyph; b <= 255; ++b) {
        chars[b] = QChar(charToUnicode(set, quint8(b)));
        maxWidth = std::max(maxWidth, fm.horizontalAdvance(chars[b]));
    }
    const GlyphGrid g = glyphGrid(maxWidth, maxHeight, f.style, f.shadow);
    out.grid = g;
    if (g.columns == 0 || g.rows == 0) {
        out.error = ownText(QStringLiteral("The font \"%1\" (%2 points) is too large for its "
                                           "pages: its cells come out as %3 x %4 pixels."),
                            QStringLiteral("Die Schrift \"%1\" (%2 Punkt) ist zu groß für ihre "
                                           "Seiten: ihre Zellen wären %3 x %4 Pixel groß."))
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
    static const QColor kShadowGreys[4] = {
        {}, QColor(0x44, 0x44, 0x44), QColor(0x88, 0x88, 0x88), QColor(0xCC, 0xCC, 0xCC)
    };
    const QPoint outline[6] = { { 2, 3 }, { 4, 1 }, { 2, 2 }, { 3, 1 }, { 4, 2 }, { 3, 3 } };

    QImage colour(kGlyphPageSize, kGlyphPageSize, QImage::Format_ARGB32);
    QImage alpha(kGlyphPageSize, kGlyphPageSize, QImage::Format_ARGB32);
    int b = kFirstGlyph;
    for (int k = 1; k <= g.pages; ++k) {
        colour.fill(QColor(0x80, 0x80, 0x80));
        alpha.fill(Qt::black);
        QPainter cp(&colour), ap(&alpha);
        for (int r = 1; r <= g.rows; ++r) {
            for (int c = 1; c <= g.columns && b < 255; ++c, ++b) {
                const int x = (c - 1) * g.cellWidth - pad, y = (r - 1) * g.cellHeight - pad;
                QImage glyph(glyphSize, QImage::Format_ARGB32_Premultiplied);
                glyph.fill(Qt::transparent);
                {
                    QPainter gp(&glyph);
                    gp.setFont(font);
                    gp.setPen(Qt::white);
                    gp.drawText(QPointF(pad, pad + fm.ascent()), QString(chars[b]));
                }
                width[b] = fm.horizontalAdvance(chars[b]);
                abc[b] = fm.boundingRect(chars[b]).width() + 5;
                const QImage black = tinted(glyph, Qt::black);
                auto both = [&](int dx, int dy, const QImage &onColour, const QImage &onAlpha) {
                    cp.drawImage(x + dx, y + dy, onColour);
                    ap.drawImage(x + dx, y + dy, onAlpha);
                };
                if (f.shadow > 0)
                    both(6, 5, black, tinted(glyph, kShadowGreys[std::min(f.shadow, 3)]));
                if (f.style == 1 || f.style == 3) {
                    both(2, 1, black, glyph);
                    ++width[b];
                }
                if (f.style == 2 || f.style == 3) {
                    cp.drawImage(x + 4, y + 3, black);
                    ap.drawImage(x + 3, y + 3, glyph);
                    ++width[b];
                }
                if (f.style == 3) {
                    for (const QPoint &o : outline)
                        both(o.x(), o.y(), black, glyph);
                }
                QImage face = glyph;
                if (f.fill >= 1 && f.fill <= 3) {
                    // Row by row: glyph row i lands on cell row d = i - pad + 1.
                    QPainter fp(&face);
                    fp.setCompositionMode(QPainter::CompositionMode_SourceIn);
                    for (int i = 0; i < face.height(); ++i) {
                        const int d = i - pad + 1;
                        QColor grey = Qt::transparent;
                        if (d >= 1 && d <= g.cellHeight) {
                            const int v = roundHalfEven(150.0 / g.cellHeight * d);
                            int level = 255;
                            if (f.fill == 1)
                                level = std::min(255, 270 - v);
                            else if (f.fill == 2)
                                level = std::min(255, v + 120);
                            else
                                level = d % 2 == 1 ? 0xBB : 0xFF;
                            grey = QColor(level, level, level);
                        }
                        fp.fillRect(0, i, face.width(), 1, grey);
                    }
                }
                both(3, 2, face, glyph);
            }
        }
        cp.end();
        ap.end();
        QImage page = colour;
        for (int py = 0; py < kGlyphPageSize; ++py) {
            QRgb *line = reinterpret_cast<QRgb *>(page.scanLine(py));
            const QRgb *a = reinterpret_cast<const QRgb *>(alpha.constScanLine(py));
            for (int px = 0; px < kGlyphPageSize; ++px)
                line[px] = qRgba(qRed(line[px]), qGreen(line[px]), qBlue(line[px]),
                                 px == 0 ? 0 : qBlue(a[px]));
        }
        out.pages << page;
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
                          QStringList *substituted)
{
    QString error;
    const QList<RenderedFont> fontsDrawn = renderAll(project, substituted, &error);
    if (!error.isEmpty())
        return error;
    QTemporaryDir scratch(QFileInfo(fontsArchivePath).absolutePath() + "/.fonts-XXXXXX");
    if (!scratch.isValid())
        return scratch.errorString();
    ZipWriter fontsDat(fontsArchivePath);
    fontsDat.setCompressionLevel(0);
    bool ok = fontsDat.open();
    for (const RenderedFont &r : fontsDrawn) {
        if (!ok)
            break;
        QList<ZipMember> members;
        for (int k = 0; k < r.png.size(); ++k)
            members.append({ glyphPageFileName(r.slot, k + 1), r.png[k] });
        members.append({ glyphMetricsFileName(r.slot), r.pages.metrics });
        const QString archive = scratch.filePath(fontArchiveName(r.slot));
        ArchiveWriteFailure failure;
        if (!writeZipArchive(archive, members, ZipMethod::Deflated, 9, &failure))
            return archive + u' ' + failure.systemReason;
        ok = fontsDat.addFile(fontArchiveName(r.slot), archive, ZipMethod::Stored);
    }
    if (!ok || !fontsDat.commit()) {
        fontsDat.cancel();
        return fontsArchivePath + u' ' + fontsDat.failure().systemReason;
    }
    return {};
}

QString writeLooseGlyphPages(const Project &project, const QString &folder,
                             QStringList *substituted)
{
    QString error;
    const QList<RenderedFont> fontsDrawn = renderAll(project, substituted, &error);
    if (!error.isEmpty())
        return error;
    const QDir dir(folder);
    for (const RenderedFont &r : fontsDrawn) {
        for (int k = 0; k < r.png.size(); ++k) {
            const QString path =
                dir.filePath(QStringLiteral("font%1_%2.png").arg(r.slot).arg(k + 1));
            if (QString e; !writeFileAtomically(path, r.png[k], &e))
                return e;
        }
        if (QString e;
            !writeFileAtomically(dir.filePath(glyphMetricsFileName(r.slot)), r.pages.metrics, &e))
            return e;
    }
    return {};
}

} // namespace bramblet
