/*
 * Exercises the containers the project data is built from. SlotTable is a fixed run of slots
 * numbered from 1; a slot's key member decides whether it is used and feeds an index for exact and
 * ASCII-caseless lookups. SparseRows holds rows of cells that exist only once written. WalkMap
 * keeps per-cell scripts that must stay inside the map. The Project tests check the fixed defaults
 * of new records, half-to-even rounding of shape centres, and how placed characters and fonts fill
 * their tables. Each test builds its own containers, so no state is shared between them.
 */
#include "model/data/project.h"

#include <gtest/gtest.h>

using namespace bramblet;

namespace {
// A minimal record for the generic table tests: name is the key member handed to SlotTable, and
// the default of 7 in value shows whether a refilled slot was reset.
struct Named
{
    QString name;
    int value = 7;
};
using Small = SlotTable<Named, 5, &Named::name>;
} // namespace

TEST(SlotTable, FirstFreeAndUsedRule)
{
    Small t;
    // Slots count from 1, so an empty table's first free slot is 1; with slots 1 and 3 filled, 2
    // is the lowest gap.
    EXPECT_EQ(t.firstFree(), 1);
    t.fill(1, "A");
    t.fill(3, "C");
    EXPECT_EQ(t.firstFree(), 2);
    EXPECT_TRUE(t.isUsed(3));
    EXPECT_FALSE(t.isUsed(2));
    // Slots 0 and 6 lie outside the five slots of Small and count as unused, and get returns null
    // for them.
    EXPECT_FALSE(t.isUsed(0));
    EXPECT_FALSE(t.isUsed(6));
    EXPECT_EQ(t.get(6), nullptr);
    // An empty key frees the slot.
    t.setKey(3, "");
    EXPECT_FALSE(t.isUsed(3));
    EXPECT_EQ(t.count(), 1);
    // Filling slots 2 to 5 after slot 3 was freed leaves no gap, and firstFree answers 0 once the
    // table is full.
    for (int i = 2; i <= 5; ++i)
        t.fill(i, QString("N%1").arg(i));
    EXPECT_EQ(t.firstFree(), 0);
    EXPECT_TRUE(t.isFull());
}

TEST(SlotTable, RefilledSlotStartsFromDefaults)
{
    Small t;
    // fill returns a pointer to the slot's record, so the value can be set in the same statement;
    // after free, a new fill must give back value 7, not the 99 left behind.
    t.fill(2, "Old")->value = 99;
    t.free(2);
    EXPECT_EQ(t.fill(2, "New")->value, 7);
}

TEST(SlotTable, LookupsFirstHighestExactAndCaseless)
{
    Small t;
    t.fill(1, "Door");
    t.fill(2, "door");
    t.fill(4, "DOOR");
    t.fill(5, "Ärger");
    struct Case
    {
        QString key;
        int firstCI, lastCI, first, last;
    } cases[] = {
        {"door", 1, 4, 2, 2},
        {"Door", 1, 4, 1, 1},
        {"DoOr", 1, 4, 0, 0},
        {"ärger", 0, 0, 0, 0}, // umlauts are not folded
        {"Ärger", 5, 5, 5, 5},
        {"", 0, 0, 0, 0},
        {"window", 0, 0, 0, 0},
    };
    // For each key, the caseless lookups match any ASCII case and return the lowest or highest
    // match, while the exact ones match only the same spelling; 0 means no slot. For "door", the
    // caseless matches are slots 1, 2 and 4, giving 1 and 4, and the only exact match is slot 2.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(t.findFirstCI(c.key), c.firstCI);
        EXPECT_EQ(t.findLastCI(c.key), c.lastCI);
        EXPECT_EQ(t.findFirst(c.key), c.first);
        EXPECT_EQ(t.findLast(c.key), c.last);
    }
    // The index follows renames, frees, moves and swaps.
    t.setKey(1, "Gate");
    // Renaming slot 1 to Gate removes it from the door matches, so the first caseless door is slot
    // 2; after slot 2 is freed it is slot 4, and after slot 4 moves to 3 the last match is 3.
    EXPECT_EQ(t.findFirstCI("door"), 2);
    EXPECT_EQ(t.findFirst("Gate"), 1);
    t.free(2);
    EXPECT_EQ(t.findFirstCI("door"), 4);
    t.move(4, 3);
    EXPECT_EQ(t.findLastCI("door"), 3);
    t.swap(1, 3);
    // swap exchanges the records of slots 1 and 3, so Gate ends at 3 and DOOR at 1, and the used
    // slots stay 1, 3 and 5.
    EXPECT_EQ(t.findFirst("Gate"), 3);
    EXPECT_EQ(t.findFirst("DOOR"), 1);
    EXPECT_EQ(t.usedSlots(), (std::vector<int>{1, 3, 5}));
}

