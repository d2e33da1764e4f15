/*
 * Checks the room panel's drawing by rendering small projects into a recording canvas and
 * comparing the recorded draw calls as text. A fixture builds a 640x480 project with one 1000x600
 * room. Its helpers register sized pictures, object and character definitions and their
 * placements. draw() renders the whole panel, and textures() keeps only textured quads, with
 * texture ids swapped for picture names. The tests cover layer order and depth sorting, parallax
 * tiling, character scaling, guards against crafted or extreme values, the walkmap grid, mode
 * overlays and hover labels, plus the free helpers for script colours, zoom speed, corner frames,
 * dashed rectangles and the minimap.
 */
#include "editors/core/pooltexturestore.h"
#include "editors/core/room/minimap.h"
#include "editors/core/room/roomview.h"
#include "render/bitmapfont.h"
#include "render/recordingcanvas.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <climits>
#include <gtest/gtest.h>

#include "support/printers.h"
#include "support/sizedimages.h"
#include "support/tinyfont.h"

using namespace bramblet;
using namespace bramblet::render;

namespace {

// A small project whose pictures are empty files named "<w>x<h>.png": the
// loader makes a picture of that size, so draw calls can be checked without
// decoding anything.
class RoomViewTest : public testing::Test
{
protected:
    // Runs before each test. An invalid temporary directory stops the test at once, since every
    // picture file is written there. Both fonts are built under the names that later text lines
    // print. resources is set after them because it holds their addresses together with the
    // cache's.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        testfiles::makeTinyFont(font, "systemfont");
        testfiles::makeTinyFont(font2, "systemfont2");
        resources = { &cache, &font, &font2 };
        project.resWidth = 640;
        project.resHeight = 480;
        project.viewWidth = 640;
        // Walk cells are 20 room pixels, or 10 when a room uses the double walkmap; the walkmap
        // tests rely on both sizes.
        project.walkCell = 20;
        project.walkCellDouble = 10;
        // Slot 1 is the room every test draws, since input.roomSlot selects it below. It is named
        // "hall", so characters whose iswhere is "hall" appear in it.
        room = project.rooms.fill(1, "hall");
        room->width = 1000;
        room->height = 600;
        // Depth lines at rows 5 and 15 with zoom factor 2 give the 0.02-a-row scaling traced in
        // the character test.
        room->deepline1 = 5;
        room->deepline2 = 15;
        room->zoomfactor = 2;
        // White light leaves textures untinted, so expected quads end in #ffffffff unless a test
        // changes the light.
        room->light = RgbColor { 255, 255, 255 };
        input.roomSlot = 1;
        // The panel is 800x480, wider than the 640 view width, and matches the recording canvas's
        // size.
        input.viewSize = QSize(800, 480);
    }

    // Writes an empty file whose name starts with the size, e.g. 40x100_man.png, and registers it
    // under the given name in the first free image pool slot; the cache's loader makes a picture
    // of that size from the name alone.
    void picture(const QString &name, int w, int h)
    {
        const QString path = dir.filePath(QStringLiteral("%1x%2_%3.png").arg(w).arg(h).arg(name));
        QFile(path).open(QIODevice::WriteOnly);
        project.imagePool.fill(project.imagePool.firstFree(), name)->folder = path;
    }

    // The texture a picture got once drawn ("roo" prefix).
    int tex(const QString &name) { return textureFor(cache, project, "roo", name).id; }

    // Defines an object whose state 1, frame 1 shows the given picture; placements below use state
    // 1, so this is the frame drawn. Width and height are narrowed to 16 bits.
    ObjectDefinition &object(int slot, const QString &name, const QString &image, int w = 50,
                             int h = 40)
    {
        ObjectDefinition *o = project.objects.fill(slot, name);
        o->width = quint16(w);
        o->height = quint16(h);
        o->frame[1][1].image1 = image;
        return *o;
    }

    // Places an instance named "inst<slot>" in state 1. Viewstyles 0, 1 and 2 are the layers
    // traced in the first test: before the depth sort, depth-sorted by row with characters, and
    // after it. middleplus gives a depth-sorted object its row.
    PlacedObject &place(int slot, const QString &source, TPoint pos, int viewstyle = 0,
                        int middleplus = 0)
    {
        PlacedObject *o = room->placedObjects.fill(slot, QStringLiteral("inst%1").arg(slot));
        o->source = source;
        o->position = pos;
        o->state = 1;
        o->viewstyle = ViewStyle(viewstyle);
        o->middleplus = middleplus;
        return *o;
    }

    // Gives animations 1, 2, 3 and 33 a 40x100 size, with the foot point at the bottom centre (20,
    // 100) and the same picture in frame 1; 33 is the animation a useleft character shows when
    // facing left.
    CharacterDefinition &character(int slot, const QString &name, const QString &image)
    {
        CharacterDefinition *c = project.characters.fill(slot, name);
        for (int a : { 1, 2, 3, 33 }) {
            c->width[a] = 40;
            c->height[a] = 100;
            c->middle[a] = { 20, 100 };
            c->frame[a][1].image1 = image;
        }
        return *c;
    }

