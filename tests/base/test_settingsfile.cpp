/*
 * Pins down how readIniValue and writeIniValue handle a settings file of "key = value" lines. Each
 * table-driven case writes raw bytes into a fresh temporary folder with writeBytes, calls the
 * function, and compares the returned string or the exact bytes left on disk. Reading returns the
 * text "-1" when the key, the file or the folder is missing, and matches only lines that begin
 * with the key itself followed by " =". Writing replaces each of the key's lines where it stands
 * or appends one, and refuses keys or values that would break a line. In every shown case the
 * written file has CRLF line ends and UTF-8 text.
 */
#include "base/settingsfile.h"
#include "support/printers.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bramblet;
using namespace testfiles;

namespace {

// Only the file name: both functions take the name and the folder separately, so each case
// supplies its own temporary folder.
const QString kIni = QStringLiteral("config.ini");

} // namespace

// In the first case three "Lang" lines exist and the last one, "XX", wins. "Lang extra" and
// "Language" share the start but are other keys, so the result is "-1". Leading blanks, a missing
// blank before "=" and a different case all miss too. Only the first " = " separates key from
// value, so "a = b" comes back whole.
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
        // A fresh folder per case keeps one case's file from reaching the next.
        QTemporaryDir dir;
        writeBytes(dir.filePath(kIni), c.file);
        EXPECT_EQ(readIniValue(kIni, dir.path(), c.key), c.expected);
    }
}

// The result is "-1" both for an empty folder and for a folder that does not exist.
TEST(Settings, MissingFileOrFolderReadsMinusOne)
{
    QTemporaryDir dir;
    EXPECT_EQ(readIniValue(kIni, dir.path(), "Lang"), "-1");
    EXPECT_EQ(readIniValue(kIni, dir.filePath("nowhere"), "Lang"), "-1");
}

// Each case checks the exact bytes, then reads the key back, so the written line must also parse
// with the reader. An empty value is written as "Lang = " and reads back as "". An LF file without
// a final line end, "A = 1\nB = 2", comes out as "A = 1\r\nB = 3\r\n".
TEST(Settings, WriteReplacesEveryLineOfTheKeyInPlaceOrAppends)
{
    struct Case
    {
        const char *name;
        // With nullopt the folder stays empty, so the writer has to create the file.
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
        EXPECT_TRUE(writeIniValue(kIni, dir.path(), c.key, c.value));
        EXPECT_EQ(readBytes(dir.filePath(kIni)), c.after);
        EXPECT_EQ(readIniValue(kIni, dir.path(), c.key), c.value);
        // Nothing but the settings file is left behind.
        EXPECT_EQ(treeOf(dir.path()), QStringList { kIni });
    }
}

// Every case must return false and leave the file byte for byte as it was. A CR or LF in the value
// or key would add or split lines; the first case would otherwise add an "API_selected" setting.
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

// A failed write returns false and changes nothing on disk: the missing folder is not created, and
// the directory that takes the settings name is still a directory.
TEST(Settings, FailedWriteIsReportedAndCreatesNothing)
{
    QTemporaryDir dir;
    // The folder does not exist.
    EXPECT_FALSE(writeIniValue(kIni, dir.filePath("missing"), "Lang", "EN"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
    // The settings name is taken by a folder.
    QDir(dir.path()).mkdir(kIni);
    EXPECT_FALSE(writeIniValue(kIni, dir.path(), "Lang", "EN"));
    EXPECT_TRUE(QFileInfo(dir.filePath(kIni)).isDir());
}
