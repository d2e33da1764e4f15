#pragma once

#include "canvas.h"

#include <QImage>
#include <QSize>
#include <cstdint>
#include <deque>
#include <list>
#include <unordered_map>
#include <vector>

namespace bramblet::render {

// Owns the pictures canvases draw from and the render targets they draw into.
// A TextureId stays valid and keeps its picture until remove(); freed ids are
// handed out again.
//
// Pictures are kept as QImage::Format_ARGB32_Premultiplied, which the raster
// back end draws fastest. The pool also keeps derived copies the raster back
// end asks for (tinted, mirrored, prescaled) in a small cache bounded in bytes,
// so a tint is computed once and not on every draw.
class TexturePool
{
public:
    TexturePool();
    ~TexturePool();
    TexturePool(const TexturePool &) = delete;
    TexturePool &operator=(const TexturePool &) = delete;

    // Takes a picture (any format; converted once). Returns its id, or
    // NoTexture for a null image.
    TextureId add(const QImage &image);
    // A render target: a transparent picture of `size` that a canvas draws
    // into (see PainterCanvas). Its contents may change every frame.
    TextureId addTarget(QSize size);
    // Gives a target a new size; its contents become transparent.
    void resizeTarget(TextureId id, QSize size);
    // Drops the picture; unknown ids are ignored.
    void remove(TextureId id);

    bool contains(TextureId id) const;
    QSize size(TextureId id) const; // empty for an unknown id
    int width(TextureId id) const { return size(id).width(); }
    int height(TextureId id) const { return size(id).height(); }
    int count() const;

    // The picture itself; nullptr for an unknown id. Drawing into a target
    // through this pointer must be followed by touch(id).
    const QImage *image(TextureId id) const;
    QImage *mutableImage(TextureId id);
    // Marks a picture as changed so derived copies are made again.
    void touch(TextureId id);

    // A copy of the picture multiplied by `tint`, optionally mirrored left to
    // right and prescaled by 1/2^level (level 0 = full size). Kept in the
    // cache until the picture changes or the cache needs the room. nullptr for
    // an unknown id.
    const QImage *derived(TextureId id, Argb tint, bool mirrored, int level);

    // Bytes the cache of derived copies may use; older copies are dropped
    // first. Default 96 MiB.
    void setCacheLimit(qint64 bytes);
    qint64 cacheBytes() const { return m_cacheBytes; }

private:
    struct Entry
    {
        QImage image;
        quint64 version = 0;
        bool used = false;
    };
    struct Key
    {
        TextureId id;
        Argb tint;
        bool mirrored;
        int level;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key &k) const;
    };
    struct Derived
    {
        QImage image;
        quint64 version;
        std::list<Key>::iterator age;
    };

    void dropDerived(TextureId id);
    void trimCache();

    // A deque: a painter holds its target's QImage while the picture it
    // draws is loaded, and adding one must not move the others.
    std::deque<Entry> m_entries;
    std::vector<TextureId> m_free;
    std::unordered_map<Key, Derived, KeyHash> m_derived;
    std::list<Key> m_ages; // most recently used first
    qint64 m_cacheBytes = 0;
    qint64 m_cacheLimit = 96ll * 1024 * 1024;
    quint64 m_nextVersion = 1;
};

} // namespace bramblet::render
