/*
 * Tests the game settings rules. A resolution level with an aspect flag sets every size derived
 * from it, and switching to 16:9 pulls room cameras inside the wider view. The file's resolution
 * numbers map to levels and back. Each text field has a filter for typing and a rule applied when
 * it is left or the window closes. Calls given the document mark it modified, while
 * setSilentDelete and the file reader leave that flag alone.
 */
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/settingsedits.h"
#include "model/script/statements.h"
#include "model/texts/uitext.h"

#include <gtest/gtest.h>

#include "support/writableproject.h"
#include <limits>

using namespace bramblet;

namespace {

// One expected row: level and aspect in; sizes, walk cell and list label out.
struct LevelCase
{
    int level;
    bool aspect169;
    int resWidth, resHeight, viewWidth, screenRows, walkCell;
    double walkCellDouble;
    const char *label;
};

// The table's patterns: the 16:9 width is resWidth times 21/16 (640 gives 840), walkCell is
// resWidth/32 (800 gives 25), walkCellDouble is half of walkCell, and screenRows is 20 only at
// height 200.
const LevelCase kLevelCases[] = {
    { 0, false, 320, 200, 320, 20, 10, 5.0, "Lowest (320x200)" },
    { 0, true, 320, 200, 420, 20, 10, 5.0, "Lowest (420x200)" },
    { 1, false, 320, 240, 320, 24, 10, 5.0, "Low (320x240)" },
    { 1, true, 320, 240, 420, 24, 10, 5.0, "Low (420x240)" },
    { 2, false, 640, 480, 640, 24, 20, 10.0, "Mid (640x480)" },
    { 2, true, 640, 480, 840, 24, 20, 10.0, "Mid (840x480)" },
    { 3, false, 800, 600, 800, 24, 25, 12.5, "High (800x600)" },
    { 3, true, 800, 600, 1050, 24, 25, 12.5, "High (1050x600)" },
    { 4, false, 1024, 768, 1024, 24, 32, 16.0, "Higher (1024x768)" },
    { 4, true, 1024, 768, 1344, 24, 32, 16.0, "Higher (1344x768)" },
    { 5, false, 1440, 1080, 1440, 24, 45, 22.5, "Ultra (1440x1080)" },
    { 5, true, 1440, 1080, 1890, 24, 45, 22.5, "Ultra (1890x1080)" },
};

} // namespace

TEST(GameSettings, ResolutionLevelsSetEveryDerivedValue)
{
    for (const LevelCase &c : kLevelCases) {
        SCOPED_TRACE(c.label);
        ProjectDocument doc;
        Project &p = writableProject(doc);
        // A nonzero camera position shows that applying the aspect resets it to the origin.
        doc.session().camPos = { 77, 33 };
        p.gameSettings.resolutionLevel = c.level;
        applyAspect(doc, c.aspect169);
        EXPECT_EQ(p.resWidth, c.resWidth);
        EXPECT_EQ(p.resHeight, c.resHeight);
        EXPECT_EQ(p.viewWidth, c.viewWidth);
        EXPECT_EQ(p.screenRows, c.screenRows);
        EXPECT_EQ(p.walkCell, c.walkCell);
        EXPECT_DOUBLE_EQ(p.walkCellDouble, c.walkCellDouble);
        EXPECT_EQ(doc.session().camPos, (TPoint { 0, 0 }));
        EXPECT_TRUE(doc.isModified());
        EXPECT_EQ(resolutionItemLabel(c.level, c.aspect169), QString(c.label));
    }
}

TEST(GameSettings, LevelNamesFollowTheInterfaceLanguage)
{
    const QString old = uiLanguage();
    setUiLanguage(QStringLiteral("DE"));
    EXPECT_EQ(resolutionItemLabel(0, true), QStringLiteral("Sehr niedrig (420x200)"));
    EXPECT_EQ(resolutionItemLabel(4, false), QString::fromUtf8("Höher (1024x768)"));
    setUiLanguage(QStringLiteral("EN"));
    EXPECT_EQ(resolutionItemLabel(4, false), QStringLiteral("Higher (1024x768)"));
    setUiLanguage(old);
}

