#include "base/settingsfile.h"
#include "editors/frames/frameeditors.h"
#include "editors/frames/twopicturepage.h"
#include "editors/script/scriptwindow.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mediatreecontroller.h"
#include "mainwindow/projecttreecontroller.h"
#include "model/data/project.h"
#include "model/document/handover.h"
#include "model/document/projectdocument.h"
#include "model/edit/mediatree.h"
#include "model/edit/projectreset.h"
#include "model/format/projectparts.h"
#include "model/format/treetext.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "platform/ziparchive.h"
#include "projectfile/packages.h"
#include "projectfile/projectfile.h"
#include "startup/settingskeys.h"
#include "widgets/dockedwindow.h"
#include "widgets/mirrortree.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

#include "support/mainwindowtest.h"
#include "support/windowpress.h"
#include "support/writableproject.h"

using namespace bramblet;

namespace {

// The running editor's main window with its project tree commands and
// script editor, as the program starts it.
class ProjectTreeTest : public ::testing::Test, public MainWindowFixtureBase
{
protected:
    // Runs before every test, so each test gets a new main window built from setupFor over the
    // fixture's document and messages. The folders are prepared first, the controller is taken
    // from the built window, and the window is shown so that focus, popups and mouse presses reach
    // real, visible widgets.
    void SetUp() override
    {
        prepareFolders();
        window = std::make_unique<MainWindow>(setupFor(document, messages));
        controller = window->projectTree();
        window->show();
    }
    void TearDown() override
    {
        // Marks the project saved before closing, because closing a window over a modified project
        // asks whether to save it (the "closing" row of
        // CommandsThatAskAboutTheProjectTakeAnOpenRenameFirst shows the question); a test that
        // left changes would otherwise end with a box. The window is then destroyed while the
        // document and messages it was built over still exist.
        document.notify(ProjectChange::ProjectSaved);
        window->close();
        window.reset();
    }

