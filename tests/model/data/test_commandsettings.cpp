/*
 * Tests closeCommandSettings, which first cleans syntax characters from every verb cell and
 * refuses the close when a row holds only one of its two words. Otherwise it packs the filled rows
 * upward, remaps the mouse cursor commands to the moved rows, and rebuilds the verb and event
 * keyword lists. Messages raised during the close are held and shown only afterwards, as
 * closeShowing does. Other tests cover the defaults given to emptied link and walk words, and the
 * case-insensitive bool list.
 */
#include "model/data/commandsettings.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/settingsedits.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

#include "support/writableproject.h"
#include <gtest/gtest.h>

using namespace bramblet;

namespace {

void setVerb(Project &p, int row, const QString &command, const QString &displayed)
{
    // row is the row number as the tests count it, from 1 up to 20.
    p.commandSettings.verbs[row] = { command, displayed };
}

QStringList verbCommands(const Project &p)
{
    QStringList r;
    for (const VerbRow &v : p.commandSettings.verbs)
        r.append(v.command);
    // Trailing empty commands are dropped, so the result ends at the last filled row; an empty row
    // in between would still appear as "".
    while (!r.isEmpty() && r.last().isEmpty())
        r.removeLast();
    return r;
}

// Closes as the window does: what the close held is shown once it is done.
bool closeShowing(Project &p, RecordingMessages &m)
{
    HeldMessages held;
    const bool mayClose = closeCommandSettings(p, held);
    held.showTo(m);
    return mayClose;
}

} // namespace

TEST(CommandSettingsClose, CompactsAndKeepsCursorCommandsOnTheirVerbs)
{
    ProjectDocument doc;
    Project &p = writableProject(doc);
    RecordingMessages m;
    setVerb(p, 1, "look", "Look at");
    setVerb(p, 3, "take", "Pick up");
    setVerb(p, 5, "use", "Use");
    // A verb's cursor value is its row plus two, so row 1 is 3 and row 5 is 7. 1 means walk and 2
    // means loading, as the expectations below show.
    auto &cmd = p.mousecursor.commands;
    cmd[2] = 7; // row 5: "use"
    cmd[3] = 5; // row 3: "take"
    cmd[4] = 3; // row 1: "look"
    cmd[5] = 4; // row 2: empty before the close
    cmd[6] = 25; // beyond every row
    cmd[7] = 2; // loading stays
    cmd[1] = 9; // states 1 and 10 are fixed and never touched
    cmd[10] = 9;

    // Packing moves look from row 1 to 1, take from 3 to 2 and use from 5 to 3. The values
    // therefore go 3 to 3, 5 to 4 and 7 to 5, while values whose row is empty or beyond the rows
    // fall back to 1.
    ASSERT_TRUE(closeShowing(p, m));
    EXPECT_TRUE(m.shown.isEmpty());
    EXPECT_EQ(verbCommands(p), (QStringList { "look", "take", "use" }));
    EXPECT_EQ(p.commandSettings.verbs[2].displayed, "Pick up");
    EXPECT_EQ(p.commandSettings.verbs[5], VerbRow());
    EXPECT_EQ(cmd[2], 5); // "use" now in row 3
    EXPECT_EQ(cmd[3], 4); // "take" now in row 2
    EXPECT_EQ(cmd[4], 3);
    EXPECT_EQ(cmd[5], 1); // its verb never existed: walk
    EXPECT_EQ(cmd[6], 1);
    EXPECT_EQ(cmd[7], 2);
    EXPECT_EQ(cmd[1], 9);
    EXPECT_EQ(cmd[10], 9);
}

TEST(CommandSettingsClose, RemovedVerbsSendTheirCursorsToWalk)
{
    ProjectDocument doc;
    Project &p = writableProject(doc);
    RecordingMessages m;
    setVerb(p, 1, "look", "Look");
    setVerb(p, 3, "use", "Use");
    p.mousecursor.commands[2] = 4; // row 2 was emptied by the author
    p.mousecursor.commands[3] = 5; // row 3
    ASSERT_TRUE(closeShowing(p, m));
    // Row 2 was empty, so its value 4 becomes walk. "use" moves from row 3 to row 2, so value 5
    // becomes 4.
    EXPECT_EQ(p.mousecursor.commands[2], 1);
    EXPECT_EQ(p.mousecursor.commands[3], 4);
}

TEST(CommandSettingsClose, HalfFilledRowsKeepTheWindowOpen)
{
    const struct
    {
        int row;
        const char *command, *displayed;
    } cases[] = {
        { 2, "", "Shown only" }, { 4, "onlyword", "" }, { 20, "", "x" }, { 1, "(", "Look" }
    };
    // The cases are a shown text without a command, a command without a shown text, the same in
    // row 20, and a command "(" that cleans down to nothing beside "Look".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        ProjectDocument doc;
        Project &p = writableProject(doc);
        RecordingMessages m;
        setVerb(p, 1, "look", "Look");
        // "Us;e" is cleaned to "Use" even though the close is refused.
        setVerb(p, 3, "use", "Us;e");
        setVerb(p, c.row, c.command, c.displayed);
        p.mousecursor.commands[2] = 5;
        EXPECT_FALSE(closeShowing(p, m));
        ASSERT_EQ(m.shown.size(), 1);
        EXPECT_EQ(m.shown[0].text, uiText(UiText::CommandnamesAndTheDisplayedNamesMust));
        EXPECT_EQ(m.shown[0].caption, uiText(UiText::Information));
        // Nothing is packed or remapped, but the cleaned cells stay clean.
        EXPECT_EQ(p.commandSettings.verbs[3].command, "use");
        EXPECT_EQ(p.commandSettings.verbs[3].displayed, "Use");
        EXPECT_EQ(p.mousecursor.commands[2], 5);
        EXPECT_TRUE(p.keywordLists[KwVerbs].isEmpty());
    }
}

