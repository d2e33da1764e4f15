/*
 * Exercises the element life cycle service on a fresh project. It covers creating elements and
 * folders with default names and capacity limits, renaming with cleaning and clash checks, and
 * deleting with a confirmation question that reaches into placements. It also covers duplicating,
 * moving by drop or by cut and paste, and the hand-overs written by navigation. Every test builds
 * on LifecycleFixture, whose SetUp gives the project tree its category roots before anything is
 * created. Most helpers go through the service so that the tree, the project tables and the
 * keyword lists change together. Some tests write tables directly to reach full or unusual states
 * quickly.
 */
#include "model/document/projectdocument.h"
#include "model/edit/lifecycle.h"
#include "model/edit/projectreset.h"
#include "model/format/treetext.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "support/documenttest.h"

#include "support/writableproject.h"
#include <QList>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace bramblet;

namespace {

// A project with its five tree roots, a message recorder and the service.
struct LifecycleFixture : testfiles::DocumentTest
{
    // Declared as a member, so it is built from the fixture's document and message recorder before
    // SetUp runs. The helpers below all reach the service through it.
    ElementLifecycle life { doc, msgs };

    void SetUp() override
    {
        DocumentTest::SetUp();
        // Resets the tree so that root() finds one root per ElementKind before a test creates
        // elements or folders.
        resetProjectTree(p);
    }

    // Roots are looked up by the integer value of the kind, so this relies on resetProjectTree
    // laying the roots out in ElementKind order.
    TreeNode *root(ElementKind k) { return p.projectTree.root(int(k)); }
    TreeNode *node(const QString &text, int image)
    {
        // Matches on both text and tree image, so a folder and an element with the same text are
        // told apart.
        return findTreeNode(&p.projectTree, text, image);
    }
    TreeNode *create(ElementKind k, TreeNode *selected = nullptr)
    {
        // With no selection the service puts the element under its category root. It returns null
        // when the category is full, as the capacity test shows.
        return life.createElement(k, selected);
    }
    // Creates an element and renames it at once, as the author does.
    TreeNode *make(ElementKind k, const QString &name, TreeNode *under = nullptr)
    {
        // The default name exists briefly and uses up one number of the category counter, so later
        // defaults continue after it.
        TreeNode *n = create(k, under);
        life.renameNode(n, name);
        return n;
    }
    Room &room(const QString &name) { return p.rooms.at(p.rooms.findFirst(name)); }
    // Places an object into a room slot.
    PlacedObject &place(const QString &roomName, int slot, const QString &source,
                        const QString &instance, const QStringList &script = {})
    {
        // Writes straight into the room's slot table, bypassing the service, so placing raises no
        // change notice of its own. The named room must already exist.
        PlacedObject &o = *room(roomName).placedObjects.fill(slot, instance);
        o.source = source;
        o.script = script;
        // Registers the instance so later checks on KwPlacedObjects, such as removal on delete,
        // can see it.
        p.keywordLists.addName(KwPlacedObjects, instance);
        return o;
    }
    PlacedCharacter &placeChar(int slot, const QString &source, const QString &instance,
                               const QString &where, const QStringList &script = {})
    {
        // Placed characters live in one project-wide table, not per room. The room they stand in
        // is only the iswhere text.
        PlacedCharacter &c = *p.roomChars.fill(slot, instance);
        c.source = source;
        c.iswhere = where;
        c.script = script;
        p.keywordLists.addName(KwPlacedCharacters, instance);
        return c;
    }
    // Collects the direct children's texts in tree order, used to compare a root's contents after
    // a delete.
    QStringList childTexts(const TreeNode *n) const
    {
        QStringList r;
        for (const auto &c : n->children)
            r << c->text;
        return r;
    }
};

// Records what the service reports.
struct Recorder : LifecycleListener
{
    // One entry per callback in call order, so a test can compare the whole sequence.
    QStringList log;
    void beforeElementChange() override { log << QStringLiteral("before"); }
    void elementRenamed(ElementKind k, const QString &o, const QString &n) override
    {
        // The kind prints as its integer value. The expected logs below show 3 for objects and 4
        // for rooms.
        log << QStringLiteral("renamed %1 %2>%3").arg(int(k)).arg(o, n);
    }
    void elementsDeleted(ElementKind k, const QStringList &names) override
    {
        log << QStringLiteral("deleted %1 %2").arg(int(k)).arg(names.join(u','));
    }
    void placedObjectsChanged(const QString &room, const std::map<int, int> &m) override
    {
        QStringList s;
        // std::map iterates in ascending key order, so pairs print sorted by old slot. A target of
        // 0 marks a removed slot, and any other target is the slot an entry moved to, e.g. "6>4".
        for (auto [from, to] : m)
            s << QStringLiteral("%1>%2").arg(from).arg(to);
        log << QStringLiteral("objects %1 %2").arg(room, s.join(u','));
    }
    void placedCharactersChanged(const std::map<int, int> &m) override
    {
        QStringList s;
        for (auto [from, to] : m)
            s << QStringLiteral("%1>%2").arg(from).arg(to);
        // No room is printed, because placed characters share one table across rooms.
        log << QStringLiteral("chars ") + s.join(u',');
    }
};

} // namespace

// --- default names and capacities -------------------------------------------

struct DefaultNameCase
{
    // Kind whose counter and table the row uses.
    ElementKind kind;
    // Names filled into consecutive slots from 1 before creation, bypassing the service.
    QStringList existing;
    // Counter value set with setNextNumber before creating.
    int counter;
    // Name the service must choose.
    QString expected;
    // Counter value expected after creation: one past the number the chosen name used.
    int counterAfter;
};

