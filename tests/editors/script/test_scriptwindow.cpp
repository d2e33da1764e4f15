/*
 * Drives a ScriptWindow the way its host does: the test writes a script key such as "0Intro" (a
 * cutscene) or "1Key" (an item) into the shared handover string and calls poll, and the window
 * loads that script into its Scintilla editor. The fixture gives the project one cutscene whose
 * single line holds every highlighted kind of token, and one item with an empty script to edit.
 * The tests cover highlighting, storing edits into the project, the recent menu, closing, the
 * scroll line each script keeps, and which loads take keyboard focus.
 */
#include "editors/script/scriptlexer.h"
#include "editors/script/scriptwindow.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/projectreset.h"
#include "model/texts/uitext.h"
#include "support/widgettest.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>

#include "support/writableproject.h"
#include <gtest/gtest.h>

using namespace bramblet;

namespace {

// A script window over a small project, polled by hand.
class ScriptWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // English texts make the expected titles such as "Script (none)" and "Intro / Script"
        // hold.
        setUiLanguage(QStringLiteral("EN"));
        resetProjectTree(project);
        // A comment, a keyword, an identifier, a quoted text holding "(*", a number and symbols on
        // one line, so one load covers each style.
        project.cutscenes.fill(1, QStringLiteral("Intro"))->script =
            QStringList { QStringLiteral("(* greet *) speech (self ; \"Hi (*\" ; 12)") };
        // An empty script, so whatever the item holds after a test came from the editor.
        project.items.fill(1, QStringLiteral("Key"))->script = QStringList();
        // The window goes on reading handover, so later writes to it are what poll picks up.
        window = std::make_unique<ScriptWindow>(document, handover);
        window->resize(400, 300);
        window->show();
    }
    void load(const QString &key)
    {
        // Writing the key alone loads nothing; poll is what reads it.
        handover = key;
        window->poll();
    }
    // The style Scintilla holds for each byte of the first line.
    QList<int> styles(int from, int count)
    {
        ScriptEdit *e = window->editor();
        // Scintilla styles text lazily; colourising from 0 to -1 (the end) makes every style
        // current before it is read.
        e->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
        QList<int> r;
        for (int i = from; i < from + count; ++i)
            r << int(e->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, i));
        return r;
    }

    ProjectDocument document;
    // Declared after document, so document is built first, as writableProject needs.
    Project &project = writableProject(document);
    QString handover;
    std::unique_ptr<ScriptWindow> window;
};

} // namespace

TEST_F(ScriptWindowTest, StartsEmptyAndDisabled)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Script (none)"));
    EXPECT_FALSE(window->editor()->isEnabled());
    EXPECT_FALSE(window->addButton()->isEnabled());
    EXPECT_FALSE(window->bracketButton()->isEnabled());
    EXPECT_FALSE(window->undoButton()->isEnabled());
    EXPECT_EQ(window->addButton()->text(), uiText(UiText::Add));
}

TEST_F(ScriptWindowTest, HighlightsCommentsKeywordsStringsAndNumbers)
{
    load(QStringLiteral("0Intro"));
    const QString line = window->editor()->text(0);
    // indexOf gives the first match, so ";" is the one after self; character indexes equal
    // Scintilla byte positions only because the line is ASCII.
    auto at = [&](const char *part) {
        return int(line.indexOf(QLatin1String(part)));
    };
    // "(* greet *)" is 11 characters, all styled Comment.
    EXPECT_EQ(styles(at("(* greet"), 11), QList<int>(11, ScriptLexer::Comment));
    EXPECT_EQ(styles(at("speech"), 6), QList<int>(6, ScriptLexer::Keyword));
    EXPECT_EQ(styles(at("self"), 1).first(), ScriptLexer::Identifier);
    // "(*" inside a quoted text opens no comment.
    EXPECT_EQ(styles(at("\"Hi"), 7), QList<int>(7, ScriptLexer::String));
    EXPECT_EQ(styles(at("12"), 2), QList<int>(2, ScriptLexer::Number));
    EXPECT_EQ(styles(at(";"), 1).first(), ScriptLexer::Symbol);

    // A comment opened on one line runs on until it is closed.
    window->editor()->setText(QStringLiteral("(* open\nifnot_bool (x)\n*) if_bool (y)"));
    // second is where "ifnot" starts; third is index 3 of the last line, just past "*) ", where
    // the 7 characters of "if_bool" start.
    const int second = int(window->editor()->positionFromLineIndex(1, 0));
    const int third = int(window->editor()->positionFromLineIndex(2, 3));
    EXPECT_EQ(styles(second, 5), QList<int>(5, ScriptLexer::Comment));
    EXPECT_EQ(styles(third, 7), QList<int>(7, ScriptLexer::Keyword));
    // Closing it re-colours the lines below.
    window->editor()->setSelection(0, 0, 0, 2);
    window->editor()->removeSelectedText();
    EXPECT_EQ(styles(second, 5), QList<int>(5, ScriptLexer::Keyword));
}

