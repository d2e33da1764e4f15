// The room view of the largest room a project can hold, drawn by the
// production back end: frame times at two view sizes against one full-view
// drawImage, the time to build the draw list, the minimap and peak memory.
#include "editors/core/renderhost.h"
#include "editors/core/room/minimap.h"
#include "editors/core/room/roomview.h"
#include "editors/core/room/roomviewcache.h"
#include "model/data/project.h"
#include "platform/imageio.h"
#include "render/paintercanvas.h"
#include "render/recordingcanvas.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <time.h>

using namespace bramblet;
using namespace bramblet::render;

namespace {

// Timings of one measured action, in milliseconds.
struct Figures
{
    // min is the fastest run; median is the run at index size/2 after sorting, so with 200 runs it
    // is the 101st fastest.
    double median = 0, min = 0;
};

// Calls f once untimed, then `runs` more times, timing each call. runs must be at least one,
// because the median and the minimum index into the sorted list of times.
template<typename F>
Figures measure(int runs, F &&f)
{
    f(); // warm-up: loads pictures, fills the caches
    std::vector<double> t;
    t.reserve(size_t(runs));
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        // nsecsElapsed is in nanoseconds, so dividing by 1e6 gives milliseconds: 2,500,000 ns is
        // recorded as 2.5.
        t.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(t.begin(), t.end());
    return { t[t.size() / 2], t.front() };
}

// Peak resident memory in MiB, read from the VmHWM line of /proc/self/status, which is given in
// kB. When no such line is found, the result is 0.
double peakRssMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // rfind with start position 0 only matches at the front, so this is a prefix test. For
        // "VmHWM:   204800 kB", stod skips the spaces, stops before " kB", and the result is
        // 204800 / 1024 = 200 MiB.
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// A picture with some structure so scaling and blending do real work.
QImage makePicture(int w, int h, quint32 seed, bool transparentEdges)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // The picture is seeded, so the same seed yields the same picture on every run.
    std::mt19937 rng(seed);
    image.fill(QColor::fromRgb(rng() & 0xFFFFFF));
    {
        // The inner scope ends the painter before the image is returned.
        QPainter p(&image);
        // Forty opaque rectangles, each a sixth of the picture plus one pixel, at random
        // positions; those near the edges are clipped. w and h must be above zero, since the
        // positions are taken modulo them.
        for (int i = 0; i < 40; ++i)
            p.fillRect(int(rng() % unsigned(w)), int(rng() % unsigned(h)), w / 6 + 1, h / 6 + 1,
                       QColor::fromRgb(rng() & 0xFFFFFF));
        if (transparentEdges) {
            // Source mode makes the transparent fills replace the pixels; under the default
            // SourceOver mode, a transparent fill would leave them unchanged.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(0, 0, w, h / 8, Qt::transparent);
            p.fillRect(0, 0, w / 8, h, Qt::transparent);
        }
    }
    return image;
}

// Writes the picture as a PNG into dir, then claims the pool's first free slot under `name` and
// records the file path in that slot.
void addImage(Project &project, const QString &dir, const QString &name, const QImage &image)
{
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    image.save(path, "PNG", 100);
    const int slot = project.imagePool.firstFree();
    project.imagePool.fill(slot, name)->folder = path;
}

