/*
 * Tests the media pool functions: deriving an entry name from a file path, adding a file to the
 * first free slot of its kind's pool, the name and capacity checks, lookup and removal by name or
 * by file, the clearing of references and cached pictures on removal, the status bar count texts,
 * and root lookups in trees. The MediaPoolTest fixture wraps addMedia so that messages it holds
 * are shown only once it returns. Each test builds its state directly with pool fill calls, then
 * inspects pools, keyword lists, session change flags and recorded messages.
 */
#include "model/data/tree.h"
#include "model/document/projectdocument.h"
#include "model/edit/imagecache.h"
#include "model/edit/media.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

#include "support/writableproject.h"
#include <gtest/gtest.h>

using namespace bramblet;

// The cases pin down one rule. The directory is dropped at either kind of slash, the rest is
// lowercased, and the name is cut at its last dot. With no dot the last three characters go, so
// "abcd" gives "a" and "ab" gives nothing. Dots in directory names, as in My.Pics or x.dir, play
// no part.
TEST(MediaEntryName, CutsTheExtension)
{
    const struct
    {
        const char *path, *name;
    } cases[] = {
        { "Clip.MPEG", "clip" },
        { "Song.xm", "song" },
        { "a.b.c.png", "a.b.c" },
        { "Picture.png", "picture" },
        { "README", "rea" }, // no extension: the last three characters go
        { "abcd", "a" },
        { "C:\\a\\Tree.PNG", "tree" },
        { "/home/me/My.Pics/Intro.jpeg", "intro" },
        { "D:\\x.dir\\song.it", "song" },
        { ".png", "" },
        { "ab", "" },
        { "", "" },
    };
    // The streamed path names the failing case in the test output.
    for (const auto &c : cases)
        EXPECT_EQ(mediaEntryName(c.path), c.name) << c.path;
}

namespace {
class MediaPoolTest : public ::testing::Test
{
protected:
    // Every test starts in English, because message and status texts are compared as English
    // strings.
    void SetUp() override { setUiLanguage("EN"); }

    // Adds as an edit's change does, and shows what it held once done.
    int add(MediaKind kind, const QString &path, ImageCache *cache = nullptr)
    {
        // Collects messages instead of showing them, so addMedia's errors reach msgs only after
        // the call has returned, in the order they arose.
        HeldMessages held;
        const int slot = addMedia(p, doc.session(), kind, path, held, cache);
        held.showTo(msgs);
        return slot;
    }

    ProjectDocument doc;
    // doc must be declared before p: members initialise in declaration order, and p binds to the
    // project held inside doc.
    Project &p = writableProject(doc);
    // Records each shown message with its text, caption and icon instead of displaying it.
    RecordingMessages msgs;
};
} // namespace

