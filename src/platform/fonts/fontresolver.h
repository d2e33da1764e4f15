#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace bramblet::fonts {

// Game fonts are sized in points at a fixed 96 DPI, so what the editor
// shows and what a build renders never depend on the screen.
inline constexpr int kFontDpi = 96;

// The sizes a game font comes in, in points: the font chooser offers these
// and the game build refuses any other.
inline constexpr int kSmallestGameFontPoints = 6;
inline constexpr int kLargestGameFontPoints = 40;

// round(points x 96 / 72), halves to even. A size outside the game font
// sizes (a damaged file may hold any number) counts as the nearest of them,
// so a preview draws it as the chooser shows it instead of overflowing.
int pixelSizeForPoints(int points);

// A face name as a font chooser may hand it over: a name ending in "=" and
// two more characters has that suffix cut off.
QString drawableFaceName(const QString &stored);

struct ResolvedFace
{
    QString requested; // the name as stored, never rewritten
    QString family; // the installed family that draws it
    bool installed = false; // the requested face itself is installed
};

// Finds the installed family that draws `face` the way fontconfig's own
// substitution picks it ("Arial" may come out as a look-alike). An empty or
// unknown name still gives a family to draw with.
ResolvedFace resolveFace(const QString &face);

// The font to draw a game font with: the resolved family at the 96 DPI
// pixel size, bold and italic as asked, without hinting so that the glyph
// shapes do not follow the screen either.
QFont gameFont(const QString &face, int points, bool bold, bool italic);

// The scalable families installed, sorted, for a face chooser.
QStringList installedFaces();

} // namespace bramblet::fonts
