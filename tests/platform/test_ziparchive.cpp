#include "platform/ziparchive.h"
#include "platform/zipwriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/files.h"
#include "support/rawzip.h"

using namespace bramblet;
using testfiles::handMadeArchive;
using testfiles::rawArchive;
using testfiles::readBytes;

TEST(ZipArchive, WritesDeflatedMembersAndReadsThemBackIntoMemory)
{
    QTemporaryDir dir;
    const QByteArray big = QByteArray("line of a project part\r\n").repeated(5000);
    const QList<ZipMember> members = { { "Castle.001", big },
                                       { "Castle.002", "x" },
                                       { "Ärger.003", {} } };
    const QString path = dir.filePath("Castle.adv");
    ArchiveWriteFailure failure;
    ASSERT_TRUE(writeZipArchive(path, members, ZipMethod::Deflated, 9, &failure));
    ZipError error;

    // No temporary file is left beside the archive.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "Castle.adv" });

    ZipReader zip;
    ASSERT_TRUE(zip.open(path, &error)) << error.detail.toStdString();
    ASSERT_EQ(zip.entries().size(), 3);
    EXPECT_FALSE(zip.checkMembers());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(zip.entries()[i].name, members[i].name);
        EXPECT_EQ(zip.read(i, &error), members[i].data);
    }
    // Level 9 deflate: the repetitive part shrinks to a fraction.
    EXPECT_LT(zip.entries()[0].compressedSize, big.size() / 50);
}

TEST(ZipArchive, UnzipReadsWhatWeWrite)
{
    QTemporaryDir dir;
    ArchiveWriteFailure failure;
    const QString path = dir.filePath("a.adv");
    ASSERT_TRUE(
        writeZipArchive(path, { { "a.001", "hello\r\n" } }, ZipMethod::Deflated, 9, &failure));
    ASSERT_EQ(QProcess::execute("unzip", { "-qq", "-t", path }), 0);
}

TEST(ZipArchive, AnArchiveWithoutMembersIsWrittenAndRead)
{
    // A character without pictures still carries its (empty) picture archive.
    QTemporaryDir dir;
    const QString path = dir.filePath("empty.zip");
    ArchiveWriteFailure failure;
    ASSERT_TRUE(writeZipArchive(path, {}, ZipMethod::Deflated, 8, &failure));
    ZipError error;
    ZipReader zip;
    ASSERT_TRUE(zip.open(path, &error)) << error.detail.toStdString();
    EXPECT_TRUE(zip.entries().isEmpty());
}

TEST(ZipArchive, CopiesMembersPieceByPiece)
{
    // Larger than one piece, so the copy runs in several.
    QByteArray big(3 * 1024 * 1024 + 17, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 % 251);
    ArchiveWriteFailure failure;
    const auto archive = buildZipArchive({ { "big.bin", big } }, ZipMethod::Deflated, 1, &failure);
    ASSERT_TRUE(archive);
    ZipError error;
    ZipReader zip;
    ASSERT_TRUE(zip.openData(*archive, &error));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(zip.copyTo(0, out, &error));
    EXPECT_EQ(out.data(), big);

    EXPECT_FALSE(zip.copyTo(0, out, &error, 1000));
    EXPECT_EQ(error.kind, ZipError::Kind::MemberTooLarge);
    QBuffer closed; // a device that takes nothing
    EXPECT_FALSE(zip.copyTo(0, closed, &error));
    EXPECT_EQ(error.kind, ZipError::Kind::Write);
}

TEST(ZipArchive, RefusesMembersThatAreNotPlainFiles)
{
    const struct
    {
        const char *member;
        bool link;
        ZipMemberProblem::Kind why;
    } cases[] = {
        { "../evil.001", false, ZipMemberProblem::Kind::NotPlainName },
        { "sub/x.001", false, ZipMemberProblem::Kind::NotPlainName },
        { "sub\\x.001", false, ZipMemberProblem::Kind::NotPlainName },
        { "/etc/x.001", false, ZipMemberProblem::Kind::NotPlainName },
        { "C:x.001", false, ZipMemberProblem::Kind::NotPlainName },
        { "..", false, ZipMemberProblem::Kind::NotPlainName },
        { "x.001", true, ZipMemberProblem::Kind::Link },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        const QByteArray archive = rawArchive({ { "ok.002", "fine" }, { c.member, "data" } });
        ZipReader zip;
        ZipError error;
        if (c.link) {
            ASSERT_TRUE(zip.openData(rawArchive({ { c.member, "target" } }, c.member), &error));
        } else {
            ASSERT_TRUE(zip.openData(archive, &error)) << error.detail.toStdString();
        }
        const auto problem = zip.checkMembers();
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->kind, c.why);
        EXPECT_EQ(problem->member, QString::fromUtf8(c.member));
    }
}

