/*
 * Checks the panels of the frame editors: the two-picture panel shared by objects and characters,
 * the item and cursor panels, and the helpers for character actions, layout, zoom, size boxes and
 * script lines. PanelFixture writes empty files into a temporary folder, whose names give their
 * sizes, and registers the system pictures under "sys_" names. It also sets up two one-glyph fonts
 * and a recording canvas whose draw calls are compared as text lines. The object and character
 * fixtures open an element by hand-over, lay the panel out in 1500 by 1000, and mark the document
 * saved before each test. Tests then render, read hit rectangles from panel.geometry, simulate
 * press, drag and release, and check the stored values and the modified flag.
 */
#include "editors/core/frames/characteractions.h"
#include "editors/core/frames/smallpanels.h"
#include "editors/core/frames/twopicturepanel.h"
#include "editors/core/pooltexturestore.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/texts/uitext.h"
#include "render/bitmapfont.h"
#include "render/recordingcanvas.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/printers.h"
#include "support/sizedimages.h"
#include "support/writableproject.h"

using namespace bramblet;
using namespace bramblet::render;

namespace {

// Pictures are empty files named "<w>x<h>_<name>.png"; the loader makes a
// white picture of that size. The "sys" pictures get fixed sizes.
class PanelFixture : public testing::Test
{
protected:
    // The fonts hold a single glyph and a 1x1 atlas, so text calls are recorded by name and
    // position without a real font. The door starts at 100 by 100 and hero action 1 at 40 by 100.
    // Fitting is off, so drops do not resize the object unless a test turns it on.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (BitmapFont *f : { &font, &font2 }) {
            ASSERT_TRUE(f->loadTable("<bitmapfont height=\"12\" ascent=\"9\"><glyph code=\"63\" "
                                     "advance=\"6\"/></bitmapfont>"));
            f->setAtlas(QImage(1, 1, QImage::Format_ARGB32_Premultiplied));
        }
        font.setName("systemfont");
        font2.setName("systemfont2");
        res = { &cache, &font, &font2 };
        for (const auto &[name, w, h] : std::initializer_list<std::tuple<const char *, int, int>> {
                 { "middle", 16, 16 },
                 { "crosshair", 16, 16 },
                 { "arrowleft", 9, 17 },
                 { "arrowright", 9, 17 },
                 { "reload", 16, 16 },
                 { "colorbutton", 14, 17 },
                 { "playbutton", 17, 17 },
                 { "pausebutton", 17, 17 },
                 { "pivoton", 17, 17 },
                 { "pivotcenter", 24, 14 },
                 { "helpbutton", 17, 17 } }) {
            // The loader reads the size from the file name, so each system picture gets the size
            // listed beside it.
            const QString path = file(QString::fromLatin1(name), w, h);
            cache.cacheImage(QStringLiteral("sys_") + QLatin1String(name), path);
        }
        writableProject(doc).objects.fill(1, "door");
        door().width = 100;
        door().height = 100;
        hero().width[1] = 40;
        hero().height[1] = 100;
        writableProject(doc).gameSettings.fitImages = false;
    }

    // The file stays empty; opening it for writing only creates it, and the QFile closes at the
    // end of the statement.
    QString file(const QString &name, int w, int h)
    {
        const QString path = dir.filePath(QStringLiteral("%1x%2_%3.png").arg(w).arg(h).arg(name));
        QFile(path).open(QIODevice::WriteOnly);
        return path;
    }
    // Stores the file path in the pool entry's folder field, at the first free slot, so the panel
    // can load the picture and learn its size from the name.
    void picture(const QString &name, int w, int h)
    {
        Project &p = writableProject(doc);
        p.imagePool.fill(p.imagePool.firstFree(), name)->folder = file(name, w, h);
    }
    ObjectDefinition &door() { return writableProject(doc).objects.at(1); }
    // Creates character 1 on first use, so tests that never touch the hero leave it absent.
    CharacterDefinition &hero()
    {
        if (!doc.project().characters.isUsed(1))
            writableProject(doc).characters.fill(1, "hero");
        return writableProject(doc).characters.at(1);
    }
    // The reset leaves only this render's calls in the returned lines.
    QStringList draw(TwoPicturePanel &panel)
    {
        canvas.reset();
        panel.render(canvas, res);
        return canvas.lines();
    }

    // The members are built in declaration order, so the texture pool exists before the store that
    // uses it, and the store before the cache that uses it.
    QTemporaryDir dir;
    ProjectDocument doc;
    TexturePool pool;
    PoolTextureStore store { pool };
    ImageCache cache { &store, testsupport::whitePictureSizedByName };
    BitmapFont font, font2;
    DrawResources res;
    RecordingCanvas canvas { QSize(1200, 900) };
    PreviewAnimation preview;
    std::unique_ptr<FrameAdapter> objectAdapter = makeFrameAdapter(FrameEditorKind::Object);
    std::unique_ptr<FrameAdapter> characterAdapter = makeFrameAdapter(FrameEditorKind::Character);
};

class ObjectPanelTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the door exists before the hand-over looks it up.
        PanelFixture::SetUp();
        core.applyHandover({ HandoverRequest::Show, "door" });
        panel.relayout(1500, 1000);
        doc.notify(ProjectChange::ProjectSaved);
    }
    FrameEditorCore core { doc, *objectAdapter, preview };
    TwoPicturePanel panel { core, objectPanelPolicy(), &cache };
};

class CharacterPanelTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        // The hero must exist before the hand-over names it.
        hero();
        core.applyHandover({ HandoverRequest::Show, "hero" });
        panel.relayout(1500, 1000);
        doc.notify(ProjectChange::ProjectSaved);
    }
    FrameEditorCore core { doc, *characterAdapter, preview };
    TwoPicturePanel panel { core, characterPanelPolicy(), &cache };
};

// --- Layout and zoom -------------------------------------------------------------------