    // Puts a character in the room named "hall"; any other iswhere keeps it out of the drawing.
    // Direction 4 faces left, and a value outside 1..4 faces right, as the character test shows.
    PlacedCharacter &placeCharacter(int slot, const QString &source, TPoint pos, int direction = 1)
    {
        PlacedCharacter *c = project.roomChars.fill(slot, QStringLiteral("hero%1").arg(slot));
        c->source = source;
        c->iswhere = "hall";
        c->position = pos;
        c->startdirection = quint8(direction);
        return *c;
    }

    // The canvas is reset first, so each call returns only this frame's lines and repeated draws
    // in one test stay independent.
    QStringList draw()
    {
        canvas.reset();
        renderRoom(canvas, project, input, resources);
        return canvas.lines();
    }

    // Only the textured quads, as "texture <name> dst ...".
    QStringList textures()
    {
        QStringList out;
        const QStringList all = draw();
        // Works from the recorded calls rather than the text lines, so only DrawTexture ops are
        // kept. The anchored expression swaps only the leading texture id for the picture's name,
        // leaving equal numbers in the coordinates alone.
        for (const DrawCall &c : canvas.calls()) {
            if (c.op != DrawCall::Op::DrawTexture)
                continue;
            QString line = c.describe();
            for (const auto &[name, id] : names())
                line.replace(QRegularExpression(QStringLiteral("^texture %1 ").arg(id)),
                             "texture " + name + " ");
            out << line;
        }
        return out;
    }

    // Pairs each used image pool name with the texture id the cache gives it under the "roo"
    // prefix.
    std::vector<std::pair<QString, int>> names()
    {
        std::vector<std::pair<QString, int>> out;
        for (int slot : project.imagePool.usedSlots())
            out.emplace_back(project.imagePool.at(slot).name, tex(project.imagePool.at(slot).name));
        return out;
    }

    QTemporaryDir dir;
    Project project;
    Room *room = nullptr;
    // Declaration order matters: the store is built on the pool, and the cache on the store's
    // address with the sized-by-name loader, so each member must come after the one it uses.
    TexturePool pool;
    PoolTextureStore store { pool };
    ImageCache cache { &store, testsupport::whitePictureSizedByName };
    BitmapFont font, font2;
    DrawResources resources;
    RoomViewInput input;
    RecordingCanvas canvas { QSize(800, 480) };
};

// Traces the draw order with scroll (101, 50). The parallax moves at half speed (dst -50,-25) and
// the main picture at full speed. Viewstyle 0 objects come next, then depth-sorted objects and
// characters by row, then viewstyle 2. Deep slot 4 and the character share row 30, and the object
// comes first. Deep slot 2 at row 31 follows them, though its slot number is lower.
TEST_F(RoomViewTest, LayersComeInTheirOrderAndDepthSortsObjectsBeforeCharacters)
{
    picture("para", 2000, 1000);
    picture("main", 1000, 600);
    picture("front", 10, 10);
    picture("deep", 20, 20);
    picture("back", 30, 30);
    picture("man", 40, 100);
    room->paraimage = "para";
    room->mainimage = "main";
    room->light = RgbColor { 0x10, 0x20, 0x30 }; // stored blue-first: tint 0xFF302010
    input.scroll = QPoint(101, 50);
    object(1, "front", "front");
    object(2, "deep", "deep");
    object(3, "back", "back");
    place(5, "back", { 300, 300 }, 2);
    place(4, "deep", { 200, 200 }, 1, 30); // row 30
    place(3, "front", { 100, 100 }, 0);
    place(2, "deep", { 210, 200 }, 1, 31);
    character(1, "man", "man");
    placeCharacter(1, "man", { 500, 200 }); // foot 300 / 10 = row 30, full size
    // Its room is not "hall", so no quad for it appears in the list.
    placeCharacter(2, "man", { 600, 200 }).iswhere = "elsewhere";

    EXPECT_EQ(textures(),
              QStringList({
                  "texture para src 0,0,2000,1000 dst -50,-25,1950,975 #ff302010",
                  "texture main src 0,0,1000,600 dst -101,-50,899,550 #ff302010",
                  "texture front src 0,0,10,10 dst -1,50,9,60 #ff302010",
                  "texture deep src 0,0,20,20 dst 99,150,119,170 #ff302010",
                  "texture man src 0,0,40,100 dst 399,150,439,250 #ff302010",
                  "texture deep src 0,0,20,20 dst 109,150,129,170 #ff302010",
                  "texture back src 0,0,30,30 dst 199,250,229,280 #ff302010",
              }));
    const QStringList all = canvas.lines();
    // The room's right edge lies at 1000 - 101 = 899 and its bottom at 600 - 50 = 550, both past
    // the 800x480 panel, so the two 2-pixel edge frames are the last calls and no black fill
    // follows.
    const qsizetype edges = all.indexOf("frameRect 899,-50,901,552 #ff990000");
    ASSERT_GE(edges, 0);
    EXPECT_EQ(all.mid(edges),
              QStringList({ "frameRect 899,-50,901,552 #ff990000",
                            "frameRect -101,550,901,552 #ff990000" }))
        << "the room fills the panel: no black";
    // Scrolled to (300, 200), the edges fall at 700 and 400 inside the panel. Black fills then
    // cover the panel from 702 and 402, just past the edge frames, to its end.
    input.scroll = QPoint(300, 200);
    const QStringList scrolled = draw();
    EXPECT_EQ(scrolled.mid(scrolled.indexOf("frameRect 700,-200,702,402 #ff990000")),
              QStringList(
                  { "frameRect 700,-200,702,402 #ff990000", "frameRect -300,400,702,402 #ff990000",
                    "fillRect 702,0,800,480 #ff000000", "fillRect 0,402,800,480 #ff000000" }))
        << "past the room's right and bottom edges the panel is black";
}

