/*
 * Tests replaceIconGroup on tiny PE programs that SetUpTestSuite builds once with the MinGW
 * windres, as and ld: 32- and 64-bit, with the resource section last or between code and data,
 * plus one 64-bit program with no resources. Each case copies a fixture into its own temporary
 * folder with copyOf, runs the replacement, and then checks the result through wrestool and
 * objdump output, or checks that a refused file is byte-for-byte unchanged and carries the
 * expected failure kind. makeIcon builds .ico bytes in memory, and extractGroup trims wrestool's
 * output so it can be compared with them. copyOf and fixture read s_dir, so they only work between
 * SetUpTestSuite and TearDownTestSuite.
 */
#include "platform/peresources.h"
#include "support/process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bramblet;

namespace {

using testfiles::Run;
using testfiles::run;

// A file that cannot be opened gives an empty array, so a missing file compares equal to empty
// bytes.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only if the file opens and every byte is written.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Little-endian, low byte first: 0x1234 appends 0x34 and then 0x12.
void put16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

// Two little-endian halves, low half first, giving a little-endian 32-bit value.
void put32(QByteArray &b, quint32 v)
{
    put16(b, quint16(v & 0xFFFF));
    put16(b, quint16(v >> 16));
}

// A .ico file of square 32-bit images, each of one colour, laid out as
// icon tools lay them out (directory first, images in order).
QByteArray makeIcon(const QList<std::pair<int, quint32>> &images)
{
    QList<QByteArray> bitmaps;
    for (const auto &[size, colour] : images) {
        QByteArray b;
        // BITMAPINFOHEADER: a 40-byte header and the width, then a height of twice the size,
        // because an icon bitmap's height covers the colour rows and the AND mask together.
        put32(b, 40);
        put32(b, quint32(size));
        put32(b, quint32(size * 2));
        put16(b, 1);
        put16(b, 32);
        // The six remaining header dwords are all zero: no compression and no palette.
        for (int i = 0; i < 6; ++i)
            put32(b, 0);
        for (int i = 0; i < size * size; ++i)
            put32(b, colour);
        // AND mask of one bit per pixel with rows padded to 4 bytes: 16 px gives 4 bytes × 16 rows
        // = 64, and 64 px gives 8 × 64 = 512.
        b.append(QByteArray((size + 31) / 32 * 4 * size, '\0'));
        bitmaps << b;
    }
    QByteArray ico;
    // Icon directory header: reserved 0, type 1, then the image count.
    put16(ico, 0);
    put16(ico, 1);
    put16(ico, quint16(images.size()));
    // Images start after the 6-byte header and one 16-byte entry per image; three images put the
    // first at 54.
    quint32 offset = quint32(6 + 16 * images.size());
    for (int i = 0; i < images.size(); ++i) {
        // Width and height are stored as single bytes, which holds for the sizes used here (16 to
        // 64).
        ico.append(char(images[i].first));
        ico.append(char(images[i].first));
        ico.append(char(0));
        ico.append(char(0));
        put16(ico, 1);
        put16(ico, 32);
        // A 16-px image is 40 + 16·16·4 + 64 = 1128 bytes, and the offsets add up these sizes in
        // order.
        put32(ico, quint32(bitmaps[i].size()));
        put32(ico, offset);
        offset += quint32(bitmaps[i].size());
    }
    for (const QByteArray &b : bitmaps)
        ico.append(b);
    return ico;
}

// What wrestool (icoutils) extracts: a group as the .ico file it makes of
// it. It pads the file with zeros, which are cut at the end of the last
// image the directory lists.
QByteArray extractGroup(const QString &program, const QString &name)
{
    // Type 14 is the group-icon resource type; wrestool writes the group as a complete .ico file.
    const Run r = run("wrestool", { "-x", "-t", "14", "-n", name, program });
    const QByteArray &b = r.out;
    // A failed run, or output too short for the 6-byte header, gives empty bytes.
    if (r.exitCode != 0 || b.size() < 6)
        return {};
    auto u32 = [&](qsizetype at) {
        return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8
            | quint32(quint8(b[at + 2])) << 16 | quint32(quint8(b[at + 3])) << 24;
    };
    // The directory's image count, from bytes 4–5, little-endian.
    const int count = quint8(b[4]) | quint8(b[5]) << 8;
    qsizetype end = 6 + 16 * count;
    // Only entries wholly present in the output are read, so a truncated output cannot index past
    // its end.
    for (int i = 0; i < count && 6 + 16 * i + 16 <= b.size(); ++i)
        end = std::max<qsizetype>(end, u32(6 + 16 * i + 12) + u32(6 + 16 * i + 8));
    // Cuts the zero padding, so the result equals the .ico file that was installed.
    return b.left(end);
}

QByteArray objdumpSection(const QString &program, const QString &section)
{
    // Skips the first three lines of objdump's output, which carry the file heading rather than
    // the section's bytes, so the comparison rests on the hex dump.
    return run("x86_64-w64-mingw32-objdump", { "-s", "-j", section, program })
        .out.split('\n')
        .mid(3)
        .join('\n');
}

// Tiny programs made with the MinGW binutils: a start routine, a data
// section, and resources with the group "MAINICON", another group and a
// string table. The linker script decides whether the resources are the
// last section or sit between code and data.
class PeResources : public ::testing::Test
{
protected:
    // An ASSERT failing here returns from setup, and the whole suite then fails.
    static void SetUpTestSuite()
    {
        // Heap-allocated so the fixture programs outlive every test object; TearDownTestSuite
        // deletes it.
        s_dir = new QTemporaryDir;
        const QString d = s_dir->path();
        // Both icon groups in the script point at this one-image file, so both start equal to
        // old.ico.
        ASSERT_TRUE(writeFile(d + "/old.ico", makeIcon({ { 16, 0xFF0000FF } })));
        ASSERT_TRUE(writeFile(d + "/res.rc",
                              "MAINICON ICON \"old.ico\"\n"
                              "OTHER ICON \"old.ico\"\n"
                              "STRINGTABLE\nBEGIN\n  1 \"hello\"\nEND\n"));
        // A single ret and a .data word, so that both .text and .data have contents to compare
        // before and after.
        ASSERT_TRUE(writeFile(d + "/start.s", ".globl _start\n_start:\n ret\n.data\n.long 42\n"));
        const QByteArray head = "SECTIONS\n{\n  . = SIZEOF_HEADERS;\n"
                                "  . = ALIGN(__section_alignment__);\n"
                                "  .text __image_base__ + __section_alignment__ : { *(.text) }\n";
        const QByteArray data = "  .data BLOCK(__section_alignment__) : { *(.data) }\n";
        const QByteArray rsrc =
            "  .rsrc BLOCK(__section_alignment__) : { *(.rsrc) *(SORT(.rsrc$*)) }\n";
        // Every input section not placed above is dropped.
        const QByteArray tail = "  /DISCARD/ : { *(*) }\n}\n";
        // last.x puts .rsrc after .data; middle.x puts it between .text and .data.
        ASSERT_TRUE(writeFile(d + "/last.x", head + data + rsrc + tail));
        ASSERT_TRUE(writeFile(d + "/middle.x", head + rsrc + data + tail));

        const QString windres = "x86_64-w64-mingw32-windres";
        const QString as = "x86_64-w64-mingw32-as";
        const QString ld = "x86_64-w64-mingw32-ld";
        // The MinGW compiler is not needed: the host's preprocessor reads
        // the resource script.
        ASSERT_EQ(
            run(windres,
                { "--preprocessor=cpp", "-F", "pe-i386", "res.rc", "-O", "coff", "-o", "res32.o" },
                d)
                .exitCode,
            0);
        // Without -F, windres uses its own default target, which is the 64-bit COFF the i386pep
        // links need.
        ASSERT_EQ(run(windres, { "--preprocessor=cpp", "res.rc", "-O", "coff", "-o", "res64.o" }, d)
                      .exitCode,
                  0);
        // --32 makes i386 objects for the 32-bit links.
        ASSERT_EQ(run(as, { "--32", "start.s", "-o", "start32.o" }, d).exitCode, 0);
        ASSERT_EQ(run(as, { "start.s", "-o", "start64.o" }, d).exitCode, 0);
        // i386pe links 32-bit programs and i386pep 64-bit ones; bare64.exe is linked without
        // res64.o.
        const QList<QStringList> links = {
            { "-m", "i386pe", "-T", "last.x", "start32.o", "res32.o", "-o", "last32.exe" },
            { "-m", "i386pe", "-T", "middle.x", "start32.o", "res32.o", "-o", "middle32.exe" },
            { "-m", "i386pep", "-T", "last.x", "start64.o", "res64.o", "-o", "last64.exe" },
            { "-m", "i386pep", "-T", "middle.x", "start64.o", "res64.o", "-o", "middle64.exe" },
            { "-m", "i386pep", "-T", "last.x", "start64.o", "-o", "bare64.exe" },
        };
        // The appended message names the program whose link failed.
        for (const QStringList &args : links)
            ASSERT_EQ(run(ld, QStringList { "-e", "_start" } + args, d).exitCode, 0)
                << args.last().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    // A fresh copy of a fixture program for one case.
    QString copyOf(const QString &name)
    {
        // The earlier copy is removed first, because QFile::copy does not overwrite an existing
        // file.
        const QString path = m_work.filePath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(s_dir->filePath(name), path));
        // Makes sure the copy can be rewritten in place by the call under test.
        QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
        return path;
    }
    static QString fixture(const QString &name) { return s_dir->filePath(name); }

