/*
 * Tests ScriptSession, the model behind the script editor. Other editors write a script key into a
 * handover string, and poll() reads it to load, release or ignore a script. editorChanged stores
 * every edit at once. A five-row recent list keeps keys, captions and top lines. The session also
 * listens to ElementLifecycle, so renames re-key it and deletes release it. Keys start with a kind
 * digit followed by fixed fields, for example "5012034Hall" for room Hall cell 12,34, and they
 * parse, print and resolve to project elements. The fixture records each change notice together
 * with a probe result, so tests can check what was stored at the moment of the notice.
 */
#include "model/data/vocabulary.h"
#include "model/document/projectdocument.h"
#include "model/edit/lifecycle.h"
#include "model/edit/projectreset.h"
#include "model/edit/scriptsession.h"
#include "model/format/treetext.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "support/documenttest.h"

#include <gtest/gtest.h>

using namespace bramblet;

namespace {

// A small project: script Intro, item Key, rooms Hall and Yard with a
// walkmap cell script and placed objects, placed characters in both rooms.
struct SessionFixture : testfiles::DocumentTest
{
    // life and session are members built after the base's doc. The session reads the handover
    // string by reference, so writing handover mimics a request from another editor.
    ElementLifecycle life { doc, msgs };
    QString handover;
    ScriptSession session { doc, handover };

    void SetUp() override
    {
        DocumentTest::SetUp();
        // Fresh tree roots give add() a root for each element kind to hang nodes under.
        resetProjectTree(p);
        p.silentDelete = true;
        add(ElementKind::Script, "Intro", 3);
        add(ElementKind::Item, "Key", 7);
        add(ElementKind::Room, "Hall", 2);
        add(ElementKind::Room, "Yard", 5);
        p.cutscenes.at(3).script = QStringList { "on (enter)", "\tsetnum (score ; 1)" };
        p.items.at(7).script = QStringList { "on (use)" };
        p.rooms.at(2).script = QStringList { "room script" };
        p.rooms.at(2).walkmap.setScript(12, 34, { "cell script" });
        placeObject(2, 1, "lamp", { "lamp script" });
        placeObject(2, 230, "door", { "door script" });
        placeChar(1, "ann", "Yard", { "ann script" });
        placeChar(2, "abe", "Hall", { "abe script" });
        placeChar(3, "bea", "Yard", { "bea script" });
        // Registering the session with the lifecycle is what makes renames and deletes below reach
        // it.
        life.addListener(&session);
        // Clears the modified flag left by the setup, so each test starts unmodified.
        doc.notify(ProjectChange::ProjectSaved);
    }

    void add(ElementKind k, const QString &name, int slot)
    {
        // The kind's integer value is used as the index of its root in the project tree.
        TreeNode *root = p.projectTree.root(int(k));
        switch (k) {
        case ElementKind::Script:
            p.cutscenes.fill(slot, name)->script = QStringList();
            break;
        case ElementKind::Item:
            p.items.fill(slot, name)->script = QStringList();
            break;
        case ElementKind::Room:
            p.rooms.fill(slot, name)->script = QStringList();
            break;
        default:
            break;
        }
        p.projectTree.addChild(root, name, elementImageIndex(k));
    }
    void placeObject(int room, int slot, const QString &instance, const QStringList &script)
    {
        PlacedObject *o = p.rooms.at(room).placedObjects.fill(slot, instance);
        // Every placed object here uses the source "Lamp". Deleting a Lamp object later reaches
        // all of them.
        o->source = "Lamp";
        o->script = script;
    }
    void placeChar(int slot, const QString &instance, const QString &room,
                   const QStringList &script)
    {
        PlacedCharacter *c = p.roomChars.fill(slot, instance);
        c->source = "Bob";
        c->iswhere = room;
        c->script = script;
    }
    // Writes the key, then polls as the editor's timer would, and returns what poll did.
    ScriptSession::PollResult request(const QString &key)
    {
        handover = key;
        return session.poll();
    }
    TreeNode *node(const QString &text, ElementKind k)
    {
        return findTreeNode(&p.projectTree, text, elementImageIndex(k));
    }
    QStringList recentKeys() const
    {
        QStringList r;
        for (const RecentScript &e : p.recentScripts)
            r << e.key;
        return r;
    }

