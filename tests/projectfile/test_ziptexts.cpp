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
    EXPECT_EQ(zipErrorText({}), "");
}
