// Merging another project file into the open project.

#include "projectfile/fixtures.h"

#include "base/files.h"
#include "base/settingsfile.h"
#include "model/data/commandsettings.h"
#include "model/document/handover.h"
#include "model/document/projectdocument.h"
#include "model/edit/projectmerge.h"
#include "model/format/treetext.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "projectfile/mergecommand.h"
#include "projectfile/projectfile.h"

#include "support/writableproject.h"
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bramblet;

namespace {

// Fixture whose temporary folder holds the saved projects and, under "work", the work folder that
// ProjectMergeCommand reads its config.ini from. Each test gets a new folder.
class Merge : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests compare messages with English texts such as "Merge bools..." and "Before using
        // this function", so the language is set before anything is built.
        setUiLanguage("EN");
        ASSERT_TRUE(m_dir.isValid());
        m_work = m_dir.filePath("work");
        QDir().mkpath(m_work);
        // The notice is for people; most cases have seen it.
        writeIniValue("config.ini", m_work, "Merge Warning", "done");
    }

    // Writes the parts of `p` as the members of an archive named `name`.adv in the temporary
    // folder, and returns the path that ProjectMergeCommand::run takes.
    QString save(Project &p, const QString &name)
    {
        const QString path = m_dir.filePath(name + ".adv");
        writeArchive(path, partMembers(name, writeProjectParts(p)));
        return path;
    }

    // The project that is merged in: one of every kind, some named like
    // the open project's in another case.
    std::unique_ptr<Project> other()
    {
        // Each kind has exactly one name the open project lacks (newBool, fresh, knock, song,
        // clip, Coin, Chest, Ann, Cave, Outro). That is why the first test expects every added
        // count to be 1. The other names differ from open()'s only in case, or match them exactly.
        auto p = freshProject();
        insertBool(p->commandSettings, { "Found", true });
        insertBool(p->commandSettings, { "newBool", false });
        p->imagePool.fill(1, "shared")->folder = "/elsewhere/shared.png";
        p->imagePool.fill(2, "fresh")->folder = m_dir.filePath("fresh.png");
        p->soundPool.fill(1, "knock")->folder = m_dir.filePath("knock.wav");
        p->musicPool.fill(1, "song")->folder = m_dir.filePath("song.xm");
        p->videoPool.fill(1, "clip")->folder = m_dir.filePath("clip.ogv");
        // Media tree roots as used here: 0 holds images, 1 music, 2 sounds and 3 videos. "fresh"
        // sits in a Gfx folder, so the merge has to carry a folder along.
        TreeNode *gfx = p->mediaTree.addChild(p->mediaTree.root(0), "Gfx", TreeImage::folder);
        p->mediaTree.addChild(gfx, "fresh", TreeImage::image);
        p->mediaTree.addChild(p->mediaTree.root(0), "shared", TreeImage::image);
        p->mediaTree.addChild(p->mediaTree.root(2), "knock", TreeImage::sound);
        p->mediaTree.addChild(p->mediaTree.root(1), "song", TreeImage::music);
        p->mediaTree.addChild(p->mediaTree.root(3), "clip", TreeImage::video);

        p->items.fill(1, "KEY")->script = QStringList { "theirs" };
        p->items.fill(2, "Coin")->script = QStringList { "coin script" };
        p->objects.fill(1, "Door")->width = 5;
        p->objects.fill(2, "Chest")->width = 6;
        p->characters.fill(1, "Bob");
        p->characters.fill(2, "Ann");
        PlacedCharacter bob;
        bob.instance = "Bob";
        bob.source = "Bob";
        // The open project has a character "bob", so Bob is not added, and the test expects his
        // placement to be left out too.
        p->roomChars.fill(1, bob);
        PlacedCharacter ann;
        ann.instance = "Ann";
        ann.source = "Ann";
        ann.script = QStringList { "ann" };
        p->roomChars.fill(2, ann);
        Room *hall = p->rooms.fill(1, "hall");
        hall->script = QStringList { "their hall" };
        PlacedObject o;
        o.instance = "door1";
        o.source = "Door";
        hall->placedObjects.fill(1, o);
        Room *cave = p->rooms.fill(2, "Cave");
        cave->walkmap.setScript(4, 5, { "drip" });
        o.instance = "Box";
        o.source = "Chest";
        o.script = QStringList { "open" };
        cave->placedObjects.fill(1, o);
        // The open project's Hall already places an object named Door1. So the test expects Cave
        // to arrive holding only Box.
        o.instance = "Door1"; // used in the open project already
        o.source = "Door";
        cave->placedObjects.fill(2, o);
        p->cutscenes.fill(1, "Intro")->script = QStringList { "their intro" };
        p->cutscenes.fill(2, "Outro")->script = QStringList { "outro" };
        // Project tree roots as used here: 1 for scripts, 2 for items and 4 for rooms; Cave sits
        // in a folder "Act" under the rooms.
        for (const char *n : { "Coin", "KEY" })
            p->projectTree.addChild(p->projectTree.root(2), n, TreeImage::item);
        TreeNode *act = p->projectTree.addChild(p->projectTree.root(4), "Act", TreeImage::folder);
        p->projectTree.addChild(act, "Cave", TreeImage::room);
        p->projectTree.addChild(p->projectTree.root(4), "hall", TreeImage::room);
        p->projectTree.addChild(p->projectTree.root(1), "Outro", TreeImage::script);
        return p;
    }

    // The document the merge writes into, with a name in a different case for each clash in
    // other(). A bool "found" is set false against the other project's true, so an overwrite would
    // show.
    std::unique_ptr<ProjectDocument> open()
    {
        auto doc = freshDocument();
        Project *p = &writableProject(*doc);
        insertBool(p->commandSettings, { "found", false });
        p->imagePool.fill(1, "shared")->folder = "/mine/shared.png";
        p->items.fill(1, "Key")->script = QStringList { "mine" };
        p->objects.fill(1, "door")->width = 1;
        p->characters.fill(1, "bob");
        Room *hall = p->rooms.fill(1, "Hall");
        hall->script = QStringList { "my hall" };
        PlacedObject o;
        o.instance = "Door1";
        o.source = "door";
        hall->placedObjects.fill(1, o);
        p->cutscenes.fill(1, "intro")->script = QStringList { "my intro" };
        p->projectTree.addChild(p->projectTree.root(2), "Key", TreeImage::item);
        p->projectTree.addChild(p->projectTree.root(4), "Hall", TreeImage::room);
        // A folder holding only an empty folder; the first test expects the merge to remove both.
        TreeNode *empty =
            p->projectTree.addChild(p->projectTree.root(0), "Empty", TreeImage::folder);
        p->projectTree.addChild(empty, "Emptier", TreeImage::folder);
        return doc;
    }

    QTemporaryDir m_dir;
    QString m_work;
};

} // namespace