    static QTemporaryDir *s_dir;
    // A fresh folder for each test object, removed when the test ends.
    QTemporaryDir m_work;
};

QTemporaryDir *PeResources::s_dir = nullptr;

} // namespace

// The group is replaced in place, by a section grown at the end of the file,
// or by a new section after a resource section that cannot grow.
TEST_F(PeResources, ReplacesTheMainIconAndKeepsEverythingElse)
{
    // One image versus three, so the group both shrinks and grows relative to the fixture's icon.
    const QByteArray small = makeIcon({ { 16, 0xFF00FF00 } });
    const QByteArray large =
        makeIcon({ { 16, 0xFF00FF00 }, { 32, 0xFFFF0000 }, { 64, 0xFF0000FF } });
    const QByteArray old = readAll(fixture("old.ico"));
    ASSERT_TRUE(writeFile(m_work.filePath("small.ico"), small));
    ASSERT_TRUE(writeFile(m_work.filePath("large.ico"), large));

    for (const char *program : { "last32.exe", "middle32.exe", "last64.exe", "middle64.exe" }) {
        for (const char *icon : { "small.ico", "large.ico" }) {
            SCOPED_TRACE(std::string(program) + " " + icon);
            const QString exe = copyOf(program);
            // Precondition: the untouched fixture holds old.ico as its main icon.
            ASSERT_EQ(extractGroup(exe, "MAINICON"), old);
            // Type 6 is the string table, captured so it can be compared after the replacement.
            const QByteArray strings = run("wrestool", { "-x", "-t", "6", exe }).out;
            const QByteArray text = objdumpSection(exe, ".text");
            const QByteArray data = objdumpSection(exe, ".data");

            IconReplaceFailure failure;
            ASSERT_TRUE(replaceIconGroup(exe, kMainIconGroup, m_work.filePath(icon),
                                         kLanguageEnglishUs, &failure))
                << int(failure.kind);
            EXPECT_EQ(extractGroup(exe, "MAINICON"), readAll(m_work.filePath(icon)));
            EXPECT_EQ(extractGroup(exe, "OTHER"), old);
            EXPECT_EQ(run("wrestool", { "-x", "-t", "6", exe }).out, strings);
            EXPECT_EQ(objdumpSection(exe, ".text"), text);
            EXPECT_EQ(objdumpSection(exe, ".data"), data);
            // The old main icon's image is gone; the other group's stays.
            const QByteArray list = run("wrestool", { "-l", exe }).out;
            // Type 3 resources are the single images: the new icon's 1 or 3 plus OTHER's one, e.g.
            // large.ico gives 3 + 1 = 4.
            EXPECT_EQ(list.count("--type=3 "), (QByteArray(icon) == "small.ico" ? 1 : 3) + 1);
            // Every listed resource carries language 1033, the new ones included.
            EXPECT_EQ(list.count("--language=1033"), list.count("--type="));
            EXPECT_TRUE(QFileInfo(exe).isExecutable());
        }
    }
}

