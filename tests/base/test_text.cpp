/*
 * Checks the text helpers with worked values: ASCII-only case rules, conversion between numbers,
 * booleans and text, Windows-1252 encoding, and line splitting and joining.
 */
#include "base/text.h"

#include <gtest/gtest.h>

using namespace bramblet;

// Only A to Z change case, so "Ä" and "ä" count as different under asciiEqualsCI.
TEST(TextUtil, AsciiCaseRulesLeaveUmlautsAlone)
{
    EXPECT_EQ(asciiLower("ÄbC"), QString("Äbc"));
    EXPECT_EQ(asciiUpper("äbC"), QString("äBC"));
    EXPECT_TRUE(asciiEqualsCI("Door", "dOOR"));
    EXPECT_FALSE(asciiEqualsCI("Äpfel", "äpfel"));
    EXPECT_TRUE(asciiStartsWithCI("SysImage", "sys"));
    EXPECT_TRUE(asciiEndsWithCI("castle.ADV", ".adv"));
}

// The 1/1.2 case comes out with 15 significant digits, and large numbers use a capital E exponent.
TEST(TextUtil, NumbersConvertOneWay)
{
    struct RealCase
    {
        double v;
        const char *text;
    } reals[] = {{1.0, "1"}, {0.5, "0.5"}, {1.0 / 1.2, "0.833333333333333"}, {-2.25, "-2.25"},
                 {0.0, "0"}, {1e20, "1E20"}};
    for (const auto &c : reals)
        EXPECT_EQ(realToStr(c.v), QString(c.text)) << c.text;

    // parseReal takes a comma or a point as the decimal sign.
    EXPECT_EQ(parseReal("0,5"), 0.5);
    EXPECT_EQ(parseReal("2.5"), 2.5);
    EXPECT_FALSE(parseReal("abc"));
    EXPECT_FALSE(parseReal(""));

    // parseInt rejects trailing letters, a sign with no digits, and 99999999999, which is out of
    // range for int.
    EXPECT_EQ(parseInt("-12"), -12);
    EXPECT_EQ(parseInt("+3"), 3);
    EXPECT_FALSE(parseInt("3x"));
    EXPECT_FALSE(parseInt("-"));
    EXPECT_FALSE(parseInt("99999999999"));

    // boolToStr writes true as "-1", flagToStr writes it as "1", and parseBool accepts both.
    EXPECT_EQ(boolToStr(true), QString("-1"));
    EXPECT_EQ(flagToStr(true), QString("1"));
    EXPECT_EQ(parseBool("-1"), true);
    EXPECT_EQ(parseBool("1"), true);
    EXPECT_EQ(parseBool("0"), false);
    EXPECT_FALSE(parseBool("yes"));

    // Exact halves go to the even neighbour: 0.5 gives 0, 2.5 gives 2, -1.5 gives -2.
    EXPECT_EQ(roundHalfEven(0.5), 0);
    EXPECT_EQ(roundHalfEven(1.5), 2);
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(-1.5), -2);
}

// All 256 byte values survive decoding and encoding again. A character with no Windows-1252 byte
// is written as "?", and the count goes to bad.
TEST(TextUtil, Cp1252RoundTripAndUnmappable)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(toCp1252(fromCp1252(all)), all);
    EXPECT_EQ(fromCp1252("\x80\xAF\xE4"), QString::fromUtf8("€¯ä"));
    int bad = 0;
    EXPECT_EQ(toCp1252(QString::fromUtf8("ab☃c"), &bad), QByteArray("ab?c"));
    EXPECT_EQ(bad, 2);
    EXPECT_FALSE(fitsCp1252(QString::fromUtf8("☃")));
}

// A CR before an LF belongs to the line end. A last line without an end still counts, and a
// trailing line end adds no empty line. joinLinesCrlf ends every line, including the last, with
// CRLF.
TEST(TextUtil, LinesSplitOnCrlfOrLf)
{
    EXPECT_EQ(splitLines("a\r\nb\r\n"), (QStringList{"a", "b"}));
    EXPECT_EQ(splitLines("a\nb"), (QStringList{"a", "b"}));
    EXPECT_EQ(splitLines("a\r\n\r\n"), (QStringList{"a", ""}));
    EXPECT_EQ(splitLines(""), QStringList{});
    EXPECT_EQ(joinLinesCrlf({"a", ""}), QString("a\r\n\r\n"));
}
