/*
 * Tests the ZIP writer by writing archives in every supported way and reading them back with
 * independent tools: Python's zipfile module through pythonView, Info-ZIP's unzip and zip, and the
 * project's own ZipReader. Each test builds its inputs in a QTemporaryDir, so its files go away
 * when the test ends. The failure tests depend on the writer keeping the first error in failure()
 * and refusing every later call. They also depend on the target file changing only through a
 * successful commit().
 */
#include "platform/ziparchive.h"
#include "platform/zipwriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/files.h"

using namespace bramblet;
using testfiles::readBytes;
using testfiles::writeBytes;

namespace {

// Bytes that deflate cannot shrink much, so sizes and chunking show.
QByteArray noise(qsizetype size, quint32 seed)
{
    QByteArray b(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        // A linear congruential step advances the seed once per byte, and bits 16 to 23 of the new
        // seed become that byte. The same size and seed always give the same bytes.
        seed = seed * 1103515245u + 12345u;
        b[i] = char(seed >> 16);
    }
    return b;
}

// What Python's zipfile, an independent reader, makes of an archive: every
// member's name bytes, method, time, size and data (base16), or the error.
QJsonObject pythonView(const QString &archive, const QByteArray &password = {})
{
    // The script re-encodes each name with the encoding that flag bit 0x800 picks (UTF-8 when set,
    // cp437 otherwise), which gives back the raw name bytes as stored. It prints one JSON object,
    // and any exception becomes an "error" string rather than a failed run.
    static const char script[] = R"(
import json, sys, zipfile
out = {'members': []}
try:
    with zipfile.ZipFile(sys.argv[1]) as z:
        if len(sys.argv) > 2:
            z.setpassword(sys.argv[2].encode())
        for i in z.infolist():
            raw = i.filename.encode('utf-8' if i.flag_bits & 0x800 else 'cp437')
            out['members'].append({'name': raw.hex(), 'method': i.compress_type,
                'time': list(i.date_time), 'size': i.file_size,
                'encrypted': bool(i.flag_bits & 1), 'data': z.open(i).read().hex()})
except Exception as e:
    out['error'] = type(e).__name__ + ': ' + str(e)
print(json.dumps(out))
)";
    // argv[1] is the archive. The password goes in as argv[2] only when it is non-empty, because
    // the script sets a password whenever a third argument exists.
    QStringList args { "-c", script, archive };
    if (!password.isEmpty())
        args << QString::fromLatin1(password);
    QProcess p;
    p.start("python3", args);
    // Waits with no timeout. Only the JSON on standard output is read; standard error is ignored.
    p.waitForFinished(-1);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Returns unzip's exit code for a test pass (-t) over every member, which is 0 when unzip reports
// no errors. The password is always passed with -P, even for unencrypted archives.
int unzipTest(const QString &archive, const QByteArray &password)
{
    QProcess p;
    p.start("unzip", { "-t", "-P", QString::fromLatin1(password), archive });
    p.waitForFinished(-1);
    return p.exitCode();
}

// One row of what a reader must report for a member: the raw name bytes, the numeric method code
// as zipfile's compress_type gives it (0 stored, 8 deflated), the uncompressed data and the
// modification time.
struct Expected
{
    QByteArray name;
    int method;
    QByteArray data;
    QDateTime time;
};

} // namespace

