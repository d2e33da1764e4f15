/*
 * Drives the command list, text entry, missing files and game setup windows through their named
 * child controls, and checks both what the widgets show and what reaches the shared document's
 * Project. The fixture builds one document, a RecordingMessages sink that records each message, a
 * plain owner widget and a TextEntryForm that the CommandListForm reuses for bool names. Member
 * order matters because each later member is built from earlier ones. Windows opened with openOver
 * disable their owner until a close succeeds. A refused close leaves the window visible and the
 * owner disabled. Tests that switch the interface language set the old one back afterwards,
 * because that setting outlives each test.
 */
#include "model/document/projectdocument.h"
#include "support/widgettest.h"

#include "editors/settings/commandlistform.h"
#include "editors/settings/gamesetupform.h"
#include "mainwindow/missingfilesform.h"
#include "model/data/commandsettings.h"
#include "model/data/project.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "widgets/textentryform.h"

#include "support/writableproject.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bramblet;

namespace {

struct ToolFormTest : ::testing::Test
{
    ProjectDocument document;
    // Writes through this reference reach the same Project that the forms read and edit, as the
    // assertions below rely on.
    Project &project = writableProject(document);
    RecordingMessages messages;
    QWidget mainWindow;
    TextEntryForm entry { document, messages };
    // The command list opens the entry form from its add and rename bool actions, so entry must be
    // declared, and therefore built, before commands.
    CommandListForm commands { document, messages, entry };

    // Rows are counted like the model's verbs, while the grid counts from 0. setCell(3, 0, ...)
    // writes grid row 2, which the test reads back as verbs[3].command.
    void setCell(int row, int column, const QString &text)
    {
        control<QTableWidget>(commands, "commandgrid")->item(row - 1, column)->setText(text);
    }
};

} // namespace

TEST_F(ToolFormTest, CommandsCloseRefusedOnAHalfFilledRow)
{
    commands.openOver({ &mainWindow });
    // Row 3 gets a command but no displayed name, the half-filled case. The model already holds
    // the cell's text before any close, so cell edits reach it as they are made.
    setCell(1, 0, "look");
    setCell(1, 1, "Look at");
    setCell(3, 0, "use");
    EXPECT_EQ(project.commandSettings.verbs[3].command, "use");

    // The refused close keeps the window and the disabled owner, and it raises exactly one
    // explanatory message.
    commands.close();
    EXPECT_TRUE(commands.isVisible());
    EXPECT_FALSE(mainWindow.isEnabled());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, uiText(UiText::CommandnamesAndTheDisplayedNamesMust));

    // Completing row 3 lets the close pass. The parentheses are cleaned away, which is why the
    // grid later shows "Use".
    setCell(3, 1, "U(s)e");
    // Cursor value 5 belongs to verb row 3, since values run two above the row. Packing moves
    // "use" from row 3 to row 2, so the value must become 4.
    project.mousecursor.commands[4] = 5;
    commands.close();
    EXPECT_FALSE(commands.isVisible());
    EXPECT_TRUE(mainWindow.isEnabled());
    // Packed, cleaned and shown as the model holds it.
    auto *grid = control<QTableWidget>(commands, "commandgrid");
    // Grid row 1 is verb row 2 after packing, and grid row 2 is now empty.
    EXPECT_EQ(grid->item(1, 0)->text(), "use");
    EXPECT_EQ(grid->item(1, 1)->text(), "Use");
    EXPECT_EQ(grid->item(2, 0)->text(), "");
    EXPECT_EQ(project.mousecursor.commands[4], 4);
    // The close also rebuilds the verb keyword list from the packed commands.
    EXPECT_EQ(project.keywordLists[KwVerbs], (QStringList { "look", "use" }));
}

