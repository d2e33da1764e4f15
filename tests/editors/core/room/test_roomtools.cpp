// The room editor's gestures belong to the mode they were started in, and a
// gesture cut off before its button came up (another button, a question,
// the focus gone, the mode or the room changed) ends there, as one undo step:
// the next mode's drag never acts on what the first one grabbed.

#include "editors/core/room/roomeditor.h"

#include "editors/core/room/roomview.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "roomstate.h"
#include "support/documenttest.h"

#include <QUndoStack>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace bramblet;

namespace {

// A 640 x 480 game (walk cell 20) with the room Hall (1280 x 480) open, its
// inventory cells 60 x 40 apart (icons 50 x 30, spacing 10), and the room
// Yard; the object Lamp is 40 x 60.
struct RoomToolsTest : testfiles::DocumentTest
{
    RoomEditor editor { doc, msgs };

    void SetUp() override
    {
        DocumentTest::SetUp();
        for (const auto &[slot, name] : { std::pair { 1, "Hall" }, std::pair { 2, "Yard" } }) {
            Room *room = p.rooms.fill(slot, name);
            room->width = 1280;
            room->height = 480;
            room->itemheight = 0.6;
            room->itemspacing = 10;
        }
        ObjectDefinition *lamp = p.objects.fill(1, "Lamp");
        lamp->width = 40;
        lamp->height = 60;
        editor.setPanelSize({ 640, 480 });
        open("Hall");
    }
    void open(const QString &name)
    {
        doc.writeHandover(HandoverSlot::Room, name);
        editor.poll();
    }
    Room &room(int slot) { return p.rooms.at(slot); }
    PlacedObject &placeLamp(TPoint at)
    {
        PlacedObject *o = room(1).placedObjects.fill(1, "lamp");
        o->source = "Lamp";
        o->position = at;
        o->viewstyle = ViewStyle::InFront;
        o->state = 1;
        return *o;
    }
    void giveField(int slot, ItemField field)
    {
        room(slot).has_itemmap = true;
        room(slot).itemmap = field;
    }
    // Hall's first effects shape, active: 100 x 80 with its centre at
    // (400, 300).
    void giveShape()
    {
        EffectShape &fx = room(1).fxshape[1];
        fx.active = true;
        fx.corners[1] = { 350, 260 };
        fx.corners[2] = { 450, 260 };
        fx.corners[3] = { 450, 340 };
        fx.corners[4] = { 350, 340 };
        p.updateShapeCentre(1, 1);
    }
    // The character Bob (40 x 80, feet at 20/78) placed in Hall.
    void placeBob(TPoint at)
    {
        CharacterDefinition *bob = p.characters.fill(1, "Bob");
        for (int a = 1; a <= kCharActions; ++a) {
            bob->width[a] = 40;
            bob->height[a] = 80;
            bob->middle[a] = { 20, 78 };
        }
        PlacedCharacter *c = p.roomChars.fill(1, "bob");
        c->source = "Bob";
        c->position = at;
        c->iswhere = "Hall";
        c->startdirection = 1;
    }
    // A 320 x 200 game: every room pixel is shown twice, and walk cells are
    // 10 pixels (5 on a double walk map).
    void smallGame()
    {
        p.resWidth = 320;
        p.resHeight = 200;
        p.viewWidth = 420;
        p.walkCell = 10;
        p.walkCellDouble = 5;
    }
    std::string walkmap() { return roomstate::walkmapText(room(1).walkmap); }
    std::string placements() { return roomstate::placementsText(p, "Hall"); }
    void pressIn(RoomMode mode, QPoint at)
    {
        editor.setMode(mode);
        editor.mouseMove(at, Qt::NoButton);
        editor.mouseDown(at, Qt::LeftButton);
    }
};

// One gesture cut off: `prepare` sets the scene, the left button goes down
// at `pressAt` in `pressMode`, `cut` changes the mode or the room with the
// button still held, the pointer drags to `dragTo` and is let go there.
// Nothing may change: `unchanged` checks what the old grab would have moved.
struct CutCase
{
    const char *name;
    std::function<void(RoomToolsTest &)> prepare;
    RoomMode pressMode;
    QPoint pressAt;
    std::function<void(RoomToolsTest &)> cut;
    QPoint dragTo;
    std::function<void(RoomToolsTest &)> unchanged;
};

void PrintTo(const CutCase &c, std::ostream *os)
{
    *os << c.name;
}

struct RoomToolsCut : RoomToolsTest, testing::WithParamInterface<CutCase>
{
};

TEST_P(RoomToolsCut, AGestureEndsWithTheModeOrRoomItStartedIn)
{
    const CutCase &c = GetParam();
    c.prepare(*this);
    pressIn(c.pressMode, c.pressAt);
    c.cut(*this);
    doc.notify(ProjectChange::ProjectSaved);
    std::vector<ProjectChange> seen;
    QObject::connect(&doc, &ProjectDocument::changed,
                     [&](const ProjectChange &change) { seen.push_back(change); });
    editor.mouseMove(c.dragTo, Qt::LeftButton);
    editor.mouseUp(c.dragTo, Qt::LeftButton);
    EXPECT_TRUE(seen.empty()) << "told " << seen.size() << " change(s), the first of kind "
                              << (seen.empty() ? -1 : int(seen.front().kind));
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(editor.positionUndo().count(), 0);
    EXPECT_EQ(editor.walkmapUndo().count(), 0);
    c.unchanged(*this);
}

auto switchTo(RoomMode mode)
{
    return [mode](RoomToolsTest &t) {
        t.editor.setMode(mode);
    };
}

INSTANTIATE_TEST_SUITE_P(
    ModeOrRoomChangedMidDrag, RoomToolsCut,
    testing::Values(
        CutCase { "objectDragGoesOnAsAFieldMove",
                  [](RoomToolsTest &t) {
                      t.placeLamp({ 100, 100 });
                      t.giveField(1, { 300, 200, 2, 1 });
                  },
                  RoomMode::None,
                  { 110, 110 },
                  switchTo(RoomMode::ItemField),
                  { 150, 130 },
                  [](RoomToolsTest &t) {
                      EXPECT_EQ(t.room(1).itemmap, (ItemField { 300, 200, 2, 1 }));
                      EXPECT_EQ(t.room(1).placedObjects.at(1).position, (TPoint { 100, 100 }));
                  } },
        CutCase { "objectDragGoesOnAsAFieldBand",
                  [](RoomToolsTest &) {},
                  RoomMode::None,
                  { 110, 110 },
                  switchTo(RoomMode::ItemField),
                  { 900, 300 },
                  [](RoomToolsTest &t) {
                      EXPECT_FALSE(t.room(1).has_itemmap);
                  } },
        CutCase { "shapeDragMovesTheSelectedObject",
                  [](RoomToolsTest &t) {
                      t.placeLamp({ 100, 100 });
                      t.editor.selectContent("lamp (obj)");
                      t.giveShape();
                  },
                  RoomMode::Effects,
                  { 400, 300 },
                  switchTo(RoomMode::None),
                  { 430, 310 },
                  [](RoomToolsTest &t) {
                      EXPECT_EQ(t.room(1).placedObjects.at(1).position, (TPoint { 100, 100 }));
                      EXPECT_EQ(t.room(1).fxshape[1].corners[1], (TPoint { 350, 260 }));
                  } },
        CutCase { "fieldGrabOutlivesAModeRoundTrip",
                  [](RoomToolsTest &t) {
                      t.giveField(1, { 300, 200, 2, 1 });
                  },
                  RoomMode::ItemField,
                  { 320, 220 },
                  [](RoomToolsTest &t) {
                      t.editor.setMode(RoomMode::Camera);
                      t.editor.setMode(RoomMode::ItemField);
                  },
                  { 350, 240 },
                  [](RoomToolsTest &t) {
                      EXPECT_EQ(t.room(1).itemmap, (ItemField { 300, 200, 2, 1 }));
                  } },
        CutCase { "fieldGrabMovesTheNextRoomsField",
                  [](RoomToolsTest &t) {
                      t.giveField(1, { 300, 200, 2, 1 });
                      t.giveField(2, { 300, 200, 2, 1 });
                  },
                  RoomMode::ItemField,
                  { 320, 220 },
                  [](RoomToolsTest &t) { t.open("Yard"); },
                  { 350, 240 },
                  [](RoomToolsTest &t) {
                      EXPECT_EQ(t.room(2).itemmap, (ItemField { 300, 200, 2, 1 }));
                      EXPECT_EQ(t.room(1).itemmap, (ItemField { 300, 200, 2, 1 }));
                  } },
        CutCase { "objectDragGoesOnAsAPenStroke",
                  [](RoomToolsTest &t) {
                      t.room(1).walkmap.setAllBlocked(false);
                      t.editor.setPen(WalkPen::Block);
                  },
                  RoomMode::None,
                  { 110, 110 },
                  switchTo(RoomMode::Walkmap),
                  { 250, 130 },
                  [](RoomToolsTest &t) {
                      for (int x = 1; x <= 192; ++x)
                          for (int y = 1; y <= 96; ++y)
                              ASSERT_FALSE(t.room(1).walkmap.blocked(x, y)) << x << "," << y;
                  } }),
    [](const testing::TestParamInfo<CutCase> &info) { return std::string(info.param.name); });

TEST_F(RoomToolsTest, AFieldWhoseSpacingSwallowsItsCellsResizesByAPixelACell)
{
    // Cells 10 pixels wide with a spacing of -30: a step of at least a pixel.
    Room &hall = room(1);
    hall.itemwidth = hall.itemheight = 0.2;
    hall.itemspacing = -30;
    giveField(1, { 300, 200, 2, 1 });
    // The last cell ends at (302, 201); its handle is right of that.
    pressIn(RoomMode::ItemField, { 320, 200 });
    doc.notify(ProjectChange::ProjectSaved);
    std::vector<ProjectChange> seen;
    QObject::connect(&doc, &ProjectDocument::changed,
                     [&](const ProjectChange &change) { seen.push_back(change); });
    editor.mouseMove({ 324, 203 }, Qt::LeftButton);
    EXPECT_EQ(hall.itemmap, (ItemField { 300, 200, 6, 4 }));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front().kind, ProjectChange::ElementEdited);
    EXPECT_EQ(seen.front().name, "Hall");
    EXPECT_TRUE(doc.isModified());
    editor.mouseUp({ 324, 203 }, Qt::LeftButton);
}

