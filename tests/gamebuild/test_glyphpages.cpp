#include "gamebuild/glyphpages.h"
#include "support/buildfixture.h"

#include "base/text.h"
#include "support/guiapp.h"
#include "support/printers.h"

#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bramblet;
using namespace buildfixture;

namespace {

GameFont font(int size, int style = 0, int shadow = 0, int fill = 0)
{
    GameFont f;
    f.name = "DejaVu Sans";
    f.size = size;
    f.style = style;
    f.shadow = shadow;
    f.fill = fill;
    return f;
}

} // namespace

TEST(GlyphPages, CellSizesAndGrid)
{
    const struct
    {
        int maxW, maxH, style, shadow;
        GlyphGrid grid;
    } cases[] = {
        { 20, 24, 0, 0, { 27, 26, 18, 19, 1 } },
        { 60, 70, 3, 2, { 72, 77, 7, 6, 6 } },
        { 20, 24, 1, 0, { 28, 27, 18, 18, 1 } },
        // 16 x 7 = 112 cells: 224 fill two pages exactly, a third stays empty.
        { 25, 71, 0, 0, { 32, 73, 16, 7, 3 } },
        // Cells wider than the page: no grid.
        { 600, 20, 0, 0, { 607, 22, 0, 23, 0 } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(glyphGrid(c.maxW, c.maxH, c.style, c.shadow), c.grid) << c.maxW;
}

TEST(GlyphPages, FileNamesFollowTheSlotNumber)
{
    EXPECT_EQ(glyphPageFileName(1, 2), "font1.pn2");
    EXPECT_EQ(glyphMetricsFileName(12), "fontdata.0012");
    EXPECT_EQ(fontArchiveName(12), "font.0012");
    EXPECT_EQ(fontArchiveName(1), "font.001");
}

TEST(GlyphPages, PagesMetricsAndTransparentEdge)
{
    ensureGuiApplication();
    const GlyphPages g = renderGlyphPages(font(12));
    ASSERT_TRUE(g.error.isEmpty());
    ASSERT_EQ(g.pages.size(), g.grid.pages);
    const QStringList lines = splitLines(fromCp1252(g.metrics));
    ASSERT_EQ(lines.size(), 229);
    EXPECT_EQ(lines[0].toInt(), g.grid.pages);
    EXPECT_EQ(lines[1].toInt(), g.grid.cellWidth);
    EXPECT_EQ(lines.last(), "0;0");
    const QImage &page = g.pages.first();
    EXPECT_EQ(page.size(), QSize(512, 512));
    EXPECT_TRUE(page.hasAlphaChannel());
    for (int y = 0; y < 512; ++y)
        ASSERT_EQ(qAlpha(page.pixel(0, y)), 0) << y;
    // A cell after the last character stays grey and clear.
    const QRgb last = page.pixel(511, 511);
    EXPECT_EQ(qRed(last), 128);
    EXPECT_EQ(qAlpha(last), 0);
    // Outlined characters are two pixels wider than plain ones.
    const QStringList outlined = splitLines(fromCp1252(renderGlyphPages(font(12, 3)).metrics));
    EXPECT_EQ(outlined[5 + ('A' - 32)].section(';', 0, 0).toInt(),
              lines[5 + ('A' - 32)].section(';', 0, 0).toInt() + 2);
}

TEST(GlyphPages, ShadowAlphaAndFillGreys)
{
    ensureGuiApplication();
    auto values = [](const QImage &page, bool alpha) {
        QSet<int> seen;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 1; x < page.width(); ++x) {
                const QRgb p = page.pixel(x, y);
                if (qAlpha(p) == 255 || alpha)
                    seen.insert(alpha ? qAlpha(p) : qRed(p));
            }
        return seen;
    };
    // Shadow strength 1 and 3 show as alpha 0x44 and 0xCC where only the
    // shadow lies.
    EXPECT_TRUE(values(renderGlyphPages(font(30, 0, 1)).pages[0], true).contains(0x44));
    EXPECT_TRUE(values(renderGlyphPages(font(30, 0, 3)).pages[0], true).contains(0xCC));
    // Scan lines: the opaque face is grey 187 and white only.
    const QSet<int> scan = values(renderGlyphPages(font(30, 0, 0, 3)).pages[0], false);
    EXPECT_TRUE(scan.contains(0xBB));
    EXPECT_TRUE(scan.contains(0xFF));
    // The first falloff runs from near white down towards grey 120.
    const QSet<int> falloff = values(renderGlyphPages(font(30, 0, 0, 1)).pages[0], false);
    EXPECT_GE(*std::max_element(falloff.begin(), falloff.end()), 240);
    EXPECT_GT(falloff.size(), 20);
    for (int v : falloff)
        EXPECT_GE(v, 120);
}

TEST(GlyphPages, TwelveFontsPackedBySlot)
{
    ensureGuiApplication();
    QTemporaryDir dir;
    Project p;
    for (int n = 1; n <= 12; ++n)
        p.fonts.fill(n, n == 5 ? "No Such Face" : "DejaVu Sans")->size = 6 + n;
    QStringList substituted;
    ASSERT_EQ(writeFontsArchive(p, dir.filePath("fonts.dat"), &substituted), "");
    EXPECT_EQ(substituted, QStringList { "No Such Face" });
    const QString listing = run("python3",
                                { "-c",
                                  "import sys, zipfile, io\n"
                                  "z = zipfile.ZipFile(sys.argv[1])\n"
                                  "for i in z.infolist():\n"
                                  "    inner = zipfile.ZipFile(io.BytesIO(z.read(i)))\n"
                                  "    print(i.filename, i.compress_type,"
                                  " ' '.join(m.filename + ':' + str(m.compress_type)"
                                  " for m in inner.infolist()))\n",
                                  dir.filePath("fonts.dat") })
                                .out;
    const QStringList rows = listing.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 12) << listing.toStdString();
    EXPECT_EQ(rows[0], "font.001 0 font1.pn1:8 fontdata.001:8");
    EXPECT_TRUE(rows[11].startsWith("font.0012 0 font12.pn1:8")) << rows[11].toStdString();
    EXPECT_TRUE(rows[11].endsWith("fontdata.0012:8"));

    // A size no game font has (far too large for its pages, or just outside
    // the chooser's) is refused by name before anything is drawn, by both
    // kinds of pages; the good font before it is not built either.
    for (const int size : { 400, 41, 5 }) {
        SCOPED_TRACE(size);
        Project odd;
        odd.fonts.fill(1, "DejaVu Sans")->size = 12;
        odd.fonts.fill(2, "DejaVu Serif")->size = size;
        const QString expected = QStringLiteral("The font 2 \"DejaVu Serif\" has the size %1; "
                                                "only sizes from 6 to 40 can be built.")
                                     .arg(size);
        EXPECT_EQ(writeFontsArchive(odd, dir.filePath("odd.dat"), nullptr), expected);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("odd.dat")));
        const QString loose = dir.filePath("loose");
        ASSERT_TRUE(QDir().mkpath(loose));
        EXPECT_EQ(writeLooseGlyphPages(odd, loose, nullptr), expected);
        EXPECT_TRUE(QDir(loose).isEmpty());
    }
}

