#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace bramblet {

// What a JPEG 2000 code stream declares in its image and tile size segment,
// read before the decoder sees the file: the decoder sets up its per-tile
// and per-component bookkeeping from these numbers alone, so a few hundred
// bytes can otherwise make it allocate gigabytes.
struct Jpeg2000Layout
{
    qint64 width = 0; // of the image area on the reference grid
    qint64 height = 0;
    int components = 0;
    qint64 tiles = 0;
    // What the decoded samples take: four bytes per sample of every
    // component at its own subsampling.
    qint64 sampleBytes = 0;
};

// Reads the layout from a bare code stream (.j2k) or from the first code
// stream box of a .jp2 file. nullopt and a short reason in *error when the
// segment is missing, cut short or inconsistent.
std::optional<Jpeg2000Layout> readJpeg2000Layout(QByteArrayView bytes, QString *error);

// The most tiles, and tile-components, a picture may declare.
inline constexpr qint64 kMaxJpeg2000Tiles = 4096;
inline constexpr qint64 kMaxJpeg2000TileComponents = 16384;

// Why the decoder must not be handed a picture of this layout, or "" when it
// may. `byteLimit` is the memory one decoded picture may take as 32-bit
// pixels; the samples may take four times that, what four full-size
// components (colour and alpha) need.
QString jpeg2000LayoutProblem(const Jpeg2000Layout &layout, qint64 byteLimit);

} // namespace bramblet