// With scroll (11, 7), the 600x400 sky starts at (-5, -3). Copies are added at 600-pixel steps
// across and 400-pixel steps down while the room still reaches past the last one: one copy for
// 500x300, two across for 1000x300 and a 2x2 block for 1000x600.
TEST_F(RoomViewTest, ParallaxTilesWhereItIsSmallerThanTheRoom)
{
    picture("sky", 600, 400);
    room->paraimage = "sky";
    struct Case
    {
        int w, h;
        QStringList expected;
    };
    const Case cases[] = {
        { 500, 300, { "texture sky src 0,0,600,400 dst -5,-3,595,397 #ffffffff" } },
        { 1000,
          300,
          { "texture sky src 0,0,600,400 dst -5,-3,595,397 #ffffffff",
            "texture sky src 0,0,600,400 dst 595,-3,1195,397 #ffffffff" } },
        { 1000,
          600,
          { "texture sky src 0,0,600,400 dst -5,-3,595,397 #ffffffff",
            "texture sky src 0,0,600,400 dst 595,-3,1195,397 #ffffffff",
            "texture sky src 0,0,600,400 dst -5,397,595,797 #ffffffff",
            "texture sky src 0,0,600,400 dst 595,397,1195,797 #ffffffff" } },
    };
    input.scroll = QPoint(11, 7); // half speed, cut towards zero
    // Each case resizes the same room and redraws; the failure message names the size.
    for (const Case &c : cases) {
        room->width = c.w;
        room->height = c.h;
        EXPECT_EQ(textures(), c.expected) << c.w << "x" << c.h;
    }
}

// Of placements in slots 200, 201 and 255, only slot 200 is drawn. The room light is black, yet
// the drawadd object's quad keeps a white tint with the additive blend, so glowing objects are not
// tinted by the room light.
TEST_F(RoomViewTest, OnlySlotsUpTo200AreDrawnAndGlowingObjectsAdd)
{
    picture("lamp", 8, 8);
    object(1, "lamp", "lamp").drawadd = true;
    place(200, "lamp", { 0, 0 });
    place(201, "lamp", { 10, 10 });
    place(255, "lamp", { 20, 20 });
    room->light = RgbColor { 0, 0, 0 };
    EXPECT_EQ(textures(), QStringList({ "texture lamp src 0,0,8,8 dst 0,0,8,8 #ffffffff add" }));
}

// With lines at rows 5 and 15 and zoom factor 2 (0.02 a row), a foot at row 10 scales by 1 - 5 *
// 0.02 = 0.9. Rows at or past 15 stay at 1, and rows at or above 5 stay at 0.8. charzoom is a
// percentage applied afterwards (0.9 * 50% = 0.45), and dontzoom keeps 1.0. charzoom 1 would give
// 0.009 but is held at 0.05.
TEST_F(RoomViewTest, CharactersScaleBetweenTheDepthLinesAndMirrorWhenFacingLeft)
{
    struct Case
    {
        double footRow;
        int charzoom;
        bool dontzoom;
        double scale;
    };
    // Lines at 5 and 15, 0.02 a row.
    const Case cases[] = {
        { 20, 100, false, 1.0 }, { 15, 100, false, 1.0 }, { 10, 100, false, 0.9 },
        { 5, 100, false, 0.8 },  { 1, 100, false, 0.8 },  { 10, 50, false, 0.45 },
        { 10, 100, true, 1.0 },  { 10, 1, false, 0.05 },
    };
    for (const Case &c : cases) {
        // A fresh definition per case, so no zoom setting carries over from the one before.
        CharacterDefinition ch;
        ch.charzoom = c.charzoom;
        ch.dontzoom = c.dontzoom;
        EXPECT_NEAR(characterScale(*room, ch, c.footRow), c.scale, 1e-9)
            << c.footRow << " " << c.charzoom;
    }

    picture("walk", 30, 100);
    picture("left", 30, 100);
    CharacterDefinition &plain = character(1, "plain", "walk");
    // Animation 3's frame is shifted 4 pixels right. Facing left without useleft, plain draws it
    // mirrored, so the offset is reflected within the 40-pixel width.
    plain.frame[3][1].x1 = 4;
    CharacterDefinition &lefty = character(2, "lefty", "walk");
    // With useleft, the left-facing animation 33 shows its own picture "left" unmirrored, landing
    // at 300 + Trunc(0.1 * 20 + 0.9 * 0) = 302.
    lefty.useleft = true;
    lefty.frame[33][1].image1 = "left";
    // Foot at row 10 (y 100 + 100 = 200 / 20): scale 0.9 about the foot point (20, 100).
    placeCharacter(1, "plain", { 100, 100 }, 4);
    placeCharacter(2, "lefty", { 300, 100 }, 4);
    placeCharacter(3, "plain", { 500, 100 }, 9); // a direction outside 1..4 faces right
    // Each quad is 0.9 of 30x100, i.e. 27x90, ending at the foot y of 200; the left edge is scaled
    // about the foot x of 20, as traced in the first line.
    EXPECT_EQ(textures(),
              QStringList({
                  // mirrored: x1 = 40 - 4 - 30 = 6 -> Trunc(0.1 * 20 + 0.9 * 6) = 7
                  "texture walk src 0,0,30,100 dst 107,110,134,200 #ffffffff mirrored",
                  "texture left src 0,0,30,100 dst 302,110,329,200 #ffffffff",
                  "texture walk src 0,0,30,100 dst 502,110,529,200 #ffffffff",
              }));
}