TEST_F(ToolFormTest, WordFields)
{
    QLineEdit *walk = control<QLineEdit>(commands, "ed_walkto");
    EXPECT_EQ(walk->text(), "Walk to");
    // A typed "(" at the caret is filtered out, and the caret stays at 4 instead of jumping to the
    // end.
    walk->setCursorPosition(4);
    typeText(walk, "(");
    EXPECT_EQ(walk->text(), "Walk to");
    EXPECT_EQ(walk->cursorPosition(), 4);
    // Emptying the field and finishing the edit puts "Walk to" back, both in the field and in the
    // model.
    walk->clear();
    emit walk->editingFinished();
    EXPECT_EQ(walk->text(), "Walk to");
    EXPECT_EQ(project.commandSettings.walkWord, "Walk to");

    QLineEdit *link = control<QLineEdit>(commands, "ed_linktext");
    link->clear();
    // The ";" is dropped as it is typed. Each keystroke updates the model and marks the document
    // modified without waiting for editingFinished.
    typeText(link, "mit;");
    EXPECT_EQ(project.commandSettings.linkWord, "mit");
    EXPECT_TRUE(document.isModified());
}

TEST_F(ToolFormTest, BoolsThroughTheTextEntryDialog)
{
    commands.openOver({ &mainWindow });
    // The add button opens the shared entry dialog and disables the command window while the
    // dialog is up. The label says which kind of name is asked for.
    control<QPushButton>(commands, "addbool")->click();
    EXPECT_TRUE(entry.isVisible());
    EXPECT_FALSE(commands.isEnabled());
    EXPECT_EQ(control<QLabel>(entry, "Label1")->text(), uiText(UiText::BoolNameColon));

    // Typed parentheses never reach the edit.
    typeText(entry.edit(), "door(open)");
    EXPECT_EQ(entry.edit()->text(), "dooropen");
    // Return accepts the name: the dialog hides, the command window is enabled again, and the new
    // bool becomes the current row.
    pressKey(entry.edit(), Qt::Key_Return);
    EXPECT_FALSE(entry.isVisible());
    EXPECT_TRUE(commands.isEnabled());
    auto *list = control<QListWidget>(commands, "boollist");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "dooropen");
    EXPECT_EQ(list->currentRow(), 0);

    // Ticking a bool sets its initial value.
    list->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(project.commandSettings.bools[0].initial);

    // A clash keeps the dialog open.
    commands.addBool();
    // The clash check ignores case, so "DoorOpen" clashes with "dooropen". The message quotes the
    // name as it was typed.
    typeText(entry.edit(), "DoorOpen");
    pressKey(entry.edit(), Qt::Key_Return);
    EXPECT_TRUE(entry.isVisible());
    EXPECT_EQ(messages.lastText(), "DoorOpen " + uiText(UiText::AlreadyExists));
    // Escape ends it without a change.
    pressKey(entry.edit(), Qt::Key_Escape);
    EXPECT_FALSE(entry.isVisible());
    EXPECT_EQ(list->count(), 1);

    // Rename keeps the tick; delete removes it from the suggestions.
    list->setCurrentRow(0);
    commands.renameBool();
    // Rename opens the dialog with the current name already selected, so new typing replaces it.
    EXPECT_EQ(entry.edit()->selectedText(), "dooropen");
    entry.edit()->setText("gate");
    // enter() accepts the name. The renamed bool keeps its check state and replaces the old name
    // in the bool keyword list.
    entry.enter();
    EXPECT_EQ(list->item(0)->text(), "gate");
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(project.keywordLists[KwBools], QStringList { "gate" });
    list->setCurrentRow(0);
    // Delete acts on the current row and removes the bool from both the list and the keyword
    // suggestions.
    control<QPushButton>(commands, "deletebool")->click();
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(project.keywordLists[KwBools].isEmpty());
    commands.close();
}

