#include "editors/core/fonts/fonttable.h"
#include "editors/fonts/fontwindow.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

#include "support/writableproject.h"
#include <gtest/gtest.h>

using namespace bramblet;

namespace {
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

    child<QPushButton>(w, "addfont")->click();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("1 - Arial (12)"));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(face->isEnabled());
    EXPECT_EQ(face->currentText(), QStringLiteral("Arial")) << "shown even when not installed";
    EXPECT_EQ(size->currentText(), QStringLiteral("12"));

    size->setCurrentIndex(14);
    EXPECT_EQ(p.fonts.at(1).size, 20);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("1 - Arial (20)"));
    EXPECT_EQ(p.fonts.at(1).name, QStringLiteral("Arial")) << "a size change keeps the face";

    int renumbered = 0;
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
    EXPECT_EQ(child<QComboBox>(w, "size")->currentText(), QStringLiteral("6"));
    EXPECT_EQ(child<QSlider>(w, "fadebar")->value(), 2000);
    EXPECT_EQ(p.fonts.at(2).size, 3);
    EXPECT_EQ(p.fonts.at(2).fading, 9000);
    EXPECT_EQ(p.fonts.at(2).name, QStringLiteral("Nowhere Face"));
    EXPECT_FALSE(doc.isModified());

    // Picking an installed face stores it; the preview is drawn with it.
    auto *face = child<QComboBox>(w, "fontbox");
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
    doc.notify(ProjectChange::ProjectOpened);
    ASSERT_EQ(w.list()->count(), 1);
    // The list takes the focus, which makes its first row current.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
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
    const std::string empty = shown();
    EXPECT_EQ(empty, "8 0 0 0 0 0 0 0 0");

    w.list()->setCurrentRow(0);
    EXPECT_EQ(shown(), "30 8 1 1 2 3 1 1500 4");

    // Clearing the selection, and a new project's list with nothing
    // selected, both show the empty page.
    w.list()->clearSelection();
    EXPECT_FALSE(child<QCheckBox>(w, "bold")->isEnabled());
    EXPECT_EQ(shown(), empty);
    w.list()->setCurrentRow(0);
    doc.notify(ProjectChange::ProjectOpened);
    EXPECT_EQ(shown(), empty);
    EXPECT_FALSE(doc.isModified()) << "showing the empty page writes nothing back";
    const GameFont &stored = doc.project().fonts.at(1);
    EXPECT_TRUE(stored.bold);
    EXPECT_EQ(stored.style, 2);
    EXPECT_EQ(stored.fading, 1500);
}
