/*
 * Tests RoomEditor, the core of the room window, through its pointer, key, page and setter calls.
 * The fixture opens Hall in a 640 x 480 game. Rooms open through the room handover and a poll.
 * Panel points map to room pixels and walk cells, with scroll and magnification. Hit tests follow
 * the drawing order. Drags, drops and keys edit placements under undo, and the walk map, depth,
 * effects, inventory field and camera modes each edit the room their own way. The minimap and
 * minipanel zones are tested too, and every edit must send the document the expected notices once.
 * click, drag and stroke replay mouse sequences that always move first, so the editor knows the
 * hover before a press. roomstate turns placements and walk maps into text for comparisons that
 * show differing lines.
 */
#include "editors/core/room/roomeditor.h"

#include "editors/core/room/minimap.h"
#include "editors/core/room/roomview.h"
#include "model/edit/imagecache.h"
#include "render/bitmapfont.h"
#include "render/recordingcanvas.h"

#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/lifecycle.h"
#include "model/edit/scriptsession.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "roomstate.h"
#include "support/documenttest.h"
#include "support/tinyfont.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <climits>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <set>

using namespace bramblet;
using namespace bramblet::render;

namespace {

// A 640 x 480 game (walk cell 20) with rooms Hall (1280 x 480) and Yard,
// objects Lamp (40 x 60) and Table (100 x 50), character Bob (40 x 80, feet
// at 20/78).
struct RoomEditorTest : testfiles::DocumentTest
{
    // Built on the document and message sink from DocumentTest. Every edit below goes through this
    // one editor.
    RoomEditor editor { doc, msgs };

    void SetUp() override
    {
        DocumentTest::SetUp();
        Room *hall = p.rooms.fill(1, "Hall");
        hall->width = 1280;
        hall->height = 480;
        Room *yard = p.rooms.fill(2, "Yard");
        yard->width = 640;
        yard->height = 480;
        ObjectDefinition *lamp = p.objects.fill(1, "Lamp");
        lamp->width = 40;
        lamp->height = 60;
        ObjectDefinition *table = p.objects.fill(2, "Table");
        table->width = 100;
        table->height = 50;
        CharacterDefinition *bob = p.characters.fill(1, "Bob");
        // Every action of Bob has the same 40 x 80 frame with the feet at (20, 78), so hit tests
        // and snapping do not depend on the action shown.
        for (int a = 1; a <= kCharActions; ++a) {
            bob->width[a] = 40;
            bob->height[a] = 80;
            bob->middle[a] = { 20, 78 };
        }
        // The panel size is set before opening, so the view matches the game screen when Hall
        // loads.
        editor.setPanelSize({ 640, 480 });
        open("Hall");
    }

    // Writes the name into the room handover and polls, the way the editor learns which room to
    // show. The tests also use it to get fresh undo stacks.
    void open(const QString &name)
    {
        doc.writeHandover(HandoverSlot::Room, name);
        editor.poll();
    }
    Room &hall() { return p.rooms.at(1); }
    // A cell's script lines; a cell without a script fails the comparison
    // instead of ending the run.
    QStringList cellScript(int x, int y)
    {
        const QStringList *script = hall().walkmap.script(x, y);
        return script ? *script : QStringList { "(no script)" };
    }
    // Fills the object slot in Hall and sets the fields that drawing and hit tests read. The
    // default viewstyle 2 is drawn in front, 1 is sorted by its depth row and 0 is behind. State 1
    // is the first state.
    PlacedObject &place(int slot, const QString &instance, const QString &source, TPoint pos,
                        int viewstyle = 2)
    {
        PlacedObject *o = hall().placedObjects.fill(slot, instance);
        o->source = source;
        o->position = pos;
        o->viewstyle = ViewStyle(viewstyle);
        o->state = 1;
        return *o;
    }
    // The source is always Bob. The script holds the instance name, so a test can tell whose
    // script a slot holds after slots shift.
    PlacedCharacter &placeChar(int slot, const QString &instance, TPoint pos,
                               const QString &room = "Hall")
    {
        PlacedCharacter *c = p.roomChars.fill(slot, instance);
        c->source = "Bob";
        c->position = pos;
        c->iswhere = room;
        c->startdirection = 1;
        c->script = QStringList { instance + " script" };
        return *c;
    }
    // Moves first so the editor has the hover set when the press arrives.
    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        editor.mouseMove(at, Qt::NoButton);
        editor.mouseDown(at, button);
        editor.mouseUp(at, button);
    }
    // A single move with the button held, then the release at the target.
    void drag(QPoint from, QPoint to)
    {
        editor.mouseMove(from, Qt::NoButton);
        editor.mouseDown(from, Qt::LeftButton);
        editor.mouseMove(to, Qt::LeftButton);
        editor.mouseUp(to, Qt::LeftButton);
    }
    // Each point after the first is a held-button move; a single-point stroke is just a press and
    // a release.
    void stroke(const std::vector<QPoint> &points)
    {
        editor.mouseMove(points.front(), Qt::NoButton);
        editor.mouseDown(points.front(), Qt::LeftButton);
        for (size_t i = 1; i < points.size(); ++i)
            editor.mouseMove(points[i], Qt::LeftButton);
        editor.mouseUp(points.back(), Qt::LeftButton);
    }
    // A game's screen: the 640 x 480 one every test starts in, or the
    // 320 x 200 one, shown twice magnified and with minimap scales that
    // differ across and down (6 and 5).
    struct Game
    {
        const char *name;
        int resWidth, resHeight, viewWidth;
        int magnification;
    };
    static constexpr Game kMidGame { "640 x 480", 640, 480, 840, 1 };
    static constexpr Game kLowestGame { "320 x 200", 320, 200, 420, 2 };
    // Sets the screen and view size and the walk cells: resWidth / 32 gives 20 for the mid game
    // and 10 for the small one, and resWidth / 64 gives 10 and 5 for the double map.
    void setGame(const Game &game)
    {
        p.resWidth = game.resWidth;
        p.resHeight = game.resHeight;
        p.viewWidth = game.viewWidth;
        p.walkCell = game.resWidth / 32;
        p.walkCellDouble = game.resWidth / 64.0;
        magnification = game.magnification;
    }
    // Used only by panelAt, to turn room points into panel points.
    int magnification = 1;
    // The panel point that shows room point `room` in the view as it is
    // scrolled. A small game shows each room pixel twice; the point is the
    // second of the two, which the halving must cut back (on either side of
    // the view's edge).
    QPoint panelAt(QPoint room) const
    {
        // Worked example with q 2: view x 30 gives 61 and view x -20 gives -41. In integer
        // division 61 / 2 is 30 and -41 / 2 is -20, so both come back to the room point. With q 1
        // the point is unchanged.
        const auto axis = [q = magnification](int v) {
            return v * q + (v < 0 ? 1 - q : q - 1);
        };
        const QPoint view = room - editor.scroll();
        return { axis(view.x()), axis(view.y()) };
    }
    std::string placements() { return roomstate::placementsText(p, "Hall"); }
    // Counts blocked cells over the whole double map, 192 x 96, whichever map the room uses.
    int blockedCount()
    {
        int n = 0;
        for (int x = 1; x <= 192; ++x)
            for (int y = 1; y <= 96; ++y)
                n += hall().walkmap.blocked(x, y);
        return n;
    }
};

// --- The open room ---------------------------------------------------------

TEST_F(RoomEditorTest, TheHandOverLoadsWaitsWhileBusyAndAnUnknownNameActsAsFree)
{
    EXPECT_EQ(editor.roomSlot(), 1);
    EXPECT_EQ(editor.caption(), "Room (Hall)");
    EXPECT_TRUE(doc.handovers().room.isEmpty());

    // While the project is busy, poll leaves the handover unread and the open room unchanged. The
    // next poll after busy clears loads Yard.
    doc.session().projectBusy = true;
    doc.writeHandover(HandoverSlot::Room, "Yard");
    EXPECT_FALSE(editor.poll());
    EXPECT_EQ(editor.roomSlot(), 1);
    doc.session().projectBusy = false;
    EXPECT_TRUE(editor.poll());
    EXPECT_EQ(editor.roomSlot(), 2);

    // An unknown name opens no room: slot -1, no usable UI and "none" in the caption.
    open("Cellar");
    EXPECT_EQ(editor.roomSlot(), -1);
    EXPECT_FALSE(editor.uiReady());
    EXPECT_EQ(editor.caption(), "Room (none)");
    // Names are compared exactly.
    open("hall");
    EXPECT_EQ(editor.roomSlot(), -1);
}

// Fills both undo stacks, copies a cell script and picks the paste pen, then reopens the same
// room. Every piece of room-bound state must reset.
TEST_F(RoomEditorTest, LoadingARoomEmptiesBothUndoStacksAndResetsAScriptPen)
{
    place(1, "lamp", "Lamp", { 100, 100 });
    drag({ 110, 110 }, { 150, 110 });
    editor.setMode(RoomMode::Walkmap);
    hall().walkmap.setScript(3, 3, { "x" });
    editor.mouseMove({ 50, 50 }, Qt::NoButton);
    // Cell (3,3) lies under panel (50,50): (50 - 10) / 20 is 2, which is cell 3 counting from 1.
    editor.copyScript();
    editor.setPen(WalkPen::ScriptPaste);
    stroke({ { 200, 200 } });
    // Unblocking the whole map before the block stroke makes that stroke a real change with its
    // own undo entry.
    hall().walkmap.setAllBlocked(false);
    editor.setPen(WalkPen::Block);
    stroke({ { 300, 300 } });
    EXPECT_TRUE(editor.positionUndo().canUndo());
    EXPECT_TRUE(editor.walkmapUndo().canUndo());
    editor.setPen(WalkPen::ScriptPaste);

    open("Hall");
    EXPECT_FALSE(editor.positionUndo().canUndo());
    EXPECT_FALSE(editor.walkmapUndo().canUndo());
    // The pen goes back to Free and the copied cell to (-1,-1), meaning no copy.
    EXPECT_EQ(editor.penMode(), WalkPen::Free);
    EXPECT_EQ(editor.copiedScriptCell(), QPoint(-1, -1));
    EXPECT_EQ(editor.page(), PageWalkmap); // the mode's page
}

// Objects come first by slot, then the characters standing in this room by slot. ann stands in
// Yard and is left out.
TEST_F(RoomEditorTest, ContentListHasObjectsThenThisRoomsCharactersInSlotOrder)
{
    place(3, "lamp", "Lamp", { 0, 0 });
    place(1, "table", "Table", { 0, 0 });
    placeChar(5, "bob", { 0, 0 });
    placeChar(2, "ann", { 0, 0 }, "Yard");
    placeChar(1, "cid", { 0, 0 });
    EXPECT_EQ(editor.contentList(),
              (QStringList { "table (obj)", "lamp (obj)", "cid (chr)", "bob (chr)" }));

    // Selecting from the list picks the object's page and hands the script window a key. For an
    // object the key carries the slot as three digits and the room name; for a character, only the
    // slot.
    editor.selectContent("lamp (obj)");
    EXPECT_EQ(editor.selected().toString(), "obj3");
    EXPECT_EQ(editor.page(), PageObject);
    EXPECT_EQ(doc.handovers().script, "6003Hall");
    editor.selectContent("bob (chr)");
    EXPECT_EQ(editor.selected().toString(), "chr5");
    EXPECT_EQ(editor.page(), PageCharacter);
    EXPECT_EQ(doc.handovers().script, "7005");
}

// --- Pointer mapping and hover ---------------------------------------------

TEST_F(RoomEditorTest, PointerMapsToRoomPixelsAndWalkmapCells)
{
    struct Case
    {
        int resWidth;
        bool doubleMap;
        QPoint scroll, panel, room, cell;
        QSize roomSize = { 1280, 480 };
    };
    const Case cases[] = {
        { 640, false, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 1, 1 } },
        { 640, false, { 0, 0 }, { 30, 50 }, { 30, 50 }, { 2, 3 } }, // (30-10)/20 = 1 -> 2;
                                                                    // (50-10)/20 = 2 -> 3
        { 640, false, { 0, 0 }, { 50, 70 }, { 50, 70 }, { 3, 4 } }, // 2.0 -> 2 -> 3; 3.0 -> 4
        { 640, false, { 0, 0 }, { 40, 40 }, { 40, 40 }, { 3, 3 } }, // 1.5 rounds to even 2
        { 640, false, { 100, 20 }, { 30, 50 }, { 130, 70 }, { 7, 4 } },
        { 640, true, { 0, 0 }, { 30, 50 }, { 30, 50 }, { 3, 5 } }, // cells of 10: 2.5 -> 2, 4.5 ->
                                                                   // 4
        { 640, false, { 0, 0 }, { 1279, 479 }, { 1279, 479 }, { 64, 24 } }, // width/20 = 64, rows
                                                                            // at most 48
        { 320, false, { 0, 0 }, { 60, 40 }, { 30, 20 }, { 3, 3 } }, // halved, cells of 10: 2.5 ->
                                                                    // 2, 1.5 -> 2
        // Right of and below the room: its last column and row, 64 and 24,
        // or 128 and 48 in the double map.
        { 640, false, { 0, 0 }, { 1900, 1990 }, { 1900, 1990 }, { 64, 24 } },
        { 640, true, { 0, 0 }, { 1900, 1990 }, { 1900, 1990 }, { 128, 48 } },
        // A room larger than the map: at most 96 x 48 cells, 192 x 96 in the
        // double map.
        { 640, false, { 2000, 0 }, { 1990, 1190 }, { 3990, 1190 }, { 96, 48 }, { 4000, 1200 } },
        { 640, true, { 2000, 0 }, { 1990, 1190 }, { 3990, 1190 }, { 192, 96 }, { 4000, 1200 } },
    };
    // Each case sets the game, the map and the room size, then reopens Hall so the editor picks
    // them up. The 2000 x 2000 panel lets the 4000-wide room scroll by 2000. Cells beyond the room
    // or the map clamp to the last column and row.
    for (const Case &c : cases) {
        p.resWidth = c.resWidth;
        p.walkCell = c.resWidth / 32;
        p.walkCellDouble = c.resWidth / 64.0;
        hall().doubleWalkmap = c.doubleMap;
        hall().width = c.roomSize.width();
        hall().height = c.roomSize.height();
        editor.setPanelSize({ 2000, 2000 });
        open("Hall");
        editor.setScroll(c.scroll);
        editor.mouseMove(c.panel, Qt::NoButton);
        EXPECT_EQ(editor.cursorRoomPos(), c.room) << c.panel.x() << "," << c.panel.y();
        EXPECT_EQ(editor.cursorCell(), c.cell) << c.panel.x() << "," << c.panel.y();
    }
}

TEST_F(RoomEditorTest, HoverFollowsTheDrawingOrderAndTheMiddleButtonTakesTheOneBelow)
{
    place(2, "front", "Lamp", { 100, 100 }, 2);
    place(1, "back", "Lamp", { 110, 110 }, 0);
    PlacedObject &sorted = place(3, "sorted", "Lamp", { 120, 100 }, 1);
    sorted.middleplus = 12;
    // Bob stands at 90..130 x 80..160, so he covers both probe points below.
    placeChar(1, "bob", { 90, 80 }); // feet at row (78 + 80) / 10 = 16 (rounded)

    // At (125,125) the front lamp is drawn last and takes the hover. Of the rest, bob is drawn
    // highest, so he becomes hover2, the one the middle button takes.
    editor.mouseMove({ 125, 125 }, Qt::NoButton);
    EXPECT_EQ(editor.hover().toString(), "obj2");
    EXPECT_EQ(editor.hover2().toString(), "chr1");

    editor.mouseMove({ 115, 115 }, Qt::NoButton); // back, bob, front
    EXPECT_EQ(editor.hover().toString(), "obj2");
    EXPECT_EQ(editor.hover2().toString(), "chr1");
    editor.mouseDown({ 115, 115 }, Qt::MiddleButton);
    EXPECT_EQ(editor.selected().toString(), "chr1");
    editor.mouseUp({ 115, 115 }, Qt::MiddleButton);

    // The depth handle sits at the left edge on the sorting row (12 x 10 - 5);
    // bob stands on row 16, so he is drawn over it.
    hall().placedObjects.free(2);
    editor.mouseMove({ 121, 115 }, Qt::NoButton);
    EXPECT_EQ(editor.hover().toString(), "chr1");
    EXPECT_EQ(editor.hover2().toString(), "mid3");
    // Above every element nothing is under the pointer.
    editor.mouseMove({ 121, 70 }, Qt::NoButton);
    EXPECT_TRUE(editor.hover().isNone());

    // Hit tests are strict at the edges.
    editor.mouseMove({ 120, 100 }, Qt::NoButton);
    // (120,100) is the sorted lamp's top left corner, and edges are excluded.
    EXPECT_NE(editor.hover().toString(), "obj3");
    // Alone, the sorted lamp at (400, 300) is hit inside x 400 to 440 and y
    // 300 to 360, its depth handle from 2 pixels left of its left edge to
    // 10 in and 6 pixels either side of its row's line (12 x 10 - 5), all
    // edges exclusive.
    hall().placedObjects.free(1);
    // Only the sorted lamp remains, moved well away from everything, so each probe below meets it
    // alone.
    p.roomChars.free(1);
    hall().placedObjects.at(3).position = { 400, 300 };
    const struct
    {
        QPoint at;
        const char *hover;
    } edges[] = {
        { { 401, 301 }, "obj3" }, { { 439, 359 }, "obj3" }, { { 400, 330 }, "" },
        { { 440, 330 }, "" },     { { 420, 300 }, "" },     { { 420, 360 }, "" },
        { { 399, 110 }, "mid3" }, { { 409, 120 }, "mid3" }, { { 398, 115 }, "" },
        { { 410, 115 }, "" },     { { 404, 109 }, "" },     { { 404, 121 }, "" },
    };
    // An empty string stands for no hover.
    for (const auto &e : edges) {
        editor.mouseMove(e.at, Qt::NoButton);
        EXPECT_EQ(editor.hover().toString(), e.hover) << e.at.x() << "," << e.at.y();
    }

    // Leaving the panel clears both hovers.
    editor.mouseLeave();
    EXPECT_TRUE(editor.hover().isNone());
    EXPECT_TRUE(editor.hover2().isNone());
}