TEST_F(RoomToolsTest, ASmallGameCutsTheHalvedPointer)
{
    // Each room pixel of a 320 pixel wide game is shown twice: panel pixel
    // 201 is room pixel 100, not 101.
    p.resWidth = 320;
    p.walkCell = 10;
    editor.setMode(RoomMode::ItemField);
    editor.mouseMove({ 201, 203 }, Qt::NoButton);
    editor.mouseDown({ 201, 203 }, Qt::LeftButton);
    editor.mouseMove({ 1001, 401 }, Qt::LeftButton);
    editor.mouseUp({ 1001, 401 }, Qt::LeftButton);
    // (400 - 25) / 60 columns, 99 / 40 rows.
    EXPECT_EQ(room(1).itemmap, (ItemField { 100, 101, 6, 2 }));
}

// A gesture that changed something, cut off before its button came up.
// `state` shows what the gesture moves; the press at `pressAt` in `mode`
// and a move to `dragTo` change it, and after the cut a move on to `dragOn`
// with the left button still held and its release must change nothing more.
struct Gesture
{
    const char *name;
    RoomMode mode;
    std::function<void(RoomToolsTest &)> prepare;
    QPoint pressAt, dragTo, dragOn;
    std::function<std::string(RoomToolsTest &)> state;
    // The undo stack the gesture's step lands on; none for what the room
    // editor keeps no undo of.
    QUndoStack &(RoomEditor::*stack)() = nullptr;
    // What each move tells; none for the camera, which is not saved.
    std::optional<ProjectChange::Kind> told;
    // The Delete key asks a question in the gesture's mode.
    bool deleteAsks = false;
};

