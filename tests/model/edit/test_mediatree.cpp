/*
 * Tests the media tree operations built on the pools: adding a selection of files with its
 * duplicate, name and capacity checks, deleting entries and folders, creating, nesting and
 * renaming folders, moving, cutting and pasting nodes, and the handover text of a node. Each
 * MediaTreeTest starts from a project whose media tree has been reset to one root per media kind.
 * The operations are called through the ProjectDocument so their change notices, modified flag and
 * messages can be observed. RecordingMessages records each message instead of showing it, answers
 * questions from a queued list, and can run a hook just before showing. MediaTreeState is passed
 * to the operations and holds the cut node until a paste or delete clears it.
 */
#include "model/document/projectdocument.h"
#include "model/edit/imagecache.h"
#include "model/edit/mediatree.h"
#include "model/edit/projectreset.h"
#include "model/format/treetext.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

#include "support/writableproject.h"
#include <gtest/gtest.h>
#include <ostream>

using namespace bramblet;

namespace {

class MediaTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // UI texts are compared as English strings.
        setUiLanguage(QStringLiteral("EN"));
        resetMediaTree(project); // IMAGES, MUSIC, SOUNDS, VIDEO
    }
    // The MediaKind value is the root's position, matching the order checked in RootsInTheirOrder.
    TreeNode *root(MediaKind k) { return tree.root(int(k)); }
    // Renders one line per node; the number of leading quote marks follows the node's depth, as
    // the nested folder contents show.
    QStringList lines() const { return treeToLines(tree); }

    ProjectDocument document;
    // document must come before project and tree, which bind into it in declaration order.
    Project &project = writableProject(document);
    Tree &tree = project.mediaTree;
    // Holds the cut node between cutMediaNode and the paste or delete that clears it.
    MediaTreeState state;
    RecordingMessages messages;
};

// The state of the document when a message is shown.
struct StateAtShowing
{
    // Whether a change was running, and whether the project was marked modified.
    bool changing, modified;
    qsizetype told; // notices told so far
    // The defaulted comparison and the stream operator let EXPECT_EQ compare lists of these and
    // print them on failure.
    bool operator==(const StateAtShowing &) const = default;
    friend std::ostream &operator<<(std::ostream &os, const StateAtShowing &s)
    {
        return os << "{changing " << s.changing << ", modified " << s.modified << ", told "
                  << s.told << '}';
    }
};

} // namespace

TEST_F(MediaTreeTest, RootsInTheirOrder)
{
    // resetMediaTree leaves the four roots and no children.
    EXPECT_EQ(lines(),
              (QStringList { QStringLiteral("11IMAGES"), QStringLiteral("11MUSIC"),
                             QStringLiteral("11SOUNDS"), QStringLiteral("11VIDEO") }));
}

TEST_F(MediaTreeTest, DuplicatesInOneSelectionAreRefusedWithOneMessage)
{
    // Tree.PNG and tree.png give the same entry name, tree; the first keeps its place and the
    // second is refused.
    const auto out = addMediaFiles(document, MediaKind::Images,
                                   { QStringLiteral("/c/Bush.gif"), QStringLiteral("/a/Tree.PNG"),
                                     QStringLiteral("/b/tree.png") },
                                   nullptr, messages);
    EXPECT_EQ(out.added, 2);
    // refused lists lowercased entry names, not paths.
    EXPECT_EQ(out.refused, QStringList { QStringLiteral("tree") });
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("tree already exists."));
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(messages.shown[0].icon, Messages::Icon::Error);

    // The pool name is lowercase but lookup ignores case; the stored folder shows that the first
    // path won.
    const int slot = findMediaByName(project.imagePool, QStringLiteral("TREE"));
    ASSERT_GT(slot, 0);
    EXPECT_EQ(project.imagePool.at(slot).folder, QStringLiteral("/a/Tree.PNG"));
    // The tree shows display names in their original case and sorted: Bush comes before Tree.
    EXPECT_EQ(lines(),
              (QStringList { QStringLiteral("11IMAGES"), QStringLiteral("\"04Bush"),
                             QStringLiteral("\"04Tree"), QStringLiteral("11MUSIC"),
                             QStringLiteral("11SOUNDS"), QStringLiteral("11VIDEO") }));
    // The node of the last chosen file is selected after the refusal.
    ASSERT_NE(out.select, nullptr);
    EXPECT_EQ(out.select->text, QStringLiteral("Tree"));
    // Adding part of a selection still marks the document modified.
    EXPECT_TRUE(document.isModified());
}