TEST_F(RoomEditorTest, ClickingSelectsAndPointsTheScriptEditorAtIt)
{
    // A click on an object selects it, opens the object page and hands its script key over; one on
    // a character does the same for characters. One on empty floor clears the selection and hands
    // over the room's script.
    place(1, "lamp", "Lamp", { 100, 100 });
    placeChar(4, "bob", { 300, 100 });
    click({ 110, 110 });
    EXPECT_EQ(editor.selected().toString(), "obj1");
    EXPECT_EQ(editor.page(), PageObject);
    EXPECT_EQ(doc.handovers().script, "6001Hall");
    click({ 310, 110 });
    EXPECT_EQ(editor.selected().toString(), "chr4");
    EXPECT_EQ(editor.page(), PageCharacter);
    EXPECT_EQ(doc.handovers().script, "7004");
    click({ 600, 400 });
    EXPECT_TRUE(editor.selected().isNone());
    EXPECT_EQ(editor.page(), PageContents);
    EXPECT_EQ(doc.handovers().script, "8Hall");
}

// --- Dragging ---------------------------------------------------------------

TEST_F(RoomEditorTest, DragsStayInsideTheRoomPerAxis)
{
    // In the 1280 x 480 room an object (Lamp, 40 x 60) may reach 10 pixels
    // in from every edge: x from 10 - 40 to 1280 - 10, y from 10 - 60 to
    // 480 - 10, all exclusive; a character from 0 (inclusive) to the same
    // right and bottom ends. Each drag asks for one axis only; a refused
    // value leaves that axis where it was.
    const struct
    {
        bool character;
        TPoint to, stays;
    } cases[] = {
        { false, { -29, 100 }, { -29, 100 } },   { false, { -30, 100 }, { 100, 100 } },
        { false, { 1269, 100 }, { 1269, 100 } }, { false, { 1270, 100 }, { 100, 100 } },
        { false, { 100, -49 }, { 100, -49 } },   { false, { 100, -50 }, { 100, 100 } },
        { false, { 100, 469 }, { 100, 469 } },   { false, { 100, 470 }, { 100, 100 } },
        { true, { 0, 100 }, { 0, 100 } },        { true, { -1, 100 }, { 100, 100 } },
        { true, { 1269, 100 }, { 1269, 100 } },  { true, { 1270, 100 }, { 100, 100 } },
        { true, { 100, 0 }, { 100, 0 } },        { true, { 100, -1 }, { 100, 100 } },
        { true, { 100, 469 }, { 100, 469 } },    { true, { 100, 470 }, { 100, 100 } },
    };
    // Each case starts from a single fresh placement at (100,100), so a refused axis shows as 100.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.character ? "character" : "object") << " to "
                                        << c.to.x << "," << c.to.y);
        hall().placedObjects.clear();
        p.roomChars.clear();
        TPoint &at = c.character ? placeChar(1, "bob", { 100, 100 }).position
                                 : place(1, "lamp", "Lamp", { 100, 100 }).position;
        // The grab is 10 pixels inside the placement, and the pointer moves by the wanted offset,
        // so the asked position is c.to. For example, an object asked to x -30 sits on the
        // exclusive left limit 10 - 40, is refused, and stays at 100.
        drag({ 110, 110 }, { 110 + c.to.x - 100, 110 + c.to.y - 100 });
        EXPECT_EQ(at, c.stays);
    }

    hall().placedObjects.clear();
    p.roomChars.clear();
    PlacedObject &lamp = place(1, "lamp", "Lamp", { 31, 120 });
    // A locked object is selected but neither moves nor makes an entry.
    lamp.locked = true;
    // A locked object still gets selected; its position and the undo count stay unchanged.
    const int entries = editor.positionUndo().count();
    drag({ 40, 130 }, { 200, 200 });
    EXPECT_EQ(editor.selected().toString(), "obj1");
    EXPECT_EQ(lamp.position, (TPoint { 31, 120 }));
    EXPECT_EQ(editor.positionUndo().count(), entries);
}

TEST_F(RoomEditorTest, DepthHandleDragStepsRowsBetweenTwoAndRowNinetySix)
{
    // Style 1 sorts by its depth row, which gives the lamp a depth handle.
    PlacedObject &lamp = place(1, "lamp", "Lamp", { 100, 100 }, 1);
    lamp.locked = true; // the handle ignores the lock
    lamp.middleplus = 12;
    lamp.viewpoint = 6;
    // A tall room lets row 96, the last row of the double map, be the bound instead of the room.
    hall().height = 2000;
    // Rows are 10 pixels high, so 40 pixels is 4 rows: middleplus goes from 12 to 16 and viewpoint
    // to half of that, 8.
    drag({ 101, 115 }, { 101, 155 }); // 40 pixels = 4 rows
    EXPECT_EQ(lamp.middleplus, 16);
    EXPECT_EQ(lamp.viewpoint, 8);
    // The handle is now at 16 x 10 - 5 = 155; a drag far up stops at row 2.
    drag({ 101, 155 }, { 101, -500 });
    EXPECT_EQ(lamp.middleplus, 2);
    // Grabbed again at row 2's handle, 2 x 10 - 5 = 15, and dragged far down to the last row, 96.
    drag({ 101, 15 }, { 101, 1900 });
    EXPECT_EQ(lamp.middleplus, 96);
    EXPECT_EQ(lamp.viewpoint, 48);
    // In a lower room its last row bounds the handle first: 480 / 10.
    hall().height = 480;
    // Grabbed at 96 x 10 - 5 = 955. With the room 480 high, its last row, 48, is the bound.
    drag({ 101, 955 }, { 101, 1900 });
    EXPECT_EQ(lamp.middleplus, 48);
    EXPECT_EQ(lamp.viewpoint, 24);
}

// --- Drops ------------------------------------------------------------------

TEST_F(RoomEditorTest, DroppedObjectsGetInstanceNamesUniqueInEveryRoom)
{
    // Each drop returns the slot it filled. A name already taken gets the next free number.
    const TreeDragElement lamp { ElementKind::Object, "Lamp" };
    EXPECT_EQ(editor.dropElement(lamp, { 100, 200 }), 1);
    EXPECT_EQ(editor.dropElement(lamp, { 100, 200 }), 2);
    EXPECT_EQ(hall().placedObjects.at(1).instance, "Lamp");
    EXPECT_EQ(hall().placedObjects.at(2).instance, "Lamp1");
    // Another room already holds "lamp2" (case does not matter).
    p.rooms.at(2).placedObjects.fill(1, "lamp2");
    // The name must be unused in every room, so Lamp2 is skipped because Yard's lamp2 holds it,
    // and the drop takes Lamp3. The new name joins the placed-object keyword list.
    editor.dropElement(lamp, { 100, 200 });
    EXPECT_EQ(hall().placedObjects.at(3).instance, "Lamp3");
    EXPECT_TRUE(p.keywordLists.contains(KwPlacedObjects, "Lamp3"));

    const PlacedObject &o = hall().placedObjects.at(3);
    EXPECT_EQ(o.source, "Lamp");
    EXPECT_EQ(o.position, (TPoint { 100, 200 }));
    EXPECT_EQ(o.viewstyle, ViewStyle::InFront);
    EXPECT_EQ(o.state, 1);
    EXPECT_EQ(o.viewpoint, 11); // 200 div 20 + 1
    // middleplus is twice the viewpoint.
    EXPECT_EQ(o.middleplus, 22);
    EXPECT_EQ(editor.selected().toString(), "obj3");
    EXPECT_EQ(doc.handovers().script, "6003Hall");
    EXPECT_TRUE(doc.isModified());
    EXPECT_TRUE(editor.contentList().contains("Lamp3 (obj)"));
}

TEST_F(RoomEditorTest, NumberingTheFirstObjectStartsAtOne)
{
    // With firstObjNumber set, the first drop is already numbered: Table1, then Table2.
    p.gameSettings.firstObjNumber = true;
    const TreeDragElement table { ElementKind::Object, "Table" };
    editor.dropElement(table, { 0, 0 });
    editor.dropElement(table, { 0, 0 });
    EXPECT_EQ(hall().placedObjects.at(1).instance, "Table1");
    EXPECT_EQ(hall().placedObjects.at(2).instance, "Table2");
    // A drop at y 0 takes the first depth row.
    EXPECT_EQ(hall().placedObjects.at(1).viewpoint, 1);
}

TEST_F(RoomEditorTest, DroppedCharactersAreNumberedAndLandInAScrolledView)
{
    // bob in Yard takes slot 1 and the name, so the drops fill slots 2 and 3 as Bob1 and Bob2.
    placeChar(1, "bob", { 0, 0 }, "Yard");
    editor.setPanelSize({ 320, 240 });
    editor.setScroll({ 200, 100 });
    const TreeDragElement bob { ElementKind::Character, "Bob" };
    EXPECT_EQ(editor.dropElement(bob, { 10, 20 }), 2);
    EXPECT_EQ(editor.dropElement(bob, { 10, 20 }), 3);
    const PlacedCharacter &c = p.roomChars.at(2);
    EXPECT_EQ(c.instance, "Bob1");
    EXPECT_EQ(p.roomChars.at(3).instance, "Bob2");
    // The drop point (10,20) plus the scroll (200,100) gives the room position (210,120). The
    // character stands in the open room.
    EXPECT_EQ(c.position, (TPoint { 210, 120 }));
    EXPECT_EQ(c.iswhere, "Hall");
    EXPECT_TRUE(c.moveable);
    EXPECT_EQ(c.startdirection, 1);
    EXPECT_EQ(doc.handovers().script, "7003");
    EXPECT_TRUE(p.keywordLists.contains(KwPlacedCharacters, "Bob2"));

    // A drop at the top of the scrolled view takes the depth row of its
    // room position.
    editor.dropElement({ ElementKind::Object, "Lamp" }, { 10, 0 });
    // Room y is 0 + 100; 100 / 20 + 1 is row 6.
    EXPECT_EQ(hall().placedObjects.at(1).viewpoint, 6);
}

TEST_F(RoomEditorTest, ASmallGameHalvesThePointerForDropsAndDrags)
{
    // A 320-wide game is shown twice magnified, so panel points halve into room points.
    p.resWidth = 320;
    p.walkCell = 10;
    p.walkCellDouble = 5;
    editor.dropElement({ ElementKind::Object, "Lamp" }, { 100, 200 });
    PlacedObject &lamp = hall().placedObjects.at(1);
    // Panel (100,200) is room (50,100), and the depth row is 100 / 10 + 1 = 11.
    EXPECT_EQ(lamp.position, (TPoint { 50, 100 }));
    EXPECT_EQ(lamp.viewpoint, 11);
    drag({ 110, 210 }, { 130, 250 }); // 10 and 20 room pixels
    EXPECT_EQ(lamp.position, (TPoint { 60, 120 }));
}

TEST_F(RoomEditorTest, OnlyElementsWithADefinitionAreAcceptedAndOnlyWithoutAMode)
{
    EXPECT_TRUE(editor.acceptsElementDrop(TreeDragElement { ElementKind::Object, "Lamp" }));
    EXPECT_TRUE(editor.acceptsElementDrop(TreeDragElement { ElementKind::Character, "Bob" }));
    EXPECT_FALSE(editor.acceptsElementDrop(std::nullopt)); // a folder carries nothing
    EXPECT_FALSE(editor.acceptsElementDrop(TreeDragElement { ElementKind::Object, "Gone" }));
    EXPECT_FALSE(editor.acceptsElementDrop(TreeDragElement { ElementKind::Item, "Lamp" }));
    // A drop that is refused returns 0.
    EXPECT_EQ(editor.dropElement({ ElementKind::Object, "Gone" }, { 0, 0 }), 0);
    EXPECT_TRUE(editor.acceptsMediaDrop(0));
    EXPECT_FALSE(editor.acceptsMediaDrop(1));
    // In walk map mode element drops are refused, while the media drop checked with 0 is still
    // taken.
    editor.setMode(RoomMode::Walkmap);
    EXPECT_FALSE(editor.acceptsElementDrop(TreeDragElement { ElementKind::Object, "Lamp" }));
    EXPECT_TRUE(editor.acceptsMediaDrop(0));
    // With no room open even that media drop is refused.
    open("free");
    EXPECT_FALSE(editor.acceptsMediaDrop(0));
}

TEST_F(RoomEditorTest, AFullRoomTakesNoMoreObjects)
{
    for (int s = 1; s <= kRoomObjects; ++s)
        place(s, QStringLiteral("o%1").arg(s), "Lamp", { 0, 0 });
    // Every object slot is used, so the drop fills nothing and returns 0.
    EXPECT_EQ(editor.dropElement({ ElementKind::Object, "Lamp" }, { 0, 0 }), 0);
    EXPECT_EQ(hall().placedObjects.count(), kRoomObjects);
}

// --- Keys -------------------------------------------------------------------

TEST_F(RoomEditorTest, ArrowsMoveTheSelectionInsideTheRoomUnlessLocked)
{
    PlacedObject &lamp = place(1, "lamp", "Lamp", { 0, 469 });
    // The click inside the lamp selects it.
    click({ 5, 475 });
    // Left is refused at x 0 and Down is taken up to 470, ten pixels short of the 480 bottom.
    // keyDown reports the key as handled either way.
    EXPECT_TRUE(editor.keyDown(Qt::Key_Left));
    EXPECT_TRUE(editor.keyDown(Qt::Key_Down));
    EXPECT_EQ(lamp.position, (TPoint { 0, 470 }));
    editor.keyDown(Qt::Key_Down);
    editor.keyDown(Qt::Key_Right);
    // The second Down is refused at 470, then Right gives x 1 and Up gives y 469.
    editor.keyDown(Qt::Key_Up);
    EXPECT_EQ(lamp.position, (TPoint { 1, 469 }));
    lamp.locked = true;
    editor.keyDown(Qt::Key_Right);
    EXPECT_EQ(lamp.position, (TPoint { 1, 469 }));
    // Arrow moves leave no position undo, locked or not.
    EXPECT_FALSE(editor.positionUndo().canUndo());
}

// Page keys step through the room's objects by slot, then its characters, and wrap around.
TEST_F(RoomEditorTest, PageKeysStepThroughObjectsThenCharactersAndWrap)
{
    place(2, "a", "Lamp", { 0, 0 });
    place(5, "b", "Lamp", { 0, 0 });
    placeChar(3, "c", { 0, 0 });
    placeChar(4, "x", { 0, 0 }, "Yard");
    // The order is obj2, obj5, chr3; x stands in Yard and is skipped. PageDown from the last
    // object goes to the first character and hands over its script key.
    editor.selectContent("b (obj)");
    editor.keyDown(Qt::Key_PageDown);
    EXPECT_EQ(editor.selected().toString(), "chr3");
    EXPECT_EQ(doc.handovers().script, "7003");
    editor.keyDown(Qt::Key_PageDown);
    EXPECT_EQ(editor.selected().toString(), "obj2");
    editor.keyDown(Qt::Key_PageUp);
    EXPECT_EQ(editor.selected().toString(), "chr3");
    editor.keyDown(Qt::Key_PageUp);
    EXPECT_EQ(editor.selected().toString(), "obj5");
    // The hover follows the stepped selection.
    EXPECT_EQ(editor.hover().toString(), "obj5");

    // Without characters the last object wraps to the first.
    p.roomChars.free(3);
    editor.keyDown(Qt::Key_PageDown);
    // Only objects remain, so PageDown from obj5 wraps to obj2.
    EXPECT_EQ(editor.selected().toString(), "obj2");
}

