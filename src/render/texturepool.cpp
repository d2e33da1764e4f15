/*
 * Stores pictures by id in a deque of entries and builds tinted, mirrored and halved copies on
 * request, caching them by key. add and touch stamp an entry with a fresh version from one
 * counter, and resizeTarget does so through touch. derived trusts a cached copy only while its
 * stored version equals the entry's version. The cache is a hash map plus a list of keys ordered
 * by last use; each copy's byte size is added to m_cacheBytes, and trimCache evicts keys from the
 * list's tail until the total fits the limit. remove drops a picture's copies from both structures
 * and returns its id to the free list.
 */
#include "texturepool.h"

#include <algorithm>

namespace bramblet::render {

namespace {

// Returns the image itself when it is already in the pool's format, so its pixels are neither
// converted nor copied.
QImage premultiplied(const QImage &image)
{
    if (image.format() == QImage::Format_ARGB32_Premultiplied)
        return image;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Multiplies every premultiplied pixel by the tint. A premultiplied channel is
// colour x alpha, so the tinted one is channel x tintChannel x tintAlpha.
void applyTint(QImage &image, Argb tint)
{
    // The tint's four 8-bit channels, with alpha in the top byte.
    const quint32 ta = tint >> 24;
    const quint32 tr = (tint >> 16) & 0xFF;
    const quint32 tg = (tint >> 8) & 0xFF;
    const quint32 tb = tint & 0xFF;
    // Factors in 1/65025 units folded into 16.16 fixed point.
    const quint32 fr = (tr * ta * 65536u + 32512u) / 65025u;
    const quint32 fg = (tg * ta * 65536u + 32512u) / 65025u;
    const quint32 fb = (tb * ta * 65536u + 32512u) / 65025u;
    // fa is ta/255, rounded, in 16.16 fixed point. The largest numerator in these four lines, 255
    // x 255 x 65536 + 32512, still fits in 32 bits.
    const quint32 fa = (ta * 65536u + 127u) / 255u;
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const quint32 p = row[x];
            // A fully transparent pixel stays zero under any tint, so it is skipped.
            if (!p)
                continue;
            // Adding 32768 before the shift rounds to the nearest value. Example: tint 0x80FF0000
            // gives fr = fa = 32897, and an opaque white pixel becomes a = r = (255 x 32897 +
            // 32768) >> 16 = 128 and g = b = 0, that is 0x80800000.
            const quint32 a = ((p >> 24) * fa + 32768u) >> 16;
            const quint32 r = (((p >> 16) & 0xFF) * fr + 32768u) >> 16;
            const quint32 g = (((p >> 8) & 0xFF) * fg + 32768u) >> 16;
            const quint32 b = ((p & 0xFF) * fb + 32768u) >> 16;
            // Colour channels are clamped to alpha so that, despite rounding, the result is still
            // a valid premultiplied pixel.
            row[x] = (a << 24) | (std::min(r, a) << 16) | (std::min(g, a) << 8) | std::min(b, a);
        }
    }
}

} // namespace

size_t TexturePool::KeyHash::operator()(const Key &k) const
{
    // Mixes the four key fields with a multiply-and-xor chain; mirrored lands in bit 0 and level
    // is shifted past it, so the two never overlap.
    size_t h = std::hash<int>()(k.id);
    h = h * 1000003u ^ std::hash<quint32>()(k.tint);
    h = h * 1000003u ^ size_t(k.mirrored) ^ (size_t(k.level) << 1);
    return h;
}

TexturePool::TexturePool() = default;
TexturePool::~TexturePool() = default;

TextureId TexturePool::add(const QImage &image)
{
    if (image.isNull())
        return NoTexture;
    TextureId id;
    // Freed ids are reused last-freed first; otherwise the id is the next index. The deque's
    // emplace_back leaves existing entries, and pointers into them, in place.
    if (!m_free.empty()) {
        id = m_free.back();
        m_free.pop_back();
    } else {
        id = TextureId(m_entries.size());
        m_entries.emplace_back();
    }
    Entry &e = m_entries[size_t(id)];
    e.image = premultiplied(image);
    // Versions come from one counter shared by all ids, so a reused id never matches a version
    // cached for an earlier picture.
    e.version = m_nextVersion++;
    e.used = true;
    return id;
}

TextureId TexturePool::addTarget(QSize size)
{
    // expandedTo raises a zero or negative side to 1, so 0 x 40 becomes 1 x 40. The image is then
    // not null, and add does not return NoTexture.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return add(image);
}

void TexturePool::resizeTarget(TextureId id, QSize size)
{
    if (!contains(id))
        return;
    Entry &e = m_entries[size_t(id)];
    e.image = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    e.image.fill(Qt::transparent);
    // The new version makes every derived copy of the old contents stale.
    touch(id);
}

void TexturePool::remove(TextureId id)
{
    if (!contains(id))
        return;
    // The copies are dropped first, so their bytes leave m_cacheBytes before the id can be handed
    // out again.
    dropDerived(id);
    Entry &e = m_entries[size_t(id)];
    e.image = QImage();
    e.used = false;
    m_free.push_back(id);
}