TEST(SlotTable, KeysWithTheSameIndexHashStayApart)
{
    // "k32728" and "k261234" share their index hash: lookups must still
    // compare the keys themselves and keep each key's slots in order.
    using Eight = SlotTable<Named, 8, &Named::name>;
    Eight t;
    t.fill(6, "k261234");
    t.fill(3, "K32728");
    t.fill(2, "K261234");
    t.fill(1, "k32728");
    t.fill(8, "other");
    // k261234 sits at slots 2 and 6 in either case, so the caseless first is 2 and last is 6,
    // while the exact lowercase spelling is only at 6; k32728 sits at slots 1 and 3 in the same
    // way.
    EXPECT_EQ(t.findFirstCI("k261234"), 2);
    EXPECT_EQ(t.findLastCI("k261234"), 6);
    EXPECT_EQ(t.findFirst("k261234"), 6);
    EXPECT_EQ(t.findFirstCI("K32728"), 1);
    EXPECT_EQ(t.findLastCI("k32728"), 3);
    EXPECT_EQ(t.findLast("k32728"), 1);

    // Each step below changes one slot and checks that both colliding keys still resolve: freeing
    // 1 leaves 3, renaming 2 leaves 6, and moving 6 into 1 leaves only slot 1.
    t.free(1);
    EXPECT_EQ(t.findFirstCI("k32728"), 3);
    t.setKey(2, "renamed");
    EXPECT_EQ(t.findFirstCI("k261234"), 6);
    t.move(6, 1);
    EXPECT_EQ(t.findFirstCI("k261234"), 1);
    EXPECT_EQ(t.findLastCI("k261234"), 1);
    t.swap(1, 3);
    EXPECT_EQ(t.findFirst("k261234"), 3);
    EXPECT_EQ(t.findFirst("K32728"), 1);
    t.free(1);
    t.free(3);
    EXPECT_EQ(t.findFirstCI("k32728"), 0);
    EXPECT_EQ(t.findFirstCI("k261234"), 0);
    EXPECT_EQ(t.findFirst("renamed"), 2);
    // clear empties every slot and the index with it, and a key filled afterwards is found again.
    t.clear();
    EXPECT_EQ(t.findFirst("renamed"), 0);
    t.fill(4, "k261234");
    EXPECT_EQ(t.findLastCI("K261234"), 4);
}

TEST(SlotTable, CopyIsDeep)
{
    Small a;
    a.fill(2, "X")->value = 3;
    // The copy must own its records and its index: changing slot 2 in b leaves a's value at 3, and
    // b's index still finds X.
    Small b = a;
    b.at(2).value = 4;
    EXPECT_EQ(a.at(2).value, 3);
    EXPECT_EQ(b.findFirst("X"), 2);
}

TEST(Project, ShapeCentreRoundsHalfToEven)
{
    struct Case
    {
        std::array<TPoint, 4> corners;
        TPoint centre;
    } cases[] = {
        {{{{105, 100}, {205, 100}, {205, 200}, {105, 200}}}, {155, 150}},
        {{{{0, 0}, {1, 0}, {1, 0}, {0, 0}}}, {0, 0}},   // mean 0.5 -> 0
        {{{{0, 1}, {2, 1}, {2, 2}, {2, 2}}}, {2, 2}},   // mean 1.5 -> 2
        {{{{-1, 0}, {-1, 0}, {0, 0}, {0, 0}}}, {0, 0}}, // mean -0.5 -> 0
        {{{{1, 0}, {1, 0}, {1, 0}, {0, 0}}}, {1, 0}},   // mean 0.75 -> 1
    };
    // The centre is the mean of the four corners, rounded half to even on each axis; the first
    // case gives (105+205+205+105)/4 = 155 and (100+100+200+200)/4 = 150.
    Project p;
    Room *room = p.rooms.fill(7, "Hall");
    for (const Case &c : cases) {
        for (int i = 0; i < 4; ++i)
            room->fxshape[2].corners[i + 1] = c.corners[size_t(i)];
        p.updateShapeCentre(7, 2);
        EXPECT_EQ(room->fxshape[2].dragCentre, c.centre);
    }
    // Out-of-range arguments change nothing and do not crash.
    p.updateShapeCentre(8, 1);
    p.updateShapeCentre(7, 4);
}

