/*
 * Tests the render host, which draws each attached panel source into a pooled texture and hands
 * the finished picture to that panel's presenter one pass later. CountingSource plays a panel: it
 * counts draws and invalidations and paints a colour made from its draw count. Recorder plays the
 * display: it keeps the arguments of the latest presentation, so the sampled pixel tells which
 * draw was shown. Every test calls app() first so a QGuiApplication exists. It then initialises a
 * RenderHost from the shipped data folder before attaching sources and presenters to a
 * RenderPanel.
 */
#include "editors/core/renderhost.h"
#include "render/texturepool.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/printers.h"

using namespace bramblet;
using namespace bramblet::render;

namespace {

// Fills its panel with a colour that changes with every picture drawn.
class CountingSource : public PanelSource
{
public:
    bool isShown() const override { return shown; }
    QSize panelSize() const override { return size; }
    bool isAnimated() const override { return animated; }
    void draw(Canvas &canvas) override
    {
        ++draws;
        // The alpha byte is fixed at 0xFF and the low bits carry the draw count, so the first draw
        // fills 0xFF000001 and the second 0xFF000002, which the tests read back through
        // Recorder::lastColour.
        canvas.fillRect({ 0, 0, size.width(), size.height() }, 0xFF000000u + Argb(draws));
    }
    void invalidated() override { ++invalidations; }
    std::optional<QRegion> lastChange() const override { return change; }
    bool shown = true, animated = false;
    QSize size { 300, 200 };
    int draws = 0;
    int invalidations = 0;
    // Left empty, the source reports no partial change; a region set here is what the presenter's
    // presentPart is expected to receive.
    std::optional<QRegion> change;
};

// Keeps the arguments of the most recent presentation and a running count, so tests can check what
// the host showed, how often, and whether only a part was sent.
class Recorder : public PanelPresenter
{
public:
    void present(const QImage &image, const RectF &source, const RectF &dest,
                 Filter filter) override
    {
        ++presents;
        lastColour = image.pixel(0, 0);
        lastSource = source;
        lastDest = dest;
        lastFilter = filter;
        // Cleared so that a whole presentation after a partial one leaves lastPart empty;
        // presentPart sets it again after delegating here.
        lastPart.reset();
    }
    void presentPart(const QImage &image, const RectF &source, const RectF &dest, Filter filter,
                     const QRegion &changed) override
    {
        // Records as a whole presentation first and only then stores the region, because present()
        // clears lastPart; swapping these two lines would lose the region.
        present(image, source, dest, filter);
        lastPart = changed;
    }
    int presents = 0;
    QRgb lastColour = 0;
    RectF lastSource, lastDest;
    Filter lastFilter = Filter::Linear;
    std::optional<QRegion> lastPart;
};

// The folder is built from the source directory macro given at build time, so the tests read the
// data files from the source tree.
QString shipped()
{
    return QStringLiteral(BRAMBLET_SOURCE_DIR "/src/resources/datfiles");
}

QGuiApplication &app()
{
    static int argc = 1;
    static char name[] = "test";
    static char *argv[] = { name, nullptr };
    // Created on the first call and never deleted, so every test in the binary shares one
    // application; argc and argv are static because QGuiApplication keeps references to them for
    // its whole life.
    static QGuiApplication *a = new QGuiApplication(argc, argv);
    return *a;
}

TEST(RenderHost, LoadsFontsAndPicturesAndFailsOnlyWithoutTheSystemFont)
{
    app();
    SilentSoundPlayer silent;
    RenderHost host(silent);
    QString fault;
    ASSERT_TRUE(host.initialise(shipped(), false, &fault));
    EXPECT_TRUE(host.systemFont().isValid());
    EXPECT_TRUE(host.hasSystemFont2());
    for (const SystemPicture &p : kSystemPictures)
        EXPECT_GE(host.imageCache().findImage(QLatin1String(p.cacheName)), 0) << p.cacheName;

    QTemporaryDir dir;
    // Only the first font and one picture are copied, so the second font and the other system
    // pictures are absent from this folder.
    for (const char *f : { "font.xml", "font.png", "render_reload.png" })
        QFile::copy(shipped() + "/" + f, dir.filePath(f));
    RenderHost partial(silent);
    EXPECT_TRUE(partial.initialise(dir.path(), false, &fault))
        << "a missing second font only drops its texts";
    EXPECT_FALSE(partial.hasSystemFont2());
    EXPECT_EQ(partial.imageCache().findImage("sys_light"), -1);

    // Without font.xml the system font itself is missing, the one case where initialise fails; the
    // fault must then be the fixed sentence followed by two dot-separated numbers.
    QFile::remove(dir.filePath("font.xml"));
    RenderHost broken(silent);
    EXPECT_FALSE(broken.initialise(dir.path(), false, &fault));
    EXPECT_TRUE(QRegularExpression("^Could not initialize Render Device\\. \\d+\\.\\d+$")
                    .match(fault)
                    .hasMatch())
        << fault.toStdString();
}

// A host with a counting room panel and its presenter.
class RoomPanelHost : public testing::Test
{
protected:
    void SetUp() override
    {
        app();
        // The host is initialised before the room's source and presenter are attached; TearDown
        // detaches both, so the host, destroyed after room and shown, holds no pointers to them.
        ASSERT_TRUE(host.initialise(shipped(), false, nullptr));
        host.setSource(RenderPanel::Room, &room);
        host.setPresenter(RenderPanel::Room, &shown);
    }
    void TearDown() override
    {
        host.setSource(RenderPanel::Room, nullptr);
        host.setPresenter(RenderPanel::Room, nullptr);
    }