bool TexturePool::contains(TextureId id) const
{
    return id >= 0 && size_t(id) < m_entries.size() && m_entries[size_t(id)].used;
}

QSize TexturePool::size(TextureId id) const
{
    return contains(id) ? m_entries[size_t(id)].image.size() : QSize();
}

int TexturePool::count() const
{
    // Slots on the free list are counted in m_entries but hold no picture.
    return int(m_entries.size() - m_free.size());
}

const QImage *TexturePool::image(TextureId id) const
{
    return contains(id) ? &m_entries[size_t(id)].image : nullptr;
}

QImage *TexturePool::mutableImage(TextureId id)
{
    return contains(id) ? &m_entries[size_t(id)].image : nullptr;
}

void TexturePool::touch(TextureId id)
{
    if (contains(id))
        m_entries[size_t(id)].version = m_nextVersion++;
}

const QImage *TexturePool::derived(TextureId id, Argb tint, bool mirrored, int level)
{
    if (!contains(id))
        return nullptr;
    const Entry &e = m_entries[size_t(id)];
    // An untinted, unmirrored, full-size request needs no copy: the picture itself is returned and
    // nothing enters the cache. A negative level counts as 0.
    if (tint == 0xFFFFFFFFu && !mirrored && level <= 0)
        return &e.image;
    const Key key { id, tint, mirrored, std::max(0, level) };
    auto it = m_derived.find(key);
    if (it != m_derived.end()) {
        // A hit counts only while the picture's version is unchanged. splice moves the key to the
        // front without invalidating the iterator stored in the copy.
        if (it->second.version == e.version) {
            m_ages.splice(m_ages.begin(), m_ages, it->second.age);
            return &it->second.image;
        }
        // A stale copy leaves the byte count, the age list and the map before it is rebuilt.
        m_cacheBytes -= it->second.image.sizeInBytes();
        m_ages.erase(it->second.age);
        m_derived.erase(it);
    }

    QImage copy;
    if (key.level > 0 && (tint != 0xFFFFFFFFu || mirrored)) {
        // Tint and mirror the prescaled copy rather than the full picture.
        const QImage *plain = derived(id, 0xFFFFFFFFu, false, key.level);
        if (!plain)
            return nullptr;
        // The copy is taken at once, because the next insertion trims the cache and only the
        // newest entry is sure to survive it.
        copy = *plain;
    } else if (key.level > 0) {
        // Halve step by step: each step averages 2 x 2 texels, which keeps a
        // thumbnail free of the sparkle a single big jump would give.
        const QImage *base = derived(id, 0xFFFFFFFFu, false, key.level - 1);
        if (!base)
            return nullptr;
        copy = base->scaled(std::max(1, base->width() / 2), std::max(1, base->height() / 2),
                            Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Keeps every cached copy in the pool's format, whatever format scaled returns.
        if (copy.format() != QImage::Format_ARGB32_Premultiplied)
            copy = copy.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else {
        copy = e.image;
    }
    // mirrored() already yields new pixels. Otherwise detach gives copy its own buffer before
    // applyTint writes to it, leaving the source picture unchanged.
    if (mirrored)
        copy = copy.mirrored(true, false);
    else if (tint != 0xFFFFFFFFu)
        copy.detach();
    if (tint != 0xFFFFFFFFu)
        applyTint(copy, tint);

    // The new key goes to the front of the age list and its iterator is stored, so later hits and
    // evictions reach it in constant time.
    m_ages.push_front(key);
    Derived d { copy, e.version, m_ages.begin() };
    m_cacheBytes += d.image.sizeInBytes();
    auto [pos, inserted] = m_derived.insert_or_assign(key, std::move(d));
    Q_UNUSED(inserted);
    const QImage *result = &pos->second.image;
    trimCache();
    // trimCache never drops the entry used most recently, so `result` holds.
    return result;
}

void TexturePool::setCacheLimit(qint64 bytes)
{
    m_cacheLimit = bytes;
    // Lowering the limit evicts at once; even a limit of 0 leaves the newest copy in place.
    trimCache();
}

void TexturePool::dropDerived(TextureId id)
{
    // Scans the whole map, because the keys for one id are spread across buckets.
    for (auto it = m_derived.begin(); it != m_derived.end();) {
        if (it->first.id == id) {
            m_cacheBytes -= it->second.image.sizeInBytes();
            m_ages.erase(it->second.age);
            it = m_derived.erase(it);
        } else {
            ++it;
        }
    }
}

void TexturePool::trimCache()
{
    // Evicts the least recently used copy first but never the last entry, so a single copy larger
    // than the limit stays. With a 1 MiB limit and a new 4 MiB copy, all other copies go and
    // m_cacheBytes stays at 4 MiB.
    while (m_cacheBytes > m_cacheLimit && m_ages.size() > 1) {
        const Key oldest = m_ages.back();
        auto it = m_derived.find(oldest);
        if (it != m_derived.end()) {
            m_cacheBytes -= it->second.image.sizeInBytes();
            m_derived.erase(it);
        }
        // The age list shrinks on every pass, even when the map holds no such key, so the loop
        // always ends.
        m_ages.pop_back();
    }
}

} // namespace bramblet::render
