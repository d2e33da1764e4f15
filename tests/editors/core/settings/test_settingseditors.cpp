/*
 * Checks how the commands editor and the game setup editor report edits to their ProjectDocument.
 * Each test builds a fresh Editors bundle around the same fixture project and may first replay
 * earlier user steps. It then sends a ProjectSaved notice to clear the modified flag, connects to
 * the changed signal and runs one edit. Table rows pair an edit with a predicate that the listener
 * evaluates while the notice is being delivered, so an editor that tells before it writes the
 * value fails the row. Further tests cover edits that must stay silent, presses that count as
 * edits without a new value, editor options that tell without marking the document, and a refused
 * close.
 */
#include "editors/core/settings/commandseditor.h"
#include "editors/core/settings/gamesetupeditor.h"

#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace bramblet;

namespace {

using Name = GameSetupEditor::NameField;
using Height = GameSetupEditor::HeightField;

// A project whose settings differ from every default the windows' exit
// rules put back, with verbs in rows 1, 3 and the last row and a cursor
// command on row 3, so a close has something to pack and renumber.
std::unique_ptr<Project> settingsFixture()
{
    // Verb rows are indexed from 1 to kVerbRows, since setVerbCell refuses row 0 and kVerbRows + 1
    // below. Rows 1, 3 and kVerbRows are therefore the first, a middle and the last usable row.
    auto p = std::make_unique<Project>();
    CommandSettings &cs = p->commandSettings;
    // Each VerbRow holds the command and then the displayed text, matching columns 0 and 1 of
    // setVerbCell: writing column 1 of row 3 gives { "take", "Grab" }.
    cs.verbs[1] = { "look", "Look at" };
    cs.verbs[3] = { "take", "Pick up" };
    cs.verbs[kVerbRows] = { "hum", "Hum" };
    // Only the walk word is set here. The link and give words keep the project's values, which the
    // word rows expect to be uiText(UiText::With) and uiText(UiText::To_334).
    cs.walkWord = "Stroll to";
    // The bool entries and the KwBools keyword list name the same two bools in the same order, so
    // deleting one must shrink both.
    cs.bools = { { "alpha", false }, { "beta", true } };
    p->keywordLists.add(KwBools, "alpha");
    p->keywordLists.add(KwBools, "beta");
    // Closing the commands window moves take from row 3 to row 2, and this value must follow it
    // from 5 to 4.
    p->mousecursor.commands[4] = 5; // row 3: "take"
    GameSettings &s = p->gameSettings;
    s.projectName = "Quest";
    s.taskbarHeight = "60";
    s.actionTextHeight = "12";
    // The coin marker at 40, 25 is the place that the row "coin marker where it is" sends back
    // unchanged. The taskbar height 60 lies inside the range 50 to 240 that the leave rows
    // enforce.
    s.coinMiddleLeft = 40;
    s.coinMiddleTop = 25;
    // This colour is what a cancelled colour dialog must leave in place.
    s.menuBorderColor = 0x102030;
    return p;
}

// The three action words: link, give, walk.
QStringList words(const Project &p)
{
    const CommandSettings &cs = p.commandSettings;
    return { cs.linkWord, cs.giveWord, cs.walkWord };
}

// The two height fields: action text, taskbar.
QStringList heights(const Project &p)
{
    return { p.gameSettings.actionTextHeight, p.gameSettings.taskbarHeight };
}

// Members are built in declaration order, so the document exists before both editors take it.
// RecordingMessages collects what a close shows, and the refused-close test counts it.
struct Editors
{
    // Each Editors starts from a new fixture, so no case sees another case's edits.
    ProjectDocument document { settingsFixture() };
    CommandSettingsEditor commands { document };
    GameSetupEditor setup { document };
    RecordingMessages messages;
};

// Rows give name, edit and changed by position. before defaults to a no-op, so most rows leave it
// out.
struct Case
{
    const char *name;
    std::function<void(Editors &)> edit;
    // What a listener must see when the notice arrives.
    std::function<bool(const Project &)> changed;
    // What the user did before, then saved.
    std::function<void(Editors &)> before = [](Editors &) {
    };
};

} // namespace

