/*
 * The canvas panel that the object and character editors share, where two pictures per frame and a
 * marker are placed on an element box. The two kinds differ through a policy record and branches
 * on the kind. Characters keep a size and a middle point for each state, while objects keep one
 * size and a pivot. TwoPicturePanel reads and writes the open element through FrameEditorCore.
 * render() stores the rectangles it drew in `geometry`, and hotZoneAt(), press() and drops use
 * those rectangles. relayout() derives the window size and scroll ranges from the element size and
 * zoom, then clampToSize() keeps the stored sizes and picture positions inside their limits.
 */
#include "editors/core/frames/twopicturepanel.h"

#include "base/text.h"
#include "editors/core/frames/framecanvas.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/imagecache.h"
#include "render/bitmapfont.h"
#include "render/canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bramblet {

using namespace render;

const TwoPicturePolicy &objectPanelPolicy()
{
    // One instance per kind is built on first use. The values are positional, so they follow the
    // member order of TwoPicturePolicy.
    static const TwoPicturePolicy p { FrameEditorKind::Object,
                                      QSize(352, 434),
                                      QSize(337, 227),
                                      335,
                                      false,
                                      false,
                                      true,
                                      0xFF3A00C3,
                                      0xFF380083,
                                      0xFF180033,
                                      0xFF020043,
                                      0xFF020063,
                                      0xFF3A00F3,
                                      0xFF8888FF,
                                      0x11880083,
                                      0x11880083,
                                      0xFF880083,
                                      0xFF77FF77 };
    return p;
}

const TwoPicturePolicy &characterPanelPolicy()
{
    static const TwoPicturePolicy p { FrameEditorKind::Character,
                                      QSize(336, 497),
                                      QSize(320, 227),
                                      318,
                                      true,
                                      true,
                                      false,
                                      0xFF6A00C3,
                                      0xFF680083,
                                      0xFF380033,
                                      0xFF320043,
                                      0xFF320063,
                                      0xFF6A00F3,
                                      0xFFAA88FF,
                                      0x113A10F3,
                                      0x115310F3,
                                      0xFF3A10F3,
                                      0xFFFFEE77 };
    return p;
}

// --- Zoom ---------------------------------------------------------------------------

namespace {
// Objects use steps 0..4 as indexes into this table and start at step 2, which is 100%.
// kObjectZoomCount has to match the table's length.
constexpr double kObjectZooms[] = { 0.25, 0.5, 1.0, 2.0, 3.0 };
constexpr int kObjectZoomCount = 5;
constexpr int kObjectZoomStart = 2;
// Characters use the step itself in tenths, from 2 to 30 (0.2 to 3.0), and start at 10, which is
// 1.0.
constexpr int kCharacterMinTenths = 2;
constexpr int kCharacterMaxTenths = 30;
} // namespace

PanelZoom::PanelZoom(FrameEditorKind kind)
    : m_kind(kind)
    , m_step(kind == FrameEditorKind::Character ? 10 : kObjectZoomStart)
{
}

int PanelZoom::lowestStep() const
{
    return m_kind == FrameEditorKind::Character ? kCharacterMinTenths : 0;
}

int PanelZoom::highestStep() const
{
    return m_kind == FrameEditorKind::Character ? kCharacterMaxTenths : kObjectZoomCount - 1;
}

double PanelZoom::valueAt(int step) const
{
    // For example, character step 15 gives 1.5, and object step 4 gives 3.0.
    return m_kind == FrameEditorKind::Character ? step / 10.0 : kObjectZooms[step];
}

double PanelZoom::value() const
{
    return valueAt(m_step);
}

bool PanelZoom::canZoomOut() const
{
    return m_step > lowestStep();
}

bool PanelZoom::canZoomIn() const
{
    return m_step < highestStep();
}

void PanelZoom::zoomOut()
{
    if (canZoomOut())
        --m_step;
}

void PanelZoom::zoomIn()
{
    if (canZoomIn())
        ++m_step;
}

bool PanelZoom::outGreyed() const
{
    // The character's arrows grey a step before their ends.
    return m_kind == FrameEditorKind::Character ? m_step < 3 : m_step == 0;
}

bool PanelZoom::inGreyed() const
{
    // For characters, the in-arrow turns grey from 2.0 on, while canZoomIn() still allows steps up
    // to 3.0. The hot zone follows canZoomIn(), not the grey.
    return m_kind == FrameEditorKind::Character ? m_step >= 20 : m_step == kObjectZoomCount - 1;
}

namespace {

QString zoomLabel(double zoom)
{
    // Rounding the percentage absorbs floating-point error. For example, 0.25 gives "25%" and 1.0
    // gives "100%".
    return QString::number(roundHalfEven(zoom * 100)) + u'%';
}

// The zoom arrows' pictures are this wide; the zoom-out arrow keeps its
// place in the button row.
constexpr int kZoomArrowWidth = 9;
constexpr int kZoomOutLeft = 120;
constexpr int kZoomArrowTop = 16;
constexpr int kZoomLabelTop = 18;
// Clear columns between an arrow and the label's ink.
constexpr int kZoomLabelGap = 2;

// The columns a label's glyphs cover, from its pen position: a glyph may
// start left of its pen and reach beyond its advance. Empty (right < left)
// without a font.
struct InkColumns
{
    int left = 0, right = -1;
    int width() const { return right - left + 1; }
};

InkColumns inkColumns(const BitmapFont *font, const QString &text)
{
    // A character with no glyph is skipped without moving the pen. A glyph with width 0 moves the
    // pen but adds no ink. For example, a first glyph with dx -1 and width 5 covers columns -1..3.
    InkColumns ink;
    if (!font || !font->isValid())
        return ink;
    bool any = false;
    int pen = 0;
    for (char32_t c : text.toUcs4()) {
        const BitmapFont::Glyph *g = font->glyph(c);
        if (!g)
            continue;
        if (g->width > 0) {
            const int left = pen + g->dx, right = left + g->width - 1;
            ink.left = any ? std::min(ink.left, left) : left;
            ink.right = any ? std::max(ink.right, right) : right;
            any = true;
        }
        pen += g->advance;
    }
    return ink;
}

} // namespace

