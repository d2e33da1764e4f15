#pragma once

#include "canvas.h"

#include <QPainter>
#include <memory>

namespace bramblet::render {

class TexturePool;

// The production back end: draws with QPainter into a QImage
// (Format_ARGB32_Premultiplied), either a pool's render target or an image the
// caller owns. Tinted and mirrored textures come from the pool's cache of
// derived copies; Additive blending is QPainter's CompositionMode_Plus;
// Linear filtering is SmoothPixmapTransform, with prescaled copies when a
// picture is drawn at less than half its size.
//
// The canvas holds a QPainter on the image for its whole life: destroy it (or
// call finish()) before presenting or reading the image.
class PainterCanvas : public Canvas
{
public:
    // Draws into render target `target` of `pool`. With `used`, only the
    // top-left part of that size is cleared and drawn (size() answers it):
    // targets may be larger than what their panel shows.
    PainterCanvas(TexturePool &pool, TextureId target, QSize used = {});
    // Draws into `image` (converted to ARGB32 premultiplied when it is not);
    // textures come from `pool`.
    PainterCanvas(TexturePool &pool, QImage &image);
    ~PainterCanvas() override;

    // Ends drawing; later calls are ignored.
    void finish();
    // The pool's render target drawn into; NoTexture for a caller's image.
    TextureId target() const { return m_target; }

    // From now on only the pixels of `rect` (within the part drawn) change,
    // clear() included; each of them exactly as without the clip. Redraws a
    // small part of a picture that is otherwise kept.
    void setClip(const Rect &rect);

    QSize size() const override;
    void setFilter(Filter filter) override;
    Filter filter() const override { return m_filter; }
    void clear(Argb colour) override;
    void fillRect(const Rect &rect, Argb colour, Blend blend = Blend::Normal) override;
    void frameRect(const Rect &rect, Argb colour, Blend blend = Blend::Normal) override;
    void frameRectCorners(const Rect &rect, const CornerColours &colours,
                          Blend blend = Blend::Normal) override;
    using Canvas::line;
    void line(QPointF a, QPointF b, Argb colourA, Argb colourB, Blend blend = Blend::Normal,
              bool smooth = false) override;
    void circle(QPointF centre, double radius, int steps, Argb colour,
                Blend blend = Blend::Normal) override;
    void fillCircle(QPointF centre, double radius, int steps, Argb colour,
                    Blend blend = Blend::Normal) override;
    void fillQuad(const Quad &quad, Argb colour, Blend blend = Blend::Normal) override;
    void wireQuad(const Quad &quad, Argb colour, Blend blend = Blend::Normal) override;
    void drawTexture(TextureId texture, const RectF &source, const RectF &dest, Argb tint,
                     Blend blend = Blend::Normal, bool mirrored = false) override;
    void drawText(const BitmapFont &font, QPointF origin, const QString &text,
                  Argb colour) override;

private:
    void setBlend(Blend blend);
    void setSmooth(bool smooth);
    void strip(int x, int y, int w, int h, Argb colourA, Argb colourB, bool horizontal,
               Blend blend);

    TexturePool &m_pool;
    TextureId m_target = NoTexture;
    QImage *m_image = nullptr;
    QSize m_used;
    QRect m_clip; // while m_clipped
    bool m_clipped = false;
    QPainter m_painter;
    Filter m_filter = Filter::Linear;
    Blend m_blend = Blend::Normal;
    bool m_smooth = false;
    bool m_active = false;
};

} // namespace bramblet::render