std::string show(TPoint p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y) + " ";
}

const Gesture kGestures[] = {
    { "objectDrag",
      RoomMode::None,
      [](RoomToolsTest &t) {
          t.placeLamp({ 100, 100 });
      },
      // The pointer stays over the lamp, so a second button takes it again.
      { 110, 110 },
      { 130, 120 },
      { 200, 200 },
      [](RoomToolsTest &t) { return t.placements(); },
      &RoomEditor::positionUndo,
      ProjectChange::PlacementsChanged,
      true },
    { "depthHandle",
      RoomMode::None,
      [](RoomToolsTest &t) {
          // The handle of sorting row 12 at the lamp's left edge; Delete
          // then asks about the background.
          PlacedObject &lamp = t.placeLamp({ 100, 100 });
          lamp.viewstyle = ViewStyle::Middle;
          lamp.middleplus = 12;
          lamp.viewpoint = 6;
          t.room(1).mainimage = "back";
      },
      { 101, 115 },
      { 101, 145 },
      { 101, 200 },
      [](RoomToolsTest &t) { return t.placements(); },
      &RoomEditor::positionUndo,
      ProjectChange::PlacementsChanged,
      true },
    { "penStroke",
      RoomMode::Walkmap,
      [](RoomToolsTest &t) {
          t.room(1).walkmap.setAllBlocked(false);
          t.editor.setPen(WalkPen::Block);
      },
      { 110, 110 },
      { 150, 120 },
      { 250, 200 },
      [](RoomToolsTest &t) { return t.walkmap(); },
      &RoomEditor::walkmapUndo,
      ProjectChange::ElementEdited },
    // The pen over the walk map's last column and row: a double walk map
    // over a room of its size (1920 x 960, cells of 10 pixels), seen
    // through a view scrolled to its bottom right corner. Cell (192, 95),
    // then (191, 96), then on to (188, 93).
    { "penStrokeOverTheLastColumnAndRow",
      RoomMode::Walkmap,
      [](RoomToolsTest &t) {
          Room &hall = t.room(1);
          hall.width = 1920;
          hall.height = 960;
          hall.doubleWalkmap = true;
          hall.walkmap.setAllBlocked(false);
          hall.walkmap.setScript(192, 96, { "on (enter)" });
          hall.walkmap.setScript(191, 95, { "on (leave)" });
          t.editor.setPen(WalkPen::Block);
          t.editor.setScroll({ 1280, 480 });
      },
      { 635, 465 },
      { 625, 475 },
      { 595, 445 },
      [](RoomToolsTest &t) { return t.walkmap(); },
      &RoomEditor::walkmapUndo,
      ProjectChange::ElementEdited },
    // The free pen over the first column and row of a blocked 96 x 48 map
    // in a small game (cells of 10 room pixels, 20 panel pixels): cell
    // (2, 1), then (1, 2), then on to (4, 4), each pointed at by the second
    // panel pixel of its room pixel.
    { "penStrokeOverTheFirstColumnAndRowInASmallGame",
      RoomMode::Walkmap,
      [](RoomToolsTest &t) {
          t.smallGame();
          t.room(1).walkmap.setAllBlocked(true);
          t.room(1).walkmap.setScript(1, 1, { "on (enter)" });
          t.editor.setPen(WalkPen::Free);
      },
      { 31, 11 },
      { 11, 31 },
      { 71, 71 },
      [](RoomToolsTest &t) { return t.walkmap(); },
      &RoomEditor::walkmapUndo,
      ProjectChange::ElementEdited },
    // The lamp taken to the room's right and bottom edges (1269, 469) in a
    // view scrolled to the right, and on back into the room.
    { "objectDragToTheBottomRightEdge",
      RoomMode::None,
      [](RoomToolsTest &t) {
          t.placeLamp({ 1200, 400 });
          t.editor.setScroll({ 640, 0 });
      },
      { 570, 410 },
      { 639, 479 },
      { 600, 440 },
      [](RoomToolsTest &t) { return t.placements(); },
      &RoomEditor::positionUndo,
      ProjectChange::PlacementsChanged,
      true },
    // Bob taken to the room's left and top edges (0, 0) in a small game
    // whose view is scrolled to (100, 60): grabbed at room point (131, 91)
    // and let go at (11, 11), off the panel's left and top, then on to
    // (61, 41).
    { "characterDragToTheTopLeftEdgeInASmallGame",
      RoomMode::None,
      [](RoomToolsTest &t) {
          t.smallGame();
          t.placeLamp({ 600, 300 });
          t.placeBob({ 120, 80 });
          t.editor.setScroll({ 100, 60 });
      },
      { 63, 63 },
      { -179, -99 },
      { -79, -39 },
      [](RoomToolsTest &t) { return t.placements(); },
      &RoomEditor::positionUndo,
      ProjectChange::PlacementsChanged,
      true },
    // The lamp's depth handle taken to the last of the 96 rows in a small
    // game (rows of 5 pixels; 480 / 5 is 96 too): the handle of row 12 at
    // room point (701, 57), the view scrolled to (600, 20); on back to row
    // 60.
    { "depthHandleToTheLastRowInASmallGame",
      RoomMode::None,
      [](RoomToolsTest &t) {
          t.smallGame();
          PlacedObject &lamp = t.placeLamp({ 700, 100 });
          lamp.viewstyle = ViewStyle::Middle;
          lamp.middleplus = 12;
          lamp.viewpoint = 6;
          t.room(1).mainimage = "back";
          t.editor.setScroll({ 600, 20 });
      },
      { 203, 75 },
      { 203, 921 },
      { 203, 561 },
      [](RoomToolsTest &t) { return t.placements(); },
      &RoomEditor::positionUndo,
      ProjectChange::PlacementsChanged,
      true },
    { "depthLine",
      RoomMode::Depth,
      [](RoomToolsTest &t) {
          t.room(1).deepline1 = 5;
          t.room(1).deepline2 = 10;
      },
      // Line 1 at row 5, to row 8, on to row 9.
      { 300, 100 },
      { 300, 150 },
      { 300, 170 },
      [](RoomToolsTest &t) {
          return show({ t.room(1).deepline1, t.room(1).deepline2 });
      },
      nullptr,
      ProjectChange::ElementEdited },
    { "effectsShape",
      RoomMode::Effects,
      [](RoomToolsTest &t) { t.giveShape(); },
      { 400, 300 },
      { 430, 310 },
      { 480, 330 },
      [](RoomToolsTest &t) {
          const EffectShape &fx = t.room(1).fxshape[1];
          std::string s = show(fx.dragCentre);
          for (int k = 1; k <= 4; ++k)
              s += show(fx.corners[k]);
          return s;
      },
      nullptr,
      ProjectChange::ElementEdited },
    { "itemField",
      RoomMode::ItemField,
      [](RoomToolsTest &t) {
          t.giveField(1, { 300, 200, 2, 1 });
      },
      { 320, 220 },
      { 350, 240 },
      { 400, 260 },
      [](RoomToolsTest &t) {
          const ItemField &f = t.room(1).itemmap;
          return show({ f.left, f.top }) + show({ f.columns, f.rows });
      },
      nullptr,
      ProjectChange::ElementEdited,
      true },
    { "camera",
      RoomMode::Camera,
      [](RoomToolsTest &t) {
          t.doc.session().camPos = { 0, 0 };
      },
      // The camera's handle is its middle, (420, 240); two cells and then
      // four more.
      { 330, 250 },
      { 375, 250 },
      { 450, 250 },
      [](RoomToolsTest &t) { return show(t.doc.session().camPos); },
      nullptr,
      std::nullopt },
};

