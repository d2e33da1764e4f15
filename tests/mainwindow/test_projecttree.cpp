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
#include "model/format/treetext.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "widgets/dockedwindow.h"
#include "widgets/mirrortree.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include "support/mainwindowtest.h"
#include "support/writableproject.h"

using namespace bramblet;

namespace {

// The running editor's main window with its project tree commands and
// script editor, as the program starts it.
class ProjectTreeTest : public ::testing::Test, public MainWindowFixtureBase
{
protected:
    void SetUp() override
    {
        prepareFolders();
        window = std::make_unique<MainWindow>(setupFor(document, messages));
        controller = window->projectTree();
        window->show();
    }
    void TearDown() override
    {
        document.notify(ProjectChange::ProjectSaved);
        window->close();
        window.reset();
    }

    MirrorTree *tree() const { return window->gamePool(); }
    QTreeWidgetItem *item(const QString &text, int image) const
    {
        return tree()->item(findTreeNode(&project.projectTree, text, image));
    }
    // The in-place editor open in a tree, if any.
    static QLineEdit *openEditor(MirrorTree *view) { return view->findChild<QLineEdit *>(); }
    // Types a name into the open in-place editor and presses Enter.
    void typeName(const QString &name, MirrorTree *view = nullptr)
    {
        auto *edit = openEditor(view ? view : tree());
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        // The item delegate commits on a queued call, and the closed editor
        // goes only with the deferred deletes.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void pressKey(int k)
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(tree(), &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
        QApplication::sendEvent(tree(), &release);
    }
    QStringList visibleEntries(TreeNode *node)
    {
        QStringList names;
        for (QAction *a : controller->contextMenuFor(node)->actions()) {
            if (a->isVisible())
                names << a->objectName();
        }
        return names;
    }

    ProjectDocument document;
    Project &project = writableProject(document);
    RecordingMessages messages;
    std::unique_ptr<MainWindow> window;
    ProjectTreeController *controller = nullptr;
};

} // namespace

TEST_F(ProjectTreeTest, InsertCommandCreatesShowsAndRenamesTheElement)
{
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
        window->action(c.command)->trigger();
        if (c.window)
            EXPECT_TRUE(window->dockedWindow(*c.window)->isVisible());
        ASSERT_TRUE(tree()->renaming());
        QTreeWidgetItem *created = item(QLatin1String(c.first), c.image);
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->parent(), tree()->topLevelItem(c.category));
        EXPECT_EQ(tree()->currentItem(), created);

        typeName(QLatin1String(c.name) + u';');
        EXPECT_FALSE(tree()->renaming());
        EXPECT_NE(item(QLatin1String(c.name), c.image), nullptr);
        EXPECT_EQ(window->statusText(1), QLatin1String(c.counts));
    }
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

    const auto popupRename = [this](const char *room) {
        return [this, room] {
            TreeNode *n = findTreeNode(&project.projectTree, QLatin1String(room), TreeImage::room);
            tree()->selectNode(n);
            controller->contextMenuFor(n)
                ->findChild<QAction *>(QStringLiteral("gamepoolrename"))
                ->trigger();
        };
    };
    const auto f2 = [](MirrorTree *view, const Tree &model, const char *folder) {
        return [view, &model, folder] {
            view->selectNode(findTreeNode(&model, QLatin1String(folder), TreeImage::folder));
            view->setFocus();
            QTest::keyClick(view, Qt::Key_F2);
        };
    };
    const auto clickOn = [this](const char *room) {
        return [this, room] {
            const QRect r = tree()->visualItemRect(item(QLatin1String(room), TreeImage::room));
            QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, r.center());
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
        c.start();
        ASSERT_TRUE(c.view->renaming());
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
                storedAtNotice =
                    findTreeNode(c.model, QLatin1String(c.nameAfter), c.image) != nullptr;
                modifiedAtNotice = document.isModified();
            });
        QLineEdit *edit = openEditor(c.view);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, QLatin1String(c.typed));
        c.end();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The script window takes what the tree handed it now, not only when
        // its timer comes round.
        controller->scriptWindow()->poll();
        QObject::disconnect(connection);

        EXPECT_FALSE(c.view->renaming());
        EXPECT_NE(findTreeNode(c.model, QLatin1String(c.nameAfter), c.image), nullptr);
        EXPECT_NE(c.view->item(findTreeNode(c.model, QLatin1String(c.nameAfter), c.image)),
                  nullptr);
        EXPECT_EQ(document.isModified(), c.told.has_value());
        if (c.told) {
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
    const QString file = dir.filePath(QStringLiteral("Moor.adv"));
    const auto trigger = [this](Command command) {
        return [this, command] {
            window->action(command)->trigger();
        };
    };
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
    const Case cases[] = {
        { "New", trigger(Command::ProjectNew), { A::Cancel }, true, false },
        { "Open", trigger(Command::ProjectOpen), { A::Cancel }, true, false },
        { "Open, saved first", trigger(Command::ProjectOpen), { A::Yes }, true, true },
        // Merge asks no question, but adds by name and rebuilds the trees.
        { "Merge", trigger(Command::ProjectMerge), {}, false, false },
        { "project import", trigger(Command::ProjectImport), { A::Cancel }, true, false },
        { "closing", close, { A::Cancel }, true, false },
    };
    const QString question = QStringLiteral("Save changes for Moor ?");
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
                window->mediaTree()->renameSelected();
            }
            ASSERT_TRUE(view->renaming());
            QLineEdit *edit = openEditor(view);
            ASSERT_NE(edit, nullptr);
            edit->selectAll();
            QTest::keyClicks(edit, newName);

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
                    opened = opened || change.kind == ProjectChange::ProjectOpened;
                    if (change.changesData()
                        && std::none_of(messages.shown.cbegin(), messages.shown.cend(), isQuestion))
                        told << change.kind;
                });
            c.command();
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QObject::disconnect(connection);

            EXPECT_EQ(std::count_if(messages.shown.cbegin(), messages.shown.cend(), isQuestion),
                      c.asked ? 1 : 0);
            EXPECT_FALSE(view->renaming());
            EXPECT_NE(findTreeNode(&model, newName, image), nullptr);
            EXPECT_EQ(findTreeNode(&model, oldName, image), nullptr);
            EXPECT_NE(view->item(findTreeNode(&model, newName, image)), nullptr);
            if (rooms) {
                EXPECT_TRUE(project.rooms.findFirst(newName));
            }
            EXPECT_EQ(told,
                      QList<ProjectChange::Kind> { rooms ? ProjectChange::ElementRenamed
                                                         : ProjectChange::MediaChanged });
            EXPECT_EQ(document.isModified(), !c.saved);
            // What holds the new name then is the file just saved.
            EXPECT_EQ(opened, c.saved);
            EXPECT_TRUE(window->isVisible());
        }
    }
}

