/*
 * Keeps named pictures in a fixed table of slots on top of a texture store, which holds the images
 * under ids of its own. CpuTextureStore is such a store kept in memory; it reuses freed ids.
 * ImageCache maps a cache name (prefix, underscore, image name) to a slot and loads the picture
 * through its loader on first use. It also remembers names that failed so they are not tried
 * again. The release calls free slots and forget failures by prefix or by image name. Callers get
 * a slot number and read the store id and size through slot().
 */
#include "model/edit/imagecache.h"

#include "base/text.h"

#include <QFileInfo>

namespace bramblet {

// --- CpuTextureStore ---------------------------------------------------------

int CpuTextureStore::add(const QImage &image)
{
    // A null image is never stored, so -1 always means nothing was added.
    if (image.isNull())
        return -1;
    int index;
    // Freed ids are reused last freed first: after removing 2 and then 5, the next add gets 5.
    if (!m_freeIndexes.empty()) {
        index = m_freeIndexes.back();
        m_freeIndexes.pop_back();
        m_images[size_t(index)] = image;
    } else {
        index = int(m_images.size());
        m_images.push_back(image);
    }
    ++m_count;
    return index;
}

void CpuTextureStore::remove(int index)
{
    // image() gives null for a bad index or an emptied entry, so a second remove of the same id
    // does nothing.
    if (!image(index))
        return;
    m_images[size_t(index)] = QImage();
    m_freeIndexes.push_back(index);
    --m_count;
}

const QImage *CpuTextureStore::image(int index) const
{
    if (index < 0 || size_t(index) >= m_images.size() || m_images[size_t(index)].isNull())
        return nullptr;
    return &m_images[size_t(index)];
}

int CpuTextureStore::width(int index) const
{
    const QImage *img = image(index);
    return img ? img->width() : 0;
}

int CpuTextureStore::height(int index) const
{
    const QImage *img = image(index);
    return img ? img->height() : 0;
}

// --- ImageCache --------------------------------------------------------------

const QString ImageCache::systemPrefix = QStringLiteral("sys");

ImageCache::ImageCache()
    : m_slots(size_t(lastSlot + 1))
{
}

ImageCache::ImageCache(TextureStore *store, ImageLoader loader)
    : m_store(store)
    , m_loader(std::move(loader))
    , m_slots(size_t(lastSlot + 1))
{
}

void ImageCache::setTextureStore(TextureStore *store)
{
    if (store == m_store)
        return;
    // The old store's pictures are not ours to remove once it is replaced
    // (a lost device takes its textures with it); only the table is reset.
    for (ImageCacheSlot &r : m_slots)
        r = ImageCacheSlot();
    // Failures are forgotten as well, so a name that failed with the old store is tried again with
    // the new one.
    m_byName.clear();
    m_missing.clear();
    m_used = 0;
    m_freeHint = firstSlot;
    m_store = store;
}

int ImageCache::freeImageSlot() const
{
    // Every slot between firstSlot and the hint is taken, so the search can start at the hint; a
    // slot counts as free only with neither an id nor a name.
    for (int i = m_freeHint; i <= capacity; ++i) {
        if (m_slots[size_t(i)].id == -1 && m_slots[size_t(i)].name.isEmpty()) {
            m_freeHint = i;
            return i;
        }
    }
    // With no free slot the hint moves past the end, so later searches return -1 at once until
    // freeSlot lowers it.
    m_freeHint = capacity + 1;
    return -1;
}

int ImageCache::cacheImage(const QString &cacheName, const QString &path)
{
    if (cacheName.isEmpty() || !m_store)
        return -1;
    if (const int existing = findImage(cacheName); existing != -1)
        return existing;
    // A name that failed before is not loaded again until a release removes it from the missing
    // list.
    if (m_missing.contains(cacheName))
        return -1;
    const int s = freeImageSlot();
    if (s == -1)
        return -1; // a full cache is not the picture's fault: nothing to remember

    QString error;
    const QImage image = m_loader ? m_loader(path, &error) : QImage();
    const int id = image.isNull() ? -1 : m_store->add(image);
    // Both a failed load and a store that refuses the image end up here with id -1.
    if (id == -1) {
        // The loader's own message is kept when it gave one.
        if (error.isEmpty())
            error = m_loader ? QStringLiteral("The picture could not be stored: %1").arg(path)
                             : QStringLiteral("No picture loader: %1").arg(path);
        m_missing.insert(cacheName, error);
        return -1;
    }

    ImageCacheSlot &r = m_slots[size_t(s)];
    r.id = id;
    r.name = cacheName;
    r.width = m_store->width(id);
    r.height = m_store->height(id);
    // Callers get the slot number, not the store id, and m_byName maps names to slot numbers as
    // well.
    m_byName.insert(cacheName, s);
    ++m_used;
    return s;
}

void ImageCache::freeSlot(int s)
{
    ImageCacheSlot &r = m_slots[size_t(s)];
    m_byName.remove(r.name);
    if (m_store && r.id != -1)
        m_store->remove(r.id);
    r = ImageCacheSlot();
    --m_used;
    // Lowering the hint keeps it at or below the first free slot.
    if (s < m_freeHint)
        m_freeHint = s;
}

template<typename Pred>
void ImageCache::releaseWhere(Pred &&pred)
{
    // While this flag is set, lookupOrLoad answers -1, so nothing is loaded in the middle of a
    // release.
    m_busy = true;
    if (m_used > 0) {
        for (int s = firstSlot; s <= lastSlot; ++s) {
            const ImageCacheSlot &r = m_slots[size_t(s)];
            if (!r.name.isEmpty() && pred(r.name))
                freeSlot(s);
        }
    }
    for (auto it = m_missing.begin(); it != m_missing.end();) {
        if (pred(it.key()))
            it = m_missing.erase(it);
        else
            ++it;
    }
    m_busy = false;
}

void ImageCache::releaseImages(const QString &prefix)
{
    // Only the first three characters count: releasing "roomA" frees every name that starts with
    // "roo"; an empty prefix releases nothing.
    const QString p = prefix.left(3);
    if (p.isEmpty())
        return;
    releaseWhere([&](const QString &name) { return QStringView(name).left(3) == p; });
}

void ImageCache::releaseImagesExcept(const QString &keptPrefix)
{
    const QString p = keptPrefix.left(3);
    // Names are never empty, so an empty kept prefix differs from all of them and everything is
    // released.
    releaseWhere([&](const QString &name) { return QStringView(name).left(3) != p; });
}

void ImageCache::releaseImageName(const QString &imageName)
{
    if (imageName.isEmpty())
        return;
    releaseWhere([&](const QString &name) {
        // mid(4) skips a three-character prefix and its underscore, so "obj_door" is compared as
        // "door", ignoring ASCII case; names under the system prefix are always kept.
        return QStringView(name).left(3) != systemPrefix && asciiEqualsCI(name.mid(4), imageName);
    });
}

int ImageCache::findImage(const QString &cacheName) const
{
    return m_byName.value(cacheName, -1);
}

int ImageCache::findImage(const QString &prefix, const QString &imageName) const
{
    // Builds the same cache name that lookupOrLoad builds: the prefix and the image name joined by
    // an underscore.
    return findImage(prefix + u'_' + imageName);
}

int ImageCache::lookupOrLoad(const QString &prefix, const QString &imageName,
                             const MediaPool &imagePool)
{
    if (imageName.isEmpty() || m_busy)
        return -1;
    const QString cacheName = prefix + u'_' + imageName;
    if (const int s = findImage(cacheName); s != -1)
        return s;
    if (m_missing.contains(cacheName))
        return -1;

    // The pool is searched with the lowered name, and entry 0 counts as not found.
    const int entry = imagePool.findFirst(asciiLower(imageName));
    if (entry == 0) {
        markMissing(cacheName, QStringLiteral("Not in the image pool: %1").arg(imageName));
        return -1;
    }
    // The entry's folder field is taken as the picture's full file path, which must name an
    // existing file.
    const QString path = imagePool.at(entry).folder;
    if (!QFileInfo(path).isFile()) {
        markMissing(cacheName, QStringLiteral("File not found: %1").arg(path));
        return -1;
    }
    return cacheImage(cacheName, path);
}

void ImageCache::markMissing(const QString &cacheName, const QString &reason)
{
    if (!cacheName.isEmpty())
        m_missing.insert(cacheName, reason);
}

const ImageCacheSlot *ImageCache::slot(int s) const
{
    // Numbers outside firstSlot..lastSlot give null; a number inside may still be an empty slot
    // with id -1 and no name.
    if (s < firstSlot || s > lastSlot)
        return nullptr;
    return &m_slots[size_t(s)];
}

std::vector<int> ImageCache::usedSlots() const
{
    std::vector<int> r;
    r.reserve(size_t(m_used));
    // The scan stops as soon as it has found m_used slots, so a table filled only at the low end
    // finishes early.
    for (int s = firstSlot; s <= lastSlot && int(r.size()) < m_used; ++s) {
        if (!m_slots[size_t(s)].name.isEmpty())
            r.push_back(s);
    }
    return r;
}

int ImageCache::imageWidth(int id) const
{
    return m_store ? m_store->width(id) : 0;
}

int ImageCache::imageHeight(int id) const
{
    return m_store ? m_store->height(id) : 0;
}

// --- helpers -----------------------------------------------------------------

Quad quadRect(double left, double top, double right, double bottom)
{
    // The corners run top-left, top-right, bottom-right, bottom-left.
    return { QPointF(left, top), QPointF(right, top), QPointF(right, bottom),
             QPointF(left, bottom) };
}

Quad quadRectMirrored(double left, double top, double right, double bottom)
{
    // Left and right swap places, so the first corner is top-right and the quad is mirrored
    // horizontally.
    return { QPointF(right, top), QPointF(left, top), QPointF(left, bottom),
             QPointF(right, bottom) };
}

} // namespace bramblet