TEST_F(LifecycleFixture, DefaultNamesSkipEveryNameInUseIgnoringCase)
{
    // Traces: Room starts at 1, and Room1 and room2 are taken (case ignored), so Room3 is chosen
    // and the counter becomes 4. Script starts at 1, Script1 is taken and Script2 is free, so the
    // counter stops at 3 even though Script3 exists. Item starts at 4, so Item4 is chosen although
    // lower numbers are taken, because numbers below the counter are not revisited.
    const DefaultNameCase cases[] = {
        { ElementKind::Room, { "Room1", "room2" }, 1, "Room3", 4 },
        { ElementKind::Room, {}, 1, "Room1", 2 },
        { ElementKind::Object, { "OBJECT5" }, 5, "Object6", 7 },
        { ElementKind::Script, { "Script1", "Script3" }, 1, "Script2", 3 },
        { ElementKind::Character, { "character7" }, 7, "Character8", 9 },
        { ElementKind::Item, { "Item1", "Item2" }, 4, "Item4", 5 },
    };
    for (const auto &c : cases) {
        // A separate document per row keeps names and counters from leaking between rows. Only the
        // message recorder is shared.
        ProjectDocument freshDoc;
        Project &fresh = writableProject(freshDoc);
        resetProjectTree(fresh);
        ElementLifecycle l(freshDoc, msgs);
        int slot = 1;
        for (const QString &n : c.existing) {
            // One branch per kind, because each category has its own table.
            switch (c.kind) {
            case ElementKind::Room:
                fresh.rooms.fill(slot++, n);
                break;
            case ElementKind::Object:
                fresh.objects.fill(slot++, n);
                break;
            case ElementKind::Script:
                fresh.cutscenes.fill(slot++, n);
                break;
            case ElementKind::Character:
                fresh.characters.fill(slot++, n);
                break;
            case ElementKind::Item:
                fresh.items.fill(slot++, n);
                break;
            }
        }
        // The counter is set after the names, so the search starts from the row's value, not from
        // whatever creation would have left.
        l.setNextNumber(c.kind, c.counter);
        TreeNode *n = l.createElement(c.kind, nullptr);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->text, c.expected);
        // Streams the expected name so a failing row can be identified.
        EXPECT_EQ(l.nextNumber(c.kind), c.counterAfter) << c.expected.toStdString();
    }
}

TEST_F(LifecycleFixture, FullCategoryShowsItsLimitMessageAndCreatesNothing)
{
    struct Case
    {
        ElementKind kind;
        int capacity;
        QString text;
    };
    // Capacity constants are paired with the exact message texts, compared verbatim, including the
    // singular "character".
    const Case cases[] = {
        { ElementKind::Object, kObjects, "Maximum (2000) of objects reached!" },
        { ElementKind::Character, kCharacters, "Maximum (300) of character reached!" },
        { ElementKind::Item, kItems, "Maximum (1000) of items reached!" },
        { ElementKind::Room, kRooms, "Maximum (1000) of rooms reached!" },
        { ElementKind::Script, kCutscenes, "Maximum (5000) of scripts reached!" },
    };
    for (const auto &c : cases) {
        ProjectDocument fullDoc;
        Project &full = writableProject(fullDoc);
        resetProjectTree(full);
        // A recorder per row, so the single-message check counts only this row's messages.
        RecordingMessages m;
        ElementLifecycle l(fullDoc, m);
        // Fills every slot from 1 to the capacity directly; the tree root stays empty, so the
        // child count at the end measures only what createElement added.
        for (int s = 1; s <= c.capacity; ++s) {
            const QString n = QStringLiteral("E%1").arg(s);
            switch (c.kind) {
            case ElementKind::Room:
                full.rooms.fill(s, n);
                break;
            case ElementKind::Object:
                full.objects.fill(s, n);
                break;
            case ElementKind::Script:
                full.cutscenes.fill(s, n);
                break;
            case ElementKind::Character:
                full.characters.fill(s, n);
                break;
            case ElementKind::Item:
                full.items.fill(s, n);
                break;
            }
        }
        // Clears the modified flag that the direct fills may have left, so the last check shows
        // that the refused creation did not mark the document.
        fullDoc.notify(ProjectChange::ProjectSaved);
        EXPECT_EQ(l.createElement(c.kind, nullptr), nullptr);
        ASSERT_EQ(m.shown.size(), 1);
        EXPECT_EQ(m.shown[0].text, c.text);
        EXPECT_EQ(m.shown[0].caption, "Error");
        EXPECT_EQ(m.shown[0].icon, Messages::Icon::Error);
        EXPECT_EQ(full.projectTree.root(int(c.kind))->childCount(), 0);
        EXPECT_FALSE(fullDoc.isModified());
    }
}

TEST_F(LifecycleFixture, NewElementsGetTheirDefaultsNodesAndKeywords)
{
    // Room defaults read these at creation: the expected width 420 comes from viewWidth and the
    // height 200 from resHeight.
    p.resWidth = 320;
    p.resHeight = 200;
    p.viewWidth = 420;
    TreeNode *room = create(ElementKind::Room);
    const Room &r = p.rooms.at(p.rooms.findFirst("Room1"));
    EXPECT_EQ(r.width, 420);
    EXPECT_EQ(r.height, 200);
    EXPECT_EQ(r.itemwidth, 0.5);
    EXPECT_EQ(r.itemspacing, 5);
    EXPECT_EQ(r.fxshape[2].strength, 125);
    EXPECT_EQ(r.fxshape[2].corners[3], (TPoint { 154, 100 }));
    EXPECT_EQ(r.fxshape[2].dragCentre, (TPoint { 129, 77 }));
    EXPECT_TRUE(r.fxshape[1].useroompos);
    EXPECT_TRUE(r.walkmap.blocked(192, 96));
    ASSERT_TRUE(r.script.has_value());
    EXPECT_TRUE(r.script->isEmpty());
    EXPECT_EQ(room->parent, root(ElementKind::Room));
    EXPECT_EQ(room->imageIndex, TreeImage::room);
    EXPECT_TRUE(p.keywordLists.contains(KwRooms, "Room1"));
    EXPECT_TRUE(doc.isModified());

    // The resolution changes before the character is created, because its frame sizes are derived
    // from it, as the inline comments trace.
    p.resWidth = 640;
    p.resHeight = 480;
    create(ElementKind::Character);
    // The first character of an empty table lands in slot 1.
    const CharacterDefinition &c = p.characters.at(1);
    EXPECT_EQ(c.width[36], 120); // round(640 x 0.1875)
    EXPECT_EQ(c.height[1], 200); // round(480 x 0.4166) = round(199.97)
    EXPECT_EQ(c.middle[5], (TPoint { 60, 199 }));
    EXPECT_EQ(c.animspeed[20], 20);
    EXPECT_EQ(c.textcolor, 0x8000u);
    EXPECT_EQ(c.extranames[16], "Extra 16");
    // Extra name 17 comes from the UI text table, while 16 keeps a generic label.
    EXPECT_EQ(c.extranames[17], uiText(UiText::Extra17StandLeft));
    EXPECT_EQ(c.currentAction, 1);
    EXPECT_EQ(c.walkspeed, 5);

    create(ElementKind::Object);
    const ObjectDefinition &o = p.objects.at(1);
    EXPECT_EQ(o.stat, 1);
    EXPECT_EQ(o.pivot, (TPoint { 50, 50 }));
    EXPECT_EQ(o.width, 100);

    create(ElementKind::Item);
    // A new item starts with an empty script present, not an absent one.
    EXPECT_TRUE(p.items.at(1).script.has_value());
    EXPECT_TRUE(p.keywordLists.contains(KwItems, "Item1"));
    create(ElementKind::Script);
    EXPECT_TRUE(p.keywordLists.contains(KwScripts, "Script1"));
}

