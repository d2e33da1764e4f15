#include "model/format/treetext.h"

#include <gtest/gtest.h>

using namespace bramblet;

namespace {

// The project tree's five empty roots.
Tree projectRoots()
{
    Tree t;
    for (const char *caption : { "CHARACTERS", "SCRIPTS", "ITEMS", "OBJECTS", "ROOMS" })
        t.addRoot(caption, TreeImage::folder);
    return t;
}

// A compact picture of a tree for comparisons: "caption/image" per node,
// children in brackets.
QString shape(const TreeNode *n)
{
    QString s = n->text + u'/' + QString::number(n->imageIndex);
    if (!n->children.empty()) {
        QStringList kids;
        for (const auto &c : n->children)
            kids << shape(c.get());
        s += u'[' + kids.join(u',') + u']';
    }
    return s;
}

QString shape(const Tree &t)
{
    QStringList roots;
    for (int i = 0; i < t.rootCount(); ++i)
        roots << shape(t.root(i));
    return roots.join(u' ');
}

} // namespace

TEST(TreeFile, EmptyRootsSaveAsOneLineEachAndLoadBack)
{
    Tree media;
    for (const char *caption : { "IMAGES", "MUSIC", "SOUNDS", "VIDEO" })
        media.addRoot(caption, TreeImage::folder);
    const QStringList lines = treeToLines(media);
    EXPECT_EQ(lines, QStringList({ "11IMAGES", "11MUSIC", "11SOUNDS", "11VIDEO" }));

    Tree loaded;
    loaded.addRoot("stale", 4);
    ASSERT_TRUE(treeFromLines(lines, loaded));
    EXPECT_EQ(shape(loaded), shape(media));
    EXPECT_EQ(loaded.root(3)->selectedIndex, TreeImage::folder);
}

TEST(TreeFile, RoundTripKeepsOrderNestingCaptionsAndKinds)
{
    Tree t = projectRoots();
    TreeNode *rooms = t.root(4);
    TreeNode *outside = t.addChild(rooms, "Outside", TreeImage::folder);
    TreeNode *forest = t.addChild(outside, "Forest", TreeImage::folder);
    t.addChild(forest, "Clearing", TreeImage::room);
    t.addChild(outside, "Garden", TreeImage::room);
    t.addChild(rooms, "Hall", TreeImage::room);
    t.addChild(t.root(0), "Hero", TreeImage::character);
    // Captions are kept as they are, digits and quotes included.
    t.addChild(t.root(1), "07 \"Intro\" Äpfel", TreeImage::script);

    const QStringList lines = treeToLines(t);
    EXPECT_EQ(lines,
              QStringList({ "11CHARACTERS", "\"15Hero", "11SCRIPTS", "\"0007 \"Intro\" Äpfel",
                            "11ITEMS", "11OBJECTS", "11ROOMS", "\"11Outside", "\"\"11Forest",
                            "\"\"\"05Clearing", "\"\"05Garden", "\"05Hall" }));

    Tree loaded;
    ASSERT_TRUE(treeFromLines(lines, loaded));
    EXPECT_EQ(shape(loaded), shape(t));
    EXPECT_EQ(treeToLines(loaded), lines);
}

TEST(TreeFile, LoadPlacesDepthJumpsUnderTheCurrentNode)
{
    struct Case
    {
        const char *what;
        QStringList lines;
        QString expected;
    };
    const Case cases[] = {
        { "a jump from depth 1 to 3 goes directly under the depth-1 node",
          { "11ROOMS", "\"11A", "\"\"\"05Deep", "\"\"\"05Deeper" },
          "ROOMS/11[A/11[Deep/5,Deeper/5]]" },
        { "a shallower line climbs one level per depth step",
          { "11ROOMS", "\"11A", "\"\"11B", "\"\"\"05C", "\"05D", "11OBJECTS", "\"03Chair" },
          "ROOMS/11[A/11[B/11[C/5]],D/5] OBJECTS/11[Chair/3]" },
        // After a jump the recorded depth is deeper than the node really
        // is, so climbing back overshoots by the size of the jump.
        { "climbing after a jump counts the written depths",
          { "11ROOMS", "\"11A", "\"\"\"05Deep", "\"05Next" },
          "ROOMS/11[A/11[Deep/5]] Next/5" },
    };
    for (const Case &c : cases) {
        Tree t;
        ASSERT_TRUE(treeFromLines(c.lines, t)) << c.what;
        EXPECT_EQ(shape(t), c.expected) << c.what;
    }
}