TEST_F(PeResources, AProgramWithoutResourcesGetsTheGroup)
{
    const QString exe = copyOf("bare64.exe");
    const QByteArray icon = makeIcon({ { 32, 0xFF123456 } });
    ASSERT_TRUE(writeFile(m_work.filePath("a.ico"), icon));
    // The lower-case name is given, yet the group is found under MAINICON afterwards.
    ASSERT_TRUE(replaceIconGroup(exe, "mainicon", m_work.filePath("a.ico"), kLanguageEnglishUs));
    EXPECT_EQ(extractGroup(exe, "MAINICON"), icon);
    // objdump exiting with 0 shows the headers written for the new section still parse.
    EXPECT_EQ(run("x86_64-w64-mingw32-objdump", { "-h", exe }).exitCode, 0);
}

TEST_F(PeResources, OtherGroupNamesAndRefusals)
{
    const QByteArray icon = makeIcon({ { 16, 0xFF00FF00 } });
    ASSERT_TRUE(writeFile(m_work.filePath("a.ico"), icon));
    // Claims one image but has only 5 bytes where its 16-byte entry should be.
    ASSERT_TRUE(writeFile(m_work.filePath("bad.ico"), QByteArray("\0\0\1\0\1\0", 6) + "short"));
    // Starts with "MZ" but is otherwise padding, so it has no valid program headers.
    ASSERT_TRUE(writeFile(m_work.filePath("notes.txt"), QByteArray("MZ").leftJustified(300, 'x')));

    // An existing group by its name; a number names a group by number.
    QString exe = copyOf("middle64.exe");
    ASSERT_TRUE(replaceIconGroup(exe, "Other", m_work.filePath("a.ico"), kLanguageEnglishUs));
    EXPECT_EQ(extractGroup(exe, "OTHER"), icon);
    // The fixture has no group 7, yet a number is accepted and extracted under that number, while
    // the unknown name SMALLICON below is refused.
    ASSERT_TRUE(replaceIconGroup(exe, "7", m_work.filePath("a.ico"), kLanguageEnglishUs));
    EXPECT_EQ(extractGroup(exe, "7"), icon);

    struct Case
    {
        const char *what;
        QString program;
        QString group;
        QString icon;
        IconReplaceError kind;
    };
    const QList<Case> cases = {
        { "unknown name", "last32.exe", "SMALLICON", "a.ico", IconReplaceError::NoSuchGroup },
        { "not an icon", "last32.exe", kMainIconGroup, "bad.ico", IconReplaceError::NotAnIcon },
        { "missing icon", "last32.exe", kMainIconGroup, "none.ico",
          IconReplaceError::CannotReadIcon },
        { "not a program", "notes.txt", kMainIconGroup, "a.ico", IconReplaceError::NotAProgram },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // notes.txt is not a fixture, so it is used straight from the work folder.
        const QString program =
            c.program == "notes.txt" ? m_work.filePath("notes.txt") : copyOf(c.program);
        const QByteArray before = readAll(program);
        IconReplaceFailure failure;
        EXPECT_FALSE(replaceIconGroup(program, c.group, m_work.filePath(c.icon), kLanguageEnglishUs,
                                      &failure));
        EXPECT_EQ(failure.kind, c.kind);
        EXPECT_EQ(readAll(program), before);
    }
}

