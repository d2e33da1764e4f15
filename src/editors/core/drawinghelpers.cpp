/*
 * Small drawing aids shared by the editors. They turn a picture name into a texture reference
 * through the image cache, look definitions up by name, and draw frames, dashed rectangles, scaled
 * pictures and labels on a Canvas. textureFor and systemTexture both go through a cache slot and
 * give an empty TextureRef when the slot is missing or its id is negative, so callers test the
 * reference and never the slot. The label helpers treat a null or invalid font as absent: nothing
 * is drawn and its size is zero.
 */
#include "drawinghelpers.h"

#include "model/edit/imagecache.h"
#include "render/bitmapfont.h"

#include <algorithm>
#include <array>

namespace bramblet {

using namespace render;

int getTextureIndex(ImageCache &cache, const Project &project, const QString &prefix,
                    const QString &imageName)
{
    // An empty name is answered without asking the cache, so no slot is looked up or loaded for
    // it.
    if (imageName.isEmpty())
        return -1;
    return cache.lookupOrLoad(prefix, imageName, project.imagePool);
}

TextureRef textureFor(ImageCache &cache, const Project &project, const QString &prefix,
                      const QString &imageName)
{
    const int slot = getTextureIndex(cache, project, prefix, imageName);
    // A missing slot and a slot whose id is negative both give the empty reference, which tests
    // false.
    const ImageCacheSlot *r = slot >= 0 ? cache.slot(slot) : nullptr;
    if (!r || r->id < 0)
        return {};
    return { r->id, r->width, r->height };
}

TextureRef systemTexture(ImageCache &cache, const QString &name)
{
    const int slot = cache.findImage(ImageCache::systemPrefix, name);
    const ImageCacheSlot *r = slot >= 0 ? cache.slot(slot) : nullptr;
    if (!r || r->id < 0)
        return {};
    return { r->id, r->width, r->height };
}

int findObject(const Project &project, const QString &name)
{
    // An empty name is taken as slot 0 without a search; any result of 0 or below, that one
    // included, becomes -1.
    const int slot = name.isEmpty() ? 0 : project.objects.findFirst(name);
    return slot > 0 ? slot : -1;
}

int findCharacter(const Project &project, const QString &name)
{
    const int slot = name.isEmpty() ? 0 : project.characters.findFirst(name);
    return slot > 0 ? slot : -1;
}

double zoomSpeed(int zoomFactor)
{
    // Factors 1 to 9 give a hundredth of the factor, so zoom 5 gives 0.05; 3 falls to the default,
    // which is the same 0.03, as do 0, negatives and anything above 9.
    switch (zoomFactor) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
        return 0.01 * zoomFactor;
    default:
        return 0.03;
    }
}

void drawCornerFrame(Canvas &c, const Rect &r, Argb colour)
{
    // Each corner gets two strokes. The right and bottom strokes lie on right - 1 and bottom - 1,
    // so the frame keeps to the last column and row inside the rect.
    const double l = r.left, t = r.top, rt = r.right, b = r.bottom;
    c.line({ l, t }, { l, t + 5 }, colour);
    c.line({ l + 5, t }, { l, t }, colour);
    c.line({ l, b - 6 }, { l, b - 1 }, colour);
    c.line({ l + 5, b - 1 }, { l, b - 1 }, colour);
    c.line({ rt - 1, t + 5 }, { rt - 1, t }, colour);
    c.line({ rt - 6, t }, { rt - 1, t }, colour);
    c.line({ rt - 1, b - 6 }, { rt - 1, b - 1 }, colour);
    c.line({ rt - 6, b - 1 }, { rt - 1, b - 1 }, colour);
}