// Every edit of the two settings windows tells the document once, after the
// change: a listener already sees the new value, and the project is
// modified.
TEST(SettingsWindowEdits, EachEditTellsOnceAfterTheChange)
{
    // Rows come in groups: verb cells, action words, bools, the commands close, and then each game
    // setup control. A row with a before step first brings a field into the state that the edit or
    // close must mend.
    const Case cases[] = {
        // Each cell changes alone: the other cell of its row stays.
        { "verb cell", [](Editors &e) { e.commands.setVerbCell(3, 1, "Grab"); },
          [](const Project &p) {
              // Column 1 replaces only the displayed text of row 3, and the command take stays.
              return p.commandSettings.verbs[3] == VerbRow { "take", "Grab" };
          } },
        { "first verb row", [](Editors &e) { e.commands.setVerbCell(1, 0, "inspect"); },
          [](const Project &p) {
              return p.commandSettings.verbs[1] == VerbRow { "inspect", "Look at" };
          } },
        { "last verb row", [](Editors &e) { e.commands.setVerbCell(kVerbRows, 0, "sing"); },
          [](const Project &p) {
              return p.commandSettings.verbs[kVerbRows] == VerbRow { "sing", "Hum" };
          } },
        // Each word field into its own word, the others as they were.
        { "typing the link word",
          [](Editors &e) { e.commands.typeActionWord(ActionWord::Link, "along"); },
          [](const Project &p) {
              // The defaults are compared through uiText, so the expectations hold whatever text
              // the UI table gives them; only the typed word differs.
              return words(p) == QStringList { "along", uiText(UiText::To_334), "Stroll to" };
          } },
        { "typing the give word",
          [](Editors &e) { e.commands.typeActionWord(ActionWord::Give, "unto"); },
          [](const Project &p) {
              return words(p) == QStringList { uiText(UiText::With), "unto", "Stroll to" };
          } },
        { "typing the walk word",
          [](Editors &e) { e.commands.typeActionWord(ActionWord::Walk, "Run to"); },
          [](const Project &p) {
              return words(p)
                  == QStringList { uiText(UiText::With), uiText(UiText::To_334), "Run to" };
          } },
        { "leaving an emptied link word",
          [](Editors &e) {
              // leaveActionWord returns the word the field now holds. An empty link word falls
              // back to uiText(UiText::With), and the give word "by" typed before stays as it was.
              EXPECT_EQ(e.commands.leaveActionWord(ActionWord::Link, ""), uiText(UiText::With));
          },
          [](const Project &p) {
              return words(p) == QStringList { uiText(UiText::With), "by", "Stroll to" };
          },
          [](Editors &e) {
              // Emptying the link word before the save makes the fallback on leave the only change
              // the notice reports.
              e.commands.typeActionWord(ActionWord::Link, "");
              e.commands.typeActionWord(ActionWord::Give, "by");
          } },
        { "leaving an emptied give word",
          [](Editors &e) {
              // An empty give word falls back to uiText(UiText::To_334), and the link word "using"
              // typed before is untouched.
              EXPECT_EQ(e.commands.leaveActionWord(ActionWord::Give, ""), uiText(UiText::To_334));
          },
          [](const Project &p) {
              return words(p) == QStringList { "using", uiText(UiText::To_334), "Stroll to" };
          },
          [](Editors &e) {
              e.commands.typeActionWord(ActionWord::Link, "using");
              e.commands.typeActionWord(ActionWord::Give, "");
          } },
        { "leaving an emptied walk word",
          [](Editors &e) {
              // With no before step the project still holds "Stroll to", so leaving with an empty
              // text is itself the change to uiText(UiText::WalkTo).
              EXPECT_EQ(e.commands.leaveActionWord(ActionWord::Walk, ""), uiText(UiText::WalkTo));
          },
          [](const Project &p) {
              return words(p)
                  == QStringList { uiText(UiText::With), uiText(UiText::To_334),
                                   uiText(UiText::WalkTo) };
          } },
        { "first bool check mark", [](Editors &e) { e.commands.setBoolInitial(0, true); },
          [](const Project &p) {
              // Bool 0 starts unchecked and bool 1 checked, so checking bool 0 leaves both on.
              return p.commandSettings.bools[0].initial && p.commandSettings.bools[1].initial;
          } },
        { "last bool check mark", [](Editors &e) { e.commands.setBoolInitial(1, false); },
          [](const Project &p) {
              // Unchecking bool 1 leaves both off.
              return !p.commandSettings.bools[0].initial && !p.commandSettings.bools[1].initial;
          } },
        { "deleting the first bool", [](Editors &e) { e.commands.deleteBool(0); },
          [](const Project &p) {
              // Deleting bool 0 must also drop alpha from KwBools, leaving beta alone in both
              // lists.
              return p.commandSettings.bools.size() == 1
                  && p.commandSettings.bools[0].name == "beta"
                  && p.keywordLists[KwBools] == QStringList { "beta" };
          } },
        { "deleting the last bool", [](Editors &e) { e.commands.deleteBool(1); },
          [](const Project &p) {
              return p.commandSettings.bools.size() == 1
                  && p.commandSettings.bools[0].name == "alpha"
                  && p.keywordLists[KwBools] == QStringList { "alpha" };
          } },
        { "closing the commands window",
          [](Editors &e) { EXPECT_TRUE(e.commands.close(e.messages)); },
          [](const Project &p) {
              // Closing packs the table upward: look stays in row 1, take moves from 3 to 2 and
              // hum moves from the last row to 3. The last row becomes an empty VerbRow, the
              // cursor command follows take from 5 to 4, and KwVerbs is rebuilt in alphabetical
              // rather than row order.
              const CommandSettings &cs = p.commandSettings;
              return cs.verbs[2].command == "take" && cs.verbs[3].command == "hum"
                  && cs.verbs[kVerbRows] == VerbRow() && p.mousecursor.commands[4] == 4
                  && p.keywordLists[KwVerbs] == QStringList({ "hum", "look", "take" });
          } },
        { "switch", [](Editors &e) { e.setup.setFlag(&GameSettings::coinMenu, true); },
          [](const Project &p) {
              // setFlag and setNumber take a pointer to a GameSettings member, so one method
              // serves every switch and slider.
              return p.gameSettings.coinMenu;
          } },
        { "slider", [](Editors &e) { e.setup.setNumber(&GameSettings::menuFade, 650); },
          [](const Project &p) {
              return p.gameSettings.menuFade == 650;
          } },
        { "typing a name", [](Editors &e) { e.setup.typeName(Name::CoinMenuRoom, "Vault"); },
          [](const Project &p) {
              // Each name goes to its own field: the coin menu room into gameSettings, and the
              // loading image into the Project itself.
              return p.gameSettings.coinMenuRoom == "Vault";
          } },
        { "typing the loading image",
          [](Editors &e) { e.setup.typeName(Name::LoadingImage, "wait"); },
          [](const Project &p) {
              return p.loadingImage == "wait";
          } },
        { "typing the taskbar height", [](Editors &e) { e.setup.typeHeight(Height::Taskbar, "7"); },
          [](const Project &p) {
              // Typing stores height text without a range check: 7 is below the least taskbar
              // height and -4 is negative, yet both are kept until the field is left.
              return heights(p) == QStringList { "12", "7" };
          } },
        { "typing the action text height",
          [](Editors &e) { e.setup.typeHeight(Height::ActionText, "-4"); },
          [](const Project &p) {
              return heights(p) == QStringList { "-4", "60" };
          } },
        { "leaving an emptied project name",
          [](Editors &e) { EXPECT_EQ(e.setup.leaveProjectName(), uiText(UiText::NewProject)); },
          [](const Project &p) { return p.gameSettings.projectName == uiText(UiText::NewProject); },
          [](Editors &e) {
              // Emptying the name before the save makes the fallback to uiText(UiText::NewProject)
              // the change the leave reports.
              e.setup.typeName(Name::ProjectName, "");
          } },
        { "leaving an emptied taskbar height",
          [](Editors &e) { EXPECT_EQ(e.setup.leaveHeight(Height::Taskbar), "50"); },
          [](const Project &p) { return p.gameSettings.taskbarHeight == "50"; },
          [](Editors &e) {
              // An empty taskbar height is raised to 50 on leave, the same result as 49 below.
              e.setup.typeHeight(Height::Taskbar, "");
          } },
        { "leaving a taskbar height just below the least",
          [](Editors &e) { EXPECT_EQ(e.setup.leaveHeight(Height::Taskbar), "50"); },
          [](const Project &p) {
              // 49 is one under the least height, so leaving gives 50 and the action text height
              // stays 12.
              return heights(p) == QStringList { "12", "50" };
          },
          [](Editors &e) {
              e.setup.typeHeight(Height::Taskbar, "49");
          } },
        { "leaving a taskbar height above half the screen",
          [](Editors &e) { EXPECT_EQ(e.setup.leaveHeight(Height::Taskbar), "240"); },
          [](const Project &p) { return p.gameSettings.taskbarHeight == "240"; },
          [](Editors &e) {
              // 700 comes down to 240 on leave.
              e.setup.typeHeight(Height::Taskbar, "700");
          } },
        { "leaving a taskbar height just above half the screen",
          [](Editors &e) { EXPECT_EQ(e.setup.leaveHeight(Height::Taskbar), "240"); },
          [](const Project &p) {
              return heights(p) == QStringList { "12", "240" };
          },
          [](Editors &e) {
              // 241 is the first value past the top and also comes down to 240.
              e.setup.typeHeight(Height::Taskbar, "241");
          } },
        { "leaving an action text height without digits",
          [](Editors &e) { EXPECT_EQ(e.setup.leaveHeight(Height::ActionText), "0"); },
          [](const Project &p) { return p.gameSettings.actionTextHeight == "0"; },
          [](Editors &e) {
              // A lone minus sign has no digits, so leaving it gives 0.
              e.setup.typeHeight(Height::ActionText, "-");
          } },
        // Closing puts each default back on its own: each row leaves one
        // field to mend, so that one alone must make the close tell.
        { "closing game setup with the project name emptied",
          [](Editors &e) { e.setup.finish(1920); },
          [](const Project &p) {
              // Only the project name was emptied, so finish must bring the heights through
              // unchanged at 12 and 60.
              return p.gameSettings.projectName == uiText(UiText::NewProject)
                  && heights(p) == QStringList { "12", "60" };
          },
          [](Editors &e) {
              e.setup.typeName(Name::ProjectName, "");
          } },
        { "closing game setup with the taskbar height emptied",
          [](Editors &e) { e.setup.finish(1920); },
          [](const Project &p) {
              // finish gives an emptied taskbar height 50, the same as leaveHeight, and keeps the
              // name Quest.
              return p.gameSettings.projectName == "Quest"
                  && heights(p) == QStringList { "12", "50" };
          },
          [](Editors &e) {
              e.setup.typeHeight(Height::Taskbar, "");
          } },
        { "closing game setup with a taskbar height above half the screen",
          [](Editors &e) { e.setup.finish(1920); },
          [](const Project &p) {
              // 241 is brought down to 240 on close, as it is on leave.
              return p.gameSettings.projectName == "Quest"
                  && heights(p) == QStringList { "12", "240" };
          },
          [](Editors &e) {
              e.setup.typeHeight(Height::Taskbar, "241");
          } },
        { "closing game setup with an action text height without digits",
          [](Editors &e) { e.setup.finish(1920); },
          [](const Project &p) {
              // The lone minus becomes 0 on close, and the taskbar height keeps 60.
              return p.gameSettings.projectName == "Quest"
                  && heights(p) == QStringList { "0", "60" };
          },
          [](Editors &e) {
              e.setup.typeHeight(Height::ActionText, "-");
          } },
        { "choosing a colour",
          [](Editors &e) { e.setup.chooseColour(&GameSettings::menuBorderColor, 0x0000FF); },
          [](const Project &p) {
              // chooseColour takes the chosen colour as an optional. A value is stored, and
              // std::nullopt is the cancelled case tested further down.
              return p.gameSettings.menuBorderColor == 0x0000FF;
          } },
        { "choosing an icon", [](Editors &e) { e.setup.chooseIcon("/games/quest.ico"); },
          [](const Project &p) {
              // chooseIcon stores the path on the Project, not in gameSettings. An empty QString
              // is the cancelled case tested further down.
              return p.gameIconPath == "/games/quest.ico";
          } },
        { "moving the coin marker",
          [](Editors &e) {
              // moveCoinMarker returns the place it stored, so the caller can draw the marker
              // where the settings now put it.
              const TPoint place = e.setup.moveCoinMarker(150, 30);
              EXPECT_EQ(place.x, 150);
              EXPECT_EQ(place.y, 30);
          },
          [](const Project &p) {
              return p.gameSettings.coinMiddleLeft == 150 && p.gameSettings.coinMiddleTop == 30;
          } },
        { "coin marker kept near its panel", [](Editors &e) { e.setup.moveCoinMarker(300, -50); },
          [](const Project &p) {
              // A point beyond the panel is pulled in: 300 across becomes 189 and -50 up becomes
              // -11.
              return p.gameSettings.coinMiddleLeft == 189 && p.gameSettings.coinMiddleTop == -11;
          } },
        { "coin marker kept near the panel's other corner",
          [](Editors &e) { e.setup.moveCoinMarker(-50, 300); },
          [](const Project &p) {
              // On the other corner, -50 across becomes -11 and 300 down becomes 139.
              return p.gameSettings.coinMiddleLeft == -11 && p.gameSettings.coinMiddleTop == 139;
          } },
        { "coin marker at its right and upper ends",
          [](Editors &e) { e.setup.moveCoinMarker(188, -10); },
          [](const Project &p) {
              // 188 across and -10 up are stored exactly as given.
              return p.gameSettings.coinMiddleLeft == 188 && p.gameSettings.coinMiddleTop == -10;
          } },
        { "coin marker at its left and lower ends",
          [](Editors &e) { e.setup.moveCoinMarker(-10, 138); },
          [](const Project &p) {
              // -10 across and 138 down are stored exactly as given.
              return p.gameSettings.coinMiddleLeft == -10 && p.gameSettings.coinMiddleTop == 138;
          } },
        { "resolution level", [](Editors &e) { e.setup.setResolutionLevel(4); },
          [](const Project &p) {
              // setResolutionLevel also writes the Project's resolution: level 4 gives width 1024,
              // level 0 gives 320 by 200, and the top level, kResolutionLevels - 1, gives 1440 by
              // 1080.
              return p.gameSettings.resolutionLevel == 4 && p.resWidth == 1024;
          } },
        { "lowest resolution level", [](Editors &e) { e.setup.setResolutionLevel(0); },
          [](const Project &p) {
              return p.gameSettings.resolutionLevel == 0 && p.resWidth == 320 && p.resHeight == 200;
          } },
        { "highest resolution level",
          [](Editors &e) { e.setup.setResolutionLevel(kResolutionLevels - 1); },
          [](const Project &p) {
              return p.gameSettings.resolutionLevel == kResolutionLevels - 1 && p.resWidth == 1440
                  && p.resHeight == 1080;
          } },
        { "aspect", [](Editors &e) { e.setup.setAspect(false); },
          [](const Project &p) {
              // Clearing aspect169 also sets viewWidth to 640.
              return !p.gameSettings.aspect169 && p.viewWidth == 640;
          } },
        { "info line", [](Editors &e) { e.setup.setInfoTextOn(false); },
          [](const Project &p) {
              // These setters write Project and GameSettings fields directly, and each must still
              // send one SettingsChanged notice.
              return !p.infoTextOn;
          } },
        { "multiple choice", [](Editors &e) { e.setup.setMultipleChoice(true); },
          [](const Project &p) {
              return p.multipleChoiceFlag;
          } },
        { "protected game files", [](Editors &e) { e.setup.setSecureGameFiles(true); },
          [](const Project &p) {
              return p.gameSettings.secureGameFiles;
          } },
    };
    // Each case gets its own Editors, so a failing case cannot leave state for the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Editors e;
        c.before(e);
        // The save notice after before clears the modified flag, so the checks below see only the
        // edit. Connecting after it keeps the save notice out of the count.
        e.document.notify(ProjectChange::ProjectSaved);
        int told = 0;
        bool sawChange = false;
        bool sawModified = false;
        // The listener reads the project and the flag while the notice is being delivered. This
        // fails the case if the editor tells before writing the value or before marking the
        // document.
        QObject::connect(&e.document, &ProjectDocument::changed, [&](const ProjectChange &change) {
            ++told;
            EXPECT_EQ(change.kind, ProjectChange::SettingsChanged);
            sawChange = c.changed(e.document.project());
            sawModified = e.document.isModified();
        });
        c.edit(e);
        // Exactly one notice per edit is expected; a second notice, such as one per touched field,
        // fails here.
        EXPECT_EQ(told, 1);
        EXPECT_TRUE(sawChange) << "the listener saw the project before the change";
        EXPECT_TRUE(sawModified);
        EXPECT_TRUE(e.document.isModified());
    }
}