QString PanelZoom::label() const
{
    return zoomLabel(value());
}

QStringList PanelZoom::labels() const
{
    QStringList all;
    for (int step = lowestStep(); step <= highestStep(); ++step)
        all << zoomLabel(valueAt(step));
    return all;
}

ZoomRow layoutZoomRow(const PanelZoom &zoom, const BitmapFont *font)
{
    int slot = 0;
    // The slot is as wide as the widest label across all steps, so the in-arrow does not move
    // while zooming.
    for (const QString &label : zoom.labels())
        slot = std::max(slot, inkColumns(font, label).width());
    // The layout runs: out-arrow, gap, label slot, gap, in-arrow. For example, a slot of 20 gives
    // slotLeft 120 + 9 + 2 = 131 and inLeft 131 + 20 + 2 = 153.
    const int slotLeft = kZoomOutLeft + kZoomArrowWidth + kZoomLabelGap;
    const int inLeft = slotLeft + slot + kZoomLabelGap;
    const InkColumns ink = inkColumns(font, zoom.label());
    ZoomRow row;
    // The hot zones span the whole button row.
    row.zoomOut = { kZoomOutLeft, 15, kZoomOutLeft + kZoomArrowWidth - 1, 32 };
    row.zoomIn = { inLeft, 15, inLeft + kZoomArrowWidth - 1, 32 };
    // The current label's ink is centred in the slot. ink.left is subtracted because the pen
    // position and the first inked column can differ. For example, slot 20, ink width 14 and left
    // -1 put the pen at 131 + 3 + 1 = 135.
    row.label = QPointF(slotLeft + (slot - ink.width()) / 2 - ink.left, kZoomLabelTop);
    return row;
}

// --- Window layout -----------------------------------------------------------------

PanelWindowLayout layoutPanelWindow(const TwoPicturePolicy &policy, bool hasElement, int width,
                                    int height, double zoom, int maxWidth, int maxHeight)
{
    // With no element open, the design sizes and the default scroll record are returned.
    PanelWindowLayout out;
    out.client = policy.designClient;
    out.panel = policy.designPanel;
    if (!hasElement)
        return out;
    const int fullW = roundHalfEven(width * zoom);
    const int fullH = roundHalfEven(height * zoom);
    // The zoomed size is capped at the space available, and anything beyond that is reached by
    // scrolling.
    const int w = std::min(fullW, maxWidth);
    const int h = std::min(fullH, maxHeight);
    // The panel grows by however much the shown box exceeds the policy's width base and a height
    // of 190. For example, an object w of 400 against a base of 335 gives dx 65 and shifts the
    // window by 32.
    const int dx = w > policy.widthBase ? w - policy.widthBase : 0;
    int dy = h > 190 ? h - 190 : 0;
    int shift = dx / 2;
    // The test uses the unrounded products, so an overflow of under half a pixel still counts as
    // scrolling.
    const bool scrolls = width * zoom > maxWidth || height * zoom > maxHeight;
    // Policies with scroll extras add 8 to the shift and 15 to the height here, and 15 to the
    // width below, to make room for the scroll bars.
    if (scrolls && policy.scrollExtras) {
        shift += 8;
        dy += 15;
    }
    out.shiftX = shift;
    out.shiftY = dy;
    out.client = QSize(policy.designClient.width() + dx, policy.designClient.height() + dy);
    out.panel = QSize(policy.designPanel.width() + dx, policy.designPanel.height() + dy);
    if (scrolls) {
        if (policy.scrollExtras) {
            out.panel.rwidth() += 15;
            out.client.rwidth() += 15;
        }
        PanelScroll &s = out.scroll;
        // Each range is the hidden part plus 15 for the bar strip. For example, fullW 500 against
        // w 400 gives 115. An axis that fits gets a range of 0.
        s.hRange = fullW - w > 0 ? fullW - w + 15 : 0;
        s.vRange = fullH - h > 0 ? fullH - h + 15 : 0;
        s.hThumbMax = out.panel.width() - 66;
        s.vThumbMax = out.panel.height() - 66;
        // The thumbs start at their lowest positions, 16 and 51, the same bounds that drag()
        // clamps to.
        s.hThumb = 16;
        s.vThumb = 51;
        s.hVisible = s.vVisible = true;
    }
    return out;
}

QString markerText(TPoint p)
{
    return QStringLiteral("(%1/%2)").arg(p.x).arg(p.y);
}

// --- TwoPicturePanel ------------------------------------------------------------------

TwoPicturePanel::TwoPicturePanel(FrameEditorCore &core, const TwoPicturePolicy &policy,
                                 ImageCache *cache)
    : zoom(policy.kind)
    , panelSize(policy.designPanel)
    , m_core(core)
    , m_policy(policy)
    , m_cache(cache)
{
}

int TwoPicturePanel::elementWidth() const
{
    const Project &p = m_core.project();
    if (!m_core.hasElement())
        return 0;
    // A character's size is read from the current state's slot, and an object has one size for all
    // states.
    if (m_policy.kind == FrameEditorKind::Character)
        return p.characters.at(m_core.element()).width[m_core.state()];
    return p.objects.at(m_core.element()).width;
}

int TwoPicturePanel::elementHeight() const
{
    const Project &p = m_core.project();
    if (!m_core.hasElement())
        return 0;
    if (m_policy.kind == FrameEditorKind::Character)
        return p.characters.at(m_core.element()).height[m_core.state()];
    return p.objects.at(m_core.element()).height;
}

TPoint TwoPicturePanel::marker() const
{
    const Project &p = m_core.project();
    if (!m_core.hasElement())
        return {};
    if (m_policy.kind == FrameEditorKind::Character)
        return p.characters.at(m_core.element()).middle[m_core.state()];
    return p.objects.at(m_core.element()).pivot;
}

void TwoPicturePanel::setMarker(TPoint v)
{
    // An unchanged marker causes no edit, so the document is not marked modified.
    if (!m_core.hasElement() || v == marker())
        return;
    m_core.edit([&](Project &p) {
        if (m_policy.kind == FrameEditorKind::Character)
            p.characters.at(m_core.element()).middle[m_core.state()] = v;
        else
            p.objects.at(m_core.element()).pivot = v;
    });
}

