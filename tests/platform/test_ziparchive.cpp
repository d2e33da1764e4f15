#include "platform/ziparchive.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

using namespace bramblet;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An archive written with libzip itself, for what our writer never makes.
QByteArray rawArchive(const QList<ZipMember> &members, bool asLink = false)
{
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t *buf = zip_source_buffer_create(nullptr, 0, 0, &err);
    zip_t *za = zip_open_from_source(buf, ZIP_TRUNCATE, &err);
    zip_source_keep(buf);
    for (const ZipMember &m : members) {
        zip_source_t *s = zip_source_buffer(za, m.data.constData(), zip_uint64_t(m.data.size()), 0);
        const zip_int64_t i = zip_file_add(za, m.name.toUtf8().constData(), s, 0);
        if (asLink)
            zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    zip_close(za);
    zip_source_open(buf);
    zip_source_seek(buf, 0, SEEK_END);
    QByteArray out(qsizetype(zip_source_tell(buf)), '\0');
    zip_source_seek(buf, 0, SEEK_SET);
    zip_source_read(buf, out.data(), zip_uint64_t(out.size()));
    zip_source_close(buf);
    zip_source_free(buf);
    zip_error_fini(&err);
    return out;
}

} // namespace

TEST(ZipArchive, WritesDeflatedMembersAndReadsThemBackIntoMemory)
{
    QTemporaryDir dir;
    const QByteArray big = QByteArray("line of a project part\r\n").repeated(5000);
    const QList<ZipMember> members = { { "Castle.001", big },
                                       { "Castle.002", "x" },
                                       { "Ärger.003", {} } };
    const QString path = dir.filePath("Castle.adv");
    ZipError error;
    ASSERT_TRUE(writeZipFile(path, members, {}, &error)) << error.detail.toStdString();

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
    ZipError error;
    const QString path = dir.filePath("a.adv");
    ASSERT_TRUE(writeZipFile(path, { { "a.001", "hello\r\n" } }, {}, &error));
    ASSERT_EQ(QProcess::execute("unzip", { "-qq", "-t", path }), 0);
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
        const QByteArray archive =
            rawArchive({ { "ok.002", "fine" }, { c.member, "data" } }, false);
        ZipReader zip;
        ZipError error;
        if (c.link) {
            ASSERT_TRUE(zip.openData(rawArchive({ { c.member, "target" } }, true), &error));
        } else {
            ASSERT_TRUE(zip.openData(archive, &error)) << error.detail.toStdString();
        }
        const auto problem = zip.checkMembers();
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->kind, c.why);
        EXPECT_EQ(problem->member, QString::fromUtf8(c.member));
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

TEST(ZipArchive, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.adv");
    ZipError error;
    ASSERT_TRUE(writeZipFile(path, { { "old.001", "old" } }, {}, &error));
    const QByteArray before = readAll(path);
    // The folder the archive should go to is a file: nothing can be created.
    QFile::remove(dir.filePath("blocker"));
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(
        writeZipFile(dir.filePath("blocker/new.adv"), { { "new.001", "new" } }, {}, &error));
    EXPECT_EQ(error.kind, ZipError::Kind::Write);
    EXPECT_FALSE(error.detail.isEmpty());
    EXPECT_EQ(readAll(path), before);
}
