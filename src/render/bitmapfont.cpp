/*
 * Loads a bitmap font from an XML glyph table and an atlas picture, then answers glyph lookups and
 * text widths. load reads the table through loadTable before the atlas, and either failure leaves
 * the glyph hash empty, so isValid reports false. glyph falls back to the "?" glyph, and textWidth
 * relies on that fallback when it sums advances.
 */
#include "bitmapfont.h"

#include <QFile>
#include <QImageReader>
#include <QXmlStreamReader>

namespace bramblet::render {

bool BitmapFont::load(const QString &tablePath, const QString &atlasPath, QString *error)
{
    QFile table(tablePath);
    if (!table.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(tablePath);
        // Clearing the glyphs makes the font invalid even if an earlier load had succeeded.
        m_glyphs.clear();
        return false;
    }
    // loadTable clears the glyphs itself on failure, so nothing more is needed here.
    if (!loadTable(table.readAll(), error))
        return false;
    QImageReader reader(atlasPath);
    QImage atlas = reader.read();
    if (atlas.isNull()) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(atlasPath, reader.errorString());
        m_glyphs.clear();
        return false;
    }
    // Stored premultiplied, the format the painter canvas works in.
    m_atlas = atlas.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return true;
}

bool BitmapFont::loadTable(const QByteArray &xml, QString *error)
{
    // Starts from no glyphs, so a failed parse never leaves half of an old table behind.
    m_glyphs.clear();
    QXmlStreamReader reader(xml);
    bool sawFont = false;
    auto number = [](const QXmlStreamAttributes &at, const char *name) {
        return at.value(QLatin1String(name)).toInt();
    };
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes at = reader.attributes();
        if (reader.name() == QLatin1String("bitmapfont")) {
            sawFont = true;
            // A name set earlier, for example by setName, is kept; only an unnamed font takes the
            // table's name.
            if (m_name.isEmpty())
                m_name = at.value(QLatin1String("name")).toString();
            m_lineHeight = number(at, "height");
            m_ascent = number(at, "ascent");
        } else if (reader.name() == QLatin1String("glyph") && sawFont) {
            bool ok = false;
            const uint code = at.value(QLatin1String("code")).toUInt(&ok);
            // A glyph without a readable code point is skipped instead of landing on code 0.
            if (!ok)
                continue;
            Glyph g;
            g.x = number(at, "x");
            g.y = number(at, "y");
            g.width = number(at, "w");
            g.height = number(at, "h");
            g.dx = number(at, "dx");
            g.dy = number(at, "dy");
            g.advance = number(at, "advance");
            // QHash::insert replaces, so when a code appears twice the later glyph wins.
            m_glyphs.insert(char32_t(code), g);
        }
    }
    // An XML error is reported before the absence of glyphs, because it is the more specific
    // cause.
    if (reader.hasError() || !sawFont || m_glyphs.isEmpty()) {
        if (error)
            *error = reader.hasError() ? reader.errorString()
                                       : QStringLiteral("no glyphs in the font table");
        m_glyphs.clear();
        return false;
    }
    return true;
}

const BitmapFont::Glyph *BitmapFont::glyph(char32_t code) const
{
    auto it = m_glyphs.constFind(code);
    if (it != m_glyphs.constEnd())
        return &it.value();
    // Characters missing from the table draw and advance as "?"; without a "?" glyph they get
    // nullptr.
    it = m_glyphs.constFind(U'?');
    return it != m_glyphs.constEnd() ? &it.value() : nullptr;
}

double BitmapFont::textWidth(const QString &text) const
{
    // Sums in int, so "ab" with advances 9 and 7 gives 16. Characters with no glyph and no "?" add
    // nothing.
    int width = 0;
    for (char32_t c : text.toUcs4()) {
        if (const Glyph *g = glyph(c))
            width += g->advance;
    }
    return width;
}

double BitmapFont::textHeight(const QString &) const
{
    return m_lineHeight;
}

} // namespace bramblet::render