void TwoPicturePanel::setSize(Project &p, int width, int height)
{
    // The quint16 casts rely on callers to bound the values: fitTo() uses 10..65535 and
    // applySize() uses 10..4096.
    if (m_policy.kind == FrameEditorKind::Character) {
        CharacterDefinition &c = p.characters.at(m_core.element());
        c.width[m_core.state()] = quint16(width);
        c.height[m_core.state()] = quint16(height);
    } else {
        ObjectDefinition &o = p.objects.at(m_core.element());
        o.width = quint16(width);
        o.height = quint16(height);
    }
}

bool TwoPicturePanel::pictureSize(const QString &name, int *width, int *height) const
{
    // This answers false with no name or no cache, and also when the texture cannot be found or
    // has no area. In those cases the outputs are left untouched.
    if (name.isEmpty() || !m_cache)
        return false;
    const TextureRef t =
        textureFor(*m_cache, m_core.project(), m_core.adapter().imagePrefix(), name);
    if (!t || t.width <= 0 || t.height <= 0)
        return false;
    *width = t.width;
    *height = t.height;
    return true;
}

// Runs as one edit that reports whether anything changed, so the document is marked modified only
// when a value really moved. It raises the current state's size to at least 10x10. It then pulls
// each written picture's top-left to at most size - 5, so that part of the picture stays in the
// box. For example, width 100 and x1 120 give 95.
bool TwoPicturePanel::clampToSize()
{
    if (!m_core.hasElement())
        return false;
    return m_core.edit([&](Project &p) {
        bool changed = false;
        const auto lower = [&changed](int &v, int limit) {
            if (v > limit) {
                v = limit;
                changed = true;
            }
        };
        const auto clampFrames = [&](auto &frames, int states, auto widthOf, auto heightOf) {
            for (int s = 1; s <= states; ++s) {
                // States with no allocated frames are skipped, and forEachWritten visits only the
                // frames that have been written.
                if (!frames.allocated(s))
                    continue;
                frames[s].forEachWritten([&](int, AnimationFrame &fr) {
                    if (!fr.image1.isEmpty()) {
                        lower(fr.x1, widthOf(s) - 5);
                        lower(fr.y1, heightOf(s) - 5);
                    }
                    if (!fr.image2.isEmpty()) {
                        lower(fr.x2, widthOf(s) - 5);
                        lower(fr.y2, heightOf(s) - 5);
                    }
                });
            }
        };
        // For characters, every state's frames and middle point are clamped against that state's
        // own size, though only the current state's size is raised to 10.
        if (m_policy.kind == FrameEditorKind::Character) {
            CharacterDefinition &c = p.characters.at(m_core.element());
            const int a = m_core.state();
            if (c.width[a] < 10 || c.height[a] < 10) {
                c.width[a] = std::max<quint16>(c.width[a], 10);
                c.height[a] = std::max<quint16>(c.height[a], 10);
                changed = true;
            }
            clampFrames(
                c.frame, kCharActions, [&](int s) { return int(c.width[s]); },
                [&](int s) { return int(c.height[s]); });
            for (int s = 1; s <= kCharActions; ++s) {
                lower(c.middle[s].x, c.width[s]);
                lower(c.middle[s].y, c.height[s]);
            }
            // helpCross is panel state, not project data, so changing it does not count toward
            // `changed`.
            helpCross.x = std::min(helpCross.x, int(c.width[a]));
            helpCross.y = std::min(helpCross.y, int(c.height[a]));
        } else {
            ObjectDefinition &o = p.objects.at(m_core.element());
            if (o.width < 10 || o.height < 10) {
                o.width = std::max<quint16>(o.width, 10);
                o.height = std::max<quint16>(o.height, 10);
                changed = true;
            }
            clampFrames(
                o.frame, kObjStates, [&](int) { return int(o.width); },
                [&](int) { return int(o.height); });
        }
        return changed;
    });
}

PanelWindowLayout TwoPicturePanel::relayout(int maxWidth, int maxHeight)
{
    // The maxima are kept for later use, and `scroll` and `panelSize` take the new layout.
    m_maxWidth = maxWidth;
    m_maxHeight = maxHeight;
    const PanelWindowLayout l =
        layoutPanelWindow(m_policy, m_core.hasElement(), elementWidth(), elementHeight(),
                          zoom.value(), maxWidth, maxHeight);
    scroll = l.scroll;
    panelSize = l.panel;
    // This may change and mark the project, for example by pulling a picture back inside after a
    // size change.
    clampToSize();
    return l;
}

bool TwoPicturePanel::elementEmpty() const
{
    const FrameAdapter &a = m_core.adapter();
    // The scan covers every state and frame the adapter offers. It answers true only when no frame
    // has either picture, and drops use this to decide whether to fit the element to the picture.
    for (int s = 1; s <= a.stateCount(); ++s) {
        for (int f = 1; f <= a.frameCount(); ++f) {
            const AnimationFrame fr = a.frame(m_core.project(), m_core.element(), s, f);
            if (!fr.image1.isEmpty() || !fr.image2.isEmpty())
                return false;
        }
    }
    return true;
}

// --- Canvas ---------------------------------------------------------------------------