TEST_F(Merge, AddsWhatIsNewByNameAndOverwritesNothing)
{
    auto doc = open();
    Project *p = &writableProject(*doc);
    auto o = other();
    // The other project goes through writeProjectParts, stored and readParts first, so the merge
    // reads what a saved file would hold.
    const MergeResult r = mergeProjects(*doc, *readParts(stored(writeProjectParts(*o))));

    const MergeCounts &c = r.added;
    EXPECT_EQ(c.images, 1);
    EXPECT_EQ(c.sounds, 1);
    EXPECT_EQ(c.music, 1);
    EXPECT_EQ(c.videos, 1);
    EXPECT_EQ(c.items, 1);
    EXPECT_EQ(c.objects, 1);
    EXPECT_EQ(c.characters, 1);
    EXPECT_EQ(c.rooms, 1);
    EXPECT_EQ(c.scripts, 1);
    EXPECT_EQ(c.bools, 1);
    EXPECT_TRUE(r.skipped.isEmpty());

    // Existing entries keep what they had.
    EXPECT_EQ(p->imagePool.at(1).folder, "/mine/shared.png");
    EXPECT_EQ(p->items.at(1).script, QStringList { "mine" });
    EXPECT_EQ(p->objects.at(1).width, 1);
    EXPECT_EQ(p->rooms.at(1).script, QStringList { "my hall" });
    EXPECT_EQ(p->rooms.at(1).placedObjects.count(), 1);
    EXPECT_EQ(p->cutscenes.at(1).script, QStringList { "my intro" });
    // Two bools: "found" stays false beside the new "newBool". "Found" matches "found" regardless
    // of case, so it is not added as a third.
    EXPECT_EQ(p->commandSettings.bools.size(), 2);
    EXPECT_FALSE(p->commandSettings.bools[findBool(p->commandSettings, "found")].initial);

    // New ones arrive whole.
    EXPECT_EQ(p->items.at(p->items.findFirst("Coin")).script, QStringList { "coin script" });
    EXPECT_EQ(p->objects.at(p->objects.findFirst("Chest")).width, 6);
    EXPECT_TRUE(p->characters.findFirst("Ann"));
    // Only the new "Ann" is added; Bob clashes with the existing "bob".
    EXPECT_FALSE(p->characters.findFirst("Bob"));
    // Bob's placement names a character the project has only as "bob".
    EXPECT_FALSE(p->roomChars.findFirst("Bob"));
    EXPECT_EQ(p->roomChars.at(p->roomChars.findFirst("Ann")).script, QStringList { "ann" });
    const Room &cave = p->rooms.at(p->rooms.findFirst("Cave"));
    ASSERT_EQ(cave.placedObjects.count(), 1); // Door1 is taken in the Hall
    EXPECT_EQ(cave.placedObjects.at(1).instance, "Box");
    EXPECT_EQ(cave.placedObjects.at(1).script, QStringList { "open" });
    ASSERT_TRUE(cave.walkmap.script(4, 5));
    EXPECT_EQ(*cave.walkmap.script(4, 5), QStringList { "drip" });
    EXPECT_EQ(p->cutscenes.at(p->cutscenes.findFirst("Outro")).script, QStringList { "outro" });
    // Each new name must also be entered in the keyword list of its kind.
    for (auto [list, word] : { std::pair { KwItems, "Coin" },
                               { KwRooms, "Cave" },
                               { KwPlacedObjects, "Box" },
                               { KwScripts, "Outro" },
                               { KwBools, "newBool" },
                               { KwSounds, "knock" },
                               { KwMusic, "song" },
                               { KwVideos, "clip" },
                               { KwPlacedCharacters, "Ann" } })
        EXPECT_TRUE(p->keywordLists.contains(list, word)) << word;

    // Trees: new nodes under their categories, nothing twice, empty
    // folders gone.
    EXPECT_TRUE(findTreeNode(&p->projectTree, "Cave", TreeImage::room));
    EXPECT_EQ(findTreeNode(&p->projectTree, "Cave", TreeImage::room)->parent->text, "Act");
    // Counts every node named "hall" in any letter case. A result of 1 means the other project's
    // "hall" node was not added beside "Hall".
    int halls = 0;
    p->projectTree.forEach([&](const TreeNode *n) {
        halls += asciiEqualsCI(n->text, "hall");
        return true;
    });
    EXPECT_EQ(halls, 1);
    EXPECT_FALSE(findTreeNode(&p->projectTree, "Empty", TreeImage::folder));
    // The merge adds children only, never roots: 5 project roots and 4 media roots stay.
    EXPECT_EQ(p->projectTree.rootCount(), 5);
    EXPECT_EQ(p->mediaTree.rootCount(), 4);
    EXPECT_TRUE(findTreeNode(&p->mediaTree, "fresh", TreeImage::image));
    EXPECT_TRUE(doc->isModified());

    const QString summary = mergeSummary(r);
    // The summary has one CRLF-separated line per count, ten in all. It begins with images, then
    // music, and ends with bools.
    EXPECT_EQ(summary.split("\r\n").size(), 10);
    EXPECT_TRUE(summary.startsWith(uiText(UiText::Images_563) + " : 1\r\n"
                                   + uiText(UiText::Music_564) + " : 1"));
    EXPECT_TRUE(summary.endsWith(uiText(UiText::Bools) + " : 1"));

    // Merging a project into itself adds nothing.
    auto copy = readParts(stored(writeProjectParts(*p)));
    const MergeResult again = mergeProjects(*doc, *copy);
    EXPECT_EQ(mergeSummary(again).count(" : 0"), 10);
}