TEST_F(MediaTreeTest, DisplayNameAndPoolNameAgreeForEveryExtension)
{
    struct Case
    {
        MediaKind kind;
        const char *path, *display;
    };
    // Extensions of two, four and more letters, and a name with an inner dot, are all cut at the
    // last dot; the display name keeps its case.
    const Case cases[] = {
        { MediaKind::Music, "/m/song.xm", "song" },
        { MediaKind::Music, "/m/Theme.It", "Theme" },
        { MediaKind::Videos, "/v/movie.mpeg", "movie" },
        { MediaKind::Videos, "/v/Intro.avi", "Intro" },
        { MediaKind::Sounds, "/s/Step.flac", "Step" },
        { MediaKind::Images, "/i/a.b.png", "a.b" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const auto out =
            addMediaFiles(document, c.kind, { QLatin1String(c.path) }, nullptr, messages);
        ASSERT_EQ(out.added, 1);
        EXPECT_EQ(out.select->text, QLatin1String(c.display));
        // Deleting the node must find its pool entry again.
        project.silentDelete = true;
        EXPECT_TRUE(deleteMediaNode(document, state, out.select, messages).deleted);
        // An empty pool afterwards shows that the display name led back to the pool entry.
        EXPECT_EQ(project.pool(c.kind).count(), 0);
    }
}

TEST_F(MediaTreeTest, TargetFolderFollowsTheSelection)
{
    // Folder numbers run across categories: the second folder, though under IMAGES, is Folder2.
    TreeNode *soundFolder = newMediaFolder(document, state, root(MediaKind::Sounds));
    ASSERT_NE(soundFolder, nullptr);
    EXPECT_EQ(soundFolder->text, QStringLiteral("Folder1"));
    TreeNode *imageFolder = newMediaFolder(document, state, root(MediaKind::Images));
    EXPECT_EQ(imageFolder->text, QStringLiteral("Folder2"));

    // A folder of the same kind receives the files; an entry's folder too.
    auto out = addMediaFiles(document, MediaKind::Sounds, { QStringLiteral("/s/door.wav") },
                             soundFolder, messages);
    // A folder of the sounds kind is used as the target as it stands.
    EXPECT_EQ(out.target, soundFolder);
    // Passing the entry just added resolves to the folder that holds it.
    out = addMediaFiles(document, MediaKind::Sounds, { QStringLiteral("/s/bell.wav") }, out.select,
                        messages);
    EXPECT_EQ(out.target, soundFolder);
    // A selection in another category sends the files to their own root.
    out = addMediaFiles(document, MediaKind::Sounds, { QStringLiteral("/s/wind.ogg") }, imageFolder,
                        messages);
    EXPECT_EQ(out.target, root(MediaKind::Sounds));
    // Rows 3 to 7 start at SOUNDS, after IMAGES, Folder2 and MUSIC; bell and door sit one level
    // deeper under Folder1, while wind is at root level.
    EXPECT_EQ(lines().mid(3, 5),
              (QStringList { QStringLiteral("11SOUNDS"), QStringLiteral("\"11Folder1"),
                             QStringLiteral("\"\"06bell"), QStringLiteral("\"\"06door"),
                             QStringLiteral("\"06wind") }));
    EXPECT_TRUE(messages.shown.isEmpty());
    // Each of the three added sounds fed the sound word list.
    EXPECT_EQ(project.keywordLists[KwSounds].size(), 3);
}

TEST_F(MediaTreeTest, CapacityIsCheckedBeforeEveryFile)
{
    // All slots but the last are taken, each with a folder set.
    for (int i = 1; i < kMediaEntries; ++i)
        project.soundPool.fill(i, QStringLiteral("s%1").arg(i))->folder = QStringLiteral("/x");
    const auto out = addMediaFiles(document, MediaKind::Sounds,
                                   { QStringLiteral("/a/one.wav"), QStringLiteral("/a/two.wav"),
                                     QStringLiteral("/a/three.wav") },
                                   nullptr, messages);
    // Only one.wav fits; two.wav and three.wav give a single message between them.
    EXPECT_EQ(out.added, 1);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, uiText(UiText::YouHaveAddedMoreThe15000));
    // mediaPoolFull reports the pool full once its last slot is taken.
    EXPECT_TRUE(mediaPoolFull(project, MediaKind::Sounds));
}