// What the room view draws, the pointer finds: every picture, every
// placeholder of a missing definition and every depth handle drawn on the
// panel names, at its middle, the element that drew it.
TEST_F(RoomEditorTest, EveryDrawnElementIsUnderThePointerWhereItIsDrawn)
{
    QTemporaryDir dir;
    CpuTextureStore store;
    // The cache's loader returns a white 40 x 60 image for any path, so every known picture draws
    // at the object size.
    ImageCache cache(&store, [](const QString &, QString *) {
        QImage image(40, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        return image;
    });
    // Makes an empty file and a pool entry for the name, so the picture counts as present.
    auto picture = [&](const QString &name) {
        const QString path = dir.filePath(name + ".png");
        QFile(path).open(QIODevice::WriteOnly);
        p.imagePool.fill(p.imagePool.firstFree(), name)->folder = path;
    };
    struct Placed
    {
        int slot, viewstyle, middleplus;
        TPoint position;
        bool defined;
    };
    // Each of the three styles is covered. middleplus 97 and 250 lie beyond the map's 96 rows.
    // Slots 6 and 7 name no definition and draw as placeholders.
    const Placed objects[] = {
        { 1, 0, 0, { 20, 20 }, true },      { 2, 1, 97, { 120, 20 }, true },
        { 3, 1, 250, { 220, 20 }, true },   { 4, 1, 40, { 320, 20 }, true },
        { 5, 2, 0, { 420, 20 }, true },     { 6, 2, 0, { 20, 200 }, false },
        { 7, 1, 120, { 120, 200 }, false },
    };
    for (const Placed &o : objects) {
        const QString name = QStringLiteral("O%1").arg(o.slot);
        if (o.defined) {
            ObjectDefinition *def = p.objects.fill(10 + o.slot, name);
            def->width = 40;
            def->height = 60;
            def->frame[1][1].image1 = QStringLiteral("p%1").arg(o.slot);
            picture(def->frame[1][1].image1);
        }
        place(o.slot, QStringLiteral("i%1").arg(o.slot), name, o.position, o.viewstyle).middleplus =
            o.middleplus;
    }
    p.characters.at(1).frame[1][1].image1 = "bob";
    picture("bob");
    placeChar(1, "c1", { 220, 200 });
    // c2's source names no character, so it draws as a placeholder.
    placeChar(2, "c2", { 320, 200 }).source = "Nobody";
    // The view is scrolled: drawing and hit tests both take it off.
    const QPointF scroll(23, 37);
    editor.setPanelSize({ 640, 400 });
    editor.setScroll(scroll.toPoint());

    RoomViewInput in;
    // The view input comes from the editor's own state, so the render shows what the editor holds.
    editor.fillViewInput(in);
    in.viewSize = editor.panelSize();
    RecordingCanvas canvas(in.viewSize);
    renderRoom(canvas, p, in, { &cache, nullptr, nullptr });

    // Each drawn thing and the element it belongs to.
    QStringList expected, found;
    const QRectF panel(QPointF(0, 0), QSizeF(in.viewSize));
    // Skips things whose centre lies off the panel. Otherwise it moves the pointer to the centre
    // and records what should and what did take the hover.
    auto probe = [&](const QRectF &drawn, const QString &element) {
        if (!panel.contains(drawn.center()))
            return;
        editor.mouseMove(drawn.center().toPoint(), Qt::NoButton);
        expected << element;
        found << editor.hover().toString();
    };
    for (const DrawCall &c : canvas.calls()) {
        const QRectF r(QPointF(c.rect.left, c.rect.top), QPointF(c.rect.right, c.rect.bottom));
        if (c.op == DrawCall::Op::DrawTexture) {
            const QRectF d(QPointF(c.dest.left, c.dest.top), QPointF(c.dest.right, c.dest.bottom));
            // A texture draw is traced back to its element through the texture the cache holds for
            // that picture.
            if (c.texture == textureFor(cache, p, "roo", "bob").id) {
                probe(d, "chr1");
                continue;
            }
            for (const Placed &o : objects)
                if (o.defined
                    && c.texture
                        == textureFor(cache, p, "roo", QStringLiteral("p%1").arg(o.slot)).id)
                    probe(d, QStringLiteral("obj%1").arg(o.slot));
        } else if (c.op == DrawCall::Op::FrameRect && c.colour == 0xFF888888) {
            // A placeholder, known by where it stands.
            if (r.topLeft() == QPointF(320, 200) - scroll)
                probe(r, "chr2");
            for (const Placed &o : objects)
                if (!o.defined && r.topLeft() == QPointF(o.position.x, o.position.y) - scroll)
                    probe(r, QStringLiteral("obj%1").arg(o.slot));
        } else if (c.op == DrawCall::Op::FillRect && c.colour == 0xFF44FF44) {
            for (const Placed &o : objects)
                if (r.left() == o.position.x + 3 - scroll.x())
                    probe(r, QStringLiteral("mid%1").arg(o.slot));
        }
    }
    EXPECT_EQ(found, expected);
    // Every object and both characters must be probed at least once, so a draw that escaped the
    // matching fails here. Among the depth handles only obj4's is required.
    for (const char *element :
         { "obj1", "obj2", "obj3", "obj4", "obj5", "obj6", "obj7", "chr1", "chr2", "mid4" })
        EXPECT_TRUE(expected.contains(element)) << element << " is drawn on the panel";
}

// The stepping table at both ends of the object and character slots.
TEST_F(RoomEditorTest, PageKeysStepOnFromTheFirstAndLastSlots)
{
    place(3, "o3", "Lamp", { 0, 0 });
    place(255, "o255", "Lamp", { 0, 0 });
    placeChar(1, "c1", { 0, 0 });
    placeChar(7, "c7", { 0, 0 });
    placeChar(300, "c300", { 0, 0 });
    // elsewhere stands in Yard and is never stepped onto.
    placeChar(150, "elsewhere", { 0, 0 }, "Yard");
    struct Case
    {
        const char *from;
        int key;
        const char *to;
        const char *script;
    };
    // From the last object PageDown goes to the first character and PageUp to the object before
    // it. From the first object PageUp wraps to the last character. Characters step the same way
    // across their own ends.
    for (const Case &c : {
             Case { "o255 (obj)", Qt::Key_PageDown, "chr1", "7001" },
             Case { "o255 (obj)", Qt::Key_PageUp, "obj3", "6003Hall" },
             Case { "o3 (obj)", Qt::Key_PageUp, "chr300", "7300" },
             Case { "o3 (obj)", Qt::Key_PageDown, "obj255", "6255Hall" },
             Case { "c300 (chr)", Qt::Key_PageDown, "obj3", "6003Hall" },
             Case { "c300 (chr)", Qt::Key_PageUp, "chr7", "7007" },
             Case { "c1 (chr)", Qt::Key_PageUp, "obj255", "6255Hall" },
             Case { "c1 (chr)", Qt::Key_PageDown, "chr7", "7007" },
         }) {
        editor.selectContent(QString::fromLatin1(c.from));
        EXPECT_TRUE(editor.keyDown(c.key));
        EXPECT_EQ(editor.selected().toString(), QString::fromLatin1(c.to)) << c.from << c.key;
        EXPECT_EQ(editor.hover().toString(), QString::fromLatin1(c.to)) << c.from << c.key;
        EXPECT_EQ(doc.handovers().script, QString::fromLatin1(c.script)) << c.from << c.key;
    }

    // The only element of the room steps onto itself.
    hall().placedObjects.free(3);
    // With o255 alone in the room, either key returns to it.
    for (int slot : { 1, 7, 300 })
        p.roomChars.free(slot);
    for (int key : { Qt::Key_PageDown, Qt::Key_PageUp }) {
        editor.selectContent("o255 (obj)");
        editor.keyDown(key);
        EXPECT_EQ(editor.selected().toString(), "obj255") << key;
    }
    // Stepping the selection changes nothing in the project.
    EXPECT_FALSE(doc.isModified());
}

TEST_F(RoomEditorTest, DeleteRemovesTheSelectionOrAsksAboutTheBackground)
{
    place(1, "a", "Lamp", { 0, 0 });
    place(2, "b", "Lamp", { 100, 0 });
    place(3, "c", "Lamp", { 200, 0 });
    p.keywordLists.addName(KwPlacedObjects, "a");
    click({ 5, 5 });
    // The queued No declines the question, so all three objects stay.
    msgs.answers << Messages::Answer::No;
    editor.keyDown(Qt::Key_Delete);
    EXPECT_EQ(hall().placedObjects.count(), 3);
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].text, "Delete the Object \"a\" from your room?");

    // With no answer queued the second Delete removes a. The later slots move down, b to 1 and c
    // to 2, and slot 3 is freed. a's keyword goes too.
    editor.keyDown(Qt::Key_Delete);
    EXPECT_EQ(hall().placedObjects.count(), 2);
    EXPECT_EQ(hall().placedObjects.at(1).instance, "b");
    EXPECT_EQ(hall().placedObjects.at(2).instance, "c");
    EXPECT_FALSE(hall().placedObjects.isUsed(3));
    EXPECT_FALSE(p.keywordLists.contains(KwPlacedObjects, "a"));
    // The script handover is set to "free" and the page falls back to the contents.
    EXPECT_EQ(doc.handovers().script, "free");
    EXPECT_TRUE(editor.selected().isNone());
    EXPECT_EQ(editor.page(), PageContents); // as after a click on empty floor
    EXPECT_EQ(editor.contentList(), (QStringList { "b (obj)", "c (obj)" }));

    // Nothing selected: Delete asks to remove the background.
    hall().mainimage = "hallpic";
    // Nothing is selected now. With silentDelete set, the background is removed without a queued
    // answer.
    p.silentDelete = true;
    editor.keyDown(Qt::Key_Delete);
    EXPECT_TRUE(hall().mainimage.isEmpty());
}

// --- Stale selections and shifted slots ---------------------------------------

TEST_F(RoomEditorTest, DeletingACharacterLeavesTheScriptOfTheOneThatMovesDownAlone)
{
    // Deletes go ahead without a question.
    p.silentDelete = true;
    placeChar(1, "A", { 100, 100 });
    placeChar(2, "B", { 300, 100 });
    // The session reads the script handover, so after the click it loads A's script.
    ScriptSession session(doc, doc.handovers().script);
    click({ 110, 110 });
    session.poll();
    ASSERT_EQ(session.loadedCharacterInstance(), "A");
    // Deleting A moves B down into slot 1. The session's next poll must not write A's loaded
    // script into B, and it is left with no script.
    editor.keyDown(Qt::Key_Delete);
    EXPECT_EQ(p.roomChars.at(1).instance, "B");
    session.poll();
    EXPECT_EQ(*p.roomChars.at(1).script, QStringList { "B script" });
    EXPECT_FALSE(session.hasScript());
}

TEST_F(RoomEditorTest, RemovingAndReorderingKeepsRecentScriptsOnTheirPlacements)
{
    // Three placements of each kind, each with a recent entry whose caption
    // is the instance it was opened for.
    enum Action { Delete, ToBack, ToFront };
    struct Case
    {
        RoomElement::Kind kind;
        int slot;
        Action action;
        QStringList remaining; // the instances the recent list still names
    } cases[] = {
        { RoomElement::Object, 1, Delete, { "c", "b" } },
        { RoomElement::Object, 2, Delete, { "c", "a" } },
        { RoomElement::Object, 3, Delete, { "b", "a" } },
        { RoomElement::Object, 3, ToBack, { "c", "b", "a" } },
        { RoomElement::Object, 1, ToFront, { "c", "b", "a" } },
        { RoomElement::Character, 1, Delete, { "z", "y" } },
        { RoomElement::Character, 2, Delete, { "z", "x" } },
        { RoomElement::Character, 3, ToBack, { "z", "y", "x" } },
        { RoomElement::Character, 1, ToFront, { "z", "y", "x" } },
    };
    p.silentDelete = true;
    for (const Case &c : cases) {
        // The trace packs kind, slot and action into one number.
        SCOPED_TRACE(int(c.kind) * 100 + c.slot * 10 + c.action);
        hall().placedObjects.clear();
        p.roomChars.clear();
        // Clearing every recent entry starts each case with none but the three added below.
        for (int i = 1; i <= kRecentScripts; ++i)
            p.recentScripts[i] = {};
        // The life cycle tells the session about moved or removed placements, and the editor
        // reports its commands through it.
        ElementLifecycle life(doc, msgs);
        ScriptSession session(doc, doc.handovers().script);
        life.addListener(&session);
        editor.setLifecycle(&life);
        const QStringList names = c.kind == RoomElement::Object ? QStringList { "a", "b", "c" }
                                                                : QStringList { "x", "y", "z" };
        for (int s = 1; s <= 3; ++s) {
            if (c.kind == RoomElement::Object) {
                place(s, names[s - 1], "Lamp", { 100 * s, 0 });
                // Each recent entry's caption is the instance it was opened for, so a moved key
                // can be checked against its caption.
                session.addRecentScript(ScriptKey::placedObject("Hall", s).toString(),
                                        names[s - 1]);
            } else {
                placeChar(s, names[s - 1], { 100 * s, 300 });
                session.addRecentScript(ScriptKey::placedCharacter(s).toString(), names[s - 1]);
            }
        }
        // A point 5 pixels inside the placement in that slot.
        click(c.kind == RoomElement::Object ? QPoint(100 * c.slot + 5, 5)
                                            : QPoint(100 * c.slot + 5, 305));
        ASSERT_EQ(editor.selected().slot, c.slot);
        switch (c.action) {
        case Delete:
            editor.keyDown(Qt::Key_Delete);
            break;
        case ToBack:
            editor.setSelectedToBack();
            break;
        case ToFront:
            editor.setSelectedToFront();
            break;
        }
        QStringList named;
        for (int i = 1; i <= kRecentScripts; ++i) {
            const RecentScript &r = session.recent(i);
            if (r.key.isEmpty())
                continue;
            // Entries are listed newest first, so the recents added a, b, c read c, b, a.
            named << r.caption;
            // Each remaining key must resolve to a placement whose instance is still its caption,
            // whatever slot it moved to.
            const ScriptTarget t = resolveScriptKey(p, *ScriptKey::parse(r.key));
            EXPECT_EQ(t.instance, r.caption) << r.key.toStdString();
        }
        EXPECT_EQ(named, c.remaining);
        // The life cycle is detached before it leaves scope at the end of the iteration.
        editor.setLifecycle(nullptr);
    }
}

namespace {

// A notice as a listener saw it: its kind, its name and the modified flag
// when it came.
struct Told
{
    ProjectChange::Kind kind;
    QString name;
    bool modified;
    // The defaulted comparison checks all three fields, so a notice with the right kind but the
    // wrong modified flag fails.
    bool operator==(const Told &) const = default;
};

// Lets gtest print a Told in a failure message.
void PrintTo(const Told &t, std::ostream *os)
{
    *os << ProjectChange::kindName(t.kind) << " \"" << t.name.toStdString() << "\""
        << (t.modified ? " modified" : " unmodified");
}

} // namespace

// The script session follows a placement that moved or went with an edit of
// its recent list when the life cycle tells it. That edit must come after
// the command's own notice, once the project is marked modified, and the
// command tells once.
TEST_F(RoomEditorTest, PlacementCommandsTellOnceBeforeTheScriptSessionFollowsThem)
{
    enum Action { Delete, ToBack, ToFront };
    struct Case
    {
        const char *name;
        RoomElement::Kind kind;
        QString selected; // as the content list names it
        Action action;
        QStringList order; // the instances of the kind in slot order afterwards
        int followedTo; // the selected one's slot afterwards, 0 when gone
    } cases[] = {
        { "delete object", RoomElement::Object, "b (obj)", Delete, { "a", "c" }, 0 },
        { "object to back", RoomElement::Object, "b (obj)", ToBack, { "b", "a", "c" }, 1 },
        { "object to front", RoomElement::Object, "b (obj)", ToFront, { "a", "c", "b" }, 3 },
        { "delete character", RoomElement::Character, "y (chr)", Delete, { "x", "z" }, 0 },
        { "character to back", RoomElement::Character, "y (chr)", ToBack, { "y", "x", "z" }, 1 },
        { "character to front", RoomElement::Character, "y (chr)", ToFront, { "x", "z", "y" }, 3 },
    };
    p.silentDelete = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        hall().placedObjects.clear();
        p.roomChars.clear();
        for (int i = 1; i <= kRecentScripts; ++i)
            p.recentScripts[i] = {};
        const QStringList names = c.kind == RoomElement::Object ? QStringList { "a", "b", "c" }
                                                                : QStringList { "x", "y", "z" };
        for (int s = 1; s <= 3; ++s) {
            if (c.kind == RoomElement::Object)
                place(s, names[s - 1], "Lamp", { 100 * s, 0 }).script =
                    QStringList { names[s - 1] + " script" };
            else
                placeChar(s, names[s - 1], { 100 * s, 300 });
        }
        ElementLifecycle life(doc, msgs);
        ScriptSession session(doc, doc.handovers().script);
        life.addListener(&session);
        editor.setLifecycle(&life);
        // As the script window does: the selection's script is shown.
        editor.selectContent(c.selected);
        ASSERT_EQ(session.poll(), ScriptSession::PollResult::Loaded);
        // A saved notice clears the modified flag, so each recorded notice shows whether the
        // command had set it yet.
        doc.notify(ProjectChange::ProjectSaved);

        std::vector<Told> told;
        const auto connection =
            QObject::connect(&doc, &ProjectDocument::changed, [&](const ProjectChange &change) {
                // The flag is read at the moment of each notice.
                told.push_back({ change.kind, change.name, doc.isModified() });
            });
        switch (c.action) {
        case Delete:
            if (c.kind == RoomElement::Object)
                editor.removeSelectedObject();
            else
                editor.removeSelectedCharacter();
            break;
        case ToBack:
            editor.setSelectedToBack();
            break;
        case ToFront:
            editor.setSelectedToFront();
            break;
        }
        QObject::disconnect(connection);
        editor.setLifecycle(nullptr);

        // First the command's own placement notice, then the session's view-state notice as it
        // follows; both arrive with the project already modified.
        const std::vector<Told> expected {
            { ProjectChange::PlacementsChanged, "Hall", true },
            { ProjectChange::ViewStateChanged, "", true },
        };
        EXPECT_EQ(told, expected);
        QStringList order;
        for (int s = 1; s <= 3; ++s) {
            if (c.kind == RoomElement::Object && hall().placedObjects.isUsed(s))
                order << hall().placedObjects.at(s).instance;
            if (c.kind == RoomElement::Character && p.roomChars.isUsed(s))
                order << p.roomChars.at(s).instance;
        }
        EXPECT_EQ(order, c.order);
        EXPECT_TRUE(doc.isModified());
        // The session followed its script: the recent entry and the key shown
        // name the placement where it is now, or nothing once it is gone.
        QString followed;
        // The key the session should now hold, built the same way the editor builds its script
        // keys.
        if (c.followedTo)
            followed = c.kind == RoomElement::Object
                ? ScriptKey::placedObject("Hall", c.followedTo).toString()
                : ScriptKey::placedCharacter(c.followedTo).toString();
        int entries = 0;
        for (int i = 1; i <= kRecentScripts; ++i)
            entries += !session.recent(i).key.isEmpty();
        // One recent entry remains when the placement survived, none when it was deleted.
        EXPECT_EQ(entries, c.followedTo ? 1 : 0);
        EXPECT_EQ(session.recent(1).key, followed);
        EXPECT_EQ(session.currentKey(), followed);
    }
}