// A name that already exists in another case is not counted as new. Where the open entry has no
// script, it takes the script from the file, and its name stays as it was.
TEST_F(Merge, OwnersWithoutAScriptAreFoundWhateverTheLetterCase)
{
    auto doc = freshDocument();
    Project *p = &writableProject(*doc);
    p->items.fill(1, "Key");
    p->characters.fill(1, "guard");
    PlacedCharacter guard;
    guard.instance = "Guard";
    guard.source = "guard";
    p->roomChars.fill(1, guard);
    Room *hall = p->rooms.fill(1, "Hall");
    PlacedObject door;
    door.instance = "Door1";
    door.source = "door";
    p->objects.fill(1, "door");
    hall->placedObjects.fill(1, door);
    // Clears the modified flag, so the isModified check below shows that the merge itself changed
    // the document.
    doc->notify(ProjectChange::ProjectSaved);

    auto o = freshProject();
    o->items.fill(1, "KEY")->script = QStringList { "key script" };
    o->characters.fill(1, "guard");
    guard.instance = "GUARD";
    guard.script = QStringList { "guard script" };
    o->roomChars.fill(1, guard);
    Room *theirs = o->rooms.fill(1, "hall");
    theirs->script = QStringList { "hall script" };
    o->objects.fill(1, "door");
    door.instance = "door1";
    door.script = QStringList { "door script" };
    theirs->placedObjects.fill(1, door);

    // Connected after setup, so only the merge's notices are collected; the last one expected is
    // MediaChanged.
    std::vector<ProjectChange> changes;
    QObject::connect(doc.get(), &ProjectDocument::changed,
                     [&](const ProjectChange &c) { changes.push_back(c); });
    const MergeResult r = mergeProjects(*doc, *readParts(stored(writeProjectParts(*o))));
    EXPECT_EQ(mergeSummary(r).count(" : 0"), 10) << "nothing new";
    EXPECT_EQ(p->items.at(1).script, QStringList { "key script" });
    EXPECT_EQ(p->roomChars.at(1).script, QStringList { "guard script" });
    EXPECT_EQ(p->rooms.at(1).script, QStringList { "hall script" });
    EXPECT_EQ(p->rooms.at(1).placedObjects.at(1).script, QStringList { "door script" });
    EXPECT_EQ(p->items.at(1).name, "Key") << "names stay as they were";
    EXPECT_TRUE(doc->isModified());
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back().kind, ProjectChange::MediaChanged);
}

