/*
 * Checks the file and text helpers against real files in temporary folders: splitting paths,
 * finding the documents and work folders from the environment, probing whether a folder can be
 * written, emptying a folder, writing and making folders only inside a given root, reading only
 * regular files, and small text conversions. Checks that depend on permissions run inside
 * tests::asUnprivilegedUser, and the test that changes HOME and XDG_CONFIG_HOME holds an EnvGuard
 * for each so the variables come back when it ends.
 */
#include "base/files.h"
#include "base/text.h"
#include "support/files.h"
#include "support/printers.h"
#include "support/unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include <sys/stat.h>

using namespace bramblet;
using namespace testfiles;

namespace {

// Restores one environment variable when it goes out of scope: set back to the old value if it was
// set, unset otherwise.
class EnvGuard
{
public:
    explicit EnvGuard(const char *name)
        : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_old = qgetenv(name);
    }
    ~EnvGuard()
    {
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    // An empty optional means the variable was not set at all, which is told apart from one set to
    // an empty value.
    std::optional<QByteArray> m_old;
};

} // namespace

TEST(Paths, DirOfAndFileNameOfSplitAtTheLastSeparator)
{
    struct Case
    {
        QString path, dir, name;
    } cases[] = {
        { "C:\\Games\\Adv\\room.png", "C:\\Games\\Adv", "room.png" },
        { "C:\\room.png", "C:", "room.png" },
        { "/home/ann/adv/project.adv", "/home/ann/adv", "project.adv" },
        { "C:\\Games/sub\\x.png", "C:\\Games/sub", "x.png" },
        { "projects\\", "projects", "" },
        { "/x", "", "x" },
        { "room.png", "", "" }, // a bare name has neither part
        { "", "", "" },
    };
    // Both separators count and the split is at the last one of either kind:
    // "C:\\Games/sub\\x.png" splits before x.png. A path ending in one gives an empty name, "/x"
    // gives an empty dir and the name x, and a name with no separator at all has neither part.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(dirOf(c.path), c.dir);
        EXPECT_EQ(fileNameOf(c.path), c.name);
    }
}

