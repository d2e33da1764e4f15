/*
 * Checks that RoomViewCache, drawing into a real texture pool through PainterCanvas, gives frames
 * identical pixel for pixel to a whole renderRoom draw. Pictures are made from their file names
 * with random structure and transparency, so blending, scaling and tinting matter. composed()
 * alternates between two oversized targets, so each frame lands on the picture from two frames
 * before; whole() draws the same input into a fresh cleared target. One test varies only the
 * selection pulse and expects a kept picture whose reported change area covers every changed
 * pixel. The other changes one input at a time and expects a whole redraw.
 */
#include "editors/core/renderhost.h"
#include "editors/core/room/roomviewcache.h"
#include "render/paintercanvas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <random>

#include "support/guiapp.h"
#include "support/printers.h"

using namespace bramblet;
using namespace bramblet::render;

namespace {

// Pictures with structure and transparent edges, made from their file name
// "<w>x<h>_<seed>.png", so blending, scaling and tinting do real work.
QImage structuredPicture(const QString &path, QString *)
{
    // The part before '_' gives the size and the part after it the seed, e.g. 90x70_3 gives a
    // 90x70 picture from seed 3, so the same name always yields the same picture.
    const QString name = QFileInfo(path).completeBaseName();
    const QStringList size = name.section('_', 0, 0).split('x');
    const int w = size.value(0).toInt(), h = size.value(1).toInt();
    std::mt19937 rng(name.section('_', 1).toUInt());
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor::fromRgb(rng() & 0xFFFFFF));
    QPainter p(&image);
    // Thirty half-transparent blocks, each a fifth of the size plus one so tiny pictures still get
    // a 1-pixel block; positions and colours come from the same seeded generator.
    for (int i = 0; i < 30; ++i)
        p.fillRect(int(rng() % unsigned(w)), int(rng() % unsigned(h)), w / 5 + 1, h / 5 + 1,
                   QColor::fromRgba(0x80000000u | (rng() & 0xFFFFFF)));
    // Source mode replaces pixels instead of blending: the top sixth becomes fully transparent and
    // the left seventh a translucent blue, giving edges with real alpha.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(0, 0, w, h / 6, Qt::transparent);
    p.fillRect(0, 0, w / 7, h, QColor(0, 0, 255, 90));
    return image;
}

// A room whose placements overlap each other's brackets: the selected
// object's corners lie under a glowing object, a scaled mirrored character
// and an object drawn after everything.
class RoomViewCacheTest : public testing::Test
{
protected:
    // Needs the GUI application. The host is initialised from the source tree's data files, and
    // its loader is then replaced with structuredPicture.
    void SetUp() override
    {
        ensureGuiApplication();
        ASSERT_TRUE(dir.isValid());
        QString fault;
        ASSERT_TRUE(host.initialise(QStringLiteral(BRAMBLET_SOURCE_DIR "/src/resources/datfiles"),
                                    false, &fault));
        host.imageCache().setLoader(structuredPicture);
        resources = { &host.imageCache(), &host.systemFont(), &host.systemFont2() };

        project.resWidth = 640;
        project.resHeight = 480;
        project.viewWidth = 640;
        project.walkCell = 20;
        project.walkCellDouble = 10;
        Room *room = project.rooms.fill(1, "hall");
        room->width = 1000;
        room->height = 600;
        room->deepline1 = 5;
        room->deepline2 = 25;
        room->zoomfactor = 2;
        room->light = RgbColor { 230, 200, 255 };
        room->mainimage = picture("main", 1000, 600);
        room->paraimage = picture("para", 600, 400);
        // Room 2 reuses room 1's parallax picture as its main picture; the "room" case below
        // switches to it.
        Room *other = project.rooms.fill(2, "cellar");
        other->width = 800;
        other->height = 500;
        other->mainimage = room->paraimage;

        object(1, "crate", picture("crate", 90, 70), 90, 70, false);
        object(2, "glow", picture("glow", 60, 50), 60, 50, true);
        object(3, "beam", picture("beam", 200, 30), 200, 30, false);
        place(room, 1, "crate", { 100, 100 }, 0, 0);
        place(room, 2, "glow", { 150, 140 }, 1, 30);
        place(room, 3, "beam", { 60, 95 }, 2, 0);
        place(room, 4, "gone", { 300, 300 }, 0, 0); // no definition: a placeholder
        CharacterDefinition *c = project.characters.fill(1, "hero");
        for (int a : { 1, 2, 3, 33 }) {
            c->width[a] = 60;
            c->height[a] = 120;
            c->middle[a] = { 30, 120 };
            c->frame[a][1].image1 = picture("hero", 60, 120);
        }
        PlacedCharacter *pc = project.roomChars.fill(1, "walker");
        pc->source = "hero";
        pc->iswhere = "hall";
        pc->position = { 140, 60 }; // foot row 9: scaled between the depth lines
        pc->startdirection = 4; // facing left, mirrored

        // Scroll, corners, pointer and cell are set so brackets, labels and the status line all
        // take part in the frames.
        input.roomSlot = 1;
        input.viewSize = kView;
        input.scroll = QPoint(37, 21);
        input.showCorners = true;
        input.cursorRoomPos = QPoint(180, 150);
        input.cursorCell = QPoint(9, 8);
    }

