/*
 * Owns a pair of render targets for each live panel and moves pictures through them. A pass first
 * redraws into the back target every shown panel that is dirty, animated, resized or never drawn.
 * It then presents each front target, runs the due logic ticks and finally swaps the pairs just
 * drawn, so a picture drawn in one pass is presented in the next. Nothing is drawn until the first
 * system font has loaded.
 */
#include "renderhost.h"

#include "render/paintercanvas.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QSysInfo>

namespace bramblet {

using namespace render;

// Each entry is cached under its cache name only when its file exists in the datfiles folder.
const std::array<SystemPicture, 21> kSystemPictures = { {
    { "render_playbutton.png", "sys_playbutton" }, { "render_pausebutton.png", "sys_pausebutton" },
    { "render_crosshair.png", "sys_crosshair" },   { "render_colorbutton.png", "sys_colorbutton" },
    { "render_reload.png", "sys_reload" },         { "render_arrowdown.png", "sys_arrowdown" },
    { "render_arrowup.png", "sys_arrowup" },       { "render_arrowright.png", "sys_arrowright" },
    { "render_arrowleft.png", "sys_arrowleft" },   { "render_helpbutton.png", "sys_helpbutton" },
    { "render_middle.png", "sys_middle" },         { "render_light.png", "sys_light" },
    { "render_eckenoff.png", "sys_eckenoff" },     { "render_eckenon.png", "sys_eckenon" },
    { "render_fullscreen.png", "sys_fullscreen" }, { "render_showicon1.png", "sys_icon1" },
    { "render_showicon2.png", "sys_icon2" },       { "item_preview.png", "sys_previewitem" },
    { "render_pivoton.png", "sys_pivoton" },       { "render_pivot.png", "sys_pivotpoint" },
    { "render_center.png", "sys_pivotcenter" },
} };

namespace {

// Sizes of the render targets by panel; the big ones shrink in low mode.
int partTargetSize(RenderPanel panel, bool low)
{
    switch (panel) {
    case RenderPanel::Mouse:
    case RenderPanel::Item:
        return 512;
    case RenderPanel::Room:
    case RenderPanel::Object:
    case RenderPanel::Character:
        return low ? 1024 : 2048;
    case RenderPanel::Minipanel:
    case RenderPanel::Minimap:
        return 256;
    }
    return 256;
}

QImage readImage(const QString &path, QString *error)
{
    QImageReader reader(path);
    QImage image = reader.read();
    // The reader's message is filled in only for a failed read, and only when a pointer was given.
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}

} // namespace

RenderHost::RenderHost(PreviewSoundPlayer &player)
    : m_cache(&m_store, readImage)
    , m_ticker(player)
{
    m_font.setName(QStringLiteral("systemfont"));
    m_font2.setName(QStringLiteral("systemfont2"));
}

RenderHost::~RenderHost() = default;

QString RenderHost::faultMessage()
{
    // Keeps only the two dot-separated numbers at the start of the kernel version; when it does
    // not start that way, the message carries 0.0.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^(\\d+)\\.(\\d+)")).match(QSysInfo::kernelVersion());
    const QString version =
        m.hasMatch() ? m.captured(1) + QLatin1Char('.') + m.captured(2) : QStringLiteral("0.0");
    return QStringLiteral("Could not initialize Render Device. ") + version;
}

bool RenderHost::initialise(const QString &datfilesDir, bool lowRenderMode, QString *fault)
{
    m_lowRenderMode = lowRenderMode;
    const QDir dir(datfilesDir);
    const bool fontLoaded = m_font.load(dir.filePath(QStringLiteral("font.xml")),
                                        dir.filePath(QStringLiteral("font.png")));
    if (fontLoaded)
        m_font.setTexture(m_pool.add(m_font.atlas()));
    if (m_font2.load(dir.filePath(QStringLiteral("font2.xml")),
                     dir.filePath(QStringLiteral("font2.png"))))
        m_font2.setTexture(m_pool.add(m_font2.atlas()));
    for (const SystemPicture &p : kSystemPictures) {
        const QString path = dir.filePath(QLatin1String(p.file));
        if (QFileInfo::exists(path))
            m_cache.cacheImage(QLatin1String(p.cacheName), path);
    }
    // Only the first font decides whether the host works; a failed picture or second font is
    // ignored.
    m_initialised = fontLoaded;
    if (!fontLoaded && fault)
        *fault = faultMessage();
    // Marks every panel for drawing and tells each source, since fonts and pictures are new.
    invalidateAll();
    return fontLoaded;
}

void RenderHost::setSource(RenderPanel panel, PanelSource *source)
{
    pair(panel).source = source;
    invalidate(panel);
}

void RenderHost::setPresenter(RenderPanel panel, PanelPresenter *presenter)
{
    pair(panel).presenter = presenter;
    pair(panel).presentWhole();
}

void RenderHost::invalidate(RenderPanel panel)
{
    Pair &p = pair(panel);
    p.dirty = true;
    if (p.source)
        p.source->invalidated();
}

void RenderHost::invalidateAll()
{
    for (int i = 0; i < kRenderPanels; ++i)
        invalidate(RenderPanel(i));
}

void RenderHost::setAntialiasing(bool on)
{
    if (on == m_antialiasing)
        return;
    m_antialiasing = on;
    // Both the drawing sampling and the present filter change, so every panel is redrawn and
    // presented whole.
    invalidateAll();
    for (Pair &p : m_pairs)
        p.presentWhole();
}

void RenderHost::setRoomMagnified(bool twice)
{
    if (twice == m_roomMagnified)
        return;
    m_roomMagnified = twice;
    // Only the present source rectangle changes, so the room is presented again without a redraw.
    pair(RenderPanel::Room).presentWhole();
}

int RenderHost::targetSize(RenderPanel panel) const
{
    return partTargetSize(panel, m_lowRenderMode);
}

TextureId RenderHost::frontTexture(RenderPanel panel) const
{
    const Pair &p = pair(panel);
    // Stays NoTexture until the first swap, even after a draw, because the drawn picture sits in
    // the back target.
    return p.frontReady ? p.textures[size_t(p.front)] : NoTexture;
}

RectF RenderHost::presentSource(RenderPanel panel) const
{
    const Pair &p = pair(panel);
    const QSize s = p.source ? p.source->panelSize() : QSize();
    switch (panel) {
    case RenderPanel::Mouse:
    case RenderPanel::Item:
        // The mouse and item panels show a fixed 255 by 137 region: the mouse stretches it over
        // its whole panel, while the item shows it unscaled.
        return { 0, 0, 255, 137 };
    case RenderPanel::Room: {
        // When magnified, half the panel size is taken from the picture and stretched over the
        // panel, so a 1280 by 720 panel shows 640 by 360 picture pixels.
        const double q = m_roomMagnified ? 2.0 : 1.0;
        return { 0, 0, s.width() / q, s.height() / q };
    }
    case RenderPanel::Minipanel:
        return { 0, 0, 172, 115 };
    default:
        return { 0, 0, double(s.width()), double(s.height()) };
    }
}

RectF RenderHost::presentDest(RenderPanel panel) const
{
    const Pair &p = pair(panel);
    const QSize s = p.source ? p.source->panelSize() : QSize();
    switch (panel) {
    case RenderPanel::Item:
        return { 0, 0, 255, 137 };
    case RenderPanel::Minipanel:
        return { 0, 0, 172, 115 };
    default:
        return { 0, 0, double(s.width()), double(s.height()) };
    }
}

Filter RenderHost::presentFilter(RenderPanel panel) const
{
    // The mouse is always point-sampled and the minipanel and minimap always linear; the rest
    // follow the antialiasing switch.
    switch (panel) {
    case RenderPanel::Mouse:
        return Filter::Point;
    case RenderPanel::Minipanel:
    case RenderPanel::Minimap:
        return Filter::Linear;
    default:
        return m_antialiasing ? Filter::Linear : Filter::Point;
    }
}

void RenderHost::ensureTargets(RenderPanel panel, QSize panelSize)
{
    Pair &p = pair(panel);
    const int side = targetSize(panel);
    // Never smaller than the fixed size, and as large as the panel so a
    // full-screen room on a wide screen stays inside its target.
    const QSize wanted = panelSize.expandedTo(QSize(side, side));
    // Targets only grow: each of the two is created at the wanted size or widened to cover it,
    // never shrunk. A normal-mode room of 2560 by 1440 gets 2560 by 2048 targets.
    for (TextureId &t : p.textures) {
        if (t == NoTexture)
            t = m_pool.addTarget(wanted);
        else if (m_pool.size(t).width() < wanted.width()
                 || m_pool.size(t).height() < wanted.height())
            m_pool.resizeTarget(t, wanted.expandedTo(m_pool.size(t)));
    }
}

void RenderHost::drawPanel(RenderPanel panel)
{
    Pair &p = pair(panel);
    const QSize panelSize = p.source->panelSize();
    ensureTargets(panel, panelSize);
    const TextureId back = p.textures[size_t(p.front ^ 1)];
    // Only the part the panel can show is cleared and drawn; the rest of the
    // target is never presented.
    const QSize used = panel == RenderPanel::Mouse || panel == RenderPanel::Item
        ? QSize(256, 138).expandedTo(panelSize)
        : panel == RenderPanel::Minipanel || panel == RenderPanel::Minimap
        ? QSize(256, 256)
        : panelSize.boundedTo(m_pool.size(back));
    PainterCanvas canvas(m_pool, back, used);
    // Otherwise the used area is cleared to fully transparent.
    if (!p.source->clearsItself())
        canvas.clear(0x00000000);
    // Only these four panels take the antialiasing switch while drawing; the others keep the
    // canvas default.
    if (panel == RenderPanel::Item || panel == RenderPanel::Room || panel == RenderPanel::Object
        || panel == RenderPanel::Character)
        canvas.setFilter(m_antialiasing ? Filter::Linear : Filter::Point);
    p.source->draw(canvas);
    canvas.finish();
    p.drawnChange = p.source->lastChange();
    p.drawnOnce = true;
    p.dirty = false;
    // The swap waits for the end of the pass, after this pass has presented the old front.
    p.swapPending = true;
    p.drawnSize = panelSize;
    ++m_drawnLastPass;
}

void RenderHost::presentPanel(RenderPanel panel)
{
    Pair &p = pair(panel);
    // Nothing happens without a presenter, a finished front or a pending present; a present not
    // yet made stays pending for a later pass.
    if (!p.presenter || !p.presentPending || !p.frontReady)
        return;
    const QImage *image = m_pool.image(frontTexture(panel));
    if (!image)
        return;
    if (p.presentChange)
        p.presenter->presentPart(*image, presentSource(panel), presentDest(panel),
                                 presentFilter(panel), *p.presentChange);
    else
        p.presenter->present(*image, presentSource(panel), presentDest(panel),
                             presentFilter(panel));
    p.presentPending = false;
}

void RenderHost::renderPass(const PreviewTickSource &tickSource, int ticks)
{
    m_drawnLastPass = 0;
    if (!m_initialised)
        return;
    for (int i = 0; i < kRenderPanels; ++i) {
        const auto panel = RenderPanel(i);
        Pair &p = pair(panel);
        if (!p.source || !p.source->isShown())
            continue;
        // A size change since the last draw also forces a redraw, because the picture was made for
        // the old size.
        if (p.dirty || p.source->isAnimated() || p.source->panelSize() != p.drawnSize
            || !p.drawnOnce)
            drawPanel(panel);
    }
    for (int i = 0; i < kRenderPanels; ++i) {
        const auto panel = RenderPanel(i);
        // The minimap is never presented; the minipanel reads its front target instead.
        if (pair(panel).source && pair(panel).source->isShown() && panel != RenderPanel::Minimap)
            presentPanel(panel);
    }
    // Ticks run after presenting and before the swap: 0 skips them, and larger counts catch up.
    for (int t = 0; t < ticks; ++t)
        m_ticker.tick(tickSource);
    // Swaps each pair drawn this pass. If the earlier picture was already presented, the new one
    // offers only its drawn change region; if it replaces a picture never presented, it is
    // presented whole.
    for (int i = 0; i < kRenderPanels; ++i) {
        Pair &p = m_pairs[size_t(i)];
        if (!p.swapPending)
            continue;
        p.front ^= 1;
        // Only a picture following the one presented last may be presented
        // in part.
        p.presentChange = p.frontReady && !p.presentPending ? p.drawnChange : std::nullopt;
        p.frontReady = true;
        p.swapPending = false;
        p.presentPending = true;
        // The minipanel shows the minimap of the frame before: a new
        // thumbnail means a new minipanel.
        if (RenderPanel(i) == RenderPanel::Minimap)
            pair(RenderPanel::Minipanel).dirty = true;
    }
}

} // namespace bramblet
