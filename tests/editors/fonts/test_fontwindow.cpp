/*
 * Drives the font window through its child widgets, found by object name, and checks what it
 * writes into the project's font table and when the document reports a change. Each test builds a
 * ProjectDocument, fills font slots through writableProject and opens a FontWindow on it. Making a
 * list row current loads that font into the controls, and changing a control stores into the
 * chosen font and emits FontsChanged. Loading a font, clearing the selection or reopening must
 * leave the document unmodified. A stored value outside a control's choices shows as no entry
 * until one is picked, and the pick then stores.
 */
#include "editors/core/fonts/fonttable.h"
#include "editors/fonts/fontwindow.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

#include "support/printers.h"
#include "support/writableproject.h"
#include <gtest/gtest.h>

using namespace bramblet;

namespace {
// Returns null when no child of that type and name exists, so callers dereference only names the
// window is expected to have.
template<typename T>
T *child(QWidget &w, const char *name)
{
    return w.findChild<T *>(QLatin1String(name));
}
} // namespace

TEST(FontWindowTest, AddDeleteAndTheControlsFollowTheSelection)
{
    ProjectDocument doc;
    Project &p = writableProject(doc);
    FontWindow w(doc);
    w.show();
    auto *list = w.list();
    auto *face = child<QComboBox>(w, "fontbox");
    auto *size = child<QComboBox>(w, "size");
    EXPECT_FALSE(face->isEnabled());

    // Adding fills slot 1 with the default font and makes it current, which enables the controls;
    // the list line reads slot, face and size in brackets.
    child<QPushButton>(w, "addfont")->click();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("1 - Arial (12)"));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(face->isEnabled());
    EXPECT_EQ(face->currentText(), QStringLiteral("Arial")) << "shown even when not installed";
    EXPECT_EQ(size->currentText(), QStringLiteral("12"));

    // Index 14 of the size list is read back below as size 20, both in the stored font and in the
    // list line.
    size->setCurrentIndex(14);
    EXPECT_EQ(p.fonts.at(1).size, 20);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("1 - Arial (20)"));
    EXPECT_EQ(p.fonts.at(1).name, QStringLiteral("Arial")) << "a size change keeps the face";

    int renumbered = 0;
    // Connected only now, so only the deletion is counted, and one deletion must send exactly one
    // FontsChanged.
    QObject::connect(&doc, &ProjectDocument::changed, [&](const ProjectChange &c) {
        renumbered += c.kind == ProjectChange::FontsChanged;
    });
    child<QPushButton>(w, "delfont")->click();
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(face->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "delfont")->isEnabled());
    EXPECT_EQ(renumbered, 1);
}