// Every way of adding a member, in one archive, read back by Python and by
// Info-ZIP, plain and encrypted.
TEST(ZipWriter, EveryKindOfMemberReadsBackElsewhere)
{
    // Runs the whole check twice, once with an empty password (no encryption) and once with a
    // non-empty one.
    for (const QByteArray &password : { QByteArray(), QByteArray("s3cretPass20charsXyZ") }) {
        SCOPED_TRACE(password.toStdString());
        QTemporaryDir dir;
        // Both times use even seconds. The DOS time field in ZIP headers keeps seconds in
        // two-second steps, so an odd second would not compare equal after the round trip.
        const QDateTime when(QDate(2024, 5, 6), QTime(7, 8, 10));
        const QDateTime fileTime(QDate(2021, 12, 31), QTime(23, 59, 58));
        const QByteArray text = QByteArray("line of a script part\r\n").repeated(20000);
        // Larger than one copy chunk, so chunk boundaries are crossed.
        const QByteArray big = noise(ZipWriter::kChunkSize * 2 + 12345, 7);
        // The source files get fileTime as their modification time. Members added with addFile are
        // expected to carry that time, and members added with addData carry the time passed in.
        writeBytes(dir.filePath("big.ogg"), big, fileTime);
        writeBytes(dir.filePath("page.txt"), text, fileTime);
        writeBytes(dir.filePath("empty.wav"), {}, fileTime);

        ZipWriter w(dir.filePath("out.dat"));
        w.setPassword(password);
        // Needed because big.ogg goes in twice below. With the default setting the second add
        // fails with RepeatedName, as the failure test shows.
        w.setRepeatedNamesAllowed(true);
        ASSERT_TRUE(w.open());
        ASSERT_TRUE(w.addData("game.001", text, ZipMethod::Deflated, when));
        ASSERT_TRUE(w.addData("game.002", "short", ZipMethod::Stored, when));
        ASSERT_TRUE(w.addData("empty.001", {}, ZipMethod::Deflated, when));
        // prepareZipMember compresses at level 9 outside the writer, and addPrepared then copies
        // the result in. Readers see it as an ordinary deflated member.
        const auto prepared = prepareZipMember("font.001", text, ZipMethod::Deflated, 9, when);
        ASSERT_TRUE(prepared);
        ASSERT_TRUE(w.addPrepared(*prepared));
        ASSERT_TRUE(w.addFile("big.ogg", dir.filePath("big.ogg"), ZipMethod::Stored));
        ASSERT_TRUE(w.addFile("page.txt", dir.filePath("page.txt"), ZipMethod::Deflated));
        ASSERT_TRUE(w.addFile("empty.wav", dir.filePath("empty.wav"), ZipMethod::Stored));
        // Two pool entries whose files share a name both go in.
        ASSERT_TRUE(w.addData("big.ogg", "second", ZipMethod::Stored, when));
        ASSERT_TRUE(w.commit()) << int(w.failure().kind);
        // Only the finished archive matches out*, so the commit left no temporary file beside it.
        EXPECT_EQ(QDir(dir.path()).entryList({ "out*" }, QDir::Files), QStringList { "out.dat" });

        // Listed in add order, since the readers report members in directory order. The second
        // big.ogg expects `when`, not fileTime, because it came from addData.
        const QList<Expected> expected = {
            { "game.001", 8, text, when },    { "game.002", 0, "short", when },
            { "empty.001", 8, {}, when },     { "font.001", 8, text, when },
            { "big.ogg", 0, big, fileTime },  { "page.txt", 8, text, fileTime },
            { "empty.wav", 0, {}, fileTime }, { "big.ogg", 0, "second", when },
        };
        const QJsonObject view = pythonView(dir.filePath("out.dat"), password);
        ASSERT_FALSE(view.contains("error")) << view["error"].toString().toStdString();
        const QJsonArray members = view["members"].toArray();
        // ASSERT, so the index loop below never reads past the members that were reported.
        ASSERT_EQ(members.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QJsonObject m = members[i].toObject();
            SCOPED_TRACE(expected[i].name.toStdString());
            EXPECT_EQ(QByteArray::fromHex(m["name"].toString().toLatin1()), expected[i].name);
            EXPECT_EQ(m["method"].toInt(), expected[i].method);
            // Every member is encrypted when a password is set, including the empty ones.
            EXPECT_EQ(m["encrypted"].toBool(), !password.isEmpty());
            EXPECT_EQ(QByteArray::fromHex(m["data"].toString().toLatin1()), expected[i].data);
            const QJsonArray t = m["time"].toArray();
            EXPECT_EQ(QDateTime(QDate(t[0].toInt(), t[1].toInt(), t[2].toInt()),
                                QTime(t[3].toInt(), t[4].toInt(), t[5].toInt())),
                      expected[i].time);
        }
        if (password.isEmpty()) {
            // Any password value works here because no member is encrypted. The continue skips the
            // encrypted-only checks.
            EXPECT_EQ(unzipTest(dir.filePath("out.dat"), "unused"), 0);
            continue;
        }
        EXPECT_EQ(unzipTest(dir.filePath("out.dat"), password), 0);
        // A wrong password must make both unzip and zipfile fail.
        EXPECT_NE(unzipTest(dir.filePath("out.dat"), "wrongPassword"), 0);
        EXPECT_TRUE(pythonView(dir.filePath("out.dat"), "wrongPassword").contains("error"));
        // Nothing of the plain data shows in the encrypted archive.
        EXPECT_FALSE(readBytes(dir.filePath("out.dat")).contains("line of a script part"));
        // These 64 bytes from inside the noise block would appear verbatim if the stored member
        // had been written unencrypted.
        EXPECT_FALSE(readBytes(dir.filePath("out.dat")).contains(big.mid(1000, 64)));
    }
}