TEST_F(LifecycleFixture, NewElementGoesIntoTheSelectedFolderOfItsCategoryOnly)
{
    // A folder is created under whatever node is passed, here the Item root.
    TreeNode *folder = life.createFolder(root(ElementKind::Item));
    TreeNode *item = create(ElementKind::Item, folder);
    EXPECT_EQ(item->parent, folder);
    // Beside a selected element of the same category.
    TreeNode *second = create(ElementKind::Item, item);
    EXPECT_EQ(second->parent, folder);
    // A selection in another category puts the element under its own root.
    TreeNode *script = create(ElementKind::Script, folder);
    EXPECT_EQ(script->parent, root(ElementKind::Script));
}

TEST_F(LifecycleFixture, NewFoldersStopAtLevelSeven)
{
    TreeNode *f = root(ElementKind::Room);
    // Each new folder is one level below its parent; roots count as level 0, so the first folder
    // is level 1.
    for (int level = 1; level <= 7; ++level) {
        f = life.createFolder(f);
        ASSERT_NE(f, nullptr) << level;
        EXPECT_EQ(f->level(), level);
    }
    EXPECT_EQ(f->text, "Folder7");
    // Level 8 is refused, and the refused attempt does not use up a number: seven folders took 1
    // to 7 and the next is still 8.
    EXPECT_EQ(life.createFolder(f), nullptr);
    EXPECT_EQ(life.nextFolderNumber(), 8);
    // An element selected in a level-7 folder makes its folder the parent.
    TreeNode *room = create(ElementKind::Room, f);
    // With an element selected, its level-7 folder would be the parent, so this is refused too,
    // while the level-6 parent still accepts a folder.
    EXPECT_EQ(life.createFolder(room), nullptr);
    EXPECT_NE(life.createFolder(f->parent), nullptr);
}

// --- rename -----------------------------------------------------------------

TEST_F(LifecycleFixture, RenameCleansThenTestsForClashes)
{
    // Key1 gives the clash target, and Door gives an element whose own name can change case.
    make(ElementKind::Item, "Key1");
    TreeNode *door = make(ElementKind::Object, "Door");
    TreeNode *item = create(ElementKind::Item);
    // Drops the caution notice that the first object rename shows, seen in the propagation test
    // below.
    msgs.shown.clear();

    struct Case
    {
        TreeNode *node;
        QString typed;
        QString result;
        QString message;
    };
    // Traces: "Key;(1)" loses the semicolon and brackets and becomes "Key1", which another item
    // holds, so the name stays Item2. A clash message quotes the text after cleaning, with its
    // case, e.g. KEY1. Braces, commas and quotes are dropped and the outer spaces trimmed, giving
    // "Lamp old". " (;) " cleans to nothing and keeps the name. An element may change the case of
    // its own name. 1200 characters are cut to 999.
    const Case cases[] = {
        // Cleaned first: "Key;(1)" is "Key1", which the other item holds.
        { item, "Key;(1)", "Item2", "The Item \"Key1\" already exists." },
        { item, "KEY1", "Item2", "The Item \"KEY1\" already exists." },
        { item, "  {Lamp}, \"old\"  ", "Lamp old", "" },
        { item, " (;) ", "Lamp old", "" },
        { door, "DOOR", "DOOR", "" },
        { door, QString(1200, u'x'), QString(999, u'x'), "" },
    };
    for (const auto &c : cases) {
        msgs.shown.clear();
        // renameNode returns the name the node ends up with, whether or not the rename was
        // refused.
        EXPECT_EQ(life.renameNode(c.node, c.typed), c.result) << c.typed.toStdString();
        EXPECT_EQ(c.node->text, c.result);
        EXPECT_EQ(msgs.lastText(), c.message) << c.typed.toStdString();
    }
    // The item table and keyword list follow the node: slot 2 holds the new name and Item2 is gone
    // from KwItems.
    EXPECT_EQ(p.items.at(2).name, "Lamp old");
    EXPECT_TRUE(p.keywordLists.contains(KwItems, "Lamp old"));
    EXPECT_FALSE(p.keywordLists.contains(KwItems, "Item2"));
}

TEST_F(LifecycleFixture, FolderClashMessageHasNoKindWord)
{
    // The second folder, under another category, takes Folder2: folder numbers and folder names
    // are shared across categories.
    TreeNode *a = life.createFolder(root(ElementKind::Room));
    life.createFolder(root(ElementKind::Item));
    EXPECT_EQ(life.renameNode(a, "folder2"), "Folder1");
    // The clash message has an empty kind word, which leaves the leading space.
    EXPECT_EQ(msgs.lastText(), " \"folder2\" already exists.");
}