TEST(PanelLayout, WindowGrowsWithTheShownElementAndScrollsBeyondTheLimits)
{
    // In every case, shiftY is the panel height minus 227: 337 - 227 = 110 at zoom 3, 237 - 227 =
    // 10 for the wide object, 437 - 227 = 210 for the tall character, and 242 - 227 = 15 when the
    // scroll bar adds 15.
    struct Case
    {
        const char *what;
        const TwoPicturePolicy &policy;
        int w, h;
        double zoom;
        int maxW, maxH;
        QSize client, panel;
        int shiftX, shiftY;
        bool scrolls;
    } cases[] = {
        { "object design",
          objectPanelPolicy(),
          100,
          100,
          1,
          1500,
          1000,
          { 352, 434 },
          { 337, 227 },
          0,
          0,
          false },
        { "object zoom 3",
          objectPanelPolicy(),
          100,
          100,
          3,
          1500,
          1000,
          { 352, 544 },
          { 337, 337 },
          0,
          110,
          false },
        { "object wide",
          objectPanelPolicy(),
          1000,
          200,
          1,
          1500,
          1000,
          { 1017, 444 },
          { 1002, 237 },
          332,
          10,
          false },
        { "character tall",
          characterPanelPolicy(),
          200,
          400,
          1,
          1500,
          580,
          { 336, 707 },
          { 320, 437 },
          0,
          210,
          false },
        { "character scrolls",
          characterPanelPolicy(),
          2000,
          100,
          1,
          1000,
          580,
          { 336 + 682 + 15, 497 + 15 },
          { 320 + 682 + 15, 227 + 15 },
          341 + 8,
          15,
          true },
    };
    for (const Case &c : cases) {
        const PanelWindowLayout l =
            layoutPanelWindow(c.policy, true, c.w, c.h, c.zoom, c.maxW, c.maxH);
        EXPECT_EQ(l.client, c.client) << c.what;
        EXPECT_EQ(l.panel, c.panel) << c.what;
        EXPECT_EQ(l.shiftX, c.shiftX) << c.what;
        EXPECT_EQ(l.shiftY, c.shiftY) << c.what;
        EXPECT_EQ(l.scroll.hVisible, c.scrolls) << c.what;
    }
    const PanelWindowLayout s =
        layoutPanelWindow(characterPanelPolicy(), true, 2000, 100, 1, 1000, 580);
    // The horizontal range is the limit plus the 15 taken by the bar, and the thumb can travel the
    // panel width less 66.
    EXPECT_EQ(s.scroll.hRange, 1000 + 15);
    EXPECT_EQ(s.scroll.vRange, 0) << "no vertical overflow, no range";
    EXPECT_EQ(s.scroll.hThumbMax, s.panel.width() - 66);
    // With the flag false, neither the element's size, the zoom nor the limits matter: the client
    // is the 352 by 434 size of the first case.
    EXPECT_EQ(layoutPanelWindow(objectPanelPolicy(), false, 5000, 5000, 3, 100, 100).client,
              QSize(352, 434));
}

TEST(PanelZoomSteps, ObjectListAndCharacterTenthsWithoutDrift)
{
    // Object zoom walks a fixed list that reaches 1, 2 and 3 going up and 0.25 at the bottom.
    PanelZoom object(FrameEditorKind::Object);
    std::vector<double> seen { object.value() };
    while (object.canZoomIn()) {
        object.zoomIn();
        seen.push_back(object.value());
    }
    EXPECT_EQ(seen, (std::vector<double> { 1, 2, 3 }));
    EXPECT_TRUE(object.inGreyed());
    while (object.canZoomOut())
        object.zoomOut();
    EXPECT_EQ(object.value(), 0.25);
    EXPECT_TRUE(object.outGreyed());

    // Character zoom moves in tenths: 20 steps take it from 1 to 3.0 and 8 steps from 1 to 0.2.
    // The exact equality checks mean the steps must land on those values without floating-point
    // drift.
    PanelZoom character(FrameEditorKind::Character);
    int in = 0;
    while (character.canZoomIn()) {
        character.zoomIn();
        ++in;
    }
    EXPECT_EQ(in, 20);
    EXPECT_EQ(character.value(), 3.0);
    PanelZoom down(FrameEditorKind::Character);
    int out = 0;
    while (down.canZoomOut()) {
        down.zoomOut();
        ++out;
    }
    EXPECT_EQ(out, 8);
    EXPECT_EQ(down.value(), 0.2);
    EXPECT_TRUE(down.outGreyed());
}

// --- Canvas --------------------------------------------------------------------------

TEST_F(ObjectPanelTest, BoxIsCentredUntilItFillsThePanel)
{
    // Once the 400-wide door no longer fits beside the box, the origin stays at x = 1 instead of
    // going negative.
    door().width = 120;
    door().height = 70;
    panel.relayout(1500, 1000);
    draw(panel);
    EXPECT_EQ(panel.geometry.origin, QPoint(108, 96))
        << "(335 - 120) div 2 + 1, (190 - 70) div 2 + 36";
    door().width = 400;
    panel.relayout(1500, 1000);
    draw(panel);
    EXPECT_EQ(panel.geometry.origin.x(), 1);
}

