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

// With a limit, the members are counted before libzip reads the
// directory, as libzip would read them: for each end record it tries, the
// directory entries that follow one another from where the record points,
// past the size and count it declares, added up over the records; a count
// alone only where libzip sets up room for more members than the bound
// allows before it reads one, weighed before any directory is walked. The
// records are the ones libzip takes in files of any length.
TEST(ZipArchive, AnArchiveOfMoreMembersThanAllowedIsRefusedBeforeItsDirectoryIsRead)
{
    QTemporaryDir dir;
    const ZipMember first { "first.png", "picture" };
    // Two members declared in front of 23 more entries: in a directory of
    // 46 bytes, which the first entry already runs past, and in one that
    // holds exactly the two.
    testfiles::HandMadeMembers chain;
    chain.add({ first });
    chain.addEmpty(24);
    const qint64 chainAt = chain.local.size();
    const QByteArray shortDirectory = chain.bytes() + testfiles::endRecord(2, 46, chainAt);
    const QByteArray twoOfThem =
        chain.bytes() + testfiles::endRecord(2, chain.directorySize(2), chainAt);
    // A stored member's last bytes read as an end record, as a picture's
    // bytes can by chance.
    const auto recordInside = [&](quint64 declared) {
        return handMadeArchive(
            { first, { "inside.png", "inside" + testfiles::endRecord(declared, 0, 0) } });
    };
    // Three members whose long names make the directory, by its size, room
    // enough for the 25 or 26 members a ZIP64 record declares.
    const auto roomyZip64 = [&](qint64 declared) {
        const QString padding(1000, u'n');
        return handMadeArchive({ first, { padding + "1", "" }, { padding + "2", "" } }, 0, declared,
                               true);
    };
    // Two end records, the second in the first one's comment, both
    // sending libzip into one directory of 12 members.
    testfiles::HandMadeMembers twelve;
    twelve.add({ first });
    twelve.addEmpty(11);
    const quint64 twelveSize = quint64(twelve.directory.size());
    const quint64 twelveAt = quint64(twelve.local.size());
    const QByteArray twoRecords = twelve.bytes()
        + testfiles::endRecord(12, twelveSize, twelveAt, 22)
        + testfiles::endRecord(12, twelveSize, twelveAt);
    // One record sends libzip through all 12, the other into the seventh
    // and on through the last six, in either order.
    const quint64 seventhAt = twelveAt + quint64(twelve.directorySize(6));
    const quint64 lastSix = twelveSize - quint64(twelve.directorySize(6));
    const QByteArray intoTheMiddle = twelve.bytes()
        + testfiles::endRecord(12, twelveSize, twelveAt, 22)
        + testfiles::endRecord(6, lastSix, seventhAt);
    const QByteArray middleFirst = twelve.bytes() + testfiles::endRecord(6, lastSix, seventhAt, 22)
        + testfiles::endRecord(12, twelveSize, twelveAt);
    // A file longer than the end libzip searches, in which a ZIP64 record
    // stands in front of its directory: libzip takes it, since it weighs
    // where the directory ends against where the record lies counted from
    // the start of that end rather than of the file. Without the members'
    // own headers libzip reads the whole directory before it finds them
    // missing.
    const auto recordInFront = [](const testfiles::HandMadeMembers &made, bool localHeaders) {
        QByteArray out = localHeaders ? made.local : QByteArray();
        const quint64 recordAt = quint64(out.size());
        out += testfiles::zip64EndRecord(quint64(made.entrySizes.size()),
                                         quint64(made.directory.size()), recordAt + 56);
        out += made.directory + QByteArray(0x10000, '\0');
        return out + testfiles::zip64End(recordAt);
    };
    // A ZIP64 record far enough into the file for libzip's rule above to
    // let its directory run 77 bytes past it, into the end record that
    // leads to it, which libzip refuses; a classic record behind sends
    // libzip into the same 12 members.
    const QByteArray intoItsEndRecord = [&] {
        const QByteArray gap(0x10000, '\0');
        const quint64 directoryAt = twelveAt + quint64(gap.size());
        QByteArray out = twelve.local + gap + twelve.directory;
        const quint64 recordAt = quint64(out.size());
        out += testfiles::zip64EndRecord(12, twelveSize + 77, directoryAt);
        return out + testfiles::zip64End(recordAt, 22)
            + testfiles::endRecord(12, twelveSize, directoryAt);
    }();
    testfiles::HandMadeMembers twentyOne;
    twentyOne.add({ first });
    twentyOne.addEmpty(20);
    testfiles::HandMadeMembers thousand;
    thousand.addEmpty(1000);
    // Behind the end records, the longest comment there is.
    const auto behindLongestComment = [](const testfiles::HandMadeMembers &made, bool localHeaders,
                                         bool zip64) {
        QByteArray out = localHeaders ? made.local : QByteArray();
        const quint64 directoryAt = quint64(out.size());
        const quint64 members = quint64(made.entrySizes.size());
        const quint64 size = quint64(made.directory.size());
        out += made.directory;
        const quint64 recordAt = quint64(out.size());
        if (zip64)
            out += testfiles::zip64EndRecord(members, size, directoryAt)
                + testfiles::zip64End(recordAt, 65535);
        else
            out += testfiles::endRecord(members, size, directoryAt, 65535);
        return out + QByteArray(65535, 'c');
    };
    // An import's bound on what libzip sets up, 1 GiB, against a ZIP64
    // record that declares as many members as it takes: a sparse file as
    // long as their directory would be, whose end holds a classic record
    // in front of the ZIP64 one that sends libzip into 15001 entries while
    // it declares two.
    const qint64 importSetUpBytes = 1073741824;
    const auto declaringMillions = [](qint64 declared) {
        const qint64 directoryAt = 46 * declared;
        testfiles::HandMadeMembers many;
        many.addEmpty(15001);
        QByteArray out = many.directory;
        const quint64 recordAt = quint64(directoryAt + out.size());
        out += testfiles::zip64EndRecord(quint64(declared), quint64(directoryAt), 0);
        out += testfiles::endRecord(2, quint64(many.directorySize(2)), quint64(directoryAt), 42);
        return out + testfiles::zip64End(recordAt);
    };

    enum class Outcome {
        Opens,
        TooMany, // with `count`
        Contradicts, // refused as damaged before libzip reads the directory
        LibzipRefuses, // the count lets it through, libzip finds it inconsistent
    };
    const struct
    {
        const char *name;
        QByteArray archive;
        qint64 limit;
        Outcome outcome;
        int members = 0; // when it opens
        const char *count = ""; // the count a TooMany refusal gives
        qint64 setUpBytes = ZipReader::kDefaultMaxTotalSize;
        qint64 zerosInFront = 0; // the archive's bytes follow as many zeros, kept sparse
    } cases[] = {
        { "at the limit", handMadeArchive({ first }, 20), 21, Outcome::Opens, 21 },
        { "one member too many", handMadeArchive({ first }, 20), 20, Outcome::TooMany, 0, "21" },
        { "ZIP64 at the limit", handMadeArchive({ first }, 20, -1, true), 21, Outcome::Opens, 21 },
        { "ZIP64, one member too many", handMadeArchive({ first }, 20, -1, true), 20,
          Outcome::TooMany, 0, "21" },
        // libzip refuses this record before it sets up a member.
        { "a ZIP64 record that claims a million in a directory of three",
          handMadeArchive({ first }, 2, 1000000, true), 15000, Outcome::LibzipRefuses },
        { "a classic record that claims 60000 in a directory of three",
          handMadeArchive({ first }, 2, 60000), 15000, Outcome::LibzipRefuses },
        { "no limit: a count wrapped at 65536 opens", handMadeArchive({ first }, 65538),
          ZipReader::kAnyMemberCount, Outcome::Opens, 65539 },
        { "a count wrapped at 65536 says 3", handMadeArchive({ first }, 65538), 15000,
          Outcome::Contradicts },
        { "2 declared in 46 bytes in front of 25 entries", shortDirectory, 24,
          Outcome::Contradicts },
        { "2 declared in 46 bytes in front of 25 entries, 25 allowed", shortDirectory, 25,
          Outcome::LibzipRefuses },
        { "2 declared in their directory in front of 25 entries", twoOfThem, 24,
          Outcome::Contradicts },
        { "2 declared in their directory in front of 25 entries, 25 allowed", twoOfThem, 25,
          Outcome::Opens, 2 },
        { "a member ending in a record that declares 60000", recordInside(60000), 20,
          Outcome::Opens, 2 },
        { "a member ending in a record that declares 65535", recordInside(65535), 20,
          Outcome::Opens, 2 },
        { "ZIP64: 26 declared, room set up for 25", roomyZip64(26), 20, Outcome::TooMany, 0, "26",
          800 },
        { "ZIP64: 25 declared, room set up for 25", roomyZip64(25), 20, Outcome::LibzipRefuses, 0,
          "", 800 },
        { "ZIP64: more than 1 GiB set up, behind a record that contradicts",
          declaringMillions(33554433), 15000, Outcome::TooMany, 0, "33554433", importSetUpBytes,
          46 * qint64(33554433) },
        { "ZIP64: 1 GiB set up, behind a record that contradicts", declaringMillions(33554432),
          15000, Outcome::Contradicts, 0, "", importSetUpBytes, 46 * qint64(33554432) },
        { "two records, one directory of 12, read twice", twoRecords, 24, Outcome::Opens, 12 },
        { "two records, one directory of 12, one read too many", twoRecords, 23,
          Outcome::Contradicts },
        { "a second record into the seventh of 12", intoTheMiddle, 18, Outcome::Opens, 12 },
        { "a second record into the seventh of 12, one read too many", intoTheMiddle, 17,
          Outcome::Contradicts },
        { "a first record into the seventh of 12", middleFirst, 18, Outcome::Opens, 12 },
        { "a first record into the seventh of 12, one read too many", middleFirst, 17,
          Outcome::Contradicts },
        { "a ZIP64 directory running into its end record, and a classic one", intoItsEndRecord, 12,
          Outcome::Opens, 12 },
        { "ZIP64 in front of its directory, at the limit", recordInFront(twentyOne, true), 21,
          Outcome::Opens, 21 },
        { "ZIP64 in front of its directory, one member too many", recordInFront(twentyOne, true),
          20, Outcome::TooMany, 0, "21" },
        { "ZIP64 in front of 1000 entries without their members", recordInFront(thousand, false),
          64, Outcome::TooMany, 0, "1000" },
        { "behind the longest comment, at the limit", behindLongestComment(twentyOne, true, false),
          21, Outcome::Opens, 21 },
        { "behind the longest comment, 1000 entries without their members",
          behindLongestComment(thousand, false, false), 64, Outcome::TooMany, 0, "1000" },
        { "ZIP64 behind the longest comment, at the limit",
          behindLongestComment(twentyOne, true, true), 21, Outcome::Opens, 21 },
        { "ZIP64 behind the longest comment, 1000 entries without their members",
          behindLongestComment(thousand, false, true), 64, Outcome::TooMany, 0, "1000" },
    };
    // What libzip says when it refuses an archive itself.
    zip_error_t inconsistent;
    zip_error_init_with_code(&inconsistent, ZIP_ER_INCONS);
    const QString libzipWords = QString::fromLocal8Bit(zip_error_strerror(&inconsistent));
    zip_error_fini(&inconsistent);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("archive.zip"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_TRUE(file.resize(c.zerosInFront));
            ASSERT_TRUE(file.seek(c.zerosInFront));
            ASSERT_EQ(file.write(c.archive), c.archive.size());
        }
        ZipReader zip;
        ZipError error;
        const bool opened = zip.open(path, &error, c.limit, c.setUpBytes);
        EXPECT_EQ(opened, c.outcome == Outcome::Opens) << error.detail.toStdString();
        if (opened) {
            ASSERT_EQ(zip.entries().size(), c.members);
            EXPECT_EQ(zip.read(0, &error), "picture");
            continue;
        }
        EXPECT_TRUE(zip.entries().isEmpty());
        if (c.outcome == Outcome::TooMany) {
            EXPECT_EQ(error.kind, ZipError::Kind::TooManyMembers);
            EXPECT_EQ(error.detail, QLatin1String(c.count));
            EXPECT_EQ(error.limit, c.limit);
            continue;
        }
        EXPECT_EQ(error.kind, ZipError::Kind::Library);
        EXPECT_EQ(error.reason, ZipError::Reason::Damaged);
        if (c.outcome == Outcome::LibzipRefuses)
            EXPECT_EQ(error.detail, libzipWords);
        else
            EXPECT_NE(error.detail, libzipWords);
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