    // A notice as told, with what `probe` answered at that moment.
    struct Told
    {
        ProjectChange::Kind kind;
        QString name;
        bool probe;
    };
    std::vector<Told> told;
    // A probe is called inside each notice, so it reports the project's state at the moment the
    // notice was sent.
    std::function<bool()> probe = [] {
        return false;
    };
    QMetaObject::Connection listening =
        QObject::connect(&doc, &ProjectDocument::changed, [this](const ProjectChange &c) {
            told.push_back({ c.kind, c.name, probe() });
        });
    // The connection captures this, so it is cut before the base's doc can send a notice to a
    // half-destroyed fixture.
    ~SessionFixture() override { QObject::disconnect(listening); }

    std::vector<Told> toldOf(ProjectChange::Kind kind) const
    {
        std::vector<Told> r;
        for (const Told &t : told) {
            if (t.kind == kind)
                r.push_back(t);
        }
        return r;
    }
    std::vector<ProjectChange::Kind> toldKinds() const
    {
        std::vector<ProjectChange::Kind> r;
        for (const Told &t : told)
            r.push_back(t.kind);
        return r;
    }
};

} // namespace

// --- keys -------------------------------------------------------------------

TEST_F(SessionFixture, KeysOfEveryKindRoundTripThroughTheirElement)
{
    struct Case
    {
        QString key;
        std::function<QString(const ScriptTarget &)> keyOf;
        QString display;
    };
    // Keys in this table: 0 is a cutscene, 1 an item, 5 a walkmap cell with three-digit x and y
    // then the room, 6 a placed object with a three-digit slot then the room, 7 a placed character
    // with a three-digit slot, and 8 a room.
    const Case cases[] = {
        { "0Intro", [&](const ScriptTarget &t) { return scriptKeyOfCutscene(p, t.slot); },
          "Intro" },
        { "1Key", [&](const ScriptTarget &t) { return scriptKeyOfItem(p, t.slot); }, "Key" },
        { "5012034Hall",
          [&](const ScriptTarget &t) { return scriptKeyOfWalkCell(p, t.slot, 12, 34); },
          "Hall [012-034] / Walkmap)" },
        { "6230Hall",
          [&](const ScriptTarget &t) { return scriptKeyOfPlacedObject(p, t.slot, 230); }, "door" },
        { "7003", [&](const ScriptTarget &t) { return scriptKeyOfPlacedCharacter(p, t.slot); },
          "bea" },
        { "8Hall", [&](const ScriptTarget &t) { return scriptKeyOfRoom(p, t.slot); }, "Hall" },
    };
    for (const auto &c : cases) {
        const auto parsed = ScriptKey::parse(c.key);
        ASSERT_TRUE(parsed) << c.key.toStdString();
        EXPECT_EQ(parsed->toString(), c.key);
        const ScriptTarget t = resolveScriptKey(p, *parsed);
        EXPECT_TRUE(t.exists) << c.key.toStdString();
        EXPECT_EQ(t.displayName, c.display);
        // Each key must be rebuilt from the resolved element, which proves that parse, resolve and
        // print agree.
        EXPECT_EQ(c.keyOf(t), c.key);
    }
    // Numbers are zero-padded to three digits, so 1 and 96 print as 001 and 096.
    EXPECT_EQ(ScriptKey::walkCell("Hall", 1, 96).toString(), "5001096Hall");
    EXPECT_EQ(ScriptKey::placedObject("Yard", 7).toString(), "6007Yard");
}

TEST_F(SessionFixture, MalformedAndMissingKeysAddressNothing)
{
    // These are rejected by the tests: an empty key, a kind digit such as 2, letters where digits
    // belong, too few digits or a trailing extra digit.
    for (const char *bad : { "", "2Intro", "5ab1002Hall", "6x1Hall", "7", "70a1", "71234" })
        EXPECT_FALSE(ScriptKey::parse(QString::fromLatin1(bad))) << bad;
    // These keys parse but resolve to nothing. Names are matched case-sensitively ("0intro",
    // "8hall"), and slots and cells must actually hold a script.
    for (const char *missing : { "0intro", "1Lock", "5001001Hall", "5193001Hall", "6002Hall",
                                 "6230Yard", "7004", "8hall" }) {
        const auto k = ScriptKey::parse(QString::fromLatin1(missing));
        ASSERT_TRUE(k) << missing;
        EXPECT_FALSE(resolveScriptKey(p, *k).exists) << missing;
    }
}