TEST_F(LifecycleFixture, RenamePropagatesToReferencesButNotInstancesOrScripts)
{
    TreeNode *hall = make(ElementKind::Room, "Hall");
    TreeNode *door = make(ElementKind::Object, "Door");
    TreeNode *bob = make(ElementKind::Character, "Bob");
    TreeNode *intro = make(ElementKind::Script, "Intro");
    // Script lines mention the old names as plain text, to show that renames leave them alone.
    p.cutscenes.at(1).script = QStringList { "loadroom (Hall)", "on (Door)" };
    place("Hall", 7, "Door", "door1", { "setobj (Door)" });
    placeChar(1, "Bob", "bob1", "Hall", { "walk (Bob)" });
    p.gameSettings.startScript = "Intro";

    // Renames run in this order after all references are in place, so each rename meets its
    // references.
    life.renameNode(hall, "Cellar");
    life.renameNode(door, "Gate");
    life.renameNode(bob, "Rob");
    life.renameNode(intro, "Start");

    const Room &r = room("Cellar");
    // Only the source follows the object rename; the instance and the placement script keep their
    // text.
    EXPECT_EQ(r.placedObjects.at(7).source, "Gate");
    EXPECT_EQ(r.placedObjects.at(7).instance, "door1");
    EXPECT_EQ(*r.placedObjects.at(7).script, QStringList { "setobj (Door)" });
    // The character placement follows both the room rename (iswhere) and the character rename
    // (source).
    EXPECT_EQ(p.roomChars.at(1).iswhere, "Cellar");
    EXPECT_EQ(p.roomChars.at(1).source, "Rob");
    EXPECT_EQ(p.roomChars.at(1).instance, "bob1");
    EXPECT_EQ(*p.cutscenes.at(1).script, (QStringList { "loadroom (Hall)", "on (Door)" }));
    // The start script setting keeps the old script name after the rename.
    EXPECT_EQ(p.gameSettings.startScript, "Intro");
    EXPECT_TRUE(p.keywordLists.contains(KwRooms, "Cellar"));
    EXPECT_FALSE(p.keywordLists.contains(KwRooms, "Hall"));
    EXPECT_TRUE(p.keywordLists.contains(KwScripts, "Start"));
    EXPECT_TRUE(p.keywordLists.contains(KwPlacedObjects, "door1"));

    // The two notices, each once (the first renames of an object and a
    // character were the ones that named Door and Bob).
    ASSERT_EQ(msgs.shown.size(), 2);
    EXPECT_EQ(msgs.shown[0].text, uiText(UiText::Caution));
    EXPECT_EQ(msgs.shown[0].caption, "Information");
    EXPECT_EQ(msgs.shown[1].text, uiText(UiText::CautionAllInstancenamesForCharactersWhich));
    // Later renames of the same object and character show no further notices.
    life.renameNode(findTreeNode(&p.projectTree, "Gate", TreeImage::object), "Portal");
    life.renameNode(findTreeNode(&p.projectTree, "Rob", TreeImage::character), "Robert");
    EXPECT_EQ(msgs.shown.size(), 2);
}

// --- what each command tells -------------------------------------------------

// Every command of the life cycle is one edit of the document: told once,
// under its own kind, after the change (a listener at the notice already
// sees the new element or name and the modified flag). A command that
// leaves everything as it was tells nobody and keeps the project unmodified;
// a rename the author took is a change even when the name stays.
TEST_F(LifecycleFixture, EachCommandTellsItsOwnKindOnceAfterTheChange)
{
    using Kind = ProjectChange::Kind;
    struct Case
    {
        // Label used by SCOPED_TRACE to name a failing row.
        const char *what;
        // Command run on the row's own fixture.
        std::function<void(LifecycleFixture &)> run;
        std::optional<Kind> told; // nothing told when empty
        // Element kind the notice must carry; empty for folders, drops and placement changes.
        std::optional<ElementKind> element;
        // Name fields the notice must carry; a folder delete reports the folder's name.
        QString name, oldName;
        // What a listener must find at the notice.
        std::function<bool(const Project &)> seen;
    };
    // Requires both a table entry (findFirst returns a slot above 0) and a room node in the tree,
    // so a notice sent before either was updated fails the row.
    const auto roomNamed = [](const char *name) {
        return [=](const Project &p) {
            return p.rooms.findFirst(name) > 0
                && findTreeNode(&p.projectTree, name, TreeImage::room) != nullptr;
        };
    };
    const auto nothing = [](const Project &) {
        return true;
    };
    // Every row starts from the project built below: rooms Hall and Yard (Room1 and Room2 used up
    // the counter, hence Room3), Folder1 under the Object root holding Door, Lamp at the root,
    // Door placed in Yard slot 7, and placed characters a in Hall at slot 1 and b in Yard at slot
    // 2.
    const Case cases[] = {
        { "create room", [](auto &f) { f.create(ElementKind::Room); }, Kind::ElementCreated,
          ElementKind::Room, "Room3", "",
          [&](const Project &p) {
              return roomNamed("Room3")(p) && p.keywordLists.contains(KwRooms, "Room3");
          } },
        { "duplicate the last room",
          [](auto &f) { f.life.duplicateNode(f.node("Yard", TreeImage::room)); },
          Kind::ElementCreated, ElementKind::Room, "Yard1", "", roomNamed("Yard1") },
        { "new folder", [](auto &f) { f.life.createFolder(f.root(ElementKind::Object)); },
          Kind::ElementCreated, std::nullopt, "Folder2", "",
          [](const Project &p) {
              return findTreeNode(&p.projectTree, "Folder2", TreeImage::folder) != nullptr;
          } },
        { "rename the last room",
          [](auto &f) { f.life.renameNode(f.node("Yard", TreeImage::room), "Court"); },
          Kind::ElementRenamed, ElementKind::Room, "Court", "Yard",
          [&](const Project &p) {
              // The rename must already have moved b's iswhere to Court when listeners hear of it.
              return roomNamed("Court")(p) && !p.rooms.findFirst("Yard")
                  && p.roomChars.at(2).iswhere == "Court";
          } },
        { "rename an object in a folder",
          [](auto &f) { f.life.renameNode(f.node("Door", TreeImage::object), "Gate"); },
          Kind::ElementRenamed, ElementKind::Object, "Gate", "Door",
          [](const Project &p) {
              return p.objects.findFirst("Gate") > 0
                  && p.rooms.at(p.rooms.findFirst("Yard")).placedObjects.at(7).source == "Gate";
          } },
        { "change of case only",
          [](auto &f) { f.life.renameNode(f.node("Yard", TreeImage::room), "YARD"); },
          Kind::ElementRenamed, ElementKind::Room, "YARD", "Yard", roomNamed("YARD") },
        { "rename a folder",
          [](auto &f) { f.life.renameNode(f.node("Folder1", TreeImage::folder), "Props"); },
          Kind::ElementRenamed, std::nullopt, "Props", "Folder1",
          [](const Project &p) {
              return findTreeNode(&p.projectTree, "Props", TreeImage::folder) != nullptr;
          } },
        // A taken rename that keeps the name still counts as one.
        { "same name", [](auto &f) { f.life.renameNode(f.node("Yard", TreeImage::room), "Yard"); },
          Kind::ElementRenamed, ElementKind::Room, "Yard", "Yard", roomNamed("Yard") },
        { "cleans to the same name",
          [](auto &f) { f.life.renameNode(f.node("Yard", TreeImage::room), " (Yard); "); },
          Kind::ElementRenamed, ElementKind::Room, "Yard", "Yard", roomNamed("Yard") },
        { "cleans to nothing",
          [](auto &f) { f.life.renameNode(f.node("Yard", TreeImage::room), "{}"); },
          Kind::ElementRenamed, ElementKind::Room, "Yard", "Yard", roomNamed("Yard") },
        { "refused: clash",
          [](auto &f) { f.life.renameNode(f.node("Yard", TreeImage::room), "hall"); },
          Kind::ElementRenamed, ElementKind::Room, "Yard", "Yard",
          [&](const Project &p) { return roomNamed("Yard")(p) && roomNamed("Hall")(p); } },
        { "delete the last room",
          [](auto &f) { f.life.deleteNode(f.node("Yard", TreeImage::room)); },
          Kind::ElementsDeleted, ElementKind::Room, "Yard", "",
          [](const Project &p) {
              // Deleting Yard removes b in slot 2 and leaves a in slot 1 untouched.
              return !p.rooms.findFirst("Yard")
                  && !findTreeNode(&p.projectTree, "Yard", TreeImage::room)
                  && !p.roomChars.isUsed(2) && p.roomChars.at(1).instance == "a";
          } },
        { "delete a folder with its object",
          [](auto &f) { f.life.deleteNode(f.node("Folder1", TreeImage::folder)); },
          Kind::ElementsDeleted, ElementKind::Object, "Folder1", "",
          [](const Project &p) {
              // Removing the folder removes Door and its placement, yet the notice carries the
              // folder's name with the Object kind.
              return !p.objects.findFirst("Door")
                  && !p.rooms.at(p.rooms.findFirst("Yard")).placedObjects.isUsed(7);
          } },
        { "drop into a folder",
          [](auto &f) {
              f.life.dropNode(f.node("Lamp", TreeImage::object),
                              f.node("Folder1", TreeImage::folder));
          },
          Kind::ElementMoved, std::nullopt, "", "",
          [](const Project &p) {
              return findTreeNode(&p.projectTree, "Lamp", TreeImage::object)->parent->text
                  == "Folder1";
          } },
        { "placed characters of a room", [](auto &f) { f.life.deleteRoomChar("Hall"); },
          Kind::PlacementsChanged, std::nullopt, "Hall", "",
          [](const Project &p) {
              // Deleting Hall's placed characters removes a, and b moves down from slot 2 to slot
              // 1.
              return p.roomChars.at(1).instance == "b";
          } },
        { "a room without placed characters", [](auto &f) { f.life.deleteRoomChar("Attic"); },
          std::nullopt, std::nullopt, "", "", nothing },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A project of its own for every row.
        struct Row : LifecycleFixture
        {
            void TestBody() override { }
        } f;
        f.SetUp();
        f.make(ElementKind::Room, "Hall");
        f.make(ElementKind::Room, "Yard");
        TreeNode *folder = f.life.createFolder(f.root(ElementKind::Object));
        f.make(ElementKind::Object, "Lamp");
        f.make(ElementKind::Object, "Door", folder);
        f.place("Yard", 7, "Door", "door");
        f.placeChar(1, "Bob", "a", "Hall");
        f.placeChar(2, "Bob", "b", "Yard");
        // Marks the setup as saved, so the modified flag afterwards reflects only the command.
        f.doc.notify(ProjectChange::ProjectSaved);
        QList<ProjectChange> told;
        bool seen = false, modifiedAtNotice = false;
        // Records the notice, whether the expected state was visible and the modified flag, all at
        // the moment the notice arrives.
        QObject::connect(&f.doc, &ProjectDocument::changed, [&](const ProjectChange &change) {
            told << change;
            seen = c.seen(f.doc.project());
            modifiedAtNotice = f.doc.isModified();
        });
        c.run(f);
        // A command is modified exactly when it is told; a silent row must also leave the flag
        // clear.
        EXPECT_EQ(f.doc.isModified(), c.told.has_value());
        if (!c.told) {
            EXPECT_TRUE(told.isEmpty());
            continue;
        }
        EXPECT_EQ(told.size(), 1);
        // Skips the field checks when the count is wrong, to avoid indexing an empty list.
        if (told.size() != 1)
            continue;
        EXPECT_EQ(told[0].kind, *c.told);
        EXPECT_EQ(told[0].element, c.element);
        EXPECT_EQ(told[0].name, c.name);
        EXPECT_EQ(told[0].oldName, c.oldName);
        EXPECT_TRUE(seen);
        EXPECT_TRUE(modifiedAtNotice);
    }
}

