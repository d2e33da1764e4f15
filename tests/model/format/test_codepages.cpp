/*
 * Checks the byte-to-Unicode tables behind charsetName and charToUnicode against ten named pages,
 * each paired with its iconv name and the bytes it leaves undefined. A page's position in pages()
 * is its charset number. Together the tests require byte 0 to give 0, and undefined bytes and
 * every byte of an unknown name to give the blank 0x20. They also require all 256 bytes to match
 * iconv wherever the C library offers the page.
 */
#include "model/format/codepages.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <vector>

using namespace bramblet;

namespace {

// One code page as the tests see it; entry i of pages() must describe charset number i.
struct PageInfo
{
    const char *name;
    // Encoding name for iconv_open; when the C library lacks it, only the iconv comparison skips
    // this page.
    const char *iconvName;
    // Bytes that must come back as the blank 0x20; every other byte except 0x20 itself must not.
    std::vector<int> undefined;
};

// Inclusive on both ends: range(0x8C, 0x90) gives the five bytes 0x8C to 0x90.
std::vector<int> range(int from, int to)
{
    std::vector<int> r;
    for (int b = from; b <= to; ++b)
        r.push_back(b);
    return r;
}

// Concatenates in the order written, duplicates kept, so single bytes and ranges mix.
std::vector<int> join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> r;
    for (const auto &p : parts)
        r.insert(r.end(), p.begin(), p.end());
    return r;
}

const std::vector<PageInfo> &pages()
{
    // Built once on first use and returned by reference, so every test walks the same order.
    static const std::vector<PageInfo> all = {
        { "westerneurope", "ISO-8859-1", {} },
        { "easteurope", "CP1250", { 0x81, 0x83, 0x88, 0x90, 0x98 } },
        { "cyrillic", "CP1251", { 0x98 } },
        { "greek", "CP1253",
          join({ { 0x81, 0x88, 0x8A },
                 range(0x8C, 0x90),
                 { 0x98, 0x9A },
                 range(0x9C, 0x9F),
                 { 0xAA, 0xD2, 0xFF } }) },
        { "turkish", "CP1254", join({ { 0x81 }, range(0x8D, 0x90), { 0x9D, 0x9E } }) },
        { "hebrew", "CP1255",
          join({ { 0x81, 0x8A },
                 range(0x8C, 0x90),
                 { 0x9A },
                 range(0x9C, 0x9F),
                 { 0xCA },
                 range(0xD9, 0xDF),
                 { 0xFB, 0xFC, 0xFF } }) },
        { "arabic", "CP1256", {} },
        { "baltic",
          "CP1257",
          { 0x81, 0x83, 0x88, 0x8A, 0x8C, 0x90, 0x98, 0x9A, 0x9C, 0x9F, 0xA1, 0xA5 } },
        { "vietnamese", "CP1258",
          join({ { 0x81, 0x8A }, range(0x8D, 0x90), { 0x9A, 0x9D, 0x9E } }) },
        { "japanese", "CP932", join({ range(0x80, 0xA0), range(0xE0, 0xFF) }) },
    };
    return all;
}

// One byte through iconv; -1 when iconv has no character for it. The state
// is flushed after each byte because some pages hold a letter back to join
// it with a following mark.
int iconvCodePoint(iconv_t cd, quint8 b)
{
    char in = char(b);
    char *inp = &in;
    size_t inLeft = 1;
    char16_t out[4] = {};
    char *outp = reinterpret_cast<char *>(out);
    size_t outLeft = sizeof out;
    // Resets the conversion state so nothing from the previous byte is still pending.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == size_t(-1))
        return -1;
    // Flushes what the byte left pending; an error here also counts as no character.
    if (iconv(cd, nullptr, nullptr, &outp, &outLeft) == size_t(-1))
        return -1;
    // Exactly two output bytes, one UTF-16 code unit, count as a character; anything else gives
    // -1.
    if (sizeof out - outLeft != 2)
        return -1;
    return out[0];
}

} // namespace

TEST(CodePages, NamesFollowTheCharsetNumbers)
{
    for (int i = 0; i < kCharsetCount; ++i)
        EXPECT_EQ(charsetName(i), QString(pages()[size_t(i)].name));
    EXPECT_EQ(charsetName(-1), QString());
    EXPECT_EQ(charsetName(kCharsetCount), QString());
}

// Spot checks per page; the entries expecting 0x0020 are bytes listed as undefined for that page.
TEST(CodePages, SampleBytes)
{
    struct Case
    {
        const char *set;
        int byte;
        int code;
    } cases[] = {
        { "westerneurope", 0x80, 0x0080 }, // not the euro sign
        { "westerneurope", 0xE4, 0x00E4 }, { "easteurope", 0x8A, 0x0160 },
        { "easteurope", 0x81, 0x0020 },    { "cyrillic", 0xC0, 0x0410 },
        { "cyrillic", 0x98, 0x0020 },      { "greek", 0xC1, 0x0391 },
        { "turkish", 0xF0, 0x011F },       { "hebrew", 0xE0, 0x05D0 },
        { "arabic", 0x81, 0x067E },        { "baltic", 0xE0, 0x0105 },
        { "vietnamese", 0xD2, 0x0309 },    { "japanese", 0x5C, 0x005C },
        { "japanese", 0xB1, 0xFF71 },      { "japanese", 0xA1, 0xFF61 },
        { "japanese", 0xDF, 0xFF9F },      { "japanese", 0x82, 0x0020 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(charToUnicode(c.set, quint8(c.byte)), c.code) << c.set << " " << c.byte;
}

TEST(CodePages, UndefinedBytesAreBlanksAndByteZeroIsZero)
{
    for (const PageInfo &page : pages()) {
        EXPECT_EQ(charToUnicode(page.name, 0), 0) << page.name;
        std::vector<bool> undefined(256, false);
        for (int b : page.undefined) {
            undefined[size_t(b)] = true;
            EXPECT_EQ(charToUnicode(page.name, quint8(b)), 0x20) << page.name << " " << b;
        }
        // A blank anywhere else is only the blank itself.
        for (int b = 0; b < 256; ++b) {
            if (!undefined[size_t(b)] && b != 0x20) {
                EXPECT_NE(charToUnicode(page.name, quint8(b)), 0x20) << page.name << " " << b;
            }
        }
    }
}

TEST(CodePages, UnknownNamesGiveBlanksEverywhere)
{
    // Names match exactly: another case, an empty name, an unlisted name and a trailing space are
    // all unknown; ASSERT stops at the first mismatch.
    for (const char *name : { "Cyrillic", "", "latin", "japanese " }) {
        for (int b = 0; b < 256; ++b)
            ASSERT_EQ(charToUnicode(name, quint8(b)), 0x20) << name << " " << b;
    }
}

TEST(CodePages, TablesAgreeWithIconv)
{
    for (const PageInfo &page : pages()) {
        iconv_t cd = iconv_open("UTF-16LE", page.iconvName);
        if (cd == iconv_t(-1)) {
            // Not every C library carries every page; the others still count.
            std::printf("iconv has no %s, %s not compared\n", page.iconvName, page.name);
            continue;
        }
        for (int b = 0; b < 256; ++b) {
            const int expected = iconvCodePoint(cd, quint8(b));
            // iconv's -1 becomes the blank, the value the tables give undefined bytes.
            EXPECT_EQ(charToUnicode(page.name, quint8(b)), expected < 0 ? 0x20 : expected)
                << page.name << " byte " << b;
        }
        iconv_close(cd);
    }
}