void TwoPicturePanel::render(Canvas &canvas, const DrawResources &res)
{
    const int W = panelSize.width(), H = panelSize.height();
    const TwoPicturePolicy &pol = m_policy;
    const bool character = pol.kind == FrameEditorKind::Character;
    if (!m_core.hasElement()) {
        // The zoom arrows are marked as not drawn, which turns off their hot zones until an
        // element is shown.
        geometry.zoomOut.left = geometry.zoomIn.left = kNotDrawn;
        canvas.frameRect({ 0, 0, W, H }, pol.panelFrame);
        canvas.line(QPointF(0, 35), QPointF(W, 35), pol.panelFrame);
        return;
    }
    const Project &project = m_core.project();
    const double z = zoom.value();
    const double zw = elementWidth() * z, zh = elementHeight() * z;
    // Character panels truncate and object panels round half to even, so the same zoomed size can
    // sit one pixel differently.
    const auto cut = [character](double v) {
        return character ? int(std::trunc(v)) : roundHalfEven(v);
    };
    const int limitX = character ? 317 : 334;
    const int baseX = limitX + 1;
    QPoint &origin = geometry.origin;
    // A box that fits is centred in the area below the top bar, and one that does not fit starts
    // at the panel's edge. For example, an object with zw 200 gets x = (335 - 200) / 2 + 1 = 68,
    // and zh 100 gets y = (190 - 100) / 2 + 36 = 81.
    origin.setX(cut(zw) > limitX ? 1 : cut(baseX - zw) / 2 + 1);
    origin.setY(cut(zh) > 189 ? 36 : cut(190 - zh) / 2 + 36);
    // The box end is capped at the panel's last pixel, so the background fill never leaves the
    // panel.
    geometry.boxEnd = QPoint(std::min(origin.x() + roundHalfEven(zw), W - 1),
                             std::min(origin.y() + roundHalfEven(zh), H - 1));
    canvas.fillRect({ origin.x(), origin.y(), geometry.boxEnd.x(), geometry.boxEnd.y() },
                    opaque(backColour));
    // Pictures and markers are drawn at the scrolled origin, while the box background and frame
    // stay at the unscrolled one.
    geometry.drawOrigin = origin - QPoint(scroll.hOffset, scroll.vOffset);
    geometry.drawEnd = geometry.drawOrigin + QPoint(roundHalfEven(zw), roundHalfEven(zh));
    // Both picture rectangles are reset on every render, so a picture that is not drawn this time
    // has no hot zone.
    geometry.image1.left = kNotDrawn;
    geometry.image2.left = kNotDrawn;

    const bool playing = m_core.preview().playing;
    // While playing, the panel shows the preview's frame, kept within the adapter's range.
    // Otherwise it shows the frame picked in the grid.
    const int shownFrame = playing
        ? std::clamp(m_core.preview().frame, 1, m_core.adapter().frameCount())
        : m_core.frame();
    const AnimationFrame shown = m_core.frameAt(shownFrame);
    const QPoint d = geometry.drawOrigin;
    const QString prefix = m_core.adapter().imagePrefix();
    for (const PanelPick which : { PanelPick::Image1, PanelPick::Image2 }) {
        const bool first = which == PanelPick::Image1;
        const QString &name = first ? shown.image1 : shown.image2;
        if (!res.cache || name.isEmpty())
            continue;
        const TextureRef t = textureFor(*res.cache, project, prefix, name);
        if (!t)
            continue;
        const int x = first ? shown.x1 : shown.x2;
        const int y = first ? shown.y1 : shown.y2;
        Rect r;
        // Picture positions are stored in element pixels and scaled by the zoom here. The size
        // uses the kind's cut.
        r.left = d.x() + roundHalfEven(x * z);
        r.top = d.y() + roundHalfEven(y * z);
        r.right = r.left + cut(t.width * z);
        r.bottom = r.top + cut(t.height * z);
        (first ? geometry.image1 : geometry.image2) = r;
        canvas.drawTexture(t.id, { 0, 0, double(t.width), double(t.height) },
                           { double(r.left), double(r.top), double(r.right), double(r.bottom) },
                           0xFFFFFFFF);
        // Outlines are drawn only while stopped, with the selected picture in a different colour
        // from the other.
        if (!playing) {
            const int right = r.left + roundHalfEven(t.width * z);
            const int bottom = r.top + (first ? roundHalfEven(t.height * z) : cut(t.height * z));
            drawDashedRect(canvas, r.left - 1, r.top - 1, right, bottom, 5,
                           selection == which ? 0xAAFF4400 : 0xAAFFFF00);
        }
    }

    const TPoint m = marker();
    if (res.cache) {
        const TextureRef mid = systemTexture(*res.cache, QStringLiteral("middle"));
        const bool drawMarker = character ? !playing : pivotShown;
        if (mid && drawMarker) {
            // k sets the marker's size and offset. With k 2 the marker is drawn at full texture
            // size, and with k 4 at half size, always centred on the point. For example, a 16-wide
            // texture with k 4 is offset by 4 and drawn 8 wide before zoom.
            const int k = character ? (project.resHeight > 249 ? 2 : 4) : 2;
            Rect r;
            r.left = roundHalfEven((m.x - mid.width / k) * z) + d.x();
            r.top = roundHalfEven((m.y - mid.height / k) * z) + d.y();
            r.right = r.left + roundHalfEven((mid.width / (k / 2)) * z);
            r.bottom = r.top + roundHalfEven((mid.height / (k / 2)) * z);
            geometry.marker = r;
            canvas.drawTexture(mid.id, { 0, 0, double(mid.width), double(mid.height) },
                               { double(r.left), double(r.top), double(r.right), double(r.bottom) },
                               pol.markerColour);
            if (selection == PanelPick::Marker) {
                // While the marker is selected, its coordinates are written above it.
                const QString text = markerText(m);
                drawLabel(canvas, res.systemFont,
                          { r.left - labelWidth(res.systemFont, text) / 2 + 8, r.top - 15.0 }, text,
                          0xCCFFFFFF);
            }
        }
        const TextureRef cross = systemTexture(*res.cache, QStringLiteral("crosshair"));
        // The help cross is only for characters and only while it is toggled on. Its position is
        // panel state and is not saved.
        if (character && helpCrossShown && cross) {
            Rect r;
            r.left = roundHalfEven((helpCross.x - cross.width / 2) * z) + d.x();
            r.top = roundHalfEven((helpCross.y - cross.height / 2) * z) + d.y();
            r.right = r.left + roundHalfEven(cross.width * z);
            r.bottom = r.top + roundHalfEven(cross.height * z);
            geometry.cross = r;
            canvas.drawTexture(cross.id, { 0, 0, double(cross.width), double(cross.height) },
                               { double(r.left), double(r.top), double(r.right), double(r.bottom) },
                               0xFF8888FF);
        }
    }

    if (dropHover) {
        // While a drop hovers, two 51-pixel gradient lines run right and down from just above and
        // left of the mouse.
        const QPointF c(dropHoverPos.x() - 1, dropHoverPos.y() - 1);
        canvas.line(c, QPointF(c.x() + 51, c.y()), pol.dropStart1, pol.dropEnd, Blend::Normal,
                    true);
        canvas.line(c, QPointF(c.x(), c.y() + 51), pol.dropStart2, pol.dropEnd, Blend::Normal,
                    true);
    }

    // The frame and the top bar are drawn after the pictures, so pictures scrolled or placed above
    // row 36 are covered by the bar.
    canvas.frameRect(
        { origin.x() - 1, origin.y() - 1, geometry.boxEnd.x() + 1, geometry.boxEnd.y() + 1 },
        pol.boxFrame);
    canvas.frameRect({ 0, 0, W, H }, pol.panelFrame);
    canvas.fillRect({ 1, 1, W - 1, 35 }, 0xFF000000);
    canvas.line(QPointF(0, 35), QPointF(W, 35), pol.panelFrame);

    // The top bar names the frame picked in the grid, also while playing.
    const AnimationFrame picked = m_core.currentFrame();
    // With no picture, a drop hint is shown. If only the second picture is set, t1 is empty and
    // the bar starts with the separator.
    const QString t1 = picked.image1.isEmpty() && picked.image2.isEmpty()
        ? dropImageHint(QStringLiteral("   v"))
        : picked.image1;
    drawLabel(canvas, res.systemFont, { 4, 3 }, t1,
              selection == PanelPick::Image1 ? 0xFFFF8800 : 0xFFFFFFFF);
    if (!picked.image2.isEmpty()) {
        const QString sep = QStringLiteral(" / ");
        drawLabel(canvas, res.systemFont, { labelWidth(res.systemFont, t1) + 4, 3 }, sep,
                  0xFFFFFFFF);
        drawLabel(canvas, res.systemFont, { labelWidth(res.systemFont, t1 + sep) + 4, 3 },
                  picked.image2, selection == PanelPick::Image2 ? 0xFFFF8800 : 0xFFFFFFFF);
    }

    const auto thumbBox = [&](const Rect &r, Argb fill, Argb frame) {
        canvas.fillRect(r, fill);
        canvas.frameRect(r, frame);
    };
    if (scroll.vVisible) {
        thumbBox({ W - 16, 36, W - 1, H - 1 }, pol.scrollTrack, pol.panelFrame);
        thumbBox({ W - 16, 36, W - 1, 51 }, pol.scrollCap, pol.panelFrame);
        thumbBox({ W - 16, H - 16, W - 1, H - 1 }, pol.scrollCap, pol.panelFrame);
        if (scroll.vRange > 0) {
            // The thumb's top follows the offset across the track. For example, H 300, vRange 100
            // and vOffset 50 give (184 / 100) · 50 + 51 = 143. The thumb is 50 pixels tall with a
            // grip from 20 to 30.
            const int t = roundHalfEven(double(H - 116) / scroll.vRange * scroll.vOffset + 51);
            thumbBox({ W - 16, t, W - 1, t + 50 }, pol.thumb, pol.thumbFrame);
            canvas.frameRect({ W - 16, t + 20, W - 1, t + 30 }, pol.thumbFrame);
        }
    }
    if (scroll.hVisible) {
        thumbBox({ 1, H - 16, W - 1, H - 1 }, pol.scrollTrack, pol.panelFrame);
        thumbBox({ 1, H - 16, 16, H - 1 }, pol.scrollCap, pol.panelFrame);
        thumbBox({ W - 16, H - 16, W - 1, H - 1 }, pol.scrollCap, pol.panelFrame);
        // A range of 0 has no thumb (and nothing to divide by).
        if (scroll.hRange > 0) {
            // Horizontal works the same way. For example, W 337, hRange 115 and hOffset 0 put the
            // thumb at 16.
            const int t = roundHalfEven(double(W - 82) / scroll.hRange * scroll.hOffset + 16);
            thumbBox({ t, H - 16, t + 50, H - 1 }, pol.thumb, pol.thumbFrame);
            canvas.frameRect({ t + 20, H - 16, t + 30, H - 1 }, pol.thumbFrame);
        }
    }

    const Argb hc = pol.hotColour;
    const FrameZone hot = hotZone;
    drawCanvasButton(canvas, res, QLatin1String(kColourButtonPicture), 4, 16,
                     FrameZone::ColourButton, hot, hc, false, buttonDown);
    drawCanvasButton(canvas, res, QLatin1String(kReloadPicture), 30, 16, FrameZone::Reload, hot, hc,
                     true, buttonDown);
    drawCanvasButton(canvas, res,
                     playing ? QStringLiteral("pausebutton") : QStringLiteral("playbutton"), 56, 16,
                     FrameZone::PlayPause, hot, hc, true, buttonDown);
    if (!character)
        drawCanvasButton(canvas, res, QStringLiteral("pivoton"), 80, 16, FrameZone::PivotButton,
                         hot, hc, true, buttonDown);
    // The zoom row is laid out again on each render, because the label widths depend on the font
    // passed in, and the arrow rectangles it yields become the zoom hot zones.
    const ZoomRow zoomRow = layoutZoomRow(zoom, res.systemFont);
    geometry.zoomOut = zoomRow.zoomOut;
    geometry.zoomIn = zoomRow.zoomIn;
    drawCanvasButton(canvas, res, QLatin1String(kArrowLeftPicture), zoomRow.zoomOut.left,
                     kZoomArrowTop, FrameZone::ZoomOut, hot, hc, true, buttonDown,
                     zoom.outGreyed() ? 0xFF777777 : 0xFFFFFFFF);
    drawCanvasButton(canvas, res, QLatin1String(kArrowRightPicture), zoomRow.zoomIn.left,
                     kZoomArrowTop, FrameZone::ZoomIn, hot, hc, true, buttonDown,
                     zoom.inGreyed() ? 0xFF777777 : 0xFFFFFFFF);
    if (character)
        drawCanvasButton(canvas, res, QStringLiteral("helpbutton"), 190, 16, FrameZone::HelpButton,
                         hot, hc, true, buttonDown);
    else if (pivotShown)
        drawCanvasButton(canvas, res, QStringLiteral("pivotcenter"), 190, 18,
                         FrameZone::CentrePivot, hot, hc, true, buttonDown);
    drawLabel(canvas, res.systemFont, zoomRow.label, zoom.label(), 0xFFFFFFFF);
    // The tooltip is offset differently for each kind of panel.
    const QPointF tip = character ? QPointF(panelMouse.x() + 5, panelMouse.y() + 15)
                                  : QPointF(panelMouse.x() + 15, panelMouse.y() + 5);
    drawZoneTooltip(canvas, res, hot, tip);
}

