#include "model/data/tree.h"
#include "widgets/mirrortree.h"
#include "widgets/renametaker.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "support/windowpress.h"

using namespace bramblet;

// The in-place rename hands on a text only when the edit is taken: Enter,
// the editor left by a click on another node, or the program taking it.
// Escape cancels, whether or not something was typed, and the caption stays
// as it was.
TEST(MirrorTreeRename, OnlyATakenEditHandsOnItsText)
{
    struct Case
    {
        const char *what;
        const char *typed; // nothing typed when empty
        std::function<void(MirrorTree &, QLineEdit *)> end;
        std::optional<QString> handedOn;
    };
    const auto press = [](Qt::Key key) {
        return [key](MirrorTree &, QLineEdit *edit) {
            QTest::keyClick(edit, key);
        };
    };
    const auto clickFirstRoot = [](MirrorTree &view, QLineEdit *) {
        const QRect r = view.visualItemRect(view.topLevelItem(0));
        windowpress::click(view.viewport(), Qt::LeftButton, r.center());
    };
    const auto takeIt = [](MirrorTree &view, QLineEdit *) {
        view.takeRename();
    };
    const Case cases[] = {
        { "typed, Escape", "Cellar", press(Qt::Key_Escape), std::nullopt },
        { "nothing typed, Escape", "", press(Qt::Key_Escape), std::nullopt },
        { "typed, Enter", "Cellar", press(Qt::Key_Return), QStringLiteral("Cellar") },
        { "nothing typed, Enter", "", press(Qt::Key_Return), QStringLiteral("Yard") },
        { "typed, a click elsewhere", "Cellar", clickFirstRoot, QStringLiteral("Cellar") },
        // What a command that asks about the whole project does first.
        { "typed, taken by the program", "Cellar", takeIt, QStringLiteral("Cellar") },
        { "nothing typed, taken by the program", "", takeIt, QStringLiteral("Yard") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree;
        TreeNode *rooms = tree.addRoot(QStringLiteral("Rooms"), 11);
        tree.addRoot(QStringLiteral("Things"), 11);
        tree.addChild(rooms, QStringLiteral("Hall"), 5);
        // The last child, not the first.
        const TreeNode *yard = tree.addChild(rooms, QStringLiteral("Yard"), 5);
        MirrorTree view;
        view.resize(300, 200);
        view.rebuild(tree);
        view.expandAll();
        view.show();
        view.selectNode(yard);
        int calls = 0;
        QString handedOn;
        view.startRename(yard, [&](const QString &text) {
            ++calls;
            handedOn = text;
        });
        ASSERT_TRUE(view.renaming());
        auto *edit = view.findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, QLatin1String(c.typed));
        c.end(view, edit);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_FALSE(view.renaming());
        EXPECT_EQ(calls, c.handedOn ? 1 : 0);
        if (c.handedOn)
            EXPECT_EQ(handedOn, *c.handedOn);
        else
            EXPECT_EQ(view.item(yard)->text(0), QStringLiteral("Yard"));
    }
}

// A tree rebuilt while a rename is open (a new or opened project replaced
// it) ends the rename untaken: the node it named may be gone, and nothing
// is handed on.
TEST(MirrorTreeRename, ARebuildUnderAnOpenRenameEndsItUntaken)
{
    auto tree = std::make_unique<Tree>();
    TreeNode *rooms = tree->addRoot(QStringLiteral("Rooms"), 11);
    tree->addChild(rooms, QStringLiteral("Hall"), 5);
    const TreeNode *yard = tree->addChild(rooms, QStringLiteral("Yard"), 5);
    MirrorTree view;
    view.resize(300, 200);
    view.rebuild(*tree);
    view.expandAll();
    view.show();
    view.selectNode(yard);
    int calls = 0;
    view.startRename(yard, [&](const QString &) { ++calls; });
    auto *edit = view.findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("Cellar"));

    Tree other;
    other.addChild(other.addRoot(QStringLiteral("Rooms"), 11), QStringLiteral("Attic"), 5);
    tree.reset();
    view.rebuild(other);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_FALSE(view.renaming());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(view.topLevelItem(0)->child(0)->text(0), QStringLiteral("Attic"));
}

// A press made as the window system makes it reaches the application's
// event filters for the window first, then for the widget under the
// pointer: the first is no place yet.
TEST(WindowPress, ReachesTheWindowBeforeTheWidget)
{
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    row->addWidget(new QToolButton);
    auto *target = new QToolButton;
    row->addWidget(target);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    struct Recorder : QObject
    {
        QList<QObject *> watched;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::MouseButtonPress)
                watched << o;
            return false;
        }
    } recorder;
    qApp->installEventFilter(&recorder);
    windowpress::click(target);
    qApp->removeEventFilter(&recorder);
    EXPECT_EQ(recorder.watched, (QList<QObject *> { window.windowHandle(), target }));
}

