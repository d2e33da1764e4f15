// The room view drawn from crafted project data: extreme positions, sizes,
// zoom, depth lines, cell sizes and scroll values, in every mode, through
// the recording canvas and through the raster canvas on a small target
// (whose cost must follow what is visible, not what the values say).

#include "fuzzing.h"
#include "support/writableproject.h"

#include "editors/core/pooltexturestore.h"
#include "editors/core/room/roomview.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/imagecache.h"
#include "model/edit/projectreset.h"
#include "render/paintercanvas.h"
#include "render/recordingcanvas.h"
#include "render/texturepool.h"

#include <QGuiApplication>
#include <fuzzer/FuzzedDataProvider.h>

using namespace bramblet;

namespace {

// Reads x and then y as full-range ints, so the extremes are tried too. Each call takes bytes from
// the provider, so swapping these two would change which input bytes become which coordinate.
TPoint point(FuzzedDataProvider &in)
{
    return { in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>() };
}

RoomElement item(FuzzedDataProvider &in)
{
    // The index 0..3 picks one of the four kinds. The slot runs from -1 through 260. The third
    // member is left default-constructed.
    static const RoomElement::Kind kinds[] = { RoomElement::Object, RoomElement::Character,
                                               RoomElement::DepthHandle, RoomElement::None };
    const RoomElement::Kind kind = kinds[in.ConsumeIntegralInRange(0, 3)];
    return { kind, in.ConsumeIntegralInRange(-1, 260), {} };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Made once per process. The offscreen platform is chosen before the application exists, so no
    // display is needed. argc and argv are static because Qt needs them to outlive the application
    // object.
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_room_view";
        static char *argv[] = { name, nullptr };
        return new QGuiApplication(argc, argv);
    }();
    (void)app;

    // Every field below takes its bytes in this order, so reordering the reads changes which input
    // reaches which field. When the bytes run out, the provider's integers fall to their range
    // minimum and its bools to false.
    FuzzedDataProvider in(data, size);
    ProjectDocument document;
    resetProject(document);
    // resetProject has already filled in defaults. The writable project is then overwritten with
    // raw values, including zero and negative sizes and cells.
    Project &p = writableProject(document);
    p.resWidth = in.ConsumeIntegral<int>();
    p.resHeight = in.ConsumeIntegral<int>();
    p.viewWidth = in.ConsumeIntegral<int>();
    p.walkCell = in.ConsumeIntegral<int>();
    p.walkCellDouble = in.ConsumeFloatingPoint<double>();
    // Pictures of a few pixels: the loader makes one of the size its path
    // names.
    const int side = in.ConsumeIntegralInRange(1, 16);
    // Image pool slot 1 is named "pic", and its folder carries the side length: side 7 gives "/7".
    // Every image reference below names "pic".
    p.imagePool.fill(1, QStringLiteral("pic"))->folder = QStringLiteral("/%1").arg(side);

    // Slot 1, matching view.roomSlot. Placed characters point at it through the name "r".
    Room *room = p.rooms.fill(1, QStringLiteral("r"));
    room->width = in.ConsumeIntegral<int>();
    room->height = in.ConsumeIntegral<int>();
    room->position = point(in);
    room->deepline1 = in.ConsumeIntegral<int>();
    room->deepline2 = in.ConsumeIntegral<int>();
    room->zoomfactor = in.ConsumeIntegral<int>();
    room->doubleWalkmap = in.ConsumeBool();
    room->has_itemmap = in.ConsumeBool();
    room->itemmap = { in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>(),
                      in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>() };
    room->itemwidth = in.ConsumeFloatingPoint<double>();
    room->itemheight = in.ConsumeFloatingPoint<double>();
    room->itemspacing = in.ConsumeIntegral<int>();
    // Each picture is optional, so rooms with and without a main or parallax image are both drawn.
    if (in.ConsumeBool())
        room->mainimage = QStringLiteral("pic");
    if (in.ConsumeBool())
        room->paraimage = QStringLiteral("pic");
    // The effect shapes are indexed 1 to 3 and their corners 1 to 4. The style is cast straight
    // from -1 through 3.
    for (int n = 1; n <= 3; ++n) {
        EffectShape &shape = room->fxshape[n];
        shape.active = in.ConsumeBool();
        shape.style = EffectStyle(in.ConsumeIntegralInRange(-1, 3));
        shape.middle = in.ConsumeIntegral<int>();
        shape.dragCentre = point(in);
        for (int c = 1; c <= 4; ++c)
            shape.corners[c] = point(in);
    }
    // Up to four cells in -2..200. setBlocked is called even outside the map. A script is set only
    // where inRange holds.
    for (int k = in.ConsumeIntegralInRange(0, 4); k > 0; --k) {
        const int x = in.ConsumeIntegralInRange(-2, 200), y = in.ConsumeIntegralInRange(-2, 200);
        room->walkmap.setBlocked(x, y, in.ConsumeBool());
        if (room->walkmap.inRange(x, y))
            room->walkmap.setScript(x, y, { QStringLiteral("say(hi)") });
    }