// A way a gesture is cut off while its button is held; `after` is what the
// cutting gesture goes on to do once the cut is made.
struct Cut
{
    const char *name;
    std::function<void(RoomToolsTest &, const Gesture &)> cut;
    bool needsQuestion = false;
    bool emptiesStacks = false;
    std::function<void(RoomToolsTest &, const Gesture &)> after = nullptr;
};

RoomMode otherMode(RoomMode mode)
{
    return mode == RoomMode::None ? RoomMode::Depth : RoomMode::None;
}

const Cut kCuts[] = {
    { "secondButton",
      [](RoomToolsTest &t, const Gesture &g) {
          // The right button goes down where the drag is, and up after a
          // move; the left is held throughout.
          t.editor.mouseDown(g.dragTo, Qt::RightButton);
      },
      false, false,
      [](RoomToolsTest &t, const Gesture &g) {
          t.editor.mouseMove(g.dragOn, Qt::LeftButton | Qt::RightButton);
          t.editor.mouseUp(g.dragOn, Qt::RightButton);
      } },
    { "question",
      [](RoomToolsTest &t, const Gesture &) {
          t.msgs.answers << Messages::Answer::No;
          EXPECT_TRUE(t.editor.keyDown(Qt::Key_Delete));
          EXPECT_EQ(t.msgs.shown.size(), 1) << "Delete asks";
      },
      true },
    { "focusLost",
      [](RoomToolsTest &t, const Gesture &) {
          t.editor.cutGesture();
      } },
    { "modeSwitched",
      [](RoomToolsTest &t, const Gesture &g) {
          t.editor.setMode(otherMode(g.mode));
      } },
    { "modeLeftAndTakenAgain",
      [](RoomToolsTest &t, const Gesture &g) {
          t.editor.setMode(otherMode(g.mode));
          t.editor.setMode(g.mode);
      } },
    { "roomLoadedAgain", [](RoomToolsTest &t, const Gesture &) { t.open("Hall"); }, false, true },
};