// Fills a room with out-of-range values and references to missing definitions. The values include
// states, rows, depth lines, zoom factor, an item field with a negative row count, a huge item
// width and a foot far below the map. The test checks that each mode still draws something and
// that only the valid pieces show.
TEST_F(RoomViewTest, CraftedValuesAreGuardedWhereTheyAreUsed)
{
    picture("p", 10, 10);
    object(1, "thing", "p");
    place(1, "thing", { 0, 0 }).state = 0; // no state: nothing
    place(2, "thing", { 0, 0 }).state = 11; // beyond the states: nothing
    place(3, "thing", { 0, 0 }, 1, 0); // depth row 0: nothing
    place(4, "thing", { 40, 0 }, 1, 500); // beyond row 96: drawn in row 96
    place(5, "gone", { 60, 70 }); // no such definition: a placeholder
    room->deepline1 = -50;
    room->deepline2 = 100000;
    room->zoomfactor = 77;
    room->has_itemmap = true;
    room->itemmap = ItemField { 10, 10, 1000000, -5 };
    room->itemwidth = 1e12;
    CharacterDefinition &c = character(1, "tall", "p");
    c.middle[1] = { 0, 100000 }; // foot far below row 96: not drawn
    placeCharacter(1, "tall", { 0, 0 });
    placeCharacter(2, "nobody", { 200, 100 });

    // Hover, second hover, selection and cursor cell all point at nothing valid (slot 999, slot 0,
    // cell (-3, 5000)); each mode must still record calls.
    for (RoomMode mode : { RoomMode::None, RoomMode::Walkmap, RoomMode::Depth, RoomMode::ItemField,
                           RoomMode::Effects, RoomMode::Camera }) {
        input.mode = mode;
        input.showCorners = true;
        input.hover = { RoomElement::Object, 5, {} };
        input.hover2 = { RoomElement::Character, 999, {} };
        input.selected = { RoomElement::Object, 0, {} };
        input.cursorCell = QPoint(-3, 5000);
        const QStringList lines = draw();
        EXPECT_FALSE(lines.isEmpty());
    }
    input.mode = RoomMode::None;
    input.showCorners = false;
    // Only placement 4 survives, its row 500 drawn as row 96. State 0, state 11 and row 0 draw
    // nothing, and the tall character's foot falls past row 96.
    EXPECT_EQ(textures(), QStringList({ "texture p src 0,0,10,10 dst 40,0,50,10 #ffffffff" }));
    const QStringList lines = canvas.lines();
    // A missing definition gets a grey 32x32 frame at its position, with its instance name in the
    // second font just below the frame.
    EXPECT_TRUE(lines.contains("frameRect 60,70,92,102 #ff888888"))
        << "placeholder of a lost object";
    EXPECT_TRUE(lines.contains("frameRect 200,100,232,132 #ff888888"))
        << "placeholder of a lost character";
    EXPECT_TRUE(lines.contains("text systemfont2 60,103 #ffaaaaaa \"inst5\""));

    // Item field cells are drawn as red frames; with -5 rows, no red frame appears at all.
    input.mode = RoomMode::ItemField;
    int cells = 0;
    for (const QString &l : draw())
        cells += l.endsWith("#ffff0000") && l.startsWith("frameRect") ? 1 : 0;
    EXPECT_EQ(cells, 0) << "a negative row count draws no cells";
}

