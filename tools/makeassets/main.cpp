// Draws the editor's own pictures for the live panels into a folder (normally
// src/resources/datfiles): the two bitmap fonts (atlas PNG + glyph table) made
// from DejaVu Sans, and the small button and icon images. Run it again after
// changing a picture here and commit what it wrote.
//
//   makeassets OUTDIR [FONT.ttf]

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <cstdio>
#include <functional>

namespace {

// Renders Latin-1 (32..255) into one atlas, white on transparent.
bool makeFont(const QString &family, int pixelSize, bool bold, const QString &name,
              const QString &dir, const QString &base)
{
    // Full hinting and antialiasing are chosen before the metrics are taken, so the sizes measured
    // match the glyphs drawn.
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    const QFontMetrics fm(font);
    // Both values go into the table's header; ascent also moves every glyph from baseline
    // coordinates to coordinates from the line's top.
    const int lineHeight = fm.height();
    const int ascent = fm.ascent();

    // One cell per character, holding its ink box from the line's top and its pen advance.
    struct Cell
    {
        uint code;
        QRect ink; // relative to the pen at the top of the line
        int advance;
    };
    QList<Cell> cells;
    // 32..255 holds 224 codes. Skipping the 33 control codes 127..159 leaves 191 cells.
    for (uint code = 32; code <= 255; ++code) {
        if (code >= 127 && code < 160)
            continue;
        const QChar ch(code);
        // The box is widened by 1 pixel on each side, which leaves room for antialiased edges. It
        // is then moved down by the ascent, so y counts from the line's top instead of the
        // baseline.
        QRect ink = fm.boundingRect(ch).adjusted(-1, -1, 1, 1);
        ink.translate(0, ascent);
        // Space and no-break space get an empty box, so they take no atlas pixels and keep only
        // their advance.
        if (code == 32 || code == 160)
            ink = QRect();
        cells.append({ code, ink, fm.horizontalAdvance(ch) });
    }

    // Cells are packed in rows across a 256-wide atlas with a 1-pixel gap. When the next box would
    // pass the right edge, a new row starts below the tallest box of the old row plus 1: at x =
    // 250, a 10-wide box wraps to x = 0.
    const int atlasWidth = 256;
    int x = 0, y = 0, rowHeight = 0;
    QList<QPoint> places;
    for (const Cell &c : cells) {
        if (x + c.ink.width() > atlasWidth) {
            x = 0;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        places.append(QPoint(x, y));
        x += c.ink.width() + 1;
        rowHeight = std::max(rowHeight, c.ink.height());
    }
    // The height is the smallest power of two above the used height: rows ending at 70 give 128.
    int atlasHeight = 1;
    while (atlasHeight < y + rowHeight + 1)
        atlasHeight *= 2;

    QImage atlas(atlasWidth, atlasHeight, QImage::Format_ARGB32_Premultiplied);
    atlas.fill(Qt::transparent);
    QPainter p(&atlas);
    p.setFont(font);
    p.setPen(Qt::white);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QString table;
    QTextStream out(&table);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out << "<bitmapfont name=\"" << name << "\" height=\"" << lineHeight << "\" ascent=\"" << ascent
        << "\">\n";
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const Cell &c = cells[i];
        const QPoint at = places[i];
        if (!c.ink.isEmpty()) {
            // The clip keeps antialiased spill out of neighbouring cells.
            p.setClipRect(QRect(at, c.ink.size()));
            // Placing the line's top at at.y() minus ink.top puts the ink's top edge exactly at
            // at.y(); the baseline is that line top plus the ascent. x is shifted the same way.
            p.drawText(at.x() - c.ink.left(), at.y() - c.ink.top() + ascent,
                       QString(QChar(c.code)));
        }
        // Every cell gets an entry, empty ones included, so a space still has its advance. dx and
        // dy give the ink's offset from the pen at the line's top.
        out << "  <glyph code=\"" << c.code << "\" x=\"" << at.x() << "\" y=\"" << at.y()
            << "\" w=\"" << c.ink.width() << "\" h=\"" << c.ink.height() << "\" dx=\""
            << c.ink.left() << "\" dy=\"" << c.ink.top() << "\" advance=\"" << c.advance
            << "\"/>\n";
    }
    out << "</bitmapfont>\n";
    // The painter is ended before saving, so the atlas is complete when it is written.
    p.end();
    out.flush();
    // The PNG is written first; if it fails, no XML is written for that font.
    if (!atlas.save(dir + "/" + base + ".png"))
        return false;
    QFile f(dir + "/" + base + ".xml");
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Returns true without checking how many bytes were written.
    f.write(table.toUtf8());
    return true;
}

// The pictures are drawn in white and light greys so the canvas can colour a
// button by tinting it (hot colour, greyed out).
using Painter = std::function<void(QPainter &, QSizeF)>;

// Each picture starts transparent, with antialiasing on, and is painted at its exact pixel size.
bool makeImage(const QString &dir, const QString &file, QSize size, const Painter &draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    draw(p, QSizeF(size));
    p.end();
    return image.save(dir + "/" + file);
}

const QColor light(235, 235, 235);
const QColor mid(150, 150, 150);
const QColor dark(60, 60, 60);

// The half-pixel offset with width minus 1 centres the 1-pixel pen on the outermost pixels, so the
// rounded border stays sharp.
void frameBox(QPainter &p, QSizeF s)
{
    p.setPen(QPen(mid, 1));
    p.setBrush(dark);
    p.drawRoundedRect(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1), 3, 3);
}

