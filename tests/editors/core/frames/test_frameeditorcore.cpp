/*
 * Checks the frame editor core against each of the four adapter kinds, using one parameterised
 * fixture that fills a document with a door object, a hero character and a key item. The fixture
 * opens the element for the chosen kind by hand-over, then marks the document saved. Tests write
 * frames straight through the adapter, then check what the core derives from them: frame marks,
 * the preview loop, frame hit positions, and whether drops and copies are allowed. They also check
 * that each core mutator stores its result, marks the project modified and emits exactly one
 * change. A second fixture covers hand-over of names to the object editor, and the last tests
 * cover the speed caption and the hot-zone table.
 */
#include "editors/core/frames/framecanvas.h"
#include "editors/core/frames/frameeditorcore.h"
#include "editors/core/frames/smallpanels.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/texts/uitext.h"

#include <functional>
#include <gtest/gtest.h>

#include "support/printers.h"
#include "support/writableproject.h"

using namespace bramblet;

namespace {

// A frame that shows one picture.
AnimationFrame pictureFrame(const char *image)
{
    // Every field other than the first picture keeps its default, so two frames built here compare
    // equal when given the same name.
    AnimationFrame frame;
    frame.image1 = QString::fromUtf8(image);
    return frame;
}

// One document with an element for every frame editor, and a core over the
// chosen editor's adapter.
class FrameCoreTest : public testing::TestWithParam<FrameEditorKind>
{
protected:
    // The elements must exist before the hand-over can find them by name; the cursor kind gets an
    // empty name from nameFor. The final save notice clears the modified flag, so every isModified
    // check in a test sees only that test's own edits.
    void SetUp() override
    {
        Project &p = writableProject(doc);
        p.objects.fill(2500, "door");
        p.characters.fill(7, "hero");
        p.items.fill(3, "key");
        adapter = makeFrameAdapter(GetParam());
        core = std::make_unique<FrameEditorCore>(doc, *adapter, preview);
        core->applyHandover({ HandoverRequest::Show, nameFor(GetParam()) });
        doc.notify(ProjectChange::ProjectSaved); // start unmodified
    }

    // Returns the names filled in SetUp; the cursor falls out of the switch and gets an empty
    // string.
    static QString nameFor(FrameEditorKind kind)
    {
        switch (kind) {
        case FrameEditorKind::Object:
            return "door";
        case FrameEditorKind::Character:
            return "hero";
        case FrameEditorKind::Item:
            return "key";
        case FrameEditorKind::Cursor:
            break;
        }
        return {};
    }

    // Reads the open element's frame through the adapter rather than the core, so the check does
    // not depend on what the core has cached or selected.
    AnimationFrame stored(int state, int frame) const
    {
        return adapter->frame(doc.project(), core->element(), state, frame);
    }
    // Writes through the adapter, not the core; the preview test later expects the document to
    // stay unmodified after such writes.
    void put(int state, int frame, const QString &image, const QString &line = {})
    {
        AnimationFrame f;
        f.image1 = image;
        // Adapters without script lines drop the line, so for the cursor a "picture plus line"
        // frame holds only the picture and a "line only" frame ends up empty.
        f.scriptLine = adapter->hasScriptLines() ? line : QString();
        adapter->setFrame(writableProject(doc), core->element(), state, frame, f);
    }
    bool cursor() const { return GetParam() == FrameEditorKind::Cursor; }