TEST(Paths, DocumentsFolderFollowsTheUserDirsAndIsCreated)
{
    // Declared before the variables are changed in the loop, so both come back after the last
    // case.
    EnvGuard home("HOME"), config("XDG_CONFIG_HOME");
    struct Case
    {
        const char *name;
        bool userDirs; // a user-dirs.dirs naming the documents folder
        QString expectedRel;
    } cases[] = {
        { "user-dirs entry", true, "Eigene Dateien" },
        { "no entry: Documents in the home folder", false, "home/Documents" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("home");
        QDir(dir.path()).mkpath("config");
        // Each case gets a fresh home and config folder, so a user-dirs.dirs written for an
        // earlier case cannot leak in.
        qputenv("HOME", QFile::encodeName(dir.filePath("home")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
        const QString expected = dir.filePath(c.expectedRel);
        // The entry names the expected path, which does not exist yet; the isDir check below then
        // needs specialFolderPath to have created it.
        if (c.userDirs)
            writeBytes(dir.filePath("config/user-dirs.dirs"),
                       "XDG_DOCUMENTS_DIR=\"" + expected.toUtf8() + "\"\n");
        EXPECT_EQ(specialFolderPath(), expected);
        EXPECT_TRUE(QFileInfo(expected).isDir());
        // workFolder is the documents folder with Bramblet appended.
        EXPECT_EQ(workFolder(), expected + "/Bramblet");
    }
}

TEST(Folders, WriteProbeUsesAFreshNameAndLeavesNothing)
{
    QTemporaryDir dir;
    // A file of the user's with the name a fixed probe would take.
    writeBytes(dir.filePath("test.tst"), "mine");
    // The probe must leave the user's test.tst with its text and no other entry behind.
    EXPECT_FALSE(folderWriteProtected(dir.path()));
    EXPECT_EQ(readBytes(dir.filePath("test.tst")), "mine");
    EXPECT_EQ(treeOf(dir.path()), QStringList { "test.tst" });

    // A missing path and a plain file both count as write-protected.
    EXPECT_TRUE(folderWriteProtected(dir.filePath("missing")));
    EXPECT_TRUE(folderWriteProtected(dir.filePath("test.tst"))); // a file, not a folder

    // Permissions do not bind root: a read-only folder is tried as an
    // ordinary user.
    QDir(dir.path()).mkdir("ro");
    tests::asUnprivilegedUser(
        [&] {
            QFile::setPermissions(dir.filePath("ro"), QFile::ReadOwner | QFile::ExeOwner);
            EXPECT_TRUE(folderWriteProtected(dir.filePath("ro")));
            QFile::setPermissions(dir.filePath("ro"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            // Nothing was left in ro or beside it; ro/ lists as a folder.
            EXPECT_EQ(treeOf(dir.path()), (QStringList { "ro/", "test.tst" }));
        },
        { dir.path() });
}

TEST(Folders, ClearFolderEmptiesTheTreeButNeverFollowsLinks)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("temp");
    const QString outside = dir.filePath("outside");
    for (const char *f : { "a.png", ".hidden", "sub/b.txt", "sub/deeper/c.txt", ".cache/d" })
        makeFile(root + "/" + f);
    makeFile(outside + "/keep.txt");
    QDir(root).mkpath("emptydir");
    // One link to a folder, one to a file outside and one whose target does not exist: all three
    // must go as links while outside/keep.txt survives.
    QFile::link(outside, root + "/sub/linked-folder");
    QFile::link(outside + "/keep.txt", root + "/linked-file");
    QFile::link(dir.filePath("gone"), root + "/dangling");

    EXPECT_TRUE(clearFolder(root));
    // Only files and links go; every folder, hidden or empty, stays, as the listing with trailing
    // slashes shows.
    EXPECT_EQ(treeOf(root), (QStringList { ".cache/", "emptydir/", "sub/", "sub/deeper/" }));
    EXPECT_EQ(treeOf(outside), QStringList { "keep.txt" });

    // A missing folder counts as cleared, while a file given in place of a folder is refused and
    // left intact.
    EXPECT_TRUE(clearFolder(dir.filePath("missing"))); // nothing there, nothing left
    EXPECT_FALSE(clearFolder(outside + "/keep.txt")); // not a folder
    EXPECT_EQ(readBytes(outside + "/keep.txt"), "x");
}

TEST(Folders, ClearFolderReportsFilesThatStay)
{
    // Permissions do not bind root: the locked folder is met by an
    // ordinary user.
    tests::asUnprivilegedUser([] {
        QTemporaryDir dir;
        makeFile(dir.filePath("a.txt"));
        makeFile(dir.filePath("locked/b.txt"));
        const auto rw = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        // Read and execute only: b.txt cannot be removed, so the call reports false even though
        // a.txt went.
        QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_FALSE(clearFolder(dir.path()));
        QFile::setPermissions(dir.filePath("locked"), rw);
        EXPECT_EQ(treeOf(dir.path()), (QStringList { "locked/", "locked/b.txt" }));

        // A folder that cannot be listed looks empty; its files are still there.
        QFile::setPermissions(dir.filePath("locked"), QFile::WriteOwner | QFile::ExeOwner);
        // With read taken away the listing is empty, so b.txt cannot be seen, yet the call must
        // still report that something stays, both on the folder and on its parent.
        EXPECT_FALSE(clearFolder(dir.filePath("locked")));
        EXPECT_FALSE(clearFolder(dir.path()));
        QFile::setPermissions(dir.filePath("locked"), rw);
        EXPECT_TRUE(QFileInfo::exists(dir.filePath("locked/b.txt")));
    });
}

TEST(Folders, WritesInsideAFolderReplaceLinksAndNeverLeaveIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.filePath("work"), outside = dir.filePath("outside");
    QDir().mkpath(root + "/Imports");
    QDir().mkpath(outside);
    auto bytesOf = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    };
    auto plant = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    plant(outside + "/victim.png", "precious");
    // hero.png links to a file outside and Linked to the outside folder: the two ways a write
    // could escape the root.
    ASSERT_TRUE(QFile::link(outside + "/victim.png", root + "/Imports/hero.png"));
    ASSERT_TRUE(QFile::link(outside, root + "/Imports/Linked"));

    // A link at the file itself is replaced, not written through.
    QString error;
    EXPECT_TRUE(writeFileInside(root, root + "/Imports/hero.png", QByteArray("new"), &error))
        << error.toStdString();
    EXPECT_FALSE(QFileInfo(root + "/Imports/hero.png").isSymLink());
    EXPECT_EQ(bytesOf(root + "/Imports/hero.png"), "new");
    EXPECT_EQ(bytesOf(outside + "/victim.png"), "precious");
    // Missing folders are made on the way.
    EXPECT_TRUE(writeFileInside(root, root + "/Imports/New/Deeper/a.png", QByteArray("a")));
    EXPECT_EQ(bytesOf(root + "/Imports/New/Deeper/a.png"), "a");

    // Targets that would land outside the folder are refused.
    for (const QString &path :
         { root + "/Imports/Linked/evil.png", root + "/../evil.png", outside + "/evil.png" }) {
        // Through a linked folder, up through "..", and straight outside: each must fail with a
        // reason and create nothing in outside or beside the root.
        SCOPED_TRACE(path.toStdString());
        QString why;
        EXPECT_FALSE(writeFileInside(root, path, QByteArray("evil"), &why));
        EXPECT_FALSE(why.isEmpty());
        // The reason must not name the path asked for in its native form.
        EXPECT_FALSE(why.contains(QDir::toNativeSeparators(path))) << why.toStdString();
        EXPECT_EQ(QDir(outside).entryList(QDir::Files | QDir::Hidden),
                  QStringList { "victim.png" });
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("evil.png")));
    }

    // A folder alone is made the same way, and refused the same way.
    EXPECT_TRUE(makeFolderInside(root, root + "/Imports/Empty/Inner", &error))
        << error.toStdString();
    EXPECT_TRUE(QFileInfo(root + "/Imports/Empty/Inner").isDir());
    EXPECT_TRUE(makeFolderInside(root, root + "/Imports/Empty/Inner")); // already there
    // The reason names a folder only when it is not the one asked for,
    // which the message around it names already.
    const struct
    {
        QString folder, reason;
    } refused[] = {
        { root + "/Imports/Linked", "it is a link" },
        { root + "/Imports/Linked/Sub", '"' + root + "/Imports/Linked\" is a link" },
        { root + "/../Beside", "outside " + root },
        { root, "outside " + root },
    };
    // The root itself is refused like a folder beside it: only folders below root can be made.
    for (const auto &[folder, reason] : refused) {
        SCOPED_TRACE(folder.toStdString());
        QString why;
        EXPECT_FALSE(makeFolderInside(root, folder, &why));
        EXPECT_EQ(why, reason);
        EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList { "victim.png" });
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("Beside")));
    }

    // A writer that gives up leaves the old file and no scratch file.
    EXPECT_FALSE(writeFileInside(
        root, root + "/Imports/hero.png",
        [](QIODevice &out, QString *why) {
            // Writes part of the file before giving up, so the test sees whether a partial write
            // survives.
            out.write("half");
            *why = "gave up";
            return false;
        },
        &error));
    // The writer's own reason is carried into error.
    EXPECT_TRUE(error.contains("gave up")) << error.toStdString();
    EXPECT_EQ(bytesOf(root + "/Imports/hero.png"), "new");
    // Hidden is listed too, so a scratch file is caught even when its name is hidden.
    EXPECT_EQ(QDir(root + "/Imports").entryList(QDir::Files | QDir::Hidden),
              QStringList { "hero.png" });
}

TEST(Folders, OnlyARegularFileItselfIsRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString outside = dir.filePath("outside");
    writeBytes(outside, "outside");
    writeBytes(dir.filePath("plain"), "plain");
    writeBytes(dir.filePath("empty"), "");
    ASSERT_TRUE(QFile::link(outside, dir.filePath("link")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder")));
    const struct
    {
        const char *name;
        qint64 maxSize;
        std::optional<QByteArray> read;
    } cases[] = {
        { "plain", 5, QByteArray("plain") },
        { "plain", 4, std::nullopt },
        { "empty", 0, QByteArray() },
        // Nothing behind a link; a FIFO without a writer returns at once.
        { "link", 100, std::nullopt },
        { "fifo", 100, std::nullopt },
        { "folder", 100, std::nullopt },
        { "missing", 100, std::nullopt },
    };
    // maxSize is an inclusive limit: the five-byte file is read with 5 and refused with 4, and an
    // empty file read with limit 0 gives an empty array, not nullopt.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readRegularFile(dir.filePath(c.name), c.maxSize), c.read);
        // Kept open, it is open exactly when it was read.
        const RegularFile file(dir.filePath(c.name), c.maxSize);
        EXPECT_EQ(file.isOpen(), c.read.has_value());
        // value_or makes a refused file compare with an empty byte array.
        EXPECT_EQ(file.bytes(), c.read.value_or(QByteArray()));
    }
}

TEST(Folders, AnOpenRegularFileKnowsWhetherItsNameStillNamesIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("owner.lock");
    writeBytes(path, "same text");
    writeBytes(dir.filePath("other"), "same text");
    ASSERT_TRUE(QFile::link(path, dir.filePath("link")));
    const RegularFile file(path, 100);
    ASSERT_TRUE(file.isOpen());
    // isAt tells the very file opened, not a path to equal text: the link to it and a file with
    // the same bytes both fail.
    EXPECT_TRUE(file.isAt(path));
    EXPECT_FALSE(file.isAt(dir.filePath("link")));
    EXPECT_FALSE(file.isAt(dir.filePath("other")));
    // Another file with the same text put in its place is not it.
    ASSERT_EQ(std::rename(QFile::encodeName(dir.filePath("other")).constData(),
                          QFile::encodeName(path).constData()),
              0);
    // Once rename puts other in its place the name no longer names the open file, while bytes
    // still gives its text.
    EXPECT_FALSE(file.isAt(path));
    EXPECT_EQ(file.bytes(), "same text");
}

TEST(Text, CommaToPoint)
{
    EXPECT_EQ(commaToPoint("0,5"), "0.5");
    // Every comma is replaced, not just the first.
    EXPECT_EQ(commaToPoint("1,2,3"), "1.2.3");
    EXPECT_EQ(commaToPoint("0.5"), "0.5");
}

TEST(Text, DatePartsForBackupFolders)
{
    struct Case
    {
        QDate date;
        int kind;
        QString expected;
    } cases[] = {
        { { 2023, 9, 5 }, 3, "05" },   { { 2023, 9, 5 }, 2, "Sep" },
        { { 2023, 9, 5 }, 1, "2023" }, { { 2023, 9, 5 }, 4, "0" },
        { { 2023, 9, 5 }, 0, "0" },    { { 2023, 9, 5 }, -1, "0" },
        { { 2001, 1, 1 }, 1, "2001" }, { { 2001, 1, 1 }, 2, "Jan" },
        { { 2001, 1, 1 }, 3, "01" },   { { 2000, 12, 31 }, 1, "0" },
        { { 2000, 12, 31 }, 3, "0" },  { { 2024, 2, 29 }, 2, "Feb" },
        { { 2024, 2, 29 }, 3, "29" },  { { 2024, 12, 31 }, 2, "Dec" },
        { { 2024, 12, 31 }, 3, "31" }, { QDate(), 1, "0" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString() + " kind "
                     + std::to_string(c.kind));
        // As the table has it, kind 1 gives the year, 2 the English month abbreviation and 3 the
        // two-digit day, any other kind gives "0", and 2000-12-31 and an invalid date give "0"
        // where 2001-01-01 gives its parts.
        EXPECT_EQ(datePart(c.kind, c.date), c.expected);
    }
}

TEST(Text, AsciiNameSpellsOutLowerCaseGermanLetters)
{
    struct Case
    {
        QString name, expected;
    } cases[] = {
        { "Straße", "strassse" },
        { "Bäume.png", "baaume.png" },
        { "öl_über", "ool_uuber" },
        { "ÄÖÜ", "ÄÖÜ" }, // upper-case umlauts: neither lowered nor spelled out
        { "KÖNIG", "kÖnig" }, // only ASCII letters are lowered
        { "Door 1.PNG", "door 1.png" },
        { "", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Lower-case ä, ö and ü come out doubled, as in Bäume to baaume, and ß as sss, as in
        // Straße to strassse; other letters are lowered only when ASCII.
        EXPECT_EQ(asciiName(c.name), c.expected);
    }
}
