/*
 * Checks that the ZIP-related message builders give exact wording for archive member problems,
 * open and library errors, and archive write failures, and that names from outside are shown with
 * control characters escaped. Each case table pairs an input with the expected sentence, and
 * SCOPED_TRACE tags failures with the case. The interface language set by setUiLanguage is global
 * state that every builder reads, so tests set it before building text and put it back to "EN"
 * afterwards.
 */
#include "projectfile/ziptexts.h"

#include "model/texts/uitext.h"
#include "support/printers.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bramblet;

// The number in each problem only shows up in the TooLarge wording, as a byte count in parentheses
// (4000 gives "(4000 bytes)"). The NotPlainName and Link sentences leave it out.
TEST(ZipTexts, MemberProblemsNameTheArchiveTheMemberAndTheReason)
{
    // The language is set before any text is built, so a language left behind by another test
    // cannot change the expected English.
    setUiLanguage("EN");
    const struct
    {
        ZipMemberProblem problem;
        const char *text;
    } cases[] = {
        { { ZipMemberProblem::Kind::NotPlainName, "../evil.001", 4 },
          "The file \"p.adv\" cannot be opened: its member \"../evil.001\" is not a plain file "
          "name." },
        { { ZipMemberProblem::Kind::Link, "x.001", 6 },
          "The file \"p.adv\" cannot be opened: its member \"x.001\" is a link." },
        { { ZipMemberProblem::Kind::TooLarge, "x.001", 4000 },
          "The file \"p.adv\" cannot be opened: its member \"x.001\" is too large (4000 bytes)." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(zipMemberProblemText("p.adv", c.problem), QString::fromUtf8(c.text));
    }
}

TEST(ZipTexts, ErrorsAreWordedInTheInterfaceLanguage)
{
    // The file is written with a plain text line, so it exists but is not a ZIP archive. Opening
    // it must report the not-an-archive kind and not the missing-file kind.
    QTemporaryDir dir;
    const QString notZip = dir.filePath("text.adv");
    QFile f(notZip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("3.7 Bramblet Project File. DO NOT MODIFY!!\r\n");
    f.close();
    const struct
    {
        const char *language, *notAnArchive, *missing, *other;
    } cases[] = {
        { "EN", "it is not a ZIP archive.", "it cannot be opened.",
          "the ZIP library reports: Multi-disk zip archives not supported" },
        { "DE", "die Datei ist kein ZIP-Archiv.", "die Datei lässt sich nicht öffnen.",
          "die ZIP-Bibliothek meldet: Multi-disk zip archives not supported" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        setUiLanguage(c.language);
        ZipReader zip;
        ZipError error;
        // The same ZipReader and ZipError are reused for both opens, and each failed open
        // overwrites the error it was given.
        EXPECT_FALSE(zip.open(notZip, &error));
        EXPECT_EQ(zipErrorText(error), QString::fromUtf8(c.notAnArchive));
        // "gone.adv" is never created, so this open takes the missing-file path.
        EXPECT_FALSE(zip.open(dir.filePath("gone.adv"), &error));
        EXPECT_EQ(zipErrorText(error), QString::fromUtf8(c.missing));
        // A reason we have no words for still says what the library said.
        ZipError rare { ZipError::Kind::Library, {}, "Multi-disk zip archives not supported" };
        EXPECT_EQ(zipErrorText(rare), QString::fromUtf8(c.other));
    }
    // This puts the global language back so that later tests start in English.
    setUiLanguage("EN");
}

TEST(ZipTexts, ErrorsKeepTheLibrarysReasonAndWordOurOwn)
{
    // Our reasons follow a colon, as the library's do: they begin in lower
    // case, and a member name from the archive is shown with its control
    // characters escaped.
    const struct
    {
        ZipError error;
        const char *english, *german;
    } cases[] = {
        { { ZipError::Kind::Assembly, {}, {} },
          "the archive could not be assembled in memory.",
          "das Archiv konnte nicht im Speicher erstellt werden." },
        { { ZipError::Kind::NoSuchMember, {}, {} },
          "no such archive member.",
          "das Archiv enthält diese Datei nicht." },
        { { ZipError::Kind::MemberTooLarge, "x.001", {} },
          "the member \"x.001\" is too large.",
          "die enthaltene Datei \"x.001\" ist zu groß." },
        { { ZipError::Kind::TotalTooLarge, {}, "1200000000" },
          "its parts are too large together (1200000000 bytes).",
          "seine Teile sind zusammen zu groß (1200000000 Bytes)." },
        { { ZipError::Kind::MemberDamaged, "x\x01\n.001", {} },
          "the member \"x\\x01\\x0A.001\" is damaged.",
          "die enthaltene Datei \"x\\x01\\x0A.001\" ist beschädigt." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.english);
        setUiLanguage("EN");
        EXPECT_EQ(zipErrorText(c.error), QString::fromUtf8(c.english));
        // The reason fills the second placeholder after "cannot be imported: ", which shows why
        // our reasons start in lower case.
        EXPECT_EQ(uiText(UiText::PackageCannotBeImported).arg("Hero.adc", zipErrorText(c.error)),
                  "The package \"Hero.adc\" cannot be imported: " + QString::fromUtf8(c.english));
        setUiLanguage("DE");
        EXPECT_EQ(zipErrorText(c.error), QString::fromUtf8(c.german));
    }
    setUiLanguage("EN");
    // A default-constructed ZipError has no wording at all and gives an empty string.
    EXPECT_EQ(zipErrorText({}), "");
}

TEST(ZipTexts, NamesFromOutsideShowTheirControlCharactersEscaped)
{
    const struct
    {
        QString name, shown;
    } cases[] = {
        { "hero.png", "hero.png" },
        { QString::fromUtf8("Grüße ß.png"), QString::fromUtf8("Grüße ß.png") },
        { QString("a\x01"
                  "b\x1f.png"),
          "a\\x01b\\x1F.png" },
        { QString("line\r\nbreak\x7f"), "line\\x0D\\x0Abreak\\x7F" },
        { QStringView(u"\u0085x").toString(), "\\x85x" },
        { QStringView(u"evil\u202Egnp.exe").toString(), "evil\\u202Egnp.exe" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        EXPECT_EQ(shownName(c.name), c.shown);
    }
    // Every message that names a member shows it so.
    setUiLanguage("EN");
    // Both the archive name and the member name go through the same escaping; ESC (0x1B) shows as
    // \x1B.
    EXPECT_EQ(zipMemberProblemText("p\x02.adv",
                                   { ZipMemberProblem::Kind::NotPlainName, "../a\x1b.001", 4 }),
              "The file \"p\\x02.adv\" cannot be opened: its member \"../a\\x1B.001\" is not a "
              "plain file name.");
    EXPECT_EQ(zipErrorText({ ZipError::Kind::MemberTooLarge, "b\t.png", {} }),
              "the member \"b\\x09.png\" is too large.");
    ZipError twice { ZipError::Kind::Library, "c\x03.png", {} };
    // Setting the reason to SameName after construction selects a dedicated wording that quotes
    // the member name, so no library text is needed.
    twice.reason = ZipError::Reason::SameName;
    EXPECT_EQ(zipErrorText(twice), "it holds two files named \"c\\x03.png\".");
}

// CannotWrite quotes the path and appends the system's text after a colon. RepeatedName and
// BadName quote the member name, not the path.
TEST(ZipTexts, WriteFailuresNameTheFileOrMember)
{
    setUiLanguage("EN");
    const struct
    {
        ArchiveWriteFailure failure;
        const char *text;
    } cases[] = {
        { { ArchiveWriteError::CannotWrite, "/p/Castle.adv", {}, "No space left on device" },
          "\"/p/Castle.adv\": No space left on device" },
        { { ArchiveWriteError::CannotReadSource, "/m/a.png", "a.png", "Permission denied" },
          "\"/m/a.png\" cannot be read: Permission denied" },
        { { ArchiveWriteError::SourceChanged, "/m/a.png", "a.png", {} },
          "\"/m/a.png\" changed while it was read" },
        { { ArchiveWriteError::RepeatedName, "/g/gfx.dat", "a.png", {} },
          "the name \"a.png\" is used twice" },
        { { ArchiveWriteError::BadName, "/g/gfx.dat", "x", {} },
          "\"x\" cannot be used as a name in the archive" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(archiveWriteFailureText(c.failure), c.text);
    // An empty failure has nothing to report and gives an empty string.
    EXPECT_EQ(archiveWriteFailureText({}), "");
}
