/*
 * Tests FontEditor and the fonttable helpers on a ProjectDocument whose project is filled directly
 * through writableProject. fill sets up fonts and characters' font numbers, fontChanges counts
 * FontsChanged notices during one action, and characterFonts reads each used character's font
 * number in the order forEachUsed visits them. Editor rows are slots minus one: select(1) works on
 * font 2. The cases check that the table stays packed, that characters are renumbered, which row
 * stays selected, that the name index follows, and whether the document is marked modified.
 */
#include "editors/core/fonts/fonteditor.h"
#include "editors/core/fonts/fonttable.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"

#include <gtest/gtest.h>

#include "support/writableproject.h"
#include <functional>
#include <limits>
#include <tuple>

using namespace bramblet;

namespace {

// Gives the project the named fonts (sizes 10, 11, ...) and one character
// per entry of `characterFonts`, using that font number.
void fill(Project &p, const QStringList &fonts, const std::vector<int> &characterFonts = {})
{
    for (int i = 0; i < fonts.size(); ++i) {
        GameFont f = fonttable::newFont();
        f.name = fonts[i];
        // Font i + 1 gets size 10 + i, so A, B and C have sizes 10, 11 and 12, and later checks
        // can tell them apart by size.
        f.size = 10 + i;
        p.fonts.fill(i + 1, f);
    }
    for (size_t i = 0; i < characterFonts.size(); ++i)
        p.characters.fill(int(i) + 1, QStringLiteral("c%1").arg(i))->selfont = characterFonts[i];
}

// Counts the font changes the document tells.
int fontChanges(ProjectDocument &doc, std::function<void()> action)
{
    int n = 0;
    // The connection is dropped after the action, so later notices in the same test are not
    // counted.
    auto c = QObject::connect(&doc, &ProjectDocument::changed, [&](const ProjectChange &ch) {
        if (ch.kind == ProjectChange::FontsChanged)
            ++n;
    });
    action();
    QObject::disconnect(c);
    return n;
}

std::vector<int> characterFonts(const Project &p)
{
    std::vector<int> out;
    p.characters.forEachUsed([&](int, const CharacterDefinition &c) { out.push_back(c.selfont); });
    return out;
}

// The full-table cases end on the name F99, so they take kFonts to be 99.
QStringList fullTable()
{
    QStringList names;
    for (int i = 1; i <= kFonts; ++i)
        names << QStringLiteral("F%1").arg(i);
    return names;
}

} // namespace

// add puts Arial at size 12 into the first free slot and selects it. On a full table canAdd and
// add both refuse, and the selection, the count and the modified flag stay as they were.
TEST(FontTableTest, AddingGivesArial12InTheFirstFreeSlotUntilTheTableIsFull)
{
    ProjectDocument doc;
    FontEditor editor(doc);
    ASSERT_TRUE(editor.add());
    EXPECT_EQ(editor.lines(), QStringList { QStringLiteral("1 - Arial (12)") });
    EXPECT_EQ(editor.selectedRow(), 0);
    ASSERT_TRUE(editor.add());
    EXPECT_EQ(editor.lines().last(), QStringLiteral("2 - Arial (12)"));
    EXPECT_EQ(editor.selectedRow(), 1);
    EXPECT_TRUE(doc.isModified());

    ProjectDocument full;
    fill(writableProject(full), fullTable());
    FontEditor fullEditor(full);
    fullEditor.select(5);
    EXPECT_FALSE(fullEditor.canAdd());
    EXPECT_FALSE(fullEditor.add());
    EXPECT_EQ(fullEditor.selectedRow(), 5);
    EXPECT_EQ(full.project().fonts.count(), kFonts);
    EXPECT_FALSE(full.isModified());
}