TEST_F(RoomEditorTest, ASelectionWhoseSlotChangedHandsNamesNothing)
{
    p.silentDelete = true;
    place(1, "a", "Lamp", { 0, 0 });
    place(2, "b", "Lamp", { 100, 0 });
    click({ 5, 5 });
    // Deleted elsewhere; another object took the slot.
    hall().placedObjects.free(1);
    // The slot is freed and taken again outside the editor, so the selection names the slot but
    // not the same placement.
    place(1, "z", "Lamp", { 0, 0 });
    // validSelection drops a selection whose slot no longer holds what was selected. Delete, the
    // arrows, to front and lock then all do nothing, and keyDown reports the keys as unhandled.
    EXPECT_TRUE(editor.validSelection().isNone());
    EXPECT_FALSE(editor.keyDown(Qt::Key_Delete));
    EXPECT_FALSE(editor.keyDown(Qt::Key_Right));
    editor.setSelectedToFront();
    editor.setObjectLocked(true);
    EXPECT_EQ(hall().placedObjects.at(1).instance, "z");
    EXPECT_FALSE(hall().placedObjects.at(1).locked);
    EXPECT_EQ(hall().placedObjects.count(), 2);
}

TEST_F(RoomEditorTest, SetToBackAndFrontTakeTheSelectionAlong)
{
    place(1, "a", "Lamp", { 0, 0 });
    place(2, "b", "Lamp", { 100, 0 });
    place(3, "c", "Lamp", { 200, 0 });
    // Selects b in slot 2.
    click({ 105, 5 });
    // To back moves b into slot 1 and shifts a up to 2; the selection follows b.
    editor.setSelectedToBack();
    EXPECT_EQ(hall().placedObjects.at(1).instance, "b");
    EXPECT_EQ(hall().placedObjects.at(2).instance, "a");
    EXPECT_EQ(editor.selected().toString(), "obj1");
    // To front moves b into the last used slot, 3, and c shifts down to 2; the selection follows
    // again.
    editor.setSelectedToFront();
    EXPECT_EQ(hall().placedObjects.at(3).instance, "b");
    EXPECT_EQ(hall().placedObjects.at(2).instance, "c");
    EXPECT_EQ(editor.selected().toString(), "obj3");
    editor.setObjectLocked(true);
    EXPECT_TRUE(hall().placedObjects.at(3).locked);

    placeChar(1, "x", { 0, 300 });
    placeChar(2, "y", { 100, 300 });
    // z stands in Yard but still takes a character slot: character slots are shared by all rooms.
    placeChar(3, "z", { 0, 0 }, "Yard");
    click({ 105, 305 });
    editor.setSelectedToBack();
    EXPECT_EQ(p.roomChars.at(1).instance, "y");
    EXPECT_EQ(editor.selected().toString(), "chr1");
    // y goes to slot 3, past z in Yard, and z drops to slot 2.
    editor.setSelectedToFront();
    EXPECT_EQ(p.roomChars.at(3).instance, "y");
    EXPECT_EQ(p.roomChars.at(2).instance, "z");
    EXPECT_EQ(editor.selected().toString(), "chr3");
}

// --- Undo -------------------------------------------------------------------