TEST_F(ToolFormTest, RefreshShowsTheModel)
{
    project.commandSettings.verbs[2] = { "push", "Push" };
    project.commandSettings.giveWord = "zu";
    project.commandSettings.bools = { { "a", true }, { "b", false } };
    // Refreshing after the ProjectSaved notice must leave the document unmodified. Writing the
    // model into the controls must not feed back as edits.
    document.notify(ProjectChange::ProjectSaved);
    commands.refreshFromModel();
    EXPECT_FALSE(document.isModified());
    // verbs[2] appears in grid row 1, one below its model index.
    EXPECT_EQ(control<QTableWidget>(commands, "commandgrid")->item(1, 1)->text(), "Push");
    EXPECT_EQ(control<QLineEdit>(commands, "ed_givelink")->text(), "zu");
    auto *list = control<QListWidget>(commands, "boollist");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
}

TEST_F(ToolFormTest, MissingFilesWindow)
{
    QTemporaryDir tmp;
    // Creates an empty file, making its parent folders first. The ASSERT inside the lambda only
    // returns from the lambda, not from the test.
    auto touch = [&](const QString &rel) {
        QDir().mkpath(QFileInfo(tmp.filePath(rel)).absolutePath());
        QFile f(tmp.filePath(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch("project/sub/found.png");
    touch("media/door.wav");
    touch("media/bell.wav");
    touch("media/deeper/step.wav");
    // Every pool entry holds an absolute path that does not exist here. Only the image's file name
    // has a copy, in a subfolder of the project folder.
    document.session().projectFolder = tmp.filePath("project");
    project.imagePool.fill(1, "found")->folder = "C:\\old\\found.png";
    project.soundPool.fill(1, "door")->folder = "D:\\media\\sfx\\door.wav";
    project.soundPool.fill(2, "bell")->folder = "D:\\media\\sfx\\bell.wav";
    project.soundPool.fill(3, "step")->folder = "D:\\media\\sfx\\step.wav";

    MissingFilesForm form(document, messages);
    // A true result means something is still missing; the form then marks the project busy and
    // disables the owner. The image is found by name under the project folder and its path is
    // rewritten. Only the three sounds stay listed, in slot order with door first, and the label
    // shows the count "(3)".
    ASSERT_TRUE(form.checkProject({ &mainWindow }));
    EXPECT_TRUE(document.session().projectBusy);
    EXPECT_FALSE(mainWindow.isEnabled());
    EXPECT_EQ(project.imagePool.at(1).folder, tmp.filePath("project/sub/found.png"));
    auto *list = control<QListWidget>(form, "missimages");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "door");
    EXPECT_EQ(control<QLabel>(form, "Label3")->text(), "(3)");

    // Each addFolder call asks for one folder through the message sink, so two answers are queued
    // for the two calls.
    messages.fileAnswers = { tmp.filePath("media"), tmp.filePath("media") };
    // Adding media finds door and bell directly inside it. step sits one folder deeper and stays
    // missing, so the count drops to "(1)".
    form.addFolder();
    EXPECT_EQ(control<QLabel>(form, "Label3")->text(), "(1)");
    EXPECT_EQ(project.soundPool.at(2).folder, tmp.filePath("media/bell.wav"));
    form.addFolder(); // the same folder again: nothing happens
    EXPECT_EQ(control<QListWidget>(form, "newfolder")->count(), 1);

    // Closing ends the busy state and enables the owner again. The list of missing files survives
    // the close.
    form.close();
    EXPECT_FALSE(document.session().projectBusy);
    EXPECT_TRUE(mainWindow.isEnabled());
    EXPECT_EQ(form.missing().size(), 1);

    // Nothing missing: the window stays hidden.
    project.soundPool.free(3);
    // With the last missing sound freed, checkProject returns false without showing the window or
    // setting the busy flag.
    EXPECT_FALSE(form.checkProject({ &mainWindow }));
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(document.session().projectBusy);
}

namespace {
// Answers like the recorder but, as a real message box does, takes the
// keyboard to a window of its own while it is shown.
class BoxMessages : public RecordingMessages
{
public:
    // A separate top-level window that is shown, activated and hidden during each message, so the
    // keyboard leaves the window that raised it.
    QWidget box;
    void message(const QString &text, const QString &caption, Icon icon) override
    {
        box.show();
        box.activateWindow();
        // processEvents lets the activation take effect before the box hides. The message is
        // recorded only after that.
        QCoreApplication::processEvents();
        box.hide();
        RecordingMessages::message(text, caption, icon);
    }
};
} // namespace

TEST(TextEntryForm, RefusedNameGetsTheKeyboardBackAndTheDialogShowsAFrame)
{
    ProjectDocument document;
    Project &project = writableProject(document);
    BoxMessages messages;
    TextEntryForm entry(document, messages);
    QWidget owner;
    owner.show();
    // An existing bool makes "Door_Open" clash regardless of case. After each refusal, the dialog
    // must still be the active window, with focus in its edit, even though the box took the
    // keyboard for a moment.
    insertBool(project.commandSettings, { QStringLiteral("door_open"), false });
    TextEntryRequest request;
    request.mode = TextEntryMode::NewBool;
    const struct
    {
        const char *typed;
    } refused[] = { { "Door_Open" }, { "door;open" } };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.typed);
        // processEvents lets the newly shown dialog become active before its text is set.
        entry.ask(request, QString(), false, { &owner });
        QCoreApplication::processEvents();
        entry.edit()->setText(QLatin1String(r.typed));
        entry.enter();
        QCoreApplication::processEvents();
        ASSERT_TRUE(entry.isVisible());
        EXPECT_EQ(QApplication::activeWindow(), &entry);
        EXPECT_EQ(QApplication::focusWidget(), entry.edit());
        // Escape closes the dialog so the next case can open it afresh.
        pressKey(entry.edit(), Qt::Key_Escape);
    }

    // The borderless dialog draws its own frame: its edge is not the
    // colour of its face.
    entry.ask(request, QString(), false, { &owner });
    // Row 3 in the middle is taken as the face colour. Row 0 and column 0 are the top and left
    // edges, and both must differ from it.
    const QImage shot = entry.grab().toImage();
    const QColor face = shot.pixelColor(shot.width() / 2, 3);
    EXPECT_NE(shot.pixelColor(shot.width() / 2, 0), face);
    EXPECT_NE(shot.pixelColor(0, shot.height() / 2), face);
    pressKey(entry.edit(), Qt::Key_Escape);
}