// An all-blocked walkmap draws one additive fill per stored cell, kWalkColumns * kWalkStoredRows
// in all. The grid lines still cover the whole 8000x4000 room: 400 columns and 200 rows of 20
// pixels. Cells count from 1, so cell (3, 2) spans x 40..60 and y 20..40, which holds its script
// frame at 43,23,58,38.
TEST_F(RoomViewTest, WalkmapVisitsOnlyStoredCellsButGridsTheWholeRoom)
{
    room->width = 8000; // 400 columns of 20
    room->height = 4000; // 200 rows
    room->walkmap.setAllBlocked(true);
    room->walkmap.setScript(3, 2, {});
    room->walkmap.setScript(4, 2, { "say(hi)" });
    input.mode = RoomMode::Walkmap;
    // Panel and canvas are made as large as the room, so every grid line lies inside the view.
    input.viewSize = QSize(8000, 4000);
    canvas.setSize(input.viewSize);
    int blocked = 0, columns = 0, rows = 0;
    // The comma operator draws first, then iterates over the calls just recorded.
    for (const DrawCall &c : (draw(), canvas.calls())) {
        if (c.op == DrawCall::Op::FillRect && c.blend == Blend::Additive)
            ++blocked;
        if (c.op == DrawCall::Op::Line && c.colour == 0xFF222222u)
            (c.a.x() == c.b.x() ? columns : rows)++;
    }
    EXPECT_EQ(blocked, kWalkColumns * kWalkStoredRows);
    EXPECT_EQ(columns, 400);
    EXPECT_EQ(rows, 200);
    const QStringList lines = canvas.lines();
    EXPECT_TRUE(lines.contains("frameRect 43,23,58,38 #ff800000"))
        << "a script without lines is dark red";
    // A script's frame colour comes from scriptColor with its line count and text; full alpha is
    // added for the comparison.
    const quint32 w = scriptColor(1, "say(hi)");
    EXPECT_TRUE(lines.contains(
        QStringLiteral("frameRect 63,23,78,38 #%1").arg(0xFF000000u + w, 8, 16, QChar('0'))));

    // Cells land where they lie in a scrolled view, up to the map's last
    // column and row (192 x 96 cells of 10 pixels).
    room->doubleWalkmap = true;
    room->width = 1920;
    room->height = 960;
    room->walkmap.setAllBlocked(false);
    room->walkmap.clearScript(3, 2);
    room->walkmap.clearScript(4, 2);
    // With 10-pixel cells and scroll (1130, 490), cell (192, 96) spans 1910..1920 by 950..960 and
    // lands at 780..790 by 460..470. The fill leaves out its first row and column, giving
    // 781,461,790,470; cell (187, 61) lands at 731,111,740,120 the same way.
    room->walkmap.setBlocked(192, 96, true);
    room->walkmap.setBlocked(187, 61, true);
    room->walkmap.setBlocked(5, 2, true); // scrolled out of view
    room->walkmap.setScript(192, 96, {});
    input.viewSize = QSize(800, 480);
    canvas.setSize(input.viewSize);
    input.scroll = QPoint(1130, 490);
    QStringList cells;
    for (const DrawCall &c : (draw(), canvas.calls())) {
        if (c.op == DrawCall::Op::FillRect && c.blend == Blend::Additive)
            cells << QStringLiteral("%1,%2,%3,%4")
                         .arg(c.rect.left)
                         .arg(c.rect.top)
                         .arg(c.rect.right)
                         .arg(c.rect.bottom);
    }
    EXPECT_EQ(cells, QStringList({ "731,111,740,120", "781,461,790,470" }));
    EXPECT_TRUE(canvas.lines().contains("frameRect 783,463,788,468 #ff800000"))
        << canvas.lines().filter("frameRect").join('\n').toStdString();
}

// A room near INT_MAX wide and high, scrolled to x 1000000. Only grid lines over the 800x480 panel
// are drawn: 41 vertical lines at x 0, 20, ..., 800 and 25 horizontal ones at y 0, 20, ..., 480.
// Each drawn line still spans the room: the first vertical one runs from -40 to 2147483000 - 40.
TEST_F(RoomViewTest, AHugeRoomGridsOnlyTheLinesOverThePanel)
{
    room->width = 2147483000;
    room->height = 2147483000;
    input.mode = RoomMode::Walkmap;
    input.scroll = QPoint(1000000, 40);
    int columns = 0, rows = 0;
    for (const DrawCall &c : (draw(), canvas.calls())) {
        if (c.op != DrawCall::Op::Line || c.colour != 0xFF222222u)
            continue;
        if (c.a.x() == c.b.x()) {
            ++columns;
            EXPECT_TRUE(c.a.x() >= -1 && c.a.x() <= 800) << c.describe().toStdString();
        } else {
            ++rows;
            EXPECT_TRUE(c.a.y() >= -1 && c.a.y() <= 480) << c.describe().toStdString();
        }
    }
    // Columns 50001..50041 (x = 0..800) and rows 3..27 (y = 0..480).
    EXPECT_EQ(columns, 41);
    EXPECT_EQ(rows, 25);
    EXPECT_TRUE(canvas.lines().contains("line 0,-40 0,2147482960 #ff222222 #ee222222"));
    EXPECT_TRUE(canvas.lines().contains("line -1000000,0 2146483000,0 #ff222222 #ee222222"));

    // Cells far narrower than a pixel: at most a line a pixel.
    room->doubleWalkmap = true;
    // A walk cell of 1e-6 pixels would give an enormous number of lines; the counts must stay
    // within 802 and 482 for the 800x480 panel.
    project.walkCellDouble = 1e-6;
    input.scroll = QPoint(0, 0);
    columns = rows = 0;
    for (const DrawCall &c : (draw(), canvas.calls())) {
        if (c.op == DrawCall::Op::Line && c.colour == 0xFF222222u)
            (c.a.x() == c.b.x() ? columns : rows)++;
    }
    EXPECT_GT(columns, 0);
    EXPECT_LE(columns, 802);
    EXPECT_LE(rows, 482);
}