// Exact halves go to the even neighbour; in floating point some of them
// come out a hair above the half.
TEST(GlyphPages, FaceRowValuesRoundExactHalvesToEven)
{
    const struct
    {
        int cellHeight, row, value;
    } cases[] = {
        { 36, 15, 62 },
        { 36, 27, 112 },
        { 68, 51, 112 },
        { 72, 30, 62 },
        { 72, 54, 112 },
        { 132, 11, 12 },
        { 132, 55, 62 },
        { 132, 99, 112 },
        { 136, 102, 112 },
        { 144, 60, 62 },
        { 144, 108, 112 },
        { 148, 111, 112 },
        // Halves that round up to the even neighbour, and plain cases.
        { 4, 1, 38 },
        { 100, 1, 2 },
        { 100, 3, 4 },
        { 26, 26, 150 },
        { 26, 1, 6 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(faceRowValue(c.row, c.cellHeight), c.value) << c.cellHeight << " " << c.row;
}

namespace {

// Grid of a font from its metrics file.
GlyphGrid gridOf(const GlyphPages &pages)
{
    const QStringList lines = splitLines(fromCp1252(pages.metrics));
    return { lines[1].toInt(), lines[2].toInt(), lines[3].toInt(), lines[4].toInt(),
             lines[0].toInt() };
}

// Where character `code` sits on its page (first page only).
QRect cellOf(const GlyphPages &pages, int code)
{
    const GlyphGrid g = gridOf(pages);
    const int index = code - 32;
    return QRect((index % g.columns) * g.cellWidth, (index / g.columns) * g.cellHeight, g.cellWidth,
                 g.cellHeight);
}

int widthOf(const GlyphPages &pages, int code)
{
    return splitLines(fromCp1252(pages.metrics))[5 + code - 32].section(';', 0, 0).toInt();
}

// Coverage of a character drawn at `offset` from its cell's corner, read
// from a plain page where the face sits at (3, 2); 0 outside the cell.
int coverage(const GlyphPages &plain, const QRect &cell, QPoint at, QPoint offset)
{
    const QPoint p = cell.topLeft() + at - offset + QPoint(3, 2);
    return cell.contains(p) ? qAlpha(plain.pages[0].pixel(p)) : 0;
}

} // namespace

// Every copy of a character lands where its offset says, on the alpha page
// and on the colour page (the lower-right copy of style 2 lies one column
// further right on the colour page); styles 1 and 2 widen each character
// by one pixel, style 3 by two.
TEST(GlyphPages, ShadowAndOutlineCopiesLandAtTheirOffsetsOnBothPages)
{
    ensureGuiApplication();
    const GlyphPages plain = renderGlyphPages(font(30));
    const QList<QPoint> outline = { { 2, 3 }, { 4, 1 }, { 2, 2 }, { 3, 1 }, { 4, 2 }, { 3, 3 } };
    const struct
    {
        int style, shadow;
        QList<QPoint> alphaCopies, colourCopies; // besides the face at (3, 2), a shadow first
        int shadowAlpha;
    } cases[] = {
        { 1, 0, { { 2, 1 } }, { { 2, 1 } }, 0 },
        { 2, 0, { { 3, 3 } }, { { 4, 3 } }, 0 },
        { 3, 0, QList<QPoint> { { 2, 1 }, { 3, 3 } } + outline,
          QList<QPoint> { { 2, 1 }, { 4, 3 } } + outline, 0 },
        { 0, 1, { { 6, 5 } }, { { 6, 5 } }, 0x44 },
        { 2, 3, { { 6, 5 }, { 3, 3 } }, { { 6, 5 }, { 4, 3 } }, 0xCC },
    };
    for (const auto &c : cases) {
        const GlyphPages styled = renderGlyphPages(font(30, c.style, c.shadow));
        for (const int code : { int('F'), int('7') }) {
            SCOPED_TRACE(testing::Message() << "style " << c.style << " shadow " << c.shadow
                                            << " character " << char(code));
            const QRect cell = cellOf(styled, code), plainCell = cellOf(plain, code);
            int clear = 0, covered = 0, shadowOnly = 0;
            for (int y = 0; y < cell.height(); ++y) {
                for (int x = 0; x < cell.width(); ++x) {
                    const QPoint at(x, y);
                    // Faint edges of the face are let through: a copy one
                    // pixel beside it shows beyond them.
                    const int face = coverage(plain, plainCell, at, { 3, 2 });
                    if (face > 16)
                        continue;
                    const auto most = [&](const QList<QPoint> &copies) {
                        int m = 0;
                        for (const QPoint &o : copies)
                            m = std::max(m, coverage(plain, plainCell, at, o));
                        return m;
                    };
                    const QRgb pixel = styled.pages[0].pixel(cell.topLeft() + at);
                    const int onAlpha = most(c.alphaCopies), onColour = most(c.colourCopies);
                    if (onAlpha == 0 && face == 0) {
                        EXPECT_EQ(qAlpha(pixel), 0) << x << "," << y;
                        ++clear;
                    } else if (onAlpha >= 128) {
                        EXPECT_GE(qAlpha(pixel), c.shadow > 0 ? c.shadowAlpha / 2 : 128)
                            << x << "," << y;
                        ++covered;
                    }
                    if (onColour == 0 && face == 0) {
                        EXPECT_EQ(qRed(pixel), 128) << x << "," << y;
                    } else if (onColour == 255) {
                        EXPECT_LT(qRed(pixel), 32) << x << "," << y;
                    }
                    if (c.shadow > 0 && face == 0 && coverage(plain, plainCell, at, { 6, 5 }) == 255
                        && most(c.alphaCopies.mid(1)) == 0) {
                        EXPECT_EQ(qAlpha(pixel), c.shadowAlpha) << x << "," << y;
                        ++shadowOnly;
                    }
                }
            }
            EXPECT_GT(clear, 0);
            EXPECT_GT(covered, 0);
            EXPECT_EQ(shadowOnly > 0, c.shadow > 0);
        }
    }

    const GlyphPages styles[4] = { plain, renderGlyphPages(font(30, 1)),
                                   renderGlyphPages(font(30, 2)), renderGlyphPages(font(30, 3)) };
    for (const int code : { int('A'), int('i'), int('W') }) {
        SCOPED_TRACE(code);
        EXPECT_EQ(widthOf(styles[1], code), widthOf(plain, code) + 1);
        EXPECT_EQ(widthOf(styles[2], code), widthOf(plain, code) + 1);
        EXPECT_EQ(widthOf(styles[3], code), widthOf(plain, code) + 2);
    }
}

// The two falloff fills, row by row: where the face covers a pixel fully,
// the colour page holds that row's grey.
TEST(GlyphPages, FalloffFillsFollowTheirRows)
{
    ensureGuiApplication();
    for (const int fill : { 1, 2 }) {
        SCOPED_TRACE(fill);
        const GlyphPages pages = renderGlyphPages(font(36, 0, 0, fill));
        const GlyphGrid g = gridOf(pages);
        const QRect cell = cellOf(pages, 'I');
        int checked = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            const int d = y - cell.top() - 1;
            if (d < 1)
                continue;
            const int v = faceRowValue(d, g.cellHeight);
            const int grey = fill == 1 ? std::min(255, 270 - v) : std::min(255, v + 120);
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QRgb p = pages.pages[0].pixel(x, y);
                if (qAlpha(p) == 255) {
                    EXPECT_EQ(qRed(p), grey) << "row " << d;
                    ++checked;
                }
            }
        }
        EXPECT_GT(checked, 20);
    }
}