TEST(GameSettings, WideAspectTakesRoomWidthsFromTheWholeIntRange)
{
    // A damaged or crafted file may give a room any width.
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    Project p;
    applyAspect(p, false);
    // The 16:9 view width at the project's current level, used for the expected positions.
    const int view = resolutionLevel(p.gameSettings.resolutionLevel).viewWidth169;
    const struct
    {
        int width, x, expected;
    } cases[] = {
        { kMin, 5, 0 },
        { kMin, kMax, 0 },
        { kMax, kMax, kMax - view },
        { kMax, kMin, 0 },
    };
    int slot = 1;
    for (const auto &c : cases) {
        Room *room = p.rooms.fill(slot, QString("Room%1").arg(slot));
        room->width = c.width;
        room->position = { c.x, 0 };
        ++slot;
    }
    applyAspect(p, true);
    slot = 1;
    for (const auto &c : cases)
        EXPECT_EQ(p.rooms.at(slot++).position.x, c.expected) << c.width << " " << c.x;
}

TEST(GameSettings, WideAspectPullsEveryRoomCameraIntoTheRoom)
{
    // Camera start x of rooms of several widths after switching to 16:9,
    // for every level.
    struct RoomCase
    {
        int width, x;
    };
    const RoomCase rooms[] = {
        { 1000, 300 }, { 640, 0 }, { 640, 100 }, { 3000, 2500 }, { 2000, 50 }
    };
    for (int level = 0; level < kResolutionLevels; ++level) {
        SCOPED_TRACE(level);
        ProjectDocument doc;
        Project &p = writableProject(doc);
        p.gameSettings.resolutionLevel = level;
        applyAspect(doc, false);
        int slot = 1;
        for (const RoomCase &r : rooms) {
            // Rooms go into every third slot, so they are not filled one after another.
            Room *room = p.rooms.fill(slot * 3, QString("Room%1").arg(slot));
            room->width = r.width;
            room->position = { r.x, 12 };
            ++slot;
        }
        applyAspect(doc, true);
        const int view = resolutionLevel(level).viewWidth169;
        slot = 1;
        for (const RoomCase &r : rooms) {
            const Room &room = p.rooms.at(slot * 3);
            // For example, at level 2 the view is 840, so the room {1000, 300} gets min(300, 160)
            // = 160.
            const int expected = std::max(0, std::min(r.x, r.width - view));
            EXPECT_EQ(room.position.x, expected) << "room width " << r.width;
            EXPECT_EQ(room.position.y, 12);
            ++slot;
        }
    }
}

TEST(GameSettings, WideAspectAtMidMovesTheCameraOfAThousandPixelRoom)
{
    ProjectDocument doc;
    Project &p = writableProject(doc);
    applyAspect(doc, false);
    Room *wide = p.rooms.fill(1, "Wide");
    wide->width = 1000;
    wide->position.x = 300;
    Room *narrow = p.rooms.fill(2, "Narrow");
    narrow->width = 640;
    narrow->position.x = 0;
    EXPECT_EQ(p.viewWidth, 640);
    // 1000 - 840 = 160 pulls the wide room's camera back from 300. The narrow room's 640 - 840 is
    // negative, so its camera stays at 0.
    applyAspect(doc, true);
    EXPECT_EQ(p.viewWidth, 840);
    EXPECT_EQ(wide->position.x, 160);
    EXPECT_EQ(narrow->position.x, 0);
    // Back to 4:3 leaves the cameras alone.
    wide->position.x = 350;
    applyAspect(doc, false);
    EXPECT_EQ(wide->position.x, 350);
}

TEST(GameSettings, FileResolutionNumbers)
{
    const struct
    {
        int number, level;
    } known[] = { { 200, 0 }, { 320, 1 }, { 640, 2 }, { 800, 3 }, { 102, 4 }, { 144, 5 } };
    for (const auto &k : known) {
        EXPECT_EQ(resolutionLevelFromFileNumber(k.number), k.level);
        ProjectDocument doc;
        Project &p = writableProject(doc);
        p.gameSettings.resolutionLevel = k.level;
        applyAspect(doc, true);
        // The reader takes three characters of what the writer wrote.
        EXPECT_EQ(resolutionFileValue(p).left(3).toInt(), k.number);
    }
    // 1024 is refused because only three characters are ever read, and 0, 100, 480 and -1 match no
    // level.
    for (int bad : { 0, 100, 1024, 480, -1 })
        EXPECT_EQ(resolutionLevelFromFileNumber(bad), -1) << bad;

    // The reader sets everything but the visible width, which the aspect
    // sets at the end of the open, and leaves the modified flag alone.
    ProjectDocument doc;
    Project &p = writableProject(doc);
    doc.session().camPos = { 5, 5 };
    applyFileResolution(writableProject(doc), doc.session(), 0);
    EXPECT_EQ(p.gameSettings.resolutionLevel, 0);
    EXPECT_EQ(p.resWidth, 320);
    EXPECT_EQ(p.resHeight, 200);
    EXPECT_EQ(p.screenRows, 20);
    EXPECT_EQ(p.walkCell, 10);
    // viewWidth keeps the fresh project's 840 because the reader leaves it for the aspect to set.
    EXPECT_EQ(p.viewWidth, 840);
    EXPECT_EQ(doc.session().camPos, (TPoint { 0, 0 }));
    EXPECT_FALSE(doc.isModified());
    // An argument of 9 changes nothing, so resWidth stays at 320.
    applyFileResolution(writableProject(doc), doc.session(), 9);
    EXPECT_EQ(p.resWidth, 320);
}

