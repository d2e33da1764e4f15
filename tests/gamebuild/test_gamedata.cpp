/*
 * Checks the game data writers against a reference project built in a temporary directory. The
 * small text files are compared byte for byte. The password file encodes each character as a
 * three-digit product. The archive members take the saved project parts and insert text markers
 * into the scripts and the elements part, while the translations go out unchanged. A password adds
 * one extra member.
 */
#include "gamebuild/gamedata.h"
#include "support/buildfixture.h"

#include "base/text.h"
#include "model/format/projectparts.h"

#include "support/printers.h"
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace bramblet;
using namespace buildfixture;

namespace {

QByteArray memberOf(const QList<ZipMember> &members, const QString &name)
{
    for (const ZipMember &m : members) {
        if (m.name == name)
            return m.data;
    }
    return "<none>";
}

// Decodes as CP1252 and splits into lines, so the script part compares line by line.
QStringList linesOf(const QByteArray &bytes)
{
    return splitLines(fromCp1252(bytes));
}

class GameData : public ::testing::Test
{
protected:
    // Declared before m_project, so the directory already exists when its path is passed to
    // referenceProject; members are initialised in declaration order.
    QTemporaryDir m_dir;
    std::unique_ptr<Project> m_project = referenceProject(m_dir.path());
};

} // namespace

TEST_F(GameData, SmallFilesHaveTheirExactBytes)
{
    EXPECT_EQ(gameInfoFile(*m_project), QByteArray("Moor\r\n480\r\n840\r\n"));
    EXPECT_EQ(elementCountsFile(*m_project),
              QByteArray("3\r\n0\r\n2\r\n0\r\n1\r\n1\r\n1\r\n1\r\n2\r\n2\r\n"));
    // Sounds per owner in file order; a voice "DontWait" is none, and an
    // owner without sounds keeps its header.
    EXPECT_EQ(QString::fromLatin1(scriptSoundsFile(*m_project)),
              QString::fromLatin1("//Cutscene start\r\nhello.wav\r\ndoor.wav\r\n"
                                  "//Cutscene intro\r\nfar.ogg\r\n"
                                  "//Item key\r\n//Character bob\r\n//Room hall\r\n"
                                  "//Object door;hall\r\n//Room yard\r\n"));
}

TEST_F(GameData, PasswordIsEncodedInThreeDigitProducts)
{
    // '0' x5, 'A' x4, 'z' x6, 'a' x3, five characters each.
    const QByteArray password = "00000AAAAAzzzzzaaaaa";
    // Each character code is multiplied by its factor: '0' is 48, and 48 times 5 gives 240; 'A'
    // gives 65 times 4, or 260; 'z' gives 122 times 6, or 732; 'a' gives 97 times 3, or 291.
    EXPECT_EQ(passwordFile(password),
              QByteArray("240240240240240260260260260260732732732732732"
                         "291291291291291\r\n"));
    for (int i = 0; i < 20; ++i) {
        const QByteArray p = makeMediaPassword();
        ASSERT_EQ(p.size(), 20);
        for (char c : p)
            EXPECT_TRUE(std::isalnum(uchar(c))) << p.constData();
        EXPECT_EQ(passwordFile(p).size(), 62); // 60 digits and CRLF
    }
    // Two successive passwords differ, so the generator is not fixed.
    EXPECT_NE(makeMediaPassword(), makeMediaPassword());
}

TEST_F(GameData, ArchiveMembersCarryMarkersAndTheUnchangedTranslations)
{
    const ProjectParts parts = writeProjectParts(*m_project);
    // An empty password leaves out game.005, so the list jumps from game.004 to game.006.
    QList<ZipMember> members = gameDataMembers(*m_project, parts.data, {});
    QStringList names;
    for (const ZipMember &m : members)
        names << m.name;
    EXPECT_EQ(
        names,
        QStringList({ "game.001", "game.002", "game.003", "game.004", "game.006", "game.007" }));
    EXPECT_EQ(memberOf(members, "game.001"), parts.data[0]);
    // The translations go out as saved, new marks included; the project's
    // origin lists lose them.
    EXPECT_EQ(memberOf(members, "game.004"), parts.data[3]);
    EXPECT_TRUE(parts.data[3].contains("*NEU*Hello there"));
    EXPECT_EQ(m_project->languages[0].speech.first(), "Hello there");

    // The expected scripts are the saved part with a marker put before each known text and voice;
    // a "dontwait" voice gets none.
    QStringList scripts = linesOf(parts.data[2]);
    scripts.replace(scripts.indexOf("speech(bob;Hello there;hello.wav)"),
                    "speech(bob;|#00000#|Hello there;|#00000#|hello.wav)");
    scripts.replace(scripts.indexOf("offspeech(x;y;Far away;"), "offspeech(x;y;|#00000#|Far away;");
    scripts.replace(scripts.indexOf("far.ogg)"), "|#00000#|far.ogg)");
    scripts.replace(scripts.indexOf("showinfo(A key;true)"), "showinfo(|#00000#|A key;true)");
    scripts.replace(scripts.indexOf("textout(1;Score)"), "textout(1;|#00000#|Score)");
    scripts.replace(scripts.indexOf("speech(bob;Hi;dontwait)"), "speech(bob;|#00001#|Hi;dontwait)");
    EXPECT_EQ(linesOf(memberOf(members, "game.003")), scripts);

    // The item's frame line, ";" stored as 0xAF.
    QByteArray elements = parts.data[1];
    const QByteArray before = ";textout(1\xAFScore)\r\n";
    ASSERT_TRUE(elements.contains(before));
    // The marker goes after the escaped separator, just as it goes after ";" in the scripts.
    elements.replace(before, ";textout(1\xAF|#00000#|Score)\r\n");
    EXPECT_EQ(memberOf(members, "game.002"), elements);
}

TEST_F(GameData, ProtectionAddsThePasswordFile)
{
    const QList<ZipMember> members =
        gameDataMembers(*m_project, writeProjectParts(*m_project).data, "00000AAAAAzzzzzaaaaa");
    // With a password, game.005 takes index 4, between game.004 and game.006.
    EXPECT_EQ(members[4].name, "game.005");
    EXPECT_EQ(members[4].data, passwordFile("00000AAAAAzzzzzaaaaa"));
}