// Uses positions and sizes at INT_MAX, an item field near both int limits, item sizes of 1e300 and
// scroll (-100, INT_MIN + 1). Every overlay must still record calls. Rectangle corners that would
// pass INT_MAX stay at INT_MAX instead of wrapping negative, as the placeholder at INT_MAX - 10,
// shifted right by 100 and 32 pixels wide, shows.
TEST_F(RoomViewTest, PositionsAndSizesAtTheIntLimitsSaturate)
{
    room->width = INT_MAX;
    room->height = INT_MAX;
    place(1, "gone", { INT_MAX - 10, INT_MAX - 10 });
    room->has_itemmap = true;
    room->itemmap = ItemField { INT_MAX - 5, INT_MIN + 5, 2, 2 };
    room->itemwidth = 1e300;
    room->itemheight = 1e300;
    input.scroll = QPoint(-100, INT_MIN + 1);
    input.showCorners = true;
    // Every overlay draws (the sanitizer build checks the arithmetic).
    for (RoomMode mode :
         { RoomMode::Walkmap, RoomMode::Depth, RoomMode::Effects, RoomMode::Camera }) {
        input.mode = mode;
        EXPECT_FALSE(draw().isEmpty());
    }
    // Sums that wrapped would turn these inside out.
    input.mode = RoomMode::None;
    const QStringList lines = draw();
    EXPECT_TRUE(lines.contains("frameRect 2147483647,2147483647,2147483647,2147483647 #ff888888"))
        << "the placeholder";
    EXPECT_TRUE(lines.contains("frameRect 2147483647,2147483647,2147483647,2147483647 #ff990000"))
        << "the room's right edge";
    // A resolution that makes the walk cell huge: the depth band runs to
    // the bottom instead of wrapping above the top.
    project.resWidth = INT_MAX;
    room->deepline1 = 5;
    room->deepline2 = 98;
    input.scroll = QPoint(0, 0);
    input.mode = RoomMode::Depth;
    EXPECT_TRUE(draw().contains("fillRect 0,335544315,2147483647,2147483647 #66800000 add"))
        << canvas.lines().join('\n').toStdString();
    project.resWidth = 640;
    // The pointer far out in a huge room, with the paste pen's mark.
    input.mode = RoomMode::Walkmap;
    // With the paste pen, a "!" is drawn beside the pointer. The expected x lies 20 past INT_MAX,
    // so the text position is not cut to the int range.
    input.penMode = WalkPen::ScriptPaste;
    input.cursorRoomPos = QPoint(INT_MAX, 0);
    EXPECT_TRUE(draw().contains("text systemfont2 2147483667,0 #ffffff22 \"!\""))
        << canvas.lines().join('\n').toStdString();
    // Pen, pointer and scroll are put back, so the item field check runs under the earlier extreme
    // scroll.
    input.penMode = WalkPen::Free;
    input.cursorRoomPos = QPoint();
    input.scroll = QPoint(-100, INT_MIN + 1);
    // Cells of the largest size a screen holds, not of a wrapped one.
    input.mode = RoomMode::ItemField;
    const QStringList field = draw();
    EXPECT_TRUE(field.contains("frameRect 2147483647,4,2147483647,8221 #ff800000"));
    EXPECT_TRUE(field.contains("frameRect 2147483647,4115,2147483647,8211 #ffff0000"));
}

// The colour depends on the sum of the line count and the text's code units. "1" adds 49, so it
// matches 49 lines with no text, and a sum of 50 gives the same colour as 0.
TEST(ScriptColor, SumsLineCountAndCodeUnits)
{
    EXPECT_EQ(scriptColor(0, ""), 0x999999u);
    EXPECT_EQ(scriptColor(1, ""), 0xAA4444u);
    EXPECT_EQ(scriptColor(50, ""), 0x999999u);
    EXPECT_EQ(scriptColor(0, "1"), scriptColor(49, "")); // '1' is 49
    EXPECT_EQ(scriptColor(49, ""), 0xCC44FFu);
}

// zoomSpeed gives 0.01 per unit for factors 1, 2 and 4 to 9; every other factor tried, 3 included,
// gives 0.03.
TEST(ZoomSpeed, OnlyTheListedFactorsScale)
{
    for (int f : { 1, 2, 4, 5, 6, 7, 8, 9 })
        EXPECT_DOUBLE_EQ(zoomSpeed(f), 0.01 * f);
    for (int f : { 0, 3, 10, -1, 1000 })
        EXPECT_DOUBLE_EQ(zoomSpeed(f), 0.03);
}

