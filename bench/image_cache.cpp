// Picture lookups by owner and name in a full image cache, as the room view
// does about a thousand times a frame.
#include "model/edit/imagecache.h"

#include <QImage>
#include <chrono>
#include <cstdio>
#include <random>

using namespace bramblet;

namespace {

using Clock = std::chrono::steady_clock;

// Fills an ImageCache to capacity with keys spread over six prefixes, using a loader that always
// returns one white pixel. It then times two million random lookups through findImage and the same
// ones through lookupOrLoad, and finally releaseImages for one prefix. The lookup order is drawn
// before any timing and reused, so both loops see the same keys and only cache work is timed.
double microsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

} // namespace

int main()
{
    const QStringList prefixes = { "roo", "obj", "cha", "ite", "mou", "sys" };
    const QImage pixel = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.fill(Qt::white);
        return img;
    }();

    CpuTextureStore store;
    // The loader ignores its arguments, so filling never touches the disk.
    ImageCache cache(&store, [&](const QString &, QString *) { return pixel; });

    std::vector<std::pair<QString, QString>> names;
    // The prefix cycles with i % 6, so i = 7 gives "obj", and "roo" holds about a sixth of the
    // slots.
    for (int i = 0; i < ImageCache::capacity; ++i)
        names.emplace_back(prefixes[i % prefixes.size()], QString("Picture_%1_of_room").arg(i));

    auto start = Clock::now();
    for (const auto &[prefix, name] : names)
        cache.cacheImage(prefix + u'_' + name, "/pictures/" + name + ".png");
    std::printf("fill %d slots: %.1f ms\n", cache.usedCount(), microsSince(start) / 1000.0);

    MediaPool pool; // every lookup hits the cache, so the pool stays empty
    std::mt19937 rng(42);
    std::uniform_int_distribution<size_t> pick(0, names.size() - 1);
    constexpr int kFrame = 1000;
    constexpr int kFrames = 2000;
    std::vector<size_t> order(size_t(kFrame) * kFrames);
    for (size_t &o : order)
        o = pick(rng);

    long long sum = 0;
    start = Clock::now();
    // Each result is added to sum, which is printed at the end, so the lookups cannot be dropped
    // as unused.
    for (size_t o : order)
        sum += cache.findImage(names[o].first, names[o].second);
    const double findMicros = microsSince(start);

    start = Clock::now();
    for (size_t o : order)
        sum += cache.lookupOrLoad(names[o].first, names[o].second, pool);
    const double lookupMicros = microsSince(start);

    const double lookups = double(order.size());
    // Dividing by kFrames gives microseconds per 1000 lookups: 40000 µs over 2000 frames is 20 µs,
    // and 40000 × 1000 / 2000000 is 20 ns a lookup.
    std::printf("findImage(prefix, name), full cache: %.0f ns a lookup, %.1f us per %d "
                "lookups\n",
                findMicros * 1000.0 / lookups, findMicros / kFrames, kFrame);
    std::printf("lookupOrLoad (cached), full cache:   %.0f ns a lookup, %.1f us per %d "
                "lookups\n",
                lookupMicros * 1000.0 / lookups, lookupMicros / kFrames, kFrame);

    start = Clock::now();
    cache.releaseImages("roo");
    std::printf("releaseImages(\"roo\") in a full cache: %.2f ms (%d left)\n",
                microsSince(start) / 1000.0, cache.usedCount());
    std::printf("(checksum %lld)\n", sum);
    return 0;
}