// --- delete -----------------------------------------------------------------

TEST_F(LifecycleFixture, DeletingAnObjectRemovesItsPlacementsInEveryRoom)
{
    make(ElementKind::Room, "Hall");
    make(ElementKind::Room, "Yard");
    TreeNode *door = make(ElementKind::Object, "Door");
    make(ElementKind::Object, "Lamp");
    // Door is placed in two rooms, at slots 3 and 200, and Lamp gives a placement that must
    // survive.
    place("Hall", 3, "Door", "door1", { "a" });
    place("Yard", 200, "Door", "door2");
    place("Yard", 4, "Lamp", "lamp1");
    Recorder rec;
    life.addListener(&rec);
    // The confirmation question receives this queued answer.
    msgs.answers = { Messages::Answer::Yes };

    EXPECT_TRUE(life.deleteNode(door));
    EXPECT_EQ(msgs.lastText(), "Delete Door ?");
    EXPECT_EQ(msgs.shown.last().caption, "Confirmation");
    EXPECT_FALSE(room("Hall").placedObjects.isUsed(3));
    EXPECT_FALSE(room("Yard").placedObjects.isUsed(200));
    EXPECT_TRUE(room("Yard").placedObjects.isUsed(4));
    EXPECT_FALSE(p.keywordLists.contains(KwPlacedObjects, "door1"));
    EXPECT_TRUE(p.keywordLists.contains(KwPlacedObjects, "lamp1"));
    EXPECT_EQ(p.objects.findFirst("Door"), 0);
    EXPECT_EQ(node("Door", TreeImage::object), nullptr);
    // Listeners hear the warning first, then the deletion, then one placement change per room in
    // room order, each removed slot mapping to 0.
    EXPECT_EQ(
        rec.log,
        (QStringList { "before", "deleted 3 Door", "objects Hall 3>0", "objects Yard 200>0" }));
}