// For the rectangle 10,20 to 30,40, the last pixels are at x 29 and y 39, and each corner gets two
// 5-pixel arms ending at the corner point. The 12x5 dashed rectangle with 5-pixel dashes draws top
// and bottom as dashes at 0..5 and 10..12, leaving the gap 5..10, and each side as one dash.
TEST(DrawingHelpers, CornerFrameAndDashedRect)
{
    RecordingCanvas c;
    drawCornerFrame(c, { 10, 20, 30, 40 }, 0xFF0000FF);
    EXPECT_EQ(c.lines(),
              QStringList({ "line 10,20 10,25 #ff0000ff", "line 15,20 10,20 #ff0000ff",
                            "line 10,34 10,39 #ff0000ff", "line 15,39 10,39 #ff0000ff",
                            "line 29,25 29,20 #ff0000ff", "line 24,20 29,20 #ff0000ff",
                            "line 29,34 29,39 #ff0000ff", "line 24,39 29,39 #ff0000ff" }));
    c.reset();
    drawDashedRect(c, 0, 0, 12, 5, 5, 0xFFFFFF00);
    EXPECT_EQ(c.lines(),
              QStringList({ "line 0,0 5,0 #ffffff00", "line 0,5 5,5 #ffffff00",
                            "line 10,0 12,0 #ffffff00", "line 10,5 12,5 #ffffff00",
                            "line 0,0 0,5 #ffffff00", "line 12,0 12,5 #ffffff00" }));
}

// minimapScale gives 11 on both axes for a 640x480 game, and placements are divided by it edge by
// edge: the 22x11 picture at (110, 55) becomes 10,5 to 12,6. Slot 2, with viewpoint 73 outside
// 1..72, and slot 201, past the 200 drawn slots, are left out. The 1280x600 room ends at 116.36 by
// 54.55, where the edge lines go, and black fills the rest.
TEST_F(RoomViewTest, MinimapScalesTheRoomAndLeavesOutWhatTheThumbnailOmits)
{
    EXPECT_EQ(minimapScale(project), QPoint(11, 11));
    picture("p", 22, 11);
    object(1, "thing", "p");
    place(1, "thing", { 110, 55 });
    place(2, "thing", { 0, 0 }, 1).viewpoint = 73; // outside 1..72
    place(3, "thing", { 11, 11 }, 1).viewpoint = 72;
    place(201, "thing", { 0, 0 });
    room->width = 1280;
    RecordingCanvas mini(QSize(256, 256));
    renderMinimap(mini, project, 1, resources);
    const int t = tex("p");
    EXPECT_EQ(
        mini.lines(),
        QStringList({ QStringLiteral("texture %1 src 0,0,22,11 dst 10,5,12,6 #ffffffff").arg(t),
                      QStringLiteral("texture %1 src 0,0,22,11 dst 1,1,3,2 #ffffffff").arg(t),
                      "line 116.3636364,0 116.3636364,54.54545455 #ff990000",
                      "line 0,54.54545455 116.3636364,54.54545455 #ff990000",
                      "fillRect 117,0,200,150 #ff000000", "fillRect 0,56,200,150 #ff000000" }));

    // The minimap rectangle covered by a 640x480 room view at scroll (220, 110); it changes with
    // the game resolution through the scale.
    MinipanelInput panel;
    panel.roomSlot = 1;
    panel.scroll = QPoint(220, 110);
    panel.roomViewSize = QSize(640, 480);
    EXPECT_EQ(minimapViewRect(project, panel), (TRect { 21, 39, 79, 83 }));
    project.resWidth = 320; // twice magnified: half the panel in room pixels
    project.resHeight = 240;
    EXPECT_EQ(minimapScale(project), QPoint(6, 6));
    EXPECT_EQ(minimapViewRect(project, panel), (TRect { 38, 47, 91, 87 }));

    // The lowest game's scales differ, 6 across and 5 down: each axis of
    // the thumbnail and of the view rectangle is divided by its own.
    project.resHeight = 200;
    EXPECT_EQ(minimapScale(project), QPoint(6, 5));
    EXPECT_EQ(minimapViewRect(project, panel), (TRect { 38, 51, 91, 99 }));
    // Each edge is divided by its own axis's scale and rounded. The picture at (110, 55) gives
    // 110/6 = 18.3 -> 18, 132/6 = 22, 55/5 = 11 and 66/5 = 13.2 -> 13; the one at (11, 11) gives
    // 1.8 -> 2 and 5.5 -> 6. The parallax is stretched over the whole room (1280/6 by 600/5),
    // while the main picture keeps its own size (300/6 by 240/5).
    picture("sky", 100, 50);
    picture("back", 300, 240);
    picture("q", 30, 30);
    room->paraimage = "sky";
    room->mainimage = "back";
    object(2, "square", "q");
    place(4, "square", { 60, 60 }, 2);
    mini.reset();
    renderMinimap(mini, project, 1, resources);
    EXPECT_EQ(
        mini.lines(),
        QStringList(
            { QStringLiteral("texture %1 src 0,0,100,50 dst 0,0,213.3333333,120 #ffffffff")
                  .arg(tex("sky")),
              QStringLiteral("texture %1 src 0,0,300,240 dst 0,0,50,48 #ffffffff").arg(tex("back")),
              QStringLiteral("texture %1 src 0,0,22,11 dst 18,11,22,13 #ffffffff").arg(t),
              QStringLiteral("texture %1 src 0,0,22,11 dst 2,2,6,4 #ffffffff").arg(t),
              QStringLiteral("texture %1 src 0,0,30,30 dst 10,12,15,18 #ffffffff").arg(tex("q")),
              "line 213.3333333,0 213.3333333,120 #ff990000",
              "line 0,120 213.3333333,120 #ff990000", "fillRect 0,121,200,150 #ff000000" }));
}

} // namespace

