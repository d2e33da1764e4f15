/*
 * Tests the font preview: the layout and fillColour calculations, and the image that draw renders.
 * inkOf scans an image for pixels that differ from the preview background, optionally only within
 * a band of rows and only of one exact colour, and returns their bounding box. The drawing tests
 * compare these boxes with the layout constants and with each other. Each drawing test calls
 * ensureGuiApplication before it draws.
 */
#include "editors/core/fonts/fontpreview.h"
#include "support/guiapp.h"
#include "platform/fonts/fontresolver.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

using namespace bramblet;

namespace {

// The inked rows and columns of a preview: everything not background.
struct Ink
{
    // right stays -1 until a pixel is found, so any() checks right alone.
    int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
    bool any() const { return right >= 0; }
};

// toRow is exclusive and clipped to the image height. An only of 0 accepts every non-background
// colour; opaque black, qRgb(0, 0, 0), is not 0, so it can still be asked for.
Ink inkOf(const QImage &img, int fromRow = 0, int toRow = INT_MAX, QRgb only = 0)
{
    Ink ink;
    const QRgb bg = fontpreview::kBackground.rgb();
    for (int y = fromRow; y < std::min(toRow, img.height()); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (p == bg || (only && p != only))
                continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

FontLook look(int size)
{
    FontLook f;
    f.face = QStringLiteral("DejaVu Sans");
    f.size = size;
    return f;
}

} // namespace

// The cases follow x = 299 - width / 2 with integer halving: widths 300 and 301 both give 149, 620
// gives -11, and line B's 400 gives 99. The lines stand at y 8 and 53, and line B is hidden from
// size 29.
TEST(FontPreviewTest, LinesAreCentredByHalfTheirAdvanceAndTheSecondGoesFromSize29)
{
    struct Case
    {
        int widthA, widthB, size;
        QPoint a, b;
        bool showB;
    };
    const Case cases[] = {
        { 300, 200, 12, { 149, 8 }, { 199, 53 }, true },
        { 301, 201, 6, { 149, 8 }, { 199, 53 }, true }, // half an advance rounds down
        { 598, 400, 28, { 0, 8 }, { 99, 53 }, true },
        { 620, 400, 29, { -11, 8 }, { 99, 53 }, false },
        { 700, 500, 40, { -51, 8 }, { 49, 53 }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        const fontpreview::Layout l = fontpreview::layout(c.widthA, c.widthB, c.size);
        EXPECT_EQ(l.lineA, c.a);
        EXPECT_EQ(l.lineB, c.b);
        EXPECT_EQ(l.showLineB, c.showB);
    }
}

TEST(FontPreviewTest, FilledRowsRampByTheirFillAndRoundHalvesToEven)
{
    struct Case
    {
        int fill, i, height, grey;
    };
    const Case cases[] = {
        { 0, 5, 10, 255 },  { 1, 1, 10, 255 }, // 270 - 15, capped
        { 1, 10, 10, 120 }, { 1, 4, 20, 240 }, // 150 / 20 * 4 = 30
        { 2, 1, 10, 135 },  { 2, 10, 10, 255 }, // 270, capped
        { 2, 1, 60, 122 }, // 2.5 rounds to 2
        { 2, 3, 60, 128 }, // 7.5 rounds to 8
        { 3, 1, 10, 0xBB }, { 3, 2, 10, 255 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.fill << " " << c.i << "/" << c.height);
        EXPECT_EQ(fontpreview::fillColour(c.fill, c.i, c.height), QColor(c.grey, c.grey, c.grey));
    }
}

// With no font the image still has the full preview size, and every pixel is background.
TEST(FontPreviewTest, WithoutAFontOnlyTheGreyIsDrawn)
{
    ensureGuiApplication();
    const QImage img = fontpreview::draw(nullptr);
    EXPECT_EQ(img.size(), QSize(fontpreview::kWidth, fontpreview::kHeight));
    EXPECT_FALSE(inkOf(img).any());
}

// For each size below 29, line A's ink starts no higher than kLineATop and is centred on x 299
// within 4 pixels. Line B's ink is searched for below line A's font height, within that height of
// kLineBTop, and is centred the same way.
TEST(FontPreviewTest, BothLinesAreDrawnCentredBelowSize29)
{
    ensureGuiApplication();
    for (int size : { 6, 12, 28 }) {
        SCOPED_TRACE(size);
        const FontLook f = look(size);
        const QImage img = fontpreview::draw(&f);
        const QFontMetrics fm(fonts::gameFont(f.face, size, false, false), &img);
        const Ink a = inkOf(img, 0, fontpreview::kLineBTop);
        ASSERT_TRUE(a.any());
        EXPECT_GE(a.top, fontpreview::kLineATop);
        EXPECT_NEAR((a.left + a.right) / 2.0, 299, 4);
        const Ink b = inkOf(img, fontpreview::kLineATop + fm.height());
        ASSERT_TRUE(b.any());
        EXPECT_GE(b.top, fontpreview::kLineBTop - 2); // accents may reach above the ascent
        EXPECT_LT(b.bottom, fontpreview::kLineBTop + fm.height());
        EXPECT_NEAR((b.left + b.right) / 2.0, 299, 4);
        // A plain font is white (at 6 points every pixel is an edge).
        if (size >= 12) {
            EXPECT_TRUE(inkOf(img, 0, fontpreview::kLineBTop, qRgb(255, 255, 255)).any());
        }
    }
    // At size 29 something is drawn, but nothing lies below the first line, since line B is not
    // shown.
    const FontLook big = look(29);
    const QImage img = fontpreview::draw(&big);
    const QFontMetrics fm(fonts::gameFont(big.face, 29, false, false), &img);
    EXPECT_TRUE(inkOf(img).any());
    EXPECT_FALSE(inkOf(img, fontpreview::kLineATop + fm.height()).any());
}

// A damaged file may hold any size: the preview draws it as the size the
// chooser shows for it, never as a one-pixel font.
TEST(FontPreviewTest, SizesTheChooserCannotShowDrawAsTheNearestOne)
{
    ensureGuiApplication();
    // Every stored size is drawn pixel for pixel like the size the chooser shows for it: 40 for
    // sizes above 40 and 6 for sizes below 6.
    const struct
    {
        int stored, shown;
    } cases[] = { { 41, 40 }, { 2147483647, 40 }, { 5, 6 }, { -12, 6 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        const FontLook odd = look(c.stored);
        const FontLook shown = look(c.shown);
        const QImage img = fontpreview::draw(&odd);
        EXPECT_TRUE(inkOf(img).any());
        EXPECT_EQ(img, fontpreview::draw(&shown));
    }
}

TEST(FontPreviewTest, ShadowOutlineAndFillShowTheirColours)
{
    ensureGuiApplication();
    FontLook f = look(20);
    // Shadow 3 draws in grey 0x222222. The shift is measured at the right and bottom edges of the
    // ink.
    f.shadow = 3;
    const QImage shadowed = fontpreview::draw(&f);
    EXPECT_TRUE(inkOf(shadowed, 0, INT_MAX, qRgb(0x22, 0x22, 0x22)).any());
    // The shadow lies 3 pixels right of and below the white text.
    const Ink white = inkOf(shadowed, 0, INT_MAX, qRgb(255, 255, 255));
    const Ink dark = inkOf(shadowed, 0, INT_MAX, qRgb(0x22, 0x22, 0x22));
    EXPECT_EQ(dark.right - white.right, 3);
    EXPECT_EQ(dark.bottom - white.bottom, 3);

    f.shadow = 0;
    // Style 3 puts a black edge exactly one pixel wide on the left and right of the white text.
    f.style = 3;
    const QImage outlined = fontpreview::draw(&f);
    const Ink black = inkOf(outlined, 0, INT_MAX, qRgb(0, 0, 0));
    const Ink inner = inkOf(outlined, 0, INT_MAX, qRgb(255, 255, 255));
    ASSERT_TRUE(black.any());
    EXPECT_EQ(inner.left - black.left, 1);
    EXPECT_EQ(black.right - inner.right, 1);

    // Falloff 1 runs from white at the top to dark grey at the bottom: the
    // lightest pixel of the first inked row is far lighter than that of the
    // last one (descenders reach the bottom rows).
    f.style = 0;
    f.fill = 1;
    const QImage falloff = fontpreview::draw(&f);
    const Ink ink = inkOf(falloff, 0, fontpreview::kLineBTop);
    // lightest takes the brightest grey across the ink's width in one row, so a row counts as
    // light if any pixel in it is. Taking the maximum over two or three rows allows for edge rows
    // with only a few inked pixels.
    auto lightest = [&](int y) {
        int g = 0;
        for (int x = ink.left; x <= ink.right; ++x)
            g = std::max(g, qGray(falloff.pixel(x, y)));
        return g;
    };
    EXPECT_GE(std::max({ lightest(ink.top), lightest(ink.top + 1), lightest(ink.top + 2) }), 240);
    EXPECT_LE(std::max({ lightest(ink.bottom), lightest(ink.bottom - 1) }), 160);
}