// --- loading and storing ----------------------------------------------------

TEST_F(SessionFixture, LoadingShowsTheScriptWithoutTabsAndDoesNotMarkModified)
{
    EXPECT_EQ(request("0Intro"), ScriptSession::PollResult::Loaded);
    EXPECT_EQ(session.currentKey(), "0Intro");
    // The tab in the stored line is shown as a space.
    EXPECT_EQ(session.lines(), (QStringList { "on (enter)", " setnum (score ; 1)" }));
    EXPECT_EQ(session.title(), "Script (Intro / Script)");
    EXPECT_EQ(p.recentScripts[1].key, "0Intro");
    EXPECT_EQ(p.recentScripts[1].caption, "Intro / Script");
    EXPECT_TRUE(handover.isEmpty());
    EXPECT_FALSE(doc.isModified());
    EXPECT_FALSE(session.undoEnabled());
    // Loading also collects the variable set by setnum into the keyword list.
    EXPECT_TRUE(p.keywordLists.contains(KwVariables, "score"));

    // Leaving it stores the lines as shown.
    request("1Key");
    // The tab is gone from the project, because leaving stores the lines as shown.
    EXPECT_EQ(p.cutscenes.at(3).script->at(1), " setnum (score ; 1)");
    EXPECT_EQ(p.recentScripts[1].caption, "Key / Item");
    EXPECT_EQ(p.recentScripts[2].key, "0Intro");
}

TEST_F(SessionFixture, EveryEditIsStoredAtOnce)
{
    request("8Hall");
    session.editorChanged(QStringLiteral("line 1\nline 2"));
    EXPECT_EQ(*p.rooms.at(2).script, (QStringList { "line 1", "line 2" }));
    EXPECT_TRUE(doc.isModified());
    EXPECT_TRUE(session.undoEnabled());
}

TEST_F(SessionFixture, RequestingTheShownScriptDoesNothing)
{
    request("1Key");
    request("0Intro");
    // Changed behind the editor's back: a store would overwrite it.
    p.cutscenes.at(3).script = QStringList { "changed elsewhere" };
    // Re-requesting the loaded key neither stores nor reloads, and it leaves the recent order as
    // it was.
    EXPECT_EQ(request("0Intro"), ScriptSession::PollResult::Nothing);
    EXPECT_EQ(*p.cutscenes.at(3).script, QStringList { "changed elsewhere" });
    EXPECT_EQ(recentKeys(), (QStringList { "0Intro", "1Key", "", "", "" }));
    EXPECT_TRUE(handover.isEmpty());
}

TEST_F(SessionFixture, FreeAndMissingScriptsReleaseTheEditor)
{
    // These release the editor: "free", a name that does not exist, a cell or slot without a
    // script, and a key that does not parse.
    const char *releasing[] = { "free", "0Nothing", "5001001Hall", "6002Hall", "7099", "9x" };
    for (const char *r : releasing) {
        request("1Key");
        session.editorChanged(QStringLiteral("typed"));
        EXPECT_EQ(request(QString::fromLatin1(r)), ScriptSession::PollResult::Released) << r;
        EXPECT_FALSE(session.hasScript());
        EXPECT_TRUE(session.lines().isEmpty());
        EXPECT_EQ(session.title(), "Script (none)");
        // The typed text was stored by editorChanged before the release, so the release did not
        // lose it.
        EXPECT_EQ(*p.items.at(7).script, QStringList { "typed" }) << r;
        request("0Intro"); // so the next round loads Key afresh
    }
    // What is typed while nothing is loaded goes nowhere.
    request("free");
    session.editorChanged(QStringLiteral("lost"));
    EXPECT_EQ(*p.items.at(7).script, QStringList { "typed" });
}

TEST_F(SessionFixture, EmptiedWalkmapCellScriptIsReleasedWhenLeft)
{
    request("5012034Hall");
    EXPECT_EQ(p.recentScripts[1].caption, "Hall [012-034] / Walkmap");
    session.editorChanged(QString());
    // Still there while typing.
    ASSERT_NE(p.rooms.at(2).walkmap.script(12, 34), nullptr);
    // The emptied cell keeps a script while it is shown, so later typing has a place to land.
    EXPECT_TRUE(p.rooms.at(2).walkmap.script(12, 34)->isEmpty());
    request("free");
    EXPECT_FALSE(p.rooms.at(2).walkmap.hasScript(12, 34));
    // The cell lost its script when the editor left it, so its recent entry is now stale.
    session.dropStaleRecent();
    EXPECT_EQ(recentKeys(), (QStringList { "", "", "", "", "" }));
}