TEST(ZipArchive, TwoMembersOfOneNameAreNamedAndALinkAmongThemIsSaid)
{
    QTemporaryDir dir;
    for (bool link : { true, false }) {
        SCOPED_TRACE(link);
        const QByteArray archive = testfiles::sameNameArchive("char.dat", "target", "data", link);
        const QString path = dir.filePath(link ? "link.zip" : "twice.zip");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(archive);
        f.close();
        for (bool fromFile : { true, false }) {
            SCOPED_TRACE(fromFile);
            ZipReader zip;
            ZipError error;
            EXPECT_FALSE(fromFile ? zip.open(path, &error) : zip.openData(archive, &error));
            EXPECT_EQ(error.kind, ZipError::Kind::Library);
            EXPECT_EQ(error.reason, ZipError::Reason::SameName);
            EXPECT_EQ(error.member, QStringLiteral("char.dat"));
            EXPECT_EQ(error.linked, link);
        }
    }
}

TEST(ZipArchive, RefusesAbsurdSizesAndDamage)
{
    const QByteArray data = QByteArray(4000, 'a');
    ZipReader zip;
    ZipError error;
    ASSERT_TRUE(zip.openData(rawArchive({ { "x.001", data } }), &error));
    const auto problem = zip.checkMembers(1000);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, ZipMemberProblem::Kind::TooLarge);
    EXPECT_EQ(problem->member, "x.001");
    EXPECT_EQ(problem->size, 4000);
    EXPECT_FALSE(zip.read(0, &error, {}, 1000));
    EXPECT_EQ(error.kind, ZipError::Kind::MemberTooLarge);

    // A flipped byte in the compressed data fails the CRC check instead of
    // giving wrong text.
    QByteArray stored =
        rawArchive({ { "x.001", QByteArray("some text to protect ").repeated(50) } });
    const qsizetype body = stored.indexOf("x.001") + 5;
    stored[body + 4] = char(stored[body + 4] ^ 0x55);
    ZipReader damaged;
    ASSERT_TRUE(damaged.openData(stored, &error)) << error.detail.toStdString();
    error = {};
    EXPECT_FALSE(damaged.read(0, &error));
    EXPECT_TRUE(error.failed());

    // A project named "v1." has members like this; they are plain files.
    ZipReader dots;
    ASSERT_TRUE(dots.openData(rawArchive({ { "v1..001", "x" } }), &error));
    EXPECT_FALSE(dots.checkMembers());

    ZipReader notZip;
    EXPECT_FALSE(notZip.openData("this is no archive", &error));
    EXPECT_EQ(error.kind, ZipError::Kind::Library);
    EXPECT_FALSE(error.detail.isEmpty());
}

// With a limit, the members are counted from the end records before libzip
// reads the directory: what the records declare, classic or ZIP64, and
// what a directory holds that has room for more than its record says
// (libzip reads such a directory to its end and takes a count wrapped at
// 65536 as the true one).
TEST(ZipArchive, AnArchiveOfMoreMembersThanAllowedIsRefusedBeforeItsDirectoryIsRead)
{
    QTemporaryDir dir;
    const struct
    {
        const char *name;
        int members;
        qint64 declared; // the true count when negative
        bool zip64;
        qint64 limit;
        ZipError::Kind refusal; // None: it opens
        const char *count = ""; // the count the refusal gives
    } cases[] = {
        { "at the limit", 21, -1, false, 21, ZipError::Kind::None },
        { "one member too many", 21, -1, false, 20, ZipError::Kind::TooManyMembers, "21" },
        { "ZIP64 at the limit", 21, -1, true, 21, ZipError::Kind::None },
        { "ZIP64, one member too many", 21, -1, true, 20, ZipError::Kind::TooManyMembers, "21" },
        { "a ZIP64 record that claims a million", 3, 1000000, true, 15000,
          ZipError::Kind::TooManyMembers, "1000000" },
        { "a classic record that claims 60000", 3, 60000, false, 15000,
          ZipError::Kind::TooManyMembers, "60000" },
        { "no limit: a count wrapped at 65536 opens", 65539, -1, false, ZipReader::kAnyMemberCount,
          ZipError::Kind::None },
        { "a count wrapped at 65536 says 3", 65539, -1, false, 15000, ZipError::Kind::Library },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("archive.zip"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(handMadeArchive({ { "first.png", "picture" } }, c.members - 1, c.declared,
                                       c.zip64));
        }
        ZipReader zip;
        ZipError error;
        const bool opened = zip.open(path, &error, c.limit);
        EXPECT_EQ(opened, c.refusal == ZipError::Kind::None) << error.detail.toStdString();
        if (opened) {
            ASSERT_EQ(zip.entries().size(), c.members);
            EXPECT_EQ(zip.read(0, &error), "picture");
            continue;
        }
        EXPECT_EQ(error.kind, c.refusal);
        if (c.refusal == ZipError::Kind::TooManyMembers) {
            EXPECT_EQ(error.detail, QLatin1String(c.count));
            EXPECT_EQ(error.limit, c.limit);
        } else {
            // The directory holds more than its record declares.
            EXPECT_EQ(error.reason, ZipError::Reason::Damaged);
        }
        EXPECT_TRUE(zip.entries().isEmpty());
    }
}

