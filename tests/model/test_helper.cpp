/*
 * Tests the model's helpers: key = value lines in a settings file, splitting paths, finding the
 * documents folder, probing whether a folder is writable, emptying folders, deleting part files
 * and small text conversions. Each case builds its files inside its own QTemporaryDir, so cases
 * never see each other's files. The local helpers write raw bytes, read them back and list a
 * folder tree, so results are compared byte for byte and entry for entry. EnvGuard puts back the
 * environment variables that the documents-folder test points at a temporary home.
 */
#include "model/helper.h"
#include "model/textutil.h"
#include "qtprinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

using namespace bramblet;

namespace {

// Settings file name used by every settings test; the read and write functions take the name and
// the folder separately.
const QString kIni = QStringLiteral("config.ini");

// A failed ASSERT_TRUE here ends only this helper, not the calling test, so a later byte
// comparison is what reports the fault.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    // A missing file reads as "<missing>" rather than empty bytes, so it can never pass a
    // comparison that expects an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void makeFile(const QString &path)
{
    // mkpath creates every missing parent folder, so paths such as "sub/deeper/c.txt" can be made
    // in one call.
    QDir().mkpath(dirOf(path));
    writeBytes(path, "x");
}

// Every file below a folder, relative to it, symbolic links included; folders
// are listed with a trailing "/".
QStringList treeOf(const QString &root)
{
    QStringList r;
    const QDir base(root);
    // Held in a std::function so that the lambda can call itself for each subfolder.
    std::function<void(const QString &)> walk = [&](const QString &dir) {
        const auto entries = QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot
                                                     | QDir::Hidden | QDir::System);
        for (const QFileInfo &e : entries) {
            const QString rel = base.relativeFilePath(e.filePath());
            // A link to a folder is listed as a plain entry and not entered, so files reached
            // through a link never appear in the tree; QDir::System also lists dangling links.
            if (e.isDir() && !e.isSymLink()) {
                r << rel + "/";
                walk(e.filePath());
            } else {
                r << rel;
            }
        }
    };
    walk(root);
    // Sorting makes the result independent of the order the file system returns entries in.
    r.sort();
    return r;
}

// Keeps the variable's prior value in an optional, so an unset variable is unset again rather than
// set to an empty value.
class EnvGuard
{
public:
    explicit EnvGuard(const char *name)
        : mName(name)
    {
        if (qEnvironmentVariableIsSet(name))
            mOld = qgetenv(name);
    }
    ~EnvGuard()
    {
        if (mOld)
            qputenv(mName, *mOld);
        else
            qunsetenv(mName);
    }

private:
    const char *mName;
    std::optional<QByteArray> mOld;
};

} // namespace