TEST_F(SessionFixture, LeavingAScriptTellsWhatItChangedInTheProject)
{
    // However the editor leaves a script, what that changes in the saved
    // project is one script edit, told after it: an emptied cell losing its
    // script, tabs loaded as blanks. Leaving a script as it is stored
    // changes nothing and tells no script edit.
    const struct
    {
        const char *name;
        std::function<void()> leave;
    } ways[] = {
        { "another script",
          [&] {
              request("7003");
          } },
        { "free",
          [&] {
              request("free");
          } },
        { "a missing script",
          [&] {
              request("0Nothing");
          } },
        { "closing the window",
          [&] {
              session.close();
          } },
        { "project reset",
          [&] {
              session.release();
          } },
    };
    const struct
    {
        const char *key;
        std::optional<QString> typed;
        bool changes;
        std::function<bool()> stored;
    } scripts[] = {
        { "5012034Hall", QString(), true,
          [&] {
              return !p.rooms.at(2).walkmap.hasScript(12, 34);
          } },
        { "0Intro", std::nullopt, true,
          [&] {
              return p.cutscenes.at(3).script->at(1) == " setnum (score ; 1)";
          } },
        { "5012034Hall", QStringLiteral("kept"), false,
          [&] {
              return p.rooms.at(2).walkmap.script(12, 34)->join("") == "kept";
          } },
        { "6230Hall", std::nullopt, false,
          [&] {
              return *p.rooms.at(2).placedObjects.at(230).script == QStringList { "door script" };
          } },
        { "8Yard", std::nullopt, false,
          [&] {
              return p.rooms.at(5).script->isEmpty();
          } },
    };
    for (const auto &way : ways) {
        for (const auto &script : scripts) {
            SCOPED_TRACE(std::string(way.name) + " from " + script.key);
            // The cell and Intro are reset each round, because an earlier leave may have changed
            // them.
            p.rooms.at(2).walkmap.setScript(12, 34, { "cell script" });
            p.cutscenes.at(3).script = QStringList { "on (enter)", "\tsetnum (score ; 1)" };
            // Going through Key first makes the next request a fresh load rather than a no-op.
            request("1Key");
            request(script.key);
            if (script.typed)
                session.editorChanged(*script.typed);
            // Marks the state as saved, so the modified flag afterwards reflects only what the
            // leave changed.
            doc.notify(ProjectChange::ProjectSaved); // saved as the editor shows it
            told.clear();
            // The ScriptChanged notice must come after the store, so its probe has to see the
            // final state.
            probe = script.stored;
            way.leave();
            probe = [] {
                return false;
            };
            EXPECT_TRUE(script.stored());
            EXPECT_EQ(doc.isModified(), script.changes);
            const auto edits = toldOf(ProjectChange::ScriptChanged);
            ASSERT_EQ(edits.size(), script.changes ? 1u : 0u);
            if (script.changes) {
                EXPECT_EQ(edits[0].name, script.key);
                EXPECT_TRUE(edits[0].probe);
            }
        }
    }
}

TEST_F(SessionFixture, WalkmapCellScriptOfEmptyLinesIsKeptWhenLeft)
{
    // Only an editor without any text lets the cell lose its script; line
    // breaks are text.
    request("5012034Hall");
    session.editorChanged(QStringLiteral("\n"));
    request("free");
    ASSERT_TRUE(p.rooms.at(2).walkmap.hasScript(12, 34));
    // The single "\n" splits into two empty lines, which count as text, so the cell keeps its
    // script.
    EXPECT_EQ(*p.rooms.at(2).walkmap.script(12, 34), (QStringList { "", "" }));
}