// --- Hot zones and the mouse ------------------------------------------------------

FrameZone TwoPicturePanel::hotZoneAt(QPoint p) const
{
    const bool character = m_policy.kind == FrameEditorKind::Character;
    // Picture, marker and cross zones take clicks only while the preview is stopped, because
    // otherwise their rectangles belong to the playing frame.
    const bool stopped = !previewPlaying();
    const auto rectRule = [](FrameZone zone, const Rect &r, bool on) {
        // A rectangle whose left is still kNotDrawn, or close to it, counts as not drawn and is
        // switched off.
        return HotZoneRule { zone, r.left, r.top, r.right, r.bottom, on && r.left > kNotDrawn + 1 };
    };
    const int W = panelSize.width(), H = panelSize.height();
    // The thumb zones stretch to the largest int on their outer side, so a click past the panel
    // edge still hits them.
    constexpr int far = std::numeric_limits<int>::max();
    std::vector<HotZoneRule> rules {
        rectRule(FrameZone::Image1, geometry.image1, stopped),
        rectRule(FrameZone::Image2, geometry.image2, stopped),
        rectRule(FrameZone::Marker, geometry.marker, stopped && (character || pivotShown)),
        rectRule(FrameZone::HelpCross, geometry.cross, stopped && character && helpCrossShown),
        { FrameZone::ColourButton, 4, 15, 17, 32 },
        { FrameZone::Reload, 30, 15, 45, 32 },
        rectRule(FrameZone::ZoomOut, geometry.zoomOut, zoom.canZoomOut()),
        rectRule(FrameZone::ZoomIn, geometry.zoomIn, zoom.canZoomIn()),
        { FrameZone::PlayPause, 56, 15, 72, 32 },
        { FrameZone::PivotButton, 80, 15, 96, 32, !character },
        { FrameZone::CentrePivot, 190, 15, 213, 32, !character && pivotShown },
        { FrameZone::HelpButton, 190, 15, 206, 32, character },
        { FrameZone::VScrollThumb, W - 15, scroll.vThumb, far, scroll.vThumb + 50,
          scroll.vVisible && scroll.vRange > 0 },
        { FrameZone::HScrollThumb, scroll.hThumb, H - 15, scroll.hThumb + 50, far,
          scroll.hVisible && scroll.hRange > 0 },
    };
    // The rules are built first, but with no element open nothing is hot.
    if (!m_core.hasElement())
        return FrameZone::None;
    return bramblet::hotZoneAt(rules, p);
}