TEST_F(ScriptWindowTest, EditsAreStoredTabsNeverEnter)
{
    // Loading enables the editor and does not mark the document.
    load(QStringLiteral("1Key"));
    EXPECT_TRUE(window->editor()->isEnabled());
    EXPECT_FALSE(document.isModified());
    ScriptEdit *e = window->editor();
    e->setFocus();
    // A Tab key press sent to the empty editor leaves it empty.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(e, &tab);
    EXPECT_TRUE(e->text().isEmpty());

    // The pasted tab becomes a blank and each pasted line becomes one entry of the item's script,
    // stored at once.
    QApplication::clipboard()->setText(QStringLiteral("on\t(use)\n{\n}"));
    e->paste();
    EXPECT_EQ(
        *project.items.at(1).script,
        (QStringList { QStringLiteral("on (use)"), QStringLiteral("{"), QStringLiteral("}") }));
    EXPECT_TRUE(document.isModified());
    EXPECT_TRUE(window->undoButton()->isEnabled());

    // A new load clears the undo history and disables undo again.
    load(QStringLiteral("0Intro"));
    EXPECT_FALSE(window->undoButton()->isEnabled());
    EXPECT_FALSE(e->isUndoAvailable());
}

TEST_F(ScriptWindowTest, RecentMenuShowsOnlyScriptsThatStillExist)
{
    // Both scripts enter the recent list; freeing item 1 then leaves the Key entry naming nothing.
    load(QStringLiteral("0Intro"));
    load(QStringLiteral("1Key"));
    project.items.free(1);
    QMenu *menu = window->prepareRecentMenu();
    QStringList shown;
    for (QAction *a : menu->actions()) {
        if (a->isVisible())
            shown << a->text();
    }
    EXPECT_EQ(shown, QStringList { QStringLiteral("Intro / Script") });
    // Choosing an entry answers through handover with that script's key.
    menu->actions().first()->trigger();
    EXPECT_EQ(handover, QStringLiteral("0Intro"));
}

TEST_F(ScriptWindowTest, ClosingStoresAndReleases)
{
    load(QStringLiteral("1Key"));
    window->editor()->setText(QStringLiteral("on (use)"));
    // A key waiting in handover when the window closes is cleared, not loaded.
    handover = QStringLiteral("0Intro");
    window->close();
    EXPECT_EQ(*project.items.at(1).script, QStringList { QStringLiteral("on (use)") });
    EXPECT_TRUE(handover.isEmpty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Script (none)"));
}

TEST_F(ScriptWindowTest, EachScriptOpensAtTheLineItWasLeftAt)
{
    QStringList lines;
    for (int i = 1; i <= 200; ++i)
        lines << QStringLiteral("wait (%1)").arg(i);
    project.cutscenes.fill(2, QStringLiteral("Long"))->script = lines;
    project.cutscenes.fill(3, QStringLiteral("Other"))->script = lines;
    ScriptEdit *e = window->editor();

    load(QStringLiteral("0Long"));
    e->setFirstVisibleLine(40);
    load(QStringLiteral("0Other"));
    EXPECT_EQ(e->firstVisibleLine(), 0); // never opened before
    e->setFirstVisibleLine(30);
    // Long comes back at 40 although Other scrolled to 30 in between, so each script keeps its own
    // line.
    load(QStringLiteral("0Long"));
    EXPECT_EQ(e->firstVisibleLine(), 40);
    load(QStringLiteral("0Other"));
    EXPECT_EQ(e->firstVisibleLine(), 30);
    // Top lines are kept as text in the project's recent list; Other, loaded last, sits at index 1
    // and Long at index 2.
    EXPECT_EQ(project.recentScripts[1].topLine, QStringLiteral("30"));
    EXPECT_EQ(project.recentScripts[2].topLine, QStringLiteral("40"));
}

// The window sits in the main window beside the project tree. A load asked
// for from outside (a tree click, a duplicate whose new name is being
// typed) must leave the keyboard where it is; one asked for from within the
// window (its recent menu) hands the keyboard to the editor.
TEST_F(ScriptWindowTest, OnlyALoadAskedForFromWithinTakesTheKeyboard)
{
    // Drops the fixture's window so only the docked one answers handover.
    window.reset();
    QWidget mainWindow;
    auto *treeRename = new QLineEdit(&mainWindow);
    // mainWindow owns the line edit, the docked window and the layout, and deletes them when it
    // leaves scope.
    auto *docked = new ScriptWindow(document, handover, &mainWindow);
    auto *layout = new QHBoxLayout(&mainWindow);
    layout->addWidget(treeRename);
    layout->addWidget(docked);
    mainWindow.show();
    mainWindow.activateWindow();
    // Focus only lands in an active window, so wait up to 100 rounds of 10 ms for activation.
    for (int i = 0; i < 100 && !mainWindow.isActiveWindow(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(mainWindow.isActiveWindow());

    treeRename->setFocus();
    handover = QStringLiteral("1Key");
    docked->poll();
    EXPECT_TRUE(treeRename->hasFocus());
    // Typing after the load still reaches the rename field, and the item's script stays empty.
    typeText(QApplication::focusWidget(), QStringLiteral("Key2"));
    EXPECT_EQ(treeRename->text(), QStringLiteral("Key2"));
    EXPECT_EQ(*project.items.at(1).script, QStringList());

    // Focus inside the window makes the next load one asked for from within.
    docked->recentButton()->setFocus();
    handover = QStringLiteral("0Intro");
    docked->poll();
    EXPECT_TRUE(docked->editor()->hasFocus());
}