TEST_F(LifecycleFixture, AnsweringNoKeepsEverything)
{
    TreeNode *item = make(ElementKind::Item, "Key");
    // With No, deleteNode returns false and neither the table nor the tree changes.
    msgs.answers = { Messages::Answer::No };
    EXPECT_FALSE(life.deleteNode(item));
    EXPECT_TRUE(p.items.isUsed(1));
    EXPECT_EQ(item->parent, root(ElementKind::Item));
    // Silent delete asks nothing.
    p.silentDelete = true;
    msgs.shown.clear();
    EXPECT_TRUE(life.deleteNode(item));
    EXPECT_TRUE(msgs.shown.isEmpty());
    // A category root cannot be deleted.
    EXPECT_FALSE(life.deleteNode(root(ElementKind::Item)));
}

TEST_F(LifecycleFixture, DeletingACharacterRemovesItsPlacedCharactersInEveryRoom)
{
    p.silentDelete = true;
    // Slot 250 is written directly and its node added by hand, so the deletion is found through
    // the tree node.
    p.characters.fill(250, "Guard");
    p.projectTree.addChild(root(ElementKind::Character), "Guard", TreeImage::character);
    p.characters.fill(1, "Cat");
    placeChar(1, "Guard", "guard1", "Hall", { "x" });
    placeChar(2, "Cat", "cat1", "Hall");
    placeChar(3, "Guard", "guard2", "Yard");
    Recorder rec;
    life.addListener(&rec);

    EXPECT_TRUE(life.deleteNode(node("Guard", TreeImage::character)));
    EXPECT_FALSE(p.characters.isUsed(250));
    EXPECT_FALSE(p.roomChars.isUsed(1));
    EXPECT_TRUE(p.roomChars.isUsed(2)); // no packing here
    EXPECT_FALSE(p.roomChars.isUsed(3));
    EXPECT_FALSE(p.keywordLists.contains(KwPlacedCharacters, "guard2"));
    EXPECT_TRUE(p.keywordLists.contains(KwPlacedCharacters, "self"));
    // Only the removed slots 1 and 3 are reported; slot 2 keeps its place.
    EXPECT_EQ(rec.log.last(), "chars 1>0,3>0");
}

TEST_F(LifecycleFixture, DeletingARoomTakesEverythingInItAndPacksThePlacedCharacters)
{
    p.silentDelete = true;
    TreeNode *hall = make(ElementKind::Room, "Hall");
    make(ElementKind::Room, "Yard");
    place("Hall", 9, "Door", "door1", { "x" });
    room("Hall").walkmap.setScript(12, 34, { "on (enter)" });
    // Seven placed characters in slots 1 to 7; only 4 and 5 stand in Hall.
    for (int s = 1; s <= 7; ++s)
        placeChar(s, "Bob", QStringLiteral("c%1").arg(s), s == 4 || s == 5 ? "Hall" : "Yard",
                  { QStringLiteral("script %1").arg(s) });
    Recorder rec;
    life.addListener(&rec);

    EXPECT_TRUE(life.deleteNode(hall));
    EXPECT_EQ(p.rooms.findFirst("Hall"), 0);
    EXPECT_FALSE(p.keywordLists.contains(KwRooms, "Hall"));
    EXPECT_FALSE(p.keywordLists.contains(KwPlacedObjects, "door1"));
    EXPECT_FALSE(p.keywordLists.contains(KwPlacedCharacters, "c4"));
    // Slots 4 and 5 went; 6 and 7 moved down two places with their scripts.
    EXPECT_EQ(p.roomChars.usedSlots(), (std::vector<int> { 1, 2, 3, 4, 5 }));
    EXPECT_EQ(p.roomChars.at(4).instance, "c6");
    EXPECT_EQ(*p.roomChars.at(5).script, QStringList { "script 7" });
    // Trace: 4 and 5 are removed (to 0), and 6 and 7 move down two places to 4 and 5.
    EXPECT_EQ(rec.log, (QStringList { "before", "deleted 4 Hall", "chars 4>0,5>0,6>4,7>5" }));
}

TEST_F(LifecycleFixture, DeleteRoomCharShiftsGapsWithThePlacedCharacters)
{
    placeChar(1, "Bob", "a", "Hall");
    placeChar(3, "Bob", "b", "Yard");
    placeChar(4, "Bob", "c", "Hall");
    placeChar(6, "Bob", "d", "Yard");
    // Trace: a at 1 goes and b, c, d move to 2, 3, 5; then c at 3 goes and d moves to 4, which
    // gives 2 and 4.
    life.deleteRoomChar("Hall");
    // Each removal moves everything behind it down one place, gaps included.
    EXPECT_EQ(p.roomChars.usedSlots(), (std::vector<int> { 2, 4 }));
    EXPECT_EQ(p.roomChars.at(2).instance, "b");
    EXPECT_EQ(p.roomChars.at(4).instance, "d");
}

TEST_F(LifecycleFixture, DeletingAFolderDeletesEveryElementInItsSubtree)
{
    TreeNode *outer = life.createFolder(root(ElementKind::Item));
    TreeNode *inner = life.createFolder(outer);
    make(ElementKind::Item, "Key", inner);
    make(ElementKind::Item, "Coin", inner);
    make(ElementKind::Item, "Map");
    // Gives a deleted item a script, so the delete covers items that have one.
    p.items.at(p.items.findFirst("Key")).script = QStringList { "x" };
    msgs.answers = { Messages::Answer::Yes };

    EXPECT_TRUE(life.deleteNode(outer));
    // The question names the folder picked, not the inner folder or its items.
    EXPECT_EQ(msgs.lastText(), "Delete the subfolder Folder1 and all its entries?");
    // Key and Coin in the inner folder are gone; only Map at the root remains.
    EXPECT_EQ(p.items.count(), 1);
    EXPECT_TRUE(p.items.findFirst("Map"));
    EXPECT_FALSE(p.keywordLists.contains(KwItems, "Key"));
    EXPECT_EQ(childTexts(root(ElementKind::Item)), QStringList { "Map" });

    // An empty folder goes without a question.
    msgs.shown.clear();
    // A folder with no entries is removed without asking.
    EXPECT_TRUE(life.deleteNode(life.createFolder(root(ElementKind::Item))));
    EXPECT_TRUE(msgs.shown.isEmpty());
}

// --- duplicate --------------------------------------------------------------