TEST(ToolWindows, OpenCentredOverTheWindowTheyBelongToAndWhollyOnTheScreen)
{
    ProjectDocument document;
    RecordingMessages messages;
    TextEntryForm entry(document, messages);
    CommandListForm commands(document, messages, entry);
    MissingFilesForm missing(document, messages);
    GameSetupForm setup(document, messages);
    QWidget owner;
    owner.resize(500, 400);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The owner sits centred on the available area, at its top-left corner, and 100 pixels before
    // its bottom-right corner. At the last place a centred window would spill off the screen.
    const QPoint places[] = { screen.center() - QPoint(250, 200), screen.topLeft(),
                              screen.bottomRight() - QPoint(100, 100) };
    for (const QPoint &place : places) {
        owner.move(place);
        owner.show();
        // The same placement rules are checked for each kind of tool window through the common
        // ToolWindow interface.
        for (ToolWindow *w : std::initializer_list<ToolWindow *> { &commands, &missing, &setup }) {
            SCOPED_TRACE(w->metaObject()->className());
            w->openOver({ &owner });
            const QRect g = w->frameGeometry();
            EXPECT_TRUE(screen.contains(g))
                << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
            // Centred unless the screen's edge pushed it aside.
            if (screen.contains(
                    QRect(owner.frameGeometry().center() - g.center() + g.topLeft(), g.size()))) {
                EXPECT_LE((g.center() - owner.frameGeometry().center()).manhattanLength(), 2);
            }
            // Opening the same window a second time must neither grow nor shrink it.
            const QSize first = w->size();
            w->close();
            w->openOver({ &owner });
            EXPECT_EQ(w->size(), first);
            w->close();
        }
    }
}

