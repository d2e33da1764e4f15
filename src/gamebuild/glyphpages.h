#pragma once

#include "model/data/gamefont.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace bramblet {

struct Project;

// The page size of a game font: the runtime reads 512 x 512 PNG pages.
inline constexpr int kGlyphPageSize = 512;
inline constexpr int kFirstGlyph = 32;
inline constexpr int kGlyphCount = 224; // 32 .. 255

// The first font a build would draw (slots 1, 2, ... up to the first empty
// name) whose size no game font has, as the message that names it and the
// sizes that build; "" when every size builds. A damaged or hand-made file
// may hold any size; drawing it at the nearest size would build a game the
// project does not describe.
QString fontSizeProblem(const Project &project);

// Cell size and grid of a font's pages, from its widest advance and its
// line height in pixels.
struct GlyphGrid
{
    int cellWidth = 0, cellHeight = 0, columns = 0, rows = 0, pages = 0;
    bool operator==(const GlyphGrid &) const = default;
};
GlyphGrid glyphGrid(int maxWidth, int maxHeight, int style, int shadow);

// One font drawn into its pages, with its metrics file.
struct GlyphPages
{
    QList<QImage> pages; // ARGB32, alpha from the alpha page
    QByteArray metrics; // the metrics file, Windows-1252 with CRLF
    GlyphGrid grid;
    QString error; // a font that cannot be drawn: the message names it
};
GlyphPages renderGlyphPages(const GameFont &font);
// The same, handing each page to `sink` as soon as it is drawn instead of
// keeping it (the image is reused for the next page); `pages` stays empty.
// An error the sink answers ends the drawing with that error.
using PageSink = std::function<QString(int page, const QImage &image)>;
GlyphPages renderGlyphPages(const GameFont &font, const PageSink &sink);

// The grey step of the face fills for cell row `row` (1 .. cellHeight):
// 150 / cellHeight x row, rounded half to even.
int faceRowValue(int row, int cellHeight);

// Hears the slot of each font as its turn comes, in slot order.
using FontProgress = std::function<void(int slot)>;

// File names of font slot n: "font12.pn1", "fontdata.0012", "font.0012".
QString glyphPageFileName(int slot, int page);
QString glyphMetricsFileName(int slot);
QString fontArchiveName(int slot);

// Renders every used font (at most one worker per core), packs each into
// its archive as soon as it is drawn and those into `fontsArchivePath`
// (stored). Faces drawn by a stand-in are added to `substituted`. Returns ""
// or the error.
QString writeFontsArchive(const Project &project, const QString &fontsArchivePath,
                          QStringList *substituted, const FontProgress &progress = {});

// For the Android set: the pages as loose PNG files "font<n>_<k>.png" and
// the metrics files in `folder`.
QString writeLooseGlyphPages(const Project &project, const QString &folder,
                             QStringList *substituted, const FontProgress &progress = {});

} // namespace bramblet