// A message box runs an event loop, in which a timer's edit (the script
// window storing the author's text back) must not meet a running change:
// the errors the change held, a file that leaves no entry name and then the
// pool-full error, come in the order they arose once the edit has told its
// one notice and marked the project modified, still before the refusal of
// the duplicate that came first in the selection.
TEST_F(MediaTreeTest, ThePoolFullErrorComesAfterTheEditHasTold)
{
    // The pool again has one free slot; s7 is among the names already taken, so S7.wav duplicates
    // it in another case.
    for (int i = 1; i < kMediaEntries; ++i)
        project.soundPool.fill(i, QStringLiteral("s%1").arg(i))->folder = QStringLiteral("/x");
    // Saving clears the modified flag, so the state at showing time proves that the add set it
    // again.
    document.notify(ProjectChange::ProjectSaved);
    // Listeners attach after the save, so its notice is not counted.
    QList<ProjectChange::Kind> told;
    QObject::connect(&document, &ProjectDocument::changed,
                     [&](const ProjectChange &change) { told << change.kind; });
    QList<StateAtShowing> atShowing;
    // Runs before each message is shown and records the document's state at that moment.
    messages.beforeShowing = [&] {
        atShowing << StateAtShowing { document.isChanging(), document.isModified(), told.size() };
    };
    // The selection holds a duplicate, a file with no entry name, one file that fits and one that
    // overflows.
    const auto out = addMediaFiles(document, MediaKind::Sounds,
                                   { QStringLiteral("/b/S7.wav"), QStringLiteral("/a/.wav"),
                                     QStringLiteral("/a/one.wav"), QStringLiteral("/a/two.wav") },
                                   nullptr, messages);
    EXPECT_EQ(out.added, 1);
    EXPECT_GT(findMediaByName(project.soundPool, QStringLiteral("one")), 0);
    // The whole selection tells a single MediaChanged notice.
    EXPECT_EQ(told, QList { ProjectChange::MediaChanged });
    QStringList texts;
    for (const RecordingMessages::Shown &s : messages.shown)
        texts << s.text;
    EXPECT_EQ(texts,
              (QStringList { uiText(UiText::FileCannotBeAdded).arg(QStringLiteral("/a/.wav")),
                             uiText(UiText::YouHaveAddedMoreThe15000),
                             QStringLiteral("S7 already exists.") }));
    // All three messages met a finished change, a modified project and the one notice already
    // told.
    EXPECT_EQ(atShowing, QList<StateAtShowing>(3, StateAtShowing { false, true, 1 }));
}

TEST_F(MediaTreeTest, AddingPicturesLetsTheCacheRetryWhatItFoundMissing)
{
    CpuTextureStore store;
    // The loader returns a null image, so the lookup below fails and marks roo_Bush missing.
    ImageCache cache(&store, [](const QString &, QString *) { return QImage(); });
    // The room view asked for a picture before the author added it.
    EXPECT_EQ(cache.lookupOrLoad(QStringLiteral("roo"), QStringLiteral("Bush"), project.imagePool),
              -1);
    ASSERT_TRUE(cache.isMissing(QStringLiteral("roo_Bush")));

    // The cache passed to addMediaFiles has its mark cleared for the new picture's name.
    addMediaFiles(document, MediaKind::Images, { QStringLiteral("/i/Bush.png") }, nullptr, messages,
                  &cache);
    EXPECT_FALSE(cache.isMissing(QStringLiteral("roo_Bush")));
}

