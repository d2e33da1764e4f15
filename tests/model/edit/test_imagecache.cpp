/*
 * Tests ImageCache, which gives each owner-prefixed name such as "roo_hall" a numbered slot from 1
 * upward, loads its picture through an injected loader and keeps the pixels in a texture store.
 * FakeLoader counts calls and takes its size from the path, so the tests can see exactly when a
 * load happens. Slots are handed out lowest free first and can be released by three-letter owner
 * prefix, by pool image name, or all but the system ones. A failed load is remembered per cache
 * name until its owner is released, forgetMissing is called or the store is replaced. The last
 * tests cover the texture store on its own and two drawing helpers.
 */
#include "model/edit/imagecache.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bramblet;

namespace {

// Decodes nothing: answers a picture whose size is told by the path
// ("w x h" after the last "/"), or fails for paths containing "bad".
struct FakeLoader
{
    int calls = 0;
    QStringList paths;

    ImageLoader loader()
    {
        return [this](const QString &path, QString *error) {
            ++calls;
            paths << path;
            // Any path holding "bad", in a folder or a file name, fails and fills the error text,
            // so tests can check what missingReason reports.
            if (path.contains("bad")) {
                *error = "undecodable " + path;
                return QImage();
            }
            // "/p/40x30.png" gives the last section "40x30.png", then "40x30", then ["40","30"],
            // so the picture is 40 by 30; a name with no 'x', such as "roo_a", yields one part and
            // falls back to 2 by 2.
            const QStringList wh = path.section('/', -1).section('.', 0, 0).split('x');
            const int w = wh.size() == 2 ? wh[0].toInt() : 2;
            const int h = wh.size() == 2 ? wh[1].toInt() : 2;
            QImage img(w, h, QImage::Format_ARGB32);
            img.fill(Qt::red);
            return img;
        };
    }
};

class ImageCacheTest : public ::testing::Test
{
protected:
    CpuTextureStore store;
    FakeLoader fake;
    // Declared after store and fake so both exist when the cache is built; the loader captures
    // fake's this, and fake is destroyed after the cache.
    ImageCache cache { &store, fake.loader() };
};

} // namespace

TEST_F(ImageCacheTest, OneSlotPerOwnerWithSize)
{
    const int roo = cache.cacheImage("roo_hall", "/p/40x30.png");
    const int obj = cache.cacheImage("obj_hall", "/p/40x30.png");
    // Two owners of one file still get two slots and two textures, numbered from 1.
    EXPECT_EQ(roo, 1);
    EXPECT_EQ(obj, 2);
    EXPECT_EQ(store.count(), 2);
    EXPECT_NE(cache.slot(roo)->id, cache.slot(obj)->id);
    EXPECT_EQ(cache.slot(obj)->width, 40);
    EXPECT_EQ(cache.slot(obj)->height, 30);
    EXPECT_EQ(cache.imageWidth(cache.slot(obj)->id), 40);
    EXPECT_EQ(cache.imageHeight(cache.slot(obj)->id), 30);
    // The two-argument form joins prefix and name with "_", matching the one-argument lookup.
    EXPECT_EQ(cache.findImage("roo", "hall"), roo);
    EXPECT_EQ(cache.findImage("obj_hall"), obj);
    // Lookups are exact: the image name keeps its case in the cache name.
    EXPECT_EQ(cache.findImage("roo_Hall"), -1);

    // Asking again for a cached name loads nothing.
    EXPECT_EQ(cache.cacheImage("roo_hall", "/p/40x30.png"), roo);
    // Three cacheImage calls, two loads: the repeat was answered from the table.
    EXPECT_EQ(fake.calls, 2);
}