TwoPicturePanel::PressResult TwoPicturePanel::press(QPoint p, bool rightButton)
{
    hotZone = hotZoneAt(p);
    panelMouse = p;
    // A right press only records the hot zone and mouse point. The selection stays, so release()
    // can offer the menu for the picture picked earlier.
    if (rightButton || !m_core.hasElement())
        return PressResult::Nothing;
    // This is the baseline for the deltas that drag() applies.
    m_dragLast = p;
    switch (hotZone) {
    case FrameZone::Image1:
    case FrameZone::Image2:
    case FrameZone::Marker:
        selection = hotZone == FrameZone::Image1 ? PanelPick::Image1
            : hotZone == FrameZone::Image2       ? PanelPick::Image2
                                                 : PanelPick::Marker;
        // The marker and both pictures are selected and dragged the same way. The marker's
        // selection ends in release(), while a picture's stays.
        m_dragging = selection;
        return PressResult::Nothing;
    case FrameZone::HelpCross:
        m_dragCross = true;
        return PressResult::Nothing;
    case FrameZone::ColourButton:
        hotZone = FrameZone::None;
        return PressResult::ChooseColour;
    case FrameZone::Reload:
        buttonDown = true;
        return PressResult::Reload;
    case FrameZone::PivotButton:
        buttonDown = true;
        pivotShown = !pivotShown;
        return PressResult::Nothing;
    case FrameZone::HelpButton:
        buttonDown = true;
        helpCrossShown = !helpCrossShown;
        return PressResult::Nothing;
    case FrameZone::CentrePivot:
        buttonDown = true;
        centrePivot();
        return PressResult::Nothing;
    case FrameZone::PlayPause:
        buttonDown = true;
        m_core.preview().playing = !m_core.preview().playing;
        return PressResult::Nothing;
    case FrameZone::ZoomOut:
    case FrameZone::ZoomIn:
        buttonDown = true;
        if (hotZone == FrameZone::ZoomOut)
            zoom.zoomOut();
        else
            zoom.zoomIn();
        // The zoom changes the window's size, so the caller has to call relayout().
        return PressResult::Relayout;
    case FrameZone::VScrollThumb:
        scroll.vDragging = true;
        return PressResult::Nothing;
    case FrameZone::HScrollThumb:
        scroll.hDragging = true;
        return PressResult::Nothing;
    default:
        return PressResult::Nothing;
    }
}

void TwoPicturePanel::movePicture(PanelPick which, QPoint delta)
{
    AnimationFrame f = m_core.currentFrame();
    int pw = 0, ph = 0;
    const bool first = which == PanelPick::Image1;
    // Without a picture or its size there is nothing to keep inside.
    if (!pictureSize(first ? f.image1 : f.image2, &pw, &ph))
        return;
    const double z = zoom.value();
    int &x = first ? f.x1 : f.x2;
    int &y = first ? f.y1 : f.y2;
    const int oldX = x, oldY = y;
    // The mouse delta is converted to element pixels. The clamp keeps at least 5 pixels of the
    // picture inside the element on each side. For example, at zoom 2 a delta of 11 becomes
    // round(5.5) = 6, and a 40-wide picture on a 100-wide element stays within -35..95.
    x = std::clamp(x + roundHalfEven(delta.x() / z), 5 - pw, std::max(5 - pw, elementWidth() - 5));
    y = std::clamp(y + roundHalfEven(delta.y() / z), 5 - ph, std::max(5 - ph, elementHeight() - 5));
    // Writing happens only on a real move, so the document is not touched while the picture is
    // held at a limit.
    if (x != oldX || y != oldY)
        m_core.writeFrame(m_core.state(), m_core.frame(), f);
}