    QString picture(const QString &name, int w, int h)
    {
        // Each picture gets the next seed, so no two share content.
        const QString path = dir.filePath(QStringLiteral("%1x%2_%3.png").arg(w).arg(h).arg(++seed));
        QFile(path).open(QIODevice::WriteOnly);
        project.imagePool.fill(project.imagePool.firstFree(), name)->folder = path;
        return name;
    }

    void object(int slot, const QString &name, const QString &image, int w, int h, bool glow)
    {
        ObjectDefinition *o = project.objects.fill(slot, name);
        o->width = quint16(w);
        o->height = quint16(h);
        o->drawadd = glow;
        o->frame[1][1].image1 = image;
    }

    static void place(Room *room, int slot, const QString &source, TPoint pos, int style, int row)
    {
        PlacedObject *o = room->placedObjects.fill(slot, QStringLiteral("inst%1").arg(slot));
        o->source = source;
        o->position = pos;
        o->state = 1;
        o->viewstyle = ViewStyle(style);
        o->middleplus = row;
    }

    // A frame into the back target of a pair larger than the view, as the
    // render host hands it over: as it was left two frames before.
    QImage composed(Filter filter = Filter::Linear)
    {
        // Flips to the other target of the pair. The canvas is not cleared, so the target still
        // holds what was drawn there two calls before. Only the view-sized corner of the 1024x1024
        // target is returned.
        back ^= 1;
        {
            PainterCanvas canvas(host.pool(), pair[back], input.viewSize);
            canvas.setFilter(filter);
            cache.draw(canvas, project, input, resources);
        }
        return host.pool().image(pair[back])->copy(QRect(QPoint(0, 0), input.viewSize));
    }

    // The same frame drawn whole into a fresh target.
    QImage whole(Filter filter = Filter::Linear)
    {
        // A fresh target, cleared to transparent and drawn whole with renderRoom without the
        // cache; it is removed after copying, so repeated calls leave no targets behind.
        const TextureId target = host.pool().addTarget({ 1024, 1024 });
        {
            PainterCanvas canvas(host.pool(), target, input.viewSize);
            canvas.clear(0x00000000);
            canvas.setFilter(filter);
            renderRoom(canvas, project, input, resources);
        }
        const QImage image = host.pool().image(target)->copy(QRect(QPoint(0, 0), input.viewSize));
        host.pool().remove(target);
        return image;
    }

    static constexpr QSize kView { 640, 400 };
    QTemporaryDir dir;
    int seed = 0;
    SilentSoundPlayer silent;
    RenderHost host { silent };
    Project project;
    DrawResources resources;
    RoomViewInput input;
    RoomViewCache cache;
    // Two targets larger than the 640x400 view; back indexes the one drawn last.
    const TextureId pair[2] = { host.pool().addTarget({ 1024, 1024 }),
                                host.pool().addTarget({ 1024, 1024 }) };
    int back = 0;
};