TEST_F(ProjectTreeTest, RefusedRenameShowsTheOldNameAgain)
{
    window->action(Command::InsertItem)->trigger();
    typeName(QStringLiteral("Key"));
    window->action(Command::InsertItem)->trigger();
    typeName(QStringLiteral("KEY"));
    EXPECT_EQ(messages.lastText(), QStringLiteral("The Item \"KEY\" already exists."));
    EXPECT_NE(item(QStringLiteral("Item2"), TreeImage::item), nullptr);
    EXPECT_EQ(tree()->topLevelItem(2)->childCount(), 2);
}

TEST_F(ProjectTreeTest, ClickAndDeleteKeyWriteTheHandOvers)
{
    window->action(Command::InsertItem)->trigger();
    typeName(QStringLiteral("Key"));
    handovers() = Handovers();
    QTreeWidgetItem *keyItem = item(QStringLiteral("Key"), TreeImage::item);
    emit tree()->itemClicked(keyItem, 0);
    EXPECT_EQ(handovers().script, QStringLiteral("1Key"));
    EXPECT_EQ(handovers().item, QStringLiteral("Key"));

    project.silentDelete = true;
    tree()->setCurrentItem(keyItem);
    pressKey(Qt::Key_Delete);
    EXPECT_EQ(project.items.count(), 0);
    EXPECT_EQ(tree()->currentItem(), tree()->topLevelItem(2));
    EXPECT_EQ(handovers().item, QStringLiteral("free"));
}

TEST_F(ProjectTreeTest, PopupOffersWhatFitsTheNode)
{
    TreeNode *rooms = project.projectTree.root(4);
    EXPECT_EQ(visibleEntries(rooms), (QStringList { "gamenew", "gamepoolfolder" }));
    window->action(Command::InsertRoom)->trigger();
    typeName(QStringLiteral("Hall"));
    TreeNode *hall = findTreeNode(&project.projectTree, QStringLiteral("Hall"), TreeImage::room);
    EXPECT_EQ(visibleEntries(hall),
              (QStringList { "gamenew", "gamepoolfolder", "gamepoolrename", "gamepooldelete",
                             "duplizieren1", "gamecut1", "gamepoolexport" }));
    EXPECT_EQ(controller->contextMenuFor(hall)->actions().first()->text(),
              uiText(UiText::CreateNewRoom));
    // Until something writes packages the export entry is greyed, never a dead click.
    auto exportEntry = [&] {
        return controller->contextMenuFor(hall)->findChild<QAction *>(
            QStringLiteral("gamepoolexport"));
    };
    EXPECT_TRUE(exportEntry()->isEnabled()); // the main window writes them
    QObject::disconnect(controller, &ProjectTreeController::exportRequested, nullptr, nullptr);
    EXPECT_FALSE(exportEntry()->isEnabled());
    QObject::connect(controller, &ProjectTreeController::exportRequested, [](TreeNode *) {});
    EXPECT_TRUE(exportEntry()->isEnabled());
    controller->convertAvailable = [] {
        return true;
    };
    controller->cutSelected(); // the selection is Hall
    EXPECT_TRUE(visibleEntries(rooms).contains(QStringLiteral("gamepaste1")));
    EXPECT_TRUE(visibleEntries(hall).contains(QStringLiteral("gameconvert")));
    EXPECT_FALSE(
        visibleEntries(project.projectTree.root(3)).contains(QStringLiteral("gamepaste1")));
}

