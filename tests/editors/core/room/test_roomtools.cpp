// The room editor's gestures belong to the mode they were started in: a
// press in one mode, then the mode or the room changed while the button is
// held, must not let the next mode's drag act on what the first one grabbed.

#include "editors/core/room/roomeditor.h"

#include "editors/core/room/roomview.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "support/documenttest.h"

#include <QUndoStack>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace bramblet;

namespace {

// A 640 x 480 game (walk cell 20) with the room Hall (1280 x 480) open, its
// inventory cells 60 x 60, and the room Yard; the object Lamp is 40 x 60.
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
                      EffectShape &fx = t.room(1).fxshape[1];
                      fx.active = true;
                      fx.corners[1] = { 350, 260 };
                      fx.corners[2] = { 450, 260 };
                      fx.corners[3] = { 450, 340 };
                      fx.corners[4] = { 350, 340 };
                      t.p.updateShapeCentre(1, 1);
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
    EXPECT_EQ(room(1).itemmap, (ItemField { 100, 101, 6, 1 }));
}

TEST_F(RoomToolsTest, WhatADragChangedBeforeTheModeSwitchedCanBeUndone)
{
    struct Case
    {
        const char *name;
        RoomMode mode;
        std::function<void(RoomToolsTest &)> prepare;
        QUndoStack &(RoomEditor::*stack)();
        void (RoomEditor::*undo)();
        ProjectChange::Kind told;
        std::function<bool(RoomToolsTest &)> asBefore;
    };
    const Case cases[] = {
        { "object", RoomMode::None,
          [](RoomToolsTest &t) {
              t.placeLamp({ 100, 100 });
          },
          &RoomEditor::positionUndo, &RoomEditor::undoPosition, ProjectChange::PlacementsChanged,
          [](RoomToolsTest &t) {
              return t.room(1).placedObjects.at(1).position == TPoint { 100, 100 };
          } },
        { "pen stroke", RoomMode::Walkmap,
          [](RoomToolsTest &t) {
              t.room(1).walkmap.setAllBlocked(false);
              t.editor.setPen(WalkPen::Block);
          },
          &RoomEditor::walkmapUndo, &RoomEditor::undoWalkmap, ProjectChange::ElementEdited,
          [](RoomToolsTest &t) {
              // The cells under the press and under the drag's end.
              return !t.room(1).walkmap.blocked(6, 6) && !t.room(1).walkmap.blocked(8, 7);
          } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(*this);
        pressIn(c.mode, { 110, 110 });
        editor.mouseMove({ 150, 120 }, Qt::LeftButton);
        EXPECT_FALSE(c.asBefore(*this)) << "the drag changed nothing";
        editor.setMode(c.mode == RoomMode::None ? RoomMode::Depth : RoomMode::None);
        editor.mouseUp({ 150, 120 }, Qt::LeftButton);
        EXPECT_EQ((editor.*c.stack)().count(), 1);

        doc.notify(ProjectChange::ProjectSaved);
        std::vector<ProjectChange> seen;
        const auto connection =
            QObject::connect(&doc, &ProjectDocument::changed,
                             [&](const ProjectChange &change) { seen.push_back(change); });
        (editor.*c.undo)();
        QObject::disconnect(connection);
        EXPECT_TRUE(c.asBefore(*this));
        EXPECT_EQ(seen.size(), 1u);
        if (seen.empty())
            continue;
        EXPECT_EQ(seen.front().kind, c.told);
        EXPECT_EQ(seen.front().name, "Hall");
        EXPECT_TRUE(doc.isModified());
    }
}

TEST_F(RoomToolsTest, AFieldDeletedWhileHeldIsLeftAlone)
{
    // The field ends at (420, 260); its resize handle is right of that.
    const struct
    {
        const char *part;
        QPoint pressAt;
    } cases[] = { { "field", { 320, 220 } }, { "resize handle", { 440, 255 } } };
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