void TwoPicturePanel::drag(QPoint p)
{
    panelMouse = p;
    hotZone = hotZoneAt(p);
    const QPoint delta = p - m_dragLast;
    if (scroll.vDragging) {
        // The thumb moves with the mouse inside 51..vThumbMax, and the offset is the thumb's share
        // of the track times the range. For example, vThumbMax 234, thumb 142 and range 100 give
        // (91 / 183) · 100 ≈ 49.7, which rounds to 50.
        scroll.vThumb = std::clamp(scroll.vThumb + delta.y(), 51, std::max(51, scroll.vThumbMax));
        scroll.vOffset = scroll.vThumbMax > 51
            ? roundHalfEven(double(scroll.vThumb - 51) / (scroll.vThumbMax - 51) * scroll.vRange)
            : 0;
        // Only the axis being scrolled moves its baseline, so a vertical drag does not swallow a
        // horizontal move.
        m_dragLast.setY(p.y());
    }
    if (scroll.hDragging) {
        scroll.hThumb = std::clamp(scroll.hThumb + delta.x(), 16, std::max(16, scroll.hThumbMax));
        scroll.hOffset = scroll.hThumbMax > 16
            ? roundHalfEven(double(scroll.hThumb - 16) / (scroll.hThumbMax - 16) * scroll.hRange)
            : 0;
        m_dragLast.setX(p.x());
    }
    if (!m_core.hasElement())
        return;
    const double z = zoom.value();
    if (m_dragging == PanelPick::Image1 || m_dragging == PanelPick::Image2) {
        movePicture(m_dragging, delta);
        m_dragLast = p;
    }
    if (m_dragging == PanelPick::Marker) {
        TPoint m = marker();
        // The marker may sit anywhere from 0 to the size, edges included, in element pixels.
        m.x = std::clamp(m.x + roundHalfEven(delta.x() / z), 0, elementWidth());
        m.y = std::clamp(m.y + roundHalfEven(delta.y() / z), 0, elementHeight());
        setMarker(m);
        m_dragLast = p;
    }
    if (m_dragCross) {
        // The help cross moves the same way, but it changes only panel state, never the project.
        helpCross.x = std::clamp(helpCross.x + roundHalfEven(delta.x() / z), 0, elementWidth());
        helpCross.y = std::clamp(helpCross.y + roundHalfEven(delta.y() / z), 0, elementHeight());
        m_dragLast = p;
    }
}

TwoPicturePanel::PictureMenu TwoPicturePanel::release(QPoint p, bool rightButton)
{
    buttonDown = false;
    scroll.vDragging = scroll.hDragging = false;
    m_dragging = PanelPick::None;
    m_dragCross = false;
    // A marker selection lasts only as long as the drag. A picture selection stays for the menu,
    // for nudging and for removal.
    if (selection == PanelPick::Marker)
        selection = PanelPick::None;
    PictureMenu menu;
    // The menu is offered only for a right release inside the drawing area, with the preview
    // stopped and an element open.
    if (!rightButton || p.y() < 36 || previewPlaying() || !m_core.hasElement())
        return menu;
    const AnimationFrame f = m_core.currentFrame();
    // Remove is offered only for the picked picture when it exists, and exchange only when both
    // pictures are set.
    menu.remove = (selection == PanelPick::Image1 && !f.image1.isEmpty())
        || (selection == PanelPick::Image2 && !f.image2.isEmpty());
    menu.exchange = !f.image1.isEmpty() && !f.image2.isEmpty();
    return menu;
}

void TwoPicturePanel::removePickedPicture()
{
    if (!m_core.hasElement() || (selection != PanelPick::Image1 && selection != PanelPick::Image2))
        return;
    AnimationFrame f = m_core.currentFrame();
    (selection == PanelPick::Image1 ? f.image1 : f.image2).clear();
    selection = PanelPick::None;
    m_core.writeFrame(m_core.state(), m_core.frame(), f);
    m_core.resetPreview();
}

void TwoPicturePanel::exchangePictures()
{
    if (!m_core.hasElement())
        return;
    AnimationFrame f = m_core.currentFrame();
    if (f.image1.isEmpty() || f.image2.isEmpty())
        return;
    // Names and positions are swapped together, so each picture stays where it was and only the
    // drawing order flips, with Image2 drawn on top.
    std::swap(f.image1, f.image2);
    std::swap(f.x1, f.x2);
    std::swap(f.y1, f.y2);
    m_core.writeFrame(m_core.state(), m_core.frame(), f);
}

void TwoPicturePanel::centrePivot()
{
    const int w = elementWidth(), h = elementHeight();
    // Odd sizes round up. For example, width 101 gives 50 + 1 = 51, and width 100 gives 50.
    setMarker({ w / 2 + w % 2, h / 2 + h % 2 });
}

void TwoPicturePanel::nudgePicked(int dx, int dy)
{
    if (!m_core.hasElement() || (selection != PanelPick::Image1 && selection != PanelPick::Image2))
        return;
    AnimationFrame f = m_core.currentFrame();
    int pw = 0, ph = 0;
    const bool first = selection == PanelPick::Image1;
    if (!pictureSize(first ? f.image1 : f.image2, &pw, &ph))
        return;
    int &x = first ? f.x1 : f.x2;
    int &y = first ? f.y1 : f.y2;
    // Keys keep ten pixels of the picture inside where the mouse keeps five.
    bool moved = false;
    // Each call moves at most one pixel per axis. For example, a 40-wide picture can go left only
    // until x reaches -30.
    if (dx < 0 && x > 10 - pw) {
        --x;
        moved = true;
    } else if (dx > 0 && x < elementWidth() - 10) {
        ++x;
        moved = true;
    }
    if (dy < 0 && y > 10 - ph) {
        --y;
        moved = true;
    } else if (dy > 0 && y < elementHeight() - 10) {
        ++y;
        moved = true;
    }
    if (moved)
        m_core.writeFrame(m_core.state(), m_core.frame(), f);
}