TEST_F(MediaPoolTest, AddStoresInFirstFreeSlotAndFeedsWordLists)
{
    // The flags are cleared first, so the checks below prove that adding sets each kind's flag.
    doc.session().imagesChanged = doc.session().musicChanged = doc.session().soundsChanged =
        doc.session().videosChanged = false;
    // Slot 1 is taken, so the first free slot is 2; slots are numbered from 1.
    p.imagePool.fill(1, "taken");
    EXPECT_EQ(add(MediaKind::Images, "/pics/Tree.PNG"), 2);
    // The pool name is the lowercased entry name, while folder keeps the full path as given.
    EXPECT_EQ(p.imagePool.at(2).name, "tree");
    EXPECT_EQ(p.imagePool.at(2).folder, "/pics/Tree.PNG");
    // The duplicate check belongs to the callers.
    EXPECT_EQ(add(MediaKind::Images, "/pics/Tree.PNG"), 3);
    EXPECT_TRUE(doc.session().imagesChanged);

    add(MediaKind::Music, "/m/Theme.ogg");
    add(MediaKind::Music, "/m/Ambient.xm");
    add(MediaKind::Sounds, "/s/Zap.wav");
    add(MediaKind::Sounds, "/s/Door.wav");
    add(MediaKind::Videos, "/v/Outro.wmv");
    add(MediaKind::Videos, "/v/Menu.SWF");
    add(MediaKind::Videos, "/v/Intro.mpeg");
    // Music and sound lists come out sorted, while the video list keeps the order of adding, outro
    // before intro.
    EXPECT_EQ(p.keywordLists[KwMusic], QStringList({ "ambient", "theme" }));
    EXPECT_EQ(p.keywordLists[KwSounds], QStringList({ "door", "zap" }));
    // The .SWF file, matched regardless of case, feeds the flash list rather than the video list.
    EXPECT_EQ(p.keywordLists[KwFlashVideos], QStringList { "menu" });
    EXPECT_EQ(p.keywordLists[KwVideos], QStringList({ "outro", "intro" }));
    EXPECT_TRUE(doc.session().musicChanged && doc.session().soundsChanged
                && doc.session().videosChanged);
    // None of these adds produced a message.
    EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(MediaPoolTest, AddRefusesFilesWithoutEntryName)
{
    // Both paths give an empty entry name: ".wav" has nothing before its dot, and "ab" loses all
    // of its characters.
    for (const char *path : { "/s/.wav", "/s/ab" }) {
        EXPECT_EQ(add(MediaKind::Sounds, path), -1);
        ASSERT_EQ(msgs.shown.size(), 1);
        // The error text must name the refused path.
        EXPECT_TRUE(msgs.lastText().contains(path)) << msgs.lastText().toStdString();
        EXPECT_EQ(msgs.shown.last().icon, Messages::Icon::Error);
        msgs.shown.clear();
    }
    // A refusal stores nothing and feeds no word list.
    EXPECT_EQ(p.soundPool.count(), 0);
    EXPECT_TRUE(p.keywordLists[KwSounds].isEmpty());
    // The slot a refused file would have taken is still the first free one.
    EXPECT_EQ(add(MediaKind::Sounds, "/s/ok.wav"), 1);
}

TEST_F(MediaPoolTest, AddChecksCapacityForEveryFile)
{
    // Each kind is paired with the text number its full pool reports, so the same capacity check
    // runs for all four.
    const struct
    {
        MediaKind kind;
        int text;
    } kinds[] = { { MediaKind::Images, 149 },
                  { MediaKind::Music, 146 },
                  { MediaKind::Sounds, 148 },
                  { MediaKind::Videos, 180 } };
    for (const auto &k : kinds) {
        MediaPool &pool = p.pool(k.kind);
        // Fills slots 1 to kMediaEntries-1, leaving only the last slot free.
        for (int i = 1; i < kMediaEntries; ++i)
            pool.fill(i, QStringLiteral("e%1").arg(i));
        msgs.shown.clear();
        // One slot left: the first file of a selection fits, the next does not.
        EXPECT_EQ(add(k.kind, "/x/last.wav"), kMediaEntries);
        EXPECT_EQ(add(k.kind, "/x/more.wav"), -1);
        ASSERT_EQ(msgs.shown.size(), 1);
        EXPECT_EQ(msgs.lastText(), uiTextNumber(k.text));
        EXPECT_EQ(msgs.shown.last().caption, uiText(UiText::Error));
        // findFirst reports an absent name as 0, whereas the find functions return -1.
        EXPECT_EQ(pool.findFirst("more"), 0);
    }
    // Pins the English wording of one capacity text.
    EXPECT_EQ(uiText(UiText::YouNeedMoreThan15000Images), "You need more than 15000 Images??????");
}

TEST_F(MediaPoolTest, FindTakesHighestSlotRemoveTakesFirst)
{
    // Two entries share the name clip, in slots 3 and 7, with different folders so the survivor
    // can be told apart.
    p.soundPool.fill(3, "clip")->folder = "/a/clip.wav";
    p.soundPool.fill(7, "clip")->folder = "/b/clip.wav";
    p.soundPool.fill(9, "other");
    // Name lookup ignores case and returns the highest matching slot.
    EXPECT_EQ(findMediaByName(p.soundPool, "CLIP"), 7);
    // File lookup goes through the entry name, so any extension of the same base name matches:
    // Clip.MPEG finds clip just as clip.wav does.
    EXPECT_EQ(findMediaByFile(p.soundPool, "Clip.MPEG"), 7);
    EXPECT_EQ(findMediaByFile(p.soundPool, "clip.wav"), 7);
    EXPECT_EQ(findMediaByName(p.soundPool, "missing"), -1);
    EXPECT_EQ(findMediaByFile(p.soundPool, "missing.wav"), -1);

    // Removal by name, also case-insensitive, takes the lowest matching slot, 3, and leaves slot 7
    // with its folder.
    EXPECT_TRUE(
        removeMedia(writableProject(doc), doc.session(), MediaKind::Sounds, "Clip").removed);
    EXPECT_FALSE(p.soundPool.isUsed(3));
    EXPECT_EQ(p.soundPool.at(7).folder, "/b/clip.wav");
    EXPECT_EQ(findMediaByName(p.soundPool, "clip"), 7);

    // A four-letter extension is found again by the file name it came from.
    const int slot = add(MediaKind::Videos, "/v/Movie.mpeg");
    // Movie.mpeg gives the entry name movie, and a lookup by that same file name leads back to the
    // slot add returned.
    EXPECT_EQ(findMediaByFile(p.videoPool, "Movie.mpeg"), slot);
}

TEST_F(MediaPoolTest, RemovingAnUnknownNameChangesNothing)
{
    // Cleared so that the check below shows a failed removal does not set it.
    doc.session().imagesChanged = false;
    // References to a name with no pool entry are set up to show that none of them is cleared.
    p.loadingImage = "ghost";
    p.rooms.fill(1, "Hall")->mainimage = "ghost";
    const MediaRemoval r =
        removeMedia(writableProject(doc), doc.session(), MediaKind::Images, "ghost");
    EXPECT_FALSE(r.removed);
    EXPECT_FALSE(doc.session().imagesChanged);
    EXPECT_EQ(p.loadingImage, "ghost");
    EXPECT_EQ(p.rooms.at(1).mainimage, "ghost");
}

TEST_F(MediaPoolTest, RemovingAnImageClearsEveryReference)
{
    add(MediaKind::Images, "/p/Tree.png");
    add(MediaKind::Images, "/p/rock.png");
    doc.session().imagesChanged = false;
    // References in mixed case all match Tree, because clearing compares names without regard to
    // case.
    p.loadingImage = "TREE";
    p.textSceneImage = "Tree";

    // Item 4 holds the name in one frame's image field and rock in another, so it is the only item
    // reported as changed.
    ItemDefinition *shown = p.items.fill(4, "Key");
    shown->frame[2][5][1] = "tree";
    shown->frame[2][5][2] = "playsound(tree)"; // script line stays
    shown->frame[2][6][1] = "rock";
    // Item 5 refers only to rock, so it must not appear in changedItems.
    p.items.fill(5, "Coin")->frame[1][1][1] = "rock";
    p.mousecursor.frame[10][25] = "Tree";
    p.mousecursor.frame[1][1] = "rock";

    CharacterDefinition *c = p.characters.fill(2, "Hero");
    c->frame[36][30].image1 = "tree";
    c->frame[36][30].image2 = "tree";
    // scriptLine is not an image reference and keeps its text, while both image fields of the
    // frame are cleared.
    c->frame[1][1].scriptLine = "tree";
    ObjectDefinition *o = p.objects.fill(3000, "Bush");
    o->frame[10][30].image1 = "rock";
    // Only the field matching the removed name is cleared; image1 keeps rock.
    o->frame[10][30].image2 = "TrEe";
    // Both images of this room are cleared; the other room's rock stays.
    Room *room = p.rooms.fill(1000, "Forest");
    room->mainimage = "tree";
    room->paraimage = "tree";
    Room *other = p.rooms.fill(1, "Cave");
    other->mainimage = "rock";

    // Cached pictures of every editor, one of the editor's own and another
    // picture.
    CpuTextureStore store;
    // The loader returns a small image for any file, so every cacheImage call below succeeds.
    ImageCache cache(
        &store, [](const QString &, QString *) { return QImage(2, 2, QImage::Format_ARGB32); });
    // The case of the picture name varies, as in cha_TREE and mou_Tree, so the release ignores
    // case after the prefix.
    for (const char *name :
         { "roo_tree", "obj_tree", "cha_TREE", "ite_tree", "mou_Tree", "sys_tree", "roo_rock" })
        ASSERT_NE(cache.cacheImage(name, "/p/x.png"), -1) << name;

    const MediaRemoval r =
        removeMedia(writableProject(doc), doc.session(), MediaKind::Images, "Tree", &cache);
    EXPECT_TRUE(r.removed);
    EXPECT_TRUE(doc.session().imagesChanged);
    EXPECT_EQ(p.imagePool.count(), 1);
    // changedItems lists the items whose frames lost a reference; mouseChanged reports the same
    // for the cursor.
    EXPECT_EQ(r.changedItems, QList<int> { 4 });
    EXPECT_TRUE(r.mouseChanged);

    EXPECT_EQ(p.loadingImage, "");
    EXPECT_EQ(p.textSceneImage, "");
    EXPECT_EQ(shown->frame[2][5][1], "");
    EXPECT_EQ(shown->frame[2][5][2], "playsound(tree)");
    EXPECT_EQ(shown->frame[2][6][1], "rock");
    EXPECT_EQ(p.items.at(5).frame[1][1][1], "rock");
    EXPECT_EQ(p.mousecursor.frame[10][25], "");
    EXPECT_EQ(p.mousecursor.frame[1][1], "rock");
    EXPECT_EQ(c->frame[36][30].image1, "");
    EXPECT_EQ(c->frame[36][30].image2, "");
    EXPECT_EQ(c->frame[1][1].scriptLine, "tree");
    EXPECT_EQ(o->frame[10][30].image1, "rock");
    EXPECT_EQ(o->frame[10][30].image2, "");
    EXPECT_EQ(room->mainimage, "");
    EXPECT_EQ(room->paraimage, "");
    EXPECT_EQ(other->mainimage, "rock");

    // Five cached pictures were released, and the store keeps the two left over, sys_tree and
    // roo_rock.
    EXPECT_EQ(r.releasedImages, 5);
    EXPECT_EQ(store.count(), 2);
    EXPECT_NE(cache.findImage("sys_tree"), -1);
    EXPECT_NE(cache.findImage("roo_rock"), -1);
    for (const char *name : { "roo_tree", "obj_tree", "cha_TREE", "ite_tree", "mou_Tree" })
        EXPECT_EQ(cache.findImage(name), -1) << name;
}

TEST_F(MediaPoolTest, ImagePoolChangesLetTheCacheRetryMissingPictures)
{
    CpuTextureStore store;
    // This loader returns a null image, so every load fails and leaves a missing mark on the cache
    // key.
    ImageCache cache(&store, [](const QString &, QString *) { return QImage(); });
    // The key joins the prefix and the name with an underscore, giving roo_later.
    EXPECT_EQ(cache.lookupOrLoad("roo", "later", p.imagePool), -1);
    ASSERT_TRUE(cache.isMissing("roo_later"));
    // A sound of that name is no picture: the mark stays.
    add(MediaKind::Sounds, "/s/later.wav", &cache);
    EXPECT_TRUE(cache.isMissing("roo_later"));
    // Adding an image whose entry name, later, matches the marked name clears the mark, though the
    // file name uses another case.
    add(MediaKind::Images, "/p/Later.png", &cache);
    EXPECT_FALSE(cache.isMissing("roo_later"));

    cache.markMissing("obj_gone", "File not found");
    // Removing an image clears even the marks for other names, such as obj_gone.
    removeMedia(writableProject(doc), doc.session(), MediaKind::Images, "later", &cache);
    EXPECT_FALSE(cache.isMissing("obj_gone"));
}

TEST_F(MediaPoolTest, RemovingSoundsMusicAndVideosUpdatesWordLists)
{
    add(MediaKind::Sounds, "/s/Steps.wav");
    add(MediaKind::Sounds, "/s/bell.wav");
    CharacterDefinition *hero = p.characters.fill(1, "Hero");
    // walksound holds the name in capitals; removal clears it without regard to case but leaves
    // script lines that mention it.
    hero->walksound = "STEPS";
    hero->frame[1][1].scriptLine = "playsound(steps)";
    CharacterDefinition *dog = p.characters.fill(300, "Dog");
    // Another character's walksound names bell and is left untouched.
    dog->walksound = "bell";
    doc.session().soundsChanged = false;
    removeMedia(writableProject(doc), doc.session(), MediaKind::Sounds, "steps");
    EXPECT_TRUE(doc.session().soundsChanged);
    EXPECT_EQ(hero->walksound, "");
    EXPECT_EQ(hero->frame[1][1].scriptLine, "playsound(steps)");
    EXPECT_EQ(dog->walksound, "bell");
    // The word list loses steps and keeps bell.
    EXPECT_EQ(p.keywordLists[KwSounds], QStringList { "bell" });

    add(MediaKind::Music, "/m/theme.ogg");
    doc.session().musicChanged = false;
    removeMedia(writableProject(doc), doc.session(), MediaKind::Music, "Theme");
    EXPECT_TRUE(doc.session().musicChanged);
    EXPECT_TRUE(p.keywordLists[KwMusic].isEmpty());
    // Removing the only music entry empties both the pool and its word list.
    EXPECT_EQ(p.musicPool.count(), 0);

    add(MediaKind::Videos, "/v/intro.wmv");
    add(MediaKind::Videos, "/v/menu.swf");
    // Same name in the other list: only the list the entry fed loses it.
    p.keywordLists.add(KwFlashVideos, "intro");
    removeMedia(writableProject(doc), doc.session(), MediaKind::Videos, "intro");
    EXPECT_TRUE(p.keywordLists[KwVideos].isEmpty());
    EXPECT_EQ(p.keywordLists[KwFlashVideos], QStringList({ "menu", "intro" }));
    // menu came from a .swf file, so its removal takes it from the flash list.
    removeMedia(writableProject(doc), doc.session(), MediaKind::Videos, "menu");
    EXPECT_EQ(p.keywordLists[KwFlashVideos], QStringList { "intro" });
    EXPECT_EQ(p.videoPool.count(), 0);
}

TEST_F(MediaPoolTest, StatusBarTexts)
{
    // Image slots are spread out, 10 through 120, to show that the text counts used slots rather
    // than the highest slot.
    for (int i = 1; i <= 12; ++i)
        p.imagePool.fill(i * 10, QStringLiteral("i%1").arg(i));
    for (int i = 1; i <= 3; ++i)
        p.musicPool.fill(i, QStringLiteral("m%1").arg(i));
    for (int i = 1; i <= 40; ++i)
        p.soundPool.fill(i, QStringLiteral("s%1").arg(i));
    // Counts are joined with " |", and kinds with no entries are included.
    EXPECT_EQ(mediaCountsText(p), "Images: 12 |Music: 3 |Sounds: 40 |Video: 0");

    p.items.fill(1000, "Key");
    p.objects.fill(1, "Bush");
    p.objects.fill(2, "Tree");
    p.characters.fill(300, "Hero");
    // Cutscenes are counted under the Script label.
    for (int i = 1; i <= 5; ++i)
        p.cutscenes.fill(i * 1000, QStringLiteral("s%1").arg(i));
    EXPECT_EQ(elementCountsText(p), "Item: 1 |Object: 2 |Character: 1 |Script: 5 |Room: 0");

    // Switching the UI language changes the labels; English is set again afterwards.
    setUiLanguage("DE");
    EXPECT_EQ(mediaCountsText(p), "Bilder: 12 |Musik: 3 |Sounds: 40 |Video: 0");
    setUiLanguage("EN");
}

TEST(MediaTrees, RootIndexAndProjectTreeLookup)
{
    Tree tree;
    for (int i = 1; i <= 5; ++i)
        tree.addRoot(QStringLiteral("root%1").arg(i), kFolderImageIndex);
    // A chain of folders nine levels deep under the fourth root.
    std::vector<TreeNode *> chain { tree.root(3) };
    for (int level = 1; level <= 9; ++level)
        chain.push_back(
            tree.addChild(chain.back(), QStringLiteral("f%1").arg(level), kFolderImageIndex));
    TreeNode *hall = tree.addChild(tree.root(4), "Hall", 5);
    tree.addChild(tree.root(3), "Bush", 3);

    // nodeRootIndex gives the index of the root a node lies under, the root itself included.
    EXPECT_EQ(nodeRootIndex(tree, tree.root(2)), 2);
    EXPECT_EQ(nodeRootIndex(tree, hall), 4);
    EXPECT_EQ(nodeRootIndex(tree, chain[8]), 3);
    EXPECT_EQ(nodeRootIndex(tree, chain[9]), 0); // deeper than level 8
    // A null node also yields 0.
    EXPECT_EQ(nodeRootIndex(tree, nullptr), 0);

    // gamepoolContains matches the node text without regard to case, but it needs the whole text
    // and the exact image index, and an empty tree holds nothing.
    EXPECT_TRUE(gamepoolContains(tree, "HALL", 5));
    EXPECT_TRUE(gamepoolContains(tree, "bush", 3));
    EXPECT_FALSE(gamepoolContains(tree, "Hall", 3)); // another kind of node
    EXPECT_FALSE(gamepoolContains(tree, "Hal", 5));
    EXPECT_FALSE(gamepoolContains(Tree(), "Hall", 5));
}