// Damaged program files: any byte of the headers or the resources changed
// gives either a working replacement or a refusal, never a crash, and a
// refused file is left as it was.
TEST_F(PeResources, DamagedProgramsAreRefusedOrHandled)
{
    ASSERT_TRUE(writeFile(m_work.filePath("a.ico"), makeIcon({ { 16, 0xFF00FF00 } })));
    const QByteArray original = readAll(fixture("middle32.exe"));
    const QString exe = m_work.filePath("damaged.exe");
    // A fixed seed makes every run damage the same bytes.
    quint32 seed = 99;
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = original;
        for (int k = 0; k < 4; ++k) {
            seed = seed * 1103515245u + 12345u;
            // Half the changes hit the headers, half the resource section.
            const qsizetype at =
                (k % 2 == 0) ? qsizetype(seed >> 8) % 0x200 : 0x400 + qsizetype(seed >> 8) % 0xA98;
            bytes[at] = char(seed >> 24);
        }
        ASSERT_TRUE(writeFile(exe, bytes));
        IconReplaceFailure failure;
        if (!replaceIconGroup(exe, kMainIconGroup, m_work.filePath("a.ico"), kLanguageEnglishUs,
                              &failure)) {
            ++refused;
            EXPECT_NE(failure.kind, IconReplaceError::None);
            EXPECT_EQ(readAll(exe), bytes);
        }
    }
    // At least one round must be refused, showing the damage reaches the checks.
    EXPECT_GT(refused, 0);
}