TEST_F(ImageCacheTest, ReleasingOneOwnerKeepsEveryOtherSlotAndTexture)
{
    // Filled into an empty cache in order, the names take slots 1 to 7, so the two "obj" names at
    // 2 and 7 leave a gap in the middle and one at the end.
    const QStringList names = { "roo_a", "obj_a", "cha_a", "ite_a", "mou_a", "sys_a", "obj_b" };
    std::vector<ImageCacheSlot> before;
    for (const QString &n : names) {
        ASSERT_NE(cache.cacheImage(n, "/p/" + n), -1);
        before.push_back(*cache.slot(cache.findImage(n)));
    }
    cache.releaseImages("obj");
    EXPECT_EQ(cache.usedCount(), 5);
    EXPECT_EQ(store.count(), 5);
    for (size_t i = 0; i < size_t(names.size()); ++i) {
        const int s = cache.findImage(names[int(i)]);
        if (names[int(i)].startsWith("obj")) {
            EXPECT_EQ(s, -1);
            continue;
        }
        // Same slot, same texture: nobody's index moved.
        ASSERT_EQ(s, int(i) + 1);
        EXPECT_EQ(cache.slot(s)->id, before[i].id);
        EXPECT_NE(store.image(before[i].id), nullptr);
    }
    // A freed slot is reset to id -1 and an empty name, the same as one never used.
    EXPECT_EQ(cache.slot(2)->id, -1);
    EXPECT_TRUE(cache.slot(2)->name.isEmpty());
    // The lowest freed slot is the next one used.
    EXPECT_EQ(cache.freeImageSlot(), 2);
    EXPECT_EQ(cache.cacheImage("obj_c", "/p/c"), 2);
    // obj_c fills the gap at 2; slot 7 stays free, and usedSlots lists slot numbers in ascending
    // order.
    EXPECT_EQ(cache.usedSlots(), (std::vector<int> { 1, 2, 3, 4, 5, 6 }));
}

TEST_F(ImageCacheTest, ReleaseByPrefixIsCaseSensitiveAndExact)
{
    cache.cacheImage("obj_a", "/p/a");
    cache.cacheImage("Obj_b", "/p/b");
    // The prefix must match with its case, so "OBJ" releases nothing here.
    cache.releaseImages("OBJ");
    cache.releaseImages("ob"); // three letters or nothing
    EXPECT_EQ(cache.usedCount(), 2);
    cache.releaseImages("Obj");
    EXPECT_EQ(cache.findImage("Obj_b"), -1);
    EXPECT_EQ(cache.findImage("obj_a"), 1);
}

TEST_F(ImageCacheTest, ProjectResetKeepsSystemPictures)
{
    for (const char *n : { "sys_arrow", "roo_hall", "sys_light", "cha_hero" })
        cache.cacheImage(n, QString("/p/") + n);
    // sys_arrow and sys_light keep slots 1 and 3; roo_hall and cha_hero free slots 2 and 4.
    cache.releaseImagesExcept(ImageCache::systemPrefix);
    EXPECT_EQ(cache.usedSlots(), (std::vector<int> { 1, 3 }));
    EXPECT_EQ(store.count(), 2);
}

TEST_F(ImageCacheTest, RemovedPoolImageLeavesEveryOwnerButSystem)
{
    for (const char *n : { "roo_Tree", "obj_tree", "cha_TREE", "ite_tree", "mou_tree", "sys_tree",
                           "roo_trees", "obj_bush" })
        cache.cacheImage(n, QString("/p/") + n);
    // Every entry whose name after the prefix is "tree", in any case, goes: roo_Tree, obj_tree,
    // cha_TREE, ite_tree and mou_tree. sys_tree stays as a system picture, and roo_trees stays
    // because only the whole name matches.
    cache.releaseImageName("tree");
    std::vector<QString> left;
    for (int s : cache.usedSlots())
        left.push_back(cache.slot(s)->name);
    EXPECT_EQ(left, (std::vector<QString> { "sys_tree", "roo_trees", "obj_bush" }));
    EXPECT_EQ(store.count(), 3);
}