TEST(Settings, ReadTakesTheLastLineOfExactlyThatKey)
{
    struct Case
    {
        const char *name;
        QByteArray file;
        QString key;
        QString expected;
    } cases[] = {
        { "last of three wins", "Lang = DE\r\nFit = an\r\nLang = EN\r\nLang = XX\r\n", "Lang",
          "XX" },
        { "longer key with the same start", "Lang extra = 5\r\nLanguage = 6\r\n", "Lang", "-1" },
        { "key with nothing behind", "Backup = an\r\nLang =\r\n", "Lang", "" },
        { "key and one blank", "Lang = \r\n", "Lang", "" },
        { "blanks before the key", "  Lang = DE\r\n", "Lang", "-1" },
        { "no blank before =", "Lang= DE\r\nLang=DE\r\n", "Lang", "-1" },
        { "keys are case-sensitive", "lang = DE\r\n", "Lang", "-1" },
        { "value holding \" = \"", "Openpath = a = b\r\n", "Openpath", "a = b" },
        { "LF-only file, no final line end", "A = 1\nLang = DE", "Lang", "DE" },
        { "blank line kept apart", "\r\nLang = DE\r\n\r\n", "Lang", "DE" },
        { "UTF-8 value", "Openpath = /home/jörg/Spiele\n", "Openpath", "/home/jörg/Spiele" },
        { "Windows-1252 file from elsewhere", "Openpath = C:\\J\xf6rg\r\n", "Openpath",
          "C:\\Jörg" },
        { "empty key never matches", " = x\r\n", "", "-1" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        writeBytes(dir.filePath(kIni), c.file);
        // A key matches only a line that starts with it followed by " = ". For example, "Lang= DE"
        // and "  Lang = DE" both give "-1", while "Lang =" gives "".
        EXPECT_EQ(readIniValue(kIni, dir.path(), c.key), c.expected);
    }
}

TEST(Settings, MissingFileOrFolderReadsMinusOne)
{
    QTemporaryDir dir;
    EXPECT_EQ(readIniValue(kIni, dir.path(), "Lang"), "-1");
    // A missing file and a missing folder both read as "-1", the same result as an absent key.
    EXPECT_EQ(readIniValue(kIni, dir.filePath("nowhere"), "Lang"), "-1");
}

TEST(Settings, WriteReplacesEveryLineOfTheKeyInPlaceOrAppends)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> before; // nullopt: no file
        QString key, value;
        QByteArray after;
    } cases[] = {
        { "three lines of the key, each replaced where it stands",
          "Lang = DE\r\nFit = an\r\nLang = EN\r\nBackup = aus\r\nLang = XX\r\n", "Lang", "EN",
          "Lang = EN\r\nFit = an\r\nLang = EN\r\nBackup = aus\r\nLang = EN\r\n" },
        { "new key becomes the fourth line", "A = 1\r\nB = 2\r\nC = 3\r\n", "D", "4",
          "A = 1\r\nB = 2\r\nC = 3\r\nD = 4\r\n" },
        { "missing file is created with the one line", std::nullopt, "Lang", "EN",
          "Lang = EN\r\n" },
        { "longer key with the same start stays", "Lang extra = 5\r\n", "Lang", "DE",
          "Lang extra = 5\r\nLang = DE\r\n" },
        { "\"key =\" line is the key's", "Lang =\r\n", "Lang", "DE", "Lang = DE\r\n" },
        { "empty value", "Lang = DE\r\n", "Lang", "", "Lang = \r\n" },
        { "LF file without final line end", "A = 1\nB = 2", "B", "3", "A = 1\r\nB = 3\r\n" },
        { "blank lines survive", "A = 1\r\n\r\nB = 2\r\n", "C", "3",
          "A = 1\r\n\r\nB = 2\r\nC = 3\r\n" },
        { "umlauts are stored as UTF-8", std::nullopt, "Openpath", "/home/jörg",
          "Openpath = /home/j\xc3\xb6rg\r\n" },
        { "a Windows-1252 file is rewritten as UTF-8", "Openpath = C:\\J\xf6rg\r\n", "Lang", "DE",
          "Openpath = C:\\J\xc3\xb6rg\r\nLang = DE\r\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        if (c.before)
            writeBytes(dir.filePath(kIni), *c.before);
        // Each write is checked three ways: it reports success, it leaves exactly the expected
        // bytes, and it reads back as the same value through readIniValue.
        EXPECT_TRUE(writeIniValue(kIni, dir.path(), c.key, c.value));
        EXPECT_EQ(readBytes(dir.filePath(kIni)), c.after);
        EXPECT_EQ(readIniValue(kIni, dir.path(), c.key), c.value);
        // Nothing but the settings file is left behind.
        EXPECT_EQ(treeOf(dir.path()), QStringList { kIni });
    }
}

// Each refused write must leave the earlier file byte for byte, so a rejected key or value never
// half-rewrites it.
TEST(Settings, WriteRefusesWhatWouldCorruptTheFile)
{
    const QByteArray before = "Lang = DE\r\n";
    struct Case
    {
        const char *name;
        QString key, value;
    } cases[] = {
        { "value injecting a second setting", "Openpath", "x\r\nAPI_selected = DX9" },
        { "value with a bare LF", "Openpath", "x\ny" },
        { "value with a bare CR", "Openpath", "x\ry" },
        { "key with a line break", "Lang\nFit", "an" },
        { "empty key", "", "an" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        writeBytes(dir.filePath(kIni), before);
        EXPECT_FALSE(writeIniValue(kIni, dir.path(), c.key, c.value));
        EXPECT_EQ(readBytes(dir.filePath(kIni)), before);
    }
}

TEST(Settings, FailedWriteIsReportedAndCreatesNothing)
{
    QTemporaryDir dir;
    // The folder does not exist.
    EXPECT_FALSE(writeIniValue(kIni, dir.filePath("missing"), "Lang", "EN"));
    // A write into a missing folder fails without creating that folder.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
    // The settings name is taken by a folder.
    QDir(dir.path()).mkdir(kIni);
    // When the settings name is taken by a folder, the write fails and the folder stays a folder.
    EXPECT_FALSE(writeIniValue(kIni, dir.path(), "Lang", "EN"));
    EXPECT_TRUE(QFileInfo(dir.filePath(kIni)).isDir());
}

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
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The split is at the last '/' or '\\', whichever comes later. A path with no separator
        // gives an empty folder and an empty name, and a trailing separator gives an empty name.
        EXPECT_EQ(dirOf(c.path), c.dir);
        EXPECT_EQ(fileNameOf(c.path), c.name);
    }
}