TEST_F(ObjectPanelTest, PicturesPivotAndFramesAreDrawnWhereTheHitRectanglesSay)
{
    // At zoom 2 the picture rectangle is its offsets and size doubled: x1 = 10 gives 20, y1 = 20
    // gives 40, and the 20 by 10 picture spans 40 by 20 to reach 60, 60. The pivot at 50, 100
    // becomes 100, 200, and its marker covers 16 pixels on each side.
    picture("leaf", 20, 10);
    // The shown frame, not the first one.
    door().frame[2][3].image1 = "leaf";
    // The picture is put into state 2, frame 3, so the checks prove the panel draws the selected
    // frame.
    door().frame[2][3].x1 = 10;
    door().frame[2][3].y1 = 20;
    door().pivot = { 50, 100 };
    core.selectState(2);
    core.selectFrame(3);
    panel.zoom.zoomIn(); // 2
    panel.relayout(1500, 1000);
    const QStringList lines = draw(panel);
    const QPoint o = panel.geometry.drawOrigin;
    EXPECT_EQ(panel.geometry.image1, (Rect { o.x() + 20, o.y() + 40, o.x() + 60, o.y() + 60 }));
    EXPECT_EQ(panel.geometry.image2.left, kNotDrawn);
    EXPECT_EQ(panel.geometry.marker, (Rect { o.x() + 84, o.y() + 184, o.x() + 116, o.y() + 216 }));
    // The shown picture's name is drawn at the top left and the zoom label reads 200%.
    EXPECT_TRUE(lines.contains(QStringLiteral("text systemfont 4,3 #ffffffff \"leaf\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("text systemfont 131,18 #ffffffff \"200%\"")));

    // Playing hides the dashed frames; an empty frame names the drop hint.
    const int dashedStopped = lines.filter("#aaffff00").size();
    // The dashed frames are found by their colour; they must appear while stopped and vanish while
    // playing.
    EXPECT_GT(dashedStopped, 0);
    preview.playing = true;
    EXPECT_EQ(draw(panel).filter("#aaffff00").size(), 0);
    preview.playing = false;
    // Frame 4 is empty, so the panel shows the drop hint instead of a name.
    core.selectFrame(4);
    EXPECT_TRUE(draw(panel).contains(
        QStringLiteral("text systemfont 4,3 #ffffffff \"%1\"")
            .arg(uiText(UiText::DropImage) + " " + uiText(UiText::Here) + "   v")));
}

// In the editor's own font, at every zoom of either panel from the lowest to
// the highest, the arrows are drawn clear of the label's glyphs and their
// hot zones are where they are drawn.
TEST_F(PanelFixture, ZoomArrowsStayClearOfTheLabelAtEveryZoom)
{
    // Uses the editor's real font from the source tree rather than the one-glyph fixture fonts, so
    // the glyph widths are real.
    const QString datfiles = QStringLiteral(BRAMBLET_SOURCE_DIR "/src/resources/datfiles/");
    BitmapFont systemFont;
    ASSERT_TRUE(systemFont.load(datfiles + "font.xml", datfiles + "font.png"));
    systemFont.setName("systemfont");
    const DrawResources own { &cache, &systemFont, &font2 };
    // The columns a drawn text's glyphs cover.
    const auto inkOf = [&](const DrawCall &text) {
        // Returns the leftmost and rightmost pixel columns covered by glyphs, from each glyph's dx
        // and width, advancing the pen by its advance; characters without a glyph add nothing.
        int left = std::numeric_limits<int>::max(), right = std::numeric_limits<int>::min();
        int pen = int(text.a.x());
        for (char32_t c : text.text.toUcs4()) {
            const BitmapFont::Glyph *g = systemFont.glyph(c);
            if (!g)
                continue;
            left = std::min(left, pen + g->dx);
            right = std::max(right, pen + g->dx + g->width - 1);
            pen += g->advance;
        }
        return std::pair { left, right };
    };
    const int leftArrow = systemTexture(cache, "arrowleft").id;
    const int rightArrow = systemTexture(cache, "arrowright").id;
    hero();

    const struct
    {
        FrameEditorKind kind;
        const char *element;
        QStringList ends;
        int zooms;
    } kinds[] = {
        { FrameEditorKind::Object, "door", { "25%", "300%" }, 5 },
        { FrameEditorKind::Character, "hero", { "20%", "300%" }, 29 },
    };
    // Each kind gets its own core and panel over the same document and preview.
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.element);
        const bool object = k.kind == FrameEditorKind::Object;
        FrameEditorCore core { doc, object ? *objectAdapter : *characterAdapter, preview };
        core.applyHandover({ HandoverRequest::Show, k.element });
        TwoPicturePanel panel { core, object ? objectPanelPolicy() : characterPanelPolicy(),
                                &cache };
        while (panel.zoom.canZoomOut())
            panel.zoom.zoomOut();
        QStringList shown;
        // more is read before the loop's zoomIn runs, so the highest zoom is still rendered once
        // and the loop then ends. For characters that makes 8 steps below 1, plus 1, plus 20 steps
        // above, or 29 labels.
        for (bool more = true; more; panel.zoom.zoomIn()) {
            more = panel.zoom.canZoomIn();
            canvas.reset();
            panel.relayout(1500, 1000);
            panel.render(canvas, own);
            const DrawCall *label = nullptr;
            RectF out, in;
            for (const DrawCall &c : canvas.calls()) {
                if (c.op == DrawCall::Op::DrawText && c.text.endsWith(u'%'))
                    label = &c;
                if (c.op == DrawCall::Op::DrawTexture && c.texture == leftArrow)
                    out = c.dest;
                if (c.op == DrawCall::Op::DrawTexture && c.texture == rightArrow)
                    in = c.dest;
            }
            ASSERT_TRUE(label);
            SCOPED_TRACE(label->text.toStdString());
            shown << label->text;
            const auto [inkLeft, inkRight] = inkOf(*label);
            // A texture covers the columns from its left up to, not
            // including, its right.
            EXPECT_LT(out.right - 1, inkLeft);
            // Strict on both sides: neither arrow may touch the label's ink.
            EXPECT_GT(in.left, inkRight);
            // Each hot zone spans the drawn arrow, from its left to its right minus one, and from
            // y 15 to 32.
            EXPECT_EQ(panel.geometry.zoomOut, (Rect { int(out.left), 15, int(out.right) - 1, 32 }));
            EXPECT_EQ(panel.geometry.zoomIn, (Rect { int(in.left), 15, int(in.right) - 1, 32 }));
            // At the highest zoom, the zoom-in arrow is still drawn but offers no hot zone.
            EXPECT_EQ(panel.hotZoneAt({ int(in.right) - 1, 20 }),
                      more ? FrameZone::ZoomIn : FrameZone::None);
            EXPECT_EQ(panel.hotZoneAt({ (inkLeft + inkRight) / 2, 20 }), FrameZone::None);
        }
        EXPECT_EQ(shown.size(), k.zooms);
        EXPECT_EQ(shown.first(), k.ends.first());
        EXPECT_EQ(shown.last(), k.ends.last());
    }
}

TEST_F(ObjectPanelTest, ArrowsGreyAtTheEndsAndScrollThumbOnlyWithARange)
{
    // Returns the last token of the arrow's texture line, which is its tint.
    auto arrowColour = [&](const char *which) {
        const int id = systemTexture(cache, QLatin1String(which)).id;
        for (const QString &l : draw(panel))
            if (l.startsWith(QStringLiteral("texture %1 ").arg(id)))
                return l.section(' ', -1);
        return QString();
    };
    // Two steps down from 1 reach the lowest object zoom, 0.25, so the left arrow is tinted
    // differently from the right.
    panel.zoom.zoomOut();
    panel.zoom.zoomOut();
    EXPECT_EQ(arrowColour("arrowleft"), "#ff777777");
    EXPECT_EQ(arrowColour("arrowright"), "#ffffffff");
    EXPECT_EQ(panel.hotZoneAt({ 124, 20 }), FrameZone::None)
        << "zooming out from 0.25 is not offered";

    // Tall and narrow: the panel scrolls vertically only; no horizontal thumb.
    door().width = 50;
    // Two steps up from 0.25 bring the zoom back to 1. A 3000-high door in a 600-high window then
    // overflows only vertically: the horizontal bar is laid out but has a range of 0, so no
    // horizontal thumb is drawn and its place takes no clicks.
    door().height = 3000;
    panel.zoom.zoomIn();
    panel.zoom.zoomIn();
    panel.relayout(1500, 600);
    EXPECT_TRUE(panel.scroll.hVisible);
    EXPECT_EQ(panel.scroll.hRange, 0);
    const QStringList lines = draw(panel);
    EXPECT_EQ(lines.filter("#ff020063").size(), 1) << "only the vertical thumb";
    EXPECT_EQ(panel.hotZoneAt({ panel.scroll.hThumb + 10, panel.panelSize.height() - 5 }),
              FrameZone::None);
    EXPECT_EQ(panel.hotZoneAt({ panel.panelSize.width() - 5, 60 }), FrameZone::VScrollThumb);
}

TEST_F(CharacterPanelTest, FootMarkerIsHalfSizeInLowGamesAndHiddenWhilePlaying)
{
    // A foot point at 20, 100 gets a 16-pixel marker, 8 on each side, at height 480, and an
    // 8-pixel marker at height 240.
    hero().middle[1] = { 20, 100 };
    writableProject(doc).resHeight = 480;
    draw(panel);
    const QPoint o = panel.geometry.drawOrigin;
    EXPECT_EQ(panel.geometry.marker, (Rect { o.x() + 12, o.y() + 92, o.x() + 28, o.y() + 108 }));
    writableProject(doc).resHeight = 240;
    draw(panel);
    EXPECT_EQ(panel.geometry.marker, (Rect { o.x() + 16, o.y() + 96, o.x() + 24, o.y() + 104 }));
    const Rect last = panel.geometry.marker;
    // While playing, the marker is not drawn. Its rectangle keeps the last position so that
    // nothing moves, but the point no longer reacts there.
    preview.playing = true;
    hero().middle[1] = { 0, 0 };
    draw(panel);
    EXPECT_EQ(panel.geometry.marker, last) << "a marker not drawn keeps its last place";
    EXPECT_EQ(panel.hotZoneAt({ last.left + 2, last.top + 2 }), FrameZone::None);
}

// --- Editing on the panel ------------------------------------------------------------------

TEST_F(ObjectPanelTest, PictureDragRoundsHalfToEvenAndKeepsFivePixelsInside)
{
    // At zoom 2, a drag of 1 screen pixel is 0.5 object pixel and rounds to 0, while 3 is 1.5 and
    // rounds to 2, as half to even gives.
    picture("leaf", 20, 10);
    door().frame[1][1].image1 = "leaf";
    door().width = 140; // wider than high: each bound takes its own side
    door().pivot = { 90, 90 }; // the pivot lies over the picture otherwise, and wins
    panel.zoom.zoomIn(); // 2: a delta of 1 is half an object pixel
    panel.relayout(1500, 1000);
    draw(panel);
    const Rect r = panel.geometry.image1;
    const QPoint start(r.left + 3, r.top + 3);
    ASSERT_EQ(panel.press(start, false), TwoPicturePanel::PressResult::Nothing);
    EXPECT_EQ(panel.selection, PanelPick::Image1);
    panel.drag(start + QPoint(1, 3)); // 0.5 -> 0, 1.5 -> 2
    EXPECT_EQ(door().frame[1][1].x1, 0);
    EXPECT_EQ(door().frame[1][1].y1, 2);
    EXPECT_TRUE(doc.isModified());
    // Each offset is clamped so 5 pixels of the picture stay inside: x runs from 5 - 20 = -15 to
    // 140 - 5 = 135, and y from 5 - 10 = -5 to 100 - 5 = 95.
    panel.drag(start + QPoint(-1000, 1000));
    EXPECT_EQ(door().frame[1][1].x1, 5 - 20);
    EXPECT_EQ(door().frame[1][1].y1, 100 - 5);
    panel.drag(start + QPoint(1000, -1000));
    EXPECT_EQ(door().frame[1][1].x1, 140 - 5);
    EXPECT_EQ(door().frame[1][1].y1, 5 - 10);
    panel.release(start, false);
    EXPECT_EQ(panel.selection, PanelPick::Image1) << "a picked picture stays picked";
}

// The picture is not in the image pool, so its size is unknown and the nudge changes nothing, not
// even the modified flag.
TEST_F(ObjectPanelTest, ChangesNeedingAPictureSizeDoNothingWithoutOne)
{
    door().frame[1][1].image1 = "missing"; // not in the image pool
    panel.selection = PanelPick::Image1;
    panel.nudgePicked(1, 0);
    EXPECT_EQ(door().frame[1][1].x1, 0);
    EXPECT_FALSE(doc.isModified());
}

TEST_F(ObjectPanelTest, PivotCentreNudgesRemoveAndExchangeAllMarkTheProject)
{
    picture("a", 20, 20);
    picture("b", 30, 30);
    door().width = 101;
    door().height = 50;
    AnimationFrame &f = door().frame[1][1];
    f.image1 = "a";
    f.image2 = "b";
    f.x2 = 7;

    // A width of 101 puts the pivot at 51 and a height of 50 at 25.
    panel.centrePivot();
    EXPECT_EQ(door().pivot, (TPoint { 51, 25 }));
    EXPECT_TRUE(doc.isModified());

    doc.notify(ProjectChange::ProjectSaved);
    panel.selection = PanelPick::Image1;
    panel.nudgePicked(-1, 0);
    EXPECT_EQ(f.x1, -1);
    EXPECT_TRUE(doc.isModified());

    doc.notify(ProjectChange::ProjectSaved);
    // Exchanging swaps the names together with their offsets, so image1 takes b's x of 7 and
    // image2 takes the nudged -1.
    panel.exchangePictures();
    EXPECT_EQ(f.image1, "b");
    EXPECT_EQ(f.x1, 7);
    EXPECT_EQ(f.x2, -1);
    EXPECT_TRUE(doc.isModified());

    doc.notify(ProjectChange::ProjectSaved);
    panel.selection = PanelPick::Image2;
    panel.removePickedPicture();
    EXPECT_EQ(f.image2, "");
    EXPECT_EQ(panel.selection, PanelPick::None) << "nothing stays picked after a remove";
    EXPECT_TRUE(doc.isModified());
}

// A right-button release returns a menu. With nothing picked there is nothing to offer; with one
// picture picked, only removal is offered, since an exchange needs two pictures. At y 20, on the
// button row, there is never a menu.
TEST_F(ObjectPanelTest, PictureMenuOnlyWithSomethingToOffer)
{
    door().frame[1][1].image1 = "a";
    EXPECT_FALSE(panel.release({ 100, 100 }, true).any())
        << "nothing picked, one picture: no empty menu";
    panel.selection = PanelPick::Image1;
    const auto menu = panel.release({ 100, 100 }, true);
    EXPECT_TRUE(menu.remove);
    EXPECT_FALSE(menu.exchange);
    EXPECT_FALSE(panel.release({ 100, 20 }, true).any()) << "the button row has no menu";
}

TEST_F(ObjectPanelTest, DropsOnThePanelPlaceThePictureAndFitAnEmptyObject)
{
    // Picture a is 30 by 40, so with fitting on it gives the empty door its size.
    picture("a", 30, 40);
    picture("b", 8, 8);
    door().width = 50;
    panel.relayout(1500, 1000);
    draw(panel);
    const MediaDrag a { kImageCategory, "a", true };
    EXPECT_FALSE(panel.acceptsDrop({ 100, 20 }, a)) << "not on the button row";
    EXPECT_FALSE(panel.acceptsDrop({ 100, 100 }, { kImageCategory, "folder", false }));
    // A drop at the right edge of the box stores the picture with offset 40 in the 50-wide door.
    EXPECT_EQ(panel.drop({ 336, 100 }, a), TwoPicturePanel::DropResult::Stored);
    EXPECT_EQ(door().frame[1][1].x1, 40) << "the far right of a 50-wide object";
    EXPECT_TRUE(doc.isModified());

    // With fitting on, the first picture of an empty object sizes it.
    door().frame[1][1] = {};
    writableProject(doc).gameSettings.fitImages = true;
    EXPECT_EQ(panel.drop({ 200, 100 }, a), TwoPicturePanel::DropResult::StoredAndResized);
    EXPECT_EQ(door().width, 30);
    EXPECT_EQ(door().height, 40);
    EXPECT_EQ(door().frame[1][1].x1, 0);
    // With image1 taken, b goes into image2 and does not resize. A third drop finds both slots
    // full, so the panel asks which one to replace, and replacePicture then writes the chosen
    // slot.
    EXPECT_EQ(panel.drop({ 200, 100 }, { kImageCategory, "b", true }),
              TwoPicturePanel::DropResult::Stored);
    EXPECT_EQ(door().width, 30) << "the second picture does not resize";
    EXPECT_EQ(panel.drop({ 200, 100 }, a), TwoPicturePanel::DropResult::AskWhichPicture);
    panel.replacePicture(PanelPick::Image2, "a");
    EXPECT_EQ(door().frame[1][1].image2, "a");
}

// Fitting bypasses the size box limits that SizeBoxesTakeDigitsOnly shows, 10 to 4096: the
// 5000-wide picture keeps 5000, while the 4 by 6 one still grows to 10 by 10. Both the panel drop
// and the frame-grid drop must resize and store offset 0.
TEST_F(ObjectPanelTest, FitTakesThePicturesSizeBeyondWhatTheBoxesAccept)
{
    const struct
    {
        const char *name;
        int width, height;
        int fittedWidth, fittedHeight;
    } cases[] = {
        { "wide", 5000, 40, 5000, 40 },
        { "tall", 24, 4500, 24, 4500 },
        { "tiny", 4, 6, 10, 10 },
    };
    writableProject(doc).gameSettings.fitImages = true;
    for (const auto &c : cases) {
        picture(c.name, c.width, c.height);
        for (const bool onFrameGrid : { false, true }) {
            SCOPED_TRACE(std::string(c.name)
                         + (onFrameGrid ? " on the frame grid" : " on the panel"));
            door().frame[1][1] = {};
            door().width = 100;
            door().height = 100;
            doc.notify(ProjectChange::ProjectSaved);
            QList<ProjectChange> seen;
            const auto connection = QObject::connect(&doc, &ProjectDocument::changed,
                                                     [&](const ProjectChange &ch) { seen << ch; });
            const MediaDrag drag { kImageCategory, QLatin1String(c.name), true };
            const auto result =
                onFrameGrid ? panel.dropOnFrame(1, drag) : panel.drop({ 200, 100 }, drag);
            // Disconnecting inside the loop keeps the handlers from piling up across cases, which
            // would record each change more than once.
            QObject::disconnect(connection);
            EXPECT_EQ(result, TwoPicturePanel::DropResult::StoredAndResized);
            EXPECT_EQ(door().width, c.fittedWidth);
            EXPECT_EQ(door().height, c.fittedHeight);
            EXPECT_EQ(door().frame[1][1].image1, QLatin1String(c.name));
            EXPECT_EQ(door().frame[1][1].x1, 0);
            ASSERT_FALSE(seen.isEmpty());
            EXPECT_EQ(seen.last().kind, ProjectChange::ElementEdited);
            EXPECT_EQ(seen.last().name, "door");
            EXPECT_TRUE(doc.isModified());
        }
    }
}

// The cases share the door, so each one starts from the width the one before left. Digits are
// clamped to 10..4096: 5 gives 10 and 9000 gives 4096. Text that is not plain digits is refused
// and shows the current width unchanged, while empty text sets 100.
TEST_F(ObjectPanelTest, SizeBoxesTakeDigitsOnly)
{
    struct Case
    {
        const char *text;
        const char *shown;
        int stored;
        bool modified;
    } cases[] = {
        { "100", "100", 100, false },   { "5", "10", 10, true },  { "9000", "4096", 4096, true },
        { "12a", "4096", 4096, false }, { "", "100", 100, true }, { "-5", "100", 100, false },
    };
    for (const Case &c : cases) {
        doc.notify(ProjectChange::ProjectSaved);
        bool changed = false;
        EXPECT_EQ(panel.applySize(true, QString::fromLatin1(c.text), &changed),
                  QString::fromLatin1(c.shown))
            << c.text;
        EXPECT_EQ(door().width, c.stored) << c.text;
        EXPECT_EQ(doc.isModified(), c.modified) << c.text;
    }
}

// Shrinking to 50 pulls the offset of a frame with a picture to 50 - 5 = 45; a frame without a
// picture keeps 90.
TEST_F(ObjectPanelTest, ShrinkingPullsOffsetsBackInside)
{
    door().frame[3][7].image1 = "a";
    door().frame[3][7].x1 = 90;
    door().frame[3][8].x1 = 90; // no picture: left alone
    bool changed = false;
    panel.applySize(true, "50", &changed);
    panel.relayout(1500, 1000);
    EXPECT_EQ(door().frame[3][7].x1, 45);
    EXPECT_EQ(door().frame[3][8].x1, 90);
}

TEST_F(CharacterPanelTest, FootPointAndHelpCrossStayInsideTheAction)
{
    // Action 1 is 40 by 100, so a far drag clamps the foot point to its corner, 40, 100. Unlike a
    // picture, the marker is deselected on release.
    hero().middle[1] = { 20, 90 };
    draw(panel);
    const Rect m = panel.geometry.marker;
    const QPoint start(m.left + 2, m.top + 2);
    panel.press(start, false);
    EXPECT_EQ(panel.selection, PanelPick::Marker);
    panel.drag(start + QPoint(500, 500));
    EXPECT_EQ(hero().middle[1], (TPoint { 40, 100 }));
    EXPECT_TRUE(doc.isModified());
    panel.release(start, false);
    EXPECT_EQ(panel.selection, PanelPick::None) << "the foot point is let go";

    // Selecting a state pulls the help cross back inside that state's 30 by 30 size.
    panel.helpCross = { 200, 200 };
    hero().width[2] = 30;
    hero().height[2] = 30;
    panel.selectState(2);
    EXPECT_EQ(panel.helpCross, (TPoint { 20, 20 }));
}

// --- Character action menu -----------------------------------------------------------

TEST_F(CharacterPanelTest, ResetTakesItsSizeFromTheGameResolution)
{
    // The sizes fit width = resWidth * 3 / 16 and height = resHeight * 5 / 12, cut down; for 320
    // by 200 that gives 60 and 83. The foot point is half the width, at the bottom row: 30, 82.
    struct Case
    {
        int w, h;
        int width, height;
        TPoint middle;
    } cases[] = { { 640, 480, 120, 200, { 60, 199 } },
                  { 320, 200, 60, 83, { 30, 82 } },
                  { 1440, 1080, 270, 450, { 135, 449 } } };
    // The reset clears pictures only in the selected action and keeps their offsets; it also sets
    // the speed to 20.
    hero().frame[1][4].image1 = "a";
    hero().frame[1][4].x1 = 9;
    hero().frame[2][1].image1 = "b";
    for (const Case &c : cases) {
        writableProject(doc).resWidth = c.w;
        writableProject(doc).resHeight = c.h;
        resetAction(core);
        EXPECT_EQ(hero().width[1], c.width);
        EXPECT_EQ(hero().height[1], c.height);
        EXPECT_EQ(hero().middle[1], c.middle);
    }
    EXPECT_EQ(hero().frame[1][4].image1, "");
    EXPECT_EQ(hero().frame[1][4].x1, 9) << "offsets stay";
    EXPECT_EQ(hero().frame[2][1].image1, "b") << "other actions stay";
    EXPECT_EQ(hero().animspeed[1], 20);
}

TEST_F(CharacterPanelTest, CopyPasteRenameAndEqualise)
{
    // Nothing can be pasted before a copy.
    EXPECT_FALSE(canPasteAction(doc.project()));
    hero().frame[1][2].image1 = "walk";
    hero().middle[1] = { 5, 6 };
    hero().animspeed[1] = 9;
    copyAction(core);
    EXPECT_TRUE(canPasteAction(doc.project()));
    EXPECT_FALSE(doc.isModified()) << "copying changes nothing";
    panel.selectState(5);
    pasteAction(core);
    EXPECT_EQ(hero().frame[5][2].image1, "walk");
    EXPECT_EQ(hero().middle[5], (TPoint { 5, 6 }));
    EXPECT_EQ(hero().animspeed[5], 9);
    EXPECT_TRUE(doc.isModified());

    // Going by these two calls, actions up to 16 cannot be renamed and 17 can, so the rename in
    // action 5 is refused.
    EXPECT_FALSE(actionRenamable(16));
    EXPECT_TRUE(actionRenamable(17));
    renameAction(core, "jump"); // action 5: refused
    EXPECT_EQ(actionCaption(hero(), 5), uiText(UiText::WalkBack));
    // Renaming action 33 leaves action 17's own caption alone.
    panel.selectState(33);
    EXPECT_EQ(actionCaption(hero(), 33), uiText(UiText::Extra17StandLeft));
    renameAction(core, "Stand left");
    EXPECT_EQ(actionCaption(hero(), 33), "Stand left");
    EXPECT_EQ(actionCaption(hero(), 17), "Extra 1");

    panel.selectState(5);
    hero().width[5] = 77;
    // equaliseSizes copies the current action's width and foot point to the other actions but
    // leaves their frames; equaliseActions then copies the frames and speed too.
    equaliseSizes(core);
    EXPECT_EQ(hero().width[36], 77);
    EXPECT_EQ(hero().middle[20], (TPoint { 5, 6 }));
    EXPECT_EQ(hero().frame[20][2].image1, "") << "sizes only";
    equaliseActions(core);
    EXPECT_EQ(hero().frame[20][2].image1, "walk");
    EXPECT_EQ(hero().animspeed[36], 9);
}

TEST(CharacterOptions, PlayTimeAndStartZoom)
{
    // The play time is frames * speed / 50 seconds: 10 * 20 / 50 = 4 and 10 * 3 / 50 = 0.6.
    EXPECT_EQ(actionPlayTime(10, 20), "4 s");
    EXPECT_EQ(actionPlayTime(10, 3), "0.6 s");
    EXPECT_EQ(actionPlayTime(0, 20), "0 s");
    // A start zoom of 0 or empty gives 100, values are clamped to 10..300, and text that is not
    // digits returns the fallback, here 77.
    const std::pair<const char *, int> cases[] = { { "0", 100 },   { "", 100 },    { "5", 10 },
                                                   { "999", 300 }, { "150", 150 }, { "1a", 77 },
                                                   { "-4", 77 } };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(startZoomFromText(QString::fromLatin1(text), 77), value) << text;
}

// --- Item and cursor panels ----------------------------------------------------------------

TEST(ItemPanelSize, StoredBoxSizesAreClampedAndSnapped)
{
    // Sizes are clamped to 15..75 and snapped to the nearest multiple of 5: 52 gives 50, 53 gives
    // 55, and -1 rises to 15.
    const std::pair<int, int> cases[] = { { 12, 15 }, { 80, 75 }, { 52, 50 },
                                          { 53, 55 }, { 50, 50 }, { -1, 15 } };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(clampItemPreviewSize(in), out) << in;
}

TEST_F(PanelFixture, ItemArrowsStepTheBoxWithinItsRange)
{
    writableProject(doc).items.fill(2, "key");
    auto adapter = makeFrameAdapter(FrameEditorKind::Item);
    FrameEditorCore core(doc, *adapter, preview);
    core.applyHandover({ HandoverRequest::Show, "key" });
    ItemPanel panel(core);
    std::vector<int> widths;
    // Each press on the arrow at 168, 20 takes 5 off the preview width, from the 45 the first
    // press gives down to the floor of 15.
    for (int i = 0; i < 8; ++i) {
        panel.press({ 168, 20 });
        widths.push_back(panel.previewWidth);
    }
    EXPECT_EQ(widths, (std::vector<int> { 45, 40, 35, 30, 25, 20, 15, 15 }));
    // Drops are accepted up to x 137 and refused from 138.
    EXPECT_TRUE(panel.acceptsDrop({ 137, 50 }, { kImageCategory, "a", true }));
    EXPECT_FALSE(panel.acceptsDrop({ 138, 50 }, { kImageCategory, "a", true }));
    adapter->setFrame(writableProject(doc), 2, 1, 1, { "old", {}, {}, 0, 0, 0, 0 });
    EXPECT_TRUE(panel.drop({ 20, 50 }, { kImageCategory, "new", true }))
        << "the panel replaces a picture";
    // The item stores its picture name at frame[1][1][1]; a drop onto a frame that already holds a
    // picture replaces it.
    EXPECT_EQ(doc.project().items.at(2).frame[1][1][1], "new");
}

TEST_F(PanelFixture, CursorCommandsClickPointAndItemPoint)
{
    Project &p = writableProject(doc);
    p.mousecursor = defaultMouseCursor();
    p.commandSettings.verbs[1].command = "Look";
    p.commandSettings.verbs[2].command = "Take";
    p.commandSettings.verbs[4].command = "Use";
    // The list starts with walking and the loading icon, then holds only the verbs that have a
    // command.
    EXPECT_EQ(cursorCommandEntries(p.commandSettings),
              (QStringList { uiText(UiText::WalktoStandard), uiText(UiText::LoadingIcon), "Look",
                             "Take", "Use" }));

    auto adapter = makeFrameAdapter(FrameEditorKind::Cursor);
    FrameEditorCore core(doc, *adapter, preview);
    CursorPanel panel(core);
    EXPECT_FALSE(panel.commandEditable()) << "state S";
    core.selectState(3);
    // Entry 4 is Use, verb 4, stored as 5; walking is stored as 1, and each verb n as n + 1.
    EXPECT_EQ(panel.chooseCommand(4), 4);
    EXPECT_EQ(p.mousecursor.commands[3], 5);
    // Loading cannot be chosen, so the command falls back to walking, entry 0.
    EXPECT_EQ(panel.chooseCommand(1), 0) << "loading cannot be chosen";
    EXPECT_EQ(p.mousecursor.commands[3], 1);
    // A deleted verb shows no entry; only the repair, when the state is
    // chosen, makes it walking again.
    p.mousecursor.commands[3] = 9;
    // Command 9 refers to verb 8, which has no command, so it has no entry; reading it leaves the
    // value and the flag untouched.
    doc.notify(ProjectChange::ProjectSaved);
    EXPECT_EQ(panel.commandEntry(5), -1);
    EXPECT_EQ(p.mousecursor.commands[3], 9);
    EXPECT_FALSE(doc.isModified());
    QList<ProjectChange> seen;
    const auto connection = QObject::connect(&doc, &ProjectDocument::changed,
                                             [&](const ProjectChange &c) { seen << c; });
    // One repair call returns false and changes nothing; the other rewrites the command to walking
    // and emits one settings change.
    EXPECT_FALSE(panel.repairCommand(9));
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_TRUE(panel.repairCommand(5));
    QObject::disconnect(connection);
    EXPECT_EQ(p.mousecursor.commands[3], 1);
    EXPECT_EQ(panel.commandEntry(5), 0);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].kind, ProjectChange::SettingsChanged);
    EXPECT_TRUE(doc.isModified());

    // Click point: far left gives 1, beyond the right edge 32.
    p.mousecursor.clickpoint[3] = { 1, 1 };
    // Dragging clamps the click point to 1..32 on x: far left gives 1 and past the right edge
    // gives 32. A y of 70 maps to 16.
    doc.notify(ProjectChange::ProjectSaved);
    ASSERT_EQ(panel.hotZoneAt({ 120, 2 }), FrameZone::ClickPoint);
    panel.press({ 120, 2 });
    panel.drag({ 0, 70 });
    EXPECT_EQ(p.mousecursor.clickpoint[3], (TPoint { 1, 16 }));
    panel.drag({ 400, 70 });
    EXPECT_EQ(p.mousecursor.clickpoint[3].x, 32);
    EXPECT_TRUE(doc.isModified());
    panel.release({ 400, 70 }, false);
    EXPECT_EQ(clickPointText({ 3, 4 }), uiText(UiText::ClickPoint) + " 3 / 4");

    // The item point handle only works while the item picture is shown.
    const TPoint ip = p.mousecursor.itempoint[3];
    // The item handle sits at the item point shifted by 50, 70, and takes clicks only after the
    // icon button has shown the item.
    const QPoint onItem(ip.x + 50, ip.y + 70);
    EXPECT_NE(panel.hotZoneAt(onItem), FrameZone::PreviewItem);
    panel.press({ 10, 85 }); // the icon button
    EXPECT_TRUE(panel.itemShown);
    EXPECT_EQ(panel.hotZoneAt(onItem), FrameZone::PreviewItem);
    panel.press(onItem);
    // An upward drag of 100 clamps y to 1.
    panel.drag(onItem + QPoint(3, -100));
    EXPECT_EQ(p.mousecursor.itempoint[3], (TPoint { ip.x + 3, 1 }));

    // State 1 is shown as S and later states one lower, so state 4 reads 3.
    EXPECT_EQ(cursorStateCopyQuestion(1, 4),
              uiText(UiText::CopyTheMousecursor) + "S" + uiText(UiText::To) + "3\" "
                  + uiText(UiText::Question_249));
}