TEST_F(Merge, FullArraysSkipTheElementAndItsNode)
{
    auto doc = open();
    Project *p = &writableProject(*doc);
    // Fills the free slots up to kRooms. Example: with the one Hall slot used, this adds rooms r2
    // to r(kRooms).
    for (int i = p->rooms.count() + 1; i <= kRooms; ++i)
        p->rooms.fill(p->rooms.firstFree(), QStringLiteral("r%1").arg(i));
    const MergeResult r = mergeProjects(*doc, *readParts(stored(writeProjectParts(*other()))));
    EXPECT_EQ(r.added.rooms, 0);
    EXPECT_EQ(r.added.items, 1);
    EXPECT_EQ(r.skipped, QStringList { uiText(UiText::Room) + ": Cave" });
    EXPECT_FALSE(findTreeNode(&p->projectTree, "Cave", TreeImage::room));
    EXPECT_TRUE(mergeSummary(r).contains("Cave"));
    EXPECT_FALSE(p->rooms.findFirst("Cave"));
}

TEST_F(Merge, CommandRefusesOtherVersionsAndResolutions)
{
    auto doc = open();
    Project *p = &writableProject(*doc);
    const QByteArray good = writeProjectParts(*other()).data[0];
    // Builds a fresh set of parts from other(), with line `index` of part 0 replaced. That lets
    // one header line at a time be spoiled.
    auto withLine = [&](int index, const QString &text) {
        QStringList lines = partLines(good);
        lines[index] = text;
        ProjectParts parts = writeProjectParts(*other());
        parts.data[0] = partBytes(lines);
        return parts;
    };
    QStringList p1 = partLines(good);
    const struct
    {
        const char *name;
        int line;
        QString text;
        QString message;
    } cases[] = {
        { "older", 0, "3.6 Bramblet Project File.", ProjectMergeCommand::olderText() },
        { "newer", 0, "4.0 Bramblet Project File.", ProjectMergeCommand::newerText() },
        { "wide", 3, "Resolution X : 1920", uiText(UiText::OnlyProjectsWithTheSameResolution) },
        { "nine", 0, "9.9 Bramblet Project File.", ProjectMergeCommand::olderText() },
        { "garbage", 0, "PK\x03\x04 what is this", ProjectMergeCommand::newerText() },
        { "empty", 0, "", ProjectMergeCommand::newerText() },
    };
    // Each case expects the command to refuse with the message in its row. The document must stay
    // unmodified and not busy, and must still hold only its own item "Key".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own archive, named after the case, so no earlier file can be picked
        // up.
        writeArchive(m_dir.filePath(QString(c.name) + ".adv"),
                     partMembers(c.name, withLine(c.line, c.text)));
        RecordingMessages m;
        ProjectMergeCommand cmd(*doc, m, m_work);
        EXPECT_FALSE(cmd.run(m_dir.filePath(QString(c.name) + ".adv")));
        EXPECT_EQ(m.lastText(), c.message);
        EXPECT_FALSE(doc->isModified());
        EXPECT_FALSE(doc->session().projectBusy);
        EXPECT_EQ(p->items.count(), 1);
    }
}