TEST_F(RoomEditorTest, EveryUndoKindRestoresWhatItRecorded)
{
    // Hall (1280 x 480) holds the table (slot 1, behind, out of the way) and
    // the lamp (slot 2, sorted at row 12); the characters are ann (slot 1,
    // in Yard) and bob (slot 2). Each drag is one step that takes what it
    // grabbed to where `lands` says, often an edge of the room; undoing the
    // steps one by one gives back the whole placements as they were before
    // each, every object and character slot by slot.
    struct Drag
    {
        QPoint grab, to; // room points
        // A trailing space ends the match at a whole number, so "at 1269,400 " cannot match 4000
        // or 4001.
        std::string lands; // a line of what the placements show afterwards
    };
    struct Case
    {
        const char *name;
        Game game;
        QPoint scroll;
        TPoint lamp, bob;
        std::vector<Drag> drags;
    };
    // In the first case the lamp at (300,140) is grabbed at (310,180) and moved by (20,10) to
    // (320,150). The character case stops at 0 on the left and top but ten pixels short of 1280
    // and 480 on the right and bottom. The small game's cases reach the same room edges through
    // the magnified panel.
    const Case cases[] = {
        { "objectTwiceThenCharacterThenDepthHandle",
          kMidGame,
          { 200, 40 },
          { 300, 140 },
          { 600, 140 },
          { { { 310, 180 }, { 330, 190 }, "object 2 lamp of Lamp at 320,150 viewpoint 6" },
            { { 331, 190 }, { 341, 200 }, "object 2 lamp of Lamp at 330,160 viewpoint 6" },
            { { 610, 150 }, { 620, 170 }, "character 2 bob of Bob in Hall at 610,160" },
            // The handle of row 12, at the moved lamp's left edge.
            { { 331, 115 },
              { 331, 145 },
              "object 2 lamp of Lamp at 330,160 viewpoint 7 middleplus 15" } } },
        { "objectToTheLeftAndTopEdges",
          kMidGame,
          { 40, 30 },
          { 60, 70 },
          { 600, 140 },
          { { { 70, 80 }, { -19, 80 }, "object 2 lamp of Lamp at -29,70 " },
            { { -20, 80 }, { -20, -39 }, "object 2 lamp of Lamp at -29,-49 " } } },
        { "objectToTheRightAndBottomEdges",
          kMidGame,
          { 640, 0 },
          { 1200, 400 },
          { 600, 140 },
          { { { 1210, 410 }, { 1279, 410 }, "object 2 lamp of Lamp at 1269,400 " },
            { { 1275, 410 }, { 1275, 479 }, "object 2 lamp of Lamp at 1269,469 " } } },
        { "characterToEveryEdge",
          kMidGame,
          { 300, 0 },
          { 60, 70 },
          { 600, 200 },
          { { { 610, 210 }, { 10, 210 }, "character 2 bob of Bob in Hall at 0,200 " },
            { { 10, 210 }, { 10, 10 }, "character 2 bob of Bob in Hall at 0,0 " },
            { { 10, 10 }, { 1279, 10 }, "character 2 bob of Bob in Hall at 1269,0 " },
            { { 1279, 10 }, { 1279, 479 }, "character 2 bob of Bob in Hall at 1269,469 " } } },
        { "depthHandleToTheFirstAndLastRows",
          kMidGame,
          { 400, 0 },
          { 500, 300 },
          { 600, 140 },
          { { { 501, 115 },
              { 501, -400 },
              "object 2 lamp of Lamp at 500,300 viewpoint 1 middleplus 2 " },
            // The room's last row: 480 / 10.
            { { 501, 15 },
              { 501, 1000 },
              "object 2 lamp of Lamp at 500,300 viewpoint 24 middleplus 48 " } } },
        { "smallGameObjectToTheRightAndBottomEdges",
          kLowestGame,
          { 960, 240 },
          { 1200, 380 },
          { 600, 140 },
          { { { 1211, 391 }, { 1280, 391 }, "object 2 lamp of Lamp at 1269,380 " },
            { { 1275, 391 }, { 1275, 480 }, "object 2 lamp of Lamp at 1269,469 " } } },
        { "smallGameCharacterToTheLeftAndTopEdges",
          kLowestGame,
          { 100, 60 },
          { 600, 300 },
          { 120, 80 },
          { { { 131, 91 }, { 11, 91 }, "character 2 bob of Bob in Hall at 0,80 " },
            { { 11, 91 }, { 11, 11 }, "character 2 bob of Bob in Hall at 0,0 " } } },
        { "smallGameDepthHandleToTheFirstAndLastRows",
          kLowestGame,
          { 600, 20 },
          { 700, 100 },
          { 120, 80 },
          // Rows are 5 pixels high; the handle of row 12 is at 57, that of
          // row 2 at 7, and the last row is the 96th.
          { { { 701, 57 },
              { 701, -1000 },
              "object 2 lamp of Lamp at 700,100 viewpoint 1 middleplus 2 " },
            { { 701, 7 },
              { 701, 2000 },
              "object 2 lamp of Lamp at 700,100 viewpoint 48 middleplus 96 " } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the screen, the walk cells and the magnification that panelAt uses.
        setGame(c.game);
        hall().placedObjects.clear();
        p.roomChars.clear();
        // Reopening Hall also empties the position undo, so each case counts its own steps.
        open("Hall"); // a fresh undo stack
        // The table sits behind, out of every drag's way, and ann stands in Yard. Both are in the
        // snapshot and must come back unchanged.
        place(1, "table", "Table", { 900, 300 }, 0);
        PlacedObject &lamp = place(2, "lamp", "Lamp", c.lamp, 1);
        lamp.middleplus = 12;
        lamp.viewpoint = 6;
        placeChar(1, "ann", { 100, 100 }, "Yard");
        placeChar(2, "bob", c.bob);
        editor.setScroll(c.scroll);
        std::vector<std::string> before;
        for (const Drag &d : c.drags) {
            // The snapshot taken before each drag is what the matching undo must restore.
            before.push_back(placements());
            drag(panelAt(d.grab), panelAt(d.to));
            EXPECT_THAT(placements(), testing::HasSubstr(d.lands));
            // One undo entry per drag so far.
            EXPECT_EQ(editor.positionUndo().count(), int(before.size()));
        }
        while (!before.empty()) {
            SCOPED_TRACE(testing::Message() << "undoing step " << before.size());
            // A saved notice clears the flag, so each undo must mark the project modified again.
            doc.notify(ProjectChange::ProjectSaved);
            std::vector<ProjectChange::Kind> told;
            const auto connection =
                QObject::connect(&doc, &ProjectDocument::changed,
                                 [&](const ProjectChange &change) { told.push_back(change.kind); });
            // Undoing goes back step by step, last drag first, each step restoring the whole
            // placement text.
            editor.undoPosition();
            QObject::disconnect(connection);
            EXPECT_EQ(placements(), before.back());
            // Each undo sends exactly one placement notice.
            EXPECT_EQ(told, std::vector { ProjectChange::PlacementsChanged });
            EXPECT_TRUE(doc.isModified());
            before.pop_back();
        }
        EXPECT_FALSE(editor.positionUndo().canUndo());
    }

    // A drag back to where it started records nothing.
    drag(panelAt({ 710, 130 }), panelAt({ 710, 130 }));
    EXPECT_FALSE(editor.positionUndo().canUndo());
}

TEST_F(RoomEditorTest, PositionUndoFollowsItsPlacementAcrossReordering)
{
    place(1, "a", "Lamp", { 0, 0 });
    PlacedObject &b = place(2, "b", "Lamp", { 200, 0 });
    drag({ 205, 5 }, { 255, 5 });
    EXPECT_EQ(b.position.x, 250);
    editor.setSelectedToBack(); // b to slot 1, a to slot 2
    editor.undoPosition();
    EXPECT_EQ(hall().placedObjects.at(1).position.x, 200);
    EXPECT_EQ(hall().placedObjects.at(2).position.x, 0);

    // An undo of a placement that is gone changes nothing.
    p.silentDelete = true;
    drag({ 205, 5 }, { 305, 5 });
    editor.removeSelectedObject();
    editor.undoPosition();
    EXPECT_EQ(hall().placedObjects.at(1).instance, "a");
    EXPECT_EQ(hall().placedObjects.at(1).position.x, 0);
}

// --- Walkmap mode -----------------------------------------------------------

TEST_F(RoomEditorTest, PenStrokesPaintTheirShapeAndUndoOneStrokeAtATime)
{
    // The room is the walk map's size (twice as wide as high): with the
    // double walk map 192 x 96 cells, without it 96 x 48 twice as large.
    // Every edge of the map is in reach, the right and bottom ones through
    // a scrolled view. The block pen paints a free map, the free pen a
    // blocked one; both carry scripts in their corners, which no stroke and
    // no undo touches.
    editor.setMode(RoomMode::Walkmap);
    // The panel point over the middle of a cell.
    const auto over = [&](int column, int row) {
        // The middle of a cell: cell 10, column 1 gives 5. Cells are 10 in the double map and 20
        // otherwise in the mid game.
        const int cell = int(hall().doubleWalkmap ? p.walkCellDouble : p.walkCell);
        return panelAt({ column * cell - cell / 2, row * cell - cell / 2 });
    };
    // The set of cells whose blocked flag differs from before, over the whole stored map.
    const auto cellsTurned = [&](const WalkMap &before) {
        std::set<std::pair<int, int>> cells;
        for (int x = 0; x < WalkMap::width; ++x)
            for (int y = 0; y < WalkMap::height; ++y)
                if (hall().walkmap.blocked(x, y) != before.blocked(x, y))
                    cells.insert({ x, y });
        return cells;
    };
    struct Case
    {
        Game game;
        bool doubleMap;
        WalkPen pen;
        int size;
        QPoint scroll;
        int column, row;
        std::set<std::pair<int, int>> painted; // what lies inside the map
    };
    const WalkPen kBlock = WalkPen::Block, kFree = WalkPen::Free;
    // Size 3 paints a cross of arm 2 less one side and a diagonal, clipped by the map's edges;
    // size 2 a plus of arm 1; size 1 a single cell. In the double map, at (1,1) size 3 leaves
    // (1,1), (2,1), (3,1), (1,2), (1,3) and (2,2).
    const Case cases[] = {
        { kMidGame,
          true,
          kBlock,
          3,
          { 0, 0 },
          1,
          1,
          { { 1, 1 }, { 2, 1 }, { 3, 1 }, { 1, 2 }, { 1, 3 }, { 2, 2 } } },
        { kMidGame,
          true,
          kBlock,
          3,
          { 1280, 480 },
          192,
          96,
          { { 192, 96 }, { 191, 96 }, { 190, 96 }, { 192, 95 }, { 192, 94 }, { 191, 95 } } },
        { kMidGame,
          true,
          kBlock,
          2,
          { 1280, 300 },
          192,
          37,
          { { 192, 37 }, { 191, 37 }, { 192, 36 }, { 192, 38 } } },
        { kMidGame,
          true,
          kBlock,
          2,
          { 700, 480 },
          123,
          96,
          { { 123, 96 }, { 122, 96 }, { 124, 96 }, { 123, 95 } } },
        { kMidGame, true, kBlock, 1, { 1280, 0 }, 192, 1, { { 192, 1 } } },
        { kMidGame, true, kBlock, 1, { 0, 480 }, 1, 96, { { 1, 96 } } },
        { kMidGame,
          true,
          kFree,
          3,
          { 1280, 0 },
          192,
          1,
          { { 192, 1 }, { 191, 1 }, { 190, 1 }, { 192, 2 }, { 192, 3 }, { 191, 2 } } },
        { kMidGame, true, kFree, 2, { 0, 480 }, 1, 96, { { 1, 96 }, { 2, 96 }, { 1, 95 } } },
        // Without the double walk map the pen still paints the whole
        // shape where it lies in the 192 x 96 cells.
        { kMidGame,
          false,
          kBlock,
          3,
          { 1280, 480 },
          96,
          48,
          { { 96, 48 },
            { 95, 48 },
            { 94, 48 },
            { 97, 48 },
            { 98, 48 },
            { 96, 46 },
            { 96, 47 },
            { 96, 49 },
            { 96, 50 },
            { 95, 47 },
            { 95, 49 },
            { 97, 47 },
            { 97, 49 } } },
        { kMidGame,
          false,
          kFree,
          2,
          { 0, 480 },
          1,
          48,
          { { 1, 48 }, { 2, 48 }, { 1, 47 }, { 1, 49 } } },
        { kMidGame,
          false,
          kBlock,
          2,
          { 1280, 0 },
          96,
          1,
          { { 96, 1 }, { 95, 1 }, { 97, 1 }, { 96, 2 } } },
        { kMidGame, false, kFree, 1, { 0, 0 }, 1, 1, { { 1, 1 } } },
        // A small game halves the pointer.
        { kLowestGame,
          true,
          kBlock,
          3,
          { 640, 240 },
          192,
          96,
          { { 192, 96 }, { 191, 96 }, { 190, 96 }, { 192, 95 }, { 192, 94 }, { 191, 95 } } },
        { kLowestGame, true, kFree, 2, { 0, 0 }, 1, 1, { { 1, 1 }, { 2, 1 }, { 1, 2 } } },
        { kLowestGame, true, kBlock, 1, { 0, 240 }, 1, 96, { { 1, 96 } } },
        { kLowestGame, true, kFree, 1, { 640, 0 }, 192, 1, { { 192, 1 } } },
        { kLowestGame,
          false,
          kFree,
          3,
          { 640, 240 },
          96,
          48,
          { { 96, 48 },
            { 95, 48 },
            { 94, 48 },
            { 97, 48 },
            { 98, 48 },
            { 96, 46 },
            { 96, 47 },
            { 96, 49 },
            { 96, 50 },
            { 95, 47 },
            { 95, 49 },
            { 97, 47 },
            { 97, 49 } } },
        { kLowestGame,
          false,
          kBlock,
          3,
          { 0, 0 },
          1,
          1,
          { { 1, 1 }, { 2, 1 }, { 3, 1 }, { 1, 2 }, { 1, 3 }, { 2, 2 } } },
        { kLowestGame,
          false,
          kFree,
          2,
          { 640, 0 },
          96,
          1,
          { { 96, 1 }, { 95, 1 }, { 97, 1 }, { 96, 2 } } },
        { kLowestGame,
          false,
          kBlock,
          2,
          { 0, 240 },
          1,
          48,
          { { 1, 48 }, { 2, 48 }, { 1, 47 }, { 1, 49 } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.game.name << (c.doubleMap ? " double" : " single")
                                        << (c.pen == kBlock ? " block" : " free") << " size "
                                        << c.size << " at " << c.column << "," << c.row);
        setGame(c.game);
        // The room is 96 walk cells by 48, 1920 x 960 in the mid game and 960 x 480 in the small
        // one.
        hall().width = 96 * p.walkCell;
        hall().height = 48 * p.walkCell;
        hall().doubleWalkmap = c.doubleMap;
        // The Free pen starts on a blocked map and the Block pen on an open one, so every painted
        // cell turns.
        hall().walkmap.setAllBlocked(c.pen == kFree);
        // Scripts in four corners and the middle must survive both the stroke and its undo;
        // walkmapText compares them too.
        for (QPoint cell : { QPoint(1, 1), QPoint(192, 96), QPoint(96, 48), QPoint(192, 1) })
            hall().walkmap.setScript(
                cell.x(), cell.y(),
                { QStringLiteral("on (enter) %1,%2").arg(cell.x()).arg(cell.y()) });
        // Opening the room empties the walk map undo.
        open("Hall"); // a fresh undo stack
        editor.setPen(c.pen);
        editor.setPenSize(c.size);
        editor.setScroll(c.scroll);
        const WalkMap before = hall().walkmap;
        stroke({ over(c.column, c.row) });
        // The pointer's cell is checked as well, so a stroke that lands on the wrong cell fails
        // even where its shape would match.
        EXPECT_EQ(editor.cursorCell(), QPoint(c.column, c.row));
        EXPECT_EQ(cellsTurned(before), c.painted);
        EXPECT_EQ(editor.walkmapUndo().count(), 1);

        // A saved notice clears the flag, so the undo must mark the project modified again.
        doc.notify(ProjectChange::ProjectSaved);
        std::vector<ProjectChange::Kind> told;
        const auto connection =
            QObject::connect(&doc, &ProjectDocument::changed,
                             [&](const ProjectChange &change) { told.push_back(change.kind); });
        editor.undoWalkmap();
        QObject::disconnect(connection);
        EXPECT_EQ(roomstate::walkmapText(hall().walkmap), roomstate::walkmapText(before));
        // Undoing a walk map stroke tells the document of a room edit.
        EXPECT_EQ(told, std::vector { ProjectChange::ElementEdited });
        EXPECT_TRUE(doc.isModified());
    }

    setGame(kMidGame);
    // A larger room, with the view scrolled into its middle.
    hall().width = 1920;
    hall().height = 960;
    hall().doubleWalkmap = true;
    open("Hall"); // a fresh undo stack
    hall().walkmap.setAllBlocked(false);
    editor.setPen(WalkPen::Block);
    editor.setScroll({ 1000, 300 });
    editor.setPenSize(2);
    const WalkMap empty = hall().walkmap;
    // The two points give two five-cell crosses, ten cells in all, and nothing is painted between
    // them: (123,42) stays open.
    stroke({ over(121, 42), over(125, 42) }); // two crosses
    EXPECT_EQ(blockedCount(), 10);
    EXPECT_TRUE(hall().walkmap.blocked(126, 42));
    EXPECT_TRUE(hall().walkmap.blocked(121, 43));
    const WalkMap crosses = hall().walkmap;
    editor.setPen(WalkPen::Free);
    editor.setPenSize(1);
    stroke({ over(125, 42) });
    EXPECT_FALSE(hall().walkmap.blocked(125, 42));

    // Each stroke is one undo entry, and undo goes back one stroke at a time.
    EXPECT_EQ(editor.walkmapUndo().count(), 2);
    editor.undoWalkmap();
    EXPECT_EQ(roomstate::walkmapText(hall().walkmap), roomstate::walkmapText(crosses));
    editor.undoWalkmap();
    EXPECT_EQ(roomstate::walkmapText(hall().walkmap), roomstate::walkmapText(empty));
    EXPECT_FALSE(editor.walkmapUndo().canUndo());
}

TEST_F(RoomEditorTest, CellScriptsAreCopiedPastedErasedAndOpened)
{
    editor.setMode(RoomMode::Walkmap);
    hall().walkmap.setScript(3, 5, { "on (enter)" });
    hall().walkmap.setScript(5, 3, { "on (leave)" }); // the mirror cell
    // Cell (3,5): (50 - 10) / 20 is 2, then counted from 1; (90 - 10) / 20 is 4, then 5.
    editor.mouseMove({ 50, 90 }, Qt::NoButton); // cell (3, 5)
    // A right press on the walk map returns the pen menu, and with a script under the pointer
    // copying is allowed.
    EXPECT_EQ(editor.mouseDown({ 50, 90 }, Qt::RightButton), RoomMenu::WalkmapPen);
    EXPECT_TRUE(editor.canCopyScript());
    editor.copyScript();
    EXPECT_EQ(editor.copiedScriptCell(), QPoint(3, 5));

    editor.setPen(WalkPen::ScriptPaste);
    // Choosing the paste pen sets its size to 1.
    EXPECT_EQ(editor.penSize(), 1);
    stroke({ { 70, 30 }, { 90, 30 } }); // cells (4, 2) and (5, 2)
    EXPECT_EQ(cellScript(4, 2), QStringList { "on (enter)" });
    EXPECT_EQ(cellScript(5, 2), QStringList { "on (enter)" });
    EXPECT_FALSE(editor.walkmapUndo().canUndo()); // script pens keep no undo

    editor.setPen(WalkPen::ScriptErase);
    // Choosing the erase pen hands "free" to the script window.
    EXPECT_EQ(doc.handovers().script, "free");
    stroke({ { 50, 90 } });
    EXPECT_FALSE(hall().walkmap.hasScript(3, 5));
    // Only the cell under the pointer is erased; the mirrored cell (5,3) keeps its script.
    EXPECT_TRUE(hall().walkmap.hasScript(5, 3));
    // Erasing the copied cell's script cancels the copy, so pasting is no longer possible.
    EXPECT_EQ(editor.copiedScriptCell(), QPoint(-1, -1));
    EXPECT_FALSE(editor.canPasteScript());

    // A double click opens (and makes) the cell's script, not with a script pen.
    editor.mouseMove({ 150, 90 }, Qt::NoButton); // cell (8, 5)
    // With a script pen active a double click does nothing.
    editor.doubleClick();
    EXPECT_FALSE(hall().walkmap.hasScript(8, 5));
    editor.setPen(WalkPen::Free);
    editor.doubleClick();
    // With the Free pen it makes the script for (8,5) and hands over that cell's key.
    EXPECT_TRUE(hall().walkmap.hasScript(8, 5));
    EXPECT_FALSE(hall().walkmap.hasScript(5, 8));
    EXPECT_EQ(doc.handovers().script, "5008005Hall");
}

TEST_F(RoomEditorTest, PastingACopyWhoseCellLostItsScriptCancelsTheCopy)
{
    editor.setMode(RoomMode::Walkmap);
    hall().walkmap.setScript(3, 5, { "x" });
    editor.mouseMove({ 50, 90 }, Qt::NoButton);
    editor.copyScript();
    // The copied cell loses its script after the copy was made.
    hall().walkmap.clearScript(3, 5);
    editor.setPen(WalkPen::ScriptPaste);
    stroke({ { 70, 30 } });
    EXPECT_FALSE(hall().walkmap.hasScript(4, 2));
    // The paste writes nothing and drops the copy.
    EXPECT_EQ(editor.copiedScriptCell(), QPoint(-1, -1));
}

TEST_F(RoomEditorTest, PastingIntoTheCellTheScriptEditorShowsReloadsIt)
{
    editor.setMode(RoomMode::Walkmap);
    hall().walkmap.setScript(3, 5, { "copied" });
    hall().walkmap.setScript(4, 2, { "old" });
    ScriptSession session(doc, doc.handovers().script);
    // The session is pointed at cell (4,2) and loads "old".
    doc.writeHandover(HandoverSlot::Script, "5004002Hall");
    session.poll();
    ASSERT_EQ(session.lines(), QStringList { "old" });
    editor.mouseMove({ 50, 90 }, Qt::NoButton);
    editor.copyScript();
    editor.setPen(WalkPen::ScriptPaste);
    stroke({ { 70, 30 } });
    // Pasting into that same cell reloads the session, so it shows the new lines rather than
    // keeping "old".
    EXPECT_EQ(session.lines(), QStringList { "copied" });
    session.release(); // stores what it shows
    EXPECT_EQ(cellScript(4, 2), QStringList { "copied" });
}

// --- Depth, effects, inventory field, camera ---------------------------------

TEST_F(RoomEditorTest, DepthLinesAreDraggedBetweenEachOtherAndTheRoomsLastRow)
{
    // Depth lines are dragged in whole rows of the walk cell, 20 pixels in the mid game.
    editor.setMode(RoomMode::Depth);
    editor.setPanelSize({ 640, 360 });
    // The view shows the room's last rows. The lowest game draws the rows
    // 20 panel pixels apart too, with its scroll counted twice, so in both
    // row r is under panel y = 20 r - 130 .. 20 r - 111; its rooms have
    // half the height in cells of 10 pixels.
    const struct
    {
        Game game;
        QPoint scroll;
        int height;
    } games[] = { { kMidGame, { 150, 120 }, 480 }, { kLowestGame, { 150, 60 }, 240 } };
    const auto rowY = [](int row) {
        // Inside the row's band on the panel, so a grab at rowY(r) hits row r's line.
        return 20 * row - 120;
    };
    // Line 1 stays between row 1 and line 2, line 2 between line 1 and the
    // room's last row (480 / 20 = 24 and 240 / 10 = 24), both ends
    // exclusive.
    const struct
    {
        const char *what;
        int grabRow, toRow;
        int line1, line2;
    } cases[] = {
        { "line 1 onto line 2", 8, 12, 8, 12 },
        { "line 1 just above line 2", 8, 11, 11, 12 },
        { "line 1 to row 0", 8, 0, 8, 12 },
        { "line 1 to row 1", 8, 1, 1, 12 },
        { "line 2 onto line 1", 12, 8, 8, 12 },
        { "line 2 just below line 1", 12, 9, 8, 9 },
        { "line 2 to the room's last row", 12, 24, 8, 12 },
        { "line 2 to the row above it", 12, 23, 8, 23 },
    };
    for (const auto &g : games) {
        setGame(g.game);
        hall().height = g.height;
        editor.setScroll(g.scroll);
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << g.game.name << ": " << c.what);
            // Both lines are reset before each case.
            hall().deepline1 = 8;
            hall().deepline2 = 12;
            // A drag that would land on or past the other line, or reach row 0 or the last row,
            // leaves the dragged line where it was.
            drag({ 300, rowY(c.grabRow) }, { 300, rowY(c.toRow) });
            EXPECT_EQ(hall().deepline1, c.line1);
            EXPECT_EQ(hall().deepline2, c.line2);
        }
    }
}

TEST_F(RoomEditorTest, EffectsShapesMoveWholeOnlyInsideTheRoomAndCornersPerAxis)
{
    editor.setMode(RoomMode::Effects);
    // The pointer is in panel pixels, the shape in room pixels.
    const int sx = 250, sy = 30;
    // The pointer is given in panel pixels, the shape in room pixels, so each grab subtracts the
    // scroll.
    editor.setPanelSize({ 640, 360 });
    editor.setScroll({ sx, sy });
    EffectShape &fx = hall().fxshape[2];
    fx.active = true;
    fx.corners[1] = { 300, 90 };
    fx.corners[2] = { 420, 90 };
    fx.corners[3] = { 420, 210 };
    fx.corners[4] = { 300, 210 };
    // The drag centre lies in the middle of the 300..420 x 90..210 box, at (360,150).
    p.updateShapeCentre(1, 2);
    ASSERT_EQ(fx.dragCentre, (TPoint { 360, 150 }));
    // A grab on the centre moves every corner by (20,-10).
    drag({ 360 - sx, 150 - sy }, { 380 - sx, 140 - sy });
    EXPECT_EQ(fx.corners[1], (TPoint { 320, 80 }));
    EXPECT_EQ(fx.corners[3], (TPoint { 440, 200 }));
    EXPECT_EQ(fx.corners[4], (TPoint { 320, 200 }));
    EXPECT_EQ(fx.dragCentre, (TPoint { 380, 140 }));
    // Upwards would take the top corners out of the room: only x moves.
    drag({ 380 - sx, 140 - sy }, { 390 - sx, 40 - sy });
    EXPECT_EQ(fx.corners[1], (TPoint { 330, 80 }));
    // A corner alone is refused per axis.
    drag({ 330 - sx, 80 - sy }, { 10 - sx, -200 - sy });
    EXPECT_EQ(fx.corners[1], (TPoint { 10, 80 }));
    EXPECT_EQ(fx.corners[2], (TPoint { 450, 80 })) << "the other corners stay";
    // The last corner is a handle too, and bounds the whole shape as the
    // others do: 20 pixels to the left would take it out of the room.
    drag({ 330 - sx, 200 - sy }, { 335 - sx, 207 - sy });
    EXPECT_EQ(fx.corners[4], (TPoint { 335, 207 }));
    fx.corners[1] = { 300, 90 };
    fx.corners[4] = { 15, 210 };
    p.updateShapeCentre(1, 2);
    const TPoint centre = fx.dragCentre;
    // Moving the whole shape 20 left would take corner 4 from x 15 to -5, so only y moves, by 10.
    drag({ centre.x - sx, centre.y - sy }, { centre.x - 20 - sx, centre.y + 10 - sy });
    EXPECT_EQ(fx.corners[4], (TPoint { 15, 220 }));
    EXPECT_EQ(fx.corners[1], (TPoint { 300, 100 }));

    // Each edge of the room, wider than high, bounds each corner and the
    // whole shape on its own axis: a value on the edge is refused, one a
    // pixel inside it taken, in a game of either scale.
    const TPoint quad[] = { {}, { 300, 90 }, { 430, 80 }, { 450, 220 }, { 290, 200 } };
    const struct
    {
        TPoint to;
        bool xTaken, yTaken;
    } cornerMoves[] = {
        { { 0, 479 }, false, true },
        { { 1, 480 }, true, false },
        { { 1280, 1 }, false, true },
        { { 1279, 0 }, true, false },
    };
    // The shape spans x 290 to 450 and y 80 to 220.
    const struct
    {
        TPoint by, moved;
    } centreMoves[] = {
        { { -290, 259 }, { 0, 259 } },
        { { -289, 260 }, { -289, 0 } },
        { { 830, -79 }, { 0, -79 } },
        { { 829, -80 }, { 829, 0 } },
    };
    for (const Game &game : { kMidGame, kLowestGame }) {
        setGame(game);
        const auto panelAt = [&](TPoint roomPos) {
            // The small game's magnification of 2 doubles the panel offsets.
            return QPoint(roomPos.x - sx, roomPos.y - sy) * game.magnification;
        };
        // Each move starts from the same corners, and the centre is recomputed from them.
        const auto reset = [&] {
            for (int k = 1; k <= 4; ++k)
                fx.corners[k] = quad[k];
            p.updateShapeCentre(1, 2);
        };
        for (int k = 1; k <= 4; ++k) {
            for (const auto &m : cornerMoves) {
                SCOPED_TRACE(testing::Message()
                             << game.name << ": corner " << k << " to " << m.to.x << "," << m.to.y);
                reset();
                drag(panelAt(quad[k]), panelAt(m.to));
                for (int other = 1; other <= 4; ++other) {
                    const TPoint expected = other != k
                        ? quad[other]
                        : TPoint { m.xTaken ? m.to.x : quad[k].x, m.yTaken ? m.to.y : quad[k].y };
                    EXPECT_EQ(fx.corners[other], expected) << "corner " << other;
                }
            }
        }
        for (const auto &m : centreMoves) {
            SCOPED_TRACE(testing::Message()
                         << game.name << ": centre by " << m.by.x << "," << m.by.y);
            reset();
            const TPoint from = fx.dragCentre;
            drag(panelAt(from), panelAt({ from.x + m.by.x, from.y + m.by.y }));
            for (int k = 1; k <= 4; ++k)
                EXPECT_EQ(fx.corners[k], (TPoint { quad[k].x + m.moved.x, quad[k].y + m.moved.y }))
                    << "corner " << k;
        }
    }
    setGame(kMidGame);

    // What a press takes: the centre (368, 148) within 11 pixels either way,
    // a corner within 6, the wall mirror's line (row 12, y 240) within 6 of
    // it and of the centre's x, all edges exclusive. A drag by (20, 40)
    // shows which: the whole shape, corner 3 alone, or the line by two rows.
    enum Grabbed { Nothing, Centre, Corner3, Line };
    // Only a wall mirror has the middle line as a handle.
    fx.style = EffectStyle::WallMirror;
    const struct
    {
        TPoint at;
        Grabbed grabbed;
    } handles[] = {
        { { 358, 138 }, Centre },  { { 378, 158 }, Centre },  { { 357, 148 }, Nothing },
        { { 379, 148 }, Nothing }, { { 368, 137 }, Nothing }, { { 368, 159 }, Nothing },
        { { 445, 215 }, Corner3 }, { { 455, 225 }, Corner3 }, { { 444, 220 }, Nothing },
        { { 456, 220 }, Nothing }, { { 450, 214 }, Nothing }, { { 450, 226 }, Nothing },
        { { 363, 235 }, Line },    { { 373, 245 }, Line },    { { 362, 240 }, Nothing },
        { { 374, 240 }, Nothing }, { { 368, 234 }, Nothing }, { { 368, 246 }, Nothing },
    };
    for (const auto &h : handles) {
        SCOPED_TRACE(testing::Message() << "pressed at " << h.at.x << "," << h.at.y);
        for (int k = 1; k <= 4; ++k)
            fx.corners[k] = quad[k];
        p.updateShapeCentre(1, 2);
        ASSERT_EQ(fx.dragCentre, (TPoint { 368, 148 }));
        // Row 12 is at y 240 with 20-pixel rows, so the drag's 40 pixels move the line two rows,
        // to 14.
        fx.middle = 12;
        const QPoint from(h.at.x - sx, h.at.y - sy);
        drag(from, from + QPoint(20, 40));
        // Only a grab on the line changes middle.
        EXPECT_EQ(fx.middle, h.grabbed == Line ? 14 : 12);
        for (int k = 1; k <= 4; ++k) {
            // A grab on the centre moves every corner, a grab on corner 3 moves that corner alone,
            // and anything else moves none.
            const bool moves = h.grabbed == Centre || (h.grabbed == Corner3 && k == 3);
            const TPoint expected = moves ? TPoint { quad[k].x + 20, quad[k].y + 40 } : quad[k];
            EXPECT_EQ(fx.corners[k], expected) << "corner " << k;
        }
    }

    // The wall mirror's line moves by whole rows, at least row 1.
    fx.style = EffectStyle::WallMirror;
    fx.middle = 10;
    p.updateShapeCentre(1, 2);
    const TPoint c = fx.dragCentre;
    // The line of row 10 is at y 200. A drag of 45 pixels moves it two whole rows, to 12.
    drag({ c.x - sx, 200 - sy }, { c.x - sx, 245 - sy });
    EXPECT_EQ(fx.middle, 12);
    // Dragged far up, the line stops at row 1.
    drag({ c.x - sx, 240 - sy }, { c.x - sx, -400 });
    EXPECT_EQ(fx.middle, 1);
    // At most the room's last row: 480 / 20.
    drag({ c.x - sx, 20 - sy }, { c.x - sx, 2000 });
    EXPECT_EQ(fx.middle, 24);
}

TEST_F(RoomEditorTest, InventoryFieldIsDrawnMovedResizedAndRemoved)
{
    editor.setMode(RoomMode::ItemField);
    // Cells 60 x 40 apart: icons 50 x 30 and a spacing of 10.
    hall().itemheight = 0.6;
    // A cell is the icon plus the spacing: 60 pixels across and 40 down.
    hall().itemspacing = 10;
    // The view is scrolled: the pointer is in panel pixels, the field in
    // room pixels.
    const int sx = 300, sy = 70;
    editor.setPanelSize({ 640, 360 });
    editor.setScroll({ sx, sy });
    // A band is counted in whole cells, less 25 pixels of its width.
    drag({ 100, 100 }, { 184, 160 }); // 59 / 60 columns: no field
    EXPECT_FALSE(hall().has_itemmap);
    drag({ 100, 100 }, { 400, 139 }); // 39 / 40 rows: no field
    EXPECT_FALSE(hall().has_itemmap);
    drag({ 100, 100 }, { 900, 500 }); // 775 / 60 and 400 / 40: at most 10 x 7
    ASSERT_TRUE(hall().has_itemmap);
    // The field is stored in room pixels: the press point plus the scroll.
    EXPECT_EQ(hall().itemmap, (ItemField { 100 + sx, 100 + sy, 10, 7 }));
    hall().has_itemmap = false;
    drag({ 100, 100 }, { 400, 200 }); // 275 / 60 columns, 100 / 40 rows
    EXPECT_EQ(hall().itemmap, (ItemField { 100 + sx, 100 + sy, 4, 2 }));

    // Moved, and kept inside the room: at least 0, at most 10 pixels short
    // of its right and bottom edges.
    const struct
    {
        QPoint from, by;
        ItemField moved;
    } moves[] = {
        { { 150, 120 }, { 20, -10 }, { 420, 160, 4, 2 } },
        { { 150, 120 }, { -1000, -1000 }, { 0, 0, 4, 2 } },
        { { 20 - sx, 20 - sy }, { 2000, 2000 }, { 1270, 470, 4, 2 } },
        { { 1280 - sx, 480 - sy }, { 420 - 1270, 160 - 470 }, { 420, 160, 4, 2 } },
    };
    for (const auto &m : moves) {
        drag(m.from, m.from + m.by);
        EXPECT_EQ(hall().itemmap, m.moved) << m.by.x() << "," << m.by.y();
    }

    // A press takes the field in a strip 30 pixels wider than its cells,
    // and the resize handle 15 to 35 pixels right of the last cell's lower
    // corner and 15 above to 5 below it, all edges exclusive. The field at
    // (420, 160) ends at (660, 240); a drag by (70, 50) moves it or adds a
    // column and a row.
    const ItemField placed { 420, 160, 4, 2 }, moved { 490, 210, 4, 2 }, resized { 420, 160, 5, 3 };
    // Whether a press moves the field, resizes it or does nothing shows in the result.
    const struct
    {
        TPoint at;
        ItemField after;
    } presses[] = {
        { { 421, 161 }, moved },   { { 420, 200 }, placed },  { { 500, 160 }, placed },
        { { 689, 224 }, moved },   { { 690, 200 }, placed },  { { 500, 240 }, placed },
        { { 676, 244 }, resized }, { { 694, 226 }, resized }, { { 675, 235 }, moved },
        { { 695, 235 }, placed },  { { 685, 245 }, placed },  { { 685, 225 }, moved },
    };
    for (const auto &c : presses) {
        hall().itemmap = placed;
        const QPoint from(c.at.x - sx, c.at.y - sy);
        drag(from, from + QPoint(70, 50));
        EXPECT_EQ(hall().itemmap, c.after) << "pressed at " << c.at.x << "," << c.at.y;
    }
    hall().itemmap = placed;

    // The resize handle sits right of the last cell's lower corner; the
    // field grows and shrinks by whole cells, between 1 x 1 and 10 x 7.
    const auto handle = [&] {
        const ItemField &f = hall().itemmap;
        // The middle of the resize handle: 25 pixels right of the last cell's edge and 5 above its
        // bottom.
        return QPoint(f.left + f.columns * 60 + 25 - sx, f.top + f.rows * 40 - 5 - sy);
    };
    // 130 / 60 is 2 columns and 90 / 40 is 2 rows.
    drag(handle(), handle() + QPoint(130, 90)); // 2 columns, 2 rows
    EXPECT_EQ(hall().itemmap, (ItemField { 420, 160, 6, 4 }));
    // The field is capped at 10 x 7.
    drag(handle(), handle() + QPoint(1000, 1000));
    EXPECT_EQ(hall().itemmap, (ItemField { 420, 160, 10, 7 }));
    // Dragged back past the start, it shrinks to 1 x 1.
    drag(handle(), { 0, 0 });
    EXPECT_EQ(hall().itemmap, (ItemField { 420, 160, 1, 1 }));

    // Sliders that leave no room per icon count a cell as one pixel.
    hall().itemwidth = 0;
    hall().itemspacing = 0;
    editor.mouseMove({ 130, 100 }, Qt::LeftButton);

    // In item field mode Delete asks whether to remove the field; the queued Yes removes it.
    msgs.answers << Messages::Answer::Yes;
    EXPECT_TRUE(editor.keyDown(Qt::Key_Delete));
    EXPECT_FALSE(hall().has_itemmap);
    EXPECT_EQ(msgs.lastText(), "Delete Inventoryfield?");
}

TEST_F(RoomEditorTest, InventoryFieldCellsFromTheFileAreAsLargeAsDrawn)
{
    // The view draws a cell at most 4096 pixels wide; a stored icon width of
    // 1e12 (5e13 pixels) must not wrap round to a small cell that fits the
    // band ten times.
    editor.setMode(RoomMode::ItemField);
    hall().itemwidth = 1e12;
    hall().itemheight = 1e12;
    hall().itemspacing = 0;
    // A cell wider than the whole band fits no column, so no field is made and nothing changes.
    drag({ 100, 100 }, { 900, 400 });
    EXPECT_FALSE(hall().has_itemmap);
    EXPECT_FALSE(doc.isModified());

    // A field stored far off at the int range's end: the pointer beside it
    // neither grabs nor resizes it, and nothing overflows.
    hall().has_itemmap = true;
    hall().itemmap = ItemField { INT_MAX - 10, 100, 10, 7 };
    // The field's own position is far past the pointer, so the drag neither moves nor resizes it.
    drag({ 300, 300 }, { 350, 350 });
    EXPECT_EQ(hall().itemmap, (ItemField { INT_MAX - 10, 100, 10, 7 }));
    EXPECT_FALSE(doc.isModified());
}

TEST_F(RoomEditorTest, CameraMovesInWholeCellsInsideTheRoom)
{
    editor.setMode(RoomMode::Camera);
    // A room taller than the 480 view, so the camera can move down as well.
    hall().height = 720;
    editor.setScroll({ 300, 100 });
    TPoint &cam = doc.session().camPos;
    cam = { 160, 60 };
    // The handle is the middle of the 840 x 480 camera, 200 x 100 pixels:
    // room (580, 300), panel (280, 200), its edges exclusive.
    const struct
    {
        QPoint at;
        bool onHandle;
    } handlePoints[] = {
        { { 380, 200 }, false }, { { 180, 200 }, false }, { { 280, 150 }, false },
        { { 280, 250 }, false }, { { 181, 151 }, true },  { { 379, 249 }, true },
    };
    // The handle is a 200 x 100 box around the camera's middle: cam plus half of the 840 x 480
    // view gives room (580,300), and minus the scroll gives panel (280,200). Its edges are not
    // hot.
    for (const auto &h : handlePoints) {
        editor.mouseMove(h.at, Qt::NoButton);
        EXPECT_EQ(editor.hover().toString(), h.onHandle ? "cam" : "")
            << h.at.x() << "," << h.at.y();
    }
    editor.mouseDown({ 379, 249 }, Qt::LeftButton);
    // Moves snap to whole cells of 20: 35 pixels is one cell and 45 is two, so the camera goes
    // from (160,60) to (180,100).
    editor.mouseMove({ 414, 294 }, Qt::LeftButton); // 35 and 45 pixels: one and two cells
    EXPECT_EQ(cam, (TPoint { 180, 100 }));
    // A far drag stops where the 840 x 480 camera meets the room's right and bottom edges.
    editor.mouseMove({ 2000, 900 }, Qt::LeftButton);
    EXPECT_EQ(cam, (TPoint { 1280 - 840, 720 - 480 }));
    editor.mouseUp({ 2000, 900 }, Qt::LeftButton);
    // The start position takes the camera's current position.
    editor.setStartPosition();
    EXPECT_EQ(hall().position, (TPoint { 440, 240 }));
    // Back past the room's top left corner: at least 0 either way. The
    // handle is now at room (860, 480), panel (560, 380).
    editor.mouseMove({ 560, 380 }, Qt::NoButton);
    ASSERT_EQ(editor.hover().toString(), "cam");
    editor.mouseDown({ 560, 380 }, Qt::LeftButton);
    editor.mouseMove({ -2000, -1500 }, Qt::LeftButton);
    editor.mouseUp({ -2000, -1500 }, Qt::LeftButton);
    EXPECT_EQ(cam, (TPoint { 0, 0 }));

    // Opening the room pulls a camera beyond its right and bottom edges in
    // by the game's screen, 640 x 480.
    cam = { 2000, 2000 };
    // Opening the room pulls the camera in by the 640 x 480 screen, not by the 840-wide view the
    // drags used.
    open("Hall");
    EXPECT_EQ(cam, (TPoint { 1280 - 640, 720 - 480 }));
}

TEST_F(RoomEditorTest, SwitchingModesClearsTheHover)
{
    place(1, "lamp", "Lamp", { 100, 100 });
    editor.mouseMove({ 110, 110 }, Qt::NoButton);
    ASSERT_FALSE(editor.hover().isNone());
    // Switching modes clears the hover and opens the mode's page; RoomMode::None goes back to the
    // contents page.
    editor.setMode(RoomMode::Depth);
    EXPECT_TRUE(editor.hover().isNone());
    EXPECT_EQ(editor.page(), PageDepth);
    editor.setMode(RoomMode::None);
    EXPECT_EQ(editor.page(), PageContents);
}

// --- Pages ------------------------------------------------------------------

TEST_F(RoomEditorTest, ShrinkingTheRoomPullsItsContentsBack)
{
    // Lamp and bob stand near the right and bottom of the 1280 x 480 room; other stands in Yard
    // and must not move.
    place(1, "lamp", "Lamp", { 1200, 400 }).viewpoint = 30;
    placeChar(1, "bob", { 1250, 470 });
    placeChar(2, "other", { 1250, 470 }, "Yard");
    // The start position and the camera lie a screen too low as well.
    hall().position = { 600, 100 };
    hall().deepline2 = 23;
    doc.session().camPos = { 640, 100 };
    // 32 cells of 20 make the room 640 wide. The lamp and bob are pulled back to 630, ten short of
    // the new edge. The start position and camera go to 0, since the room is narrower than the 840
    // view and only a screen high.
    editor.setRoomWidthCells(32); // 640 wide: narrower than the 840 view
    EXPECT_EQ(hall().width, 640);
    EXPECT_EQ(hall().placedObjects.at(1).position, (TPoint { 630, 400 }));
    EXPECT_EQ(p.roomChars.at(1).position, (TPoint { 630, 470 }));
    EXPECT_EQ(p.roomChars.at(2).position, (TPoint { 1250, 470 }));
    EXPECT_EQ(hall().position, (TPoint { 0, 0 }));
    EXPECT_EQ(doc.session().camPos, (TPoint { 0, 0 }));

    // 20 cells make the room 400 high. y values are pulled back to 390, the viewpoint to the new
    // last row 20, and deepline2 to 19, one row above it.
    editor.setRoomHeightCells(20); // 400 high
    EXPECT_EQ(hall().height, 400);
    EXPECT_EQ(hall().placedObjects.at(1).position.y, 390);
    EXPECT_EQ(p.roomChars.at(1).position.y, 390);
    EXPECT_EQ(doc.session().camPos.x, 0) << "the room is still a screen wide";
    EXPECT_EQ(hall().placedObjects.at(1).viewpoint, 20);
    EXPECT_EQ(hall().deepline2, 19);
    EXPECT_EQ(editor.roomWidthCells(), 32);
}

TEST_F(RoomEditorTest, ShrinkingPullsBackValuesAtTheIntLimitsToo)
{
    PlacedObject &far = place(1, "lamp", "Lamp", { 100, 100 });
    // Multiplying these values by the cell size would overflow int.
    far.viewpoint = INT_MAX; // times the cell would wrap below the height
    hall().deepline1 = INT_MAX - 1;
    hall().deepline2 = INT_MAX;
    std::vector<ProjectChange::Kind> kinds;
    QObject::connect(&doc, &ProjectDocument::changed,
                     [&](const ProjectChange &change) { kinds.push_back(change.kind); });
    // The values still come out clamped to the new rows, with one line kept above the other, and
    // one room notice is sent.
    editor.setRoomHeightCells(20); // 400 high
    EXPECT_EQ(far.viewpoint, 20);
    EXPECT_EQ(hall().deepline2, 19);
    EXPECT_EQ(hall().deepline1, 18);
    EXPECT_EQ(kinds, std::vector { ProjectChange::ElementEdited });
    EXPECT_TRUE(doc.isModified());
}

TEST_F(RoomEditorTest, SnappingPutsTheFeetOnTheMiddleOfTheirCell)
{
    PlacedCharacter &bob = placeChar(1, "bob", { 103, 95 });
    click({ 110, 110 });
    // Bob at (103,95) has his feet at (123,173), which lie in the cell centred at (130,170), so he
    // moves to (110,92).
    editor.snapCharacter();
    // Feet at (123, 173) -> cell centre (130, 170).
    EXPECT_EQ(bob.position, (TPoint { 110, 92 }));
    hall().doubleWalkmap = true;
    // With cells of 10 the feet, now at (130,170), sit on cell edges and move to the centres
    // (135,175), which puts bob at (115,97).
    editor.snapCharacter();
    EXPECT_EQ(bob.position, (TPoint { 115, 97 }));
}

TEST_F(RoomEditorTest, EffectsPageFollowsTheShapesStyle)
{
    // The type control stays disabled while shape 3 is inactive.
    editor.chooseEffectsShape(3);
    EXPECT_FALSE(editor.effectsPage().typeEnabled);
    editor.setEffectsActive(true);
    editor.setEffectsStyle(EffectStyle::WallMirror);
    EXPECT_TRUE(hall().fxshape[3].active);
    EffectsPage page = editor.effectsPage();
    EXPECT_TRUE(page.mirrorShown);
    EXPECT_EQ(page.mirrorFront, QPoint(-10 / 2 + 25, -7 / 2 + 24));
    // The mirror drag is clamped: a far pull stops at (-100,-100).
    editor.mirrorPress({ 0, 0 });
    editor.mirrorDrag({ 100, 100 });
    EXPECT_EQ(hall().fxshape[3].mirrorview, (TPoint { 100, 60 }));
    editor.mirrorDrag({ -1000, -1000 });
    EXPECT_EQ(hall().fxshape[3].mirrorview, (TPoint { -100, -100 }));
    editor.setEffectsUseRoomPos(true);
    EXPECT_EQ(editor.effectsPage().mirrorFront.x(), 25);
    // A particle barrier enables the type control and disables strength.
    editor.setEffectsStyle(EffectStyle::ParticleBarrier);
    page = editor.effectsPage();
    EXPECT_TRUE(page.typeEnabled);
    EXPECT_FALSE(page.strengthEnabled);
}

TEST_F(RoomEditorTest, ContextMenusFollowTheSelectionAndTheBackground)
{
    place(1, "lamp", "Lamp", { 100, 100 });
    editor.mouseMove({ 110, 110 }, Qt::NoButton);
    // A right click on an object asks for the object's menu. showSelectedInEditor then hands the
    // object editor the lamp's source definition.
    editor.mouseDown({ 110, 110 }, Qt::RightButton);
    EXPECT_EQ(editor.mouseUp({ 110, 110 }, Qt::RightButton), RoomMenu::PlacedObject);
    editor.showSelectedInEditor();
    EXPECT_EQ(doc.handovers().object, "Lamp");
    editor.mouseMove({ 500, 400 }, Qt::NoButton);
    editor.mouseDown({ 500, 400 }, Qt::RightButton);
    // Without a background picture a right click on the floor asks for no menu. Once the room has
    // a parallax picture it asks for the background menu.
    EXPECT_EQ(editor.mouseUp({ 500, 400 }, Qt::RightButton), RoomMenu::None);
    hall().paraimage = "sky";
    editor.mouseDown({ 500, 400 }, Qt::RightButton);
    EXPECT_EQ(editor.mouseUp({ 500, 400 }, Qt::RightButton), RoomMenu::Background);
}

TEST_F(RoomEditorTest, MinimapDragsTheViewAndTogglesCorners)
{
    // The minimap's view rectangle, passed with every move.
    const TRect view { 10, 30, 60, 60 };
    // Each zone is hot inside its edges and not on them.
    const struct
    {
        MiniZone zone;
        TRect box;
    } zones[] = {
        { MiniZone::Reload, { 70, 5, 87, 23 } },
        { MiniZone::Light, { 96, 6, 108, 21 } },
        { MiniZone::Corners, { 117, 6, 133, 21 } },
        { MiniZone::Fullscreen, { 143, 6, 163, 21 } },
        { MiniZone::ViewRect, view },
    };
    for (const auto &z : zones) {
        const TRect &b = z.box;
        const int midX = (b.left + b.right) / 2, midY = (b.top + b.bottom) / 2;
        const struct
        {
            QPoint at;
            bool hot;
        } points[] = {
            { { b.left + 1, b.top + 1 }, true }, { { b.right - 1, b.bottom - 1 }, true },
            { { b.left, midY }, false },         { { b.right, midY }, false },
            { { midX, b.top }, false },          { { midX, b.bottom }, false },
        };
        for (const auto &pt : points) {
            editor.minimapMove(pt.at, view);
            EXPECT_EQ(editor.minimapHot(), pt.hot ? z.zone : MiniZone::None)
                << pt.at.x() << "," << pt.at.y();
        }
    }
    editor.minimapMove({ 120, 10 }, view);
    EXPECT_EQ(editor.minimapHot(), MiniZone::Corners);
    // A click on the corners icon turns the shown corners off.
    editor.minimapDown({ 120, 10 }, Qt::LeftButton);
    EXPECT_FALSE(editor.showCorners());
    editor.minimapUp();
    // A panel lower than the room: the view scrolls both ways, each by its
    // own scale, and stops at the room's edges, which the small game's
    // panel reaches at half its size.
    editor.setPanelSize({ 640, 360 });
    const struct
    {
        Game game;
        QPoint scale, farEnd;
    } games[] = {
        { kMidGame, { 11, 11 }, { 1280 - 640, 480 - 360 } },
        { kLowestGame, { 6, 5 }, { 1280 - 320, 480 - 180 } },
    };
    for (const auto &g : games) {
        SCOPED_TRACE(g.game.name);
        setGame(g.game);
        editor.setScroll({ 0, 0 });
        editor.minimapMove({ 20, 40 }, view);
        EXPECT_EQ(editor.minimapHot(), MiniZone::ViewRect);
        editor.minimapDown({ 20, 40 }, Qt::LeftButton);
        // Dragging the view rectangle by (10,5) scrolls by that offset times the scale.
        editor.minimapMove({ 30, 45 }, view);
        EXPECT_EQ(editor.scroll(), QPoint(10 * g.scale.x(), 5 * g.scale.y()));
        editor.minimapMove({ 200, 100 }, view);
        EXPECT_EQ(editor.scroll(), g.farEnd);
        editor.minimapMove({ -200, -100 }, view);
        EXPECT_EQ(editor.scroll(), QPoint(0, 0));
        editor.minimapUp();
    }
}

// The minipanel as drawn from what the editor says about the pointer: the
// icon of the zone under it lights, sinks while pressed and has its tooltip.
struct MinipanelTest : RoomEditorTest
{
    // The cache's loader returns a white image for any path.
    QTemporaryDir dir;
    CpuTextureStore store;
    ImageCache cache { &store, [](const QString &, QString *) {
                          QImage image(20, 16, QImage::Format_ARGB32_Premultiplied);
                          image.fill(Qt::white);
                          return image;
                      } };
    BitmapFont font, font2;
    const TRect view { 10, 30, 60, 60 };

    void SetUp() override
    {
        RoomEditorTest::SetUp();
        // Two tiny fonts stand in for the system fonts; tooltips are drawn in systemfont2.
        testfiles::makeTinyFont(font, "systemfont");
        testfiles::makeTinyFont(font2, "systemfont2");
        for (const char *name :
             { "sys_reload", "sys_light", "sys_eckenon", "sys_eckenoff", "sys_fullscreen" }) {
            const QString path = dir.filePath(QLatin1String(name) + ".png");
            QFile(path).open(QIODevice::WriteOnly);
            // Empty files under each icon's name, cached so the minipanel can draw them.
            cache.cacheImage(QLatin1String(name), path);
        }
    }
    // The icons drawn ("<picture> <left>,<top> <colour>") and the tooltips.
    QStringList drawn()
    {
        MinipanelInput in;
        // The minipanel input comes from the editor's pointer state.
        editor.fillMinipanelInput(in);
        RecordingCanvas canvas(QSize(256, 256));
        drawMinipanel(canvas, p, in, NoTexture, { &cache, &font, &font2 });
        QStringList out;
        for (const DrawCall &c : canvas.calls()) {
            // Text in systemfont2 is a tooltip.
            if (c.op == DrawCall::Op::DrawText && c.font == "systemfont2")
                out << "tip " + c.text;
            if (c.op != DrawCall::Op::DrawTexture)
                continue;
            // A texture draw is traced to its cache slot to learn the icon's name.
            for (const int slot : cache.usedSlots())
                if (cache.slot(slot)->id == c.texture)
                    out << QStringLiteral("%1 %2,%3 #%4")
                               .arg(cache.slot(slot)->name)
                               .arg(c.dest.left)
                               .arg(c.dest.top)
                               .arg(c.colour, 8, 16, QLatin1Char('0'));
        }
        return out;
    }
};

TEST_F(MinipanelTest, TheIconUnderThePointerLightsSinksAndNamesItself)
{
    struct Case
    {
        QPoint at;
        const char *icon;
        QString tip;
    };
    for (const Case &c : { Case { { 120, 10 }, "sys_eckenon 117,6", uiText(UiText::ShowBorders) },
                           Case { { 75, 10 }, "sys_reload 70,5", uiText(UiText::ReloadImages) },
                           Case { { 100, 10 }, "sys_light 96,6", uiText(UiText::Roomlightcolor) },
                           Case { { 150, 10 }, "sys_fullscreen 143,6", "Fullscreen" } }) {
        editor.minimapMove(c.at, view);
        const QStringList lit = drawn();
        // Exactly one icon is drawn in the lit colour, the one under the pointer, and its tooltip
        // is drawn.
        EXPECT_TRUE(lit.contains(QLatin1String(c.icon) + " #ffffaaaa")) << c.icon;
        EXPECT_EQ(lit.filter(" #ffffaaaa").size(), 1) << c.icon;
        EXPECT_TRUE(lit.contains("tip " + c.tip)) << c.icon;
    }
    editor.minimapMove({ 120, 10 }, view);
    editor.minimapDown({ 120, 10 }, Qt::LeftButton);
    // While pressed, the corners icon shows its other picture and sits one pixel right and down;
    // on release it returns to its place.
    EXPECT_TRUE(drawn().contains("sys_eckenoff 118,7 #ffffaaaa")) << "pressed: moved in";
    editor.minimapUp();
    EXPECT_TRUE(drawn().contains("sys_eckenoff 117,6 #ffffaaaa"));
    // Pointing at and clicking minipanel icons changes nothing in the project.
    EXPECT_FALSE(doc.isModified());
}

TEST_F(MinipanelTest, LowRenderModeHasNoFullScreenIconZoneOrClick)
{
    editor.minimapMove({ 150, 10 }, view);
    ASSERT_EQ(editor.minimapHot(), MiniZone::Fullscreen);
    // The mode comes after the pointer was there: the zone goes with it.
    editor.setLowRenderMode(true);
    // The hot zone is dropped at once, not on the next move, and a press there does nothing.
    EXPECT_EQ(editor.minimapHot(), MiniZone::None);
    EXPECT_EQ(editor.minimapDown({ 150, 10 }, Qt::LeftButton), MinimapAction::None);
    editor.minimapUp();
    editor.minimapMove({ 150, 10 }, view);
    EXPECT_EQ(editor.minimapHot(), MiniZone::None);
    EXPECT_EQ(editor.minimapDown({ 150, 10 }, Qt::LeftButton), MinimapAction::None);
    editor.minimapUp();
    const QStringList shown = drawn();
    EXPECT_TRUE(shown.filter("sys_fullscreen").isEmpty());
    EXPECT_TRUE(shown.filter("tip").isEmpty());
    // Without the fullscreen icon nothing is lit: reload is drawn in the plain colour and no
    // tooltip appears.
    EXPECT_TRUE(shown.contains("sys_reload 70,5 #ffffffff"));

    editor.setLowRenderMode(false);
    editor.minimapMove({ 150, 10 }, view);
    // Leaving the mode brings the zone and its click back.
    EXPECT_EQ(editor.minimapDown({ 150, 10 }, Qt::LeftButton), MinimapAction::ToggleFullscreen);
}

} // namespace