void drawDashedRect(Canvas &c, int left, int top, int right, int bottom, int dash, Argb colour)
{
    // A dash and its gap make one period; a period of 0 or less would divide by zero below, so
    // such a dash draws nothing.
    const int p = 2 * dash;
    if (p <= 0)
        return;
    if (right >= left) {
        // For example, left 0, right 10 and dash 3 give period 6 and count 10 / 6 + 1 = 2, so the
        // dashes are 0..3 and 6..9; the min stops a last dash from running past right.
        const int count = (right - left) / p + 1;
        for (int k = 1; k <= count; ++k) {
            const double x0 = left + p * (k - 1);
            const double x1 = left + std::min(p * (k - 1) + dash, right - left);
            c.line({ x0, double(top) }, { x1, double(top) }, colour);
            c.line({ x0, double(bottom) }, { x1, double(bottom) }, colour);
        }
    }
    // The same count rule holds for the left and right edges, with each dash cut at bottom.
    const int count = (bottom - top) / p + 1;
    for (int k = 1; k <= count; ++k) {
        const double y0 = top + p * (k - 1);
        const double y1 = top + std::min(p * (k - 1) + dash, bottom - top);
        c.line({ double(left), y0 }, { double(left), y1 }, colour);
        c.line({ double(right), y0 }, { double(right), y1 }, colour);
    }
}

void drawImageScaled(Canvas &c, const TextureRef &t, Argb colour, Blend blend, double scale,
                     double x, double y)
{
    if (!t)
        return;
    // The whole texture is the source, and the destination is its natural size times scale: a
    // 40x20 picture at scale 0.5 covers 20x10 from (x, y).
    c.drawTexture(t.id, { 0, 0, double(t.width), double(t.height) },
                  { x, y, x + scale * t.width, y + scale * t.height }, colour, blend);
}

quint32 scriptColor(int lineCount, const QString &firstLine)
{
    static const std::array<quint32, 50> palette = {
        0x999999, 0xAA4444, 0xBB4444, 0xCC4444, 0xDD4444, 0xEE4444, 0xFF4444, 0x44AA44, 0x44BB44,
        0x44CC44, 0x44DD44, 0x44EE44, 0x44FF44, 0x4444AA, 0x4444BB, 0x4444CC, 0x4444DD, 0x4444EE,
        0x4444FF, 0xAA44AA, 0xBB44BB, 0xCC44CC, 0xDD44DD, 0xEE44EE, 0xFF44FF, 0x44AAAA, 0x44BBBB,
        0x44CCCC, 0x44DDDD, 0x44EEEE, 0x44FFFF, 0xAAAA44, 0xBBBB44, 0xCCCC44, 0xDDDD44, 0xEEEE44,
        0xFFFF44, 0xCCAA44, 0xCCBB44, 0xCCDD44, 0xCCEE44, 0xCCFF44, 0xAACC44, 0xBBCC44, 0xDDCC44,
        0xEECC44, 0xFFCC44, 0xCC44BB, 0xCC44DD, 0xCC44FF,
    };
    // The sum is the line count plus every UTF-16 code unit of the first line, so an unchanged
    // script keeps its colour. Line count 2 and first line "A" (65) give 67, which is entry 17.
    qint64 sum = lineCount;
    for (QChar ch : firstLine)
        sum += ch.unicode();
    // Adding 50 before the second modulo keeps the index in 0..49 when a negative line count makes
    // the sum negative: -3 % 50 is -3, and -3 + 50 gives 47.
    const qint64 index = ((sum % 50) + 50) % 50;
    return palette[size_t(index)];
}

void drawLabel(Canvas &c, const BitmapFont *font, QPointF origin, const QString &text, Argb colour)
{
    if (font && font->isValid() && !text.isEmpty())
        c.drawText(*font, origin, text, colour);
}

double labelWidth(const BitmapFont *font, const QString &text)
{
    // A missing font measures 0, so layouts reserve no room for texts that drawLabel would drop.
    return font && font->isValid() ? font->textWidth(text) : 0.0;
}

double labelHeight(const BitmapFont *font)
{
    return font && font->isValid() ? font->textHeight() : 0.0;
}

} // namespace bramblet
