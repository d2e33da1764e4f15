#pragma once

#include "model/data/project.h"
#include "render/canvas.h"

#include <QString>

namespace bramblet {

class ImageCache;

namespace render {
class BitmapFont;
}

// A picture ready to draw: its texture and natural size. `id` is NoTexture
// when the picture is not available (not in the pool, missing, loading).
struct TextureRef
{
    render::TextureId id = render::NoTexture;
    int width = 0;
    int height = 0;
    explicit operator bool() const { return id != render::NoTexture; }
};

// What the drawing routines draw with: the render host's image cache (its
// slots' ids are textures of the host's pool) and the two system fonts.
struct DrawResources
{
    ImageCache *cache = nullptr;
    const render::BitmapFont *systemFont = nullptr; // nullptr when not loaded
    const render::BitmapFont *systemFont2 = nullptr; // nullptr when not loaded
};

// The picture `imageName` for the owner `prefix` ("roo", "obj", "cha", "ite",
// "mou", "sys"): the cache slot, loaded from the image pool on first use.
// -1 when the name is empty, the cache is releasing, or the picture is
// missing (remembered, so a missing picture costs one hash lookup a frame).
int getTextureIndex(ImageCache &cache, const Project &project, const QString &prefix,
                    const QString &imageName);
// The same as a drawable reference.
TextureRef textureFor(ImageCache &cache, const Project &project, const QString &prefix,
                      const QString &imageName);
// One of the editor's own "sys_" pictures, by the part after "sys_".
TextureRef systemTexture(ImageCache &cache, const QString &name);

// Definition slot by exact name, or -1.
int findObject(const Project &project, const QString &name);
int findCharacter(const Project &project, const QString &name);

// Character shrink per walk-map row of a room with this zoom factor.
double zoomSpeed(int zoomFactor);

// A rectangle from its corner and size, each edge saturating at the ends of
// int: positions and sizes from a project may lie anywhere in int, and the
// scroll offset is taken from them.
inline render::Rect makeRect(qint64 x, qint64 y, qint64 w, qint64 h)
{
    using render::saturated;
    return { saturated(x), saturated(y), saturated(x + w), saturated(y + h) };
}

// Eight 5-pixel strokes inside the corners of `rect`.
void drawCornerFrame(render::Canvas &canvas, const render::Rect &rect, render::Argb colour);
// A rectangle of dashes `dash` long with gaps as long.
void drawDashedRect(render::Canvas &canvas, int left, int top, int right, int bottom, int dash,
                    render::Argb colour);
// The whole picture at (x, y), `scale` times its size.
void drawImageScaled(render::Canvas &canvas, const TextureRef &texture, render::Argb colour,
                     render::Blend blend, double scale, double x, double y);
// The colour a walk-map cell's script is marked with (0x00RRGGBB), from its
// line count and first line.
quint32 scriptColor(int lineCount, const QString &firstLine);

// Draws `text` when the font is there (a missing second system font only
// drops its texts).
void drawLabel(render::Canvas &canvas, const render::BitmapFont *font, QPointF origin,
               const QString &text, render::Argb colour);
double labelWidth(const render::BitmapFont *font, const QString &text);
double labelHeight(const render::BitmapFont *font);

} // namespace bramblet
