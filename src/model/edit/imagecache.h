#pragma once

#include "model/data/records.h"

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace bramblet {

// Where the decoded pictures of the cache live. The render host supplies a
// store that uploads them as GPU textures; tests and headless tools use the
// CPU store below. An index, once handed out, stays valid and unchanged until
// that picture is removed: removing one picture never moves another.
class TextureStore
{
public:
    virtual ~TextureStore() = default;

    // Takes a decoded picture; answers its index (>= 0) or -1 when the store
    // cannot hold it.
    virtual int add(const QImage &image) = 0;
    // Drops the picture of `index`; unknown indexes are ignored.
    virtual void remove(int index) = 0;
    // Size of the whole picture: the sum of the widths (heights) of the
    // textures a store may cut it into. 0 for an unknown index.
    virtual int width(int index) const = 0;
    virtual int height(int index) const = 0;
};

// Keeps the decoded QImages in memory. Freed indexes are handed out again.
class CpuTextureStore : public TextureStore
{
public:
    int add(const QImage &image) override;
    void remove(int index) override;
    int width(int index) const override;
    int height(int index) const override;

    // The picture of `index`, or nullptr.
    const QImage *image(int index) const;
    // Number of pictures held.
    int count() const { return m_count; }

private:
    std::vector<QImage> m_images; // a null image marks a free index
    std::vector<int> m_freeIndexes;
    int m_count = 0;
};

// Decodes one picture file: the decoded image, or a null image and a short
// reason in *error. The platform layer provides the real one
// (imageFileLoader() in platform/imageio.h).
using ImageLoader = std::function<QImage(const QString &path, QString *error)>;

// One cache slot: `id` is the picture's index in the texture store (-1 when
// the slot is free), `name` the owner prefix, "_" and the image name
// ("roo_hall").
struct ImageCacheSlot
{
    int id = -1;
    QString name;
    int width = 0;
    int height = 0;
};

// Four corners for textured drawing, in drawing order.
using Quad = std::array<QPointF, 4>;

// The editors' picture cache: owner prefix + image name -> decoded picture
// and its size. Each editor loads a picture once and drops all of its own at
// once when it shows another element. Slot numbers are stable: freeing one
// slot never renumbers another, so callers may keep slot numbers.
//
// Owner prefixes: "roo" room view, "obj" object editor, "cha" character
// editor, "ite" item editor, "mou" mouse cursor editor, "sys" the editor's own
// pictures (never released by element changes or project reset).
class ImageCache
{
public:
    static constexpr int firstSlot = 1;
    static constexpr int capacity = 15000; // slots 1..15000 ever hold pictures
    static constexpr int lastSlot = 15100; // the table's upper bound
    static const QString systemPrefix; // "sys"

    ImageCache();
    ImageCache(TextureStore *store, ImageLoader loader);

    // Neither is owned. Changing the store forgets every cached picture
    // (the old store's indexes mean nothing in the new one).
    void setTextureStore(TextureStore *store);
    TextureStore *textureStore() const { return m_store; }
    void setLoader(ImageLoader loader) { m_loader = std::move(loader); }

    // Loads `path` under `cacheName` into the first free slot: the slot, or
    // -1 when the cache is full or the file does not load. A name already
    // cached answers its slot without loading again. A failed load leaves the
    // table as it was and is remembered as missing, so the next call with
    // that name answers -1 at once (see forgetMissing()).
    int cacheImage(const QString &cacheName, const QString &path);

    // First free slot 1..15000, or -1 when the cache is full.
    int freeImageSlot() const;

    // Frees every picture whose name starts with `prefix` (three letters,
    // compared exactly) and forgets what was remembered missing under it.
    void releaseImages(const QString &prefix);
    // Frees every picture whose prefix is not `keptPrefix` (project reset
    // keeps "sys") and forgets the other missing marks.
    void releaseImagesExcept(const QString &keptPrefix);
    // Frees the pictures of one project image under every prefix but "sys":
    // the image part (the name from its fifth character on) is compared
    // without regard to case. Used when an image leaves the image pool.
    void releaseImageName(const QString &imageName);

    // The slot cached under exactly `cacheName`, or -1. Hash lookup.
    int findImage(const QString &cacheName) const;
    int findImage(const QString &prefix, const QString &imageName) const;

    // The drawing lookup: -1 when `imageName` is empty, while a release runs
    // or when prefix + "_" + imageName is remembered missing; the cached slot
    // when there is one; otherwise loads the file of the first image pool
    // entry named `imageName` lower-cased. A name that is not in the pool or
    // whose file is missing or undecodable is remembered missing.
    int lookupOrLoad(const QString &prefix, const QString &imageName, const MediaPool &imagePool);

    // Missing marks: set by failed loads, cleared per prefix by the
    // releases above and entirely by forgetMissing() (the image pool
    // changed, or the user asked for a reload).
    bool isMissing(const QString &cacheName) const { return m_missing.contains(cacheName); }
    // Why the picture is missing ("" when it is not).
    QString missingReason(const QString &cacheName) const { return m_missing.value(cacheName); }
    void markMissing(const QString &cacheName, const QString &reason);
    void forgetMissing() { m_missing.clear(); }

    // The slot's record, or nullptr for a slot out of range; a free slot
    // has id -1 and an empty name.
    const ImageCacheSlot *slot(int slot) const;
    int usedCount() const { return m_used; }
    // Used slots in ascending order.
    std::vector<int> usedSlots() const;

    // Size of the texture-store picture `id` (not a slot number).
    int imageWidth(int id) const;
    int imageHeight(int id) const;

    // True while releaseImages runs; the drawing lookup answers -1 then.
    bool imagesBusy() const { return m_busy; }

private:
    void freeSlot(int slot);
    template<typename Pred>
    void releaseWhere(Pred &&pred);

    TextureStore *m_store = nullptr;
    ImageLoader m_loader;
    std::vector<ImageCacheSlot> m_slots; // [0..lastSlot], slot 0 unused
    QHash<QString, int> m_byName;
    QHash<QString, QString> m_missing;
    mutable int m_freeHint = firstSlot; // no free slot below it
    int m_used = 0;
    bool m_busy = false;
};

// Exchanges the lowest and the third byte of a colour and keeps the middle
// one (0x00BBGGRR <-> 0x00RRGGBB); the top byte comes back 0.
constexpr quint32 swapRedBlue(quint32 colour)
{
    return (colour & 0xFF00u) | ((colour >> 16) & 0xFFu) | ((colour << 16) & 0xFF0000u);
}

// (left, top), (right, top), (right, bottom), (left, bottom).
Quad quadRect(double left, double top, double right, double bottom);
// The same rectangle mirrored left to right: (right, top), (left, top),
// (left, bottom), (right, bottom).
Quad quadRectMirrored(double left, double top, double right, double bottom);

} // namespace bramblet
