/*
 * Shared drawing and hit-testing for the frame editor panels, plus the renderers of the cursor and
 * item panels. A panel resolves the pointer with hotZoneAt, keeps the zone in its view, and the
 * renderer then draws every button highlighted or pressed to match that zone and puts the zone's
 * tooltip beside the pointer. The renderers only read the project and the view copy they are
 * handed. When no image cache is given, buttons and pictures are skipped and only frames, fills
 * and labels appear.
 */
#include "editors/core/frames/framecanvas.h"

#include "base/text.h"
#include "editors/core/previewanimation.h"
#include "model/data/project.h"
#include "model/texts/uitext.h"
#include "render/canvas.h"

namespace bramblet {

using namespace render;

FrameZone hotZoneAt(const std::vector<HotZoneRule> &rules, QPoint p)
{
    FrameZone zone = FrameZone::None;
    // The loop never breaks, so a later rule overrides an earlier one that overlaps it. For
    // example, a button listed after a large drop area wins inside the button's rectangle.
    for (const HotZoneRule &r : rules) {
        if (r.enabled && p.x() >= r.left && p.x() <= r.right && p.y() >= r.top && p.y() <= r.bottom)
            zone = r.zone;
    }
    return zone;
}

void drawCanvasButton(Canvas &canvas, const DrawResources &res, const QString &picture, int x,
                      int y, FrameZone zone, FrameZone hotZone, Argb hotColour, bool pressable,
                      bool buttonDown, Argb normalColour)
{
    // A missing cache or an unknown picture draws nothing, leaving the button out without any
    // error.
    if (!res.cache)
        return;
    const TextureRef t = systemTexture(*res.cache, picture);
    if (!t)
        return;
    RectF dest { double(x), double(y), double(x + t.width), double(y + t.height) };
    Argb colour = normalColour;
    if (zone == hotZone) {
        colour = hotColour;
        // The shrink is one pixel on each side: a 16 by 16 button at (4, 60) spans (4, 60)-(20,
        // 76) and, while held, is drawn into (5, 61)-(19, 75).
        if (pressable && buttonDown)
            dest = { dest.left + 1, dest.top + 1, dest.right - 1, dest.bottom - 1 };
    }
    canvas.drawTexture(t.id, { 0, 0, double(t.width), double(t.height) }, dest, colour);
}

QString zoneTooltip(FrameZone hotZone)
{
    switch (hotZone) {
    case FrameZone::ColourButton:
        // chopped(1) drops the last character of the background colour text before it is used as a
        // tooltip.
        return uiText(UiText::Backgroundcolor).chopped(1);
    case FrameZone::Reload:
        return uiText(UiText::ReloadImages);
    case FrameZone::PlayPause:
        return uiText(UiText::PlayPause);
    case FrameZone::PivotButton:
        return uiText(UiText::Pivotpoint);
    case FrameZone::CentrePivot:
        return uiText(UiText::CenterPivot);
    case FrameZone::HelpButton:
        return uiText(UiText::AdjustmentAid);
    case FrameZone::ItemIcon:
        return uiText(UiText::IconPreview);
    default:
        return {};
    }
}

void drawZoneTooltip(Canvas &canvas, const DrawResources &res, FrameZone hotZone, QPointF at)
{
    const QString text = zoneTooltip(hotZone);
    if (!text.isEmpty())
        drawLabel(canvas, res.systemFont2, at, text, 0xFFBBBBBB);
}

QString dropImageHint(const QString &pointer)
{
    // No space goes between the second text and the pointer, so callers put their own leading
    // spaces into it, as with "  >".
    return uiText(UiText::DropImage) + u' ' + uiText(UiText::Here) + pointer;
}

namespace {

void drawPicture(Canvas &canvas, const TextureRef &t, const RectF &dest)
{
    if (t)
        canvas.drawTexture(t.id, { 0, 0, double(t.width), double(t.height) }, dest, 0xFFFFFFFF);
}

} // namespace

void renderCursorPanel(Canvas &canvas, const Project &project, const CursorPanelView &view,
                       const DrawResources &res)
{
    const int w = kSmallPanelWidth, h = kSmallPanelHeight;
    const MouseCursor &m = project.mousecursor;
    const int s = view.state;
    const int f = view.frame;
    canvas.frameRect({ 0, 0, w, h }, 0xFF19AA00);
    // The small box holds the animated preview at natural size (46..78 is 32 pixels). The large
    // box holds the selected frame at four times that size (122..250 is 128 pixels).
    canvas.frameRect({ 43, 58, 81, 96 }, 0xFF055600);
    canvas.frameRect({ 121, 3, 251, 133 }, 0xFF055600);
    canvas.fillRect({ 44, 59, 80, 95 }, opaque(view.backColour));
    canvas.fillRect({ 122, 4, 250, 132 }, opaque(view.backColour));

    const FrameZone hot = view.hotZone;
    drawCanvasButton(canvas, res, QLatin1String(kColourButtonPicture), 4, 40,
                     FrameZone::ColourButton, hot, 0xFFAAFFAA, false, view.buttonDown);
    drawCanvasButton(canvas, res, QLatin1String(kReloadPicture), 4, 60, FrameZone::Reload, hot,
                     0xFFAAFFAA, true, view.buttonDown);
    drawCanvasButton(canvas, res,
                     view.itemShown ? QStringLiteral("icon2") : QStringLiteral("icon1"), 4, 80,
                     FrameZone::ItemIcon, hot, 0xFFFFAAAA, true, view.buttonDown);

    const QString name = m.frame[s][f];
    drawLabel(canvas, res.systemFont, { 4, 5 },
              name.isEmpty() ? dropImageHint(QStringLiteral("  >")) : name, 0xFFFFFFFF);
    drawLabel(canvas, res.systemFont, { 4, 22 }, view.clickPointText, 0xFFFFFFFF);
    if (!view.itemShown) {
        const QString preview = u'(' + uiText(UiText::Preview) + u')';
        // The label is centred on x = 62. The rounded width is halved with integer division, so a
        // width of 41 puts the label at 62 - 20 = 42.
        drawLabel(canvas, res.systemFont,
                  { double(62 - roundHalfEven(labelWidth(res.systemFont, preview)) / 2), 102 },
                  preview, 0xFF888888);
    }
    if (!res.cache)
        return;
    ImageCache &cache = *res.cache;
    // Without a preview animation the small box shows frame 1. An out-of-range preview frame is
    // clamped into 1..kMouseFrames.
    const int shown = view.preview ? std::clamp(view.preview->frame, 1, kMouseFrames) : 1;
    // Point filtering keeps the four-times enlargement blocky. Linear filtering is restored
    // afterwards for the item picture and the crosshair.
    canvas.setFilter(Filter::Point);
    drawPicture(canvas, textureFor(cache, project, QStringLiteral("mou"), m.frame[s][shown]),
                { 46, 61, 78, 93 });
    drawPicture(canvas, textureFor(cache, project, QStringLiteral("mou"), m.frame[s][f]),
                { 122, 4, 250, 132 });
    canvas.setFilter(Filter::Linear);
    if (view.itemShown) {
        // The item picture is shifted by the state's item point relative to the small preview's
        // top-left.
        const TPoint ip = m.itempoint[s];
        drawPicture(canvas, systemTexture(cache, QStringLiteral("previewitem")),
                    { 46.0 + ip.x, 61.0 + ip.y, 78.0 + ip.x, 93.0 + ip.y });
    }
    const TPoint cp = m.clickpoint[s];
    // The click point is scaled by 4 into the large view, which starts at (122, 4), and the
    // crosshair is placed 10 pixels left of and above it. For a click point of (8, 8), the
    // large-view pixel (154, 36) gives a draw position of (144, 26).
    drawImageScaled(canvas, systemTexture(cache, QStringLiteral("crosshair")), 0xFFFFFFFF,
                    Blend::Normal, 1, 112 + 4 * cp.x, 4 * cp.y - 6);
    drawZoneTooltip(canvas, res, hot, QPointF(view.panelMouse.x() + 15, view.panelMouse.y() + 5));
}

void renderItemPanel(Canvas &canvas, const Project &project, const ItemPanelView &view,
                     const DrawResources &res)
{
    canvas.frameRect({ 0, 0, kSmallPanelWidth, kSmallPanelHeight }, 0xFF006CB6);
    const ItemDefinition *item = project.items.get(view.item);
    // When the slot holds no item, only the outer frame is drawn.
    if (!item)
        return;
    canvas.frameRect({ 38, 35, 117, 114 }, 0xFF004C69);
    canvas.frameRect({ 140, 35, 219, 114 }, 0xFF004C69);
    canvas.fillRect({ 39, 36, 116, 113 }, opaque(view.backColour));
    canvas.fillRect({ 141, 36, 218, 113 }, opaque(view.backColour));
    const int s = view.state, f = view.frame;
    const int pw = view.previewWidth, ph = view.previewHeight;
    if (res.cache) {
        // The picture is centred in a 75-pixel area with integer halves. With pw = 50 the left
        // edge is 40 + 12 = 52; a preview wider than 75 gives a negative offset and spills left.
        const double left = 40 + (75 - pw) / 2, top = 37 + (75 - ph) / 2;
        drawPicture(canvas,
                    textureFor(*res.cache, project, QStringLiteral("ite"), item->frame[s][f][1]),
                    { left, top, left + pw, top + ph });
        // The left box shows the selected frame and the right box the animated preview frame,
        // clamped into 1..kItemFrames, or frame 1 without a preview.
        const int shown = view.preview ? std::clamp(view.preview->frame, 1, kItemFrames) : 1;
        const double left2 = 142 + (75 - pw) / 2;
        drawPicture(
            canvas,
            textureFor(*res.cache, project, QStringLiteral("ite"), item->frame[s][shown][1]),
            { left2, top, left2 + pw, top + ph });
    }
    const QString name = item->frame[s][f][1];
    drawLabel(canvas, res.systemFont, { 4, 5 },
              name.isEmpty() ? dropImageHint(QStringLiteral("   v")) : name, 0xFFFFFFFF);
    const QString size = uiText(UiText::Preview) + QStringLiteral(" (%1/%2)").arg(pw).arg(ph);
    drawLabel(canvas, res.systemFont,
              { double(180 - roundHalfEven(labelWidth(res.systemFont, size)) / 2), 118 }, size,
              0xFF888888);
    const FrameZone hot = view.hotZone;
    const Argb hc = 0xFFAAAAFF;
    drawCanvasButton(canvas, res, QLatin1String(kColourButtonPicture), 4, 50,
                     FrameZone::ColourButton, hot, hc, false, view.buttonDown);
    // Unlike the colour button drawn above, every button in this table is pressable and is drawn
    // pressed in while the pointer holds it.
    const struct
    {
        const char *picture;
        FrameZone zone;
        int x, y;
    } pressable[] = { { kReloadPicture, FrameZone::Reload, 4, 70 },
                      { kArrowLeftPicture, FrameZone::Narrower, 165, 15 },
                      { kArrowRightPicture, FrameZone::Wider, 185, 15 },
                      { "arrowup", FrameZone::Shorter, 222, 58 },
                      { "arrowdown", FrameZone::Taller, 222, 78 } };
    for (const auto &b : pressable)
        drawCanvasButton(canvas, res, QLatin1String(b.picture), b.x, b.y, b.zone, hot, hc, true,
                         view.buttonDown);
    drawZoneTooltip(canvas, res, hot, QPointF(view.panelMouse.x() + 15, view.panelMouse.y() + 5));
}

} // namespace bramblet