// The triangle is inset 1 pixel from the edges. Any direction other than 0, 1 or 2 draws a down
// arrow.
void arrow(QPainter &p, QSizeF s, int direction)
{
    // direction: 0 left, 1 right, 2 up, 3 down
    const double w = s.width(), h = s.height();
    QPolygonF tri;
    switch (direction) {
    case 0:
        tri << QPointF(w - 1, 1) << QPointF(1, h / 2) << QPointF(w - 1, h - 1);
        break;
    case 1:
        tri << QPointF(1, 1) << QPointF(w - 1, h / 2) << QPointF(1, h - 1);
        break;
    case 2:
        tri << QPointF(1, h - 1) << QPointF(w / 2, 1) << QPointF(w - 1, h - 1);
        break;
    default:
        tri << QPointF(1, 1) << QPointF(w / 2, h - 1) << QPointF(w - 1, 1);
        break;
    }
    p.setPen(QPen(mid, 1));
    p.setBrush(light);
    p.drawPolygon(tri);
}

// Four arms run from the edges to `gap` short of the centre. A gap of 0 gives two full lines.
void cross(QPainter &p, QSizeF s, const QColor &colour, double gap)
{
    const double cx = s.width() / 2, cy = s.height() / 2;
    p.setPen(QPen(colour, 1.5));
    p.drawLine(QPointF(cx, 0), QPointF(cx, cy - gap));
    p.drawLine(QPointF(cx, cy + gap), QPointF(cx, s.height()));
    p.drawLine(QPointF(0, cy), QPointF(cx - gap, cy));
    p.drawLine(QPointF(cx + gap, cy), QPointF(s.width(), cy));
}

// Four L-shaped brackets, 4 long and inset 3, sit in the box's corners. The off state draws them
// in mid grey and adds a red slash from the lower left to the upper right.
void corners(QPainter &p, QSizeF s, bool on)
{
    frameBox(p, s);
    const double w = s.width(), h = s.height();
    p.setPen(QPen(on ? light : mid, 1.5));
    const double l = 3, t = 3, r = w - 3, b = h - 3, k = 4;
    p.drawPolyline(QPolygonF() << QPointF(l, t + k) << QPointF(l, t) << QPointF(l + k, t));
    p.drawPolyline(QPolygonF() << QPointF(r - k, t) << QPointF(r, t) << QPointF(r, t + k));
    p.drawPolyline(QPolygonF() << QPointF(l, b - k) << QPointF(l, b) << QPointF(l + k, b));
    p.drawPolyline(QPolygonF() << QPointF(r - k, b) << QPointF(r, b) << QPointF(r, b - k));
    if (!on) {
        p.setPen(QPen(QColor(220, 80, 80), 1.5));
        p.drawLine(QPointF(2, h - 2), QPointF(w - 2, 2));
    }
}