// --- Drops -------------------------------------------------------------------------

bool TwoPicturePanel::acceptsDrop(QPoint p, const MediaDrag &drag) const
{
    // Drops are accepted only below the top bar and only for image entries.
    return m_core.hasElement() && drag.isEntry && !drag.name.isEmpty()
        && drag.category == kImageCategory && p.y() >= 36;
}

bool TwoPicturePanel::fitTo(Project &project, const QString &picture)
{
    int pw = 0, ph = 0;
    // A picture that cannot be read leaves the size as it is.
    if (!pictureSize(picture, &pw, &ph))
        return false;
    // The size boxes stop at 4096, but a fitted element takes the picture's
    // own size, as far as the stored Word holds it.
    constexpr int kLargestSize = 65535;
    // The minimum of 10 matches the smallest size that clampToSize() allows.
    setSize(project, std::clamp(pw, 10, kLargestSize), std::clamp(ph, 10, kLargestSize));
    return true;
}

TwoPicturePanel::DropResult TwoPicturePanel::drop(QPoint p, const MediaDrag &drag)
{
    dropHover = false;
    if (!acceptsDrop(p, drag))
        return DropResult::Refused;
    // Whether the element is empty is recorded before anything is stored, so this drop is not
    // counted as existing content.
    const bool wasEmpty = elementEmpty();
    AnimationFrame f = m_core.currentFrame();
    if (!f.image1.isEmpty() && !f.image2.isEmpty())
        return DropResult::AskWhichPicture;
    const double z = zoom.value();
    // The drop point is converted from panel pixels to element pixels through the unscrolled box
    // origin and the scroll offset. It is clamped to 0..size - 10. For example, origin x 68, p.x
    // 168, zoom 2 and no scroll give 50.
    const int x = std::clamp(roundHalfEven((p.x() - geometry.origin.x() + scroll.hOffset) / z), 0,
                             std::max(0, elementWidth() - 10));
    const int y = std::clamp(roundHalfEven((p.y() - geometry.origin.y() + scroll.vOffset) / z), 0,
                             std::max(0, elementHeight() - 10));
    // The drop fills the first free slot, with Image1 first.
    if (!f.image1.isEmpty()) {
        f.image2 = drag.name;
        f.x2 = x;
        f.y2 = y;
    } else {
        f.image1 = drag.name;
        f.x1 = x;
        f.y1 = y;
    }
    bool resized = false;
    // Fitting and storing happen in one edit. A fitted element takes the picture's size, and all
    // positions are reset to 0 so the picture lines up with the new box.
    m_core.edit([&](Project &project) {
        if (m_policy.fitRule && project.gameSettings.fitImages && wasEmpty
            && fitTo(project, drag.name)) {
            f.x1 = f.y1 = f.x2 = f.y2 = 0;
            resized = true;
        }
        // The frame is written through the adapter inside the same edit, not through writeFrame(),
        // so the document sees a single change.
        m_core.adapter().setFrame(project, m_core.element(), m_core.state(), m_core.frame(), f);
    });
    m_core.resetPreview();
    return resized ? DropResult::StoredAndResized : DropResult::Stored;
}

void TwoPicturePanel::replacePicture(PanelPick which, const QString &name)
{
    if (!m_core.hasElement() || name.isEmpty())
        return;
    AnimationFrame f = m_core.currentFrame();
    (which == PanelPick::Image1 ? f.image1 : f.image2) = name;
    m_core.writeFrame(m_core.state(), m_core.frame(), f);
    m_core.resetPreview();
}

TwoPicturePanel::DropResult TwoPicturePanel::dropOnFrame(int target, const MediaDrag &drag)
{
    // Whether the element is empty is checked before the core stores the drop, and with no element
    // it counts as not empty.
    const bool wasEmpty = m_core.hasElement() && elementEmpty();
    if (!m_core.dropMediaOnFrame(target, drag))
        return DropResult::Refused;
    clearPick();
    // Fitting happens only for images, only when the policy, the project setting and the empty
    // element all allow it. It runs as a second edit, whose result is fitTo()'s answer. Positions
    // are left as stored.
    if (drag.category == kImageCategory && m_policy.fitRule
        && m_core.project().gameSettings.fitImages && wasEmpty
        && m_core.edit([&](Project &project) { return fitTo(project, drag.name); }))
        return DropResult::StoredAndResized;
    return DropResult::Stored;
}

QString TwoPicturePanel::applySize(bool width, const QString &text, bool *changed)
{
    *changed = false;
    const int stored = width ? elementWidth() : elementHeight();
    if (!m_core.hasElement())
        return QString::number(stored);
    QString t = text.trimmed();
    // An empty box means 100.
    int value = 100;
    if (!t.isEmpty()) {
        bool ok = true;
        for (QChar c : t)
            ok = ok && c.isDigit() && c.unicode() < 128;
        // Anything but digits keeps the stored size.
        if (!ok || t.size() > 9)
            return QString::number(stored);
        value = t.toInt();
    }
    // The raw value is compared first, then compared again after clamping. For example, with 4096
    // stored, "5000" clamps to 4096, so there is no edit but the box shows "4096". "5" becomes 10.
    if (value == stored)
        return QString::number(stored);
    value = std::clamp(value, 10, 4096);
    if (value != stored) {
        m_core.edit([&](Project &project) {
            // The other dimension is read from the element, so only the typed one changes.
            setSize(project, width ? value : elementWidth(), width ? elementHeight() : value);
        });
        *changed = true;
    }
    return QString::number(value);
}

void TwoPicturePanel::selectState(int state)
{
    // The preview stops and the selection clears before switching, so no picture from the old
    // state stays picked.
    m_core.stopPreview();
    selection = PanelPick::None;
    m_core.selectState(state);
    if (m_policy.kind == FrameEditorKind::Character && m_core.hasElement()) {
        // For characters, the help cross is pulled inside the new state's size, keeping 10 pixels
        // back from the far edges.
        helpCross.x = std::min(helpCross.x, elementWidth() - 10);
        helpCross.y = std::min(helpCross.y, elementHeight() - 10);
    }
}

} // namespace bramblet