    SilentSoundPlayer silent;
    IdlePreviewSource none;
    RenderHost host { silent };
    CountingSource room;
    Recorder shown;
};

TEST_F(RoomPanelHost, APanelShowsThePictureOfThePreviousDrawAndIdlePanelsCostNothing)
{

    // The first pass draws the room but has nothing earlier to present, because presentation lags
    // drawing by one pass; the 300x200 panel gets a 2048x2048 front texture.
    host.renderPass(none);
    EXPECT_EQ(room.draws, 1);
    EXPECT_EQ(shown.presents, 0) << "nothing was finished before this frame";
    EXPECT_EQ(host.pool().size(host.frontTexture(RenderPanel::Room)), QSize(2048, 2048));

    host.renderPass(none);
    EXPECT_EQ(room.draws, 1) << "nothing changed: not drawn again";
    EXPECT_EQ(host.drawnLastPass(), 0);
    EXPECT_EQ(shown.presents, 1);
    EXPECT_EQ(shown.lastColour, 0xFF000001u);
    host.renderPass(none);
    EXPECT_EQ(shown.presents, 1) << "an unchanged picture is not presented again";

    // After invalidation one pass draws (draw 2) and the next presents it, so lastColour becomes
    // 0xFF000002.
    host.invalidate(RenderPanel::Room);
    host.renderPass(none);
    host.renderPass(none);
    EXPECT_EQ(room.draws, 2);
    EXPECT_EQ(shown.lastColour, 0xFF000002u);

    // A source that keeps its picture between animated frames hears of
    // every change of its inputs, and only of those.
    room.invalidations = 0;
    room.animated = true; // a pulse or a playing preview
    // An animated source is drawn on every pass without being invalidated, so these three passes
    // take draws from 2 to 5 and never call invalidated().
    for (int i = 0; i < 3; ++i)
        host.renderPass(none);
    EXPECT_EQ(room.draws, 5);
    EXPECT_EQ(room.invalidations, 0);
    // Three calls, but the room source is expected to hear of only two; invalidating the minimap
    // panel is not counted among the room's inputs.
    host.invalidate(RenderPanel::Room);
    host.setAntialiasing(false);
    host.invalidate(RenderPanel::Minimap);
    EXPECT_EQ(room.invalidations, 2);
    host.renderPass(none);

    room.animated = false;
    // The panel is wider than 2048, so the texture becomes as wide as the panel, 2600, while its
    // height stays 2048 although the panel is only 1400 tall.
    room.size = QSize(2600, 1400); // a full-screen room on a wide screen
    host.renderPass(none);
    EXPECT_EQ(host.pool().size(host.frontTexture(RenderPanel::Room)), QSize(2600, 2048));

    room.shown = false;
    host.invalidate(RenderPanel::Room);
    host.renderPass(none);
    EXPECT_EQ(host.drawnLastPass(), 0) << "a hidden panel is not drawn";
    // This test makes eleven render passes, idle and hidden ones included, and the pulse is
    // expected to stand at 5 * 11 after them.
    EXPECT_EQ(host.ticker().pulse.value, 5 * 11);
}

TEST_F(RoomPanelHost, APictureChangedInPartIsPresentedInPart)
{
    room.animated = true;
    room.change = QRegion(10, 20, 5, 6);
    // The first animated pass only draws, the second presents that picture whole, and the third
    // presents just the region the source reports.
    host.renderPass(none);
    host.renderPass(none);
    EXPECT_EQ(shown.presents, 1);
    EXPECT_FALSE(shown.lastPart) << "the first picture is shown whole";
    host.renderPass(none);
    EXPECT_EQ(shown.lastPart, QRegion(10, 20, 5, 6));

    // A new sampling, or a picture that may have changed anywhere, is
    // presented whole.
    host.setAntialiasing(false);
    // With antialiasing off, the next presentation is whole; the one after it is partial again.
    host.renderPass(none);
    EXPECT_FALSE(shown.lastPart);
    host.renderPass(none);
    EXPECT_EQ(shown.lastPart, QRegion(10, 20, 5, 6));
    room.change.reset();
    // Without a reported region the picture may have changed anywhere, so it is presented whole;
    // seven passes have given six presentations, one for every pass after the first.
    host.renderPass(none);
    host.renderPass(none);
    EXPECT_FALSE(shown.lastPart);
    EXPECT_EQ(shown.presents, 6);

    // A picture drawn while the one before was never presented is shown
    // whole when it is.
    room.change = QRegion(1, 1, 1, 1);
    // Without a presenter, two pictures are drawn and none is shown; once the presenter is
    // attached again, the latest picture must be presented whole even though the source reports a
    // one-pixel change.
    host.setPresenter(RenderPanel::Room, nullptr);
    host.renderPass(none);
    host.renderPass(none);
    host.setPresenter(RenderPanel::Room, &shown);
    host.renderPass(none);
    EXPECT_FALSE(shown.lastPart);
}

TEST(RenderHost, PresentRectanglesFollowThePanelsAndTheGame)
{
    app();
    SilentSoundPlayer silent;
    RenderHost host(silent);
    // Passing true here gives the room a target size of 1024, which the check below labels low
    // render mode.
    ASSERT_TRUE(host.initialise(shipped(), true, nullptr));
    CountingSource room, mouse, mini;
    room.size = QSize(800, 500);
    mouse.size = QSize(400, 300);
    host.setSource(RenderPanel::Room, &room);
    host.setSource(RenderPanel::Mouse, &mouse);
    host.setSource(RenderPanel::Minipanel, &mini);
    EXPECT_EQ(host.targetSize(RenderPanel::Room), 1024) << "low render mode";
    EXPECT_EQ(host.presentSource(RenderPanel::Room), (RectF { 0, 0, 800, 500 }));
    // Magnifying the room halves the source rectangle from 800x500 to 400x250 while the
    // destination stays the whole panel, so the picture is drawn at twice its size.
    host.setRoomMagnified(true);
    EXPECT_EQ(host.presentSource(RenderPanel::Room), (RectF { 0, 0, 400, 250 }));
    EXPECT_EQ(host.presentDest(RenderPanel::Room), (RectF { 0, 0, 800, 500 }));
    // The expected mouse and minipanel source rectangles do not follow their 400x300 and 300x200
    // panel sizes; the mouse is sampled with point filtering and the minipanel with linear
    // filtering.
    EXPECT_EQ(host.presentSource(RenderPanel::Mouse), (RectF { 0, 0, 255, 137 }));
    EXPECT_EQ(host.presentDest(RenderPanel::Mouse), (RectF { 0, 0, 400, 300 }));
    EXPECT_EQ(host.presentFilter(RenderPanel::Mouse), Filter::Point);
    EXPECT_EQ(host.presentSource(RenderPanel::Minipanel), (RectF { 0, 0, 172, 115 }));
    EXPECT_EQ(host.presentFilter(RenderPanel::Minipanel), Filter::Linear);
    // Turning antialiasing off switches the room to point filtering but leaves the minipanel
    // linear.
    host.setAntialiasing(false);
    EXPECT_EQ(host.presentFilter(RenderPanel::Room), Filter::Point);
    EXPECT_EQ(host.presentFilter(RenderPanel::Minipanel), Filter::Linear);
}

} // namespace