TEST_F(ImageCacheTest, FailedLoadLeavesNoTraceAndIsNotRetried)
{
    // The failed load returns -1 and takes neither a slot nor a texture.
    EXPECT_EQ(cache.cacheImage("roo_broken", "/p/bad.png"), -1);
    EXPECT_EQ(cache.usedCount(), 0);
    EXPECT_EQ(store.count(), 0);
    EXPECT_EQ(cache.slot(1)->id, -1);
    EXPECT_TRUE(cache.slot(1)->name.isEmpty());
    EXPECT_TRUE(cache.isMissing("roo_broken"));
    EXPECT_EQ(cache.missingReason("roo_broken"), "undecodable /p/bad.png");

    // The slot goes to the next picture that loads.
    EXPECT_EQ(cache.cacheImage("roo_fine", "/p/fine.png"), 1);

    // Remembered: no second attempt, for the same owner only.
    EXPECT_EQ(cache.cacheImage("roo_broken", "/p/bad.png"), -1);
    // Two loads: the bad path once and fine.png once; the repeat for roo_broken never reached the
    // loader.
    EXPECT_EQ(fake.calls, 2);
    EXPECT_FALSE(cache.isMissing("obj_broken"));

    // Releasing the owner forgets the mark, as does a pool change or reload.
    cache.releaseImages("obj");
    EXPECT_TRUE(cache.isMissing("roo_broken"));
    cache.releaseImages("roo");
    EXPECT_FALSE(cache.isMissing("roo_broken"));
    // With the mark gone the bad path is tried again and fails, so it is marked once more;
    // forgetMissing below lets the next attempt through.
    cache.cacheImage("roo_broken", "/p/bad.png");
    EXPECT_EQ(fake.calls, 3);
    cache.forgetMissing();
    cache.cacheImage("roo_broken", "/p/bad.png");
    EXPECT_EQ(fake.calls, 4);
}

TEST_F(ImageCacheTest, FullCacheRefusesWithoutLoadingOrMarking)
{
    // Fill every slot from 1 to capacity.
    for (int i = 1; i <= ImageCache::capacity; ++i)
        ASSERT_EQ(cache.cacheImage(QString("roo_%1").arg(i), "/p/1x1.png"), i);
    EXPECT_EQ(cache.freeImageSlot(), -1);
    const int calls = fake.calls;
    // A full cache refuses before calling the loader and sets no missing mark, so the same name
    // can still load once room is freed, as it does below.
    EXPECT_EQ(cache.cacheImage("obj_more", "/p/1x1.png"), -1);
    EXPECT_EQ(fake.calls, calls);
    EXPECT_FALSE(cache.isMissing("obj_more"));
    // The slot just past capacity stays nameless: the refused name was written nowhere.
    EXPECT_EQ(cache.slot(ImageCache::capacity + 1)->name, QString());

    cache.releaseImages("roo");
    EXPECT_EQ(cache.usedCount(), 0);
    EXPECT_EQ(cache.cacheImage("obj_more", "/p/1x1.png"), 1);
}

TEST_F(ImageCacheTest, ReleaseMarksTheCacheBusyWhileTexturesGo)
{
    // Records, at each texture removal, whether the cache reports itself busy.
    struct SpyStore : CpuTextureStore
    {
        const ImageCache *cache = nullptr;
        int busyRemovals = 0;
        void remove(int index) override
        {
            busyRemovals += cache->imagesBusy() ? 1 : 0;
            CpuTextureStore::remove(index);
        }
    } spy;
    ImageCache c(&spy, fake.loader());
    // Set after c is built, because c needs the store's address first.
    spy.cache = &c;
    c.cacheImage("roo_a", "/p/a");
    c.cacheImage("roo_b", "/p/b");
    c.releaseImages("roo");
    // Both removals saw the busy flag, and it is cleared once the release returns.
    EXPECT_EQ(spy.busyRemovals, 2);
    EXPECT_FALSE(c.imagesBusy());
}

TEST(ImageCache, LookupLoadsFromThePoolOnceAndRemembersWhatIsMissing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString hallFile = dir.filePath("8x6.png");
    QFile f(hallFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is left empty: lookupOrLoad needs it to exist, and the fake loader takes the size
    // from its name alone.
    f.close();

    MediaPool pool;
    pool.fill(3, "hall")->folder = hallFile;
    pool.fill(4, "gone")->folder = dir.filePath("gone.png");

    CpuTextureStore store;
    FakeLoader fake;
    ImageCache cache(&store, fake.loader());

    // The pool entry "hall" is found from "Hall", and the cache name is the prefix, "_" and the
    // name as asked.
    const int s = cache.lookupOrLoad("roo", "Hall", pool);
    ASSERT_EQ(s, 1);
    EXPECT_EQ(cache.slot(s)->name, "roo_Hall");
    EXPECT_EQ(cache.slot(s)->width, 8);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cache.lookupOrLoad("roo", "Hall", pool), s);
    // The cache name keeps the case it was asked with: a second entry.
    EXPECT_EQ(cache.lookupOrLoad("roo", "hall", pool), 2);
    // One load for "Hall" and one for "hall"; the five repeats loaded nothing.
    EXPECT_EQ(fake.calls, 2);

    // An empty name, a pool entry whose file does not exist and a name not in the pool all give -1
    // without calling the loader; the last two are marked missing.
    EXPECT_EQ(cache.lookupOrLoad("roo", "", pool), -1);
    EXPECT_EQ(cache.lookupOrLoad("roo", "gone", pool), -1);
    EXPECT_EQ(cache.lookupOrLoad("roo", "nowhere", pool), -1);
    EXPECT_TRUE(cache.isMissing("roo_gone"));
    EXPECT_TRUE(cache.missingReason("roo_gone").contains("gone.png"));
    EXPECT_TRUE(cache.isMissing("roo_nowhere"));
    EXPECT_EQ(fake.calls, 2);

    // The file turns up, but the mark holds until the pool changes.
    QFile g(dir.filePath("gone.png"));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.close();
    EXPECT_EQ(cache.lookupOrLoad("roo", "gone", pool), -1);
    cache.forgetMissing();
    // With the mark forgotten the file, now present, loads into the next free slot, 3.
    EXPECT_EQ(cache.lookupOrLoad("roo", "gone", pool), 3);
}

