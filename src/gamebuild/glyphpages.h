#pragma once

#include "model/data/gamefont.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace bramblet {

struct Project;

// The page size of a game font: the runtime reads 512 x 512 PNG pages.
inline constexpr int kGlyphPageSize = 512;
inline constexpr int kFirstGlyph = 32;
inline constexpr int kGlyphCount = 224; // 32 .. 255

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

// File names of font slot n: "font12.pn1", "fontdata.0012", "font.0012".
QString glyphPageFileName(int slot, int page);
QString glyphMetricsFileName(int slot);
QString fontArchiveName(int slot);

// Renders every used font (in parallel), packs each into its archive and
// those into `fontsArchivePath` (stored). Faces drawn by a stand-in are
// added to `substituted`. Returns "" or the error.
QString writeFontsArchive(const Project &project, const QString &fontsArchivePath,
                          QStringList *substituted);

// For the Android set: the pages as loose PNG files "font<n>_<k>.png" and
// the metrics files in `folder`.
QString writeLooseGlyphPages(const Project &project, const QString &folder,
                             QStringList *substituted);

} // namespace bramblet
