/*
 * Exercises the render layer. PainterCanvas must cover exactly the pixels its conventions define:
 * half-open rectangles, lines that skip their last pixel, half-to-even rounding and saturating int
 * arithmetic. It must also blend, tint, mirror and scale textures and keep pool targets between
 * frames. TexturePool's derived copies, RecordingCanvas's text log and BitmapFont loading and
 * measuring are checked too. app() makes one shared QGuiApplication, blank() gives a transparent
 * ARGB image and mask() turns alpha into '#'/'.' rows so expectations read as pictures. Each
 * PainterCanvas lives in its own block, which closes before the image is inspected.
 */
#include "render/bitmapfont.h"
#include "render/paintercanvas.h"
#include "render/recordingcanvas.h"
#include "render/texturepool.h"

#include <QGuiApplication>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>

#include <limits>

#include "support/printers.h"

using namespace bramblet::render;

namespace {

// The raster back end needs a QGuiApplication for its font-free drawing too
// (QPainter on a QImage checks for one).
QGuiApplication &app()
{
    // These are statics because QGuiApplication needs argc and argv to stay valid for as long as
    // it lives. An already running instance is reused instead of making a second one.
    static int argc = 1;
    static char name[] = "test_render";
    static char *argv[] = { name, nullptr };
    static QGuiApplication *a = QGuiApplication::instance()
        ? static_cast<QGuiApplication *>(QGuiApplication::instance())
        : new QGuiApplication(argc, argv);
    return *a;
}

QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // Zero is fully transparent, so any nonzero alpha read later was put there by drawing.
    image.fill(0);
    return image;
}

// The picture as rows of '#' (pixel set) and '.' (transparent).
QStringList mask(const QImage &image)
{
    QStringList rows;
    for (int y = 0; y < image.height(); ++y) {
        QString row;
        for (int x = 0; x < image.width(); ++x)
            row += qAlpha(image.pixel(x, y)) ? QLatin1Char('#') : QLatin1Char('.');
        rows << row;
    }
    return rows;
}

// The name becomes the test's name suffix through the lambda given to INSTANTIATE_TEST_SUITE_P.
struct CoverageCase
{
    const char *name;
    std::function<void(Canvas &)> draw;
    QStringList expected;
};

class Coverage : public testing::TestWithParam<CoverageCase>
{
};

