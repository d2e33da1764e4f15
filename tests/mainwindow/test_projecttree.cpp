#include "editors/script/scriptwindow.h"
#include "mainwindow/dockedwindow.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mirrortree.h"
#include "mainwindow/projecttreecontroller.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/handover.h"
#include "model/format/treetext.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/widgettest.h"

using namespace bramblet;

namespace {

// The running editor's main window with the project tree commands and the
// script editor installed, as the program starts it.
class ProjectTreeTest : public ::testing::Test, public MainWindowFixtureBase
{
protected:
    void SetUp() override
    {
        prepareFolders();
        window = std::make_unique<MainWindow>(setupFor(document, messages));
        controller = new ProjectTreeController(*window, document, messages, folders.workDir);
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
    // Types a name into the open in-place editor and presses Enter.
    void typeName(const QString &name)
    {
        auto *edit = tree()->findChild<QLineEdit *>();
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
    Project &project = document.project();
    RecordingMessages messages;
    std::unique_ptr<MainWindow> window;
    ProjectTreeController *controller = nullptr;
};

} // namespace

TEST_F(ProjectTreeTest, InsertCommandCreatesShowsAndRenamesTheElement)
{
    window->action(QStringLiteral("insertroom"))->trigger();
    EXPECT_TRUE(window->dockedWindow(DockedWindow::Room)->isVisible());
    ASSERT_TRUE(tree()->renaming());
    QTreeWidgetItem *room = item(QStringLiteral("Room1"), TreeImage::room);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->parent(), tree()->topLevelItem(4));
    EXPECT_EQ(tree()->currentItem(), room);

    typeName(QStringLiteral("Hall;"));
    EXPECT_FALSE(tree()->renaming());
    EXPECT_TRUE(project.rooms.findFirst(QStringLiteral("Hall")));
    EXPECT_NE(item(QStringLiteral("Hall"), TreeImage::room), nullptr);
    EXPECT_TRUE(window->statusText(1).endsWith(QStringLiteral("Room: 1")));
}

TEST_F(ProjectTreeTest, RefusedRenameShowsTheOldNameAgain)
{
    window->action(QStringLiteral("insertitem"))->trigger();
    typeName(QStringLiteral("Key"));
    window->action(QStringLiteral("insertitem"))->trigger();
    typeName(QStringLiteral("KEY"));
    EXPECT_EQ(messages.lastText(), QStringLiteral("The Item \"KEY\" already exists."));
    EXPECT_NE(item(QStringLiteral("Item2"), TreeImage::item), nullptr);
    EXPECT_EQ(tree()->topLevelItem(2)->childCount(), 2);
}

TEST_F(ProjectTreeTest, ClickAndDeleteKeyWriteTheHandOvers)
{
    window->action(QStringLiteral("insertitem"))->trigger();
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
    window->action(QStringLiteral("insertroom"))->trigger();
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
    window->action(QStringLiteral("windowscript"))->trigger();
    ScriptWindow *sw = controller->scriptWindow();
    ASSERT_NE(sw, nullptr);
    window->action(QStringLiteral("insertcutscene"))->trigger();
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
    window->action(QStringLiteral("windowscript"))->trigger();
    window->action(QStringLiteral("windowscript"))->trigger();
    EXPECT_TRUE(sw->isVisible());
}

TEST_F(ProjectTreeTest, NewProjectReleasesTheScriptEditorBeforeTheArraysGo)
{
    window->action(QStringLiteral("insertcutscene"))->trigger();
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
    window->action(QStringLiteral("insertcutscene"))->trigger();
    typeName(QStringLiteral("Intro"));
    EXPECT_TRUE(project.cutscenes.at(1).script->isEmpty());
}

TEST_F(ProjectTreeTest, MovingOverTheScriptEditorShowsItsHintInTheStatusBar)
{
    // The editor takes mouse moves only while it holds a script.
    project.cutscenes.fill(1, QStringLiteral("Intro"))->script = QStringList();
    handovers().script = QStringLiteral("0Intro");
    window->action(QStringLiteral("windowscript"))->trigger();
    ASSERT_NE(controller->scriptWindow(), nullptr);
    controller->scriptWindow()->poll();
    QWidget *view = controller->scriptWindow()->editor()->viewport();
    const QPointF at(5, 5);
    QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    EXPECT_EQ(window->statusText(2), uiText(UiText::ScriptCustomizeTheScriptsForThe));
}
