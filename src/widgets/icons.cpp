/*
 * Draws the editor's icons at run time instead of loading picture files. toolIcon paints a
 * 32-pixel rounded tile in the given colour with a bold mark centred on it. treeIcon picks a mark
 * and colour for a tree image index and keeps each painted icon in a static cache, so later calls
 * reuse it.
 */
#include "widgets/icons.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace bramblet {

QIcon toolIcon(const QString &mark, unsigned rgb)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = QColor::fromRgb(rgb);
    p.setBrush(c);
    p.setPen(c.darker(160));
    // The half-pixel offset puts the one-pixel outline on pixel centres, so it stays sharp with
    // antialiasing.
    p.drawRoundedRect(QRectF(2.5, 2.5, 27, 27), 6, 6);
    QFont f = p.font();
    f.setBold(true);
    // A mark of two or more characters gets 13 pixels instead of 18, so it still fits inside the
    // 27-pixel tile.
    f.setPixelSize(mark.size() > 1 ? 13 : 18);
    p.setFont(f);
    // Light tiles (lightness above 150) get a black mark and darker ones a white mark, so the mark
    // stays readable.
    p.setPen(c.lightness() > 150 ? Qt::black : Qt::white);
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, mark);
    return QIcon(pm);
}

QIcon treeIcon(int imageIndex)
{
    // Each index is painted only on its first request; every later call returns the stored icon.
    static QHash<int, QIcon> cache;
    if (const auto it = cache.constFind(imageIndex); it != cache.constEnd())
        return *it;
    QIcon icon;
    switch (imageIndex) {
    case 0:
        icon = toolIcon(QStringLiteral("S"), 0x6a8caf);
        break; // script
    case 1:
        icon = toolIcon(QStringLiteral("I"), 0xd9a441);
        break; // item
    case 2:
        icon = toolIcon(QStringLiteral("♪"), 0x8e6bbf);
        break; // music
    case 3:
        icon = toolIcon(QStringLiteral("O"), 0x5b9e5b);
        break; // object
    case 4:
        icon = toolIcon(QStringLiteral("P"), 0x4f9fcf);
        break; // image
    case 5:
        icon = toolIcon(QStringLiteral("R"), 0xb5654a);
        break; // room
    case 6:
        icon = toolIcon(QStringLiteral("♫"), 0xc76b98);
        break; // sound
    case 15:
        icon = toolIcon(QStringLiteral("C"), 0xcf7f3f);
        break; // character
    case 20:
        icon = toolIcon(QStringLiteral("V"), 0x666666);
        break; // video
    // Any index not listed, including negative ones, gets a blank tile in this colour.
    default:
        icon = toolIcon(QString(), 0xe8c55a);
        break; // folder
    }
    cache.insert(imageIndex, icon);
    return icon;
}

} // namespace bramblet