    // The core keeps references to the document, adapter and preview, which are all members of the
    // fixture and so outlive each test body.
    ProjectDocument doc;
    PreviewAnimation preview;
    std::unique_ptr<FrameAdapter> adapter;
    std::unique_ptr<FrameEditorCore> core;
};

// Indexes the names by the enum's integer value, so the array's order must match the values of
// FrameEditorKind.
std::string editorName(const testing::TestParamInfo<FrameEditorKind> &info)
{
    static const char *const names[] = { "Cursor", "Item", "Object", "Character" };
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Editors, FrameCoreTest,
                         testing::Values(FrameEditorKind::Cursor, FrameEditorKind::Item,
                                         FrameEditorKind::Object, FrameEditorKind::Character),
                         editorName);

// Frame 1 holds a picture and shows "O". Frame 2 holds a picture and a sound line: for the cursor,
// put drops the line, so it also shows "O". Frame 3 holds only a line, which for the cursor leaves
// it empty.
TEST_P(FrameCoreTest, MarksFollowWhatAFrameHolds)
{
    // The marks of the chosen state; the first one holds nothing.
    const int last = adapter->frameCount();
    put(2, 1, "a");
    put(2, 2, "a", "playsound (x)");
    put(2, 3, {}, "say hi");
    put(2, last, "z");
    core->selectState(2);
    EXPECT_EQ(frameMarkText(core->markAt(1)), "O");
    EXPECT_EQ(frameMarkText(core->markAt(2)), cursor() ? "O" : QString(QChar(0xD8)));
    EXPECT_EQ(frameMarkText(core->markAt(3)), cursor() ? "" : "/");
    EXPECT_EQ(frameMarkText(core->markAt(4)), "");
    EXPECT_EQ(frameMarkText(core->markAt(last)), "O");
    // Only these two kinds hold a second picture per frame.
    if (GetParam() == FrameEditorKind::Object || GetParam() == FrameEditorKind::Character) {
        AnimationFrame f;
        f.image2 = "b";
        adapter->setFrame(writableProject(doc), core->element(), 2, 5, f);
        EXPECT_EQ(frameMarkText(core->markAt(5)), "O")
            << "a second picture alone counts as a picture";
    }
}

// The pictures sit in frames 1 and 5 and a line alone sits in frame 7, so the loop ends at 5. The
// speed of 9 becomes the ticks per frame, and the reset puts the preview back on frame 1.
TEST_P(FrameCoreTest, PreviewLoopEndsAtTheLastPictureAndIgnoresScriptOnlyFrames)
{
    put(1, 1, "a");
    put(1, 5, "b");
    put(1, 7, {}, "say hi");
    adapter->setSpeed(writableProject(doc), core->element(), 1, 9);
    core->resetPreview();
    EXPECT_EQ(preview.lastFrame, 5);
    EXPECT_EQ(preview.ticksPerFrame, 9);
    EXPECT_EQ(preview.frame, 1);

    // With no pictures at all, the loop end falls back to 1, not 0.
    core->selectState(2); // nothing there
    EXPECT_EQ(preview.lastFrame, 1);
    put(3, adapter->frameCount(), "z");
    core->selectState(3);
    EXPECT_EQ(preview.lastFrame, adapter->frameCount()) << "a picture in the last frame";
    EXPECT_FALSE(doc.isModified()) << "selecting alone changes nothing";
}

// frameAtX gives x / kFrameCellWidth + 1 inside the row of n cells and 0 outside it; the last
// pixel, kFrameCellWidth * n - 1, still maps to n. selectFrame clamps into 1..n rather than
// ignoring out-of-range numbers.
TEST_P(FrameCoreTest, FrameClicksOutsideTheCellsAreIgnoredAndFramesClamp)
{
    const int n = adapter->frameCount();
    EXPECT_EQ(core->frameAtX(0), 1);
    EXPECT_EQ(core->frameAtX(kFrameCellWidth * n - 1), n);
    EXPECT_EQ(core->frameAtX(kFrameCellWidth * n), 0);
    EXPECT_EQ(core->frameAtX(-3), 0);
    core->selectFrame(n + 10);
    EXPECT_EQ(core->frame(), n);
    core->selectFrame(-2);
    EXPECT_EQ(core->frame(), 1);
}

TEST_P(FrameCoreTest, MediaDropsAcceptEntriesIntoFreeSlotsOnly)
{
    // The third field marks a real entry; a folder, given as false, is refused whatever its
    // category.
    const MediaDrag image { kImageCategory, "pic", true };
    const MediaDrag sound { kSoundCategory, "bell", true };
    const MediaDrag folder { kImageCategory, "backgrounds", false };
    EXPECT_FALSE(core->acceptsMediaOnFrame(4, folder));
    EXPECT_TRUE(core->acceptsMediaOnFrame(4, image));
    // The cursor has no script lines, so it refuses sounds.
    EXPECT_EQ(core->acceptsMediaOnFrame(4, sound), !cursor());

    // The drop also selects the frame it landed on.
    ASSERT_TRUE(core->dropMediaOnFrame(4, image));
    EXPECT_EQ(core->frame(), 4);
    EXPECT_EQ(stored(1, 4).image1, "pic");
    EXPECT_TRUE(doc.isModified());
    // A second picture fits only where a frame holds two.
    const bool two = adapter->twoPictures();
    // With image1 taken, a second picture goes to image2 when the adapter holds two pictures;
    // otherwise the drop fails.
    EXPECT_EQ(core->dropMediaOnFrame(4, { kImageCategory, "pic2", true }), two);
    if (two) {
        EXPECT_EQ(stored(1, 4).image2, "pic2");
        EXPECT_FALSE(core->acceptsMediaOnFrame(4, image)) << "both pictures taken";
    }

    if (!cursor()) {
        // A sound becomes a playsound line named after the entry.
        ASSERT_TRUE(core->dropMediaOnFrame(6, sound));
        EXPECT_EQ(stored(1, 6).scriptLine, "playsound (bell)");
        EXPECT_FALSE(core->acceptsMediaOnFrame(6, sound)) << "the frame already has a line";
    }
}

TEST_P(FrameCoreTest, CopyMoveAndRemoveFrames)
{
    // In a state other than the first, up to the last frame.
    const int state = 3, last = adapter->frameCount();
    // The frame carries offsets as well as names, so the copy checks compare whole frames, offsets
    // included.
    AnimationFrame f;
    f.image1 = "a";
    f.scriptLine = adapter->hasScriptLines() ? "say hi" : "";
    if (adapter->twoPictures()) {
        f.image2 = "b";
        f.x1 = 3;
        f.y2 = 4;
    }
    adapter->setFrame(writableProject(doc), core->element(), state, 2, f);
    put(state, 5, {}, "line only");
    core->selectState(state);
    core->selectFrame(2);

    EXPECT_FALSE(core->canDropFrameOn(2)) << "onto itself";
    // Frame 5 holds only a line; for the cursor, put dropped that line, so the frame is empty and
    // takes a drop.
    EXPECT_EQ(core->canDropFrameOn(5), cursor()) << "a frame with a script line is not empty";
    EXPECT_TRUE(core->canDropFrameOn(3));
    EXPECT_TRUE(core->canDropFrameOn(last));

    // A copy leaves the source whole and selects the target, which the move that follows relies
    // on: it moves frame 3, not frame 2.
    core->copyFrameTo(3);
    EXPECT_EQ(stored(state, 3), f);
    EXPECT_EQ(stored(state, 2), f);
    EXPECT_EQ(core->frame(), 3);

    // A move clears the pictures and the line of the source but not its offsets.
    core->moveFrameTo(last);
    EXPECT_EQ(stored(state, last), f);
    AnimationFrame emptied = f;
    emptied.image1.clear();
    emptied.image2.clear();
    emptied.scriptLine.clear();
    EXPECT_EQ(stored(state, 3), emptied) << "the source keeps only its offsets";
    EXPECT_EQ(stored(1, 3), AnimationFrame()) << "other states stay";

    doc.notify(ProjectChange::ProjectSaved);
    // Removes the selected frame, which after the move is the last one, and clears it the same way
    // as the move's source.
    core->removeFrame();
    EXPECT_EQ(stored(state, last), emptied);
    EXPECT_TRUE(doc.isModified());
}

// Before the copy, state 4 holds pictures in frames 9 and last; afterwards frame 9 is empty, which
// shows the copy replaces every frame rather than merging.
TEST_P(FrameCoreTest, StateCopyCarriesEachEditorsExtras)
{
    Project &p = writableProject(doc);
    const int last = adapter->frameCount();
    put(2, 1, "a");
    put(2, 3, "c");
    put(2, last, "z");
    put(4, 9, "old");
    put(4, last, "old");
    adapter->setSpeed(p, core->element(), 2, 7);
    // Characters keep a width, height and foot point for each state, and these travel with the
    // copy.
    if (GetParam() == FrameEditorKind::Character) {
        CharacterDefinition &c = p.characters.at(7);
        c.width[2] = 55;
        c.height[2] = 66;
        c.middle[2] = { 20, 60 };
    }
    // The cursor copies its click point and command, but not its item point; the expectations
    // below check this against state 4's own item point of 16, 16.
    if (cursor()) {
        p.mousecursor.clickpoint[2] = { 5, 6 };
        p.mousecursor.itempoint[2] = { 7, 8 };
        p.mousecursor.itempoint[4] = { 16, 16 };
        p.mousecursor.commands[2] = 4;
    }
    core->selectState(2);
    // A state cannot be copied onto itself.
    EXPECT_FALSE(core->canCopyStateTo(2));
    ASSERT_TRUE(core->canCopyStateTo(4));
    core->copyStateTo(4);
    EXPECT_EQ(core->state(), 4);
    EXPECT_EQ(stored(4, 1).image1, "a");
    EXPECT_EQ(stored(4, 3).image1, "c");
    EXPECT_EQ(stored(4, 9).image1, "") << "the copy overwrites every frame";
    EXPECT_EQ(stored(4, last).image1, "z") << "the last frame too";
    EXPECT_EQ(adapter->speed(p, core->element(), 4), 7);
    EXPECT_EQ(stored(2, 1).image1, "a") << "the source stays";
    EXPECT_TRUE(doc.isModified());
    if (GetParam() == FrameEditorKind::Character) {
        const CharacterDefinition &c = p.characters.at(7);
        EXPECT_EQ(c.width[4], 55);
        EXPECT_EQ(c.height[4], 66);
        EXPECT_EQ(c.middle[4], (TPoint { 20, 60 }));
    }
    // The last state takes a copy like any other.
    const int lastState = adapter->stateCount();
    // The state count is used directly as a state number here, so state numbers run from 1 up to
    // it.
    ASSERT_TRUE(core->canCopyStateTo(lastState));
    core->copyStateTo(lastState);
    EXPECT_EQ(core->state(), lastState);
    EXPECT_EQ(stored(lastState, 3).image1, "c");
    EXPECT_EQ(stored(lastState, last).image1, "z");
    EXPECT_EQ(adapter->speed(p, core->element(), lastState), 7);
    if (cursor()) {
        EXPECT_EQ(p.mousecursor.clickpoint[4], (TPoint { 5, 6 }));
        EXPECT_EQ(p.mousecursor.itempoint[4], (TPoint { 16, 16 })) << "the item point stays";
        EXPECT_EQ(p.mousecursor.commands[4], 4);
        // Copying into state 1 leaves its command untouched, even though state 2 carries command
        // 4.
        p.mousecursor.commands[1] = 1;
        core->copyStateTo(1);
        EXPECT_EQ(p.mousecursor.commands[1], 1) << "the walk state keeps its command";
    }
}

// Right after hand-over the core sits in state 1, so the speed lands there and is passed to the
// preview.
TEST_P(FrameCoreTest, SpeedIsStoredOnlyWithAnElementOpen)
{
    EXPECT_TRUE(core->setSpeed(3));
    EXPECT_EQ(adapter->speed(doc.project(), core->element(), 1), 3);
    EXPECT_EQ(preview.ticksPerFrame, 3);
    EXPECT_TRUE(doc.isModified());
    if (!cursor()) {
        // Only non-cursor editors can be freed. Once freed, setSpeed refuses, writes nothing and
        // puts the preview on the default speed of 5.
        core->applyHandover({ HandoverRequest::Free, {} });
        doc.notify(ProjectChange::ProjectSaved);
        EXPECT_FALSE(core->setSpeed(9));
        EXPECT_FALSE(doc.isModified());
        EXPECT_EQ(preview.ticksPerFrame, 5) << "no element previews at speed 5";
    }
}

TEST_P(FrameCoreTest, FramesAreWrittenOnlyWithAnElementOpen)
{
    if (cursor())
        return; // the cursor is always open
    core->applyHandover({ HandoverRequest::Free, {} });
    doc.notify(ProjectChange::ProjectSaved);
    std::vector<ProjectChange> seen;
    QObject::connect(&doc, &ProjectDocument::changed,
                     [&](const ProjectChange &c) { seen.push_back(c); });
    // With no element open the write is dropped, so no change is emitted and the modified flag
    // stays clear.
    core->writeFrame(1, 7, pictureFrame("w"));
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(doc.isModified());
}

// --- Hand-over ------------------------------------------------------------------------

class FrameHandoverTest : public testing::Test
{
protected:
    // Always the object adapter. The core is built without a hand-over, so it starts with no
    // element open.
    ProjectDocument doc;
    PreviewAnimation preview;
    std::unique_ptr<FrameAdapter> adapter = makeFrameAdapter(FrameEditorKind::Object);
    FrameEditorCore core { doc, *adapter, preview };
};

// Element 2500 is "door" and element 12 is "Door". Names match exactly, so "DOOR" and "-1" match
// nothing and free the editor. Any result other than Nothing resets the state and frame to 1 and
// stops the preview; None leaves all of them alone. hasElement holds exactly when the element
// number is above 0.
TEST_F(FrameHandoverTest, NamesOpenExactlyAndAnythingElseLeavesTheEditorEmpty)
{
    writableProject(doc).objects.fill(2500, "door");
    writableProject(doc).objects.fill(12, "Door");
    struct Case
    {
        HandoverRequest request;
        FrameEditorCore::HandoverResult result;
        int element;
    } cases[] = {
        { { HandoverRequest::Show, "door" }, FrameEditorCore::HandoverResult::Opened, 2500 },
        { { HandoverRequest::Show, "Door" }, FrameEditorCore::HandoverResult::Opened, 12 },
        { { HandoverRequest::Free, {} }, FrameEditorCore::HandoverResult::Freed, -1 },
        { { HandoverRequest::Show, "DOOR" }, FrameEditorCore::HandoverResult::Freed, -1 },
        { { HandoverRequest::Show, "-1" }, FrameEditorCore::HandoverResult::Freed, -1 },
        { { HandoverRequest::None, {} }, FrameEditorCore::HandoverResult::Nothing, -1 },
    };
    for (const Case &c : cases) {
        // Each case starts from state 3, frame 5 and a playing preview, so the reset, or its
        // absence, shows.
        core.selectState(3);
        core.selectFrame(5);
        preview.playing = true;
        EXPECT_EQ(core.applyHandover(c.request), c.result) << c.request.value.toStdString();
        EXPECT_EQ(core.element(), c.element) << c.request.value.toStdString();
        EXPECT_EQ(core.hasElement(), c.element > 0) << c.request.value.toStdString();
        if (c.result != FrameEditorCore::HandoverResult::Nothing) {
            EXPECT_EQ(core.state(), 1);
            EXPECT_EQ(core.frame(), 1);
            EXPECT_FALSE(preview.playing);
        }
    }
    EXPECT_FALSE(doc.isModified());
}

// hasElement sees the freed pool slot at once, but element() keeps its old number until
// revalidate, which sets -1 and makes later edits refuse.
TEST_F(FrameHandoverTest, DeletingTheOpenElementEmptiesTheEditor)
{
    writableProject(doc).objects.fill(4, "door");
    core.applyHandover({ HandoverRequest::Show, "door" });
    writableProject(doc).objects.free(4);
    EXPECT_FALSE(core.hasElement());
    core.revalidate();
    EXPECT_EQ(core.element(), -1);
    EXPECT_FALSE(core.setSpeed(4));
}

// --- Small pieces --------------------------------------------------------------------

TEST(FrameSpeedCaption, FiftyByThePositionCutToFourCharacters)
{
    // The value is 50 divided by the position, cut rather than rounded to four characters: 50 / 3
    // = 16.666... gives "16.6", 50 / 80 = 0.625 gives "0.62", and 50 / 1 gives "50".
    const std::pair<int, const char *> cases[] = { { 20, "2.5" }, { 1, "50" },    { 3, "16.6" },
                                                   { 7, "7.14" }, { 80, "0.62" }, { 100, "0.5" } };
    for (const auto &[position, text] : cases)
        EXPECT_EQ(speedValueText(position), QString::fromLatin1(text)) << position;
    EXPECT_EQ(speedCaption(20), uiText(UiText::Speed) + " 2.5 " + uiText(UiText::FramesSec));
}

TEST(HotZoneTable, BoundsAreInclusiveAndLaterRulesWin)
{
    // A rule whose last field is false never matches: it is the last rule and covers everything,
    // yet (0, 0) still gives DropArea.
    const std::vector<HotZoneRule> rules {
        { FrameZone::DropArea, 0, 0, 100, 100 },
        { FrameZone::Reload, 10, 10, 20, 20 },
        { FrameZone::ItemIcon, 0, 0, 100, 100, false },
    };
    EXPECT_EQ(hotZoneAt(rules, { 0, 0 }), FrameZone::DropArea);
    EXPECT_EQ(hotZoneAt(rules, { 100, 100 }), FrameZone::DropArea);
    EXPECT_EQ(hotZoneAt(rules, { 101, 50 }), FrameZone::None);
    // (10, 20) lies on Reload's bottom edge, so the bounds include it; one step right, at (21,
    // 20), falls back to the earlier DropArea rule.
    EXPECT_EQ(hotZoneAt(rules, { 10, 20 }), FrameZone::Reload);
    EXPECT_EQ(hotZoneAt(rules, { 21, 20 }), FrameZone::DropArea);
}

} // namespace