// Deleting a font moves every later font up one slot. Characters on the deleted font get 0, and
// those above it drop by one. Example: in the full table row 49 is font 50, so characters on 50,
// 51, 99 and 49 become 0, 50, 98 and 49. The same row stays selected unless it was the last; then
// the new last row is selected (98 gives 97), or -1 once the table is empty.
TEST(FontTableTest, DeletingPacksTheTableAndRenumbersEveryCharacter)
{
    struct Case
    {
        const char *what;
        QStringList fonts;
        std::vector<int> before;
        int row; // list line deleted
        std::vector<int> after;
        int selected;
        QString firstName, lastName;
    };
    const Case cases[] = {
        { "middle of three", { "A", "B", "C" }, { 1, 2, 3, 0 }, 1, { 1, 0, 2, 0 }, 1, "A", "C" },
        { "last of three", { "A", "B", "C" }, { 3, 1 }, 2, { 0, 1 }, 1, "A", "B" },
        { "first of three", { "A", "B", "C" }, { 1, 2, 3 }, 0, { 0, 1, 2 }, 0, "B", "C" },
        { "the only one", { "A" }, { 1, 0 }, 0, { 0, 0 }, -1, "", "" },
        { "in a full table",
          fullTable(),
          { 50, 51, 99, 49 },
          49,
          { 0, 50, 98, 49 },
          49,
          "F1",
          "F99" },
        { "last of a full table", fullTable(), { 99, 98 }, 98, { 0, 98 }, 97, "F1", "F98" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ProjectDocument doc;
        Project &p = writableProject(doc);
        fill(p, c.fonts, c.before);
        FontEditor editor(doc);
        editor.select(c.row);
        // One change tells the character editor to show the new numbers.
        ASSERT_EQ(fontChanges(doc, [&] { ASSERT_TRUE(editor.removeSelected()); }), 1);
        // Each delete sends exactly one FontsChanged notice.
        EXPECT_EQ(characterFonts(p), c.after);
        EXPECT_EQ(editor.selectedRow(), c.selected);
        EXPECT_EQ(p.fonts.count(), c.fonts.size() - 1);
        // count and fontCount must both be one less than before, which holds only if no gap is
        // left in the table.
        EXPECT_EQ(p.fontCount(), c.fonts.size() - 1) << "the table stays packed";
        EXPECT_EQ(p.fonts.key(1), c.firstName);
        EXPECT_EQ(p.fonts.key(p.fontCount()), c.lastName);
        EXPECT_TRUE(doc.isModified());
    }
    // With no row selected, removeSelected refuses and the font stays.
    ProjectDocument doc;
    Project &p = writableProject(doc);
    fill(p, { "A" });
    FontEditor editor(doc);
    EXPECT_FALSE(editor.removeSelected()) << "nothing selected";
    EXPECT_EQ(p.fonts.count(), 1);
}

// A move swaps the selected font with its neighbour and swaps those two numbers in every
// character, so moving row 0 towards the last turns 1, 2, 3, 0 into 2, 1, 3, 0. The selection
// follows the moved font. A move past either end returns false, sends no notice and leaves the
// document unmodified.
TEST(FontTableTest, MovingExchangesTwoFontsAndTheirNumbersInOnePass)
{
    struct Case
    {
        int row;
        fonttable::Direction direction;
        bool moves;
        int selected;
        std::vector<int> after;
        QString first;
    };
    using D = fonttable::Direction;
    const Case cases[] = {
        { 0, D::TowardsLast, true, 1, { 2, 1, 3, 0 }, "B" },
        { 1, D::TowardsFirst, true, 0, { 2, 1, 3, 0 }, "B" },
        { 2, D::TowardsFirst, true, 1, { 1, 3, 2, 0 }, "A" },
        { 2, D::TowardsLast, false, 2, { 1, 2, 3, 0 }, "A" },
        { 0, D::TowardsFirst, false, 0, { 1, 2, 3, 0 }, "A" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        ProjectDocument doc;
        Project &p = writableProject(doc);
        fill(p, { "A", "B", "C" }, { 1, 2, 3, 0 });
        FontEditor editor(doc);
        editor.select(c.row);
        EXPECT_EQ(fontChanges(doc, [&] { EXPECT_EQ(editor.moveSelected(c.direction), c.moves); }),
                  c.moves ? 1 : 0);
        EXPECT_EQ(editor.selectedRow(), c.selected);
        EXPECT_EQ(characterFonts(p), c.after);
        EXPECT_EQ(p.fonts.key(1), c.first);
        // After a swap the case-insensitive name index must find each name at its new slot.
        for (int slot = 1; slot <= 3; ++slot)
            EXPECT_EQ(p.fonts.findFirstCI(p.fonts.key(slot)), slot) << "the name index follows";
        EXPECT_EQ(doc.isModified(), c.moves);
    }
}

// Setters called before a font is selected change nothing. Item indices map to stored values: size
// item 34 stores 40 (item + 6), spacing item 0 stores -5 (item - 5), and charset item 9 stores 9.
TEST(FontEditorTest, PropertiesGoToTheSelectedFontOnlyAndFacesMustBeInstalled)
{
    ProjectDocument doc;
    Project &p = writableProject(doc);
    fill(p, { "A", "B" });
    FontEditor editor(doc);
    editor.setSizeItem(10);
    editor.setBold(true);
    EXPECT_EQ(p.fonts.at(1).size, 10);
    EXPECT_FALSE(p.fonts.at(1).bold);
    EXPECT_FALSE(doc.isModified());

    editor.select(1);
    editor.setSizeItem(34);
    editor.setSpacingItem(0);
    editor.setCharsetItem(9);
    editor.setBold(true);
    EXPECT_EQ(p.fonts.at(2).size, 40);
    EXPECT_EQ(p.fonts.at(2).spacing, -5);
    EXPECT_EQ(p.fonts.at(2).charset, 9);
    EXPECT_TRUE(p.fonts.at(2).bold);
    EXPECT_TRUE(doc.isModified());

    // setFace refuses an empty name and any face not in the given installed list; a refused face
    // leaves the name "B" in place. An accepted face renames the slot, so findFirstCI finds it
    // there.
    const QStringList installed { QStringLiteral("DejaVu Sans"), QStringLiteral("Nimbus Sans") };
    EXPECT_FALSE(editor.setFace(QString(), installed));
    EXPECT_FALSE(editor.setFace(QStringLiteral("Comic Sans"), installed));
    EXPECT_EQ(p.fonts.key(2), QStringLiteral("B"));
    EXPECT_TRUE(editor.setFace(QStringLiteral("DejaVu Sans"), installed));
    EXPECT_EQ(p.fonts.findFirstCI(QStringLiteral("dejavu sans")), 2);
    // The face it has already is no change.
    EXPECT_EQ(
        fontChanges(
            doc, [&] { EXPECT_FALSE(editor.setFace(QStringLiteral("DejaVu Sans"), installed)); }),
        0);
    // The list line shows the slot, the face and the size.
    EXPECT_EQ(editor.lines().last(), QStringLiteral("2 - DejaVu Sans (40)"));

    // Row 7 is past the two fonts, so selectedFont returns null.
    editor.select(7);
    EXPECT_EQ(editor.selectedFont(), nullptr);
}

// A list shows no entry for a stored value outside it: were it to show the
// nearest entry, choosing that entry would be no change and store nothing.
TEST(FontEditorTest, ListsShowNoEntryForAStoredValueOutsideThem)
{
    // Each case stores one odd value in a new font and checks the list entry shown for it. Sizes 6
    // to 40 give items 0 to 34, spacing -5 to 5 gives 0 to 10, and style and fill 0 to 3 give the
    // same number. Shadow 0 and charset 9 give their own numbers. Any value outside a list gives
    // -1.
    constexpr int most = std::numeric_limits<int>::max();
    constexpr int least = std::numeric_limits<int>::min();
    using Store = void (*)(GameFont &, int);
    const Store size = [](GameFont &f, int v) {
        f.size = v;
    };
    const Store spacing = [](GameFont &f, int v) {
        f.spacing = v;
    };
    const Store style = [](GameFont &f, int v) {
        f.style = v;
    };
    const Store shadow = [](GameFont &f, int v) {
        f.shadow = v;
    };
    const Store fillStyle = [](GameFont &f, int v) {
        f.fill = v;
    };
    const Store charset = [](GameFont &f, int v) {
        f.charset = quint16(v);
    };
    const Store fading = [](GameFont &f, int v) {
        f.fading = v;
    };
    using V = FontControlValues;
    const struct
    {
        Store store;
        // Points at the FontControlValues field the case checks.
        int V::*shown;
        int stored;
        int item;
    } cases[] = {
        { size, &V::sizeItem, 5, -1 },
        { size, &V::sizeItem, 6, 0 },
        { size, &V::sizeItem, 40, 34 },
        { size, &V::sizeItem, 41, -1 },
        { size, &V::sizeItem, most, -1 },
        { size, &V::sizeItem, least, -1 },
        { spacing, &V::spacingItem, -6, -1 },
        { spacing, &V::spacingItem, -5, 0 },
        { spacing, &V::spacingItem, 5, 10 },
        { spacing, &V::spacingItem, 6, -1 },
        { spacing, &V::spacingItem, least, -1 },
        { style, &V::styleItem, -1, -1 },
        { style, &V::styleItem, 3, 3 },
        { style, &V::styleItem, 4, -1 },
        { shadow, &V::shadowItem, 0, 0 },
        { shadow, &V::shadowItem, 7, -1 },
        { fillStyle, &V::fillItem, -1, -1 },
        { fillStyle, &V::fillItem, 3, 3 },
        { fillStyle, &V::fillItem, 4, -1 },
        { charset, &V::charsetItem, 9, 9 },
        { charset, &V::charsetItem, 10, -1 },
        // The slider has no empty place: it stands at its nearer end.
        { fading, &V::fading, 2000, 2000 },
        { fading, &V::fading, 5000, 2000 },
        { fading, &V::fading, -1, 0 },
    };
    const auto items = [](const V &v) {
        return std::tuple(v.bold, v.italic, v.sizeItem, v.spacingItem, v.styleItem, v.shadowItem,
                          v.fillItem, v.fading, v.charsetItem);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        GameFont f = fonttable::newFont();
        c.store(f, c.stored);
        V shown = fontControlValues(f);
        EXPECT_EQ(shown.*c.shown, c.item);
        // Every other control shows the new font's value.
        V plain = fontControlValues(fonttable::newFont());
        // Setting the checked field to 0 in both structures makes the tuple comparison cover only
        // the other controls.
        shown.*c.shown = plain.*c.shown = 0;
        EXPECT_EQ(items(shown), items(plain));
    }

    // fadingSpeedText cases: 0 gives None, 1 to 299 VeryFast, 300 Fast, 650 and 999 Average, 1000
    // to 1449 Slow, and 1450 and 2000 ReallySlow.
    const std::pair<int, UiText> speeds[] = {
        { 0, UiText::None },          { 1, UiText::VeryFast },  { 299, UiText::VeryFast },
        { 300, UiText::Fast },        { 650, UiText::Average }, { 999, UiText::Average },
        { 1000, UiText::Slow },       { 1449, UiText::Slow },   { 1450, UiText::ReallySlow },
        { 2000, UiText::ReallySlow },
    };
    for (const auto &[fading, text] : speeds)
        EXPECT_EQ(fadingSpeedText(fading), text) << fading;
}

// Whatever size a font was stored with, choosing a size from the list
// stores it, once told and after the change; choosing the size it holds
// already stores and tells nothing.
TEST(FontEditorTest, ChoosingASizeStoresItWhateverSizeWasStored)
{
    // For stored sizes inside and outside the list, choosing 6 or 40 always stores the chosen
    // size. When it differs from the stored one, setSizeItem returns true, sends one notice and
    // marks the document modified; otherwise it does none of these. The neighbour fonts keep sizes
    // 10 and 12.
    const struct
    {
        int stored;
        int shown; // the size list's entry
    } cases[] = {
        { 5, -1 }, { 6, 0 }, { 40, 34 }, { 41, -1 }, { 2147483647, -1 }, { -12, -1 },
    };
    for (const auto &c : cases) {
        for (const int chosen : { 6, 40 }) {
            SCOPED_TRACE(std::to_string(c.stored) + " -> " + std::to_string(chosen));
            ProjectDocument doc;
            Project &p = writableProject(doc);
            fill(p, { "A", "B", "C" });
            // The odd size is the middle font's: neither the first nor the last.
            p.fonts.get(2)->size = c.stored;
            FontEditor editor(doc);
            editor.select(1);
            EXPECT_EQ(fontControlValues(*editor.selectedFont()).sizeItem, c.shown);

            QList<int> seen; // font 2's size at each notice
            // seen records font 2's size at each notice, which shows the size is stored before the
            // notice goes out.
            QObject::connect(&doc, &ProjectDocument::changed, [&](const ProjectChange &ch) {
                EXPECT_EQ(ch.kind, ProjectChange::FontsChanged);
                seen << doc.project().fonts.at(2).size;
            });
            const bool changes = chosen != c.stored;
            // The item is the size minus 6, so item 0 chooses 6 and item 34 chooses 40.
            EXPECT_EQ(editor.setSizeItem(chosen - 6), changes);
            EXPECT_EQ(p.fonts.at(2).size, chosen);
            EXPECT_EQ(seen, changes ? QList<int> { chosen } : QList<int> {});
            EXPECT_EQ(doc.isModified(), changes);
            EXPECT_EQ(p.fonts.at(1).size, 10);
            EXPECT_EQ(p.fonts.at(3).size, 12);
            EXPECT_EQ(editor.lines().at(1), QStringLiteral("2 - B (%1)").arg(chosen));
        }
    }
}