// The largest room: 4320 x 2160 pictures, 255 placed objects, 100 placed
// characters, a full walk map.
int buildMaximalRoom(Project &project, const QString &dir)
{
    project.resWidth = 640;
    project.resHeight = 480;
    project.viewWidth = 840;
    project.walkCell = 20;
    project.walkCellDouble = 10;

    addImage(project, dir, QStringLiteral("main"), makePicture(4320, 2160, 1, false));
    addImage(project, dir, QStringLiteral("para"), makePicture(4320, 2160, 2, false));
    // 24 sprites cycle through these eight widths, with height s*3/4+16: 512 gives 512x400, and 64
    // gives 64x64.
    const int spriteSizes[] = { 512, 384, 256, 200, 160, 128, 96, 64 };
    for (int i = 0; i < 24; ++i) {
        const int s = spriteSizes[i % 8];
        addImage(project, dir, QStringLiteral("sprite%1").arg(i),
                 makePicture(s, s * 3 / 4 + 16, 100 + i, true));
    }

    const int room = 1;
    // The room goes in slot 1, which is returned so that callers can address it.
    Room *r = project.rooms.fill(room, QStringLiteral("bigroom"));
    r->width = 4320;
    r->height = 2160;
    r->mainimage = QStringLiteral("main");
    r->paraimage = QStringLiteral("para");
    r->light = RgbColor { 200, 180, 255 };
    r->deepline1 = 20;
    r->deepline2 = 80;
    r->zoomfactor = 1;
    // Cells where x+y is a multiple of three are blocked: (1,2) is blocked and (1,1) is open, so
    // about a third of the map is blocked.
    for (int x = 1; x <= kWalkColumns; ++x)
        for (int y = 1; y <= kWalkStoredRows; ++y)
            r->walkmap.setBlocked(x, y, (x + y) % 3 == 0);

    std::mt19937 rng(7);
    // Every seventh definition sets drawadd. Every third one gets a second image, five sprites
    // further on, drawn at offset (30,20).
    for (int d = 1; d <= 40; ++d) {
        ObjectDefinition *o = project.objects.fill(d, QStringLiteral("object%1").arg(d));
        o->width = 512;
        o->height = 400;
        o->drawadd = d % 7 == 0;
        o->frame[1][1].image1 = QStringLiteral("sprite%1").arg(d % 24);
        o->frame[1][1].image2 =
            d % 3 == 0 ? QStringLiteral("sprite%1").arg((d + 5) % 24) : QString();
        o->frame[1][1].x2 = 30;
        o->frame[1][1].y2 = 20;
    }
    // Slot n uses definition 1 + n % 40, so slot 1 uses object2 and slot 40 uses object1. The view
    // styles cycle through three values, and the positions fall within 4000x1900 of the 4320x2160
    // room.
    for (int slot = 1; slot <= kRoomObjects; ++slot) {
        PlacedObject *o = r->placedObjects.fill(slot, QStringLiteral("obj%1").arg(slot));
        o->source = QStringLiteral("object%1").arg(1 + slot % 40);
        o->position = { int(rng() % 4000), int(rng() % 1900) };
        o->state = 1;
        o->viewstyle = ViewStyle(slot % 3);
        o->middleplus = 1 + int(rng() % 96);
        o->viewpoint = 1 + int(rng() % 72);
    }
    for (int d = 1; d <= 10; ++d) {
        CharacterDefinition *c = project.characters.fill(d, QStringLiteral("hero%1").arg(d));
        c->useleft = d % 2 == 0;
        // Only these four animation numbers get a size, a middle point and a first frame.
        for (int a : { 1, 2, 3, 33 }) {
            c->width[a] = 200;
            c->height[a] = 300;
            c->middle[a] = { 100, 290 };
            c->frame[a][1].image1 = QStringLiteral("sprite%1").arg((d + a) % 24);
        }
    }
    for (int slot = 1; slot <= 100; ++slot) {
        PlacedCharacter *c = project.roomChars.fill(slot, QStringLiteral("char%1").arg(slot));
        c->source = QStringLiteral("hero%1").arg(1 + slot % 10);
        // Each placed character is tied to the room through its name.
        c->iswhere = r->name;
        c->position = { int(rng() % 4000), int(rng() % 1800) };
        c->startdirection = quint8(1 + slot % 4);
    }
    return room;
}