TEST(FontWindowTest, LoadingAFontWritesNothingBackAndAFullTableCannotAdd)
{
    ProjectDocument doc;
    Project &p = writableProject(doc);
    // Every slot up to kFonts is filled so the table is full and the add button disabled; slot 2
    // gets a size and a fading outside what the controls offer.
    for (int i = 1; i <= kFonts; ++i) {
        GameFont f = fonttable::newFont();
        f.name = QStringLiteral("Nowhere Face");
        f.size = i == 2 ? 3 : 12; // below the smallest size offered
        f.fading = i == 2 ? 9000 : 0;
        p.fonts.fill(i, f);
    }
    FontWindow w(doc);
    w.show();
    EXPECT_FALSE(child<QPushButton>(w, "addfont")->isEnabled());
    w.list()->setCurrentRow(1);
    // Size 3 has no entry, so the combo has no current index, and fading 9000 puts the slider at
    // 2000; the stored 3 and 9000 must stay and the document unmodified.
    EXPECT_EQ(child<QComboBox>(w, "size")->currentIndex(), -1) << "no size is chosen";
    EXPECT_EQ(child<QSlider>(w, "fadebar")->value(), 2000);
    EXPECT_EQ(p.fonts.at(2).size, 3);
    EXPECT_EQ(p.fonts.at(2).fading, 9000);
    EXPECT_EQ(p.fonts.at(2).name, QStringLiteral("Nowhere Face"));
    EXPECT_FALSE(doc.isModified());

    // Picking an installed face stores it; the preview is drawn with it.
    auto *face = child<QComboBox>(w, "fontbox");
    // The face must be among the installed fonts for the combo to list it; the test stops here
    // otherwise.
    const int dejavu = face->findText(QStringLiteral("DejaVu Sans"));
    ASSERT_GE(dejavu, 0) << "fonts-dejavu-core is installed";
    face->setCurrentIndex(dejavu);
    EXPECT_EQ(p.fonts.at(2).name, QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(doc.isModified());
    EXPECT_FALSE(w.previewImage().isNull());
}

TEST(FontWindowTest, NothingIsChosenUntilAFontIsClickedEvenWhenTheListHasTheFocus)
{
    ProjectDocument doc;
    FontWindow w(doc);
    w.show();
    GameFont f = fonttable::newFont();
    f.size = 20;
    writableProject(doc).fonts.fill(1, f);
    // ProjectOpened makes the window rebuild its list from the document, which now holds one font
    // of size 20.
    doc.notify(ProjectChange::ProjectOpened);
    ASSERT_EQ(w.list()->count(), 1);
    // The list takes the focus, which makes its first row current.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    // Focusing the list makes its first row current without a user choice; the face and size
    // controls must stay disabled until setCurrentRow picks the row.
    QApplication::sendEvent(w.list(), &focus);
    EXPECT_FALSE(child<QComboBox>(w, "fontbox")->isEnabled());
    EXPECT_FALSE(child<QComboBox>(w, "size")->isEnabled());

    w.list()->setCurrentRow(0);
    EXPECT_TRUE(child<QComboBox>(w, "size")->isEnabled());
    EXPECT_EQ(child<QComboBox>(w, "size")->currentText(), QStringLiteral("20"));
    EXPECT_FALSE(doc.isModified());
}

TEST(FontWindowTest, WithNoFontSelectedTheGreyedControlsShowTheirEmptyValues)
{
    ProjectDocument doc;
    GameFont f = fonttable::newFont();
    f.bold = true;
    f.italic = true;
    f.size = 30;
    f.spacing = 3;
    f.style = 2;
    f.shadow = 3;
    f.fill = 1;
    f.fading = 1500;
    f.charset = 4;
    writableProject(doc).fonts.fill(1, f);
    writableProject(doc).fonts.fill(2, fonttable::newFont());
    FontWindow w(doc);
    w.show();
    const auto shown = [&w] {
        // One readable line: size, spacing, bold, italic, style, shadow,
        // fill, fading, charset.
        return QStringList {
            child<QComboBox>(w, "size")->currentText(),
            QString::number(child<QComboBox>(w, "cb_abstand")->currentIndex()),
            QString::number(child<QCheckBox>(w, "bold")->isChecked()),
            QString::number(child<QCheckBox>(w, "kursiv")->isChecked()),
            QString::number(child<QComboBox>(w, "style")->currentIndex()),
            QString::number(child<QComboBox>(w, "schatten")->currentIndex()),
            QString::number(child<QComboBox>(w, "fill")->currentIndex()),
            QString::number(child<QSlider>(w, "fadebar")->value()),
            QString::number(child<QComboBox>(w, "zeichensatz")->currentIndex()),
        }
            .join(u' ')
            .toStdString();
    };
    // With no row chosen the page shows size 8 and zeros everywhere, even though both slots hold
    // fonts and slot 1's values are all non-zero.
    const std::string empty = shown();
    EXPECT_EQ(empty, "8 0 0 0 0 0 0 0 0");

    w.list()->setCurrentRow(0);
    // Row 0 loads slot 1 exactly as it was filled, field for field in the reader's order.
    EXPECT_EQ(shown(), "30 8 1 1 2 3 1 1500 4");

    // Clearing the selection, and a new project's list with nothing
    // selected, both show the empty page.
    w.list()->clearSelection();
    EXPECT_FALSE(child<QCheckBox>(w, "bold")->isEnabled());
    EXPECT_EQ(shown(), empty);
    w.list()->setCurrentRow(0);
    // Row 0 was current before ProjectOpened, yet the rebuilt list must come back with nothing
    // selected.
    doc.notify(ProjectChange::ProjectOpened);
    EXPECT_EQ(shown(), empty);
    EXPECT_FALSE(doc.isModified()) << "showing the empty page writes nothing back";
    // The stored font keeps bold, style 2 and fading 1500, so showing the empty page wrote none of
    // its zeros back.
    const GameFont &stored = doc.project().fonts.at(1);
    EXPECT_TRUE(stored.bold);
    EXPECT_EQ(stored.style, 2);
    EXPECT_EQ(stored.fading, 1500);
}

// A stored size outside the list shows no size; choosing any size then
// stores it, 40 and 6 included, as one told change. The font is the middle
// one of three, so the list line and the stored font must both follow it.
TEST(FontWindowTest, ASizeTheListCannotShowIsStoredByChoosingAnySize)
{
    // Each stored size is paired with the text the size combo shows for it: 6 and 40 are in the
    // list while 5, 41, the largest int and -12 show nothing.
    const struct
    {
        int stored;
        QString shown;
    } cases[] = {
        { 5, "" }, { 6, "6" }, { 40, "40" }, { 41, "" }, { 2147483647, "" }, { -12, "" },
    };
    for (const auto &c : cases) {
        for (const int chosen : { 40, 6 }) {
            SCOPED_TRACE(std::to_string(c.stored) + " -> " + std::to_string(chosen));
            ProjectDocument doc;
            Project &p = writableProject(doc);
            for (int slot = 1; slot <= 3; ++slot) {
                GameFont f = fonttable::newFont();
                // The neighbours get 21 and 23 so the checks below can confirm that only slot 2
                // changed.
                f.size = slot == 2 ? c.stored : 20 + slot;
                p.fonts.fill(slot, f);
            }
            FontWindow w(doc);
            w.show();
            w.list()->setCurrentRow(1);
            auto *size = child<QComboBox>(w, "size");
            EXPECT_EQ(size->currentText(), c.shown);
            EXPECT_FALSE(doc.isModified());

            QList<int> seen; // font 2's size at each notice
            // Reading the size inside the handler checks that the new value is already stored when
            // the notice arrives.
            QObject::connect(&doc, &ProjectDocument::changed, [&](const ProjectChange &ch) {
                EXPECT_EQ(ch.kind, ProjectChange::FontsChanged);
                seen << doc.project().fonts.at(2).size;
            });
            size->setCurrentIndex(size->findText(QString::number(chosen)));
            // Choosing the size already stored, say stored 40 and chosen 40, is no change: no
            // notice and no modification; every other pair gives exactly one notice.
            const bool changes = chosen != c.stored;
            EXPECT_EQ(p.fonts.at(2).size, chosen);
            EXPECT_EQ(seen, changes ? QList<int> { chosen } : QList<int> {});
            EXPECT_EQ(doc.isModified(), changes);
            EXPECT_EQ(w.list()->item(1)->text(), QStringLiteral("2 - Arial (%1)").arg(chosen));
            EXPECT_EQ(p.fonts.at(1).size, 21);
            EXPECT_EQ(p.fonts.at(3).size, 23);
        }
    }
}

// The other lists, like the size, show no entry for a value outside them,
// and the entry nearest to it stores; the fading slider stands at its end,
// and putting it there stores that end.
TEST(FontWindowTest, EveryListStoresItsNearestEntryForAValueOutsideIt)
{
    using Read = int (*)(const GameFont &);
    // Plain function pointers, so each case picks the field it checks through one Read.
    const Read spacing = [](const GameFont &f) {
        return f.spacing;
    };
    const Read style = [](const GameFont &f) {
        return f.style;
    };
    const Read shadow = [](const GameFont &f) {
        return f.shadow;
    };
    const Read fill = [](const GameFont &f) {
        return f.fill;
    };
    const Read charset = [](const GameFont &f) {
        return int(f.charset);
    };
    // For each control: a value outside its entries, the entry then chosen, and what that entry
    // stores. On spacing, entries 10 and 0 store 5 and -5, so entry and value differ; in the other
    // cases the chosen entry equals the value stored.
    const struct
    {
        const char *control;
        std::function<void(GameFont &)> store;
        Read read;
        int nearest; // the list's entry
        int stores; // the value it stores
    } cases[] = {
        { "cb_abstand", [](GameFont &f) { f.spacing = 6; }, spacing, 10, 5 },
        { "cb_abstand", [](GameFont &f) { f.spacing = -9; }, spacing, 0, -5 },
        { "style", [](GameFont &f) { f.style = 4; }, style, 3, 3 },
        { "schatten", [](GameFont &f) { f.shadow = -1; }, shadow, 0, 0 },
        { "fill", [](GameFont &f) { f.fill = 5; }, fill, 3, 3 },
        { "zeichensatz", [](GameFont &f) { f.charset = 12; }, charset, 9, 9 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + std::to_string(c.stores));
        ProjectDocument doc;
        Project &p = writableProject(doc);
        p.fonts.fill(1, fonttable::newFont());
        GameFont odd = fonttable::newFont();
        c.store(odd);
        p.fonts.fill(2, odd);
        FontWindow w(doc);
        w.show();
        w.list()->setCurrentRow(1);
        auto *list = child<QComboBox>(w, c.control);
        // The value outside the list leaves the combo with no current entry.
        EXPECT_EQ(list->currentIndex(), -1);
        int told = 0;
        QObject::connect(&doc, &ProjectDocument::changed, [&](const ProjectChange &ch) {
            told += ch.kind == ProjectChange::FontsChanged;
        });
        // Choosing the nearest entry counts as one change even when it only pulls the value into
        // range, such as style 4 becoming 3.
        list->setCurrentIndex(c.nearest);
        EXPECT_EQ(c.read(p.fonts.at(2)), c.stores);
        EXPECT_EQ(told, 1);
        EXPECT_TRUE(doc.isModified());
    }

    ProjectDocument doc;
    Project &p = writableProject(doc);
    GameFont slow = fonttable::newFont();
    slow.fading = 9000;
    p.fonts.fill(1, fonttable::newFont());
    p.fonts.fill(2, slow);
    FontWindow w(doc);
    w.show();
    w.list()->setCurrentRow(1);
    auto *fading = child<QSlider>(w, "fadebar");
    // The slider already shows 2000, so pressing End leaves its value where it was; the test still
    // expects 2000 stored in place of 9000 and the document modified.
    EXPECT_EQ(fading->value(), 2000);
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(fading, &end);
    EXPECT_EQ(p.fonts.at(2).fading, 2000);
    EXPECT_TRUE(doc.isModified());
}