TEST_F(ProjectTreeTest, ScriptEditorFollowsTheTree)
{
    window->action(Command::ToggleScriptWindow)->trigger();
    ScriptWindow *sw = controller->scriptWindow();
    ASSERT_NE(sw, nullptr);
    window->action(Command::InsertScript)->trigger();
    typeName(QStringLiteral("Intro"));
    project.cutscenes.at(1).script = QStringList { QStringLiteral("on (enter)") };
    document.notify(ProjectChange::ProjectSaved);

    emit tree()->itemClicked(item(QStringLiteral("Intro"), TreeImage::script), 0);
    sw->poll();
    EXPECT_EQ(sw->editor()->text(), QStringLiteral("on (enter)"));
    EXPECT_EQ(sw->windowTitle(), QStringLiteral("Script (Intro / Script)"));
    EXPECT_EQ(window->dockedWindow(DockedWindow::Script)->windowTitle(), sw->windowTitle());
    EXPECT_TRUE(sw->editor()->isEnabled());
    EXPECT_FALSE(document.isModified());

    sw->editor()->append(QStringLiteral("\nloadroom (Hall)"));
    EXPECT_EQ(project.cutscenes.at(1).script->size(), 2);
    EXPECT_TRUE(document.isModified());

    // Renamed in the tree: the editor keeps its script under the new name.
    controller->lifecycle().renameNode(
        findTreeNode(&project.projectTree, QStringLiteral("Intro"), TreeImage::script),
        QStringLiteral("Start"));
    EXPECT_EQ(sw->windowTitle(), QStringLiteral("Script (Start / Script)"));
    // Deleted: the editor lets it go.
    project.silentDelete = true;
    tree()->setCurrentItem(item(QStringLiteral("Start"), TreeImage::script));
    controller->deleteSelected();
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
    handovers().script = QStringLiteral("0Intro");
    ScriptWindow *sw = controller->scriptWindow();
    sw->poll();
    sw->editor()->setText(QStringLiteral("typed"));
    controller->cutSelected();
    ASSERT_TRUE(controller->lifecycle().cutActive());

    messages.answers = { Messages::Answer::No };
    window->newProject();
    EXPECT_FALSE(sw->session().hasScript());
    EXPECT_EQ(sw->windowTitle(), QStringLiteral("Script (none)"));
    EXPECT_FALSE(controller->lifecycle().cutActive());
    EXPECT_EQ(project.cutscenes.count(), 0);
    // What is typed now lands nowhere, and a new script starts empty.
    sw->editor()->setText(QStringLiteral("stray"));
    window->action(Command::InsertScript)->trigger();
    typeName(QStringLiteral("Intro"));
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
    QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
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
    QWidget *content = w->widget();
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->isVisible());
    EXPECT_FALSE(content->visibleRegion().isEmpty());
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
    window->resize(1400, 950);
    for (DockedWindow c : kDockedCases) {
        SCOPED_TRACE(int(c));
        DockedEditorWindow *w = window->dockedWindow(c);
        QAction *toggle = window->action(toggleCommandOf(c));
        toggle->trigger();
        ASSERT_TRUE(w->isVisible());
        expectContentDrawn(w);
        // The close box of the frame, then the Window menu again.
        w->close();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(toggle->text(), uiText(w->spec().showText));
        toggle->trigger();
        ASSERT_TRUE(w->isVisible());
        expectContentDrawn(w);
        toggle->trigger();
    }
}

TEST_F(ProjectTreeTest, MinimiseAndRestoreKeepWhereTheUserPutTheWindows)
{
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
    QApplication::processEvents();
    for (DockedWindow c : kDockedCases)
        placed[c] = window->dockedWindow(c)->geometry();
    auto *script =
        static_cast<ScriptWindow *>(window->dockedWindow(DockedWindow::Script)->widget());
    ASSERT_FALSE(script->hintPanel()->isHidden());
    script->findChild<QToolButton *>(QStringLiteral("bn_hint"))->click();
    ASSERT_TRUE(script->hintPanel()->isHidden());
    // An object's animation plays on while the editor is out of sight.
    FrameEditorCore &object = window->frameEditors()->object()->core();
    object.preview().playing = true;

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
    EXPECT_TRUE(object.preview().playing);

    // Closing stores the choices and the next show of the window reads them.
    window->action(Command::ToggleScriptWindow)->trigger();
    EXPECT_EQ(
        readIniValue(QStringLiteral("config.ini"), folders.workDir, QStringLiteral("Hint Panel")),
        QStringLiteral("0"));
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
    QWidget *room = window->dockedWindow(DockedWindow::Room)->widget();
    QWidget *script = window->dockedWindow(DockedWindow::Script)->widget();
    for (auto [owner, name] : { std::pair { room, "undobutton" }, std::pair { room, "undowalkmap" },
                                std::pair { script, "bn_undo" } }) {
        SCOPED_TRACE(name);
        auto *b = owner->findChild<QToolButton *>(QLatin1String(name));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->toolTip(), QStringLiteral("Undo"));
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