// Several members at once, inflated in parallel: the same bytes as one by
// one, the same refusals, and a cap on what they weigh together.
TEST(ZipArchive, ReadsSeveralMembersTogetherWithinATotal)
{
    QTemporaryDir dir;
    const QByteArray text = QByteArray("a line of part two\r\n").repeated(3000);
    const QString ours = dir.filePath("ours.adv");
    ZipWriter w(ours);
    ASSERT_TRUE(w.open());
    ASSERT_TRUE(w.addData("a.001", text, ZipMethod::Deflated));
    ASSERT_TRUE(w.addData("a.002", "kept as it is", ZipMethod::Stored));
    ASSERT_TRUE(w.addData("a.003", {}, ZipMethod::Deflated));
    ASSERT_TRUE(w.commit());
    ZipReader zip;
    ZipError error;
    ASSERT_TRUE(zip.open(ours, &error));
    const auto all = zip.readMembers({ 2, 0, 1 }, &error);
    ASSERT_TRUE(all);
    EXPECT_EQ(*all, (QList<QByteArray> { {}, text, "kept as it is" }));

    // libzip's own deflate reads the same way.
    ZipReader theirs;
    ASSERT_TRUE(theirs.openData(rawArchive({ { "b.001", text }, { "b.002", "x" } }), &error));
    EXPECT_EQ(theirs.readMembers({ 0, 1 }, &error), (QList<QByteArray> { text, "x" }));

    struct Case
    {
        const char *what;
        QList<int> indices;
        qint64 maxMember, maxTotal;
        ZipError::Kind kind;
        QString member;
    };
    const qint64 n = text.size();
    for (const Case &c : {
             Case { "one too large",
                    { 1, 0 },
                    n - 1,
                    10 * n,
                    ZipError::Kind::MemberTooLarge,
                    "a.001" },
             Case { "too large together", { 0, 1 }, n, n + 5, ZipError::Kind::TotalTooLarge, {} },
             Case { "no such member", { 0, 7 }, n, n, ZipError::Kind::NoSuchMember, {} },
         }) {
        SCOPED_TRACE(c.what);
        error = {};
        EXPECT_FALSE(zip.readMembers(c.indices, &error, c.maxMember, c.maxTotal));
        EXPECT_EQ(error.kind, c.kind);
        EXPECT_EQ(error.member, c.member);
    }
    // The cap itself is allowed; the total is given for the message.
    EXPECT_FALSE(zip.readMembers({ 0, 1 }, &error, n, n + 12));
    EXPECT_EQ(error.detail, QString::number(n + 13));
    EXPECT_TRUE(zip.readMembers({ 0, 1 }, &error, n, n + 13));

    // A flipped byte, in deflated or in stored data, names the member.
    QByteArray bytes = readBytes(ours);
    for (const auto &[at, member] :
         { std::pair { bytes.indexOf("a.001") + 5 + 40, QString("a.001") },
           std::pair { bytes.indexOf("kept as it is") + 3, QString("a.002") } }) {
        SCOPED_TRACE(member.toStdString());
        QByteArray damaged = bytes;
        damaged[at] = char(damaged[at] ^ 0x55);
        ZipReader r;
        ASSERT_TRUE(r.openData(damaged, &error));
        error = {};
        EXPECT_FALSE(r.readMembers({ 0, 1, 2 }, &error));
        EXPECT_EQ(error.kind, ZipError::Kind::MemberDamaged);
        EXPECT_EQ(error.member, member);
    }
}

TEST(ZipArchive, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.adv");
    ArchiveWriteFailure error;
    ASSERT_TRUE(writeZipArchive(path, { { "old.001", "old" } }, ZipMethod::Deflated, 9, &error));
    const QByteArray before = readBytes(path);
    // The folder the archive should go to is a file: nothing can be created.
    QFile::remove(dir.filePath("blocker"));
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(writeZipArchive(dir.filePath("blocker/new.adv"), { { "new.001", "new" } },
                                 ZipMethod::Deflated, 9, &error));
    EXPECT_EQ(error.kind, ArchiveWriteError::CannotCreate);
    EXPECT_FALSE(error.systemReason.isEmpty());
    EXPECT_EQ(readBytes(path), before);
}