TEST(TreeFile, LoadCutsLongCaptions)
{
    Tree t;
    ASSERT_TRUE(treeFromLines({ "11ROOMS", "\"05" + QString(1200, u'x') }, t));
    EXPECT_EQ(t.root(0)->child(0)->text.size(), 997);
}

TEST(TreeFile, DamagedLinesChangeNothingAndNameTheLine)
{
    struct Case
    {
        QStringList lines;
        int badLine;
        bool mergeToo; // a merge reads no root line, so damage there is none
    };
    const Case cases[] = {
        { { "11ROOMS", "\"x5Hall" }, 2, true },
        { { "11ROOMS", "\"05Hall", "" }, 3, false },
        { { "11ROOMS", "\"\"\"" }, 2, true },
        { { "11ROOMS", "\"5" }, 2, true },
        // The first line of a tree is its first root: a quote there is damage.
        { { "\"11ROOMS" }, 1, false },
    };
    for (const Case &c : cases) {
        Tree t = projectRoots();
        const QString before = shape(t);
        const TreeReadResult load = treeFromLines(c.lines, t);
        EXPECT_FALSE(load.ok) << c.lines.join('|').toStdString();
        EXPECT_EQ(load.line, c.badLine);
        EXPECT_TRUE(load.error.contains(QString::number(c.badLine))) << load.error.toStdString();
        EXPECT_EQ(shape(t), before);

        if (!c.mergeToo)
            continue;
        const TreeReadResult merge = mergeTreeFile(c.lines, t);
        EXPECT_FALSE(merge.ok);
        EXPECT_EQ(merge.line, c.badLine);
        EXPECT_EQ(shape(t), before);
    }
}

TEST(TreeFile, MergeSkipsKnownLeavesAndNumbersFolders)
{
    Tree t = projectRoots();
    TreeNode *rooms = t.root(4);
    t.addChild(rooms, "Hall", TreeImage::room);
    TreeNode *outside = t.addChild(rooms, "Outside", TreeImage::folder);
    t.addChild(outside, "Garden", TreeImage::room);
    t.addChild(t.root(3), "Chair", TreeImage::object);
    // A folder "Outside2" exists already, so the next free number is 3.
    t.addChild(t.root(3), "Outside2", TreeImage::folder);

    const QStringList file = {
        "11CHARACTERS", "11SCRIPTS", "11ITEMS", "11OBJECTS",
        "\"03chair", // known object: skipped
        "\"05Chair", // a room named like an object: another kind, added
        "11ROOMS",
        "\"05HALL", // known room (case ignored): skipped, depth stays 0
        "\"11Outside", // known folder: added, and as Outside2 is a folder too, as Outside3
        "\"\"05garden", // known room anywhere in the tree: skipped
        "\"\"05Pond", // new: goes under the new folder
        "\"\"05Garden", // skipped at the same depth
        "\"05Cellar", // new, one level up: under ROOMS
        "\"11outside", // a second equal folder also gets "2"
        "\"\"05Lake",
    };
    ASSERT_TRUE(mergeTreeFile(file, t));
    EXPECT_EQ(treeToLines(t),
              QStringList({ "11CHARACTERS", "11SCRIPTS", "11ITEMS", "11OBJECTS", "\"03Chair",
                            "\"11Outside2", "\"05Chair", "11ROOMS", "\"05Hall", "\"11Outside",
                            "\"\"05Garden", "\"11Outside3", "\"\"05Pond", "\"05Cellar",
                            "\"11outside3", "\"\"05Lake" }));
}