TEST_P(Coverage, CoversExactlyThePixelsTheConventionsSay)
{
    app();
    TexturePool pool;
    QImage image = blank(6, 5);
    {
        PainterCanvas canvas(pool, image);
        // The case draws through the abstract Canvas, so the same lambdas would work on any back
        // end.
        GetParam().draw(canvas);
    }
    EXPECT_EQ(mask(image), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    PixelConventions, Coverage,
    testing::Values(CoverageCase { "fillRectExcludesRightAndBottom",
                                   [](Canvas &c) {
                                       // The rect fields are left, top, right and bottom, and
                                       // right and bottom are excluded. This gives columns 1–3 and
                                       // rows 1–2.
                                       c.fillRect({ 1, 1, 4, 3 }, 0xFFFFFFFF);
                                   },
                                   { "......", ".###..", ".###..", "......", "......" } },
                    CoverageCase { "frameRectIsTheBorderInside",
                                   [](Canvas &c) {
                                       // The border lies inside the half-open area: columns 0 and
                                       // 4, rows 0 and 3.
                                       c.frameRect({ 0, 0, 5, 4 }, 0xFFFFFFFF);
                                   },
                                   { "#####.", "#...#.", "#...#.", "#####.", "......" } },
                    CoverageCase { "emptyRectDrawsNothing",
                                   [](Canvas &c) {
                                       // The first rect has left equal to right and the second has
                                       // right below left, so both have no area and draw nothing.
                                       c.fillRect({ 3, 1, 3, 4 }, 0xFFFFFFFF);
                                       c.frameRect({ 4, 4, 2, 2 }, 0xFFFFFFFF);
                                   },
                                   { "......", "......", "......", "......", "......" } },
                    CoverageCase { "lineForwardSkipsItsLastPixel",
                                   [](Canvas &c) {
                                       // The start pixel is drawn and the end is not: (0,1)–(4,1)
                                       // sets x 0..3, and the reversed line sets x 4..1.
                                       c.line({ 0, 1 }, { 4, 1 }, 0xFFFFFFFF);
                                   },
                                   { "......", "####..", "......", "......", "......" } },
                    CoverageCase { "lineBackwardSkipsItsLastPixel",
                                   [](Canvas &c) {
                                       c.line({ 4, 1 }, { 0, 1 }, 0xFFFFFFFF);
                                   },
                                   { "......", ".####.", "......", "......", "......" } },
                    CoverageCase { "verticalLineAndRoundingHalfToEven",
                                   [](Canvas &c) {
                                       // 2.5 rounds to 2 and 3.5 to 4, so the column is 2 and y
                                       // runs 0..3 with the end at y 4 skipped.
                                       c.line({ 2.5, 0 }, { 2.5, 3.5 }, 0xFFFFFFFF);
                                   },
                                   { "..#...", "..#...", "..#...", "..#...", "......" } },
                    CoverageCase { "slantedLine",
                                   [](Canvas &c) {
                                       c.line({ 0, 0 }, { 4, 4 }, 0xFFFFFFFF);
                                   },
                                   { "#.....", ".#....", "..#...", "...#..", "......" } },
                    CoverageCase { "clippedAtTheEdges",
                                   [](Canvas &c) {
                                       // The fill starts at x -3 and reaches far past the 6x5
                                       // image, so only rows 3 and 4 remain, across the full
                                       // width.
                                       c.fillRect({ -3, 3, 100, 100 }, 0xFFFFFFFF);
                                   },
                                   { "......", "......", "......", "######", "######" } }),
    [](const testing::TestParamInfo<CoverageCase> &info) { return std::string(info.param.name); });

// Values past the int range saturate to INT_MAX or INT_MIN, infinity counts as large and NaN gives
// 0.
TEST(RoundEven, HalvesGoToEvenAndFarValuesSaturate)
{
    const struct
    {
        double value;
        int rounded;
    } cases[] = {
        { 2.5, 2 },
        { 3.5, 4 },
        { -2.5, -2 },
        { 5e13, std::numeric_limits<int>::max() },
        { -5e13, std::numeric_limits<int>::min() },
        { 2147483647.4, std::numeric_limits<int>::max() },
        { std::numeric_limits<double>::infinity(), std::numeric_limits<int>::max() },
        { std::numeric_limits<double>::quiet_NaN(), 0 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(roundEven(c.value), c.rounded) << c.value;
}

// The pixels a step-by-step walk from `a` towards `b` visits (the last one
// left out), as far as they lie on a w x h target.
QStringList walkedMask(QPoint a, QPoint b, int w, int h)
{
    QImage image = blank(w, h);
    // dy is kept negative so a single error term serves both axes. A step in x happens when e2 >=
    // dy and a step in y when e2 <= dx; both together make a diagonal step. For (3,1)–(4,2): dx=1,
    // dy=-1, err=0. Only (3,1) is set, then both tests pass and the walk lands on the end.
    const int dx = std::abs(b.x() - a.x()), dy = -std::abs(b.y() - a.y());
    const int sx = a.x() < b.x() ? 1 : -1, sy = a.y() < b.y() ? 1 : -1;
    int err = dx + dy, x = a.x(), y = a.y();
    while (x != b.x() || y != b.y()) {
        // Pixels off the target are skipped, but the walk still steps through them, so the
        // reference keeps the choices an unclipped walk would make.
        if (x >= 0 && x < w && y >= 0 && y < h)
            image.setPixel(x, y, 0xFFFFFFFF);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    return mask(image);
}

// The canvas must match the reference walk even when an end lies hundreds of pixels off the image.
// Any clipping must therefore pick the same pixels as walking from the true start.
TEST(PainterCanvas, SlantedLinesCoverTheWalkedPixelsWhereverTheyStart)
{
    app();
    TexturePool pool;
    const struct
    {
        QPoint a, b;
    } cases[] = {
        { { 1, 1 }, { 17, 9 } },        { { 17, 9 }, { 1, 1 } },       { { 2, 13 }, { 6, 0 } },
        { { -900, -301 }, { 18, 7 } },  { { 18, 7 }, { -900, -301 } }, { { 5, -700 }, { 9, 800 } },
        { { 1900, 3 }, { -1700, 11 } }, { { -40, 40 }, { 40, -40 } },  { { 0, 14 }, { 19, 0 } },
        { { -500, 200 }, { 300, -7 } }, { { 30, 2 }, { 50, 9 } },      { { 3, 1 }, { 4, 2 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.a.x() << "," << c.a.y() << " " << c.b.x() << "," << c.b.y());
        QImage image = blank(20, 15);
        {
            PainterCanvas canvas(pool, image);
            canvas.line(c.a, c.b, 0xFFFFFFFF);
        }
        EXPECT_EQ(mask(image), walkedMask(c.a, c.b, 20, 15));
    }
}

TEST(PainterCanvas, LinesReachingFarOutDrawOnlyTheirVisiblePart)
{
    app();
    TexturePool pool;
    // Through the origin with slope 1/2: one pixel a column, and the work
    // follows the 20 visible columns, not the four billion of the line.
    for (const QPointF far : { QPointF(2e9, 1e9), QPointF(3e8, 1.5e8) }) {
        SCOPED_TRACE(far.x());
        QImage image = blank(20, 15);
        {
            PainterCanvas canvas(pool, image);
            // The second colour is opaque as well, so every covered pixel counts in the mask
            // whatever shade it gets.
            canvas.line(-far, far, 0xFFFFFFFF, 0xFF000000);
        }
        int set = 0;
        for (const QString &row : mask(image))
            set += int(row.count(QLatin1Char('#')));
        EXPECT_EQ(set, 20);
        for (int x = 0; x < 20; x += 2)
            EXPECT_TRUE(qAlpha(image.pixel(x, x / 2))) << x;
    }
    // Straight lines across, and ends that are no numbers at all.
    QImage image = blank(6, 5);
    {
        PainterCanvas canvas(pool, image);
        // The horizontal line fills the whole of row 1 and the vertical one the whole of column 4,
        // although both ends are far outside.
        canvas.line({ -1e300, 1 }, { 1e300, 1 }, 0xFFFFFFFF);
        canvas.line({ 4, 3e9 }, { 4, -3e9 }, 0xFFFFFFFF);
        // A NaN end or an infinite end draws nothing: the expected mask has no pixel at (0,0) or
        // (3,3).
        canvas.line({ std::nan(""), 0 }, { 3, 3 }, 0xFFFFFFFF);
        canvas.line({ 0, 0 }, { INFINITY, 3 }, 0xFFFFFFFF);
        // Too far out for any digit of the crossing to survive: it only
        // must not hang, overflow or take memory.
        canvas.line({ -1e300, -5e299 }, { 1e300, 5e299 }, 0x00000000);
    }
    EXPECT_EQ(mask(image), (QStringList { "....#.", "######", "....#.", "....#.", "....#." }));
}

TEST(Rect, ArithmeticNearTheIntLimitsSaturates)
{
    // fromSize adds the size to the position and stops at INT_MAX instead of wrapping.
    EXPECT_EQ(Rect::fromSize(INT_MAX - 5, INT_MAX - 2, 32, 32),
              (Rect { INT_MAX - 5, INT_MAX - 2, INT_MAX, INT_MAX }));
    EXPECT_EQ(Rect::fromSize(INT_MIN + 3, 0, -32, 10).right, INT_MIN);
    // INT_MAX minus INT_MIN does not fit in an int, so width saturates to INT_MAX. The reversed
    // rect saturates to INT_MIN and counts as empty.
    EXPECT_EQ((Rect { INT_MIN, INT_MIN, INT_MAX, INT_MAX }).width(), INT_MAX);
    EXPECT_EQ((Rect { INT_MAX, 0, INT_MIN, 1 }).width(), INT_MIN);
    EXPECT_TRUE((Rect { INT_MAX, 0, INT_MIN, 1 }).isEmpty());
    EXPECT_EQ(roundEven(1e300), INT_MAX);
    EXPECT_EQ(roundEven(-1e300), INT_MIN);
    EXPECT_EQ(roundEven(2147483647.4), INT_MAX);
    EXPECT_EQ(roundEven(std::nan("")), 0);
    EXPECT_EQ(roundEven(2.5), 2);
    EXPECT_EQ(roundEven(-3.5), -4);
}

// With half alpha, a corner drawn by both a row and a side would come out more opaque than its
// neighbour on the edge.
TEST(PainterCanvas, FrameCornersAreNotBlendedTwice)
{
    app();
    TexturePool pool;
    QImage image = blank(4, 4);
    {
        PainterCanvas canvas(pool, image);
        canvas.frameRect({ 0, 0, 4, 4 }, 0x80FFFFFF);
    }
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), qAlpha(image.pixel(1, 0)));
    EXPECT_EQ(qAlpha(image.pixel(3, 3)), qAlpha(image.pixel(3, 1)));
}

// Additive adds each channel: 0x40+0x20 gives 0x60, and 0xF0+0x20 is clamped to 0xFF.
TEST(PainterCanvas, AdditiveBlendingBrightensAndClamps)
{
    app();
    TexturePool pool;
    QImage image = blank(2, 1);
    image.setPixel(0, 0, 0xFF402010);
    image.setPixel(1, 0, 0xFFF0F0F0);
    {
        PainterCanvas canvas(pool, image);
        canvas.fillRect({ 0, 0, 2, 1 }, 0xFF202020, Blend::Additive);
    }
    EXPECT_EQ(image.pixel(0, 0), 0xFF604030u);
    EXPECT_EQ(image.pixel(1, 0), 0xFFFFFFFFu);
}

TEST(PainterCanvas, TextureIsTintedMirroredAndScaled)
{
    app();
    TexturePool pool;
    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, 0xFFFF0000);
    picture.setPixel(1, 0, 0xFF00FF00);
    const TextureId id = pool.add(picture);

    QImage image = blank(8, 2);
    {
        PainterCanvas canvas(pool, image);
        // Point filtering stops the doubled row from mixing red and green at the seam.
        canvas.setFilter(Filter::Point);
        canvas.drawTexture(id, { 0, 0, 2, 1 }, { 0, 0, 2, 1 }, 0xFFFFFFFF);
        // true mirrors the picture horizontally, so green comes first.
        canvas.drawTexture(id, { 0, 0, 2, 1 }, { 2, 0, 4, 1 }, 0xFFFFFFFF, Blend::Normal, true);
        // A 0x80 tint scales full channels down to 0x80.
        canvas.drawTexture(id, { 0, 0, 2, 1 }, { 4, 0, 6, 1 }, 0xFF808080);
        // The destination is twice as wide as the source, so each source pixel covers two pixels.
        canvas.drawTexture(id, { 0, 0, 2, 1 }, { 0, 1, 4, 2 }, 0xFFFFFFFF);
    }
    EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(1, 0), 0xFF00FF00u);
    EXPECT_EQ(image.pixel(2, 0), 0xFF00FF00u) << "mirrored";
    EXPECT_EQ(image.pixel(3, 0), 0xFFFF0000u) << "mirrored";
    EXPECT_EQ(image.pixel(4, 0), 0xFF800000u) << "tinted";
    EXPECT_EQ(image.pixel(5, 0), 0xFF008000u) << "tinted";
    EXPECT_EQ(image.pixel(0, 1), 0xFFFF0000u) << "point sampled";
    EXPECT_EQ(image.pixel(1, 1), 0xFFFF0000u) << "point sampled";
    EXPECT_EQ(image.pixel(3, 1), 0xFF00FF00u) << "point sampled";
}

TEST(PainterCanvas, TargetsKeepTheirPictureForTheNextFrame)
{
    app();
    TexturePool pool;
    const TextureId target = pool.addTarget({ 4, 4 });
    {
        // A canvas can draw into a pool target instead of an image, and what it draws stays there
        // for a later canvas to read.
        PainterCanvas canvas(pool, target);
        canvas.clear(0xFF0000FF);
    }
    QImage image = blank(4, 4);
    {
        PainterCanvas canvas(pool, image);
        canvas.drawTexture(target, { 0, 0, 2, 2 }, { 0, 0, 2, 2 }, 0xFFFFFFFF);
    }
    EXPECT_EQ(image.pixel(1, 1), 0xFF0000FFu);
    // (2,2) lies outside the 2x2 destination, so it stays transparent.
    EXPECT_EQ(image.pixel(2, 2), 0u);
}

// Turns Qt's warnings into test failures for as long as it lives.
class QtWarningsFail
{
public:
    // The constructor installs the handler and the destructor puts back the one it replaced.
    QtWarningsFail() { m_previous = qInstallMessageHandler(&QtWarningsFail::handle); }
    ~QtWarningsFail() { qInstallMessageHandler(m_previous); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        // Debug and info messages pass; warnings and every more severe type fail the test.
        if (type != QtDebugMsg && type != QtInfoMsg)
            ADD_FAILURE() << "Qt said: " << text.toStdString();
    }
    QtMessageHandler m_previous = nullptr;
};

TEST(PainterCanvas, KeepsDrawingIntoItsTargetWhilePicturesAreAdded)
{
    app();
    // It lives for the whole test, so a warning raised while the pool grows under an open canvas
    // fails the test.
    const QtWarningsFail warningsFail;
    TexturePool pool;
    const TextureId target = pool.addTarget({ 4, 4 });
    QImage green(2, 2, QImage::Format_ARGB32);
    green.fill(0xFF00FF00);
    {
        PainterCanvas canvas(pool, target);
        canvas.clear(0xFF0000FF);
        // The room view loads its pictures into the pool in the middle of a
        // frame; the pool grows many times over meanwhile.
        TextureId last = NoTexture;
        // 200 additions grow the pool while the canvas is still drawing into its target. The draws
        // that follow must still land in that target.
        for (int i = 0; i < 200; ++i)
            last = pool.add(green);
        canvas.drawTexture(last, { 0, 0, 2, 2 }, { 2, 2, 4, 4 }, 0xFFFFFFFF);
        canvas.fillRect({ 0, 0, 1, 1 }, 0xFFFF0000);
    }
    const QImage *drawn = pool.image(target);
    ASSERT_TRUE(drawn);
    // The fill made after the growth is at (0,0), the earlier clear survives at (1,1) and the
    // texture covers (2..3, 2..3).
    EXPECT_EQ(drawn->pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(drawn->pixel(1, 1), 0xFF0000FFu);
    EXPECT_EQ(drawn->pixel(3, 3), 0xFF00FF00u);
}

TEST(TexturePool, TintedCopiesAreRemadeWhenThePictureChangesAndBounded)
{
    TexturePool pool;
    QImage picture(64, 64, QImage::Format_ARGB32_Premultiplied);
    picture.fill(0xFFFFFFFF);
    const TextureId id = pool.add(picture);
    // The last argument 0 gives a full-size copy; 1 gives half size, 32x32, further down.
    const QImage *red = pool.derived(id, 0xFFFF0000, false, 0);
    ASSERT_TRUE(red);
    EXPECT_EQ(red->pixel(0, 0), 0xFFFF0000u);
    pool.mutableImage(id)->fill(0xFF000000);
    // The picture is changed through mutableImage and then touched. The next derived call must
    // show black, not the red copy made before.
    pool.touch(id);
    EXPECT_EQ(pool.derived(id, 0xFFFF0000, false, 0)->pixel(0, 0), 0xFF000000u);

    // The limit equals two 64x64 four-byte copies (32768 bytes). Fifteen tints are requested and
    // the cache must stay within it.
    pool.setCacheLimit(64 * 64 * 4 * 2);
    for (Argb tint = 0xFF000001; tint < 0xFF000010; ++tint)
        ASSERT_TRUE(pool.derived(id, tint, false, 0));
    EXPECT_LE(pool.cacheBytes(), 64 * 64 * 4 * 2);

    const QImage *half = pool.derived(id, 0xFFFFFFFF, false, 1);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->size(), QSize(32, 32));
    pool.remove(id);
    // After removal the id yields nothing, and the next add hands the same id out again.
    EXPECT_FALSE(pool.derived(id, 0xFFFF0000, false, 0));
    EXPECT_EQ(pool.add(picture), id) << "freed ids are handed out again";
}

TEST(RecordingCanvas, DescribesEveryCallWithItsArguments)
{
    BitmapFont font;
    // The table holds only one glyph, which is enough for drawText to be recorded.
    ASSERT_TRUE(font.loadTable(
        R"(<bitmapfont height="10" ascent="8"><glyph code="65" advance="7"/></bitmapfont>)"));
    font.setName("systemfont");
    RecordingCanvas c;
    c.setFilter(Filter::Point);
    c.fillRect({ 1, 2, 3, 4 }, 0xFF000000);
    c.frameRect({ 1, 2, 3, 4 }, 0x66FF0000, Blend::Additive);
    c.frameRectCorners({ 0, 0, 8, 8 }, { 0xAA00FF00, 0x6600FF00, 0xAA00FF00, 0x6600FF00 });
    c.line({ 0, 5 }, { 5.5, 5 }, 0xFF222222, 0xEE222222);
    c.circle({ 10, 10 }, 4, 12, 0xAAFF0000);
    c.fillCircle({ 1, 2 }, 2, 6, 0xFF800000);
    c.wireQuad({ QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1) }, 0xEE0000FF);
    c.drawTexture(3, { 0, 0, 64, 32 }, { 10, 20, 74, 52 }, 0xFFFFFFFF, Blend::Additive, true);
    c.drawText(font, { 4, 5 }, "AA", 0xFFFFFFFF);
    // Each call becomes one line, with colours as lowercase #aarrggbb and "add" and "mirrored" as
    // suffixes. frameRectCorners is logged as frameRect with four colours.
    EXPECT_EQ(c.lines(),
              QStringList({ "filter point", "fillRect 1,2,3,4 #ff000000",
                            "frameRect 1,2,3,4 #66ff0000 add",
                            "frameRect 0,0,8,8 #aa00ff00 #6600ff00 #aa00ff00 #6600ff00",
                            "line 0,5 5.5,5 #ff222222 #ee222222", "circle 10,10 r4 n12 #aaff0000",
                            "fillCircle 1,2 r2 n6 #ff800000", "wireQuad 0,0 1,0 1,1 0,1 #ee0000ff",
                            "texture 3 src 0,0,64,32 dst 10,20,74,52 #ffffffff mirrored add",
                            "text systemfont 4,5 #ffffffff \"AA\"" }));
    // The recorded call carries the filter that was set before it.
    EXPECT_EQ(c.calls()[8].filter, Filter::Point);
}