// Writes the same name under each name encoding and checks the raw bytes another reader sees.
// UTF-8 stores the non-ASCII letter as two bytes and the Windows code page stores it as one.
TEST(ZipWriter, NamesInUtf8OrTheWindowsCodePage)
{
    QTemporaryDir dir;
    const QString name = QString::fromUtf8("B\xC3\xA4ume.png");
    struct Case
    {
        ZipNameEncoding encoding;
        QByteArray stored;
    };
    for (const Case &c : { Case { ZipNameEncoding::Utf8, "B\xC3\xA4ume.png" },
                           Case { ZipNameEncoding::Windows1252, "B\xE4ume.png" } }) {
        // The same path is reused, so the second writer replaces the archive from the first pass.
        const QString path = dir.filePath("names.zip");
        ZipWriter w(path);
        w.setNameEncoding(c.encoding);
        ASSERT_TRUE(w.open());
        ASSERT_TRUE(w.addData(name, "x", ZipMethod::Stored));
        ASSERT_TRUE(w.commit());
        // No password is given, so the script runs without argv[2].
        const QJsonArray members = pythonView(path)["members"].toArray();
        ASSERT_EQ(members.size(), 1);
        EXPECT_EQ(QByteArray::fromHex(members[0].toObject()["name"].toString().toLatin1()),
                  c.stored);
        // Our own reader takes both back to the same name.
        ZipReader reader;
        ZipError error;
        ASSERT_TRUE(reader.open(path, &error));
        // Both stored byte forms must decode to the same QString.
        EXPECT_EQ(reader.entries().value(0).name, name);
    }

    ZipWriter w(dir.filePath("bad.zip"));
    w.setNameEncoding(ZipNameEncoding::Windows1252);
    ASSERT_TRUE(w.open());
    // A character that the code page cannot hold makes addData fail with BadName.
    EXPECT_FALSE(w.addData(QString::fromUtf8("\xE6\x97\xA5.png"), "x", ZipMethod::Stored));
    EXPECT_EQ(w.failure().kind, ArchiveWriteError::BadName);
    // The writer is still alive here, yet nothing exists at the target path: a write that failed
    // before commit makes no file under that name.
    EXPECT_FALSE(QFile::exists(dir.filePath("bad.zip")));
}