TEST(TreeFile, MergeFolderSuffixStartsAtTwo)
{
    Tree t = projectRoots();
    t.addChild(t.root(4), "Town", TreeImage::folder);
    ASSERT_TRUE(mergeTreeFile({ "11CHARACTERS", "11SCRIPTS", "11ITEMS", "11OBJECTS", "11ROOMS",
                                "\"11TOWN", "\"\"05Market", "\"11Town", "\"05Inn" },
                              t));
    EXPECT_EQ(shape(t.root(4)), "ROOMS/11[Town/11,TOWN2/11[Market/5],Town2/11,Inn/5]");
}

TEST(TreeFile, MergeAddsNodesAfterTheExistingChildrenAndOnlyIntoItsCategories)
{
    Tree media;
    for (const char *caption : { "IMAGES", "MUSIC" })
        media.addRoot(caption, TreeImage::folder);
    media.addChild(media.root(0), "tree", TreeImage::image);
    // Root lines are not read: whatever they say, they select the next
    // category; a root the tree lacks takes its lines with it.
    ASSERT_TRUE(mergeTreeFile({ "11IMAGES", "\"04bush", "\"04TREE", "xxMUSIC", "\"02theme",
                                "11SOUNDS", "\"06door" },
                              media));
    EXPECT_EQ(shape(media), "IMAGES/11[tree/4,bush/4] MUSIC/11[theme/2]");

    // A depth jump followed by a shallower line climbs no further than the
    // category: no new root appears.
    ASSERT_TRUE(mergeTreeFile({ "11IMAGES", "\"\"\"04deep", "\"04shallow", "\"\"04under" },
                              media));
    EXPECT_EQ(media.rootCount(), 2);
    EXPECT_EQ(shape(media.root(0)), "IMAGES/11[tree/4,bush/4,deep/4,shallow/4[under/4]]");
}

TEST(TreeFile, FindTreeNode)
{
    Tree t;
    TreeNode *images = t.addRoot("IMAGES", TreeImage::folder);
    TreeNode *folder = t.addChild(images, "Hall", TreeImage::folder);
    TreeNode *picture = t.addChild(folder, "hall", TreeImage::image);
    TreeNode *umlaut = t.addChild(images, "Äpfel", TreeImage::image);

    EXPECT_EQ(findTreeNode(&t, "HALL", TreeImage::folder), folder);
    EXPECT_EQ(findTreeNode(&t, "Hall", TreeImage::image), picture);
    EXPECT_EQ(findTreeNode(&t, "images", TreeImage::folder), images);
    EXPECT_EQ(findTreeNode(&t, "Äpfel", TreeImage::image), umlaut);
    EXPECT_EQ(findTreeNode(&t, "äpfel", TreeImage::image), nullptr); // ASCII folding only
    EXPECT_EQ(findTreeNode(&t, "", TreeImage::folder), nullptr);
    EXPECT_EQ(findTreeNode(nullptr, "hall", TreeImage::image), nullptr);
    EXPECT_EQ(findTreeNode(&t, "hall", TreeImage::sound), nullptr);

    // The first in index order wins.
    TreeNode *second = t.addChild(images, "HALL", TreeImage::image);
    EXPECT_EQ(findTreeNode(&t, "hall", TreeImage::image), picture);
    t.remove(folder);
    EXPECT_EQ(findTreeNode(&t, "hall", TreeImage::image), second);
}

TEST(Tree, LevelsIndexesAndCopies)
{
    Tree t = projectRoots();
    TreeNode *a = t.addChild(t.root(4), "A", TreeImage::folder);
    TreeNode *b = t.addChild(a, "B", TreeImage::room);
    TreeNode *c = t.addSibling(b, "C", TreeImage::room);
    EXPECT_EQ(b->level(), 2);
    EXPECT_EQ(c->index(), 1);
    EXPECT_EQ(c->topAncestor(), t.root(4));
    EXPECT_EQ(t.indexOfRoot(t.root(4)), 4);
    EXPECT_EQ(t.indexOfRoot(a), -1);
    EXPECT_EQ(t.nodeCount(), 8);

    Tree copy = t;
    t.remove(a);
    EXPECT_EQ(t.nodeCount(), 5);
    EXPECT_EQ(copy.nodeCount(), 8);
    EXPECT_EQ(copy.root(4)->child(0)->child(1)->parent, copy.root(4)->child(0));
}