// An icon whose entries share bytes, reach into its directory or are too
// large together is refused before the program is touched: every entry
// would otherwise be copied into the program on its own.
TEST_F(PeResources, CraftedIconsAreRefused)
{
    const QByteArray good = makeIcon({ { 16, 0xFF00FF00 }, { 32, 0xFFFF0000 } });
    // Writes a little-endian 32-bit value into one directory entry: field 8 is the image size and
    // field 12 its offset.
    auto entryField = [](QByteArray ico, int entry, int field, quint32 value) {
        for (int b = 0; b < 4; ++b)
            ico[6 + 16 * entry + field + b] = char((value >> (8 * b)) & 0xFF);
        return ico;
    };
    // Where the first image of a two-entry icon starts: 6 + 32 = 38.
    const quint32 firstAt = 6 + 2 * 16;
    QByteArray huge = makeIcon({ { 16, 0xFF00FF00 } });
    // 17 MiB, i.e. 17825792 bytes.
    const quint32 hugeSize = (17u << 20);
    // Zeros are appended so the file really holds the bytes the enlarged entry claims.
    huge.append(QByteArray(qsizetype(hugeSize) - huge.size() + firstAt, '\0'));
    huge = entryField(huge, 0, 8, hugeSize);
    // Many entries over one image, as a 256 KiB icon with 4000 of them.
    QByteArray shared;
    put16(shared, 0);
    put16(shared, 1);
    put16(shared, 4000);
    // The image bytes that follow a one-entry directory, i.e. the single 1128-byte bitmap.
    const QByteArray image = makeIcon({ { 16, 0xFF00FF00 } }).mid(6 + 16);
    for (int i = 0; i < 4000; ++i) {
        // The first 8 bytes of an entry (dimensions, colours, planes, bit depth), reused for each
        // of the 4000 entries.
        shared.append(good.mid(6, 8));
        put32(shared, quint32(image.size()));
        // Every entry points at the one image, just past the 64006-byte directory.
        put32(shared, 6 + 16 * 4000);
    }
    shared.append(image);
    const struct
    {
        const char *what;
        QByteArray icon;
    } cases[] = {
        { "two entries, one image", entryField(good, 1, 12, firstAt) },
        { "overlapping images", entryField(good, 1, 12, firstAt + 8) },
        { "an image inside the directory", entryField(good, 0, 12, 6) },
        { "too large together", huge },
        { "4000 entries, one image", shared },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFile(m_work.filePath("crafted.ico"), c.icon));
        const QString exe = copyOf("last64.exe");
        const QByteArray before = readAll(exe);
        IconReplaceFailure failure;
        EXPECT_FALSE(replaceIconGroup(exe, kMainIconGroup, m_work.filePath("crafted.ico"),
                                      kLanguageEnglishUs, &failure));
        // Every crafted icon must be refused as NotAnIcon, with the program left as it was.
        EXPECT_EQ(failure.kind, IconReplaceError::NotAnIcon);
        EXPECT_EQ(readAll(exe), before);
    }
}