    // Defined under the name "o". Placed objects below name either "o" or "gone", and only "o" has
    // a definition here.
    ObjectDefinition *object = p.objects.fill(1, QStringLiteral("o"));
    // quint16 keeps the object's size within 0..65535, unlike the room's int sizes.
    object->width = in.ConsumeIntegral<quint16>();
    object->height = in.ConsumeIntegral<quint16>();
    object->drawadd = in.ConsumeBool();
    AnimationFrame &frame = object->frame[1][1];
    frame.image1 = frame.image2 = QStringLiteral("pic");
    frame.x1 = in.ConsumeIntegral<int>();
    frame.y1 = in.ConsumeIntegral<int>();
    frame.x2 = in.ConsumeIntegral<int>();
    frame.y2 = in.ConsumeIntegral<int>();
    // Up to six placed objects in slots 1 to kRoomObjects. Each slot's name is "i" plus its slot
    // number.
    for (int k = in.ConsumeIntegralInRange(0, 6); k > 0; --k) {
        const int slot = in.ConsumeIntegralInRange(1, kRoomObjects);
        PlacedObject *o = room->placedObjects.fill(slot, QStringLiteral("i%1").arg(slot));
        o->source = in.ConsumeBool() ? QStringLiteral("o") : QStringLiteral("gone");
        o->position = point(in);
        o->state = in.ConsumeIntegral<quint8>();
        o->viewstyle = ViewStyle(in.ConsumeIntegralInRange<quint8>(0, 3));
        o->middleplus = in.ConsumeIntegral<int>();
        o->viewpoint = in.ConsumeIntegral<int>();
    }
    // Placed characters name either this "c" or "nobody", which has no definition.
    CharacterDefinition *character = p.characters.fill(1, QStringLiteral("c"));
    character->charzoom = in.ConsumeIntegral<int>();
    character->dontzoom = in.ConsumeBool();
    character->useleft = in.ConsumeBool();
    // Only directions 1, 2, 3 and 33 get sizes, middles and a first frame with "pic".
    for (int a : { 1, 2, 3, 33 }) {
        character->width[a] = in.ConsumeIntegral<quint16>();
        character->height[a] = in.ConsumeIntegral<quint16>();
        character->middle[a] = point(in);
        character->frame[a][1].image1 = QStringLiteral("pic");
        character->frame[a][1].x1 = in.ConsumeIntegral<int>();
        character->frame[a][1].y1 = in.ConsumeIntegral<int>();
    }
    // Up to three characters in slots 1..20. All of them are placed in room "r", so the view shows
    // them.
    for (int k = in.ConsumeIntegralInRange(0, 3); k > 0; --k) {
        const int slot = in.ConsumeIntegralInRange(1, 20);
        PlacedCharacter *c = p.roomChars.fill(slot, QStringLiteral("h%1").arg(slot));
        c->source = in.ConsumeBool() ? QStringLiteral("c") : QStringLiteral("nobody");
        c->iswhere = QStringLiteral("r");
        c->position = point(in);
        c->startdirection = in.ConsumeIntegral<quint8>();
    }

    RoomViewInput view;
    view.roomSlot = 1;
    view.scroll = QPoint(in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>());
    // The panel is a window's: at most a large screen.
    view.viewSize = QSize(in.ConsumeIntegralInRange(-1, 8192), in.ConsumeIntegralInRange(-1, 8192));
    // Selection and both hovers take any of the four kinds, including None and out-of-range slots.
    view.selected = item(in);
    view.hover = item(in);
    view.hover2 = item(in);
    view.showCorners = in.ConsumeBool();
    view.cursorRoomPos = QPoint(in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>());
    view.cursorCell =
        QPoint(in.ConsumeIntegralInRange(-5, 300), in.ConsumeIntegralInRange(-5, 300));
    // The copied script cell is set to the cursor cell, so the two always share a position.
    view.copiedScriptCell = view.cursorCell;
    view.cameraPos = QPoint(in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>());
    view.penMode = in.ConsumeBool() ? WalkPen::ScriptPaste : WalkPen::Free;
    view.penSize = in.ConsumeIntegralInRange(1, 3);
    view.bandValid = in.ConsumeBool();
    view.bandRect = { in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>(),
                      in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>() };
    view.selectionPulse = in.ConsumeIntegral<int>();

    // Made once: the cache is large, and what it holds depends only on the
    // picture's path.
    static render::TexturePool pool;
    // These statics are built in this order and destroyed in reverse. The cache holds the store
    // and the store holds the pool, so each lives at least as long as what uses it.
    static PoolTextureStore store(pool);
    static ImageCache cache(&store, [](const QString &path, QString *) {
        // Builds a white square from the number after the first character. "/7" gives "7", so a
        // 7x7 picture. A rest that is not a number gives 0 and an empty picture. The error pointer
        // is never written.
        const int n = path.mid(1).toInt();
        QImage image(n, n, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        return image;
    });
    // Only the image cache is given. The other two resources are null.
    const DrawResources resources { &cache, nullptr, nullptr };
    // Each of the six modes is drawn twice: once recorded, once rastered.
    for (RoomMode mode : { RoomMode::None, RoomMode::Camera, RoomMode::Depth, RoomMode::Walkmap,
                           RoomMode::ItemField, RoomMode::Effects }) {
        view.mode = mode;
        // The recording canvas gets the view with its fuzzed viewSize unchanged, up to 8192 by
        // 8192.
        render::RecordingCanvas recording(QSize(64, 48));
        renderRoom(recording, p, view, resources);
        QImage target(64, 48, QImage::Format_ARGB32_Premultiplied);
        // Cleared to transparent black so that every pass starts from the same pixels.
        target.fill(0);
        // The raster pass uses a copy whose viewSize equals the 64x48 target. Drawing cost then
        // depends on this small area rather than on the fuzzed panel size.
        RoomViewInput small = view;
        small.viewSize = target.size();
        render::PainterCanvas painter(pool, target);
        renderRoom(painter, p, small, resources);
    }
    return 0;
}