TEST_F(SessionFixture, PlacedObjectScriptIsStoredOnlyWhileItsSlotHoldsTheLoadedObject)
{
    request("6230Hall");
    EXPECT_EQ(session.title(), "Script (door / Object)");
    // The instance name is remembered at load, so later stores can check that the slot still holds
    // the same object.
    EXPECT_EQ(session.loadedObjectInstance(), "door");
    session.editorChanged(QStringLiteral("new door script"));
    EXPECT_EQ(*p.rooms.at(2).placedObjects.at(230).script, QStringList { "new door script" });

    // The room editor replaced the object in that slot.
    p.rooms.at(2).placedObjects.free(230);
    placeObject(2, 230, "gate", { "gate script" });
    session.editorChanged(QStringLiteral("typed for the door"));
    // The slot now holds gate, so the edit meant for door is dropped and gate's script is left
    // alone.
    EXPECT_EQ(*p.rooms.at(2).placedObjects.at(230).script, QStringList { "gate script" });
}

TEST_F(SessionFixture, EmptiedCellScriptOutlivesAnElementCommandSoLaterTypingIsKept)
{
    request("5012034Hall");
    session.editorChanged(QString());
    // Any create, rename, delete or duplicate stores what the editor shows
    // first; the editor is still on the cell afterwards.
    session.beforeElementChange();
    ASSERT_TRUE(p.rooms.at(2).walkmap.hasScript(12, 34));
    session.editorChanged(QStringLiteral("typed after"));
    EXPECT_EQ(*p.rooms.at(2).walkmap.script(12, 34), QStringList { "typed after" });
}

TEST_F(SessionFixture, PlacedObjectScriptFollowsItsObjectToAnotherSlot)
{
    request("6001Hall");
    // Set to front moved the lamp from slot 1 to slot 230 and the door down.
    p.rooms.at(2).placedObjects.swap(1, 230);
    session.editorChanged(QStringLiteral("lamp typed"));
    EXPECT_EQ(*p.rooms.at(2).placedObjects.at(230).script, QStringList { "lamp typed" });
    EXPECT_EQ(*p.rooms.at(2).placedObjects.at(1).script, QStringList { "door script" });
}

TEST_F(SessionFixture, CellScriptReplacedElsewhereIsReloadedNotOverwritten)
{
    request("5012034Hall");
    // The room editor pastes another cell's script into the cell shown.
    p.rooms.at(2).walkmap.setScript(12, 34, { "pasted" });
    // A ScriptChanged notice for the shown key makes the session reload rather than overwrite, so
    // the pasted text survives the later leave.
    doc.notify(ProjectChange::ScriptChanged, QStringLiteral("5012034Hall"));
    EXPECT_EQ(session.lines(), QStringList { "pasted" });
    request("free");
    EXPECT_EQ(*p.rooms.at(2).walkmap.script(12, 34), QStringList { "pasted" });

    // An erase lets the editor go; nothing is stored back into the cell.
    request("5012034Hall");
    p.rooms.at(2).walkmap.clearScript(12, 34);
    doc.notify(ProjectChange::ScriptChanged, QStringLiteral("5012034Hall"));
    // The cell no longer has a script, so the notice releases the editor instead of reloading.
    EXPECT_FALSE(session.hasScript());
    request("free");
    EXPECT_FALSE(p.rooms.at(2).walkmap.hasScript(12, 34));
}

// --- recent scripts ---------------------------------------------------------

TEST_F(SessionFixture, ChoosingARecentEntryBringsItToTheTopWithItsTopLine)
{
    request("0Intro");
    // The top line is kept in the recent row as text, which appears as "40" below.
    session.setTopLine(40);
    request("1Key");
    request("8Hall");
    EXPECT_EQ(recentKeys(), (QStringList { "8Hall", "1Key", "0Intro", "", "" }));
    EXPECT_EQ(p.recentScripts[3].topLine, "40");

    // Choosing row 3 only writes its key into the handover, and the move to the top happens at the
    // next poll.
    session.chooseRecent(3);
    EXPECT_EQ(handover, "0Intro");
    session.poll();
    EXPECT_EQ(recentKeys(), (QStringList { "0Intro", "8Hall", "1Key", "", "" }));
    EXPECT_EQ(p.recentScripts[1].caption, "Intro / Script");
    EXPECT_EQ(session.topLine(), 40);
    // A script opened for the first time opens at the top.
    request("7001");
    EXPECT_EQ(session.topLine(), 0);
}