// A write that fails for any reason keeps the file it was to replace, leaves
// no temporary file, and says what went wrong.
TEST(ZipWriter, AFailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("gfx.dat");
    writeBytes(target, "the old archive");
    writeBytes(dir.filePath("a.png"), "image");

    // Each case holds the calls that must fail, plus the failure kind and the member name that
    // failure() must then report.
    struct Case
    {
        const char *what;
        std::function<bool(ZipWriter &)> steps;
        ArchiveWriteError kind;
        QString member;
    };
    const QList<Case> cases = {
        { "repeated name",
          [&](ZipWriter &w) {
              // Without setRepeatedNamesAllowed the second a.png is refused, even though it comes
              // from addData rather than addFile.
              return w.addFile("a.png", dir.filePath("a.png"), ZipMethod::Stored)
                  && w.addData("a.png", "again", ZipMethod::Stored);
          },
          ArchiveWriteError::RepeatedName, "a.png" },
        { "missing source",
          [&](ZipWriter &w) {
              // The missing source is reported during addFile, before commit, under the member
              // name rather than the file path.
              return w.addFile("a.png", dir.filePath("a.png"), ZipMethod::Stored)
                  && w.addFile("gone.png", dir.filePath("gone.png"), ZipMethod::Deflated);
          },
          ArchiveWriteError::CannotReadSource, "gone.png" },
        { "empty name", [&](ZipWriter &w) { return w.addData("", "x", ZipMethod::Stored); },
          ArchiveWriteError::BadName, "" },
    };
    // Each case opens a fresh writer on the same target, which must still hold the old bytes after
    // the earlier cases.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZipWriter w(target);
        ASSERT_TRUE(w.open());
        EXPECT_FALSE(c.steps(w));
        EXPECT_EQ(w.failure().kind, c.kind);
        EXPECT_EQ(w.failure().member, c.member);
        // Nothing more goes in after a failure, nothing is committed, and
        // the first reason stays.
        EXPECT_FALSE(w.addData("more", "x", ZipMethod::Stored));
        EXPECT_FALSE(w.commit());
        EXPECT_EQ(w.failure().kind, c.kind);
        EXPECT_EQ(readBytes(target), "the old archive");
        // Only the two source files exist, so no temporary archive remains and no extra file was
        // made.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList { "a.png", "gfx.dat" }));
    }

    // Destroyed without commit: the old file stays too.
    {
        // The end of this scope destroys the writer after a successful add but without a commit.
        ZipWriter w(target);
        ASSERT_TRUE(w.open());
        ASSERT_TRUE(w.addData("x", "y", ZipMethod::Stored));
    }
    EXPECT_EQ(readBytes(target), "the old archive");

    // open() itself fails when the folder is missing, and systemReason carries the operating
    // system's message.
    ZipWriter nowhere(dir.filePath("no/such/folder/x.zip"));
    EXPECT_FALSE(nowhere.open());
    EXPECT_EQ(nowhere.failure().kind, ArchiveWriteError::CannotCreate);
    EXPECT_FALSE(nowhere.failure().systemReason.isEmpty());
}

TEST(ZipWriter, ParallelWholeArchiveMatchesZipNine)
{
    QTemporaryDir dir;
    QList<ZipMember> members;
    for (int i = 1; i <= 4; ++i) {
        QByteArray part;
        for (int line = 0; line < 30000; ++line)
            part += "obj" + QByteArray::number(line * i % 977) + ";" + QByteArray::number(line)
                + ";-1;0;walkto(Hero;12;40;1)\r\n";
        // arg(i) yields Castle.001 to Castle.004.
        members << ZipMember { QStringLiteral("Castle.00%1").arg(i), part };
    }
    const QString path = dir.filePath("Castle.adv");
    ArchiveWriteFailure failure;
    // Writes the whole member list in one call, deflated at level 9, with any error reported
    // through failure.
    ASSERT_TRUE(writeZipArchive(path, members, ZipMethod::Deflated, 9, &failure));

    ZipReader reader;
    ZipError error;
    ASSERT_TRUE(reader.open(path, &error)) << error.detail.toStdString();
    ASSERT_EQ(reader.entries().size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(reader.entries()[i].name, members[i].name);
        EXPECT_EQ(reader.read(i, &error), members[i].data);
    }

    // Info-ZIP's archive of the same files is the yardstick for size.
    for (const ZipMember &m : members)
        writeBytes(dir.filePath(m.name), m.data);
    QProcess zip;
    zip.setWorkingDirectory(dir.path());
    // zip runs in the same folder with relative names, so its archive holds the same member names
    // and data.
    zip.start("zip",
              { "-9", "-q", "info.zip", "Castle.001", "Castle.002", "Castle.003", "Castle.004" });
    ASSERT_TRUE(zip.waitForFinished(-1));
    // Integer arithmetic: if info.zip is 20000 bytes the limit is 21000, so the writer's archive
    // may be at most 5 percent larger.
    EXPECT_LE(QFileInfo(path).size(), QFileInfo(dir.filePath("info.zip")).size() * 105 / 100);
}