TEST(GameSettings, LevelBoxOnlyWithoutRooms)
{
    ProjectDocument doc;
    Project &p = writableProject(doc);
    // The level may change only while the project has no rooms; one room in any slot blocks it.
    EXPECT_TRUE(resolutionChangeAllowed(p));
    p.rooms.fill(17, "Hall");
    EXPECT_FALSE(resolutionChangeAllowed(p));
}

TEST(GameSettings, TaskbarHeightExitRule)
{
    const struct
    {
        const char *typed;
        int resHeight;
        const char *result;
    } cases[] = {
        { "700", 480, "240" }, { "20", 480, "50" },
        { "", 480, "50" },     { "0", 480, "50" },
        { "100", 480, "100" }, { "240", 480, "240" },
        { "241", 480, "240" }, { "99999999999999999999", 1080, "540" },
        { "60", 100, "50" }, // half the height is below 50: the upper bound wins
    };
    for (const auto &c : cases) {
        EXPECT_EQ(taskbarHeightOnExit(c.typed, c.resHeight), QString(c.result))
            << c.typed << " at " << c.resHeight;
    }
    // Everything but digits is dropped, the minus sign included.
    EXPECT_EQ(digitsOnly("12a"), "12");
    EXPECT_EQ(digitsOnly("-4 5x"), "45");
}

TEST(GameSettings, ActionTextHeightTakesOneLeadingMinus)
{
    // The filter keeps digits plus one minus sign, only at the start. The exit rule turns a lone
    // minus or an empty field into 0.
    const struct
    {
        const char *typed, *filtered, *onExit;
    } cases[] = {
        { "-12", "-12", "-12" }, { "1-2", "12", "12" }, { "--3", "-3", "-3" }, { "-", "-", "0" },
        { "", "", "0" },         { "a7b", "7", "7" },   { "12-", "12", "12" },
    };
    for (const auto &c : cases) {
        const QString f = actionTextHeightFilter(c.typed);
        EXPECT_EQ(f, QString(c.filtered)) << c.typed;
        EXPECT_EQ(actionTextHeightOnExit(f), QString(c.onExit)) << c.typed;
    }
}

TEST(GameSettings, NameFilterKeepsTheCaretAfterTheSameCharacter)
{
    // The new caret is the number of kept characters before the old caret. "a:b*c?d" with the
    // caret at 7 keeps four, and "x<y>z|" with the caret at 2 keeps only x.
    const struct
    {
        const char *text;
        int caret;
        const char *result;
        int newCaret;
    } cases[] = {
        { "Hall(", 5, "Hall", 4 }, // typed "(" at the end
        { "Hall1", 5, "Hall1", 5 }, // nothing to strip
        { "Ha(ll", 3, "Hall", 2 }, // typed "(" in the middle
        { "a:b*c?d", 7, "abcd", 4 }, // pasted
        { "x<y>z|", 2, "xyz", 1 }, // removed characters behind the caret stay behind it
        { "\"q\\r/s\"", 7, "qrs", 3 },
    };
    for (const auto &c : cases) {
        const FilteredText r =
            filterKeepingCaret(c.text, c.caret, [](const QString &t) { return stripNameChars(t); });
        EXPECT_EQ(r.text, QString(c.result)) << c.text;
        EXPECT_EQ(r.caret, c.newCaret) << c.text;
    }
}

TEST(GameSettings, FadeSpeedWords)
{
    // The label text changes at 1, 300, 650, 1000 and 1450. 0 has a text of its own, and 2000
    // still shares the text from 1450.
    const struct
    {
        int pos, text;
    } cases[] = { { 0, 241 },    { 1, 429 },    { 299, 429 }, { 300, 430 },
                  { 649, 430 },  { 650, 431 },  { 999, 431 }, { 1000, 432 },
                  { 1449, 432 }, { 1450, 433 }, { 2000, 433 } };
    for (const auto &c : cases)
        EXPECT_EQ(fadeSpeedLabel(c.pos), uiTextNumber(c.text)) << c.pos;
}

