/*
 * Tests the widening of a room when a game's view becomes wider than its screen. wideningOffset
 * works out how far the content moves: half the width gained, in whole walk map cells, given in
 * pixels and cells. wideningOffsetText words that offset. widenOpenRoom moves each checked kind of
 * content in the room the editor has open by that offset and sets the room to the view width. The
 * fixture builds one 640-wide room with content of every kind, plus controls that must stay where
 * they are.
 */
#include "editors/core/room/roomconversion.h"
#include "editors/core/room/roomeditor.h"

#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "support/documenttest.h"

#include <gtest/gtest.h>

using namespace bramblet;

namespace {

// A 640 x 480 game switched to 16:9 (view 840 wide), room Hall 640 wide with
// every kind of content.
struct WideningTest : testfiles::DocumentTest
{
    // Built on the document and message sink from DocumentTest; SetUp opens Hall in it.
    RoomEditor editor { doc, msgs };

    void SetUp() override
    {
        DocumentTest::SetUp();
        // Hall holds content of every kind the widening moves. It also holds controls that must
        // stay put: ann stands in Yard, shape 2 is inactive, and the start position is at 0,0.
        Room *hall = p.rooms.fill(1, "Hall");
        hall->width = 640;
        hall->height = 480;
        hall->position = { 0, 0 };
        hall->deepline1 = 5;
        hall->deepline2 = 10;
        hall->placedObjects.fill(1, "lamp")->position = { 10, 20 };
        hall->placedObjects.fill(230, "spare")->position = { 10, 20 };
        PlacedCharacter *bob = p.roomChars.fill(1, "bob");
        bob->iswhere = "Hall";
        bob->position = { 30, 40 };
        PlacedCharacter *ann = p.roomChars.fill(2, "ann");
        ann->iswhere = "Yard";
        ann->position = { 30, 40 };
        hall->has_itemmap = true;
        hall->itemmap = { 50, 60, 4, 2 };
        hall->fxshape[1].active = true;
        hall->fxshape[1].corners = {};
        hall->fxshape[1].corners[1] = { 90, 110 };
        hall->fxshape[1].corners[2] = { 160, 115 };
        hall->fxshape[1].corners[3] = { 170, 180 };
        hall->fxshape[1].corners[4] = { 80, 170 };
        hall->fxshape[1].dragCentre = { 100, 100 };
        hall->fxshape[2].dragCentre = { 100, 100 };
        // Five walk map cells on an open map. (1,3) moves within the map, while (190,3) and
        // (187,9) test the right edge. The script at (2,4) lands on (7,4) and replaces the script
        // there.
        hall->walkmap.setAllBlocked(false);
        hall->walkmap.setBlocked(1, 3, true);
        hall->walkmap.setBlocked(190, 3, true);
        hall->walkmap.setBlocked(187, 9, true); // lands on the last column
        hall->walkmap.setScript(2, 4, { "on (enter)" });
        hall->walkmap.setScript(7, 4, { "replaced" });
        // The editor opens rooms through the room handover; the poll reads it, so widenOpenRoom
        // works on Hall.
        doc.writeHandover(HandoverSlot::Room, "Hall");
        editor.poll();
    }
    Room &hall() { return p.rooms.at(1); }
};

TEST_F(WideningTest, OffsetIsHalfTheGainInWholeCells)
{
    struct Case
    {
        int width;
        bool doubleMap;
        int pixels, cells;
    };
    // The view is 840 wide. Width 640 gains 200, half of it 100 px, which is 5 cells of 20 or 10
    // of the double map's 10. Width 650 gains 190, half of it 95, which holds 4 whole cells, so
    // the offset is 80 px. A room already 840 or wider moves nothing.
    for (const Case &c :
         { Case { 640, false, 100, 5 }, Case { 640, true, 100, 10 }, Case { 650, false, 80, 4 },
           Case { 840, false, 0, 0 }, Case { 1280, false, 0, 0 } }) {
        hall().width = c.width;
        hall().doubleWalkmap = c.doubleMap;
        // The offset is read from the room in slot 1 after each width change, with no editor step
        // in between.
        const WideningOffset o = wideningOffset(p, 1);
        EXPECT_EQ(o.pixels, c.pixels) << c.width;
        EXPECT_EQ(o.cells, c.cells) << c.width;
    }
    EXPECT_EQ(wideningOffsetText({ 100, 5 }), "Offset for this room is 100px (5 on Walkmap)");
}

TEST_F(WideningTest, EveryKindOfContentMovesRightAndTheRoomWidens)
{
    // Default options move every kind of content by the 100 px, 5-cell offset.
    widenOpenRoom(editor, {});
    EXPECT_EQ(hall().width, 840);
    EXPECT_EQ(hall().placedObjects.at(1).position, (TPoint { 110, 20 }));
    EXPECT_EQ(hall().placedObjects.at(230).position, (TPoint { 10, 20 }));
    // Only characters standing in Hall move; ann, in Yard, keeps her 30.
    EXPECT_EQ(p.roomChars.at(1).position, (TPoint { 130, 40 }));
    EXPECT_EQ(p.roomChars.at(2).position, (TPoint { 30, 40 }));
    EXPECT_EQ(hall().itemmap, (ItemField { 150, 60, 4, 2 }));
    // Each corner of the active shape and its drag centre move 100 right; the inactive shape 2
    // keeps its centre.
    const TPoint corners[] = { { 190, 110 }, { 260, 115 }, { 270, 180 }, { 180, 170 } };
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(hall().fxshape[1].corners[k], corners[k - 1]) << k;
    EXPECT_EQ(hall().fxshape[1].dragCentre, (TPoint { 200, 100 }));
    EXPECT_EQ(hall().fxshape[2].dragCentre, (TPoint { 100, 100 })); // not active
    // The start position and the depth line are left as they were.
    EXPECT_EQ(hall().position, (TPoint { 0, 0 }));
    EXPECT_EQ(hall().deepline2, 10);

    // The single walk map moves by 5 columns, so (1,3) goes to (6,3).
    const WalkMap &m = hall().walkmap;
    EXPECT_TRUE(m.blocked(6, 3));
    EXPECT_FALSE(m.blocked(6, 4));
    // The five columns opened by the shift at the left come out blocked at every row, as row 50
    // shows.
    for (int x = 1; x <= 5; ++x)
        EXPECT_TRUE(m.blocked(x, 50)) << x;
    EXPECT_FALSE(m.blocked(190, 3)); // pushed past column 192
    EXPECT_TRUE(m.blocked(192, 9));
    EXPECT_FALSE(m.blocked(187, 9));
    // The script at (2,4) moves to (7,4) and replaces the one there, leaving its old cell without
    // a script.
    EXPECT_FALSE(m.hasScript(2, 4));
    EXPECT_EQ(*m.script(7, 4), QStringList { "on (enter)" });
    EXPECT_TRUE(doc.isModified());
}

// Many cell scripts: every insert may grow the table that holds the script
// being copied. Columns six apart move onto free cells: each column's move
// adds a whole column of cells before the next one empties its source.
TEST_F(WideningTest, EveryMovedCellKeepsItsOwnScriptHoweverManyThereAre)
{
    // Every notice is collected, but only the last one is checked.
    std::vector<ProjectChange> changes;
    QObject::connect(&doc, &ProjectDocument::changed,
                     [&](const ProjectChange &c) { changes.push_back(c); });
    for (const int count : { 50, 400, 2000 }) {
        // Each round starts again from no scripts and a 640-wide room, since the round before
        // widened it.
        hall().width = 640;
        WalkMap &m = hall().walkmap;
        m.clearAllScripts();
        std::vector<TPoint> cells;
        // The cells run down column 6, then 12, and so on to 180, 96 rows each, until count cells
        // are taken. A move of 5 puts every one on a column no source uses, for example 6 to 11.
        for (int x = 6; x <= 180 && int(cells.size()) < count; x += 6)
            for (int y = 1; y <= 96 && int(cells.size()) < count; ++y)
                cells.push_back({ x, y });
        auto lines = [](TPoint c) {
            return QStringList { QStringLiteral("cell %1/%2").arg(c.x).arg(c.y), "end" };
        };
        for (const TPoint &c : cells)
            m.setScript(c.x, c.y, lines(c));
        changes.clear();
        widenOpenRoom(editor, {});
        for (const TPoint &c : cells) {
            // Each script must be found 5 columns to the right, carrying its own lines, and be
            // gone from its source.
            const QStringList *moved = m.script(c.x + 5, c.y);
            ASSERT_NE(moved, nullptr) << count << ": " << c.x << "/" << c.y;
            EXPECT_EQ(*moved, lines(c)) << count << ": " << c.x << "/" << c.y;
            EXPECT_FALSE(m.hasScript(c.x, c.y)) << count << ": " << c.x << "/" << c.y;
        }
        // An unchanged count shows no script was lost or doubled in the move.
        EXPECT_EQ(m.scriptCount(), int(cells.size())) << count;
        ASSERT_FALSE(changes.empty());
        // The widening's last notice is a placement change naming Hall.
        EXPECT_EQ(changes.back().kind, ProjectChange::PlacementsChanged);
        EXPECT_EQ(changes.back().name, "Hall");
        EXPECT_TRUE(doc.isModified());
    }
}

TEST_F(WideningTest, UncheckedContentsStay)
{
    // With every box unchecked the room still widens to 840, but nothing inside it moves, the
    // double map's cells and the script at (2,4) included.
    hall().doubleWalkmap = true;
    widenOpenRoom(editor, { false, false, false, false, false });
    EXPECT_EQ(hall().width, 840);
    EXPECT_EQ(hall().placedObjects.at(1).position.x, 10);
    EXPECT_EQ(p.roomChars.at(1).position.x, 30);
    EXPECT_EQ(hall().itemmap.left, 50);
    EXPECT_EQ(hall().fxshape[1].dragCentre.x, 100);
    EXPECT_TRUE(hall().walkmap.blocked(1, 3));
    EXPECT_TRUE(hall().walkmap.hasScript(2, 4));
}

} // namespace