TEST(BitmapFont, MeasuresWithFallbackAndRejectsBadTables)
{
    BitmapFont font;
    ASSERT_TRUE(font.loadTable(
        R"(<bitmapfont name="f" height="15" ascent="12"><glyph code="65" advance="9"/><glyph code="63" advance="5"/></bitmapfont>)"));
    // "A" advances 9, so "AA" is 18. "€" has no glyph and measures as '?', 5, giving 14.
    EXPECT_EQ(font.textWidth("AA"), 18);
    EXPECT_EQ(font.textWidth(QString::fromUtf8("A\u20AC")), 14)
        << "a missing glyph measures as '?'";
    EXPECT_EQ(font.textHeight(), 15);

    QString error;
    // Each bad table is rejected and fills the error text. The truncated XML and the missing files
    // also fail, and the font ends up invalid even though it loaded well before.
    EXPECT_FALSE(font.loadTable("<bitmapfont height=\"3\"></bitmapfont>", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(font.loadTable("<bitmapfont><glyph code=", &error));
    EXPECT_FALSE(font.load("/nonexistent/font.xml", "/nonexistent/font.png", &error));
    EXPECT_FALSE(font.isValid());
}

TEST(BitmapFont, ShippedFontsCoverLatin1AndDrawWhereTheOriginSays)
{
    app();
    // BRAMBLET_SOURCE_DIR is expected from the build, so the shipped fonts are read from the
    // source tree.
    const QString dir = QStringLiteral(BRAMBLET_SOURCE_DIR "/src/resources/datfiles/");
    for (const char *base : { "font", "font2" }) {
        BitmapFont font;
        QString error;
        ASSERT_TRUE(font.load(dir + base + ".xml", dir + base + ".png", &error))
            << qPrintable(error);
        for (char32_t c :
             { U'A', U'z', U'\u00E4', U'\u00F6', U'\u00FC', U'\u00C4', U'\u00DF', U'\u00E9' })
            EXPECT_TRUE(font.glyphs().contains(c)) << base << " " << uint(c);
        EXPECT_GT(font.textWidth("Hello"), 0);

        TexturePool pool;
        // The atlas goes into the pool so drawText can find it through the font's texture id.
        font.setTexture(pool.add(font.atlas()));
        QImage image = blank(60, 30);
        {
            PainterCanvas canvas(pool, image);
            // x 10.5 rounds half to even to 10, so the ink should start at column 10 or 11.
            canvas.drawText(font, { 10.5, 4 }, QString::fromUtf8("Ä"), 0xFFFFFFFF);
        }
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)))
                    ink |= QRect(x, y, 1, 1);
        EXPECT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.left(), 10) << "the origin rounds half to even";
        EXPECT_LT(ink.left(), 12);
        EXPECT_GE(ink.top(), 4);
        EXPECT_LE(ink.bottom(), 4 + font.lineHeight());
    }
}

} // namespace

