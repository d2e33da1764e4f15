/*
 * Renders the font editor's preview image with QPainter. fontLook copies a stored font's values,
 * layout centres the two sample lines, and draw paints them in layers: the shadow first, then the
 * black outline copies, then the fill, so each later layer covers the earlier ones where they
 * overlap. The fill is painted one pixel row at a time through a clip rectangle, each row in the
 * colour fillColour gives it. All positions are pixels of the fixed kWidth by kHeight image.
 */
#include "fontpreview.h"

#include "model/data/gamefont.h"
#include "platform/fonts/fontresolver.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace bramblet {

FontLook fontLook(const GameFont &f)
{
    FontLook l;
    // The values are copied unchecked; draw clamps the charset and draws nothing extra for shadow,
    // style or fill values it does not know.
    l.face = f.name;
    l.size = f.size;
    l.bold = f.bold;
    l.italic = f.italic;
    l.style = f.style;
    l.shadow = f.shadow;
    l.fill = f.fill;
    l.charset = f.charset;
    return l;
}

namespace fontpreview {

QString lineA()
{
    return QStringLiteral("Aa Bb Cc Dd Ee Ff Uu Vv Ww Xx Yy Zz ");
}

QString lineB(int charset)
{
    static const char16_t *const letters[] = {
        u"\u00C4 \u00D6 \u00DC \u00CD", // Western
        u"\u011B \u0148 \u0151 \u0171", // East European
        u"\u0431 \u043C \u0448 \u044B", // Cyrillic
        u"\u03A9 \u039B \u03C4 \u03B1", // Greek
        u"\u015F \u011F \u015E \u011E", // Turkish
        u"\u05D1 \u05D2 \u05D3 \u05D4", // Hebrew
        u"\u0627 \u0628 \u0629 \u062A", // Arabic
        u"\u0137 \u014D \u0179 \u0142", // Baltic
        u"\u0103 \u0110 \u01A1 \u01B0", // Vietnamese
        u"\uFF76 \uFF77 \uFF78 \uFF79", // Japanese
    };
    // A charset outside 0..9 shows the nearer end's letters: -3 shows set 0 and 12 shows set 9.
    const int i = std::clamp(charset, 0, 9);
    return QStringLiteral("0123456789 ") + QString::fromUtf16(letters[i])
        + QStringLiteral(" : ,+-= #");
}

Layout layout(int widthA, int widthB, int size)
{
    Layout l;
    // Width 301 starts at 299 - 150 = 149; a line wider than the image starts at negative x and is
    // cut at both sides.
    l.lineA = QPoint(kCentreX - widthA / 2, kLineATop);
    l.lineB = QPoint(kCentreX - widthB / 2, kLineBTop);
    l.showLineB = size <= kLargestSizeWithLineB;
    return l;
}

QColor fillColour(int fill, int i, int height)
{
    // The height is at least 1, so a zero-height font cannot divide by zero.
    const int h = std::max(1, height);
    // The ramp grows from 150 / h at row 1 to 150 at the last row; with h 10, row 5 gives 75.
    const int ramp = int(std::lrint(150.0 / h * i));
    switch (fill) {
    case 1: {
        // Fill 1 darkens downward (row 5 of 10 is 270 - 75 = 195), and the min keeps the top rows
        // white while the ramp is under 15.
        const int g = std::min(255, 270 - ramp);
        return QColor(g, g, g);
    }
    case 2: {
        // Fill 2 brightens downward from 120 + ramp and reaches white once the ramp is 135 or
        // more.
        const int g = std::min(255, ramp + 120);
        return QColor(g, g, g);
    }
    case 3:
        return i % 2 == 1 ? QColor(0xBB, 0xBB, 0xBB) : QColor(Qt::white);
    default:
        return QColor(Qt::white);
    }
}

namespace {

struct Line
{
    QString text;
    QPoint topLeft;
};

void drawLine(QPainter &p, const QFontMetrics &fm, const Line &line, QPoint offset, const QColor &c)
{
    p.setPen(c);
    // drawText places text by its baseline, so the ascent is added to place the line by its
    // top-left corner.
    p.drawText(line.topLeft + offset + QPoint(0, fm.ascent()), line.text);
}

} // namespace

QImage draw(const FontLook *font)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(kBackground);
    if (!font)
        return image;

    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Only face, size, bold and italic shape the QFont; style, shadow and fill are painted below.
    const QFont qfont = fonts::gameFont(font->face, font->size, font->bold, font->italic);
    p.setFont(qfont);
    // The metrics are taken on the image as paint device, so the widths match what the painter
    // draws.
    const QFontMetrics fm(qfont, &image);

    const QString a = lineA();
    const QString b = lineB(font->charset);
    const Layout l = layout(fm.horizontalAdvance(a), fm.horizontalAdvance(b), font->size);
    std::vector<Line> lines { { a, l.lineA } };
    if (l.showLineB)
        lines.push_back({ b, l.lineB });

    static const QColor shadows[] = { QColor(0x66, 0x66, 0x66), QColor(0x44, 0x44, 0x44),
                                      QColor(0x22, 0x22, 0x22) };
    // Shadows 1..3 go from lighter to darker grey, offset 3 pixels right and down; any other value
    // draws no shadow.
    if (font->shadow >= 1 && font->shadow <= 3)
        for (const Line &line : lines)
            drawLine(p, fm, line, QPoint(3, 3), shadows[font->shadow - 1]);

    std::vector<QPoint> outline;
    // Style 1 draws one black copy up-left, style 2 one down-right, and style 3 all eight
    // neighbours; other styles draw no outline.
    if (font->style == 1)
        outline = { { -1, -1 } };
    else if (font->style == 2)
        outline = { { 1, 1 } };
    else if (font->style == 3)
        outline = { { -1, -1 }, { 0, -1 }, { 1, -1 }, { -1, 0 },
                    { 1, 0 },   { -1, 1 }, { 0, 1 },  { 1, 1 } };
    for (const Line &line : lines)
        for (const QPoint &o : outline)
            drawLine(p, fm, line, o, Qt::black);

    const int h = fm.height();
    for (const Line &line : lines) {
        // A fill outside 1..3 paints the line plain white in one pass.
        if (font->fill < 1 || font->fill > 3) {
            drawLine(p, fm, line, QPoint(0, 0), Qt::white);
            continue;
        }
        // One pixel row at a time, each in its own colour.
        for (int i = 1; i <= h; ++i) {
            // The clip is one row high, from x 1 to the right edge. Row i of the line is image row
            // top + i - 1, so rows 1..h cover the line's height from its top.
            p.setClipRect(QRect(1, line.topLeft.y() + i - 1, kWidth - 1, 1));
            drawLine(p, fm, line, QPoint(0, 0), fillColour(font->fill, i, h));
        }
        // Clipping is turned off so that the next line starts unclipped.
        p.setClipping(false);
    }
    return image;
}

} // namespace fontpreview
} // namespace bramblet