// The shape the game build makes: font archives deflated, then stored
// together in one archive, each read back from inside the other.
TEST(ZipWriter, ArchivesStoredInsideAnArchive)
{
    QTemporaryDir dir;
    QList<QByteArray> pages;
    // Slots 1 and 12 give font.001 and font.0012, since "00%1" only prefixes the number.
    for (int slot : { 1, 12 }) {
        const QString name = QStringLiteral("font.00%1").arg(slot);
        ZipWriter font(dir.filePath(name));
        ASSERT_TRUE(font.open());
        // Noise followed by 5000 equal bytes, so deflate shrinks only part of the page.
        const QByteArray page = noise(3000, quint32(slot)) + QByteArray(5000, 'a');
        pages << page;
        ASSERT_TRUE(
            font.addData(QStringLiteral("font%1.pn1").arg(slot), page, ZipMethod::Deflated));
        ASSERT_TRUE(font.addData(QStringLiteral("fontdata.00%1").arg(slot), "metrics",
                                 ZipMethod::Deflated));
        ASSERT_TRUE(font.commit());
    }
    ZipWriter fonts(dir.filePath("fonts.dat"));
    ASSERT_TRUE(fonts.open());
    ASSERT_TRUE(fonts.addFile("font.001", dir.filePath("font.001"), ZipMethod::Stored));
    // Stored, so each inner archive is copied unchanged into the outer one.
    ASSERT_TRUE(fonts.addFile("font.0012", dir.filePath("font.0012"), ZipMethod::Stored));
    ASSERT_TRUE(fonts.commit());

    ZipReader outer;
    ZipError error;
    ASSERT_TRUE(outer.open(dir.filePath("fonts.dat"), &error));
    ASSERT_EQ(outer.entries().size(), 2);
    EXPECT_EQ(outer.entries()[1].name, "font.0012");
    // Stored: the inner archive is there byte for byte.
    EXPECT_EQ(outer.entries()[1].compressedSize, QFileInfo(dir.filePath("font.0012")).size());
    // read returns an optional that is empty on failure, and the ASSERT guards the dereference
    // below.
    const auto inner = outer.read(1, &error);
    ASSERT_TRUE(inner);
    ZipReader font;
    // openData parses the inner archive straight from memory.
    ASSERT_TRUE(font.openData(*inner, &error));
    ASSERT_EQ(font.entries().size(), 2);
    // Entry 0 of the inner archive from slot 12 is that slot's page, which is pages[1].
    EXPECT_EQ(font.entries()[0].name, "font12.pn1");
    EXPECT_EQ(font.read(0, &error), pages[1]);
    EXPECT_EQ(font.read(1, &error), "metrics");
}

// More members than the classic directory can count: the ZIP64 end records
// carry the count, and other readers find every member.
TEST(ZipWriter, MoreThan65535Members)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("many.zip");
    ZipWriter w(path);
    ASSERT_TRUE(w.open());
    // 70000 exceeds 65535, the largest count that the 16-bit fields of the classic end record can
    // hold.
    const int count = 70000;
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(w.addData(QString::number(i), QByteArray::number(i), ZipMethod::Stored));
    ASSERT_TRUE(w.commit());
    QProcess p;
    p.start("python3",
            { "-c",
              "import sys, zipfile\n"
              "z = zipfile.ZipFile(sys.argv[1])\n"
              "n = z.namelist()\n"
              "print(len(n), n[-1], z.read(n[-1]).decode())",
              path });
    p.waitForFinished(-1);
    // Python prints the member count, the last name and that member's data, separated by spaces.
    EXPECT_EQ(p.readAllStandardOutput().trimmed(), "70000 69999 69999");
}