// Beside its trees, a window's presses and shortcuts take a rename open in
// either tree before they act, as a click elsewhere does; a press into the
// rename itself or its own edit menu and a key no command has leave it
// open. A box shown as the rename is taken does not cost the press its
// command.
TEST(RenameTaker, APressOrShortcutOutsideTheRenamingTreeTakesIt)
{
    struct Scene
    {
        QWidget *window;
        MirrorTree *first, *second;
        QToolButton *button;
        QLineEdit *edit;
    };
    struct Case
    {
        const char *what;
        bool inSecond; // the rename is open in the second tree
        std::function<void(const Scene &)> act;
        bool taken;
        int commands; // how many ran
        QString text = {}; // the rename's text after it, when left open
        QString selected = {}; // and what is selected in it
        bool box = false; // taking it shows a box, and the release goes there
    };
    const auto typeOld = [] {
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Old"));
    };
    const auto clickButton = [](const Scene &s) {
        windowpress::click(s.button);
    };
    // The person lets go while the box is up.
    const auto pressButton = [](const Scene &s) {
        windowpress::press(s.button);
    };
    const auto shortcut = [](const Scene &s) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : s.window,
                        Qt::Key_F7);
    };
    const auto unboundKey = [](const Scene &s) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : s.window,
                        Qt::Key_F11);
    };
    // Into the rename's own text, on its first letter.
    const auto intoTheEdit = [](Qt::MouseButton button, bool twice = false) {
        return [button, twice](const Scene &s) {
            const QPoint at(s.edit->contentsRect().left() + 3, s.edit->height() / 2);
            if (twice)
                windowpress::doubleClick(s.edit, button, at);
            else
                windowpress::click(s.edit, button, at);
        };
    };
    // Where the window system keeps a selection, a middle click pastes it
    // where it points.
    const bool selection = QGuiApplication::clipboard()->supportsSelection();
    const auto middleClick = [&](const Scene &s) {
        if (selection)
            QGuiApplication::clipboard()->setText(QStringLiteral("Old"), QClipboard::Selection);
        intoTheEdit(Qt::MiddleButton)(s);
    };
    const auto placeCaretAndType = [&](const Scene &s) {
        intoTheEdit(Qt::LeftButton)(s);
        typeOld();
    };
    // Its edit menu, opened with the Menu key, Paste chosen with the mouse.
    const auto pasteFromEditMenu = [](const Scene &s) {
        QGuiApplication::clipboard()->setText(QStringLiteral("Old"));
        // The Menu key comes from the window system as a context menu
        // event for the window, which hands it to the widget with the focus.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint());
        QCoreApplication::sendEvent(s.window->windowHandle(), &menuKey);
        // Shown whole before it is clicked, as a person sees it.
        QApplication::processEvents();
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction *paste = nullptr;
        for (QAction *a : menu->actions()) {
            if (a->text().startsWith(QLatin1String("&Paste")))
                paste = a;
        }
        ASSERT_NE(paste, nullptr);
        windowpress::click(menu, Qt::LeftButton, menu->actionGeometry(paste).center());
    };
    const auto rightClickIntoTheEdit = [&](const Scene &s) {
        intoTheEdit(Qt::RightButton)(s);
        // Its own edit menu, not a tree's popup.
        QWidget *popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->parentWidget(), s.edit);
        popup->close();
    };
    const auto otherTree = [](const Scene &s) {
        // The first tree's empty space below its nodes.
        windowpress::click(s.first->viewport(), Qt::RightButton,
                           QPoint(7, s.first->viewport()->height() - 3));
    };
    const Case cases[] = {
        { "a button beside the trees", false, clickButton, true, 1 },
        { "a shortcut", false, shortcut, true, 1 },
        { "a key no command has", false, unboundKey, false, 0, QStringLiteral("Cellar") },
        { "a click into the rename's own text, then typing", false, placeCaretAndType, false, 0,
          QStringLiteral("OldCellar") },
        { "a double click into the rename's own text", false, intoTheEdit(Qt::LeftButton, true),
          false, 0, QStringLiteral("Cellar"), QStringLiteral("Cellar") },
        { "a middle click into the rename's own text", false, middleClick, false, 0,
          selection ? QStringLiteral("OldCellar") : QStringLiteral("Cellar") },
        { "a right click into the rename's own text", false, rightClickIntoTheEdit, false, 0,
          QStringLiteral("Cellar") },
        { "Paste from the rename's own edit menu", false, pasteFromEditMenu, false, 0,
          QStringLiteral("CellarOld") },
        { "a press in the other tree", true, otherTree, true, 0 },
        { "a button, the rename in the second tree", true, clickButton, true, 1 },
        { "a button, a box as the rename is taken", false, pressButton, true, 1, {}, {}, true },
        { "a shortcut, a box as the rename is taken", false, shortcut, true, 1, {}, {}, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree;
        TreeNode *rooms = tree.addRoot(QStringLiteral("Rooms"), 11);
        for (int i = 1; i <= 4; ++i)
            tree.addChild(rooms, QStringLiteral("Room%1").arg(i), 5);
        // What the window's parts report outlives the window: a rename still
        // open is taken as the window goes.
        int commands = 0;
        QString handedOn;
        int commandsWhenTaken = -1;
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *first = new MirrorTree;
        auto *second = new MirrorTree;
        auto *button = new QToolButton;
        row->addWidget(first);
        row->addWidget(second);
        row->addWidget(button);
        auto *command = new QAction(&window);
        command->setShortcut(Qt::Key_F7);
        window.addAction(command);
        QObject::connect(command, &QAction::triggered, [&] { ++commands; });
        QObject::connect(button, &QToolButton::clicked, [&] { ++commands; });
        for (MirrorTree *view : { first, second }) {
            view->rebuild(tree);
            view->expandAll();
        }
        new RenameTaker({ first, second }, &window);
        window.resize(600, 150);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        MirrorTree &renaming = c.inSecond ? *second : *first;
        const TreeNode *node = rooms->children.at(1).get();
        renaming.selectNode(node);
        renaming.startRename(node, [&](const QString &text) {
            handedOn = text;
            commandsWhenTaken = commands;
            if (c.box)
                windowpress::answerBox(&window, button);
        });
        const QPointer<QLineEdit> edit = renaming.findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Cellar"));
        edit->setFocus();

        c.act({ &window, first, second, button, edit });
        EXPECT_EQ(renaming.renaming(), !c.taken);
        EXPECT_EQ(handedOn, c.taken ? QStringLiteral("Cellar") : QString());
        // Taken before the command it came for ran.
        EXPECT_EQ(commandsWhenTaken, c.taken ? 0 : -1);
        EXPECT_EQ(commands, c.commands);
        EXPECT_FALSE(button->isDown());
        if (!c.taken) {
            EXPECT_EQ(renaming.renameEditor(), edit);
            EXPECT_EQ(edit ? edit->text() : QString(), c.text);
            EXPECT_EQ(edit ? edit->selectedText() : QString(), c.selected);
        }
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }
}

