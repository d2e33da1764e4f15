#pragma once

#include "canvas.h"

#include <QHash>
#include <QImage>
#include <QString>

namespace bramblet::render {

// A bitmap font: one atlas picture (white glyphs on transparent) and a glyph
// table saying where each character lies in it. The table is our own small
// XML file written by tools/makefont:
//
//   <bitmapfont name="..." height="15" ascent="12">
//     <glyph code="65" x="10" y="0" w="9" h="15" dx="0" dy="0" advance="9"/>
//     ...
//   </bitmapfont>
//
// code is the Unicode code point; (x, y, w, h) the glyph's cell in the atlas;
// (dx, dy) where that cell is drawn relative to the pen position at the top of
// the line; advance how far the pen then moves. Characters without a glyph
// draw the glyph of "?" when there is one, else nothing, and advance by it.
class BitmapFont
{
public:
    struct Glyph
    {
        int x = 0, y = 0, width = 0, height = 0;
        int dx = 0, dy = 0;
        int advance = 0;
    };

    BitmapFont() = default;

    // Reads the table and the atlas. False with a reason in *error when either
    // is missing or unreadable; the font is then invalid.
    bool load(const QString &tablePath, const QString &atlasPath, QString *error = nullptr);
    // Reads the table from memory (tests, generated fonts).
    bool loadTable(const QByteArray &xml, QString *error = nullptr);
    void setAtlas(const QImage &atlas) { m_atlas = atlas; }

    bool isValid() const { return !m_glyphs.isEmpty() && !m_atlas.isNull(); }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // The atlas once it is in a TexturePool; canvases draw glyphs from it.
    TextureId texture() const { return m_texture; }
    void setTexture(TextureId id) { m_texture = id; }
    const QImage &atlas() const { return m_atlas; }

    // Width in pixels of `text` (sum of advances) and the line height.
    double textWidth(const QString &text) const;
    double textHeight(const QString &text = {}) const;
    int lineHeight() const { return m_lineHeight; }
    int ascent() const { return m_ascent; }

    // The glyph drawn for `code`, or nullptr when neither it nor "?" exists.
    const Glyph *glyph(char32_t code) const;
    const QHash<char32_t, Glyph> &glyphs() const { return m_glyphs; }

private:
    QString m_name;
    QImage m_atlas;
    TextureId m_texture = NoTexture;
    QHash<char32_t, Glyph> m_glyphs;
    int m_lineHeight = 0;
    int m_ascent = 0;
};

} // namespace bramblet::render