// The failed image is not skipped: `ok` is placed after the call in the &&, so every image is
// still drawn and a single failure makes the whole result false.
bool makeImages(const QString &dir)
{
    bool ok = true;
    auto add = [&](const char *file, QSize size, const Painter &draw) {
        ok = makeImage(dir, QString::fromLatin1(file), size, draw) && ok;
    };
    add("render_playbutton.png", { 17, 17 }, [](QPainter &p, QSizeF s) {
        frameBox(p, s);
        p.setPen(Qt::NoPen);
        p.setBrush(light);
        p.drawPolygon(QPolygonF() << QPointF(6, 4) << QPointF(13, 8.5) << QPointF(6, 13));
    });
    add("render_pausebutton.png", { 17, 17 }, [](QPainter &p, QSizeF s) {
        frameBox(p, s);
        p.setPen(Qt::NoPen);
        p.setBrush(light);
        p.drawRect(QRectF(5, 4, 2.5, 9));
        p.drawRect(QRectF(9.5, 4, 2.5, 9));
    });
    add("render_crosshair.png", { 17, 17 }, [](QPainter &p, QSizeF s) {
        p.setPen(QPen(light, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(3.5, 3.5, 10, 10));
        cross(p, s, light, 2);
    });
    add("render_colorbutton.png", { 15, 16 }, [](QPainter &p, QSizeF s) {
        frameBox(p, s);
        const QColor c[4] = { QColor(230, 90, 90), QColor(90, 200, 90), QColor(90, 120, 230),
                              QColor(230, 220, 90) };
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 4; ++i) {
            p.setBrush(c[i]);
            p.drawRect(QRectF(3 + (i % 2) * 4.5, 3.5 + (i / 2) * 4.5, 4.5, 4.5));
        }
    });
    add("render_reload.png", { 16, 16 }, [](QPainter &p, QSizeF s) {
        frameBox(p, s);
        p.setPen(QPen(light, 1.6));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree. The arc starts at 60° and sweeps 280°, leaving a
        // gap at the upper right where the arrowhead goes.
        p.drawArc(QRectF(3.5, 3.5, 9, 9), 60 * 16, 280 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(light);
        p.drawPolygon(QPolygonF() << QPointF(9, 1.5) << QPointF(13, 4) << QPointF(9, 6.5));
    });
    add("render_arrowdown.png", { 18, 10 }, [](QPainter &p, QSizeF s) { arrow(p, s, 3); });
    add("render_arrowup.png", { 18, 10 }, [](QPainter &p, QSizeF s) { arrow(p, s, 2); });
    add("render_arrowright.png", { 9, 17 }, [](QPainter &p, QSizeF s) { arrow(p, s, 1); });
    add("render_arrowleft.png", { 9, 17 }, [](QPainter &p, QSizeF s) { arrow(p, s, 0); });
    add("render_helpbutton.png", { 17, 17 }, [](QPainter &p, QSizeF s) {
        frameBox(p, s);
        QSizeF inner(s.width() - 4, s.height() - 4);
        // The cross is drawn across a 13 by 13 area shifted 2 pixels in, so it ends inside the
        // box's border.
        p.translate(2, 2);
        cross(p, inner, light, 0);
    });
    add("render_middle.png", { 17, 17 }, [](QPainter &p, QSizeF s) {
        p.setPen(QPen(light, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(1.5, 1.5, 14, 14));
        cross(p, s, light, 0);
    });
    add("render_light.png", { 13, 16 }, [](QPainter &p, QSizeF) {
        p.setPen(QPen(mid, 1));
        p.setBrush(light);
        p.drawEllipse(QRectF(1.5, 0.5, 10, 10));
        p.setBrush(mid);
        p.drawRect(QRectF(4, 10.5, 5, 4));
    });
    add("render_eckenoff.png", { 17, 16 }, [](QPainter &p, QSizeF s) { corners(p, s, false); });
    add("render_eckenon.png", { 17, 16 }, [](QPainter &p, QSizeF s) { corners(p, s, true); });
    add("render_fullscreen.png", { 21, 16 }, [](QPainter &p, QSizeF s) {
        frameBox(p, s);
        p.setPen(QPen(light, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(4, 4, s.width() - 8, s.height() - 8));
    });
    add("render_showicon1.png", { 15, 17 }, [](QPainter &p, QSizeF s) {
        frameBox(p, s);
        p.setPen(Qt::NoPen);
        p.setBrush(light);
        p.drawPolygon(QPolygonF() << QPointF(4, 3) << QPointF(4, 13) << QPointF(6.5, 10.5)
                                  << QPointF(9.5, 10.5));
    });
    add("render_showicon2.png", { 15, 17 }, [](QPainter &p, QSizeF s) {
        frameBox(p, s);
        p.setPen(Qt::NoPen);
        p.setBrush(light);
        p.drawPolygon(QPolygonF() << QPointF(4, 3) << QPointF(4, 13) << QPointF(6.5, 10.5)
                                  << QPointF(9.5, 10.5));
        p.setBrush(QColor(230, 200, 90));
        p.drawRect(QRectF(8, 9, 4.5, 4.5));
    });
    add("item_preview.png", { 32, 32 }, [](QPainter &p, QSizeF) {
        p.setPen(QPen(QColor(120, 80, 30), 1.5));
        p.setBrush(QColor(220, 170, 70));
        p.drawRoundedRect(QRectF(6, 12, 20, 16), 2, 2);
        p.setBrush(QColor(190, 140, 50));
        p.drawRect(QRectF(4, 8, 24, 6));
    });
    add("render_pivoton.png", { 17, 17 }, [](QPainter &p, QSizeF s) {
        frameBox(p, s);
        p.setPen(QPen(light, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(4.5, 4.5, 8, 8));
        p.setBrush(light);
        p.drawEllipse(QRectF(7, 7, 3, 3));
    });
    add("render_pivot.png", { 17, 17 }, [](QPainter &p, QSizeF s) {
        p.setPen(QPen(light, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(3.5, 3.5, 10, 10));
        cross(p, s, light, 3);
    });
    add("render_center.png", { 24, 17 }, [](QPainter &p, QSizeF s) {
        frameBox(p, s);
        p.setPen(QPen(light, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(3, 8.5), QPointF(8, 8.5));
        p.drawLine(QPointF(16, 8.5), QPointF(21, 8.5));
        p.drawEllipse(QRectF(9, 5, 6, 7));
    });
    // The undo buttons of the room and script windows: a widget icon, drawn
    // dark to stand on the light face of a button.
    add("undo.png", { 16, 16 }, [](QPainter &p, QSizeF) {
        p.setPen(QPen(dark, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // A turn from the lower right back over the top to the left.
        p.drawArc(QRectF(4, 4, 9.5, 9), 270 * 16, 240 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(dark);
        p.drawPolygon(QPolygonF() << QPointF(1, 6.5) << QPointF(7.5, 2) << QPointF(7.5, 11));
    });
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen is forced even when the caller chose another platform. It has to be set before the
    // application is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: makeassets OUTDIR [FONT.ttf]\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // Without a second argument, a fixed system path to DejaVu Sans is used.
    const QString fontFile = argc > 2
        ? QString::fromLocal8Bit(argv[2])
        : QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    // A negative id means the font file could not be loaded.
    const int id = QFontDatabase::addApplicationFont(fontFile);
    if (id < 0) {
        std::fprintf(stderr, "cannot load %s\n", qPrintable(fontFile));
        return 1;
    }
    // The first family of the loaded file is used, or an empty name if it lists none.
    const QString family = QFontDatabase::applicationFontFamilies(id).value(0);
    // The 13-pixel font goes to font.png/font.xml and the 11-pixel one to font2.png/font2.xml.
    // Each step runs even after an earlier failure.
    bool ok =
        makeFont(family, 13, false, QStringLiteral("systemfont"), dir, QStringLiteral("font"));
    ok = makeFont(family, 11, false, QStringLiteral("systemfont2"), dir, QStringLiteral("font2"))
        && ok;
    ok = makeImages(dir) && ok;
    if (!ok) {
        std::fprintf(stderr, "could not write everything into %s\n", qPrintable(dir));
        return 1;
    }
    return 0;
}