TEST(PainterCanvas, FourColourFrameRunsEachEdgeBetweenItsCorners)
{
    app();
    TexturePool pool;
    QImage image = blank(6, 5);
    // Top-left red, top-right green, bottom-right blue, bottom-left white.
    const CornerColours corners { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF };
    {
        PainterCanvas canvas(pool, image);
        canvas.frameRectCorners({ 0, 0, 5, 4 }, corners);
    }
    // The same pixels as a plain frame.
    EXPECT_EQ(mask(image), (QStringList { "#####.", "#...#.", "#...#.", "#####.", "......" }));
    // Each edge starts and ends on its corners' colours; the sides run over
    // the pixels between the top and bottom rows.
    const struct
    {
        int x, y;
        QRgb colour;
    } pixels[] = {
        { 0, 0, 0xFFFF0000 }, { 4, 0, 0xFF00FF00 }, { 4, 3, 0xFF0000FF }, { 0, 3, 0xFFFFFFFF },
        { 0, 1, 0xFFFF0000 }, { 0, 2, 0xFFFFFFFF }, { 4, 1, 0xFF00FF00 }, { 4, 2, 0xFF0000FF },
    };
    // Channels may differ by 2 because the colour is interpolated along the edge; alpha must match
    // exactly.
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2
            && std::abs(qBlue(a) - qBlue(b)) <= 2 && qAlpha(a) == qAlpha(b);
    };
    for (const auto &p : pixels)
        EXPECT_PRED2(near, image.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    // Halfway along the top edge red and green are mixed evenly.
    const QRgb middle = image.pixel(2, 0);
    // Column 2 is halfway between the corners at 0 and 4, so red and green each come out near 128.
    EXPECT_NEAR(qRed(middle), 128, 3);
    EXPECT_NEAR(qGreen(middle), 128, 3);
    EXPECT_EQ(qBlue(middle), 0);
    // Along the bottom edge white gives way to blue.
    EXPECT_GT(qRed(image.pixel(1, 3)), qRed(image.pixel(3, 3)));
}