    // The project tree view is the window's game pool; every helper below that takes no view works
    // on it.
    MirrorTree *tree() const { return window->gamePool(); }
    QTreeWidgetItem *item(const QString &text, int image) const
    {
        // Looks the node up in the project tree model by its text and image index, then maps it to
        // the view's item, so a name shared by a folder and an element is told apart by the image.
        return tree()->item(findTreeNode(&project.projectTree, text, image));
    }
    // The in-place editor open in a tree, if any.
    static QLineEdit *openEditor(MirrorTree *view) { return view->findChild<QLineEdit *>(); }
    // Types a name into the open in-place editor and presses Enter.
    void typeName(const QString &name, MirrorTree *view = nullptr)
    {
        // With no view given the project tree is used; the media tree is passed in by the rows
        // that rename media folders.
        auto *edit = openEditor(view ? view : tree());
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
        // Enter goes straight to the editor with sendEvent rather than through the focus, so it
        // commits even when the editor does not hold the focus.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        // The item delegate commits on a queued call, and the closed editor
        // goes only with the deferred deletes.
        QApplication::processEvents();
        // Without this flush the old QLineEdit would still be a child of the tree, and the next
        // openEditor call could find it instead of a new editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Types a name into the open in-place editor and leaves it open, the
    // editor holding the focus of the active window; null without one.
    QLineEdit *typeKeepingItOpen(const QString &name, MirrorTree *view = nullptr)
    {
        // Returns null when no editor is open, so callers can assert on it; nothing is typed in
        // that case.
        QLineEdit *edit = openEditor(view ? view : tree());
        if (!edit)
            return nullptr;
        // Selecting everything first makes the typed text replace the current name, as a person
        // typing over the preselected name would.
        edit->selectAll();
        QTest::keyClicks(edit, name);
        // setFocus only moves the focus within the active window, so the window is made active
        // first; the command a row runs next then finds the rename's editor as the focus widget.
        QApplication::setActiveWindow(window.get());
        edit->setFocus();
        return edit;
    }
    void pressKey(int k)
    {
        // The press and the release are both sent to the tree itself, not to the focus widget, so
        // the tree's own key handling acts on its current item.
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(tree(), &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
        QApplication::sendEvent(tree(), &release);
    }
    QStringList visibleEntries(TreeNode *node)
    {
        QStringList names;
        // contextMenuFor builds the popup for that node; only the visible entries are kept, in
        // menu order, so the list is what a person would see and hidden entries do not count.
        for (QAction *a : controller->contextMenuFor(node)->actions()) {
            if (a->isVisible())
                names << a->objectName();
        }
        return names;
    }

    // Declared before project, which is a reference into it; members are initialised in
    // declaration order, so moving this below project would bind the reference to an unbuilt
    // document.
    ProjectDocument document;
    Project &project = writableProject(document);
    // Stands in for the boxes and dialogs: tests read what it showed and set the answers it gives.
    RecordingMessages messages;
    // Owned here and reset in TearDown, so the window goes before the document it was built over.
    std::unique_ptr<MainWindow> window;
    // Taken from the window in SetUp and owned by it; it is not deleted here.
    ProjectTreeController *controller = nullptr;
};

} // namespace

TEST_F(ProjectTreeTest, InsertCommandCreatesShowsAndRenamesTheElement)
{
    // The rows run in order on one project, so the element counts in the status bar grow row by
    // row: after the room row only Room is 1, and after the last row each of the five counts is 1.
    // The category is the index of the top-level node: 0 characters, 1 scripts, 2 items, 3
    // objects, 4 rooms.
    const struct
    {
        Command command;
        std::optional<DockedWindow> window; // the editor that shows it
        const char *first; // the name it gets
        int image;
        int category; // its top-level node
        const char *name; // typed
        const char *counts; // the status bar's element counts after it
    } cases[] = {
        { Command::InsertRoom, DockedWindow::Room, "Room1", TreeImage::room, 4, "Hall",
          "Item: 0 |Object: 0 |Character: 0 |Script: 0 |Room: 1" },
        { Command::InsertObject, DockedWindow::Object, "Object1", TreeImage::object, 3, "Door",
          "Item: 0 |Object: 1 |Character: 0 |Script: 0 |Room: 1" },
        { Command::InsertCharacter, DockedWindow::Character, "Character1", TreeImage::character, 0,
          "Bob", "Item: 0 |Object: 1 |Character: 1 |Script: 0 |Room: 1" },
        { Command::InsertItem, DockedWindow::Item, "Item1", TreeImage::item, 2, "Key",
          "Item: 1 |Object: 1 |Character: 1 |Script: 0 |Room: 1" },
        { Command::InsertScript, DockedWindow::Script, "Script1", TreeImage::script, 1, "Intro",
          "Item: 1 |Object: 1 |Character: 1 |Script: 1 |Room: 1" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        // Each Insert command creates the element with its default name, opens its editor window
        // and starts an in-place rename of the new node.
        window->action(c.command)->trigger();
        if (c.window)
            EXPECT_TRUE(window->dockedWindow(*c.window)->isVisible());
        ASSERT_TRUE(tree()->renaming());
        QTreeWidgetItem *created = item(QLatin1String(c.first), c.image);
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->parent(), tree()->topLevelItem(c.category));
        // The new node is made the current item, so the rename edits the node just created and not
        // the one selected before.
        EXPECT_EQ(tree()->currentItem(), created);

        // A ';' is typed after each name, yet the check below finds the name without it, so the
        // rename stores the name with that character dropped.
        typeName(QLatin1String(c.name) + u';');
        EXPECT_FALSE(tree()->renaming());
        EXPECT_NE(item(QLatin1String(c.name), c.image), nullptr);
        // Slot 1 of the status bar holds the per-kind counts; the string is compared whole,
        // separators included.
        EXPECT_EQ(window->statusText(1), QLatin1String(c.counts));
    }
    // The names typed in the tree must also be the names of the project's elements, so a rename
    // that only changed the view would fail here.
    EXPECT_TRUE(project.rooms.findFirst(QStringLiteral("Hall")));
    EXPECT_TRUE(project.objects.findFirst(QStringLiteral("Door")));
    EXPECT_TRUE(project.characters.findFirst(QStringLiteral("Bob")));
    EXPECT_TRUE(project.items.findFirst(QStringLiteral("Key")));
    EXPECT_TRUE(project.cutscenes.findFirst(QStringLiteral("Intro")));
}

// The in-place editor of both trees, driven by keys: Escape cancels whether
// or not something was typed, Enter or a click on another node takes the
// text, and a name that stays as it was is no edit. A taken rename is told
// once, after the name is stored.
TEST_F(ProjectTreeTest, EscapeCancelsTheInPlaceRenameOfBothTreesEnterTakesIt)
{
    MirrorTree *media = window->mediaPool();
    // The setup makes two rooms "Yard" and "Hall", a project folder "Props" and a sound folder
    // "Steps"; typeName ends each of these renames so no editor is open when the rows begin.
    window->action(Command::InsertRoom)->trigger();
    typeName(QStringLiteral("Yard"));
    window->action(Command::InsertRoom)->trigger();
    typeName(QStringLiteral("Hall"));
    controller->addFolder();
    typeName(QStringLiteral("Props"));
    media->selectNode(project.mediaTree.root(int(MediaKind::Sounds)));
    window->mediaTree()->addFolder();
    typeName(QStringLiteral("Steps"), media);
    ASSERT_FALSE(tree()->renaming());
    ASSERT_FALSE(media->renaming());

    // Each row gets its own closure; the room is looked up by name when the row starts, so a row
    // sees the name an earlier row stored.
    const auto popupRename = [this](const char *room) {
        return [this, room] {
            TreeNode *n = findTreeNode(&project.projectTree, QLatin1String(room), TreeImage::room);
            tree()->selectNode(n);
            controller->contextMenuFor(n)
                ->findChild<QAction *>(QStringLiteral("gamepoolrename"))
                ->trigger();
        };
    };
    // F2 is sent to the tree after it takes the focus, the way a person starts a rename from the
    // keyboard.
    const auto f2 = [](MirrorTree *view, const Tree &model, const char *folder) {
        return [view, &model, folder] {
            view->selectNode(findTreeNode(&model, QLatin1String(folder), TreeImage::folder));
            view->setFocus();
            QTest::keyClick(view, Qt::Key_F2);
        };
    };
    // The click lands in the viewport at the centre of the other room's row, the point a person
    // would press.
    const auto clickOn = [this](const char *room) {
        return [this, room] {
            const QRect r = tree()->visualItemRect(item(QLatin1String(room), TreeImage::room));
            windowpress::click(tree()->viewport(), Qt::LeftButton, r.center());
        };
    };
    struct Case
    {
        const char *what;
        MirrorTree *view;
        const Tree *model;
        int image;
        std::function<void()> start;
        const char *typed;
        std::function<void()> end; // closes the editor
        const char *nameAfter;
        std::optional<ProjectChange::Kind> told;
    };
    // openEditor runs when the key is pressed, not when the closure is made, so it reaches the
    // editor the row opened.
    const auto press = [](MirrorTree *view, Qt::Key key) {
        return [view, key] {
            QTest::keyClick(openEditor(view), key);
        };
    };
    const auto escape = press(tree(), Qt::Key_Escape);
    const auto enter = press(tree(), Qt::Key_Return);
    const auto mediaEscape = press(media, Qt::Key_Escape);
    const auto mediaEnter = press(media, Qt::Key_Return);
    const Tree *rooms = &project.projectTree;
    const Tree *sounds = &project.mediaTree;
    const int room = TreeImage::room, folder = TreeImage::folder;
    // Rows build on each other: "popup, typed, Enter" turns Yard into Court, which the last row
    // renames to Garden; the new room row makes the third room, so its default name is "Room3" and
    // Escape keeps it. Folder rows in the media tree tell MediaChanged where the project tree
    // tells ElementRenamed.
    const Case cases[] = {
        { "popup, typed, Escape", tree(), rooms, room, popupRename("Yard"), "Court", escape, "Yard",
          std::nullopt },
        { "popup, nothing typed, Escape", tree(), rooms, room, popupRename("Yard"), "", escape,
          "Yard", std::nullopt },
        // Enter takes the edit: a change even when the name stays.
        { "popup, nothing typed, Enter", tree(), rooms, room, popupRename("Yard"), "", enter,
          "Yard", ProjectChange::ElementRenamed },
        { "F2 on a folder, typed, Escape", tree(), rooms, folder, f2(tree(), *rooms, "Props"),
          "Things", escape, "Props", std::nullopt },
        { "new room's own rename, typed, Escape", tree(), rooms, room,
          [this] { window->action(Command::InsertRoom)->trigger(); }, "Attic", escape, "Room3",
          std::nullopt },
        { "media folder, typed, Escape", media, sounds, folder, f2(media, *sounds, "Steps"),
          "Birds", mediaEscape, "Steps", std::nullopt },
        { "media folder, nothing typed, Enter", media, sounds, folder, f2(media, *sounds, "Steps"),
          "", mediaEnter, "Steps", ProjectChange::MediaChanged },
        { "media folder, typed, Enter", media, sounds, folder, f2(media, *sounds, "Steps"), "Birds",
          mediaEnter, "Birds", ProjectChange::MediaChanged },
        { "F2 on a folder, typed, Enter", tree(), rooms, folder, f2(tree(), *rooms, "Props"),
          "Things", enter, "Things", ProjectChange::ElementRenamed },
        { "popup, typed, Enter", tree(), rooms, room, popupRename("Yard"), "Court", enter, "Court",
          ProjectChange::ElementRenamed },
        { "popup, typed, a click on another node", tree(), rooms, room, popupRename("Court"),
          "Garden", clickOn("Hall"), "Garden", ProjectChange::ElementRenamed },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every start opens an editor on one node; the assertion stops the row when it did not.
        c.start();
        ASSERT_TRUE(c.view->renaming());
        // Marking the project saved here means isModified afterwards shows only what this row's
        // rename did.
        document.notify(ProjectChange::ProjectSaved);
        QList<ProjectChange::Kind> told;
        bool storedAtNotice = false, modifiedAtNotice = false;
        const auto connection = QObject::connect(
            &document, &ProjectDocument::changed, [&](const ProjectChange &change) {
                // A click shows its node's script in the script window, which
                // tells the recent scripts it keeps as view state: no edit.
                if (change.kind == ProjectChange::ViewStateChanged)
                    return;
                told << change.kind;
                // Captured inside the notice, so it shows whether the model already held the
                // expected name when the change was told, not just afterwards.
                storedAtNotice =
                    findTreeNode(c.model, QLatin1String(c.nameAfter), c.image) != nullptr;
                modifiedAtNotice = document.isModified();
            });
        QLineEdit *edit = openEditor(c.view);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        // For rows that type nothing the whole name stays selected, so Enter commits the same name
        // and still counts as an edit.
        QTest::keyClicks(edit, QLatin1String(c.typed));
        c.end();
        // The delegate commits on a queued call, so processing events is what stores the name; the
        // deferred delete then removes the closed editor.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The script window takes what the tree handed it now, not only when
        // its timer comes round.
        controller->scriptWindow()->poll();
        // Disconnected before the checks, so the handler's captured locals are never used after
        // the row ends.
        QObject::disconnect(connection);

        EXPECT_FALSE(c.view->renaming());
        EXPECT_NE(findTreeNode(c.model, QLatin1String(c.nameAfter), c.image), nullptr);
        EXPECT_NE(c.view->item(findTreeNode(c.model, QLatin1String(c.nameAfter), c.image)),
                  nullptr);
        // A row expects a change exactly when it expects the project to be modified; Escape rows
        // must leave both unset.
        EXPECT_EQ(document.isModified(), c.told.has_value());
        if (c.told) {
            // Exactly one change is told, so committing a rename does not notify twice.
            EXPECT_EQ(told, QList<ProjectChange::Kind> { *c.told });
            EXPECT_TRUE(storedAtNotice);
            EXPECT_TRUE(modifiedAtNotice);
        } else {
            EXPECT_TRUE(told.isEmpty());
        }
    }
}

// The commands that ask whether to save the project, or replace it, first
// take a rename still open in either tree, as a click elsewhere would: the
// question comes because of it, the name is told once before the question,
// and it is neither lost to the command nor dropped with the old tree.
TEST_F(ProjectTreeTest, CommandsThatAskAboutTheProjectTakeAnOpenRenameFirst)
{
    MirrorTree *media = window->mediaPool();
    // The saved file lands in the fixture's temporary dir, and the same path is given as the file
    // answer when a row saves.
    const QString file = dir.filePath(QStringLiteral("Moor.adv"));
    const auto trigger = [this](Command command) {
        return [this, command] {
            window->action(command)->trigger();
        };
    };
    // The close event is sent straight to the window so its close handling runs as for the
    // window's close box; with Cancel the window must stay open.
    const auto close = [this] {
        QCloseEvent event;
        QCoreApplication::sendEvent(window.get(), &event);
    };
    using A = Messages::Answer;
    struct Case
    {
        const char *what;
        std::function<void()> command;
        QList<Messages::Answer> answers;
        bool asked; // the save question comes
        bool saved; // and the project is saved, then the saved file opened
    };
    // Each command is run twice, once with a room rename and once with a media folder rename open.
    // Only the saved row answers Yes, which saves the project and then opens the file chosen
    // through fileAnswers; Merge shows no question at all.
    const Case cases[] = {
        { "New", trigger(Command::ProjectNew), { A::Cancel }, true, false },
        { "Open", trigger(Command::ProjectOpen), { A::Cancel }, true, false },
        { "Open, saved first", trigger(Command::ProjectOpen), { A::Yes }, true, true },
        // Merge asks no question, but adds by name and rebuilds the trees.
        { "Merge", trigger(Command::ProjectMerge), {}, false, false },
        { "project import", trigger(Command::ProjectImport), { A::Cancel }, true, false },
        { "closing", close, { A::Cancel }, true, false },
    };
    // The question names the project, so the project's name must be "Moor" before the command
    // runs.
    const QString question = QStringLiteral("Save changes for Moor ?");
    // Captured by reference, so it matches against the shown list as it stands when it is called,
    // also inside the handler below.
    const auto isQuestion = [&](const RecordingMessages::Shown &s) {
        return s.text == question;
    };
    for (const Case &c : cases) {
        for (MirrorTree *view : { tree(), media }) {
            const bool rooms = view == tree();
            SCOPED_TRACE(std::string(c.what) + (rooms ? ", a room" : ", a media folder"));
            // A new project with a room and a media folder, saved as "Moor".
            document.notify(ProjectChange::ProjectSaved);
            window->action(Command::ProjectNew)->trigger();
            window->action(Command::InsertRoom)->trigger();
            typeName(QStringLiteral("Yard"));
            media->selectNode(project.mediaTree.root(int(MediaKind::Sounds)));
            window->mediaTree()->addFolder();
            typeName(QStringLiteral("Steps"), media);
            project.gameSettings.projectName = QStringLiteral("Moor");
            // Setting the folder gives Save a place to write, so answering Yes saves without a
            // Save As dialog.
            document.session().projectFolder = dir.path();
            document.notify(ProjectChange::ProjectSaved);

            const Tree &model = rooms ? project.projectTree : project.mediaTree;
            const int image = rooms ? TreeImage::room : TreeImage::folder;
            const QString oldName = rooms ? QStringLiteral("Yard") : QStringLiteral("Steps");
            const QString newName = rooms ? QStringLiteral("Lobby") : QStringLiteral("Birds");
            TreeNode *node = findTreeNode(&model, oldName, image);
            ASSERT_NE(node, nullptr);
            view->selectNode(node);
            if (rooms) {
                controller->contextMenuFor(node)
                    ->findChild<QAction *>(QStringLiteral("gamepoolrename"))
                    ->trigger();
            } else {
                // The media tree has no project popup here; its own renameSelected opens the
                // editor on the selected folder.
                window->mediaTree()->renameSelected();
            }
            ASSERT_TRUE(view->renaming());
            QLineEdit *edit = openEditor(view);
            ASSERT_NE(edit, nullptr);
            edit->selectAll();
            QTest::keyClicks(edit, newName);

            // The recorder is reset per row: earlier boxes are dropped, this row's answers queued,
            // and a file answer given only to the row that saves and opens.
            messages.shown.clear();
            messages.answers = c.answers;
            messages.fileAnswers.clear();
            if (c.saved)
                messages.fileAnswers << file;
            // The changes to the data told before the question.
            QList<ProjectChange::Kind> told;
            bool opened = false;
            const auto connection = QObject::connect(
                &document, &ProjectDocument::changed, [&](const ProjectChange &change) {
                    // Remembered whatever came first, so the saved row can show that the project
                    // was opened after being saved.
                    opened = opened || change.kind == ProjectChange::ProjectOpened;
                    // Only data changes told while no save question has been shown are kept, so
                    // the list holds what happened before the question and nothing the answer
                    // caused.
                    if (change.changesData()
                        && std::none_of(messages.shown.cbegin(), messages.shown.cend(), isQuestion))
                        told << change.kind;
                });
            c.command();
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QObject::disconnect(connection);

            // The count is zero for Merge and one otherwise, so a command that asked twice, or
            // asked before taking the rename, fails here.
            EXPECT_EQ(std::count_if(messages.shown.cbegin(), messages.shown.cend(), isQuestion),
                      c.asked ? 1 : 0);
            EXPECT_FALSE(view->renaming());
            EXPECT_NE(findTreeNode(&model, newName, image), nullptr);
            // The old name is gone from the model, so the rename replaced it rather than adding a
            // node beside it.
            EXPECT_EQ(findTreeNode(&model, oldName, image), nullptr);
            EXPECT_NE(view->item(findTreeNode(&model, newName, image)), nullptr);
            if (rooms) {
                EXPECT_TRUE(project.rooms.findFirst(newName));
            }
            // One change before the question: the rename's own, ElementRenamed for a room,
            // MediaChanged for a media folder.
            EXPECT_EQ(told,
                      QList<ProjectChange::Kind> { rooms ? ProjectChange::ElementRenamed
                                                         : ProjectChange::MediaChanged });
            // The saved row ends unmodified because it saved and then opened the file; every other
            // row keeps the change the rename made.
            EXPECT_EQ(document.isModified(), !c.saved);
            // What holds the new name then is the file just saved.
            EXPECT_EQ(opened, c.saved);
            // Every question was answered Cancel except the saved row's, so closing was refused
            // and the window is still shown.
            EXPECT_TRUE(window->isVisible());
        }
    }
}

// Whatever command a person runs while a rename is open in either tree —
// from a menu, the tool bar, a tree's popup or buttons, or a key — finds the
// typed name stored: the press or key that runs it takes the rename first,
// as a click elsewhere does, so no command saves, reads or rebuilds the
// project without it. The name is told once, before the command acts.
TEST_F(ProjectTreeTest, EveryCommandTakesAnOpenRenameFirst)
{
    MirrorTree *media = window->mediaPool();
    QMenuBar *bar = window->menuBar();

    // The ways a person reaches a command, as presses and keys.
    const auto fromMenu = [this, bar](Command command) {
        return [this, bar, command] {
            QAction *a = window->action(command);
            for (QAction *title : bar->actions()) {
                QMenu *m = title->menu();
                if (!m || !m->actions().contains(a))
                    continue;
                windowpress::click(bar, Qt::LeftButton, bar->actionGeometry(title).center());
                ASSERT_TRUE(m->isVisible());
                // The menu is shown whole before it is clicked, as a person
                // sees it; the window it opened over stays active.
                QApplication::processEvents();
                windowpress::click(m, Qt::LeftButton, m->actionGeometry(a).center());
                return;
            }
            // FAIL returns from the closure only, so the row goes on and its checks fail as well.
            FAIL() << "no menu holds the command";
        };
    };
    const auto fromToolBar = [this](Command command) {
        return [this, command] {
            // The tool bar's Save button is enabled from the save state, so it is refreshed before
            // the button is looked up and checked for being enabled.
            window->updateSaveState();
            QWidget *button = window->toolBar()->widgetForAction(window->action(command));
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(button->isEnabled());
            windowpress::click(button);
        };
    };
    // The popup of the node being renamed, one of its entries clicked.
    const auto fromPopup = [this](const char *entry) {
        return [this, entry] {
            // The popup is built for the node selected now, which is the node being renamed, and
            // shown over the tree at a fixed point in its viewport.
            QMenu *m = controller->contextMenuFor(tree()->selectedNode());
            m->popup(tree()->viewport()->mapToGlobal(QPoint(20, 20)));
            // Processing events lays the popup out, so actionGeometry gives the place where the
            // entry is drawn.
            QApplication::processEvents();
            QAction *a = m->findChild<QAction *>(QLatin1String(entry));
            ASSERT_NE(a, nullptr);
            ASSERT_TRUE(a->isVisible());
            windowpress::click(m, Qt::LeftButton, m->actionGeometry(a).center());
        };
    };
    const auto fromButton = [this](const char *name) {
        return [this, name] {
            // Searched across the whole window by object name, so the buttons of either tree are
            // found.
            auto *button = window->findChild<QToolButton *>(QLatin1String(name));
            ASSERT_NE(button, nullptr);
            windowpress::click(button);
        };
    };
    // A key typed where the rename's editor holds the focus.
    const auto fromKey = [this](Qt::Key key) {
        return [this, key] {
            // Falls back to the tree when nothing holds the focus, so the key still reaches the
            // window.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : tree(),
                            key);
        };
    };