// --- Script line -------------------------------------------------------------------------

TEST_F(ObjectPanelTest, ScriptLineGoesToTheFrameItWasOpenedForUntrimmed)
{
    // The target captures state and frame when it is taken, so the line lands in 3/7 even after
    // the selection has moved to frame 2. The text is stored untrimmed.
    core.selectState(3);
    core.selectFrame(7);
    EXPECT_EQ(scriptLineTitle(3, 7, "door"), uiText(UiText::ScriptlineForFrame) + " 3/7  (door)");
    const ScriptLineTarget target = captureScriptLineTarget(core);
    core.selectFrame(2); // the editor moved on meanwhile
    ASSERT_TRUE(storeScriptLine(target, "  playsound (bell) "));
    EXPECT_EQ(door().frame[3][7].scriptLine, "  playsound (bell) ");
    EXPECT_EQ(frameMarkText(frameMark(door().frame[3][7])), "/");
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(door().frame[3][2].scriptLine, "");
    // An empty line clears the frame's mark again.
    EXPECT_TRUE(storeScriptLine(target, ""));
    EXPECT_EQ(frameMarkText(frameMark(door().frame[3][7])), "");

    const auto cursorAdapter = makeFrameAdapter(FrameEditorKind::Cursor);
    FrameEditorCore cursorCore(doc, *cursorAdapter, preview);
    // The cursor has no script lines, so its target has no core and cannot be stored to.
    EXPECT_EQ(captureScriptLineTarget(cursorCore).core, nullptr) << "cursor frames have no line";
}

} // namespace