// --- Every edit tells the document --------------------------------------------

namespace {

// One edit of the room editor: `prepare` sets the scene (its own notices are
// not counted), `edit` is the one user step and `kinds` what it tells, the
// editor's own notice last. A case without kinds changes nothing and must
// tell nothing.
struct EditCase
{
    // Names the case in test names and failure messages.
    const char *name;
    std::function<void(RoomEditorTest &)> prepare;
    std::function<void(RoomEditorTest &)> edit;
    std::vector<ProjectChange::Kind> kinds;
    // The name the last notice must carry: Hall for room and placement edits, or a cell's script
    // key.
    QString changeName = QStringLiteral("Hall");
};

// Lets gtest print a case by its name alone.
void PrintTo(const EditCase &c, std::ostream *os)
{
    *os << c.name;
}

// Each EditCase runs as its own test on a fresh fixture with Hall open.
struct RoomEditorEdits : RoomEditorTest, testing::WithParamInterface<EditCase>
{
};

// Places the lamp at (100,100) and selects it through the content list.
void selectLamp(RoomEditorTest &t)
{
    t.place(1, "lamp", "Lamp", { 100, 100 });
    t.editor.selectContent("lamp (obj)");
}

// Places bob at (100,100) and selects him through the content list.
void selectBob(RoomEditorTest &t)
{
    t.placeChar(1, "bob", { 100, 100 });
    t.editor.selectContent("bob (chr)");
}

// Leaves the left button down, so the edit step under test is the move that follows.
void press(RoomEditorTest &t, RoomMode mode, QPoint at)
{
    t.editor.setMode(mode);
    t.editor.mouseMove(at, Qt::NoButton);
    t.editor.mouseDown(at, Qt::LeftButton);
}

// Sets the walk map mode and the hover cell without pressing.
void walkmapAt(RoomEditorTest &t, QPoint at)
{
    t.editor.setMode(RoomMode::Walkmap);
    t.editor.mouseMove(at, Qt::NoButton);
}

constexpr auto kPlaced = ProjectChange::PlacementsChanged;
constexpr auto kRoom = ProjectChange::ElementEdited;
constexpr auto kScript = ProjectChange::ScriptChanged;
// A prepare step that does nothing.
const auto nothing = [](RoomEditorTest &) {
};
// The effects page on the last of the three shapes.
const auto lastShape = [](RoomEditorTest &t) {
    t.editor.chooseEffectsShape(3);
};

} // namespace