// A rebuild shows the tree anew where it was scrolled to, whether a rename
// taken by Enter re-sorted the selected node out of sight or the selected
// node was out of sight already; it stays selected.
TEST(MirrorTreeRebuild, AScrolledTreeStaysWhereItWasScrolledTo)
{
    struct Case
    {
        const char *what;
        int selected; // the child selected; the tenth is at the top
        std::function<void(Tree &, MirrorTree &)> change;
    };
    const Case cases[] = {
        { "a rename taken by Enter moves the selected node to the end", 11,
          [](Tree &tree, MirrorTree &view) {
              view.startRename(view.selectedNode(), [&](const QString &typed) {
                  view.selectedNode()->text = typed;
                  sortTreeByText(tree);
                  view.rebuild(tree);
              });
              auto *edit = view.findChild<QLineEdit *>();
              ASSERT_NE(edit, nullptr);
              edit->selectAll();
              QTest::keyClicks(edit, QStringLiteral("Zircon"));
              QTest::keyClick(edit, Qt::Key_Return);
          } },
        { "a rebuild, the selected node scrolled out of sight", 1,
          [](Tree &tree, MirrorTree &view) {
              view.rebuild(tree);
          } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree;
        TreeNode *things = tree.addRoot(QStringLiteral("Things"), 11);
        for (int i = 1; i <= 40; ++i)
            tree.addChild(things, QStringLiteral("Lace%1").arg(i, 2, 10, QLatin1Char('0')), 5);
        MirrorTree view;
        view.resize(200, 150);
        view.rebuild(tree);
        view.expandAll();
        view.show();
        const TreeNode *selected = things->children.at(c.selected).get();
        view.setCurrentItem(view.item(selected));
        view.scrollToItem(view.item(things->children.at(9).get()),
                          QAbstractItemView::PositionAtTop);
        const int scrolled = view.verticalScrollBar()->value();
        ASSERT_GT(scrolled, 0);

        c.change(tree, view);
        // The view lays itself out anew when it next handles its events.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(view.verticalScrollBar()->value(), scrolled);
        EXPECT_EQ(view.selectedNode(), selected);
    }
}
