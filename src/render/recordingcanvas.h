#pragma once

#include "canvas.h"

#include <QStringList>
#include <vector>

namespace bramblet::render {

// One canvas call with its exact arguments.
struct DrawCall
{
    enum class Op {
        SetFilter,
        Clear,
        FillRect,
        FrameRect,
        FrameRectCorners,
        Line,
        Circle,
        FillCircle,
        FillQuad,
        WireQuad,
        DrawTexture,
        DrawText
    };

    Op op = Op::Clear;
    Rect rect; // FillRect, FrameRect, FrameRectCorners
    Argb colour = 0; // every op with one colour; Line: colour at a
    Argb colour2 = 0; // Line: colour at b
    CornerColours corners {}; // FrameRectCorners
    Blend blend = Blend::Normal;
    Filter filter = Filter::Linear; // SetFilter; DrawTexture: filter in force
    QPointF a, b; // Line ends; Circle/FillCircle/DrawText: a = centre/origin
    double radius = 0;
    int steps = 0;
    bool smooth = false; // Line
    Quad quad {}; // FillQuad, WireQuad
    TextureId texture = NoTexture;
    RectF source, dest; // DrawTexture
    bool mirrored = false; // DrawTexture
    QString text; // DrawText
    QString font; // DrawText: the font's name

    bool operator==(const DrawCall &) const = default;

    // One line such as "fillRect 0,0,10,10 #ff000000" or
    // "texture 3 src 0,0,64,32 dst 10,20,74,52 #ffffffff mirrored add".
    // Numbers are written in the shortest form; normal blending and other
    // defaults are left out. Tests compare these as tables.
    QString describe() const;
};

// Keeps every call instead of drawing: the oracle for what a picture is made
// of and in which order. Reads nothing from textures; texture sizes are the
// caller's business.
class RecordingCanvas : public Canvas
{
public:
    explicit RecordingCanvas(QSize size = { 1280, 720 })
        : m_size(size)
    {
    }

    QSize size() const override { return m_size; }
    void setSize(QSize size) { m_size = size; }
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

    const std::vector<DrawCall> &calls() const { return m_calls; }
    // describe() of every call, in order.
    QStringList lines() const;
    void reset() { m_calls.clear(); }

private:
    // A new call with the colour and blending most calls carry.
    DrawCall &push(DrawCall::Op op, Argb colour = 0, Blend blend = Blend::Normal);
    void pushCircle(DrawCall::Op op, QPointF centre, double radius, int steps, Argb colour,
                    Blend blend);

    QSize m_size;
    Filter m_filter = Filter::Linear;
    std::vector<DrawCall> m_calls;
};

} // namespace bramblet::render