// For each selection, the first two frames fill both targets, so each is a whole draw with no
// change area. From then on only the pulse changes, and each frame must be kept, match a whole
// draw and have every pixel that differs from the previous frame inside lastChange. The pulses 0,
// 0 repeat a frame.
TEST_F(RoomViewCacheTest, PulseFramesMatchAWholeDrawPixelForPixel)
{
    const struct
    {
        const char *name;
        RoomElement selected, hover, hover2;
        Filter filter;
    } cases[] = {
        { "object under others", { RoomElement::Object, 1, {} }, {}, {}, Filter::Linear },
        { "scaled mirrored character", { RoomElement::Character, 1, {} }, {}, {}, Filter::Linear },
        { "placeholder", { RoomElement::Object, 4, {} }, {}, {}, Filter::Linear },
        { "with hover labels",
          { RoomElement::Object, 1, {} },
          { RoomElement::Object, 3, {} },
          { RoomElement::Character, 1, {} },
          Filter::Linear },
        { "point sampling",
          { RoomElement::Character, 1, {} },
          { RoomElement::Object, 2, {} },
          {},
          Filter::Point },
        { "depth handle: nothing pulses",
          { RoomElement::DepthHandle, 2, {} },
          {},
          {},
          Filter::Linear },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Invalidated so each case starts over with whole draws.
        cache.invalidate();
        input.selected = c.selected;
        input.hover = c.hover;
        input.hover2 = c.hover2;
        // Each target of the pair is drawn whole once.
        QImage before;
        for (int pulse : { 35, 40 }) {
            input.selectionPulse = pulse;
            before = composed(c.filter);
            EXPECT_EQ(before, whole(c.filter));
            EXPECT_FALSE(cache.keptLastPicture());
            EXPECT_FALSE(cache.lastChange()) << "a whole draw may change anything";
        }
        for (int pulse : { 45, 125, 0, 0, 5, 90 }) {
            input.selectionPulse = pulse;
            const QImage kept = composed(c.filter);
            EXPECT_TRUE(cache.keptLastPicture()) << pulse;
            EXPECT_EQ(kept, whole(c.filter)) << pulse;
            // Only the pixels said to have changed differ from the frame
            // before, so only they need to be shown again.
            ASSERT_TRUE(cache.lastChange());
            // The comparison is with the previous frame, held in the other target; the target just
            // drawn had held the frame before that.
            for (int y = 0; y < kept.height(); ++y)
                for (int x = 0; x < kept.width(); ++x)
                    if (kept.pixel(x, y) != before.pixel(x, y)) {
                        ASSERT_TRUE(cache.lastChange()->contains(QPoint(x, y)))
                            << pulse << " at " << x << "," << y;
                    }
            before = kept;
        }
    }
}

// After pulse-only frames the cache keeps its picture; then one input changes, and the next frame
// must be a whole draw matching renderRoom. Changes pile up from case to case. Project edits are
// not found by comparison, so the last case calls invalidate. A change of canvas filter alone also
// forces a whole draw.
TEST_F(RoomViewCacheTest, AnyOtherChangeDrawsTheRoomWhole)
{
    input.selected = { RoomElement::Object, 1, {} };
    const struct
    {
        const char *name;
        std::function<void()> change;
    } cases[] = {
        { "scroll",
          [&] {
              input.scroll += QPoint(3, 0);
          } },
        { "mode",
          [&] {
              input.mode = RoomMode::Walkmap;
          } },
        { "room",
          [&] {
              input.roomSlot = 2;
          } },
        { "selection",
          [&] {
              input.selected = { RoomElement::Character, 1, {} };
          } },
        { "hover",
          [&] {
              input.hover = { RoomElement::Object, 2, {} };
          } },
        { "pointer",
          [&] {
              input.cursorRoomPos += QPoint(1, 1);
          } },
        { "view size",
          [&] {
              input.viewSize = QSize(600, 380);
          } },
        // The room's own data is not compared: its editor says so.
        { "project, told",
          [&] {
              project.rooms.at(1).placedObjects.at(1).position.x += 10;
              cache.invalidate();
          } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Pulse-only frames until the cache keeps its picture, which the assert below checks
        // before the change.
        for (int frame = 0; frame < 3; ++frame) {
            input.selectionPulse += 5;
            composed();
        }
        ASSERT_TRUE(cache.keptLastPicture());
        c.change();
        input.selectionPulse += 5;
        EXPECT_EQ(composed(), whole());
        EXPECT_FALSE(cache.keptLastPicture());
    }
    // The canvas's sampling is part of the picture too.
    composed(Filter::Linear);
    composed(Filter::Linear);
    EXPECT_TRUE(cache.keptLastPicture());
    EXPECT_EQ(composed(Filter::Point), whole(Filter::Point));
    EXPECT_FALSE(cache.keptLastPicture());
}

} // namespace