// Frame 2 held the last picture, so removing it shrinks the loop to 1. Object and character
// previews stop, while item and cursor previews keep playing.
TEST_P(FrameCoreTest, RemovingAFrameStopsOnlyThePreviewsThatPlayOnDemand)
{
    put(1, 1, "a");
    put(1, 2, "b");
    core->selectFrame(2);
    core->resetPreview();
    preview.playing = true;
    std::vector<ProjectChange> changes;
    QObject::connect(&doc, &ProjectDocument::changed,
                     [&](const ProjectChange &c) { changes.push_back(c); });

    core->removeFrame();
    EXPECT_TRUE(stored(1, 2).image1.isEmpty());
    EXPECT_EQ(preview.lastFrame, 1);
    const bool playsAlways = GetParam() == FrameEditorKind::Item || cursor();
    EXPECT_EQ(preview.playing, playsAlways);
    EXPECT_TRUE(doc.isModified());
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back().kind,
              cursor() ? ProjectChange::SettingsChanged : ProjectChange::ElementEdited);
}

// Every mutator of the core tells the document once, naming the element (the
// cursor, which is no element, as a settings change), and marks the project
// modified; one that changes nothing tells nothing.
TEST_P(FrameCoreTest, EveryEditTellsTheDocumentOnce)
{
    // The cases run in order on shared state. "same speed" counts as no change only because the
    // case before it already set 9. The frame cases work on frames 2, 3 and 4, and the state copy
    // starts from state 1.
    put(1, 2, "a", "say hi");
    core->selectFrame(2);
    const struct
    {
        const char *name;
        std::function<void()> edit;
        bool changes;
    } cases[] = {
        { "speed", [&] { core->setSpeed(9); }, true },
        { "same speed", [&] { core->setSpeed(9); }, false },
        { "copy frame", [&] { core->copyFrameTo(3); }, true },
        { "move frame", [&] { core->moveFrameTo(4); }, true },
        { "remove frame", [&] { core->removeFrame(); }, true },
        { "drop picture",
          [&] {
              core->dropMediaOnFrame(6, { kImageCategory, "pic", true });
          },
          true },
        { "copy state", [&] { core->copyStateTo(2); }, true },
        { "write frame", [&] { core->writeFrame(1, 7, pictureFrame("w")); }, true },
    };
    std::vector<ProjectChange> seen;
    QObject::connect(&doc, &ProjectDocument::changed,
                     [&](const ProjectChange &c) { seen.push_back(c); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The save notice before each case clears the flag, so isModified reflects that case
        // alone.
        doc.notify(ProjectChange::ProjectSaved);
        seen.clear();
        c.edit();
        EXPECT_EQ(doc.isModified(), c.changes);
        if (!c.changes) {
            EXPECT_TRUE(seen.empty());
            continue;
        }
        ASSERT_EQ(seen.size(), 1u);
        if (cursor()) {
            EXPECT_EQ(seen[0].kind, ProjectChange::SettingsChanged);
        } else {
            EXPECT_EQ(seen[0].kind, ProjectChange::ElementEdited);
            EXPECT_EQ(seen[0].element, adapter->elementKind());
            EXPECT_EQ(seen[0].name, nameFor(GetParam()));
        }
    }
    // Script lines are edited only where the adapter has them; one line edit must emit one change.
    if (adapter->hasScriptLines()) {
        doc.notify(ProjectChange::ProjectSaved);
        seen.clear();
        core->setScriptLine(1, 9, "say bye");
        EXPECT_EQ(seen.size(), 1u);
        EXPECT_TRUE(doc.isModified());
    }
}