TEST(GameSettings, CoinMarkerLimits)
{
    // Top values are clamped to -11..139 and left values to -11..189.
    EXPECT_EQ(clampCoinMarkerTop(-10), -10);
    EXPECT_EQ(clampCoinMarkerTop(-11), -11);
    EXPECT_EQ(clampCoinMarkerTop(-50), -11);
    EXPECT_EQ(clampCoinMarkerTop(138), 138);
    EXPECT_EQ(clampCoinMarkerTop(139), 139);
    EXPECT_EQ(clampCoinMarkerTop(400), 139);
    EXPECT_EQ(clampCoinMarkerLeft(188), 188);
    EXPECT_EQ(clampCoinMarkerLeft(300), 189);
    EXPECT_EQ(clampCoinMarkerLeft(-30), -11);
}

TEST(GameSettings, ClosingAppliesTheExitRules)
{
    ProjectDocument doc;
    Project &p = writableProject(doc);
    p.gameSettings.projectName.clear();
    p.gameSettings.actionTextHeight = "-";
    p.gameSettings.taskbarHeight = "700";
    // The first call applies the exit rules and returns true for 1024 at the default level. The
    // call with 1280, and the one with 800 at level 3, return false.
    EXPECT_TRUE(finishGameSetup(p, 1024));
    EXPECT_EQ(p.gameSettings.projectName, uiText(UiText::NewProject));
    EXPECT_EQ(p.gameSettings.actionTextHeight, "0");
    EXPECT_EQ(p.gameSettings.taskbarHeight, "240");
    EXPECT_FALSE(finishGameSetup(p, 1280));
    p.gameSettings.resolutionLevel = 3;
    EXPECT_FALSE(finishGameSetup(p, 800));
}

TEST(GameSettings, SettersAndTheirSideEffects)
{
    ProjectDocument doc;
    Project &p = writableProject(doc);
    doc.session().imagesChanged = doc.session().soundsChanged = doc.session().musicChanged =
        doc.session().videosChanged = false;
    // Turning secure files off leaves the media flags alone. Turning them on marks all four media
    // kinds as changed.
    setSecureGameFiles(doc, false);
    EXPECT_FALSE(doc.session().imagesChanged);
    setSecureGameFiles(doc, true);
    EXPECT_TRUE(doc.session().imagesChanged && doc.session().soundsChanged
                && doc.session().musicChanged && doc.session().videosChanged);
    EXPECT_TRUE(p.gameSettings.secureGameFiles);

    // Silent delete is an option of the user as much as of the project.
    ProjectDocument qDoc;
    Project &q = writableProject(qDoc);
    setSilentDelete(q, true);
    EXPECT_TRUE(q.silentDelete);
    EXPECT_FALSE(qDoc.isModified());
    setInfoTextOn(qDoc, false);
    EXPECT_FALSE(q.infoTextOn);
    EXPECT_TRUE(qDoc.isModified());
    setMultipleChoice(qDoc, true);
    EXPECT_TRUE(q.multipleChoiceFlag);
    setLoadingImage(q, "intro");
    EXPECT_EQ(q.loadingImage, "intro");
    // The caption puts the project name in parentheses after the program name.
    EXPECT_EQ(mainWindowCaption("Quest"), "Bramblet (Quest)");
}

TEST(GameSettings, NewProjectDefaults)
{
    const GameSettings s;
    EXPECT_EQ(s.projectName, uiText(UiText::NewProject));
    EXPECT_EQ(s.resolutionLevel, 2);
    EXPECT_TRUE(s.aspect169);
    EXPECT_TRUE(s.muteMusicDuringSpeech);
    EXPECT_TRUE(s.actionText);
    EXPECT_TRUE(s.taskbar);
    EXPECT_TRUE(s.taskbarHideWhenDown);
    EXPECT_TRUE(s.coinPopup);
    EXPECT_EQ(s.menuBorderColor, 0x808000u);
    EXPECT_EQ(s.menuBgColor, 0x008000u);
    EXPECT_EQ(s.menuTextColor, 0x00FF00u);
    EXPECT_EQ(s.textSceneTextColor, 0xF0FBFFu);
    EXPECT_EQ(s.coinMiddleTop, 65);
    EXPECT_EQ(s.coinMiddleLeft, 90);
    const CommandSettings c;
    EXPECT_EQ(c.linkWord, "with");
    EXPECT_EQ(c.giveWord, "to");
    EXPECT_EQ(c.walkWord, "Walk to");
}
