#include "startup/startup.h"
#include "widgets/toolwindow.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using namespace bramblet;

// Failures name the rectangle, not its bytes.
static void PrintTo(const QRect &r, std::ostream *os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

TEST(ToolWindowPlace, TheClientGoesInsideAFrameCentredOverTheOwner)
{
    const QRect screen(0, 0, 1600, 1000);
    // Frames wider at the top (the title bar) than at the sides and the
    // bottom, so a frame's corner taken for the client's shows.
    const struct
    {
        QSize client;
        QMargins frame, ownerMargins;
        QRect owner;
        QRect expected;
    } cases[] = {
        // Framed: its own frame counts, not the owner's.
        { { 620, 430 },
          { 1, 20, 1, 4 },
          { 3, 30, 3, 6 },
          { 199, 130, 702, 525 },
          { 240, 185, 620, 430 } },
        // Pushed down from the screen's top edge: the title bar stays on it.
        { { 400, 300 }, { 1, 20, 1, 4 }, {}, { 300, -200, 500, 300 }, { 350, 20, 400, 300 } },
        // Taller than the screen: the frame is shrunk to it, the client within.
        { { 500, 1200 }, { 2, 24, 2, 2 }, {}, { 0, 0, 1600, 1000 }, { 550, 24, 500, 974 } },
        // Not framed yet: the owner's frame is the guess, so the first
        // opening stands where the later ones will.
        { { 620, 430 }, {}, { 1, 20, 1, 4 }, { 199, 130, 702, 525 }, { 240, 185, 620, 430 } },
        // Neither framed: the client is the frame.
        { { 400, 300 }, {}, {}, { 200, 100, 1000, 700 }, { 500, 300, 400, 300 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.owner.x());
        EXPECT_EQ(toolWindowPlace(c.client, c.frame, c.ownerMargins, c.owner, screen), c.expected);
    }
}

TEST(ToolWindowPlace, AWindowOpenedAgainStandsWhereItStood)
{
    QWidget owner;
    owner.setGeometry(230, 140, 700, 500);
    owner.show();
    ToolWindow tool;
    tool.resize(300, 180);
    tool.openOver({ &owner });
    const QRect frame = tool.frameGeometry();
    const QRect client = tool.geometry();
    EXPECT_EQ(client,
              toolWindowPlace(QSize(300, 180), frameMarginsOf(&tool), frameMarginsOf(&owner),
                              owner.frameGeometry(), tool.screen()->availableGeometry()));
    for (int i = 0; i < 2; ++i) {
        tool.close();
        tool.openOver({ &owner });
        EXPECT_EQ(tool.frameGeometry(), frame);
        EXPECT_EQ(tool.geometry(), client);
    }
}