    // What a saved archive holds.
    const auto readBack = [](const QString &archive) {
        // A fresh Project, so nothing of the running project can leak into what is checked.
        Project read;
        const ArchiveRead r = readProjectArchive(archive);
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        // On a read error the error is reported and the empty project is returned, so the checks
        // on it fail instead of reading half a result.
        if (r.error.isEmpty())
            readProjectParts(read, r.parts);
        return read;
    };

    struct Rename
    {
        MirrorTree *view;
        const Tree *model;
        int image;
        const char *from, *to;
        ProjectChange::Kind told;
    };
    // The three renames rows can use: a script, a project folder and a sound folder, each with the
    // name it has before and the one typed, and the change that rename should tell first.
    const Rename script { tree(),   &project.projectTree,         TreeImage::script, "Prologue",
                          "Finale", ProjectChange::ElementRenamed };
    const Rename wing { tree(),  &project.projectTree,         TreeImage::folder, "Wing",
                        "Annex", ProjectChange::ElementRenamed };
    const Rename steps { media,   &project.mediaTree,         TreeImage::folder, "Steps",
                         "Birds", ProjectChange::MediaChanged };

    const QString moor = dir.filePath(QStringLiteral("Moor.adv"));
    const QString heath = dir.filePath(QStringLiteral("Heath.adv"));
    const QString exported = dir.filePath(QStringLiteral("Moor.adz"));
    // The file only has to exist for the sound dialog's answer; its four bytes are all that is
    // written.
    const QString sound = dir.filePath(QStringLiteral("Chirp.wav"));
    {
        QFile f(sound);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
    }
    // Built from another document, so the running project is not touched; the import row expects
    // the character under the name "Friend" afterwards.
    const QString package = dir.filePath(QStringLiteral("Friend.adc"));
    {
        ProjectDocument other;
        resetProject(other);
        writableProject(other).characters.fill(1, QStringLiteral("Hero"));
        RecordingMessages quiet;
        // A second recorder keeps the export's messages out of the fixture's list.
        ASSERT_TRUE(Packages(other, quiet, folders.workDir)
                        .exportCharacter(QStringLiteral("Hero"), package));
    }