namespace {

// At the largest box size of 75, the 10 by 10 gem is stretched to 75 by 75 in both slots, at x 40
// and at x 142.
TEST_F(PanelFixture, ItemCanvasFillsTheBoxAtItsLargestSize)
{
    picture("gem", 10, 10);
    writableProject(doc).items.fill(2, "gem")->frame[1][1][1] = "gem";
    ItemPanelView view;
    view.item = 2;
    view.preview = &preview;
    view.previewWidth = 75;
    view.previewHeight = 75;
    canvas.reset();
    renderItemPanel(canvas, doc.project(), view, res);
    const int gem = textureFor(cache, doc.project(), "ite", "gem").id;
    const QStringList lines = canvas.lines();
    EXPECT_TRUE(lines.contains(
        QStringLiteral("texture %1 src 0,0,10,10 dst 40,37,115,112 #ffffffff").arg(gem)));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("texture %1 src 0,0,10,10 dst 142,37,217,112 #ffffffff").arg(gem)));
    EXPECT_TRUE(lines.contains(QStringLiteral("text systemfont 4,5 #ffffffff \"gem\"")));

    // Without an item only the frame is drawn.
    view.item = -1;
    // Without an item, only the frame rectangle is drawn.
    canvas.reset();
    renderItemPanel(canvas, doc.project(), view, res);
    EXPECT_EQ(canvas.lines(), QStringList { "frameRect 0,0,255,137 #ff006cb6" });
}