TEST(Project, NewRecordsCarryDocumentedDefaults)
{
    // Each expectation fixes a default that a freshly filled record or a new project must carry;
    // cells (0, 0) and (192, 98) of a new walk map are blocked, and a room has no script until one
    // is set.
    Project p;
    Room &room = *p.rooms.fill(1, "R");
    EXPECT_EQ(room.deepline1, 5);
    EXPECT_EQ(room.deepline2, 10);
    EXPECT_EQ(room.zoomfactor, 3);
    EXPECT_EQ(room.itemspacing, 10);
    EXPECT_EQ(room.light, (RgbColor { 255, 255, 255 }));
    EXPECT_EQ(room.fxshape[1].middle, 15);
    EXPECT_EQ(room.fxshape[3].mirrorview, (TPoint{-10, -7}));
    EXPECT_TRUE(room.walkmap.blocked(0, 0));
    EXPECT_TRUE(room.walkmap.blocked(192, 98));
    EXPECT_FALSE(room.script.has_value());
    EXPECT_EQ(p.objects.fill(1, "O")->animspeed[10], 20);
    EXPECT_EQ(p.characters.fill(1, "C")->charzoom, 100);
    EXPECT_EQ(p.mousecursor.commands[10], 2);
    EXPECT_EQ(p.mousecursor.itempoint[1], (TPoint{16, 16}));
}

TEST(Project, PlacedCharactersShareOneTableAndFontsEndAtFirstGap)
{
    Project p;
    // All kRoomChars slots take a placed character, so the single shared table has no free slot
    // left.
    for (int i = 1; i <= kRoomChars; ++i)
        p.roomChars.fill(i, QString("c%1").arg(i))->iswhere = "One";
    EXPECT_EQ(p.roomChars.firstFree(), 0);

    p.fonts.fill(1, "Arial");
    p.fonts.fill(2, "Tahoma");
    p.fonts.fill(5, "Verdana");
    // fontCount stops at the first unused slot, so the fonts in slots 1 and 2 count, while the one
    // in slot 5, after the gap at 3, does not.
    EXPECT_EQ(p.fontCount(), 2);
}

TEST(WalkMap, ScriptsExistExactlyWhileMarked)
{
    WalkMap w;
    EXPECT_FALSE(w.hasScript(3, 4));
    w.setScript(3, 4, {"say(hi)"});
    // setScript with no lines still marks the cell, so (1, 9) then has an empty but non-null
    // script.
    w.setScript(1, 9);
    EXPECT_TRUE(w.hasScript(3, 4));
    ASSERT_NE(w.script(1, 9), nullptr);
    EXPECT_TRUE(w.script(1, 9)->isEmpty());
    EXPECT_EQ(w.scriptCells().size(), 2u);
    // scriptCells lists (1, 9) first although it was marked after (3, 4), so its order is not the
    // order of marking.
    EXPECT_EQ(w.scriptCells().front(), (TPoint{1, 9}));
    w.clearScript(3, 4);
    EXPECT_EQ(w.script(3, 4), nullptr);
    EXPECT_FALSE(w.blocked(-1, 0)); // outside the map is never blocked
}