// Headers the layout is rebuilt from are checked first; what is written
// reads back as a program, so a second replacement works on it.
TEST_F(PeResources, DamagedLayoutsAreRefusedAndResultsReadBack)
{
    ASSERT_TRUE(writeFile(m_work.filePath("a.ico"), makeIcon({ { 16, 0xFF00FF00 } })));
    const QByteArray b = makeIcon({ { 16, 0xFF0000FF }, { 32, 0xFF00FFFF }, { 48, 0xFFFFFF00 } });
    ASSERT_TRUE(writeFile(m_work.filePath("b.ico"), b));
    for (const char *program :
         { "last32.exe", "middle32.exe", "last64.exe", "middle64.exe", "bare64.exe" }) {
        SCOPED_TRACE(program);
        const QString exe = copyOf(program);
        ASSERT_TRUE(
            replaceIconGroup(exe, kMainIconGroup, m_work.filePath("a.ico"), kLanguageEnglishUs));
        // The second replacement runs on the file the first one wrote, and works on every fixture,
        // including bare64.exe.
        ASSERT_TRUE(
            replaceIconGroup(exe, kMainIconGroup, m_work.filePath("b.ico"), kLanguageEnglishUs));
        EXPECT_EQ(extractGroup(exe, "MAINICON"), b);
        EXPECT_EQ(run("x86_64-w64-mingw32-objdump", { "-h", exe }).exitCode, 0);
    }

    const QByteArray original = readAll(fixture("last64.exe"));
    auto u16 = [&](qsizetype at) {
        return int(quint8(original[at]) | quint8(original[at + 1]) << 8);
    };
    // Offset 0x3C of the DOS header holds the PE header's offset.
    const qsizetype peAt = u16(0x3C);
    // The optional header follows the 4-byte signature and the 20-byte COFF header.
    const qsizetype optionalAt = peAt + 24;
    // The optional header's size sits at COFF offset 16 and the section count at COFF offset 2;
    // the section table follows the optional header.
    const qsizetype sectionsAt = optionalAt + u16(peAt + 20);
    const int sectionCount = u16(peAt + 6);
    auto with32 = [](QByteArray bytes, qsizetype at, quint32 value) {
        for (int k = 0; k < 4; ++k)
            bytes[at + k] = char((value >> (8 * k)) & 0xFF);
        return bytes;
    };
    QByteArray noData = original;
    for (int i = 0; i < sectionCount; ++i)
        noData = with32(noData, sectionsAt + 40 * i + 16, 0);
    QByteArray noSections = original;
    // Sets the section count to 0.
    noSections[peAt + 6] = 0;
    noSections[peAt + 7] = 0;
    const struct
    {
        const char *what;
        QByteArray program;
    } cases[] = {
        { "file alignment 0x2e2e2e2e", with32(original, optionalAt + 36, 0x2e2e2e2e) },
        { "file alignment 0", with32(original, optionalAt + 36, 0) },
        { "file alignment 1 MiB", with32(original, optionalAt + 36, 0x100000) },
        { "no section holds data", noData },
        { "no sections", noSections },
        { "an empty section pointing past the end",
          with32(with32(original, sectionsAt + 16, 0), sectionsAt + 20, 0x7FFFFFF0) },
        { "section data inside the headers", with32(original, sectionsAt + 20, 0x10) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString exe = m_work.filePath("damaged.exe");
        ASSERT_TRUE(writeFile(exe, c.program));
        IconReplaceFailure failure;
        EXPECT_FALSE(replaceIconGroup(exe, kMainIconGroup, m_work.filePath("a.ico"),
                                      kLanguageEnglishUs, &failure));
        EXPECT_EQ(failure.kind, IconReplaceError::NotAProgram);
        // Each refusal leaves the file as it was written.
        EXPECT_EQ(readAll(exe), c.program);
    }
}