TEST_F(SessionFixture, LookingAtScriptsIsToldAsViewStateAndLeavesTheProjectUnmodified)
{
    p.rooms.at(5).script = QStringList { "setnum (visits ; 2)" };
    doc.notify(ProjectChange::ProjectOpened);
    int top = 7;
    // The top line is read from this source when a script is left. That is how Key records 7 and
    // the release records 12.
    session.setTopLineSource([&] { return top; });
    const struct
    {
        const char *name;
        std::function<void()> step;
        std::vector<ProjectChange::Kind> kinds;
        std::function<bool()> stored;
    } steps[] = {
        { "load",
          [&] { request("1Key"); },
          { ProjectChange::ViewStateChanged },
          [&] {
              return recentKeys() == QStringList { "1Key", "", "", "", "" };
          } },
        // Leaving Key keeps its top line; Yard's variables are collected.
        { "load another",
          [&] { request("8Yard"); },
          { ProjectChange::ViewStateChanged },
          [&] {
              // Yard's own script sets visits, so loading Yard adds it to the variables.
              return recentKeys() == QStringList { "8Yard", "1Key", "", "", "" }
              && p.recentScripts[2].topLine == "7"
                  && p.keywordLists.contains(KwVariables, "visits");
          } },
        { "request the shown one",
          [&] { request("8Yard"); },
          {},
          [] {
              return true;
          } },
        { "a key for the list",
          [&] { session.addRecentScript("0Gone", "Gone / Script"); },
          { ProjectChange::ViewStateChanged },
          [&] {
              return p.recentScripts[1].key == "0Gone";
          } },
        { "drop stale entries",
          [&] { session.dropStaleRecent(); },
          { ProjectChange::ViewStateChanged },
          [&] {
              return recentKeys() == QStringList { "8Yard", "1Key", "", "", "" };
          } },
        { "nothing stale",
          [&] { session.dropStaleRecent(); },
          {},
          [] {
              return true;
          } },
        { "release",
          [&] {
              top = 12;
              request("free");
          },
          { ProjectChange::ViewStateChanged },
          [&] {
              return p.recentScripts[1].topLine == "12";
          } },
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        told.clear();
        probe = s.stored;
        s.step();
        probe = [] {
            return false;
        };
        EXPECT_EQ(toldKinds(), s.kinds);
        for (const Told &t : told)
            EXPECT_TRUE(t.probe);
        EXPECT_TRUE(s.stored());
        // None of these steps touches saved data, so the document stays unmodified throughout.
        EXPECT_FALSE(doc.isModified());
    }
}

TEST_F(SessionFixture, StaleRecentEntriesAreDroppedWhenTheMenuOpens)
{
    auto &r = p.recentScripts;
    r[1] = { "1Key", "Key / Item", "0" };
    r[2] = { "0Gone", "Gone / Script", "0" };
    r[3] = { "6002Hall", "x / Object", "0" };
    r[4] = { "7002", "abe / Character", "5" };
    r[5] = { "8Nowhere", "Nowhere / Room", "0" };
    // Stale rows go: Gone has no script, Hall slot 2 holds no object and Nowhere is no room. The
    // rest move up in order.
    session.dropStaleRecent();
    EXPECT_EQ(recentKeys(), (QStringList { "1Key", "7002", "", "", "" }));
    // Row 2 took over 7002's top line of "5". The emptied row 5 shows "0".
    EXPECT_EQ(r[2].topLine, "5");
    EXPECT_EQ(r[5].topLine, "0");
}

// --- following the life cycle -----------------------------------------------

TEST_F(SessionFixture, RenameReKeysTheEditorItsRecentListAndAWaitingRequest)
{
    request("5012034Hall");
    request("6001Hall");
    request("8Hall");
    // A request waiting in the handover is re-keyed too, so the next poll finds the renamed
    // script.
    handover = "0Intro"; // written, not yet polled
    life.renameNode(node("Hall", ElementKind::Room), "Cellar");
    life.renameNode(node("Intro", ElementKind::Script), "Start");

    EXPECT_EQ(session.currentKey(), "8Cellar");
    EXPECT_EQ(session.title(), "Script (Cellar / Room)");
    // Every recent key and caption that names Hall is rewritten, including the cell and
    // placed-object keys.
    EXPECT_EQ(recentKeys(), (QStringList { "8Cellar", "6001Cellar", "5012034Cellar", "", "" }));
    EXPECT_EQ(p.recentScripts[1].caption, "Cellar / Room");
    EXPECT_EQ(p.recentScripts[2].caption, "lamp / Object");
    EXPECT_EQ(p.recentScripts[3].caption, "Cellar [012-034] / Walkmap");
    EXPECT_EQ(handover, "0Start");

    session.editorChanged(QStringLiteral("after rename"));
    EXPECT_EQ(*p.rooms.at(2).script, QStringList { "after rename" });
    // The waiting request, now "0Start", loads the renamed Intro.
    EXPECT_EQ(session.poll(), ScriptSession::PollResult::Loaded);
    EXPECT_EQ(session.lines().first(), "on (enter)");
}