// Both projects are 320 wide; only the heights differ. A mismatch is expected to be refused with
// the resolution message, and equal heights are expected to merge.
TEST_F(Merge, TheSmallResolutionsAreToldApartByTheirHeight)
{
    // 320 x 200 writes "200", 320 x 240 the width's "320": the two never mix.
    const struct
    {
        int openHeight, fileHeight;
        bool merged;
    } cases[] = {
        { 240, 200, false },
        { 200, 240, false },
        { 240, 240, true },
        { 200, 200, true },
    };
    for (const auto &c : cases) {
        // Encodes both heights in one trace number: open 240 with file 200 shows as 240200.
        SCOPED_TRACE(c.openHeight * 1000 + c.fileHeight);
        auto doc = open();
        Project *p = &writableProject(*doc);
        p->resWidth = 320;
        p->resHeight = c.openHeight;
        doc->notify(ProjectChange::ProjectSaved);
        auto o = other();
        o->resWidth = 320;
        o->resHeight = c.fileHeight;
        // The file name comes from the file's height, so r200.adv and r240.adv are rewritten by
        // the cases that share a height.
        const QString path = save(*o, QStringLiteral("r%1").arg(c.fileHeight));
        RecordingMessages m;
        ProjectMergeCommand cmd(*doc, m, m_work);
        EXPECT_EQ(cmd.run(path), c.merged);
        EXPECT_EQ(doc->isModified(), c.merged);
        // A merge adds the other project's Coin beside the open project's Key, giving 2 items; a
        // refusal leaves 1.
        EXPECT_EQ(p->items.count(), c.merged ? 2 : 1);
        if (!c.merged) {
            EXPECT_EQ(m.lastText(), uiText(UiText::OnlyProjectsWithTheSameResolution));
        }
        EXPECT_FALSE(doc->session().projectBusy);
    }
}

TEST_F(Merge, CommandShowsTheNoticeOnceAndTheSummary)
{
    // Without config.ini the notice has not been seen, so the first run must show it.
    QFile::remove(m_work + "/config.ini");
    auto doc = open();
    Project *p = &writableProject(*doc);
    const QString path = save(*other(), "Other");
    RecordingMessages m;
    ProjectMergeCommand cmd(*doc, m, m_work);
    // RecordingMessages has no file answer queued, so the file dialog is cancelled. The only
    // message shown is the notice.
    EXPECT_FALSE(cmd.run()); // the dialog is cancelled
    ASSERT_EQ(m.shown.size(), 1);
    EXPECT_TRUE(m.shown[0].text.startsWith("Before using this function"));
    // The notice is marked as seen in config.ini even though the dialog was cancelled, so the
    // second command does not show it again.
    EXPECT_EQ(readIniValue("config.ini", m_work, "Merge Warning"), "done");

    // An editor waiting for its element is not sent away by the merge.
    doc->writeHandover(HandoverSlot::Room, "Hall");

    RecordingMessages m2;
    // This path answers the second command's file dialog.
    m2.fileAnswers << path;
    ProjectMergeCommand cmd2(*doc, m2, m_work);
    QStringList statuses;
    // Collects each status text the merge reports; the first one is for bools and the last one is
    // "Done.".
    cmd2.hooks.status = [&](const QString &s) {
        statuses << s;
    };
    QList<MissingFile> missing;
    // Receives the list of media whose files are not on disk. Here that is every new entry, since
    // other() points them at files that were never written.
    cmd2.hooks.missingFiles = [&](const QList<MissingFile> &m) {
        missing = m;
    };
    EXPECT_TRUE(cmd2.run());
    EXPECT_EQ(statuses.first(), "Merge bools...");
    EXPECT_EQ(statuses.last(), "Done.");
    // The merged entries' files are not there: the missing files window
    // gets them, and the project stays busy while it is open.
    QStringList names;
    for (const MissingFile &f : missing)
        names << f.name;
    EXPECT_TRUE(names.contains("knock"));
    EXPECT_TRUE(names.contains("fresh"));
    // The project stays busy while the missing files window is open.
    EXPECT_TRUE(doc->session().projectBusy);
    // The handover written before the merge must still name "Hall" afterwards.
    EXPECT_EQ(doc->handovers().slot(HandoverSlot::Room), "Hall");
    ASSERT_GE(m2.shown.size(), 1);
    EXPECT_TRUE(m2.shown[0].text.startsWith(uiText(UiText::Images_563) + " : 1"));
    EXPECT_TRUE(doc->isModified());
    // After a merge the game counts as not built before.
    EXPECT_FALSE(doc->session().gameBuiltBefore);
    EXPECT_TRUE(p->items.findFirst("Coin"));
}
