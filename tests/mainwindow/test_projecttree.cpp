#include "base/settingsfile.h"
#include "editors/frames/frameeditors.h"
#include "editors/frames/twopicturepage.h"
#include "editors/script/scriptwindow.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/projecttreecontroller.h"
#include "model/data/project.h"
#include "model/document/handover.h"
#include "model/document/projectdocument.h"
#include "model/format/treetext.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "widgets/dockedwindow.h"
#include "widgets/mirrortree.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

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
    Project &project = writableProject(document);
    RecordingMessages messages;
    std::unique_ptr<MainWindow> window;
    ProjectTreeController *controller = nullptr;
};

} // namespace

TEST_F(ProjectTreeTest, InsertCommandCreatesShowsAndRenamesTheElement)
{
    window->action(Command::InsertRoom)->trigger();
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