TEST(Paths, DocumentsFolderFollowsTheUserDirsAndIsCreated)
{
    // Both guards are made before any case changes the environment, so the original values come
    // back only after the last case.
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
        qputenv("HOME", QFile::encodeName(dir.filePath("home")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
        const QString expected = dir.filePath(c.expectedRel);
        // The entry holds an absolute path; without it the documents folder is expected at
        // Documents under HOME.
        if (c.userDirs)
            writeBytes(dir.filePath("config/user-dirs.dirs"),
                       "XDG_DOCUMENTS_DIR=\"" + expected.toUtf8() + "\"\n");
        EXPECT_EQ(specialFolderPath(), expected);
        // The documents folder must exist after the call, and the work folder is "/Bramblet" below
        // it.
        EXPECT_TRUE(QFileInfo(expected).isDir());
        EXPECT_EQ(workFolder(), expected + "/Bramblet");
    }
}

TEST(Folders, WriteProbeUsesAFreshNameAndLeavesNothing)
{
    QTemporaryDir dir;
    // A file of the user's with the name a fixed probe would take.
    writeBytes(dir.filePath("test.tst"), "mine");
    // false means writable; the user's test.tst must keep its bytes and no probe file may remain.
    EXPECT_FALSE(folderWriteProtected(dir.path()));
    EXPECT_EQ(readBytes(dir.filePath("test.tst")), "mine");
    EXPECT_EQ(treeOf(dir.path()), QStringList { "test.tst" });

    // A missing path and a plain file both count as write-protected.
    EXPECT_TRUE(folderWriteProtected(dir.filePath("missing")));
    EXPECT_TRUE(folderWriteProtected(dir.filePath("test.tst"))); // a file, not a folder

    // Root ignores permission bits, so the read-only case is skipped; the checks above have
    // already run.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    QDir(dir.path()).mkdir("ro");
    QFile::setPermissions(dir.filePath("ro"), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_TRUE(folderWriteProtected(dir.filePath("ro")));
    // Write permission is given back so that QTemporaryDir can delete the folder.
    QFile::setPermissions(dir.filePath("ro"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
    QFile::link(outside, root + "/sub/linked-folder");
    QFile::link(outside + "/keep.txt", root + "/linked-file");
    QFile::link(dir.filePath("gone"), root + "/dangling");

    // Files, hidden files and links are removed while every folder stays. The links are removed
    // themselves, so the files they point to outside the tree are kept.
    EXPECT_TRUE(clearFolder(root));
    EXPECT_EQ(treeOf(root), (QStringList { ".cache/", "emptydir/", "sub/", "sub/deeper/" }));
    EXPECT_EQ(treeOf(outside), QStringList { "keep.txt" });

    // A missing folder counts as already empty and reports success.
    EXPECT_TRUE(clearFolder(dir.filePath("missing"))); // nothing there, nothing left
    EXPECT_FALSE(clearFolder(outside + "/keep.txt")); // not a folder
    EXPECT_EQ(readBytes(outside + "/keep.txt"), "x");
}

TEST(Folders, ClearFolderReportsFilesThatStay)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    QTemporaryDir dir;
    makeFile(dir.filePath("a.txt"));
    makeFile(dir.filePath("locked/b.txt"));
    const auto rw = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // Read and exec without write stops b.txt from being deleted; a.txt is still removed and the
    // call reports failure.
    QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(clearFolder(dir.path()));
    // Permissions are restored before listing the tree, and so that the temporary folder can be
    // removed.
    QFile::setPermissions(dir.filePath("locked"), rw);
    EXPECT_EQ(treeOf(dir.path()), (QStringList { "locked/", "locked/b.txt" }));
}

TEST(Folders, DeletePartFilesTakesTheLastThreeCharactersOfTheWholeName)
{
    QTemporaryDir dir;
    const QString d = dir.filePath("project");
    for (const char *f : { "game.001", "game.002", "Game.003", "game.004", "game.005", "notes001",
                           "game.0010", "game.001.txt", ".old.004" })
        makeFile(d + "/" + f);
    QDir(d).mkdir("folder.003");
    // A link named like a part file goes; the file it points to stays.
    const QString target = dir.filePath("elsewhere/game.002");
    makeFile(target);
    QFile::link(target, d + "/link.002");

    // A file or link is deleted when the last three characters of its full name are 001 to 004,
    // with or without a dot. For example, "notes001" and ".old.004" go, while "game.0010" ends in
    // "010" and stays. Folders such as folder.003 stay too.
    EXPECT_TRUE(deletePartFiles(d));
    EXPECT_EQ(treeOf(d), (QStringList { "folder.003/", "game.001.txt", "game.0010", "game.005" }));
    EXPECT_TRUE(QFileInfo::exists(target));
    // A missing folder reports success.
    EXPECT_TRUE(deletePartFiles(dir.filePath("missing")));
}

TEST(Text, CommaToPoint)
{
    // Every comma is replaced, not just the first one.
    EXPECT_EQ(commaToPoint("0,5"), "0.5");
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
        // Kind 1 gives the year, kind 2 the English month abbreviation and kind 3 the two-digit
        // day. Any other kind, an invalid date, or year and day for 2000-12-31 give "0", while
        // 2001-01-01 gives its parts.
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
        // Only ASCII letters are lowered. Each lower-case ä, ö and ü becomes its vowel written
        // twice, and ß becomes "sss", so "Straße" gives "strassse" and "Bäume.png" gives
        // "baaume.png".
        EXPECT_EQ(asciiName(c.name), c.expected);
    }
}
