/*
 * Records each canvas call as a DrawCall in m_calls and turns the list back into text lines. Every
 * drawing method calls push, which appends a DrawCall holding the op, colour and blend, and then
 * fills in that op's own fields through the returned reference. describe renders one call with the
 * formatters in the anonymous namespace, and lines maps describe over the calls in order.
 * setFilter keeps the filter in m_filter, so each DrawTexture call records the filter in force
 * when it was made.
 */
#include "recordingcanvas.h"

#include "bitmapfont.h"

namespace bramblet::render {

namespace {

// Up to ten significant digits with trailing zeros dropped, so 10.0 prints as "10" and 0.5 as
// "0.5".
QString num(double v)
{
    return QString::number(v, 'g', 10);
}

// Eight lowercase hex digits padded with zeros, so 0x00ff0000 prints as "#00ff0000" and a zero
// alpha byte is never lost.
QString colour(Argb c)
{
    return QStringLiteral("#%1").arg(c, 8, 16, QLatin1Char('0'));
}

QString point(QPointF p)
{
    return num(p.x()) + QLatin1Char(',') + num(p.y());
}

// Integer edges in left, top, right, bottom order, the same order rectF uses.
QString rect(const Rect &r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom);
}

QString rectF(const RectF &r)
{
    return num(r.left) + QLatin1Char(',') + num(r.top) + QLatin1Char(',') + num(r.right)
        + QLatin1Char(',') + num(r.bottom);
}

// Only Additive is spelled out; Normal yields an empty string, so a default blend adds nothing to
// a line.
QString blend(Blend b)
{
    return b == Blend::Additive ? QStringLiteral(" add") : QString();
}

QString quad(const Quad &q)
{
    return point(q[0]) + QLatin1Char(' ') + point(q[1]) + QLatin1Char(' ') + point(q[2])
        + QLatin1Char(' ') + point(q[3]);
}

} // namespace

// Each case prints the op word and then only that op's fields, in a fixed order. Two calls that
// differ only in a field their op ignores therefore describe the same, even though operator==
// tells them apart.
QString DrawCall::describe() const
{
    switch (op) {
    case Op::SetFilter:
        return filter == Filter::Point ? QStringLiteral("filter point")
                                       : QStringLiteral("filter linear");
    case Op::Clear:
        return QStringLiteral("clear ") + render::colour(colour);
    case Op::FillRect:
        return QStringLiteral("fillRect ") + render::rect(rect) + QLatin1Char(' ')
            + render::colour(colour) + render::blend(blend);
    case Op::FrameRect:
        return QStringLiteral("frameRect ") + render::rect(rect) + QLatin1Char(' ')
            + render::colour(colour) + render::blend(blend);
    // Uses the same word as FrameRect; the four corner colours, instead of one, tell the two apart
    // in a table.
    case Op::FrameRectCorners:
        return QStringLiteral("frameRect ") + render::rect(rect) + QLatin1Char(' ')
            + render::colour(corners[0]) + QLatin1Char(' ') + render::colour(corners[1])
            + QLatin1Char(' ') + render::colour(corners[2]) + QLatin1Char(' ')
            + render::colour(corners[3]) + render::blend(blend);
    case Op::Line: {
        QString s = QStringLiteral("line ") + point(a) + QLatin1Char(' ') + point(b)
            + QLatin1Char(' ') + render::colour(colour);
        if (colour2 != colour)
            s += QLatin1Char(' ') + render::colour(colour2);
        return s + render::blend(blend) + (smooth ? QStringLiteral(" smooth") : QString());
    }
    case Op::Circle:
    case Op::FillCircle:
        return (op == Op::Circle ? QStringLiteral("circle ") : QStringLiteral("fillCircle "))
            + point(a) + QStringLiteral(" r") + num(radius) + QStringLiteral(" n")
            + QString::number(steps) + QLatin1Char(' ') + render::colour(colour)
            + render::blend(blend);
    case Op::FillQuad:
    case Op::WireQuad:
        return (op == Op::FillQuad ? QStringLiteral("fillQuad ") : QStringLiteral("wireQuad "))
            + render::quad(quad) + QLatin1Char(' ') + render::colour(colour) + render::blend(blend);
    // The filter copied into the call is not part of this text; only operator== on calls() sees
    // it.
    case Op::DrawTexture:
        return QStringLiteral("texture %1 src ").arg(texture) + rectF(source)
            + QStringLiteral(" dst ") + rectF(dest) + QLatin1Char(' ') + render::colour(colour)
            + (mirrored ? QStringLiteral(" mirrored") : QString()) + render::blend(blend);
    // Text takes no blend argument; the string is quoted as it stands, without escaping embedded
    // quotes.
    case Op::DrawText:
        return QStringLiteral("text ") + font + QLatin1Char(' ') + point(a) + QLatin1Char(' ')
            + render::colour(colour) + QStringLiteral(" \"") + text + QLatin1Char('"');
    }
    // Reached only for an op value outside the enumerators, and yields an empty line.
    return {};
}