// CPU time of the calling thread only, in seconds.
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// The room window's view as the editor runs it: the room drawn whole when
// its inputs change, kept while only the selection pulses.
class RoomPanel : public PanelSource
{
public:
    // Holds references only: the host, project, resources and input must outlive the panel. The
    // input is not const because draw writes the pulse into it.
    RoomPanel(RenderHost &host, const Project &project, const DrawResources &resources,
              RoomViewInput &input)
        : m_host(host)
        , m_project(project)
        , m_resources(resources)
        , m_input(input)
    {
    }
    bool isShown() const override { return true; }
    QSize panelSize() const override { return m_input.viewSize; }
    // Animated only while the corners are shown, no mode is active and something is selected.
    bool isAnimated() const override
    {
        return m_input.showCorners && m_input.mode == RoomMode::None && !m_input.selected.isNone();
    }
    // While animated, the cache draws the frame. Otherwise the cache is dropped and the room is
    // cleared to transparent and drawn whole.
    void draw(Canvas &canvas) override
    {
        m_input.selectionPulse = m_host.ticker().pulse.value;
        if (isAnimated()) {
            m_kept.draw(canvas, m_project, m_input, m_resources);
        } else {
            // Dropped here so that when a selection comes back, the cache does not show a room
            // drawn before the change.
            m_kept.invalidate();
            canvas.clear(0x00000000);
            renderRoom(canvas, m_project, m_input, m_resources);
        }
    }
    void invalidated() override { m_kept.invalidate(); }
    bool clearsItself() const override { return true; }
    // The region the cache changed last, or nothing.
    std::optional<QRegion> lastChange() const override { return m_kept.lastChange(); }

private:
    RenderHost &m_host;
    const Project &m_project;
    const DrawResources &m_resources;
    RoomViewInput &m_input;
    RoomViewCache m_kept;
};

// Paints the shown picture as the panel widget does: black, then the picture.
class WindowPresenter : public PanelPresenter
{
public:
    // The window's pixels, kept from frame to frame so that a partial repaint leaves the rest in
    // place.
    explicit WindowPresenter(QSize size)
        : m_window(size, QImage::Format_ARGB32_Premultiplied)
    {
    }
    void present(const QImage &image, const RectF &source, const RectF &dest, Filter) override
    {
        paint(image, source, dest, QRegion(m_window.rect()));
    }
    // The widget repaints only the region that changed (the room's view is
    // shown 1:1 here).
    void presentPart(const QImage &image, const RectF &source, const RectF &dest, Filter,
                     const QRegion &changed) override
    {
        // An empty change region paints nothing, so a frame without a change costs no painting
        // here.
        if (!changed.isEmpty())
            paint(image, source, dest, changed);
    }

private:
    void paint(const QImage &image, const RectF &source, const RectF &dest, const QRegion &part)
    {
        QPainter p(&m_window);
        // The black fill spans the whole window, but the clip limits both the fill and the picture
        // to `part`.
        p.setClipRegion(part);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(m_window.rect(), Qt::black);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.drawImage(QRectF(dest.left, dest.top, dest.width(), dest.height()), image,
                    QRectF(source.left, source.top, source.width(), source.height()));
    }

    QImage m_window;
};

// CPU time of the render loop at 50 frames a second over `seconds`, as a
// share of one core.
double loopCpuShare(RenderHost &host, double seconds)
{
    // Every pass gets the same empty preview source.
    IdlePreviewSource none;
    // Both warm-up passes run before cpuStart is read, so only steady frames are counted.
    host.renderPass(none); // the first frames draw whole
    host.renderPass(none);
    // 4.0 seconds gives 200 frames, 20 ms apart.
    const int frames = int(seconds * 50);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuSeconds();
    for (int i = 1; i <= frames; ++i) {
        host.renderPass(none);
        // The deadlines are absolute, so a slow pass does not push later frames back. A pass
        // longer than 20 ms simply skips its sleep.
        std::this_thread::sleep_until(start + std::chrono::milliseconds(20 * i));
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Thread CPU over wall time: 0.2 s of CPU in 4.0 s gives 0.05, which is printed as 5 %.
    return (threadCpuSeconds() - cpuStart) / wall;
}

} // namespace