TEST_F(MediaTreeTest, DeletingAFolderRemovesEveryEntryAndItsReferences)
{
    TreeNode *folder = newMediaFolder(document, state, root(MediaKind::Sounds));
    addMediaFiles(document, MediaKind::Sounds,
                  { QStringLiteral("/s/step.wav"), QStringLiteral("/s/door.wav") }, folder,
                  messages);
    // Hero's walksound refers to Step in another case, to check that references go with the
    // folder.
    project.characters.fill(4, QStringLiteral("Hero"))->walksound = QStringLiteral("Step");

    // No keeps everything; the question names the folder.
    messages.answers = { Messages::Answer::No, Messages::Answer::Yes };
    EXPECT_FALSE(deleteMediaNode(document, state, folder, messages).deleted);
    EXPECT_EQ(messages.lastText(),
              QStringLiteral("Delete the subfolder Folder1 and all its entries?"));
    EXPECT_EQ(project.soundPool.count(), 2);

    // A cut inside the folder must be dropped when the folder goes.
    cutMediaNode(tree, state, folder->child(0));
    const auto out = deleteMediaNode(document, state, folder, messages);
    EXPECT_TRUE(out.deleted);
    EXPECT_EQ(project.soundPool.count(), 0);
    EXPECT_TRUE(project.characters.at(4).walksound.isEmpty());
    EXPECT_TRUE(project.keywordLists[KwSounds].isEmpty());
    EXPECT_FALSE(state.cutActive());
    // After a folder is deleted the category root is selected and the handover is free, as for any
    // folder.
    EXPECT_EQ(out.select, root(MediaKind::Sounds));
    EXPECT_EQ(out.handover, QStringLiteral("free"));
    // Roots stay.
    EXPECT_FALSE(deleteMediaNode(document, state, root(MediaKind::Sounds), messages).deleted);

    // An empty folder goes without a question.
    TreeNode *empty = newMediaFolder(document, state, root(MediaKind::Sounds));
    messages.shown.clear();
    // A queued No would keep the folder if a question were asked, so its deletion shows that none
    // was.
    messages.answers = { Messages::Answer::No };
    EXPECT_TRUE(deleteMediaNode(document, state, empty, messages).deleted);
    EXPECT_TRUE(messages.shown.isEmpty());
    // The sounds root is empty again.
    EXPECT_EQ(root(MediaKind::Sounds)->childCount(), 0);
}

TEST_F(MediaTreeTest, DeletingAnEntryAsksWithItsNameAndHandsOverTheNext)
{
    addMediaFiles(document, MediaKind::Music,
                  { QStringLiteral("/m/a.ogg"), QStringLiteral("/m/b.ogg") }, nullptr, messages);
    TreeNode *a = root(MediaKind::Music)->child(0);
    const auto out = deleteMediaNode(document, state, a, messages);
    // The question carries the entry's display name, and the handover names the next sibling, b.
    EXPECT_EQ(messages.lastText(), QStringLiteral("Delete a ?"));
    EXPECT_EQ(out.handover, QStringLiteral("b"));
    EXPECT_EQ(findMediaByName(project.musicPool, QStringLiteral("a")), -1);
    EXPECT_GT(findMediaByName(project.musicPool, QStringLiteral("b")), 0);
}

TEST_F(MediaTreeTest, FoldersNestToLevelSevenOnly)
{
    TreeNode *n = root(MediaKind::Images);
    // Each new folder sits one level below its parent, from 1 to 7 beneath the root at level 0.
    for (int level = 1; level <= 7; ++level) {
        n = newMediaFolder(document, state, n);
        ASSERT_NE(n, nullptr) << level;
        EXPECT_EQ(n->level(), level);
    }
    // An eighth level is refused with nullptr, as is a missing parent.
    EXPECT_EQ(newMediaFolder(document, state, n), nullptr);
    EXPECT_EQ(newMediaFolder(document, state, nullptr), nullptr);
}

TEST_F(MediaTreeTest, FolderRenameCleansAndRefusesClashes)
{
    // The folder is renamed by hand to Sounds, and Walls is a folder in another category, so
    // clashes are checked across the whole tree.
    TreeNode *sounds = newMediaFolder(document, state, root(MediaKind::Sounds));
    sounds->text = QStringLiteral("Sounds");
    newMediaFolder(document, state, root(MediaKind::Images))->text = QStringLiteral("Walls");
    struct Case
    {
        const char *typed, *result;
    };
    // Forbidden characters are dropped from the typed text; a clash, an empty result, "." or ".."
    // keeps the old name, while "..." is allowed.
    const Case cases[] = {
        { "sounds", "Sounds" }, // the clash is the root SOUNDS and the node itself
        { "walls", "Sounds" }, // another folder
        { "Sounds", "Sounds" }, // unchanged
        { "Foot<st>eps?", "Footsteps" }, // forbidden characters go
        { "a/b\\c:d*e|f\"g", "abcdefg" },
        { "{}();", "Sounds" }, // nothing left
        { ".", "Sounds" },
        { "..", "Sounds" },
        { "...", "..." },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(
            mediaFolderNameAfterEdit(tree, QStringLiteral("Sounds"), QString::fromUtf8(c.typed)),
            QLatin1String(c.result))
            << c.typed;
    }
}