// The returned reference points into m_calls and is valid only until the next push, because
// emplace_back may reallocate. Each caller finishes filling its call before returning.
DrawCall &RecordingCanvas::push(DrawCall::Op op, Argb colour, Blend blend)
{
    DrawCall &c = m_calls.emplace_back();
    c.op = op;
    c.colour = colour;
    c.blend = blend;
    return c;
}

// m_filter is set first, so filter() and later drawTexture calls see the new value. The change is
// recorded too, so the order of filter switches shows in the table.
void RecordingCanvas::setFilter(Filter filter)
{
    m_filter = filter;
    push(DrawCall::Op::SetFilter).filter = filter;
}

void RecordingCanvas::clear(Argb colour)
{
    push(DrawCall::Op::Clear, colour);
}

void RecordingCanvas::fillRect(const Rect &rect, Argb colour, Blend blend)
{
    push(DrawCall::Op::FillRect, colour, blend).rect = rect;
}

void RecordingCanvas::frameRect(const Rect &rect, Argb colour, Blend blend)
{
    push(DrawCall::Op::FrameRect, colour, blend).rect = rect;
}

void RecordingCanvas::frameRectCorners(const Rect &rect, const CornerColours &colours, Blend blend)
{
    // colour stays 0 because the corners array carries all four colours.
    DrawCall &c = push(DrawCall::Op::FrameRectCorners, 0, blend);
    c.rect = rect;
    c.corners = colours;
}

void RecordingCanvas::line(QPointF a, QPointF b, Argb colourA, Argb colourB, Blend blend,
                           bool smooth)
{
    DrawCall &c = push(DrawCall::Op::Line, colourA, blend);
    c.a = a;
    c.b = b;
    c.colour2 = colourB;
    c.smooth = smooth;
}

void RecordingCanvas::pushCircle(DrawCall::Op op, QPointF centre, double radius, int steps,
                                 Argb colour, Blend blend)
{
    DrawCall &c = push(op, colour, blend);
    c.a = centre;
    c.radius = radius;
    c.steps = steps;
}

void RecordingCanvas::circle(QPointF centre, double radius, int steps, Argb colour, Blend blend)
{
    pushCircle(DrawCall::Op::Circle, centre, radius, steps, colour, blend);
}

void RecordingCanvas::fillCircle(QPointF centre, double radius, int steps, Argb colour, Blend blend)
{
    pushCircle(DrawCall::Op::FillCircle, centre, radius, steps, colour, blend);
}

void RecordingCanvas::fillQuad(const Quad &quad, Argb colour, Blend blend)
{
    push(DrawCall::Op::FillQuad, colour, blend).quad = quad;
}

void RecordingCanvas::wireQuad(const Quad &quad, Argb colour, Blend blend)
{
    push(DrawCall::Op::WireQuad, colour, blend).quad = quad;
}

void RecordingCanvas::drawTexture(TextureId texture, const RectF &source, const RectF &dest,
                                  Argb tint, Blend blend, bool mirrored)
{
    DrawCall &c = push(DrawCall::Op::DrawTexture, tint, blend);
    c.texture = texture;
    c.source = source;
    c.dest = dest;
    c.mirrored = mirrored;
    // Takes a snapshot of the filter in force, so each texture call keeps the filter it was drawn
    // with even after later setFilter calls.
    c.filter = m_filter;
}

void RecordingCanvas::drawText(const BitmapFont &font, QPointF origin, const QString &text,
                               Argb colour)
{
    DrawCall &c = push(DrawCall::Op::DrawText, colour);
    // Only the font's name is kept; no glyph is read.
    c.font = font.name();
    c.a = origin;
    c.text = text;
}

QStringList RecordingCanvas::lines() const
{
    QStringList out;
    // One line per call, in recording order.
    out.reserve(qsizetype(m_calls.size()));
    for (const DrawCall &c : m_calls)
        out << c.describe();
    return out;
}

} // namespace bramblet::render
