#include "platform/fonts/fontresolver.h"
#include "support/guiapp.h"

#include <gtest/gtest.h>

#include <limits>

using namespace bramblet;

// A damaged project file may hold any size; the font is drawn at the
// nearest size a game font comes in, never at one pixel or a wrapped number.
TEST(FontResolver, SizesOutsideTheGameFontSizesAreDrawnAtTheNearestOne)
{
    ensureGuiApplication();
    const struct
    {
        int points;
        int pixels;
    } cases[] = {
        { 6, 8 },
        { 9, 12 },
        { 13, 17 }, // 17.33 rounds down
        { 40, 53 }, // 53.33
        { 41, 53 },
        { 5, 8 },
        { 0, 8 },
        { -7, 8 },
        { 1000, 53 },
        { std::numeric_limits<int>::max(), 53 },
        { std::numeric_limits<int>::min(), 8 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(fonts::pixelSizeForPoints(c.points), c.pixels);
        const QFont font = fonts::gameFont(QStringLiteral("DejaVu Sans"), c.points, true, false);
        EXPECT_EQ(font.pixelSize(), c.pixels);
        EXPECT_TRUE(font.bold());
    }
}