TEST_F(SessionFixture, DeletingAPlacedCharacterNeverStoresIntoTheOneThatMovedUp)
{
    // abe (slot 2) stands in Hall, bea (slot 3) behind it in Yard.
    request("7003");
    request("7002");
    session.editorChanged(QStringLiteral("abe edited"));
    // abe stands in Hall, so it goes with the room and bea moves from slot 3 to slot 2.
    life.deleteNode(node("Hall", ElementKind::Room));

    // abe went with its room; its script was shown and the editor let it go.
    EXPECT_FALSE(session.hasScript());
    EXPECT_EQ(p.roomChars.at(2).instance, "bea");
    EXPECT_EQ(*p.roomChars.at(2).script, QStringList { "bea script" });
    // Nothing typed afterwards lands anywhere, and a further switch stores
    // nothing into bea.
    session.editorChanged(QStringLiteral("stray"));
    request("0Intro");
    EXPECT_EQ(*p.roomChars.at(2).script, QStringList { "bea script" });
    // The recent entry followed bea to her new slot; abe's is gone.
    EXPECT_EQ(recentKeys(), (QStringList { "0Intro", "7002", "", "", "" }));
    EXPECT_EQ(p.recentScripts[2].caption, "bea / Character");
}

TEST_F(SessionFixture, ShownPlacedCharacterFollowsItsNewSlot)
{
    request("7003");
    handover = "7003";
    // Removes the characters standing in Hall. That frees abe's slot 2, and bea moves into it.
    life.deleteRoomChar("Hall");
    EXPECT_EQ(session.currentKey(), "7002");
    // Both the shown key and the waiting request follow bea to slot 2.
    EXPECT_EQ(handover, "7002");
    session.editorChanged(QStringLiteral("bea edited"));
    EXPECT_EQ(*p.roomChars.at(2).script, QStringList { "bea edited" });
    EXPECT_EQ(*p.roomChars.at(1).script, QStringList { "ann script" });
}

TEST_F(SessionFixture, DeletedElementLetsTheEditorGoWithoutStoring)
{
    request("1Key");
    session.editorChanged(QStringLiteral("typed"));
    life.deleteNode(node("Key", ElementKind::Item));
    EXPECT_FALSE(session.hasScript());
    // A new item of the same name gets nothing of the old text.
    TreeNode *n = life.createElement(ElementKind::Item, nullptr);
    life.renameNode(n, "Key");
    request("free");
    // The deleted item's typed text was never stored, so the new Key starts empty.
    EXPECT_TRUE(p.items.at(p.items.findFirst("Key")).script->isEmpty());

    request("6230Hall");
    p.objects.fill(1, "Lamp");
    p.projectTree.addChild(p.projectTree.root(int(ElementKind::Object)), "Lamp", TreeImage::object);
    handover = "6001Hall";
    // Deleting the Lamp object removes its placed instances. This releases the shown door and
    // replaces the waiting request for lamp with "free".
    life.deleteNode(node("Lamp", ElementKind::Object));
    EXPECT_FALSE(session.hasScript());
    EXPECT_EQ(handover, "free");
    EXPECT_FALSE(recentKeys().contains("6230Hall"));
}

TEST(ScriptEditorKeywords, IfWordsAreFollowedByTheirNegation)
{
    const QStringList words = scriptEditorKeywords();
    int ifWords = 0;
    for (const CommandWord &w : commandVocabulary())
        ifWords += w.word.startsWith(QLatin1String("if_")) ? 1 : 0;
    // Each vocabulary word appears once, and each "if_" word adds one more entry, its negation.
    EXPECT_EQ(words.size(), int(commandVocabulary().size()) + ifWords);
    const int i = words.indexOf(QStringLiteral("if_bool"));
    ASSERT_GE(i, 0);
    // The negation directly follows its "if_" word in the list.
    EXPECT_EQ(words.at(i + 1), "ifnot_bool");
}