TEST(CommandListFormLanguage, WordBoxesAreTitledInTheInterfaceLanguage)
{
    // The language is global state, so it is saved here and restored after the loop for later
    // tests.
    const QString oldLanguage = uiLanguage();
    const struct
    {
        const char *language;
        QStringList titles;
    } cases[] = {
        { "EN", { "LinkText", "GiveLink", "Walk Text" } },
        { "DE", { "Verbindungstext", QString::fromUtf8("Übergabetext"), "Gehtext" } },
    };
    for (const auto &c : cases) {
        setUiLanguage(QLatin1String(c.language));
        ProjectDocument document;
        RecordingMessages messages;
        TextEntryForm entry(document, messages);
        // Each form is built after its language is set, and its group boxes must come back with
        // titles in this fixed order.
        CommandListForm commands(document, messages, entry);
        QStringList titles;
        for (const QGroupBox *g : commands.findChildren<QGroupBox *>())
            titles << g->title();
        EXPECT_EQ(titles, c.titles) << c.language;
    }
    setUiLanguage(oldLanguage);
}

TEST(ToolWindows, TheMissingFilesWindowIsWideEnoughForItsTitle)
{
    const QString oldLanguage = uiLanguage();
    const struct
    {
        const char *language;
        const char *title;
    } cases[] = {
        { "EN", "Some files could not be found." },
        { "DE", "Einige Dateien wurden nicht gefunden." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        setUiLanguage(QLatin1String(c.language));
        ProjectDocument document;
        RecordingMessages messages;
        QWidget owner;
        owner.show();
        MissingFilesForm form(document, messages);
        // showMissing takes the list directly, without checking a project, and opens the window
        // over the owner.
        form.showMissing({ MissingFile { MediaKind::Sounds, "door", "D:\\sfx\\door.wav" } },
                         { &owner });
        ASSERT_EQ(form.windowTitle(), QLatin1String(c.title));
        // The title in the bold font of a title bar, with the frame's icon
        // and three buttons beside it, to the pixel: the title measured in
        // the regular font is narrower, and only the title decides here.
        constexpr int kFrameBesideTitle = 140;
        QFont bold = form.font();
        bold.setBold(true);
        const int boldTitle = QFontMetrics(bold).horizontalAdvance(form.windowTitle());
        const int regularTitle = QFontMetrics(form.font()).horizontalAdvance(form.windowTitle());
        // These two asserts make the case meaningful. The bold title must be wider, and the form's
        // layout alone must be narrower than even the regular title needs. So only an explicit
        // minimum width can pass the checks below.
        ASSERT_GT(boldTitle, regularTitle);
        const int needed = boldTitle + kFrameBesideTitle;
        ASSERT_LT(form.minimumSizeHint().width(), regularTitle + kFrameBesideTitle);
        EXPECT_GE(form.minimumWidth(), needed);
        EXPECT_GE(form.width(), needed);
        form.close();
    }
    setUiLanguage(oldLanguage);
}

TEST(ToolWindows, ARefusedCloseGivesTheWindowTheKeyboardBack)
{
    ProjectDocument document;
    BoxMessages messages;
    TextEntryForm entry(document, messages);
    CommandListForm commands(document, messages, entry);
    QWidget owner;
    owner.show();
    commands.openOver({ &owner });
    // Grid row 0 gets a command but no displayed name, so the close is refused.
    control<QTableWidget>(commands, "commandgrid")->item(0, 0)->setText("look");
    commands.close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(commands.isVisible());
    ASSERT_EQ(messages.shown.size(), 1);
    // The message box took activation for a moment; the refused window must have it back.
    EXPECT_EQ(QApplication::activeWindow(), &commands);
    // Clearing the row lets the final close succeed, so no window is left open.
    control<QTableWidget>(commands, "commandgrid")->item(0, 0)->setText("");
    commands.close();
}