TEST_P(RoomEditorEdits, TellTheDocumentOnceAndMarkTheProjectModified)
{
    const EditCase &c = GetParam();
    // Notices sent while preparing are not counted, since the connection is made afterwards.
    c.prepare(*this);
    // A saved notice clears the modified flag, so the edit has to set it.
    doc.notify(ProjectChange::ProjectSaved);
    ASSERT_FALSE(doc.isModified());
    std::vector<ProjectChange> seen;
    QObject::connect(&doc, &ProjectDocument::changed,
                     [&](const ProjectChange &change) { seen.push_back(change); });
    c.edit(*this);
    std::vector<ProjectChange::Kind> kinds;
    for (const ProjectChange &change : seen)
        kinds.push_back(change.kind);
    EXPECT_EQ(kinds, c.kinds);
    // An edit that sends no notice must leave the project unmodified.
    EXPECT_EQ(doc.isModified(), !c.kinds.empty());
    if (seen.empty() || c.kinds.empty())
        return;
    // The last notice must name what was edited, and a room notice must say the element is a room.
    EXPECT_EQ(seen.back().name, c.changeName);
    if (seen.back().kind == kRoom) {
        EXPECT_EQ(seen.back().element, ElementKind::Room);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryMutator, RoomEditorEdits,
    testing::Values(
        EditCase { "dropObject",
                   nothing,
                   [](RoomEditorTest &t) {
                       t.editor.dropElement({ ElementKind::Object, "Lamp" }, { 100, 200 });
                       EXPECT_EQ(t.hall().placedObjects.at(1).position, (TPoint { 100, 200 }));
                   },
                   { kPlaced } },
        EditCase { "dropCharacter",
                   nothing,
                   [](RoomEditorTest &t) {
                       t.editor.dropElement({ ElementKind::Character, "Bob" }, { 100, 200 });
                       EXPECT_EQ(t.p.roomChars.at(1).position, (TPoint { 100, 200 }));
                   },
                   { kPlaced } },
        EditCase { "arrowKey",
                   selectLamp,
                   [](RoomEditorTest &t) {
                       t.editor.keyDown(Qt::Key_Right);
                       // Right moves the lamp one pixel.
                       EXPECT_EQ(t.hall().placedObjects.at(1).position, (TPoint { 101, 100 }));
                   },
                   { kPlaced } },
        EditCase { "arrowKeyLocked",
                   [](RoomEditorTest &t) {
                       selectLamp(t);
                       t.hall().placedObjects.at(1).locked = true;
                   },
                   [](RoomEditorTest &t) { t.editor.keyDown(Qt::Key_Right); },
                   {} },
        EditCase { "dragObject",
                   [](RoomEditorTest &t) {
                       t.place(1, "lamp", "Lamp", { 100, 100 });
                       press(t, RoomMode::None, { 110, 110 });
                   },
                   [](RoomEditorTest &t) {
                       // The press in prepare grabbed the lamp 10 pixels inside; this move by
                       // (20,10) is the edit.
                       t.editor.mouseMove({ 130, 120 }, Qt::LeftButton);
                       EXPECT_EQ(t.hall().placedObjects.at(1).position, (TPoint { 120, 110 }));
                   },
                   { kPlaced } },
        EditCase { "undoPosition",
                   [](RoomEditorTest &t) {
                       t.place(1, "lamp", "Lamp", { 100, 100 });
                       t.drag({ 110, 110 }, { 130, 120 });
                   },
                   [](RoomEditorTest &t) {
                       t.editor.undoPosition();
                       EXPECT_EQ(t.hall().placedObjects.at(1).position, (TPoint { 100, 100 }));
                   },
                   { kPlaced } },
        EditCase { "objectLocked",
                   selectLamp,
                   [](RoomEditorTest &t) {
                       t.editor.setObjectLocked(true);
                       EXPECT_TRUE(t.hall().placedObjects.at(1).locked);
                   },
                   { kPlaced } },
        EditCase { "objectLockedWithoutSelection",
                   nothing,
                   [](RoomEditorTest &t) { t.editor.setObjectLocked(true); },
                   {} },
        EditCase { "objectState",
                   selectLamp,
                   [](RoomEditorTest &t) {
                       t.editor.setObjectState(2);
                       EXPECT_EQ(t.hall().placedObjects.at(1).state, 2);
                   },
                   { kPlaced } },
        EditCase { "objectViewStyle",
                   selectLamp,
                   [](RoomEditorTest &t) {
                       t.editor.setObjectViewStyle(ViewStyle::Behind);
                       EXPECT_EQ(t.hall().placedObjects.at(1).viewstyle, ViewStyle::Behind);
                   },
                   { kPlaced } },
        EditCase { "characterLocked",
                   selectBob,
                   [](RoomEditorTest &t) {
                       t.editor.setCharacterLocked(true);
                       EXPECT_TRUE(t.p.roomChars.at(1).locked);
                   },
                   { kPlaced } },
        EditCase { "characterUnmoveable",
                   [](RoomEditorTest &t) {
                       selectBob(t);
                       t.p.roomChars.at(1).moveable = true;
                   },
                   [](RoomEditorTest &t) {
                       t.editor.setCharacterUnmoveable(true);
                       EXPECT_FALSE(t.p.roomChars.at(1).moveable);
                   },
                   { kPlaced } },
        EditCase { "characterDirection",
                   selectBob,
                   [](RoomEditorTest &t) {
                       t.editor.setCharacterDirection(3);
                       EXPECT_EQ(t.p.roomChars.at(1).startdirection, 3);
                   },
                   { kPlaced } },
        EditCase { "snapCharacter",
                   selectBob,
                   [](RoomEditorTest &t) {
                       t.editor.snapCharacter();
                       // Bob's feet at (120,178) move to the centre of their cell, (130,170).
                       EXPECT_EQ(t.p.roomChars.at(1).position, (TPoint { 110, 92 }));
                   },
                   { kPlaced } },
        EditCase { "removeObject",
                   selectLamp,
                   [](RoomEditorTest &t) {
                       t.editor.removeSelectedObject();
                       EXPECT_FALSE(t.hall().placedObjects.isUsed(1));
                   },
                   { kPlaced } },
        EditCase { "removeCharacter",
                   selectBob,
                   [](RoomEditorTest &t) {
                       t.editor.removeSelectedCharacter();
                       EXPECT_FALSE(t.p.roomChars.isUsed(1));
                   },
                   { kPlaced } },
        EditCase { "toBack",
                   [](RoomEditorTest &t) {
                       t.place(1, "a", "Lamp", { 0, 0 });
                       t.place(2, "b", "Lamp", { 0, 0 });
                       t.editor.selectContent("b (obj)");
                   },
                   [](RoomEditorTest &t) {
                       t.editor.setSelectedToBack();
                       EXPECT_EQ(t.hall().placedObjects.at(1).instance, "b");
                   },
                   { kPlaced } },
        EditCase { "toFront",
                   [](RoomEditorTest &t) {
                       t.place(1, "a", "Lamp", { 0, 0 });
                       t.place(2, "b", "Lamp", { 0, 0 });
                       t.editor.selectContent("a (obj)");
                   },
                   [](RoomEditorTest &t) {
                       t.editor.setSelectedToFront();
                       EXPECT_EQ(t.hall().placedObjects.at(2).instance, "a");
                   },
                   { kPlaced } },
        EditCase { "mainImage",
                   nothing,
                   [](RoomEditorTest &t) {
                       t.editor.setMainImage("back");
                       // Setting one background leaves the other empty.
                       EXPECT_EQ(t.hall().mainimage, "back");
                       EXPECT_TRUE(t.hall().paraimage.isEmpty());
                   },
                   { kRoom } },
        EditCase { "parallaxImage",
                   nothing,
                   [](RoomEditorTest &t) {
                       t.editor.setParallaxImage("far");
                       EXPECT_EQ(t.hall().paraimage, "far");
                       EXPECT_TRUE(t.hall().mainimage.isEmpty());
                   },
                   { kRoom } },
        EditCase { "removeBackground",
                   [](RoomEditorTest &t) {
                       t.hall().mainimage = "back";
                       t.hall().paraimage = "far";
                   },
                   [](RoomEditorTest &t) {
                       t.editor.removeBackground();
                       EXPECT_TRUE(t.hall().mainimage.isEmpty());
                       EXPECT_EQ(t.hall().paraimage, "far");
                   },
                   { kRoom } },
        EditCase { "removeParallax",
                   [](RoomEditorTest &t) {
                       t.hall().mainimage = "back";
                       t.hall().paraimage = "far";
                   },
                   [](RoomEditorTest &t) {
                       t.editor.removeParallaxBackground();
                       EXPECT_TRUE(t.hall().paraimage.isEmpty());
                       EXPECT_EQ(t.hall().mainimage, "back");
                   },
                   { kRoom } },
        EditCase { "doubleWalkmap",
                   nothing,
                   [](RoomEditorTest &t) {
                       t.editor.setDoubleWalkmap(true);
                       EXPECT_TRUE(t.hall().doubleWalkmap);
                   },
                   { kRoom } },
        EditCase { "zoomFactor",
                   nothing,
                   [](RoomEditorTest &t) {
                       t.editor.setZoomFactor(5);
                       EXPECT_EQ(t.hall().zoomfactor, 5);
                   },
                   { kRoom } },
        EditCase { "zoomFactorOutOfRange",
                   nothing,
                   [](RoomEditorTest &t) { t.editor.setZoomFactor(0); },
                   {} },
        EditCase { "itemIconWidth",
                   nothing,
                   [](RoomEditorTest &t) {
                       t.editor.setItemIconWidth(10);
                       // Setting one icon size leaves the other at its 1.0 start.
                       EXPECT_EQ(t.hall().itemwidth, 0.2);
                       EXPECT_EQ(t.hall().itemheight, 1.0);
                   },
                   { kRoom } },
        EditCase { "itemIconHeight",
                   nothing,
                   [](RoomEditorTest &t) {
                       t.editor.setItemIconHeight(10);
                       EXPECT_EQ(t.hall().itemheight, 0.2);
                       EXPECT_EQ(t.hall().itemwidth, 1.0);
                   },
                   { kRoom } },
        EditCase { "itemSpacing",
                   nothing,
                   [](RoomEditorTest &t) {
                       t.editor.setItemSpacing(3);
                       EXPECT_EQ(t.hall().itemspacing, 3);
                   },
                   { kRoom } },
        EditCase { "startPosition",
                   [](RoomEditorTest &t) {
                       t.doc.session().camPos = { 40, 60 };
                   },
                   [](RoomEditorTest &t) {
                       t.editor.setStartPosition();
                       EXPECT_EQ(t.hall().position, (TPoint { 40, 60 }));
                   },
                   { kRoom } },
        EditCase { "roomWidth",
                   nothing,
                   [](RoomEditorTest &t) {
                       t.editor.setRoomWidthCells(40);
                       // 40 cells of 20 make the room 800 wide; its height stays.
                       EXPECT_EQ(t.hall().width, 800);
                       EXPECT_EQ(t.hall().height, 480);
                   },
                   { kRoom } },
        EditCase { "roomHeight",
                   nothing,
                   [](RoomEditorTest &t) {
                       t.editor.setRoomHeightCells(30);
                       EXPECT_EQ(t.hall().height, 600);
                       EXPECT_EQ(t.hall().width, 1280);
                   },
                   { kRoom } },
        EditCase { "effectsActive",
                   lastShape,
                   [](RoomEditorTest &t) {
                       t.editor.setEffectsActive(true);
                       EXPECT_TRUE(t.hall().fxshape[3].active);
                       // Only the chosen shape 3 changes, not shape 1.
                       EXPECT_FALSE(t.hall().fxshape[1].active);
                   },
                   { kRoom } },
        EditCase { "effectsStyle",
                   lastShape,
                   [](RoomEditorTest &t) {
                       t.editor.setEffectsStyle(EffectStyle::WallMirror);
                       EXPECT_EQ(t.hall().fxshape[3].style, EffectStyle::WallMirror);
                       EXPECT_NE(t.hall().fxshape[1].style, EffectStyle::WallMirror);
                   },
                   { kRoom } },
        EditCase { "effectsStrength",
                   lastShape,
                   [](RoomEditorTest &t) {
                       t.editor.setEffectsStrength(100);
                       EXPECT_EQ(t.hall().fxshape[3].strength, 100);
                       EXPECT_NE(t.hall().fxshape[1].strength, 100);
                   },
                   { kRoom } },
        EditCase { "effectsUseRoomPos",
                   lastShape,
                   [](RoomEditorTest &t) {
                       t.editor.setEffectsUseRoomPos(true);
                       EXPECT_TRUE(t.hall().fxshape[3].useroompos);
                       EXPECT_FALSE(t.hall().fxshape[1].useroompos);
                   },
                   { kRoom } },
        EditCase { "mirrorDrag",
                   [](RoomEditorTest &t) {
                       t.editor.mirrorPress({ 0, 0 });
                   },
                   [](RoomEditorTest &t) {
                       t.editor.mirrorDrag({ 5, 3 });
                       EXPECT_EQ(t.hall().fxshape[1].mirrorview, (TPoint { 0, -1 }));
                   },
                   { kRoom } },
        EditCase { "walkmapFlags",
                   nothing,
                   [](RoomEditorTest &t) {
                       std::vector<quint8> flags(size_t(192 * 96));
                       // Column 1 row 2, and the last cell.
                       flags[1] = flags.back() = 1;
                       t.editor.setWalkmapFlags(flags);
                       EXPECT_TRUE(t.hall().walkmap.blocked(1, 2));
                       EXPECT_FALSE(t.hall().walkmap.blocked(2, 1));
                       EXPECT_TRUE(t.hall().walkmap.blocked(192, 96));
                   },
                   { kRoom } },
        EditCase { "light",
                   nothing,
                   [](RoomEditorTest &t) {
                       t.editor.setLight(1, 2, 3);
                       EXPECT_EQ(t.hall().light.red, 1);
                       EXPECT_EQ(t.hall().light.green, 2);
                       EXPECT_EQ(t.hall().light.blue, 3);
                   },
                   { kRoom } },
        EditCase { "removeItemField",
                   [](RoomEditorTest &t) { t.hall().has_itemmap = true; },
                   [](RoomEditorTest &t) {
                       t.editor.removeItemField();
                       EXPECT_FALSE(t.hall().has_itemmap);
                   },
                   { kRoom } },
        EditCase { "penStroke",
                   [](RoomEditorTest &t) {
                       walkmapAt(t, { 30, 30 });
                   },
                   [](RoomEditorTest &t) {
                       // The free pen at cell (2, 2) of a blocked map.
                       t.editor.mouseDown({ 30, 30 }, Qt::LeftButton);
                       // The map starts blocked and the Free pen is active, so the press at
                       // (30,30) frees cell (2,2) and leaves (3,2).
                       EXPECT_FALSE(t.hall().walkmap.blocked(2, 2));
                       EXPECT_TRUE(t.hall().walkmap.blocked(3, 2));
                   },
                   { kRoom } },
        EditCase { "undoWalkmap",
                   [](RoomEditorTest &t) {
                       t.hall().walkmap.setAllBlocked(false);
                       walkmapAt(t, { 30, 30 });
                       t.editor.setPen(WalkPen::Block);
                       // A Block stroke on an open map, which the edit then undoes.
                       t.stroke({ { 30, 30 } });
                   },
                   [](RoomEditorTest &t) {
                       t.editor.undoWalkmap();
                       EXPECT_FALSE(t.hall().walkmap.blocked(2, 2));
                   },
                   { kRoom } },
        EditCase { "depthLine",
                   [](RoomEditorTest &t) {
                       t.hall().deepline1 = 5;
                       t.hall().deepline2 = 10;
                       press(t, RoomMode::Depth, { 300, 100 });
                   },
                   [](RoomEditorTest &t) {
                       t.editor.mouseMove({ 300, 180 }, Qt::LeftButton);
                       EXPECT_EQ(t.hall().deepline1, 9);
                       EXPECT_EQ(t.hall().deepline2, 10);
                   },
                   { kRoom } },
        EditCase { "effectsShape",
                   [](RoomEditorTest &t) {
                       EffectShape &fx = t.hall().fxshape[1];
                       fx.active = true;
                       fx.corners[1] = { 100, 100 };
                       fx.corners[2] = { 200, 100 };
                       fx.corners[3] = { 200, 200 };
                       fx.corners[4] = { 100, 200 };
                       t.p.updateShapeCentre(1, 1);
                       // The press is on the shape's centre, so the move drags it whole.
                       press(t, RoomMode::Effects, { 150, 150 });
                   },
                   [](RoomEditorTest &t) {
                       // The move is (20,-10), so every corner shifts by that much.
                       t.editor.mouseMove({ 170, 140 }, Qt::LeftButton);
                       EXPECT_EQ(t.hall().fxshape[1].corners[1], (TPoint { 120, 90 }));
                       EXPECT_EQ(t.hall().fxshape[1].corners[4], (TPoint { 120, 190 }));
                   },
                   { kRoom } },
        EditCase { "itemFieldDrawn",
                   [](RoomEditorTest &t) {
                       t.hall().itemspacing = 10;
                       press(t, RoomMode::ItemField, { 100, 100 });
                       // The band is drawn during prepare; the field is made only when the button
                       // is released.
                       t.editor.mouseMove({ 900, 200 }, Qt::LeftButton);
                   },
                   [](RoomEditorTest &t) {
                       t.editor.mouseUp({ 900, 200 }, Qt::LeftButton);
                       // With both icon sizes at 1 and a spacing of 10 a cell is 60 square. The
                       // 800 x 100 band, less 25 across, gives 12 columns, capped at 10, and 1
                       // row.
                       EXPECT_EQ(t.hall().itemmap, (ItemField { 100, 100, 10, 1 }));
                   },
                   { kRoom } },
        EditCase { "cellScriptMade",
                   [](RoomEditorTest &t) {
                       walkmapAt(t, { 150, 90 });
                   },
                   [](RoomEditorTest &t) {
                       // The hover cell (8,5) gets a script, and the notice names that cell's
                       // script key.
                       t.editor.editCellScript();
                       EXPECT_TRUE(t.hall().walkmap.hasScript(8, 5));
                   },
                   { kScript },
                   "5008005Hall" },
        EditCase { "cellScriptPasted",
                   [](RoomEditorTest &t) {
                       t.hall().walkmap.setScript(3, 5, { "on (enter)" });
                       walkmapAt(t, { 50, 90 });
                       t.editor.copyScript();
                       t.editor.setPen(WalkPen::ScriptPaste);
                       t.editor.mouseMove({ 70, 30 }, Qt::NoButton);
                   },
                   [](RoomEditorTest &t) {
                       // The paste pen writes the copied script into (4,2) on the press itself.
                       t.editor.mouseDown({ 70, 30 }, Qt::LeftButton);
                       EXPECT_EQ(t.cellScript(4, 2), QStringList { "on (enter)" });
                   },
                   { kScript },
                   "5004002Hall" },
        EditCase { "cellScriptErased",
                   [](RoomEditorTest &t) {
                       t.hall().walkmap.setScript(3, 5, { "on (enter)" });
                       walkmapAt(t, { 50, 90 });
                       t.editor.setPen(WalkPen::ScriptErase);
                   },
                   [](RoomEditorTest &t) {
                       // The erase pen clears (3,5) on the press; the notice names that cell.
                       t.editor.mouseDown({ 50, 90 }, Qt::LeftButton);
                       EXPECT_FALSE(t.hall().walkmap.hasScript(3, 5));
                   },
                   { kScript },
                   "5003005Hall" }),
    [](const testing::TestParamInfo<EditCase> &info) { return std::string(info.param.name); });

TEST_F(RoomEditorTest, ArrowsStopAtEveryEdgeOfTheRoom)
{
    // Hall is 1280 x 480; a placement keeps 10 pixels inside its right and
    // bottom edges and stops at 0 at its left and top.
    struct
    {
        int key;
        TPoint start, stop;
    } cases[] = {
        { Qt::Key_Right, { 1268, 100 }, { 1270, 100 } },
        { Qt::Key_Down, { 100, 468 }, { 100, 470 } },
        { Qt::Key_Left, { 2, 100 }, { 0, 100 } },
        { Qt::Key_Up, { 100, 2 }, { 100, 0 } },
    };
    for (const auto &c : cases) {
        for (const bool character : { false, true }) {
            // The key's number and the kind make up the trace.
            SCOPED_TRACE(testing::Message() << c.key << (character ? " character" : " object"));
            TPoint *pos = nullptr;
            if (character) {
                pos = &placeChar(1, "bob", c.start).position;
                editor.selectContent("bob (chr)");
            } else {
                pos = &place(1, "lamp", "Lamp", c.start).position;
                editor.selectContent("lamp (obj)");
            }
            // A saved notice clears the flag, so the key presses must set it again.
            doc.notify(ProjectChange::ProjectSaved);
            int told = 0;
            std::vector<ProjectChange::Kind> kinds;
            const auto connection =
                QObject::connect(&doc, &ProjectDocument::changed, [&](const ProjectChange &change) {
                    ++told;
                    kinds.push_back(change.kind);
                });
            // Four presses from 2 pixels inside: two move the placement to the edge, two are
            // refused there.
            for (int i = 0; i < 4; ++i)
                editor.keyDown(c.key);
            QObject::disconnect(connection);
            EXPECT_EQ(*pos, c.stop);
            // Only the two moves send a notice.
            EXPECT_EQ(told, 2) << "a key at the edge changes nothing and tells nothing";
            EXPECT_EQ(kinds, std::vector(2, ProjectChange::PlacementsChanged));
            EXPECT_TRUE(doc.isModified());
            // Both slot lists are emptied, so the next kind starts in slot 1 again.
            hall().placedObjects.clear();
            p.roomChars.clear();
        }
    }
}