TEST_F(LifecycleFixture, DuplicatedScriptTakesTheNextFreeNumberAndOwnLines)
{
    TreeNode *intro = make(ElementKind::Script, "Intro");
    // intro1 takes Intro1 ignoring case, so the copy skips to Intro2.
    make(ElementKind::Script, "intro1");
    p.cutscenes.at(1).script = QStringList { "a", "b" };
    TreeNode *copy = life.duplicateNode(intro);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text, "Intro2");
    const int slot = p.cutscenes.findFirst("Intro2");
    EXPECT_EQ(*p.cutscenes.at(slot).script, (QStringList { "a", "b" }));
    // Appending to the copy leaves the source at two lines, so the script lists are independent.
    p.cutscenes.at(slot).script->append("c");
    EXPECT_EQ(p.cutscenes.at(1).script->size(), 2);
    EXPECT_TRUE(p.keywordLists.contains(KwScripts, "Intro2"));
    EXPECT_EQ(navigateAfterDuplicate(ElementKind::Script, "Intro2").handovers,
              (QList<HandoverWrite> { { HandoverSlot::Script, "0Intro2" } }));
}

TEST_F(LifecycleFixture, DuplicatedRoomCopiesEverythingWithUniqueInstances)
{
    TreeNode *hall = make(ElementKind::Room, "Hall");
    make(ElementKind::Room, "Yard");
    Room &r = room("Hall");
    r.mainimage = "hallpic";
    r.deepline1 = 44;
    r.light = RgbColor { 1, 2, 3 };
    r.itemmap = { 1, 2, 3, 4 };
    r.has_itemmap = true;
    r.fxshape[3].roomname = "Yard";
    r.fxshape[3].corners[2] = { 7, 8 };
    r.script = QStringList { "on (enter)" };
    r.walkmap.setBlocked(5, 5, false);
    r.walkmap.setScript(12, 34, { "cell" });
    PlacedObject &lamp = place("Hall", 230, "Lamp", "lamp", { "light" });
    lamp.viewpoint = 17;
    lamp.middleplus = -3;
    lamp.locked = true;
    lamp.position = { 10, 20 };
    // LAMP1 holds lamp1 ignoring case, so the copied instance becomes lamp2.
    place("Yard", 1, "Lamp", "LAMP1"); // taken ignoring case
    placeChar(1, "Bob", "bob", "Hall");

    TreeNode *copy = life.duplicateNode(hall);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text, "Hall1");
    const Room &c = room("Hall1");
    EXPECT_EQ(c.mainimage, "hallpic");
    EXPECT_EQ(c.deepline1, 44);
    EXPECT_EQ(c.light, (RgbColor { 1, 2, 3 }));
    EXPECT_EQ(c.itemmap, (ItemField { 1, 2, 3, 4 }));
    EXPECT_EQ(c.fxshape[3].roomname, "Yard");
    EXPECT_EQ(c.fxshape[3].corners[2], (TPoint { 7, 8 }));
    EXPECT_EQ(*c.script, QStringList { "on (enter)" });
    EXPECT_FALSE(c.walkmap.blocked(5, 5));
    EXPECT_EQ(*c.walkmap.script(12, 34), QStringList { "cell" });
    const PlacedObject &o = c.placedObjects.at(230);
    EXPECT_EQ(o.instance, "lamp2");
    EXPECT_EQ(o.source, "Lamp");
    EXPECT_EQ(o.viewpoint, 17);
    EXPECT_EQ(o.middleplus, -3);
    EXPECT_TRUE(o.locked);
    EXPECT_EQ(o.position, (TPoint { 10, 20 }));
    EXPECT_EQ(*o.script, QStringList { "light" });
    EXPECT_TRUE(p.keywordLists.contains(KwPlacedObjects, "lamp2"));
    EXPECT_TRUE(p.keywordLists.contains(KwRooms, "Hall1"));
    // The source keeps its own; placed characters stay in the source room.
    EXPECT_EQ(room("Hall").placedObjects.at(230).instance, "lamp");
    // Placed characters are not copied with the room.
    EXPECT_EQ(p.roomChars.count(), 1);
    // Changing the copy's cell script leaves the source's at one line, so walkmap scripts are
    // independent.
    room("Hall1").walkmap.script(12, 34)->append("more");
    EXPECT_EQ(room("Hall").walkmap.script(12, 34)->size(), 1);
}

TEST_F(LifecycleFixture, DuplicatedCharacterObjectAndItemKeepEveryField)
{
    TreeNode *bob = make(ElementKind::Character, "Bob");
    CharacterDefinition &b = p.characters.at(1);
    b.walksound = "steps";
    b.selfont = 3;
    // Sets a deep frame entry and other non-default fields, so the copy is checked beyond
    // defaults.
    b.frame[36][30] = { "a", "b", "line", 1, 2, 3, 4 };
    b.extranames[20] = "Dance";
    b.middle[2] = { 5, 6 };
    life.duplicateNode(bob);
    const CharacterDefinition &bc = p.characters.at(p.characters.findFirst("Bob1"));
    EXPECT_EQ(bc.walksound, "steps");
    EXPECT_EQ(bc.selfont, 3);
    EXPECT_EQ(bc.frame[36][30], b.frame[36][30]);
    EXPECT_EQ(bc.extranames[20], "Dance");
    EXPECT_EQ(bc.middle[2], (TPoint { 5, 6 }));

    TreeNode *door = make(ElementKind::Object, "Door");
    p.objects.at(1).pivot = { 3, 4 };
    p.objects.at(1).drawadd = true;
    life.duplicateNode(door);
    const ObjectDefinition &dc = p.objects.at(p.objects.findFirst("Door1"));
    EXPECT_EQ(dc.pivot, (TPoint { 3, 4 }));
    EXPECT_TRUE(dc.drawadd);

    TreeNode *key = make(ElementKind::Item, "Key");
    p.items.at(1).state = 4;
    p.items.at(1).frame[10][25][2] = "frame line";
    p.items.at(1).script = QStringList { "use" };
    life.duplicateNode(key);
    const ItemDefinition &kc = p.items.at(p.items.findFirst("Key1"));
    EXPECT_EQ(kc.state, 4);
    EXPECT_EQ(kc.frame[10][25][2], "frame line");
    EXPECT_EQ(*kc.script, QStringList { "use" });
    EXPECT_TRUE(p.keywordLists.contains(KwItems, "Key1"));
}