struct GestureCut
{
    Gesture gesture;
    Cut cut;
};

void PrintTo(const GestureCut &c, std::ostream *os)
{
    *os << c.gesture.name << " cut by " << c.cut.name;
}

std::vector<GestureCut> everyGestureCut()
{
    std::vector<GestureCut> all;
    for (const Gesture &g : kGestures)
        for (const Cut &c : kCuts)
            if (g.deleteAsks || !c.needsQuestion)
                all.push_back({ g, c });
    return all;
}

struct RoomToolsGestureCut : RoomToolsTest, testing::WithParamInterface<GestureCut>
{
    std::vector<ProjectChange> seen;
    void SetUp() override
    {
        RoomToolsTest::SetUp();
        QObject::connect(&doc, &ProjectDocument::changed,
                         [this](const ProjectChange &change) { seen.push_back(change); });
    }
    // What was told since the last look: once, or (`atEveryStep`) at least
    // once, each of `kind`; nothing without one.
    void expectTold(std::optional<ProjectChange::Kind> kind, bool atEveryStep = false)
    {
        if (!kind || !atEveryStep)
            EXPECT_EQ(seen.size(), kind ? 1u : 0u);
        else
            EXPECT_FALSE(seen.empty());
        for (const ProjectChange &change : seen) {
            EXPECT_EQ(change.kind, kind.value_or(ProjectChange::ProjectSaved));
            EXPECT_EQ(change.name, "Hall");
        }
        seen.clear();
    }
};