// Finishing a folder rename stores the name and sorts the tree before it
// tells: a listener (the media tree's mirror) already sees the folder under
// its new name and in its new place.
// Adding files tells once, after the pool holds them and the tree is
// sorted: a listener already sees the new entries in their places.
TEST_F(MediaTreeTest, AddingFilesTellsAfterTheTreeIsSorted)
{
    // mid is already in place before the notice is observed, so ant and zoo must sort around it.
    addMediaFiles(document, MediaKind::Images, { QStringLiteral("/i/mid.png") }, nullptr, messages);
    // Clears the modified flag so the final check shows that the add set it again.
    document.notify(ProjectChange::ProjectSaved);
    int told = 0;
    QStringList atNotice;
    bool inPoolAtNotice = false;
    QObject::connect(&document, &ProjectDocument::changed, [&](const ProjectChange &change) {
        ++told;
        EXPECT_EQ(change.kind, ProjectChange::MediaChanged);
        // The listener records the children at notice time and whether zoo is already in the pool.
        for (const auto &child : root(MediaKind::Images)->children)
            atNotice << child->text;
        inPoolAtNotice = findMediaByName(document.project().imagePool, QStringLiteral("zoo")) > 0;
    });
    addMediaFiles(document, MediaKind::Images,
                  { QStringLiteral("/i/zoo.png"), QStringLiteral("/i/ant.png") }, nullptr,
                  messages);
    // Two files added in one call tell a single notice.
    EXPECT_EQ(told, 1);
    EXPECT_EQ(atNotice, (QStringList { "ant", "mid", "zoo" }));
    EXPECT_TRUE(inPoolAtNotice);
    EXPECT_TRUE(document.isModified());
}

TEST_F(MediaTreeTest, FolderRenameTellsAfterTheTreeHoldsTheName)
{
    struct Case
    {
        const char *typed;
        const char *kept;
        QStringList atNotice;
    };
    // A taken rename is a change even when the name stays as it was.
    const Case cases[] = {
        { "Ab(c)", "Abc", { "Abc", "Mid" } },
        { "zoo", "Zoo", { "Mid", "Zoo" } }, // a change of case clashes with the folder itself
        { "Zoo", "Zoo", { "Mid", "Zoo" } }, // the name as it was
        { "Z(o)o", "Zoo", { "Mid", "Zoo" } }, // cleaned to the name as it was
        { "mid", "Zoo", { "Mid", "Zoo" } }, // a clash keeps the old name
        { "<>", "Zoo", { "Mid", "Zoo" } }, // nothing left
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from its own document holding folders Mid and Zoo under IMAGES, so no
        // rename carries over into the next case.
        ProjectDocument doc;
        Project &p = writableProject(doc);
        resetMediaTree(p);
        MediaTreeState folders;
        TreeNode *images = p.mediaTree.root(int(MediaKind::Images));
        newMediaFolder(doc, folders, images)->text = QStringLiteral("Mid");
        TreeNode *zoo = newMediaFolder(doc, folders, images);
        zoo->text = QStringLiteral("Zoo");
        // Sorted before the save, so any reordering seen at the notice comes from the rename.
        sortTreeByText(p.mediaTree);
        doc.notify(ProjectChange::ProjectSaved);
        int told = 0;
        QStringList atNotice;
        bool modifiedAtNotice = false;
        QObject::connect(&doc, &ProjectDocument::changed, [&](const ProjectChange &change) {
            ++told;
            EXPECT_EQ(change.kind, ProjectChange::MediaChanged);
            for (const auto &child : images->children)
                atNotice << child->text;
            modifiedAtNotice = doc.isModified();
        });
        // finishMediaFolderRename returns the name kept, which the node also holds.
        EXPECT_EQ(finishMediaFolderRename(doc, zoo, QString::fromUtf8(c.typed)),
                  QLatin1String(c.kept));
        EXPECT_EQ(zoo->text, QLatin1String(c.kept));
        // One notice in every case, with the project already modified when it arrives.
        EXPECT_EQ(told, 1);
        EXPECT_EQ(atNotice, c.atNotice);
        EXPECT_TRUE(modifiedAtNotice);
        EXPECT_TRUE(doc.isModified());
    }
}