    // Each saved-file row checks the archive holds the typed script name and not the old one, and
    // that saving cleared the modified state.
    const auto savedTo = [&](const QString &archive) {
        return [&, archive] {
            const Project read = readBack(archive);
            EXPECT_TRUE(read.cutscenes.findFirst(QStringLiteral("Finale")));
            EXPECT_FALSE(read.cutscenes.findFirst(QStringLiteral("Prologue")));
            EXPECT_FALSE(document.isModified());
        };
    };
    // The command's own element: the counters run on across New, so the
    // element is known by the count of its kind.
    const auto counted = [this](std::function<int(const Project &)> count, int expected) {
        // Worked example: after New the project holds the script "Prologue", so Insert script
        // leaves the script count at 2, while Insert item leaves the item count at 1.
        return [this, count, expected] {
            EXPECT_EQ(count(project), expected);
        };
    };
    // The folder of that name holds that one node and nothing else.
    const auto holdsOnly = [](const Tree &model, const char *folder, const char *child) {
        // The folder's only child must be the pasted or added node, so a node placed beside the
        // folder instead of in it fails.
        return [&model, folder, child] {
            const TreeNode *f = findTreeNode(&model, QLatin1String(folder), TreeImage::folder);
            ASSERT_NE(f, nullptr);
            ASSERT_EQ(f->children.size(), 1u);
            EXPECT_EQ(f->children.front()->text, QLatin1String(child));
        };
    };
    struct Case
    {
        // The rows are filled in order, so a row that leaves removesIt and answers at their
        // defaults expects the renamed element to stay and gets the default answers.
        const char *what;
        const Rename &rename;
        std::optional<DockedWindow> shown; // a window the command finds open
        QStringList files; // the dialogs' answers
        std::function<void()> command;
        std::function<void()> check; // what the command did, with the name
        bool removesIt = false; // the command deletes the renamed element
        QList<Messages::Answer> answers = {}; // to its questions, Yes when none
    };
    // The commands that ask whether to save first: the question comes
    // because of the name, once, and Cancel keeps the project with it.
    const auto askedOnce = [this] {
        // The question is counted, not just looked for, so a command that asks once for the rename
        // and once more for itself fails.
        EXPECT_EQ(std::count_if(messages.shown.cbegin(), messages.shown.cend(),
                                [](const RecordingMessages::Shown &s) {
                                    return s.text == QLatin1String("Save changes for Moor ?");
                                }),
                  1);
    };
    const QList<Messages::Answer> cancel { Messages::Answer::Cancel };
    // Set by the width row's command and read by its check; both closures share it by reference.
    int yardWidth = 0; // the room's width before the slider is clicked
    // Rows run in order on the same window, but each one rebuilds the project first, so a row sees
    // only what the setup below and its own command do.
    const Case cases[] = {
        { "New, menu", script, {}, {}, fromMenu(Command::ProjectNew), askedOnce, false, cancel },
        { "Open, tool bar",
          script,
          {},
          {},
          fromToolBar(Command::ProjectOpen),
          askedOnce,
          false,
          cancel },
        { "Import a project, menu",
          script,
          {},
          {},
          fromMenu(Command::ProjectImport),
          askedOnce,
          false,
          cancel },
        // Merge asks nothing; its dialog is cancelled.
        { "Merge, menu",
          script,
          {},
          {},
          fromMenu(Command::ProjectMerge),
          [] {
          } },
        { "Save, tool bar", script, {}, {}, fromToolBar(Command::ToolBarSave), savedTo(moor) },
        { "Save, menu", script, {}, {}, fromMenu(Command::ProjectSave), savedTo(moor) },
        { "Save As, menu",
          script,
          {},
          { heath },
          fromMenu(Command::ProjectSaveAs),
          savedTo(heath) },
        { "Export, menu",
          script,
          {},
          { exported },
          fromMenu(Command::ProjectExport),
          [&] {
              // Export saves the project under its own name before packing it, so the plain
              // archive is checked too.
              savedTo(moor)();
              ZipReader zip;
              ZipError error;
              ASSERT_TRUE(zip.open(exported, &error));
              // The packed project is looked up by its file name inside the zip, and must be
              // present.
              const int member = zip.indexOf(QStringLiteral("Moor.adv"));
              ASSERT_GE(member, 0);
              const auto bytes = zip.read(member, &error);
              ASSERT_TRUE(bytes);
              // The packed bytes are written out to a copy under its own name in a subfolder, so
              // readBack can read them like any saved archive.
              const QString copy = dir.filePath(QStringLiteral("copy/Moor.adv"));
              ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).path()));
              QFile out(copy);
              ASSERT_TRUE(out.open(QIODevice::WriteOnly));
              out.write(*bytes);
              out.close();
              EXPECT_TRUE(readBack(copy).cutscenes.findFirst(QStringLiteral("Finale")));
          } },
        { "Insert item, menu, with the item window open",
          script,
          DockedWindow::Item,
          {},
          fromMenu(Command::InsertItem),
          counted([](const Project &p) { return p.items.count(); }, 1) },
        { "Insert script, menu, with the script window open",
          script,
          DockedWindow::Script,
          {},
          fromMenu(Command::InsertScript),
          counted([](const Project &p) { return p.cutscenes.count(); }, 2) },
        { "Insert room, tool bar",
          script,
          {},
          {},
          fromToolBar(Command::InsertRoom),
          counted([](const Project &p) { return p.rooms.count(); }, 2) },
        { "Import character, menu",
          script,
          {},
          { package },
          fromMenu(Command::ImportCharacter),
          [this] {
              // The package was written from another project; after import the character must be
              // in this one.
              EXPECT_TRUE(project.characters.findFirst(QStringLiteral("Friend")));
          } },
        { "Check scripts, menu",
          script,
          {},
          {},
          fromMenu(Command::CheckScripts),
          [this] {
              // The script check shows its result as a message, and that message must name the
              // script by its new name, so the check ran after the rename was stored.
              ASSERT_FALSE(messages.shown.isEmpty());
              EXPECT_TRUE(messages.lastText().contains(QStringLiteral("Finale")))
                  << messages.lastText().toStdString();
          } },
        { "Walk map mode, its key",
          script,
          DockedWindow::Room,
          {},
          fromKey(Qt::Key_F5),
          [this] {
              // F5 is typed into the rename's editor; the walk map mode turns on all the same,
              // with the room window showing "Yard".
              EXPECT_TRUE(window->action(Command::WalkmapMode)->isChecked());
          } },
        { "Duplicate, popup",
          script,
          {},
          {},
          fromPopup("duplizieren1"),
          [this] {
              // After New the only script is the renamed one, so a duplicate makes two.
              EXPECT_EQ(project.cutscenes.count(), 2);
          } },
        { "Delete, popup",
          script,
          {},
          {},
          fromPopup("gamepooldelete"),
          [this] {
              ASSERT_FALSE(messages.shown.isEmpty());
              // The question must already carry the new name, then the script goes under both
              // names.
              EXPECT_EQ(messages.shown.first().text, QStringLiteral("Delete Finale ?"));
              EXPECT_FALSE(project.cutscenes.findFirst(QStringLiteral("Finale")));
              EXPECT_FALSE(project.cutscenes.findFirst(QStringLiteral("Prologue")));
          },
          true },
        { "Paste into the folder renamed, popup",
          wing,
          {},
          {},
          fromPopup("gamepaste1"),
          holdsOnly(project.projectTree, "Annex", "Yard") },
        { "New element, tree button",
          script,
          {},
          {},
          fromButton("gameplus"),
          counted([](const Project &p) { return p.cutscenes.count(); }, 2) },
        { "New folder, tree button",
          script,
          {},
          {},
          fromButton("gamefolder"),
          [this] {
              const TreeNode *scripts = project.projectTree.root(int(ElementKind::Script));
              EXPECT_TRUE(
                  std::any_of(scripts->children.cbegin(), scripts->children.cend(),
                              [](const auto &c) { return c->imageIndex == TreeImage::folder; }));
          } },
        // The room window's popup of the room's picture, opened with a
        // right click.
        { "Remove the background, the room window's popup",
          script,
          DockedWindow::Room,
          {},
          [this] {
              // The room gets a background only so that the popup offers the entry that removes
              // it.
              project.rooms.at(project.rooms.findFirst(QStringLiteral("Yard"))).mainimage =
                  QStringLiteral("Moor.bmp");
              QWidget *room = window->dockedWindow(DockedWindow::Room);
              QWidget *view = room->findChild<QWidget *>(QStringLiteral("renderpanel"));
              ASSERT_NE(view, nullptr);
              // A right press on the room's drawing area opens that window's popup, which is read
              // back as the active popup widget.
              windowpress::click(view, Qt::RightButton, QPoint(9, 7));
              QApplication::processEvents();
              auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
              ASSERT_NE(menu, nullptr);
              QAction *entry = menu->findChild<QAction *>(QStringLiteral("removebg1"));
              ASSERT_NE(entry, nullptr);
              windowpress::click(menu, Qt::LeftButton, menu->actionGeometry(entry).center());
          },
          [this] {
              EXPECT_TRUE(project.rooms.at(project.rooms.findFirst(QStringLiteral("Yard")))
                              .mainimage.isEmpty());
          } },
        // A control of the room window's side panel: a click on the width
        // slider's groove right of its handle widens the room a page.
        { "Widen the room, the room window's width slider",
          script,
          DockedWindow::Room,
          {},
          [this, &yardWidth] {
              // The width is read before the click, inside the command, so the check compares
              // against this row's room.
              yardWidth = project.rooms.at(project.rooms.findFirst(QStringLiteral("Yard"))).width;
              QWidget *room = window->dockedWindow(DockedWindow::Room);
              auto *width = room->findChild<QSlider *>(QStringLiteral("tr_width"));
              ASSERT_NE(width, nullptr);
              ASSERT_LT(width->value(), width->maximum());
              // Three pixels in from the right end, at mid height, is a point on the groove right
              // of the handle; the assertion above makes sure the handle is not already at its
              // maximum.
              windowpress::click(width, Qt::LeftButton,
                                 QPoint(width->width() - 3, width->height() / 2));
          },
          [this, &yardWidth] {
              EXPECT_GT(project.rooms.at(project.rooms.findFirst(QStringLiteral("Yard"))).width,
                        yardWidth);
          } },
        // Save trims the other folder's name and shows the media tree anew.
        { "Save, menu, trimming a media folder's name",
          steps,
          {},
          {},
          fromMenu(Command::ProjectSave),
          [&] {
              // In memory the folder typed as "Moss." is "Moss" after saving, while the renamed
              // folder "Birds" is in the saved file.
              EXPECT_TRUE(
                  findTreeNode(&project.mediaTree, QStringLiteral("Moss"), TreeImage::folder));
              const Project read = readBack(moor);
              EXPECT_TRUE(
                  findTreeNode(&read.mediaTree, QStringLiteral("Birds"), TreeImage::folder));
          } },
        { "Add a sound into the folder renamed, tool bar",
          steps,
          {},
          { sound },
          fromToolBar(Command::InsertSound),
          holdsOnly(project.mediaTree, "Birds", "Chirp") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every row renames one of the three prepared renames; the reference keeps the row's
        // choice.
        const Rename &r = c.rename;
        // A modified project "Moor" in `dir` with a script, a room cut from
        // the rooms and a folder there, and two sound folders, the name of
        // one of them for Save to trim.
        document.notify(ProjectChange::ProjectSaved);
        window->action(Command::ProjectNew)->trigger();
        // Files from earlier rows are removed, so each check reads only what this row's command
        // wrote.
        for (const QString &f : { moor, heath, exported })
            QFile::remove(f);
        window->action(Command::InsertScript)->trigger();
        typeName(QStringLiteral("Prologue"));
        // A fault for the script check to name the script by.
        project.cutscenes.at(project.cutscenes.findFirst(QStringLiteral("Prologue"))).script =
            QStringList { "flurb(1)" };
        window->action(Command::InsertRoom)->trigger();
        typeName(QStringLiteral("Yard"));
        controller->addFolder();
        typeName(QStringLiteral("Wing"));
        // Yard is cut here, so a paste into the folder moves it; the paste row checks the folder
        // then holds only Yard.
        tree()->selectNode(
            findTreeNode(&project.projectTree, QStringLiteral("Yard"), TreeImage::room));
        controller->cutSelected();
        // "Moss." with its dot is the name for Save to trim; both folders sit under the sounds
        // root.
        for (const char *folder : { "Steps", "Moss." }) {
            media->selectNode(project.mediaTree.root(int(MediaKind::Sounds)));
            window->mediaTree()->addFolder();
            typeName(QLatin1String(folder), media);
        }
        project.gameSettings.projectName = QStringLiteral("Moor");
        document.session().projectFolder = dir.path();
        if (c.shown)
            window->openWindow(*c.shown);
        // The room window shows a room only after the hand-over is written and polled, which the
        // room window rows need.
        if (c.shown == DockedWindow::Room) {
            document.writeHandover(HandoverSlot::Room, QStringLiteral("Yard"));
            window->dockedWindow(DockedWindow::Room)->poll();
        }
        // The room window in no mode, whatever an earlier row chose.
        if (window->action(Command::WalkmapMode)->isChecked())
            window->action(Command::WalkmapMode)->trigger();
        // The setup leaves unsaved changes, which the Save rows must clear and the asking rows
        // must ask about.
        ASSERT_TRUE(document.isModified());

        // The rename, typed and left open, its editor holding the focus.
        TreeNode *node = findTreeNode(r.model, QLatin1String(r.from), r.image);
        ASSERT_NE(node, nullptr);
        r.view->selectNode(node);
        if (r.view == tree()) {
            controller->contextMenuFor(node)
                ->findChild<QAction *>(QStringLiteral("gamepoolrename"))
                ->trigger();
        } else {
            window->mediaTree()->renameSelected();
        }
        // The editor is left open and typed into, so the command finds the rename still in
        // progress.
        ASSERT_TRUE(r.view->renaming());
        ASSERT_NE(typeKeepingItOpen(QLatin1String(r.to), r.view), nullptr);

        messages.shown.clear();
        messages.answers = c.answers;
        // Dialogs answer with the row's files in order, so Save As writes heath and Export writes
        // the zip.
        messages.fileAnswers = c.files;
        // Each data change told, and whether the typed name stood by then.
        QList<ProjectChange> told;
        QList<bool> nameStood;
        const auto connection = QObject::connect(
            &document, &ProjectDocument::changed, [&](const ProjectChange &change) {
                if (!change.changesData())
                    return;
                told << change;
                // Kept beside each change, so the first change can be checked to have come after
                // the typed name was in the model.
                nameStood << (findTreeNode(r.model, QLatin1String(r.to), r.image) != nullptr);
            });
        c.command();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QObject::disconnect(connection);
        // A menu or popup left open by a row is closed, so it cannot take the next row's presses.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();

        EXPECT_FALSE(told.isEmpty());
        if (!told.isEmpty()) {
            // The first data change is the rename's own, and the name already stood in the model
            // when it was told.
            EXPECT_EQ(told.first().kind, r.told);
            EXPECT_TRUE(nameStood.first());
        }
        // A rename in the project tree is told once; one in the media tree
        // is the first of the media changes.
        EXPECT_EQ(std::count_if(told.cbegin(), told.cend(),
                                [](const ProjectChange &change) {
                                    return change.kind == ProjectChange::ElementRenamed;
                                }),
                  r.told == ProjectChange::ElementRenamed ? 1 : 0);
        // The old name is gone in every row, also those where the command deletes the element.
        EXPECT_EQ(findTreeNode(r.model, QLatin1String(r.from), r.image), nullptr);
        if (!c.removesIt) {
            EXPECT_NE(findTreeNode(r.model, QLatin1String(r.to), r.image), nullptr);
            EXPECT_NE(r.view->item(findTreeNode(r.model, QLatin1String(r.to), r.image)), nullptr);
        }
        // For the script the element list holds the new name as well as the tree, unless the row
        // deleted it.
        if (r.image == TreeImage::script && !c.removesIt) {
            EXPECT_TRUE(project.cutscenes.findFirst(QLatin1String(r.to)));
        }
        c.check();
        EXPECT_TRUE(window->isVisible());
        // A new element's own rename ends here, before the next row.
        for (MirrorTree *view : { tree(), media }) {
            if (view->renaming())
                QTest::keyClick(openEditor(view), Qt::Key_Escape);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A press on the tree while a rename is open there takes the rename, which
// re-sorts the tree: "Bracelet" renamed "Zircon" moves below the others, and
// "Gem" moves up into the row above the pointer. The click, double click,
// popup or drag still acts on "Gem", the node that was under the pointer
// when it was pressed, and the scrolled tree stays where it was.
TEST_F(ProjectTreeTest, APressOnTheRenamingTreeActsOnTheNodePointedAt)
{
    MirrorTree *media = window->mediaPool();
    // Presses go to the window's handle, the path the window system uses, so the tree sees a press
    // it did not start itself.
    QWindow *handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(media->window(), window.get());
    ASSERT_EQ(tree()->window(), window.get());

    // The entry of the popup open now, clicked where it is shown.
    const auto clickPopupEntry = [](UiText entry) {
        // A timer watches for the popup every 5 ms. It is armed before the right click, so it
        // still fires if showing the popup waits in an event loop of its own until an entry is
        // chosen.
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, entry] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Stopped and deleted as soon as a popup shows, so it clicks at most once.
            poll->stop();
            poll->deleteLater();
            for (QAction *a : menu->actions()) {
                // Entries are matched by their shown text, taken from the same text table the
                // program uses.
                if (a->isVisible() && a->text() == uiText(entry)) {
                    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                                      menu->actionGeometry(a).center());
                    return;
                }
            }
            // The popup is closed before the failure, so the waiting press returns and the row can
            // end.
            menu->close();
            ADD_FAILURE() << "the popup has no such entry";
        });
        poll->start(5);
    };
    using Act = std::function<void(const QPoint &)>;
    const Act click = [handle](const QPoint &at) {
        QTest::mouseClick(handle, Qt::LeftButton, {}, at);
    };
    const Act doubleClick = [handle](const QPoint &at) {
        QTest::mouseDClick(handle, Qt::LeftButton, {}, at);
    };
    const auto popup = [handle, clickPopupEntry](UiText entry) {
        return [handle, clickPopupEntry, entry](const QPoint &at) {
            clickPopupEntry(entry);
            QTest::mouseClick(handle, Qt::RightButton, {}, at);
            // Waits until the popup has gone, so the row's checks do not run while it is still
            // open.
            QTRY_VERIFY(!QApplication::activePopupWidget());
        };
    };
    const Act drag = [handle](const QPoint &at) {
        QTest::mousePress(handle, Qt::LeftButton, {}, at);
        // Four moves of 8 px downward, 32 px in all, to carry the pointer far enough for a drag to
        // begin before the release.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(handle, at + QPoint(0, 8 * step));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at + QPoint(0, 32));
    };

    const auto node = [this](const Tree &model, const char *name, int image) {
        return findTreeNode(&model, QLatin1String(name), image);
    };
    const Tree &rooms = project.projectTree;
    const Tree &sounds = project.mediaTree;
    const int item = TreeImage::item, folder = TreeImage::folder;
    struct Case
    {
        const char *what;
        MirrorTree *view;
        Act act;
        std::function<void()> check; // what the command did
        QList<ProjectChange::Kind> told; // after the rename
        bool keepsScroll = true; // false: the command shows what it selects
    };
    // Delete is silent in every row, so the project tree row expects no question; the media rows
    // tell MediaChanged. The duplicate row expects 35 items: the 34 made below plus the copy.
    const Case cases[] = {
        { "click, project tree",
          tree(),
          click,
          [&] {
              EXPECT_EQ(tree()->selectedNode(), node(rooms, "Gem", item));
              EXPECT_EQ(handovers().item, QStringLiteral("Gem"));
          },
          {} },
        { "double click, project tree",
          tree(),
          doubleClick,
          [&] {
              EXPECT_EQ(tree()->selectedNode(), node(rooms, "Gem", item));
              EXPECT_EQ(handovers().item, QStringLiteral("Gem"));
              EXPECT_TRUE(window->dockedWindow(DockedWindow::Item)->isVisible());
          },
          {} },
        { "popup's Delete, silent, project tree",
          tree(),
          popup(UiText::Delete),
          [&] {
              EXPECT_EQ(node(rooms, "Gem", item), nullptr);
              EXPECT_FALSE(project.items.findFirst(QStringLiteral("Gem")));
              EXPECT_NE(node(rooms, "Keyring", item), nullptr);
              EXPECT_TRUE(project.items.findFirst(QStringLiteral("Keyring")));
          },
          { ProjectChange::ElementsDeleted },
          false },
        { "popup's Duplicate, project tree",
          tree(),
          popup(UiText::Duplicate),
          [&] {
              // The copy, selected, is named after "Gem".
              const TreeNode *copy = tree()->selectedNode();
              ASSERT_NE(copy, nullptr);
              EXPECT_TRUE(copy->text.startsWith(QStringLiteral("Gem"))) << copy->text.toStdString();
              EXPECT_NE(copy, node(rooms, "Gem", item));
              // The project holds 34 items before the duplicate, so the copy makes 35.
              EXPECT_EQ(project.items.count(), 35);
          },
          { ProjectChange::ElementCreated } },
        { "drag, project tree",
          tree(),
          drag,
          [&] {
              EXPECT_EQ(tree()->selectedNode(), node(rooms, "Gem", item));
              EXPECT_EQ(controller->dragCategory(), int(ElementKind::Item));
          },
          {} },
        { "click, media tree",
          media,
          click,
          [&] { EXPECT_EQ(media->selectedNode(), node(sounds, "Gem", folder)); },
          {} },
        { "double click, media tree",
          media,
          doubleClick,
          [&] {
              // An empty folder's double click renames it.
              ASSERT_TRUE(media->renaming());
              // The editor must be open on Gem's name, so the double click acted on the node under
              // the pointer and not on the renamed one.
              ASSERT_NE(openEditor(media), nullptr);
              EXPECT_EQ(openEditor(media)->text(), QStringLiteral("Gem"));
          },
          {} },
        { "popup's Delete, media tree",
          media,
          popup(UiText::Delete),
          [&] {
              EXPECT_EQ(node(sounds, "Gem", folder), nullptr);
              EXPECT_NE(node(sounds, "Keyring", folder), nullptr);
          },
          { ProjectChange::MediaChanged } },
        { "drag, media tree",
          media,
          drag,
          [&] {
              EXPECT_EQ(media->selectedNode(), node(sounds, "Gem", folder));
              // The drag began on a sound folder, so the drag category is the sounds kind.
              EXPECT_EQ(window->mediaTree()->dragCategory, int(MediaKind::Sounds));
          },
          {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const bool inMedia = c.view == media;
        const Tree &model = inMedia ? sounds : rooms;
        // Items in the project tree and folders in the media tree, so one set of names serves both
        // trees.
        const int image = inMedia ? folder : item;
        // "Amber", "Bracelet", "Gem", "Keyring" and enough after them for the
        // tree to scroll.
        document.notify(ProjectChange::ProjectSaved);
        window->action(Command::ProjectNew)->trigger();
        // Deletes ask nothing, so a popup's Delete acts at once; hand-overs are cleared so the
        // click rows see only what their click wrote.
        project.silentDelete = true;
        handovers() = Handovers();
        QStringList names { "Amber", "Bracelet", "Gem", "Keyring" };
        // Thirty more names Lace01 to Lace30, zero-padded to two digits so they sort after
        // Keyring; with the first four that is 34 nodes.
        for (int i = 1; i <= 30; ++i)
            names << QStringLiteral("Lace%1").arg(i, 2, 10, QLatin1Char('0'));
        for (const QString &name : names) {
            if (inMedia) {
                // The media folders are made in the model directly and named with the same rename
                // step the media tree uses.
                TreeNode *f = newMediaFolder(document, window->mediaTree()->state(),
                                             project.mediaTree.root(int(MediaKind::Sounds)));
                ASSERT_NE(f, nullptr);
                finishMediaFolderRename(document, f, name);
            } else {
                // Items are made through the controller's lifecycle, which creates the element and
                // its node and then names it.
                TreeNode *e = controller->lifecycle().createElement(
                    ElementKind::Item, project.projectTree.root(int(ElementKind::Item)));
                ASSERT_NE(e, nullptr);
                controller->lifecycle().renameNode(e, name);
            }
        }
        // Only the media view is rebuilt here, after the folders were made in its model.
        if (inMedia)
            window->mediaTree()->refresh();
        c.view->expandAll();
        QTreeWidgetItem *amber = c.view->item(node(model, "Amber", image));
        QTreeWidgetItem *bracelet = c.view->item(node(model, "Bracelet", image));
        QTreeWidgetItem *gem = c.view->item(node(model, "Gem", image));
        ASSERT_TRUE(amber && bracelet && gem);
        // Scrolled down, so that a rebuild's scroll reset shows.
        c.view->scrollToItem(amber, QAbstractItemView::PositionAtTop);
        QApplication::processEvents();
        const int scrolled = c.view->verticalScrollBar()->value();
        // Fails when there are too few nodes to scroll, since the scroll check would then prove
        // nothing.
        ASSERT_GT(scrolled, 0);

        // Bracelet is renamed to Zircon, so taking the rename moves it below the others and shifts
        // Gem up a row.
        c.view->setCurrentItem(bracelet);
        if (inMedia) {
            window->mediaTree()->renameSelected();
        } else {
            controller->contextMenuFor(c.view->selectedNode())
                ->findChild<QAction *>(QStringLiteral("gamepoolrename"))
                ->trigger();
        }
        ASSERT_TRUE(c.view->renaming());
        QLineEdit *edit = openEditor(c.view);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Zircon"));
        QApplication::setActiveWindow(window.get());
        edit->setFocus();
        // The point is taken before the press, where Gem is drawn while the rename is still open,
        // in window coordinates for the handle.
        const QPoint at =
            c.view->viewport()->mapTo(window.get(), c.view->visualItemRect(gem).center());

        // Marked saved so that the modified flag afterwards comes from this row.
        document.notify(ProjectChange::ProjectSaved);
        QList<ProjectChange::Kind> told;
        const auto connection = QObject::connect(&document, &ProjectDocument::changed,
                                                 [&](const ProjectChange &change) {
                                                     if (change.changesData())
                                                         told << change.kind;
                                                 });
        c.act(at);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QObject::disconnect(connection);

        EXPECT_NE(node(model, "Zircon", image), nullptr);
        EXPECT_EQ(node(model, "Bracelet", image), nullptr);
        c.check();
        // The copy's own rename may have ended already: the window becomes
        // active again as the popup goes.
        EXPECT_EQ(told.mid(0, 1 + c.told.size()),
                  QList<ProjectChange::Kind> { inMedia ? ProjectChange::MediaChanged
                                                       : ProjectChange::ElementRenamed }
                      + c.told);
        EXPECT_TRUE(document.isModified());
        // The delete rows leave this out, since the command shows what it selects and may scroll.
        if (c.keepsScroll)
            EXPECT_EQ(c.view->verticalScrollBar()->value(), scrolled);
        // A rename the command started ends here, before the next row.
        if (c.view->renaming())
            QTest::keyClick(openEditor(c.view), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A press into the rename's own text or its own edit menu, delivered as the
// window system delivers it, stays in the rename: it places the caret,
// selects a word, opens the edit menu, whose Paste pastes. Only Enter then
// stores the name, told once, and nothing else is done on the way.
TEST_F(ProjectTreeTest, APressIntoTheRenameStaysThere)
{
    // On the first letter.
    const auto firstLetter = [](QLineEdit *edit) {
        // Three pixels inside the text's left edge, at half height: on the first letter of the
        // typed name.
        return QPoint(edit->contentsRect().left() + 3, edit->height() / 2);
    };
    const auto clickWith = [&](Qt::MouseButton button) {
        return [&, button](QLineEdit *edit) {
            windowpress::click(edit, button, firstLetter(edit));
        };
    };
    // Where the window system keeps a selection, a middle click pastes it
    // where it points.
    const bool selection = QGuiApplication::clipboard()->supportsSelection();
    const auto middleClick = [&](QLineEdit *edit) {
        // The selection is set only where the window system keeps one; elsewhere the middle click
        // pastes nothing, and the row expects just the typed text.
        if (selection)
            QGuiApplication::clipboard()->setText(QStringLiteral("Old"), QClipboard::Selection);
        clickWith(Qt::MiddleButton)(edit);
    };
    // Takes a guarded pointer, since a double click that ended the rename would delete the editor;
    // the selection is checked only while it lives.
    const auto doubleClick = [&](const QPointer<QLineEdit> &edit) {
        windowpress::doubleClick(edit, Qt::LeftButton, firstLetter(edit));
        if (edit)
            EXPECT_EQ(edit->selectedText(), edit->text());
    };
    const auto rightClick = [&](QLineEdit *edit) {
        windowpress::click(edit, Qt::RightButton, firstLetter(edit));
        QWidget *menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        // The menu belongs to the editor, so the right click reached the editor's own menu and not
        // the tree's popup.
        EXPECT_EQ(menu->parentWidget(), edit);
        menu->close();
    };
    const auto pasteByMouse = [this](QLineEdit *edit) {
        QGuiApplication::clipboard()->setText(QStringLiteral("way"));
        // The Menu key, as the window system hands it to the window.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint());
        // The key is sent to the window's handle, the way the window system hands it over; the
        // edit menu must open for the editor that holds the focus.
        QCoreApplication::sendEvent(window->windowHandle(), &menuKey);
        QApplication::processEvents();
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->parentWidget(), edit);
        const QList<QAction *> entries = menu->actions();
        // Found by the start of its text, the mnemonic included, since entry text can end with a
        // shortcut hint.
        const auto paste = std::find_if(entries.cbegin(), entries.cend(), [](QAction *a) {
            return a->text().startsWith(QLatin1String("&Paste"));
        });
        ASSERT_NE(paste, entries.cend());
        windowpress::click(menu, Qt::LeftButton, menu->actionGeometry(*paste).center());
    };
    struct Case
    {
        const char *what;
        const char *typed;
        std::function<void(const QPointer<QLineEdit> &)> press;
        const char *typedAfter;
        const char *stored;
    };
    // Worked examples: a click on the first letter puts the caret before "Cellar", so typing "Old"
    // stores "OldCellar"; a double click selects "Vault" whole, so "Crypt" replaces it; Paste
    // after "Hall" adds "way" and stores "Hallway".
    const Case cases[] = {
        { "a click on the first letter", "Cellar", clickWith(Qt::LeftButton), "Old", "OldCellar" },
        { "a double click on the word", "Vault", doubleClick, "Crypt", "Crypt" },
        { "a middle click", "Attic", middleClick, "", selection ? "OldAttic" : "Attic" },
        { "a right click", "Porch", rightClick, "", "Porch" },
        { "Paste chosen by mouse from its edit menu", "Hall", pasteByMouse, "", "Hallway" },
    };
    // Counts the rooms inserted so far, so a press that created a room on the way shows up at the
    // end.
    int rooms = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new room's own rename, typed, its editor holding the focus.
        window->action(Command::InsertRoom)->trigger();
        ++rooms;
        ASSERT_TRUE(tree()->renaming());
        // Guarded, so the checks below can tell whether the press deleted the editor.
        const QPointer<QLineEdit> edit = typeKeepingItOpen(QLatin1String(c.typed));
        ASSERT_NE(edit, nullptr);
        // Marked saved after typing and before the press, so only the press and the Enter below
        // count as changes.
        document.notify(ProjectChange::ProjectSaved);
        messages.shown.clear();
        QList<ProjectChange::Kind> told;
        const auto connection = QObject::connect(&document, &ProjectDocument::changed,
                                                 [&](const ProjectChange &change) {
                                                     if (change.changesData())
                                                         told << change.kind;
                                                 });
        // Disconnects on every way out of the row: the continue below, a failed assertion or the
        // end of the loop body.
        const auto disconnect = qScopeGuard([&] { QObject::disconnect(connection); });

        c.press(edit);
        EXPECT_TRUE(tree()->renaming());
        // No change may be told by the press itself; the rename is still open.
        EXPECT_TRUE(told.isEmpty());
        // When the press ended the rename anyway, there is no editor to type into, so the rest of
        // the row is skipped.
        if (!tree()->renaming() || !edit)
            continue;
        EXPECT_EQ(QApplication::focusWidget(), edit);
        QTest::keyClicks(edit, QLatin1String(c.typedAfter));
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_FALSE(tree()->renaming());
        EXPECT_TRUE(project.rooms.findFirst(QLatin1String(c.stored)));
        EXPECT_NE(item(QLatin1String(c.stored), TreeImage::room), nullptr);
        // One room per row, so nothing but the Insert made a room.
        EXPECT_EQ(project.rooms.count(), rooms);
        EXPECT_EQ(told, QList<ProjectChange::Kind> { ProjectChange::ElementRenamed });
        EXPECT_TRUE(document.isModified());
        // No box came: neither the press nor the Enter was refused or warned about.
        EXPECT_TRUE(messages.shown.isEmpty());
    }
}

// A box shown as a press or a key takes the rename (a refused name, the
// one-time caution after an object's first rename) holds the mouse until it
// is answered, and the release of the press comes while it does. The
// command pressed for runs after the box all the same, on the name as
// stored, as the command of a key does, and no button stays down.
TEST_F(ProjectTreeTest, ABoxAsTheRenameIsTakenKeepsTheCommand)
{
    const QString moor = dir.filePath(QStringLiteral("Moor.adv"));
    const auto toolButton = [this](Command command) {
        return [this, command]() -> QWidget * {
            // Refreshed before the button is taken, so a Save button in a modified project is
            // enabled when it is pressed.
            window->updateSaveState();
            return window->toolBar()->widgetForAction(window->action(command));
        };
    };
    const auto treeButton = [this](const char *name) {
        return [this, name]() -> QWidget * {
            return window->findChild<QToolButton *>(QLatin1String(name));
        };
    };
    // A row with no button types F5 instead.
    const auto noButton = []() -> QWidget * {
        return nullptr;
    };
    struct Case
    {
        const char *what;
        const char *typed;
        const char *stored;
        std::function<QWidget *()> pressed; // none: F5 is typed
        std::function<void(const QString &stored)> check;
    };
    // The saved file holds the stored name among its two objects, and saving cleared the modified
    // state.
    const auto saved = [&](const QString &stored) {
        EXPECT_FALSE(document.isModified());
        Project read;
        const ArchiveRead r = readProjectArchive(moor);
        ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        readProjectParts(read, r.parts);
        EXPECT_TRUE(read.objects.findFirst(stored));
        EXPECT_EQ(read.objects.count(), 2);
    };
    // Yard plus the inserted room; the insert left the project modified.
    const auto roomInserted = [this](const QString &) {
        EXPECT_EQ(project.rooms.count(), 2);
        EXPECT_TRUE(document.isModified());
    };
    // Door and the renamed object plus the one the + made.
    const auto objectAdded = [this](const QString &) {
        EXPECT_EQ(project.objects.count(), 3);
    };
    // The - deletes the renamed object after asking with its stored name; Door alone is left.
    const auto deleted = [this](const QString &stored) {
        EXPECT_EQ(messages.lastText(), QStringLiteral("Delete %1 ?").arg(stored));
        EXPECT_FALSE(project.objects.findFirst(stored));
        EXPECT_EQ(project.objects.count(), 1);
    };
    bool walkmapBefore = false;
    // The F5 rows expect the walk map mode to have flipped from its state before the key.
    const auto walkmapMode = [&](const QString &) {
        EXPECT_NE(window->action(Command::WalkmapMode)->isChecked(), walkmapBefore);
    };
    // A refused row types "Door", which the other object already has, so "Gate" keeps its name; a
    // caution row types "Latch", which is stored, and the caution box shows. Each of the five ways
    // to start a command is tried with both.
    const Case cases[] = {
        { "refused, Save on the tool bar", "Door", "Gate", toolButton(Command::ToolBarSave),
          saved },
        { "caution, Save on the tool bar", "Latch", "Latch", toolButton(Command::ToolBarSave),
          saved },
        { "refused, Insert room on the tool bar", "Door", "Gate", toolButton(Command::InsertRoom),
          roomInserted },
        { "caution, Insert room on the tool bar", "Latch", "Latch", toolButton(Command::InsertRoom),
          roomInserted },
        { "refused, the tree's +", "Door", "Gate", treeButton("gameplus"), objectAdded },
        { "caution, the tree's +", "Latch", "Latch", treeButton("gameplus"), objectAdded },
        { "refused, the tree's -", "Door", "Gate", treeButton("gameminus"), deleted },
        { "caution, the tree's -", "Latch", "Latch", treeButton("gameminus"), deleted },
        { "refused, F5", "Door", "Gate", noButton, walkmapMode },
        { "caution, F5", "Latch", "Latch", noButton, walkmapMode },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A project "Moor" with a room shown and two objects, the second
        // of them renamed.
        document.notify(ProjectChange::ProjectSaved);
        window->action(Command::ProjectNew)->trigger();
        QFile::remove(moor);
        window->action(Command::InsertRoom)->trigger();
        typeName(QStringLiteral("Yard"));
        for (const char *name : { "Door", "Gate" }) {
            window->action(Command::InsertObject)->trigger();
            typeName(QLatin1String(name));
        }
        project.gameSettings.projectName = QStringLiteral("Moor");
        document.session().projectFolder = dir.path();
        window->openWindow(DockedWindow::Room);
        document.writeHandover(HandoverSlot::Room, QStringLiteral("Yard"));
        window->dockedWindow(DockedWindow::Room)->poll();
        // The caution comes after an object's first rename only.
        const bool refused = QLatin1String(c.typed) != QLatin1String(c.stored);
        // The setting is written per row so that the first box shown is the one the row expects:
        // the refusal in refused rows, the caution in caution rows.
        ASSERT_TRUE(writeIniValue(QLatin1String(kSettingsFile), folders.workDir,
                                  QStringLiteral("RenameObj"),
                                  refused ? QStringLiteral("yes") : QStringLiteral("-1")));
        const QString box = refused ? QStringLiteral("The Object \"Door\" already exists.")
                                    : uiText(UiText::Caution);

        TreeNode *gate =
            findTreeNode(&project.projectTree, QStringLiteral("Gate"), TreeImage::object);
        ASSERT_NE(gate, nullptr);
        tree()->selectNode(gate);
        controller->contextMenuFor(gate)
            ->findChild<QAction *>(QStringLiteral("gamepoolrename"))
            ->trigger();
        ASSERT_NE(typeKeepingItOpen(QLatin1String(c.typed)), nullptr);

        messages.shown.clear();
        // Every box is answered Yes, the delete question included.
        messages.answers = { Messages::Answer::Yes };
        QWidget *pressed = c.pressed();
        // Read after the project is set up and before the press, so the walk map check compares
        // against the state the press found.
        walkmapBefore = window->action(Command::WalkmapMode)->isChecked();
        bool boxShown = false;
        messages.beforeShowing = [&] {
            // std::exchange returns false only the first time and leaves true, so answerBox runs
            // for the first box alone.
            if (!std::exchange(boxShown, true))
                windowpress::answerBox(window.get(), pressed);
        };
        // Only a press is sent to a button, not a click; a key row types F5 where the editor holds
        // the focus.
        if (pressed)
            windowpress::press(pressed);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Cleared so the hook cannot run after the row's locals are gone.
        messages.beforeShowing = nullptr;

        ASSERT_FALSE(messages.shown.isEmpty());
        EXPECT_EQ(messages.shown.first().text, box);
        if (!refused) {
            // In a caution row the new name was stored, so "Gate" is gone from the tree; a refused
            // row keeps it.
            EXPECT_EQ(findTreeNode(&project.projectTree, QStringLiteral("Gate"), TreeImage::object),
                      nullptr);
        }
        c.check(QLatin1String(c.stored));
        // A button left down would mean its release was lost while the box was up.
        if (auto *button = qobject_cast<QAbstractButton *>(pressed))
            EXPECT_FALSE(button->isDown());
        // A new element's own rename ends here, before the next row.
        if (tree()->renaming())
            QTest::keyClick(openEditor(tree()), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ProjectTreeTest, RefusedRenameShowsTheOldNameAgain)
{
    // The second item's rename is refused, so the names differ only in letter case and still count
    // as the same name.
    window->action(Command::InsertItem)->trigger();
    typeName(QStringLiteral("Key"));
    window->action(Command::InsertItem)->trigger();
    typeName(QStringLiteral("KEY"));
    EXPECT_EQ(messages.lastText(), QStringLiteral("The Item \"KEY\" already exists."));
    // The refused item shows its default name again in the tree.
    EXPECT_NE(item(QStringLiteral("Item2"), TreeImage::item), nullptr);
    // Both items stay under the items category, top-level index 2.
    EXPECT_EQ(tree()->topLevelItem(2)->childCount(), 2);
}

TEST_F(ProjectTreeTest, ClickAndDeleteKeyWriteTheHandOvers)
{
    window->action(Command::InsertItem)->trigger();
    typeName(QStringLiteral("Key"));
    // Hand-overs are cleared so the checks see only what the click writes.
    handovers() = Handovers();
    QTreeWidgetItem *keyItem = item(QStringLiteral("Key"), TreeImage::item);
    // The signal is emitted directly, so the click handler runs without a mouse press.
    emit tree()->itemClicked(keyItem, 0);
    // The click writes the item's name to the item hand-over and the script hand-over as "1Key".
    EXPECT_EQ(handovers().script, QStringLiteral("1Key"));
    EXPECT_EQ(handovers().item, QStringLiteral("Key"));

    // The delete asks nothing, so the key acts at once.
    project.silentDelete = true;
    tree()->setCurrentItem(keyItem);
    pressKey(Qt::Key_Delete);
    EXPECT_EQ(project.items.count(), 0);
    // After the delete the current item moves to the items category node, and the item hand-over
    // reads "free".
    EXPECT_EQ(tree()->currentItem(), tree()->topLevelItem(2));
    EXPECT_EQ(handovers().item, QStringLiteral("free"));
}

TEST_F(ProjectTreeTest, PopupOffersWhatFitsTheNode)
{
    // Index 4 is the rooms category; its popup offers only a new room and a folder.
    TreeNode *rooms = project.projectTree.root(4);
    EXPECT_EQ(visibleEntries(rooms), (QStringList { "gamenew", "gamepoolfolder" }));
    window->action(Command::InsertRoom)->trigger();
    typeName(QStringLiteral("Hall"));
    TreeNode *hall = findTreeNode(&project.projectTree, QStringLiteral("Hall"), TreeImage::room);
    EXPECT_EQ(visibleEntries(hall),
              (QStringList { "gamenew", "gamepoolfolder", "gamepoolrename", "gamepooldelete",
                             "duplizieren1", "gamecut1", "gamepoolexport" }));
    // The first entry names the kind of element the popup belongs to.
    EXPECT_EQ(controller->contextMenuFor(hall)->actions().first()->text(),
              uiText(UiText::CreateNewRoom));
    // Until something writes packages the export entry is greyed, never a dead click.
    auto exportEntry = [&] {
        return controller->contextMenuFor(hall)->findChild<QAction *>(
            QStringLiteral("gamepoolexport"));
    };
    // The export entry is enabled because the main window is connected to exportRequested.
    EXPECT_TRUE(exportEntry()->isEnabled()); // the main window writes them
    // Dropping every connection leaves nothing to export to, and the entry turns grey.
    QObject::disconnect(controller, &ProjectTreeController::exportRequested, nullptr, nullptr);
    EXPECT_FALSE(exportEntry()->isEnabled());
    QObject::connect(controller, &ProjectTreeController::exportRequested, [](TreeNode *) {});
    EXPECT_TRUE(exportEntry()->isEnabled());
    // With convert available, the convert entry shows for the room.
    controller->convertAvailable = [] {
        return true;
    };
    // Cutting Hall makes paste show in the rooms category but not in the objects category, index
    // 3.
    controller->cutSelected(); // the selection is Hall
    EXPECT_TRUE(visibleEntries(rooms).contains(QStringLiteral("gamepaste1")));
    EXPECT_TRUE(visibleEntries(hall).contains(QStringLiteral("gameconvert")));
    EXPECT_FALSE(
        visibleEntries(project.projectTree.root(3)).contains(QStringLiteral("gamepaste1")));
}

TEST_F(ProjectTreeTest, ScriptEditorFollowsTheTree)
{
    // The script window is opened before the script exists, so it follows the tree from the start.
    window->action(Command::ToggleScriptWindow)->trigger();
    ScriptWindow *sw = controller->scriptWindow();
    ASSERT_NE(sw, nullptr);
    window->action(Command::InsertScript)->trigger();
    typeName(QStringLiteral("Intro"));
    project.cutscenes.at(1).script = QStringList { QStringLiteral("on (enter)") };
    // Marked saved after the script text is set, so loading it into the editor must not count as a
    // change.
    document.notify(ProjectChange::ProjectSaved);

    emit tree()->itemClicked(item(QStringLiteral("Intro"), TreeImage::script), 0);
    // The click writes a hand-over; polling loads it into the editor now instead of on the
    // window's timer.
    sw->poll();
    EXPECT_EQ(sw->editor()->text(), QStringLiteral("on (enter)"));
    // The title shows the script's name; the docked window takes the same title.
    EXPECT_EQ(sw->windowTitle(), QStringLiteral("Script (Intro / Script)"));
    EXPECT_EQ(window->dockedWindow(DockedWindow::Script)->windowTitle(), sw->windowTitle());
    EXPECT_TRUE(sw->editor()->isEnabled());
    EXPECT_FALSE(document.isModified());

    // Appending a line writes it into the script at once: two lines, and the project modified.
    sw->editor()->append(QStringLiteral("\nloadroom (Hall)"));
    EXPECT_EQ(project.cutscenes.at(1).script->size(), 2);
    EXPECT_TRUE(document.isModified());

    // Renamed in the tree: the editor keeps its script under the new name.
    controller->lifecycle().renameNode(
        findTreeNode(&project.projectTree, QStringLiteral("Intro"), TreeImage::script),
        QStringLiteral("Start"));
    // The rename alone changes the title, without another click or poll.
    EXPECT_EQ(sw->windowTitle(), QStringLiteral("Script (Start / Script)"));
    // Deleted: the editor lets it go.
    project.silentDelete = true;
    tree()->setCurrentItem(item(QStringLiteral("Start"), TreeImage::script));
    controller->deleteSelected();
    // After the delete the editor holds no script and is disabled.
    EXPECT_FALSE(sw->editor()->isEnabled());
    EXPECT_EQ(sw->windowTitle(), QStringLiteral("Script (none)"));

    // Closing the dock closes the script; showing it again shows the editor.
    window->action(Command::ToggleScriptWindow)->trigger();
    window->action(Command::ToggleScriptWindow)->trigger();
    EXPECT_TRUE(sw->isVisible());
}

TEST_F(ProjectTreeTest, NewProjectReleasesTheScriptEditorBeforeTheArraysGo)
{
    window->action(Command::InsertScript)->trigger();
    typeName(QStringLiteral("Intro"));
    // The script is handed over by name and loaded with a poll, then text is typed into the
    // editor.
    handovers().script = QStringLiteral("0Intro");
    ScriptWindow *sw = controller->scriptWindow();
    sw->poll();
    sw->editor()->setText(QStringLiteral("typed"));
    // The cut stays active until the new project clears it.
    controller->cutSelected();
    ASSERT_TRUE(controller->lifecycle().cutActive());

    // The save question is answered No, so the new project comes without saving.
    messages.answers = { Messages::Answer::No };
    window->newProject();
    // The editor lets go of the script before the arrays of elements are cleared, so no script is
    // left pointing into them.
    EXPECT_FALSE(sw->session().hasScript());
    EXPECT_EQ(sw->windowTitle(), QStringLiteral("Script (none)"));
    EXPECT_FALSE(controller->lifecycle().cutActive());
    EXPECT_EQ(project.cutscenes.count(), 0);
    // What is typed now lands nowhere, and a new script starts empty.
    sw->editor()->setText(QStringLiteral("stray"));
    window->action(Command::InsertScript)->trigger();
    typeName(QStringLiteral("Intro"));
    // The new script named "Intro" starts empty, not holding "typed" or "stray".
    EXPECT_TRUE(project.cutscenes.at(1).script->isEmpty());
}

TEST_F(ProjectTreeTest, MovingOverTheScriptEditorShowsItsHintInTheStatusBar)
{
    // The editor takes mouse moves only while it holds a script.
    project.cutscenes.fill(1, QStringLiteral("Intro"))->script = QStringList();
    handovers().script = QStringLiteral("0Intro");
    window->action(Command::ToggleScriptWindow)->trigger();
    ASSERT_NE(controller->scriptWindow(), nullptr);
    controller->scriptWindow()->poll();
    QWidget *view = controller->scriptWindow()->editor()->viewport();
    const QPointF at(5, 5);
    // A move with no buttons held, sent to the editor's viewport at (5, 5).
    QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    // Slot 2 of the status bar shows the editor's hint.
    EXPECT_EQ(window->statusText(2), uiText(UiText::ScriptCustomizeTheScriptsForThe));
}

namespace {

// The windows a user opens from the Window menu, in the menu's order.
const DockedWindow kDockedCases[] = {
    DockedWindow::Room,    DockedWindow::Object, DockedWindow::Character, DockedWindow::Item,
    DockedWindow::Preview, DockedWindow::Script, DockedWindow::Mouse,
};

// The content shows and paints something other than the empty frame body.
void expectContentDrawn(DockedEditorWindow *w)
{
    // The frame's content widget, which must be shown and not covered.
    QWidget *content = w->widget();
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->isVisible());
    EXPECT_FALSE(content->visibleRegion().isEmpty());
    // The whole frame is grabbed and the content's area cut to the image, so a content placed
    // outside the frame gives an empty body and fails.
    const QImage shot = w->grab().toImage();
    const QRect body = content->geometry() & shot.rect();
    ASSERT_FALSE(body.isEmpty());
    // A blank body is one colour throughout.
    const QRgb first = shot.pixel(body.topLeft());
    bool varied = false;
    for (int y = body.top(); y <= body.bottom() && !varied; y += 3) {
        for (int x = body.left(); x <= body.right() && !varied; x += 3)
            varied = shot.pixel(x, y) != first;
    }
    EXPECT_TRUE(varied);
}

} // namespace

TEST_F(ProjectTreeTest, EditorWindowsClosedWithTheCloseBoxComeBackWhole)
{
    // A large window, so every editor fits inside when it opens.
    window->resize(1400, 950);
    for (DockedWindow c : kDockedCases) {
        SCOPED_TRACE(int(c));
        DockedEditorWindow *w = window->dockedWindow(c);
        QAction *toggle = window->action(toggleCommandOf(c));
        // Each window is opened from its Window menu command, then closed with the frame's close
        // box.
        toggle->trigger();
        ASSERT_TRUE(w->isVisible());
        expectContentDrawn(w);
        // The close box of the frame, then the Window menu again.
        w->close();
        EXPECT_FALSE(w->isVisible());
        // After the close box the menu entry reads "show" again, so the command and the window
        // agree.
        EXPECT_EQ(toggle->text(), uiText(w->spec().showText));
        toggle->trigger();
        ASSERT_TRUE(w->isVisible());
        expectContentDrawn(w);
        // Closed again so the next window is checked on its own.
        toggle->trigger();
    }
}

TEST_F(ProjectTreeTest, MinimiseAndRestoreKeepWhereTheUserPutTheWindows)
{
    // The same size as the test above, so every window can open inside the main window.
    window->resize(1400, 950);
    QHash<DockedWindow, QRect> placed;
    int step = 0;
    for (DockedWindow c : kDockedCases) {
        window->action(toggleCommandOf(c))->trigger();
        DockedEditorWindow *w = window->dockedWindow(c);
        ASSERT_TRUE(w->isVisible());
        // Moved (and made larger where the user sizes it) since it opened.
        w->move(20 + 15 * step, 30 + 10 * step);
        if (w->spec().storesSize)
            w->resize(w->size() + QSize(24, 16));
        ++step;
    }
    // Events are processed so the moves and resizes take effect before the geometry is recorded.
    QApplication::processEvents();
    for (DockedWindow c : kDockedCases)
        placed[c] = window->dockedWindow(c)->geometry();
    auto *script =
        static_cast<ScriptWindow *>(window->dockedWindow(DockedWindow::Script)->widget());
    ASSERT_FALSE(script->hintPanel()->isHidden());
    // The hint panel is hidden with its button, a choice restore must keep.
    script->findChild<QToolButton *>(QStringLiteral("bn_hint"))->click();
    ASSERT_TRUE(script->hintPanel()->isHidden());
    // An object's animation plays on while the editor is out of sight.
    FrameEditorCore &object = window->frameEditors()->object()->core();
    object.preview().playing = true;

    // Minimising and restoring must put every docked window back where the user put it.
    window->showMinimized();
    QApplication::processEvents();
    window->showNormal();
    QApplication::processEvents();

    for (DockedWindow c : kDockedCases) {
        SCOPED_TRACE(int(c));
        DockedEditorWindow *w = window->dockedWindow(c);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->geometry(), placed[c]);
    }
    EXPECT_TRUE(script->hintPanel()->isHidden());
    // The animation is still playing after the window comes back.
    EXPECT_TRUE(object.preview().playing);

    // Closing stores the choices and the next show of the window reads them.
    window->action(Command::ToggleScriptWindow)->trigger();
    // Closing the script window writes the hidden hint panel to the settings file as "0".
    EXPECT_EQ(
        readIniValue(QStringLiteral("config.ini"), folders.workDir, QStringLiteral("Hint Panel")),
        QStringLiteral("0"));
    // The setting is changed on disk, so reopening must read it and show the panel again.
    writeIniValue(QStringLiteral("config.ini"), folders.workDir, QStringLiteral("Hint Panel"),
                  QStringLiteral("-1"));
    window->action(Command::ToggleScriptWindow)->trigger();
    EXPECT_FALSE(script->hintPanel()->isHidden());
    // Its stored place and size, kept within the back panel: this screen's
    // panel is smaller than the window the user made.
    const QRect panel(QPoint(0, 0), window->backPanel()->viewport()->size());
    const QRect reopened = window->dockedWindow(DockedWindow::Script)->geometry();
    EXPECT_EQ(reopened.size(), placed[DockedWindow::Script].size().boundedTo(panel.size()));
    EXPECT_TRUE(panel.contains(reopened));
}

TEST_F(ProjectTreeTest, UndoButtonsShowOurArrowAndSayWhatTheyDo)
{
    // Two undo buttons from the room window and one from the script window.
    QWidget *room = window->dockedWindow(DockedWindow::Room)->widget();
    QWidget *script = window->dockedWindow(DockedWindow::Script)->widget();
    for (auto [owner, name] : { std::pair { room, "undobutton" }, std::pair { room, "undowalkmap" },
                                std::pair { script, "bn_undo" } }) {
        SCOPED_TRACE(name);
        auto *b = owner->findChild<QToolButton *>(QLatin1String(name));
        ASSERT_NE(b, nullptr);
        // Each undo button says what it does in its tooltip.
        EXPECT_EQ(b->toolTip(), QStringLiteral("Undo"));
        // The icon is drawn at 16 by 16 pixels.
        const QImage arrow = b->icon().pixmap(16, 16).toImage();
        ASSERT_FALSE(arrow.isNull());
        int drawn = 0;
        for (int y = 0; y < arrow.height(); ++y) {
            for (int x = 0; x < arrow.width(); ++x)
                drawn += qAlpha(arrow.pixel(x, y)) > 128;
        }
        EXPECT_GT(drawn, 20);
    }
}