TEST(CommandSettingsClose, CellsLoseSyntaxCharacters)
{
    ProjectDocument doc;
    Project &p = writableProject(doc);
    RecordingMessages m;
    // Quotes, braces and parentheses are stripped: "lo{o}k" becomes look and the quoted, bracketed
    // text becomes "Look at".
    setVerb(p, 1, "lo{o}k", "\"Look\" (at)");
    setVerb(p, 2, "();", "gone");
    // Row 2 ends up with no command word but a shown text: refused.
    EXPECT_FALSE(closeShowing(p, m));
    EXPECT_EQ(p.commandSettings.verbs[1].command, "look");
    EXPECT_EQ(p.commandSettings.verbs[1].displayed, "Look at");
    setVerb(p, 2, "", "");
    EXPECT_TRUE(closeShowing(p, m));
}

TEST(CommandSettingsClose, RebuildsVerbAndEventWordsWithoutRow20)
{
    ProjectDocument doc;
    Project &p = writableProject(doc);
    RecordingMessages m;
    for (int r = 1; r <= 20; ++r)
        setVerb(p, r, QString("verb%1").arg(r, 2, 10, QChar('0')), "x");
    setVerb(p, 7, "Zap", "Zap it");
    ASSERT_TRUE(closeShowing(p, m));
    const QStringList &verbs = p.keywordLists[KwVerbs];
    // Row 20 is left out, leaving 19 verbs. Zap from row 7 comes last, so the list is sorted
    // ignoring case, with z after v. A case-sensitive order would put Zap first.
    EXPECT_EQ(verbs.size(), 19);
    EXPECT_FALSE(verbs.contains("verb20"));
    EXPECT_EQ(verbs.last(), "Zap");
    const QStringList &events = p.keywordLists[KwEvents];
    // 13 fixed event words, cantall among them, are merged with the 19 verbs and sorted together.
    EXPECT_EQ(events.size(), 13 + 19);
    EXPECT_TRUE(events.contains("cantall"));
    EXPECT_TRUE(events.contains("Zap"));
    EXPECT_FALSE(events.contains("verb20"));
    EXPECT_TRUE(
        std::is_sorted(events.begin(), events.end(), [](const QString &a, const QString &b) {
            return asciiCompareCI(a, b) < 0;
        }));
    EXPECT_EQ(offeredVerbWords(p.commandSettings).size(), 19);
}

TEST(CommandSettingsClose, EmptiedWordsGetTheirDefaults)
{
    ProjectDocument doc;
    Project &p = writableProject(doc);
    RecordingMessages m;
    p.commandSettings.linkWord.clear();
    p.commandSettings.giveWord = "unto";
    p.commandSettings.walkWord.clear();
    ASSERT_TRUE(closeShowing(p, m));
    // An emptied link word takes the interface's "with" text and an emptied walk word becomes
    // "Walk to". A non-empty give word is kept.
    EXPECT_EQ(p.commandSettings.linkWord, uiText(UiText::With));
    EXPECT_EQ(p.commandSettings.giveWord, "unto");
    EXPECT_EQ(p.commandSettings.walkWord, "Walk to");
    EXPECT_EQ(actionWordOnExit(ActionWord::Walk, ""), "Walk to");
    EXPECT_EQ(actionWordOnExit(ActionWord::Give, "x"), "x");
}

TEST(CommandSettingsBools, SortedInsertAndDelete)
{
    ProjectDocument doc;
    Project &p = writableProject(doc);
    CommandSettings &cs = p.commandSettings;
    // insertBool returns where the bool landed in case-insensitive order: beta at 0, then Alpha
    // before it at 0, then gamma at 2.
    EXPECT_EQ(insertBool(cs, { "beta", false }), 0);
    EXPECT_EQ(insertBool(cs, { "Alpha", true }), 0);
    EXPECT_EQ(insertBool(cs, { "gamma", false }), 2);
    // findBool ignores case and returns -1 when no bool matches.
    EXPECT_EQ(findBool(cs, "BETA"), 1);
    EXPECT_EQ(findBool(cs, "delta"), -1);
    p.keywordLists.addName(KwBools, "Alpha");
    p.keywordLists.addName(KwBools, "beta");
    // deleteBool works by index through the document. It marks the document modified and drops the
    // name from the bool keyword list.
    deleteBool(doc, 1);
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(cs.bools.size(), 2);
    EXPECT_EQ(p.keywordLists[KwBools], QStringList { "Alpha" });
    // An index past the end deletes nothing.
    deleteBool(doc, 7); // nothing selected
    EXPECT_EQ(cs.bools.size(), 2);
}