// Looking and leaving things as they are marks nothing: a close with the
// table already packed and every word set, leaving fields that hold valid
// values, storing what is stored.
TEST(SettingsWindowEdits, EditsThatChangeNothingTellNothing)
{
    // These rows carry no changed predicate: the check is that nothing is told, nothing is marked
    // and the command settings equal their copy.
    const struct
    {
        const char *name;
        std::function<void(Editors &)> edit;
        // What the user did before, then saved.
        std::function<void(Editors &)> before = [](Editors &) {
        };
    } cases[] = {
        { "same verb cell",
          [](Editors &e) {
              // Writing take into the command column of row 3 matches what is there, so
              // setVerbCell returns false.
              EXPECT_FALSE(e.commands.setVerbCell(3, 0, "take"));
          } },
        { "verb row out of range",
          [](Editors &e) {
              // Row 0, row kVerbRows + 1 and column 2 all lie outside the table and are refused
              // without a change.
              EXPECT_FALSE(e.commands.setVerbCell(0, 0, "x"));
              EXPECT_FALSE(e.commands.setVerbCell(kVerbRows + 1, 0, "x"));
              EXPECT_FALSE(e.commands.setVerbCell(2, 2, "x"));
          } },
        { "leaving a word that is set",
          [](Editors &e) {
              // Leaving a word that holds text hands it back unchanged.
              EXPECT_EQ(e.commands.leaveActionWord(ActionWord::Walk, "Stroll to"), "Stroll to");
          } },
        { "same bool check mark",
          [](Editors &e) {
              // Bool 1 is already checked in the fixture.
              EXPECT_FALSE(e.commands.setBoolInitial(1, true));
          } },
        { "bool out of range",
          [](Editors &e) {
              // -1 and 2 lie outside the two bools.
              EXPECT_FALSE(e.commands.setBoolInitial(-1, true));
              EXPECT_FALSE(e.commands.setBoolInitial(2, true));
          } },
        { "closing a packed table", [](Editors &e) { EXPECT_TRUE(e.commands.close(e.messages)); },
          [](Editors &e) {
              // The first close packs the table before the save. The second close then finds
              // nothing to move, yet still returns true because the close is allowed.
              e.commands.close(e.messages);
          } },
        { "same switch",
          [](Editors &e) {
              // The taskbar switch is already on in the project the fixture builds, so setting it
              // on reports no change.
              EXPECT_FALSE(e.setup.setFlag(&GameSettings::taskbar, true));
          } },
        { "leaving a project name",
          [](Editors &e) {
              // Valid values are returned as they are, with no notice.
              EXPECT_EQ(e.setup.leaveProjectName(), "Quest");
          } },
        { "leaving a taskbar height",
          [](Editors &e) {
              EXPECT_EQ(e.setup.leaveHeight(Height::Taskbar), "60");
          } },
        // Both ends of the taskbar's range are kept as they are.
        { "leaving the least taskbar height",
          [](Editors &e) { EXPECT_EQ(e.setup.leaveHeight(Height::Taskbar), "50"); },
          [](Editors &e) {
              // 50 is the least taskbar height and is kept on leave.
              e.setup.typeHeight(Height::Taskbar, "50");
          } },
        { "closing with the largest taskbar height", [](Editors &e) { e.setup.finish(1920); },
          [](Editors &e) {
              // 240 is the greatest taskbar height and is kept by finish.
              e.setup.typeHeight(Height::Taskbar, "240");
          } },
        { "closing game setup",
          [](Editors &e) {
              // finish returns false when no field needed mending.
              EXPECT_FALSE(e.setup.finish(1920));
          } },
        { "coin marker where it is",
          [](Editors &e) {
              // Moving the marker to its stored place returns that place and tells nothing.
              const TPoint place = e.setup.moveCoinMarker(40, 25);
              EXPECT_EQ(place.x, 40);
              EXPECT_EQ(place.y, 25);
          } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Editors e;
        c.before(e);
        e.document.notify(ProjectChange::ProjectSaved);
        // The Project is copied here so the command settings after the edit can be compared with
        // those before.
        const Project before = e.document.project();
        int told = 0;
        QObject::connect(&e.document, &ProjectDocument::changed,
                         [&](const ProjectChange &) { ++told; });
        c.edit(e);
        EXPECT_EQ(told, 0);
        EXPECT_FALSE(e.document.isModified());
        // Only commandSettings are compared; the game settings side rests on the notice count and
        // the modified flag.
        EXPECT_TRUE(e.document.project().commandSettings == before.commandSettings);
    }
}

// A press on a colour field, the icon or the coin marker is an edit even
// when the dialog is cancelled or the marker does not move: told once, the
// value kept.
TEST(SettingsWindowEdits, PressesCountEvenWhenNothingIsChosen)
{
    // These rows skip before and the save notice. A fresh document is not modified, as the editor
    // options test also relies on, so the modified check still sees only the press.
    const Case cases[] = {
        { "colour dialog cancelled",
          [](Editors &e) { e.setup.chooseColour(&GameSettings::menuBorderColor, std::nullopt); },
          [](const Project &p) {
              // A cancelled dialog keeps the fixture's colour but still counts as an edit.
              return p.gameSettings.menuBorderColor == 0x102030;
          } },
        { "icon dialog cancelled", [](Editors &e) { e.setup.chooseIcon(QString()); },
          [](const Project &p) {
              // The fixture sets no icon path, and the cancelled choice leaves it empty.
              return p.gameIconPath.isEmpty();
          } },
        { "coin marker pressed", [](Editors &e) { e.setup.pressCoinMarker(); },
          [](const Project &p) {
              // pressCoinMarker tells without moving the marker from 40.
              return p.gameSettings.coinMiddleLeft == 40;
          } },
        { "click into the verb table", [](Editors &e) { e.commands.clickTable(); },
          [](const Project &p) {
              // A click into the verb table tells once and leaves the rows as they were.
              return p.commandSettings.verbs[3].command == "take";
          } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Editors e;
        int told = 0;
        QObject::connect(&e.document, &ProjectDocument::changed, [&](const ProjectChange &change) {
            ++told;
            EXPECT_EQ(change.kind, ProjectChange::SettingsChanged);
        });
        c.edit(e);
        EXPECT_EQ(told, 1);
        // The predicate is checked after the edit here because no value changes.
        EXPECT_TRUE(c.changed(e.document.project()));
        EXPECT_TRUE(e.document.isModified());
    }
}

// The editor options are kept with the project but are no edit of the game:
// they are told, and the modified flag stays as it was, set or not.
TEST(SettingsWindowEdits, EditorOptionsLeaveTheModifiedFlagAlone)
{
    const struct
    {
        const char *name;
        // edit returns whether the option changed, so calling it twice checks both the true and
        // the false result.
        std::function<bool(GameSetupEditor &)> edit;
        std::function<bool(const Project &)> changed;
    } cases[] = {
        { "group icons",
          [](GameSetupEditor &s) { return s.setOption(&GameSettings::groupIcons, true); },
          [](const Project &p) {
              return p.gameSettings.groupIcons;
          } },
        { "fit images",
          [](GameSetupEditor &s) { return s.setOption(&GameSettings::fitImages, false); },
          [](const Project &p) {
              return !p.gameSettings.fitImages;
          } },
        { "silent delete", [](GameSetupEditor &s) { return s.setSilentDelete(true); },
          [](const Project &p) {
              return p.silentDelete;
          } },
    };
    for (const auto &c : cases) {
        // Each option runs on a saved and an unsaved document, and the flag afterwards must match
        // the flag before in both.
        for (const bool modifiedBefore : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (modifiedBefore ? ", modified" : ", saved"));
            Editors e;
            // A fresh document is not modified, so typing a link word is what makes it modified
            // for the second pass.
            if (modifiedBefore)
                e.commands.typeActionWord(ActionWord::Link, "with");
            int told = 0;
            QObject::connect(&e.document, &ProjectDocument::changed,
                             [&](const ProjectChange &change) {
                                 ++told;
                                 // Editor options send EditorOptionsChanged, not SettingsChanged.
                                 EXPECT_EQ(change.kind, ProjectChange::EditorOptionsChanged);
                                 EXPECT_TRUE(c.changed(e.document.project()));
                             });
            EXPECT_TRUE(c.edit(e.setup));
            EXPECT_EQ(told, 1);
            // The option leaves the modified flag exactly as it was.
            EXPECT_EQ(e.document.isModified(), modifiedBefore);
            EXPECT_FALSE(c.edit(e.setup)) << "the same value again is no change";
            EXPECT_EQ(told, 1);
        }
    }
}

// A close refused for a half-filled row keeps the window open, and the
// characters it stripped stay stripped: that is an edit too.
TEST(SettingsWindowEdits, RefusedCloseStillTellsWhatItStripped)
{
    Editors e;
    // Row 3's command gets a stray bracket and row 7 only a displayed text. The close therefore
    // has a character to strip and a half-filled row to refuse.
    e.commands.setVerbCell(3, 0, "take(");
    e.commands.setVerbCell(7, 1, "Orphan");
    // Saving after these edits makes the stripping during close the only change.
    e.document.notify(ProjectChange::ProjectSaved);
    int told = 0;
    QObject::connect(&e.document, &ProjectDocument::changed, [&](const ProjectChange &) {
        ++told;
        // Inside the notice the bracket is already gone from take.
        EXPECT_EQ(e.document.project().commandSettings.verbs[3].command, "take");
    });
    // close returns false for the refused close and shows one message through RecordingMessages.
    EXPECT_FALSE(e.commands.close(e.messages));
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(e.document.isModified());
    EXPECT_EQ(e.messages.shown.size(), 1);
    // The half-filled row is kept as typed, since the window stays open so it can be finished.
    EXPECT_EQ(e.document.project().commandSettings.verbs[7].displayed, "Orphan");
}