int main(int argc, char **argv)
{
    // A platform the caller has set is kept; otherwise the offscreen platform is used.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    auto project = std::make_unique<Project>();
    // The pictures are written into the temporary folder, which is removed when `dir` goes out of
    // scope at the end of main.
    const int room = buildMaximalRoom(*project, dir.path());

    SilentSoundPlayer sound;
    RenderHost host(sound);
    QString fault;
    const QString datfiles = QStringLiteral(BRAMBLET_DATFILES_DIR);
    // If the host cannot start, the reason goes to stderr and the exit code is 1.
    if (!host.initialise(datfiles, false, &fault)) {
        std::fprintf(stderr, "%s\n", qPrintable(fault));
        return 1;
    }
    host.imageCache().setLoader(imageFileLoader());
    // The second system font is passed only when the host has one; otherwise it is null.
    const DrawResources resources { &host.imageCache(), &host.systemFont(),
                                    host.hasSystemFont2() ? &host.systemFont2() : nullptr };

    // With BENCH_LIST_ONLY set, only the draw list is built, 20,000 times, and the program exits
    // without printing figures.
    if (qEnvironmentVariableIsSet("BENCH_LIST_ONLY")) {
        RoomViewInput in;
        in.roomSlot = room;
        RecordingCanvas rec;
        for (int i = 0; i < 20000; ++i) {
            rec.reset();
            renderRoom(rec, *project, in, resources);
        }
        return 0;
    }
    std::printf(
        "maximal room: 4320x2160 main and parallax, 255 placed objects, 100 placed characters\n");
    std::printf("%-34s %10s %10s %10s %8s %8s\n", "figure", "median ms", "min ms", "unit ms",
                "ratio", "target");
    const QSize sizes[] = { { 1280, 720 }, { 1920, 1080 } };
    // The target ratio for each view size, printed beside the measured ratio.
    const double targets[] = { 40, 33 };
    double unit720 = 0;
    for (int i = 0; i < 2; ++i) {
        const QSize view = sizes[i];
        // The unit: one opaque full-view picture drawn onto the view.
        QImage picture = makePicture(view.width(), view.height(), 9, false)
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage target(view, QImage::Format_ARGB32_Premultiplied);
        const Figures unit = measure(200, [&] {
            QPainter p(&target);
            p.drawImage(0, 0, picture);
        });
        // The 1280x720 unit is kept as the yardstick for the minimap and the pulse frame.
        if (i == 0)
            unit720 = unit.median;

        RoomViewInput input;
        input.roomSlot = room;
        input.viewSize = view;
        input.scroll = QPoint(1500, 700);
        // expandedTo gives 2048x2048 for both view sizes; the canvas is limited to the view inside
        // it.
        const TextureId roomTarget = host.pool().addTarget(view.expandedTo(QSize(2048, 2048)));
        const Figures frame = measure(200, [&] {
            PainterCanvas canvas(host.pool(), roomTarget, view);
            canvas.clear(0);
            renderRoom(canvas, *project, input, resources);
        });
        char label[64];
        std::snprintf(label, sizeof label, "room frame %dx%d", view.width(), view.height());
        // The ratio is the frame median over the unit median: 12 ms over 0.3 ms prints 40.0.
        std::printf("%-34s %10.3f %10.3f %10.3f %8.1f %7.0fx\n", label, frame.median, frame.min,
                    unit.median, frame.median / unit.median, targets[i]);
        // Given an argument, the 1280x720 frame is saved to that path, cropped from the
        // 2048-square target.
        if (argc > 1 && i == 0)
            host.pool()
                .image(roomTarget)
                ->copy(0, 0, view.width(), view.height())
                .save(QString::fromLocal8Bit(argv[1]));
        // The target is removed before the next size adds its own.
        host.pool().remove(roomTarget);
    }

    RoomViewInput input;
    input.roomSlot = room;
    input.scroll = QPoint(1500, 700);
    // This input leaves viewSize at its default; the recorder itself is sized 1280x720.
    RecordingCanvas recorder(QSize(1280, 720));
    size_t calls = 0;
    const Figures list = measure(200, [&] {
        recorder.reset();
        renderRoom(recorder, *project, input, resources);
        // The call count kept is the one from the last run.
        calls = recorder.calls().size();
    });
    std::printf("%-34s %10.3f %10.3f %10s %8s %8s  (%zu calls)\n", "draw list (recording canvas)",
                list.median, list.min, "-", "-", "0.1 ms", calls);

    const TextureId minimap = host.pool().addTarget({ 256, 256 });
    const Figures mini = measure(200, [&] {
        PainterCanvas canvas(host.pool(), minimap);
        canvas.clear(0);
        renderMinimap(canvas, *project, room, resources);
    });
    // The minimap is compared against the 1280x720 unit.
    std::printf("%-34s %10.3f %10.3f %10.3f %8.1f %7.0fx\n", "minimap", mini.median, mini.min,
                unit720, mini.median / unit720, 10.0);

    // The selection: the placed object nearest the middle of the view.
    const auto &placed = project->rooms.at(room).placedObjects;
    // Manhattan distance to (2140,1060), which is the scroll (1500,700) plus half of 1280x720.
    const auto distance = [&](int slot) {
        const TPoint p = placed.at(slot).position;
        return std::abs(p.x - 2140) + std::abs(p.y - 1060);
    };
    int nearest = 0;
    // Only slots up to 200 count. nearest 0 means none has been found yet, and the strict
    // comparison keeps the first slot met on a tie.
    placed.forEachUsed([&](int slot, const PlacedObject &) {
        if (slot <= 200 && (!nearest || distance(slot) < distance(nearest)))
            nearest = slot;
    });
    const auto withSelection = [&](QSize view) {
        RoomViewInput in;
        in.roomSlot = room;
        in.scroll = QPoint(1500, 700);
        in.viewSize = view;
        in.showCorners = true;
        in.selected = { RoomElement::Object, nearest, {} };
        return in;
    };

    // A frame in which only the selection pulse moved, drawn as the host
    // draws it: into the back target of a pair, which the room view clears
    // itself where it draws.
    {
        RoomViewInput pulsing = withSelection({ 1280, 720 });
        RoomViewCache kept;
        // back ^= 1 alternates 1, 0, 1, 0…, so each frame draws into the target not drawn the
        // frame before.
        const TextureId pair[2] = { host.pool().addTarget({ 2048, 2048 }),
                                    host.pool().addTarget({ 2048, 2048 }) };
        SelectionPulse pulse;
        int back = 0;
        const Figures frame = measure(200, [&] {
            // The pulse advances on every run, so each frame carries a new pulse value.
            pulse.step();
            pulsing.selectionPulse = pulse.value;
            back ^= 1;
            PainterCanvas canvas(host.pool(), pair[back], pulsing.viewSize);
            kept.draw(canvas, *project, pulsing, resources);
        });
        std::printf("%-34s %10.3f %10.3f %10.3f %8.1f %7.0fx\n", "pulse frame 1280x720",
                    frame.median, frame.min, unit720, frame.median / unit720, 3.0);
        host.pool().remove(pair[0]);
        host.pool().remove(pair[1]);
    }

    // The room window of 1280x920 at 50 frames a second, with a pulsing
    // selection and with nothing selected.
    {
        RoomViewInput window = withSelection({ 1280, 920 });
        RoomPanel panel(host, *project, resources, window);
        WindowPresenter shown(window.viewSize);
        // The panel and presenter are locals, so they are detached again below, before they go out
        // of scope.
        host.setSource(RenderPanel::Room, &panel);
        host.setPresenter(RenderPanel::Room, &shown);
        const double pulsingShare = loopCpuShare(host, 4.0);
        // Clearing the selection makes the panel stop animating, and the invalidation makes the
        // next pass draw the room whole.
        window.selected = {};
        host.invalidate(RenderPanel::Room);
        const double idleShare = loopCpuShare(host, 4.0);
        host.setSource(RenderPanel::Room, nullptr);
        host.setPresenter(RenderPanel::Room, nullptr);
        std::printf("%-34s %9.1f %% of one core %15s\n", "room window, selection pulsing",
                    pulsingShare * 100, "target 5 %");
        std::printf("%-34s %9.1f %% of one core %15s\n", "room window, nothing selected",
                    idleShare * 100, "target ~0 %");
    }
    // VmHWM is a high-water mark, so this is the peak over the whole run, including the project's
    // pictures.
    std::printf("%-34s %10.1f MiB %26s\n", "peak RSS", peakRssMiB(), "target 250 MiB");
    return 0;
}