TEST(WalkMap, CellsOutsideTheMapHaveNoScriptAndTouchNoOther)
{
    // Each outside cell would share its storage with the inside cell next to
    // it if coordinates were not checked: a damaged file naming row 104
    // would overwrite another cell's script.
    struct Case
    {
        TPoint outside, neighbour;
    } cases[] = {
        { { 1, 104 }, { 2, 5 } },
        { { 5, 99 }, { 6, 0 } },
        { { -1, 100 }, { 0, 1 } },
        { { 3, -1 }, { 2, 98 } },
        { { 193, 0 }, { 193, 0 } }, // past the last column: no inside cell to hit
    };
    // Each pair has the same x * 99 + y: 1 * 99 + 104 = 203 = 2 * 99 + 5, and 3 * 99 - 1 = 296 = 2
    // * 99 + 98; (193, 0) gives 193 * 99, which is past every inside cell.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.outside.x) + "/" + std::to_string(c.outside.y));
        WalkMap w;
        // The neighbour gets a script only when it is inside the map, so the last case starts with
        // no scripts and skips the check at the end.
        if (WalkMap::inRange(c.neighbour.x, c.neighbour.y))
            w.setScript(c.neighbour.x, c.neighbour.y, { "mine" });
        const int before = w.scriptCount();
        EXPECT_FALSE(w.hasScript(c.outside.x, c.outside.y));
        EXPECT_EQ(w.script(c.outside.x, c.outside.y), nullptr);
        // Setting and then clearing a script outside must neither create one there nor change or
        // remove the neighbour's, as the unchanged count and the kept lines confirm.
        w.setScript(c.outside.x, c.outside.y, { "stray" });
        EXPECT_FALSE(w.hasScript(c.outside.x, c.outside.y));
        w.clearScript(c.outside.x, c.outside.y);
        EXPECT_EQ(w.scriptCount(), before);
        if (before) {
            ASSERT_NE(w.script(c.neighbour.x, c.neighbour.y), nullptr);
            EXPECT_EQ(*w.script(c.neighbour.x, c.neighbour.y), QStringList { "mine" });
        }
    }
}

TEST(SlotTable, MovedFromTableStaysUsable)
{
    Small a;
    a.fill(2, "X");
    // The moved-from table must be left empty and usable: count 0, first free slot 1, and a later
    // fill that its index finds.
    Small b = std::move(a);
    EXPECT_EQ(b.findFirst("X"), 2);
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(a.firstFree(), 1);
    a.fill(1, "Y");
    EXPECT_EQ(a.findFirst("Y"), 1);
    // Move assignment replaces a's contents with b's, so Y is gone and X is back at slot 2.
    a = std::move(b);
    EXPECT_EQ(a.findFirst("X"), 2);
    EXPECT_EQ(a.findFirst("Y"), 0);
    EXPECT_FALSE(b.isUsed(2));
}

TEST(SparseRows, CellsComeIntoBeingOnlyWhenWritten)
{
    SparseRows<AnimationFrame, kObjFrames, kObjStates> frames;
    const auto &read = frames;
    // Reading through a const reference yields a default cell without allocating row 3.
    EXPECT_TRUE(read[3][7] == AnimationFrame());
    EXPECT_FALSE(frames.allocated(3));

    // A reference to a written cell holds while later cells are written.
    AnimationFrame &first = frames[3][2];
    first.image1 = "walk1";
    for (int f = 1; f <= kObjFrames; ++f)
        frames[3][f].x1 += f;
    EXPECT_EQ(first.image1, "walk1");
    EXPECT_EQ(first.x1, 2);

    std::vector<int> written;
    frames[4][9].image2 = "shadow";
    // forEachWritten visits only the columns that were written, here column 9 of row 4.
    frames[4].forEachWritten([&](int column, AnimationFrame &) { written.push_back(column); });
    EXPECT_EQ(written, std::vector<int> { 9 });
}

TEST(SparseRows, PlainRowsAndCopiesKeepEveryCell)
{
    Array1<AnimationFrame, kCharFrames> plain;
    plain[1].image1 = "a";
    plain[30].scriptLine = "playsound(step;40)";
    SparseRows<AnimationFrame, kCharFrames, kCharActions> frames;
    frames[5][12].image1 = "stale";
    // Assigning a plain row replaces the whole row, so the stale column 12 is gone and plain()
    // gives back the assigned array.
    frames[5] = plain;
    EXPECT_TRUE(frames[5].plain() == plain);

    // An assigned row stores only what is not empty.
    int written = 0;
    // Only columns 1 and 30 hold data, so exactly two cells are counted.
    frames[5].forEachWritten([&](int, AnimationFrame &) { ++written; });
    EXPECT_EQ(written, 2);

    // The copy is deep, and equality compares cell contents, so a cell in row 6 that was written
    // but left default still compares equal.
    auto copy = frames;
    copy[5][1].image1 = "b";
    EXPECT_EQ(frames[5][1].image1, "a");
    EXPECT_FALSE(copy == frames);
    copy[5][1].image1 = "a";
    copy[6][3] = AnimationFrame(); // written, but still empty
    EXPECT_TRUE(copy == frames);
}
