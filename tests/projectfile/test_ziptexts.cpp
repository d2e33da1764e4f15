#include "projectfile/ziptexts.h"

#include "model/texts/uitext.h"
#include "support/printers.h"

#include <gtest/gtest.h>

using namespace bramblet;

TEST(ZipTexts, MemberProblemsNameTheArchiveTheMemberAndTheReason)
{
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

TEST(ZipTexts, ErrorsKeepTheLibrarysReasonAndWordOurOwn)
{
    setUiLanguage("EN");
    EXPECT_EQ(zipErrorText({ ZipError::Kind::Library, {}, "Not a zip archive" }),
              "Not a zip archive");
    EXPECT_EQ(zipErrorText({ ZipError::Kind::MemberDamaged, "x.001", {} }),
              "The member \"x.001\" is damaged.");
    EXPECT_EQ(zipErrorText({ ZipError::Kind::MemberTooLarge, "x.001", {} }),
              "The member \"x.001\" is too large.");
    EXPECT_EQ(zipErrorText({ ZipError::Kind::TotalTooLarge, {}, "1200000000" }),
              "Its parts are too large together (1200000000 bytes).");
    EXPECT_EQ(zipErrorText({}), "");
}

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
    EXPECT_EQ(archiveWriteFailureText({}), "");
}