TEST_F(MediaTreeTest, MovesStayInTheirCategoryAndOutOfTheirOwnSubtree)
{
    TreeNode *a = newMediaFolder(document, state, root(MediaKind::Images));
    TreeNode *b = newMediaFolder(document, state, a);
    TreeNode *c = newMediaFolder(document, state, root(MediaKind::Images));
    TreeNode *musicFolder = newMediaFolder(document, state, root(MediaKind::Music));
    addMediaFiles(document, MediaKind::Images, { QStringLiteral("/i/pic.png") }, b, messages);
    // a holds b, and pic lies in b; c is a sibling of a, and musicFolder is in another category.
    TreeNode *pic = b->child(0);

    EXPECT_FALSE(canMoveMediaNode(tree, a, b)); // into its own subtree
    EXPECT_FALSE(canMoveMediaNode(tree, a, a));
    EXPECT_FALSE(canMoveMediaNode(tree, pic, musicFolder));
    EXPECT_FALSE(canMoveMediaNode(tree, pic, pic)); // entries are no targets
    // A root is never moved.
    EXPECT_FALSE(canMoveMediaNode(tree, root(MediaKind::Images), c));
    EXPECT_TRUE(canMoveMediaNode(tree, pic, root(MediaKind::Images)));

    // Moving a under c takes its subtree along, so b goes from level 2 to level 3.
    EXPECT_TRUE(moveMediaNode(document, a, c));
    EXPECT_EQ(a->parent, c);
    EXPECT_EQ(b->level(), 3);

    // Paste needs a folder of the cut node's category; it clears the cut.
    cutMediaNode(tree, state, pic);
    // A folder of another category and an entry are both refused as paste targets.
    EXPECT_FALSE(canPasteMedia(tree, state, musicFolder));
    EXPECT_FALSE(canPasteMedia(tree, state, pic));
    EXPECT_TRUE(pasteMediaNode(document, state, root(MediaKind::Images)));
    EXPECT_EQ(pic->parent, root(MediaKind::Images));
    EXPECT_FALSE(state.cutActive());

    // A folder never lands on a folder of level 7; an entry may.
    TreeNode *deep = root(MediaKind::Videos);
    // After seven new folders, deep is at level 7.
    for (int i = 0; i < 7; ++i)
        deep = newMediaFolder(document, state, deep);
    TreeNode *videoFolder = newMediaFolder(document, state, root(MediaKind::Videos));
    addMediaFiles(document, MediaKind::Videos, { QStringLiteral("/v/x.avi") },
                  root(MediaKind::Videos), messages);
    TreeNode *video = findTreeNode(&tree, QStringLiteral("x"), 20);
    // videoFolder is a folder at level 1; moving it into deep would create level 8.
    EXPECT_FALSE(canMoveMediaNode(tree, videoFolder, deep));
    // An entry adds no folder level, so it may go into deep.
    EXPECT_TRUE(canMoveMediaNode(tree, video, deep));
}

TEST_F(MediaTreeTest, HandoverNamesEntriesAndFreesFolders)
{
    addMediaFiles(document, MediaKind::Images, { QStringLiteral("/i/Intro.png") }, nullptr,
                  messages);
    // A folder or root hands over free, while an entry hands over its display name.
    EXPECT_EQ(mediaHandoverFor(root(MediaKind::Images)), QStringLiteral("free"));
    EXPECT_EQ(mediaHandoverFor(root(MediaKind::Images)->child(0)), QStringLiteral("Intro"));
    EXPECT_EQ(mediaDialogTitle(MediaKind::Sounds), UiText::AddSoundfile);
    // The filter is built from description|pattern pairs, AVI first for videos.
    EXPECT_TRUE(mediaDialogFilter(MediaKind::Videos).startsWith(QLatin1String("AVI Video|*.avi")));
}
