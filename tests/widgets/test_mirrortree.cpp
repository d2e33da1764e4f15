#include "model/data/tree.h"
#include "widgets/mirrortree.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <optional>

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
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, r.center());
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