// The hand is drawn once at its own 32 by 32 size and once four times larger, 128 by 128. Both
// draws sit between point and linear filter switches, so the enlarged copy is not smoothed.
TEST_F(PanelFixture, CursorCanvasMagnifiesWithoutSmoothingAndPlacesTheClickPoint)
{
    picture("hand", 32, 32);
    MouseCursor &m = writableProject(doc).mousecursor;
    m = defaultMouseCursor();
    m.frame[1][1] = "hand";
    m.clickpoint[1] = { 3, 5 };
    CursorPanelView view;
    view.preview = &preview;
    view.clickPointText = clickPointText(m.clickpoint[1]);
    canvas.reset();
    renderCursorPanel(canvas, doc.project(), view, res);
    const int hand = textureFor(cache, doc.project(), "mou", "hand").id;
    const int cross = systemTexture(cache, "crosshair").id;
    const QStringList lines = canvas.lines();
    const int point = int(lines.indexOf("filter point"));
    ASSERT_GE(point, 0);
    EXPECT_EQ(lines.mid(point, 4),
              (QStringList {
                  "filter point",
                  QStringLiteral("texture %1 src 0,0,32,32 dst 46,61,78,93 #ffffffff").arg(hand),
                  QStringLiteral("texture %1 src 0,0,32,32 dst 122,4,250,132 #ffffffff").arg(hand),
                  "filter linear" }));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("texture %1 src 0,0,16,16 dst 124,14,140,30 #ffffffff").arg(cross)));
    // An empty frame gives the drop hint, with an arrow pointing to the right.
    m.frame[1][1].clear();
    canvas.reset();
    renderCursorPanel(canvas, doc.project(), view, res);
    EXPECT_TRUE(canvas.lines().contains(
        QStringLiteral("text systemfont 4,5 #ffffffff \"%1\"")
            .arg(uiText(UiText::DropImage) + " " + uiText(UiText::Here) + "  >")));
}

} // namespace