TEST_F(LifecycleFixture, DuplicatingIntoAFullCategoryIsRefused)
{
    for (int s = 1; s <= kCharacters; ++s)
        p.characters.fill(s, QStringLiteral("C%1").arg(s));
    // The table is filled directly, so the node is added by hand to have something to duplicate.
    TreeNode *n = p.projectTree.addChild(root(ElementKind::Character), "C1", TreeImage::character);
    EXPECT_EQ(life.duplicateNode(n), nullptr);
    EXPECT_EQ(msgs.lastText(), "Maximum (300) of character reached!");
    // A refused duplicate adds no tree node.
    EXPECT_EQ(root(ElementKind::Character)->childCount(), 1);
    // A category root cannot be duplicated.
    EXPECT_EQ(life.duplicateNode(root(ElementKind::Character)), nullptr);
}

// --- moving -----------------------------------------------------------------

TEST_F(LifecycleFixture, DropTargetsFollowCategoryLevelAndSubtree)
{
    TreeNode *roomFolder = life.createFolder(root(ElementKind::Room));
    TreeNode *objFolder = life.createFolder(root(ElementKind::Object));
    TreeNode *inner = life.createFolder(objFolder);
    TreeNode *door = create(ElementKind::Object);
    TreeNode *deep = objFolder;
    // Builds a chain of folders from level 2 down to level 7 under the level-1 folder.
    for (int l = 2; l <= 7; ++l)
        deep = life.createFolder(deep);
    ASSERT_EQ(deep->level(), 7);

    // Drop targets must belong to the element's category, whether folder or root.
    EXPECT_FALSE(life.canDrop(door, roomFolder));
    EXPECT_FALSE(life.canDrop(door, root(ElementKind::Room)));
    EXPECT_TRUE(life.canDrop(door, root(ElementKind::Object)));
    EXPECT_TRUE(life.canDrop(door, deep));
    EXPECT_FALSE(life.canDrop(inner, deep)); // a folder below level 7 only
    EXPECT_FALSE(life.canDrop(objFolder, inner)); // into its own subtree
    EXPECT_FALSE(life.canDrop(objFolder, objFolder));
    EXPECT_FALSE(life.canDrop(door, door));
    // A root cannot be moved.
    EXPECT_FALSE(life.canDrop(root(ElementKind::Object), objFolder));

    // Marks the project saved so the drop alone must set the modified flag.
    doc.notify(ProjectChange::ProjectSaved);
    EXPECT_TRUE(life.dropNode(door, inner));
    EXPECT_EQ(door->parent, inner);
    EXPECT_TRUE(doc.isModified());
    // A drop that canDrop refuses returns false.
    EXPECT_FALSE(life.dropNode(objFolder, deep));
}

TEST_F(LifecycleFixture, CutAndPasteMoveNodesWithinTheirCategory)
{
    TreeNode *a = life.createFolder(root(ElementKind::Script));
    TreeNode *b = life.createFolder(a);
    TreeNode *s = create(ElementKind::Script);
    TreeNode *itemFolder = life.createFolder(root(ElementKind::Item));

    // Cutting only marks the node; nothing moves until a paste.
    life.cutNode(s);
    EXPECT_TRUE(life.cutActive());
    // Paste targets follow the category rule, and the marked node is no target for itself.
    EXPECT_FALSE(life.canPaste(itemFolder));
    EXPECT_FALSE(life.canPaste(s));
    // A paste moves the node under the target and clears the mark.
    EXPECT_TRUE(life.pasteNode(b));
    EXPECT_EQ(s->parent, b);
    EXPECT_FALSE(life.cutActive());

    life.cutNode(a);
    EXPECT_FALSE(life.canPaste(b)); // its own subtree
    // Deleting the marked node forgets the mark.
    p.silentDelete = true;
    // Deleting folder a takes b and the script with it, so no cutscenes are left.
    life.deleteNode(a);
    EXPECT_FALSE(life.cutActive());
    EXPECT_EQ(p.cutscenes.count(), 0);
}

// --- navigation -------------------------------------------------------------

TEST_F(LifecycleFixture, ClicksAndKeysWriteTheHandOvers)
{
    TreeNode *key = make(ElementKind::Item, "Key");
    TreeNode *hall = make(ElementKind::Room, "Hall");
    TreeNode *intro = make(ElementKind::Script, "Intro");
    TreeNode *folder = life.createFolder(root(ElementKind::Room));
    // Default-constructed, used where no editor window is visible; all marks every window.
    EditorVisibility none;
    EditorVisibility all { true, true, true, true, true };

    // A click on an item writes the Script slot, then the Item slot; with nothing visible, nothing
    // is brought to front.
    auto click = navigateClick(key, none);
    EXPECT_EQ(
        click.handovers,
        (QList<HandoverWrite> { { HandoverSlot::Script, "1Key" }, { HandoverSlot::Item, "Key" } }));
    EXPECT_TRUE(click.bringToFront.isEmpty());
    click = navigateClick(hall, all);
    EXPECT_EQ(click.handovers,
              (QList<HandoverWrite> { { HandoverSlot::Script, "8Hall" },
                                      { HandoverSlot::Room, "Hall" } }));
    EXPECT_EQ(click.bringToFront, QList<EditorWindow> { EditorWindow::Room });
    click = navigateClick(intro, all);
    EXPECT_EQ(click.bringToFront, QList<EditorWindow> { EditorWindow::Script });
    // A folder click writes no hand-overs.
    EXPECT_TRUE(navigateClick(folder, all).handovers.isEmpty());

    // Releasing a key on an item writes "free" to the Script slot; on a room it writes nothing.
    EXPECT_EQ(navigateKeyRelease(key, none).handovers,
              (QList<HandoverWrite> { { HandoverSlot::Script, "free" } }));
    EXPECT_TRUE(navigateKeyRelease(hall, none).handovers.isEmpty());

    auto dbl = navigateDoubleClick(intro, none);
    EXPECT_EQ(dbl.show, QList<EditorWindow> { EditorWindow::Script });
    EXPECT_EQ(dbl.handovers, (QList<HandoverWrite> { { HandoverSlot::Script, "0Intro" } }));
    // Double-clicking a folder starts a rename instead of opening an editor.
    EXPECT_TRUE(navigateDoubleClick(folder, none).startRename);

    // After deleting Item-kind elements with Hall selected, Script and Item are freed and Room
    // gets Hall.
    auto after = navigateAfterDelete(hall, ElementKind::Item);
    EXPECT_EQ(after.handovers,
              (QList<HandoverWrite> { { HandoverSlot::Script, "free" },
                                      { HandoverSlot::Item, "free" },
                                      { HandoverSlot::Room, "Hall" } }));
}