namespace {

TEST_F(RoomViewTest, ModeOverlaysDrawTheirShapesOverTheRoom)
{
    input.scroll = QPoint(10, 20);
    room->position = { 100, 40 };
    input.cameraPos = QPoint(300, 60);
    project.viewWidth = 640;
    room->has_itemmap = true;
    room->itemmap = ItemField { 50, 60, 2, 1 };
    room->itemwidth = 0.5; // 25 pixels
    room->itemheight = 0.4; // 20 pixels
    room->itemspacing = 5;
    EffectShape &fx = room->fxshape[2];
    fx.active = true;
    fx.style = EffectStyle::WallMirror;
    fx.middle = 10;
    fx.corners[1] = { 10, 20 };
    fx.corners[2] = { 110, 20 };
    fx.corners[3] = { 110, 80 };
    fx.corners[4] = { 10, 80 };
    fx.dragCentre = { 60, 50 };

    struct Case
    {
        RoomMode mode;
        QStringList expectedInOrder;
    };
    const Case cases[] = {
        { RoomMode::Camera,
          { "fillRect 90,20,730,500 #33ff5555", "frameRect 90,20,730,500 #bbff5555",
            "fillRect 310,210,510,310 #55ff5555", "line 310,309 510,211 #bbff5555",
            "fillRect 290,40,930,520 #555555ff" } },
        { RoomMode::Depth,
          { "fillRect -10,-20,990,80 #66ff0000", "fillRect -10,80,990,280 #66800000 add",
            "line -10,80 990,80 #ffff0000 #ff800000",
            "line -10,282 990,282 #ffff0000 #ff800000" } },
        { RoomMode::ItemField,
          { "frameRect 40,40,130,70 #ff800000", "fillRect 41,41,129,69 #66883328",
            "line 124,69 129,64 #ffff0000 #ff800000", "frameRect 70,45,95,65 #ffff0000",
            "frameRect 100,45,125,65 #ffff0000" } },
        { RoomMode::Effects,
          { "fillQuad 0,0 100,0 100,60 0,60 #6644ff44", "wireQuad 0,0 100,0 100,60 0,60 #ee00ff00",
            "circle 0,0 r4 n12 #aa00ff00", "circle 50,30 r7 n12 #aa00ff00",
            "line 40,30 60,30 #aa00ff00", "frameRect 45,175,55,185 #ff00ff00",
            "line 50,180 50,30 #ff00ff00" } },
    };
    for (const Case &c : cases) {
        input.mode = c.mode;
        const QStringList lines = draw();
        qsizetype at = 0;
        // Each search starts after the previous match, so a line found out of order fails; a
        // missing line leaves the start where it was.
        for (const QString &expected : c.expectedInOrder) {
            const qsizetype found = lines.indexOf(expected, at);
            EXPECT_GE(found, 0) << int(c.mode) << ": " << expected.toStdString();
            if (found >= 0)
                at = found + 1;
        }
    }
}

// Scroll (40, 25) puts the pointer at panel (780, 300). The 14-character label "inst7 (100/50)" in
// 6-pixel glyphs would pass the 800 right edge, so it starts at 800 - 84 = 716, 5 pixels below the
// pointer. Exactly one line uses the second hover's colour, and the status line in the first font
// shows the pointer's room position.
TEST_F(RoomViewTest, HoverLabelsAndPulsingBracketsNameWhatIsUnderThePointer)
{
    picture("p", 10, 10);
    object(1, "thing", "p");
    place(7, "thing", { 100, 50 });
    input.showCorners = true;
    input.selected = { RoomElement::Object, 7, {} };
    input.selectionPulse = 125;
    input.hover = { RoomElement::Object, 7, {} };
    input.hover2 = { RoomElement::DepthHandle, 7, {} };
    input.scroll = QPoint(40, 25);
    input.cursorRoomPos = QPoint(820, 325); // panel (780, 300)
    const QStringList lines = draw();
    EXPECT_TRUE(lines.contains("line 60,25 60,30 #fff59191"))
        << "the selected object's brackets pulse";
    // The label would leave the panel on the right: it is pulled back in.
    EXPECT_TRUE(lines.contains(
        QStringLiteral("text systemfont2 %1,305 #ffaaaaff \"inst7 (100/50)\"").arg(800 - 6 * 14)))
        << lines.filter("inst7").join('\n').toStdString();
    EXPECT_TRUE(lines.filter(QRegularExpression("^text systemfont2 .* #ff77cc77 ")).size() == 1);
    EXPECT_TRUE(lines.contains("text systemfont 5,5 #ffffffff \"820/325  (1/1)\""));
}

} // namespace