TEST_P(RoomToolsGestureCut, EndsAsOneUndoStepAndGoesNoFurther)
{
    const Gesture &g = GetParam().gesture;
    const Cut &c = GetParam().cut;
    g.prepare(*this);
    const std::string original = g.state(*this);
    doc.notify(ProjectChange::ProjectSaved);
    seen.clear();
    pressIn(g.mode, g.pressAt);
    editor.mouseMove(g.dragTo, Qt::LeftButton);
    const std::string dragged = g.state(*this);
    ASSERT_NE(dragged, original) << "the drag changed nothing";
    // Each step of a drag is an edit that tells (the pen paints at the press
    // too).
    expectTold(g.told, true);
    EXPECT_EQ(doc.isModified(), g.told.has_value());

    const int steps = g.stack && !c.emptiesStacks ? 1 : 0;
    const auto expectSteps = [&](const char *when) {
        for (auto stack : { &RoomEditor::positionUndo, &RoomEditor::walkmapUndo })
            EXPECT_EQ((editor.*stack)().count(), stack == g.stack ? steps : 0) << when;
    };
    c.cut(*this, g);
    // The cut records the step itself: the left button's release records a
    // pending one too and would hide a cut that forgot.
    expectSteps("right after the cut");
    if (c.after)
        c.after(*this, g);
    editor.mouseMove(g.dragOn, Qt::LeftButton);
    editor.mouseUp(g.dragOn, Qt::LeftButton);
    EXPECT_EQ(g.state(*this), dragged) << "the gesture went on after the cut";
    expectTold(std::nullopt);
    EXPECT_EQ(doc.isModified(), g.told.has_value());

    expectSteps("after the release");
    if (!steps)
        return;
    (editor.*g.stack)().undo();
    EXPECT_EQ(g.state(*this), original);
    expectTold(g.told);
    EXPECT_TRUE(doc.isModified());
    doc.notify(ProjectChange::ProjectSaved);
    seen.clear();
    (editor.*g.stack)().redo();
    EXPECT_EQ(g.state(*this), dragged);
    expectTold(g.told);
    EXPECT_TRUE(doc.isModified());
}