TEST(ImageCache, ReplacingTheStoreEmptiesTheTable)
{
    CpuTextureStore first, second;
    FakeLoader fake;
    ImageCache cache(&first, fake.loader());
    cache.cacheImage("sys_a", "/p/a");
    cache.cacheImage("roo_bad", "/p/bad");
    // Switching stores empties the slot table and drops the missing marks, so sys_a loads again
    // into slot 1 of the new store.
    cache.setTextureStore(&second);
    EXPECT_EQ(cache.usedCount(), 0);
    EXPECT_EQ(cache.findImage("sys_a"), -1);
    EXPECT_FALSE(cache.isMissing("roo_bad"));
    EXPECT_EQ(cache.cacheImage("sys_a", "/p/a"), 1);
    EXPECT_EQ(second.count(), 1);
}

TEST(CpuTextureStore, IndexesSurviveRemovals)
{
    CpuTextureStore s;
    QImage small(3, 4, QImage::Format_ARGB32);
    // Each add returns a new index; removing b leaves a hole without moving a or c.
    const int a = s.add(small), b = s.add(small), c = s.add(small);
    s.remove(b);
    // Removing an index a second time changes nothing; the count stays at two.
    s.remove(b);
    EXPECT_EQ(s.count(), 2);
    EXPECT_EQ(s.width(a), 3);
    EXPECT_EQ(s.height(c), 4);
    EXPECT_EQ(s.width(b), 0);
    EXPECT_EQ(s.image(b), nullptr);
    // An empty image is refused with -1, and the next real add reuses b's hole.
    EXPECT_EQ(s.add(QImage()), -1);
    EXPECT_EQ(s.add(small), b);
}

TEST(ImageCacheHelpers, SwapRedBlue)
{
    // swapRedBlue swaps the lowest and third bytes, keeps the second and clears the top one:
    // 0x00112233 becomes 0x00332211. So applying it twice gives back the input only when the top
    // byte is zero.
    const struct
    {
        quint32 in, out;
    } cases[] = {
        { 0x00112233, 0x00332211 },
        { 0x000000FF, 0x00FF0000 },
        { 0x0000FF00, 0x0000FF00 },
        { 0xAB112233, 0x00332211 }, // the top byte is dropped
    };
    for (const auto &c : cases) {
        EXPECT_EQ(swapRedBlue(c.in), c.out) << std::hex << c.in;
        if ((c.in >> 24) == 0) {
            EXPECT_EQ(swapRedBlue(swapRedBlue(c.in)), c.in);
        }
    }
}

TEST(ImageCacheHelpers, QuadCorners)
{
    // quadRect lists the corners clockwise from the top left, (10,20) to (30,20), (30,40) and
    // (10,40); the mirrored form swaps the x values, so it starts at the top right.
    const Quad q = quadRect(10, 20, 30, 40);
    EXPECT_EQ(q, (Quad { QPointF(10, 20), QPointF(30, 20), QPointF(30, 40), QPointF(10, 40) }));
    const Quad m = quadRectMirrored(10, 20, 30, 40);
    EXPECT_EQ(m, (Quad { QPointF(30, 20), QPointF(10, 20), QPointF(10, 40), QPointF(30, 40) }));
}
