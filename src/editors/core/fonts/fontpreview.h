#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>

namespace bramblet {

struct GameFont;

// What the font preview needs of a game font.
struct FontLook
{
    QString face;
    int size = 12; // points
    bool bold = false, italic = false;
    int style = 0; // 0 plain, 1 outline up-left, 2 outline down-right, 3 all round
    int shadow = 0; // 0 none, 1..3 lighter to darker drop shadow
    int fill = 0; // 0 white, 1 and 2 falloffs, 3 scanlines
    int charset = 0; // 0..9, picks the second sample line
};

// The look of a stored font, values as stored.
FontLook fontLook(const GameFont &font);

namespace fontpreview {

inline constexpr int kWidth = 600;
inline constexpr int kHeight = 100;
inline constexpr int kCentreX = 299;
inline constexpr int kLineATop = 8;
inline constexpr int kLineBTop = 53;
// From this size on the second line would run into the first.
inline constexpr int kLargestSizeWithLineB = 28;
inline const QColor kBackground = QColor(0x88, 0x88, 0x88);

// The first sample line (with its trailing blank) and the second one, which
// shows digits and a few letters of the chosen character set.
QString lineA();
QString lineB(int charset);

struct Layout
{
    QPoint lineA; // top-left corner of each line
    QPoint lineB;
    bool showLineB = false;
};

// Both lines centred on kCentreX by half their advance, rounded down.
Layout layout(int widthA, int widthB, int size);

// The colour of row `i` (1..height) of a filled line.
QColor fillColour(int fill, int i, int height);

// The whole preview; without a font only the grey background.
QImage draw(const FontLook *font);

} // namespace fontpreview
} // namespace bramblet