INSTANTIATE_TEST_SUITE_P(EveryWayOfCutting, RoomToolsGestureCut,
                         testing::ValuesIn(everyGestureCut()),
                         [](const testing::TestParamInfo<GestureCut> &info) {
                             return std::string(info.param.gesture.name) + "_"
                                 + info.param.cut.name;
                         });

TEST_F(RoomToolsTest, AFieldDeletedWhileHeldIsLeftAlone)
{
    // The field ends at (420, 240); its resize handle is right of that.
    const struct
    {
        const char *part;
        QPoint pressAt;
    } cases[] = { { "field", { 320, 220 } }, { "resize handle", { 440, 235 } } };
    p.silentDelete = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.part);
        giveField(1, { 300, 200, 2, 1 });
        pressIn(RoomMode::ItemField, c.pressAt);
        EXPECT_TRUE(editor.keyDown(Qt::Key_Delete));
        ASSERT_FALSE(room(1).has_itemmap);
        doc.notify(ProjectChange::ProjectSaved);
        int told = 0;
        const auto connection = QObject::connect(&doc, &ProjectDocument::changed,
                                                 [&](const ProjectChange &) { ++told; });
        editor.mouseMove(c.pressAt + QPoint(130, 70), Qt::LeftButton);
        editor.mouseUp(c.pressAt + QPoint(130, 70), Qt::LeftButton);
        QObject::disconnect(connection);
        EXPECT_EQ(told, 0);
        EXPECT_FALSE(doc.isModified());
        EXPECT_FALSE(room(1).has_itemmap);
        EXPECT_EQ(room(1).itemmap, (ItemField { 300, 200, 2, 1 }));
    }
}

} // namespace
