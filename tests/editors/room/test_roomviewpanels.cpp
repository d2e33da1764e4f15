/*
 * Checks the panels that draw a room and its minimap thumbnail through a render host. The tests
 * cover which room they show, that each change to the document draws it again, and that a pulsing
 * selection repaints only around its brackets. The fixture initialises the host with the editor's
 * own data files. showing() builds fresh panels over the document and names the room to show.
 * Drawing happens only in render passes, so each test runs a few passes before grabbing pixels.
 */
#include "editors/renderpanel.h"
#include "editors/room/roomviewpanels.h"

#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "support/plainpicture.h"
#include "support/writableproject.h"

using namespace bramblet;

namespace {

// The two panels over a render host with the editor's own pictures, once
// the test has filled the document.
class RoomViewPanelsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.initialise(QStringLiteral(BRAMBLET_SOURCE_DIR "/src/resources/datfiles"),
                                    false, nullptr));
    }

    RoomViewPanels &showing(const QString &room)
    {
        // Each call replaces the panels. m_panels is declared after host and document, so it is
        // destroyed before them.
        m_panels = std::make_unique<RoomViewPanels>(host, document);
        m_panels->resize(900, 400);
        m_panels->show();
        m_panels->showRoomNamed(room);
        return *m_panels;
    }

    ProjectDocument document;
    SilentSoundPlayer silent;
    IdlePreviewSource none;
    // Built on silent, so it must stay declared after it.
    RenderHost host { silent };

private:
    std::unique_ptr<RoomViewPanels> m_panels;
};

TEST_F(RoomViewPanelsTest, ShowTheRoomHandedToThemAndItsThumbnail)
{
    QTemporaryDir dir;
    Project &project = writableProject(document);
    ASSERT_TRUE(testfiles::addPlainPicture(project, dir, "hall", { 500, 300 }, QColor(0, 200, 0)));
    Room *room = project.rooms.fill(3, "Hall");
    room->width = 500;
    room->height = 300;
    room->mainimage = "hall";

    RoomViewPanels &panels = showing("Hall");
    EXPECT_EQ(panels.roomInput().roomSlot, 3);

    // Room and minimap drawn, then the minipanel with that minimap.
    for (int i = 0; i < 3; ++i)
        host.renderPass(none);
    const QImage shown = panels.roomPanel()->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(100, 100)), QColor(0, 200, 0));
    // The room is 500 wide, so x 600 lies outside it.
    EXPECT_EQ(QColor(shown.pixel(600, 100)), QColor(Qt::black)) << "right of the room";
    const QImage mini = panels.minipanel()->grab().toImage();
    EXPECT_EQ(QColor(mini.pixel(0, 0)), QColor(0x99, 0, 0)) << "the minipanel's frame";
    EXPECT_EQ(QColor(mini.pixel(20, 40)).green() > 150, true) << "the room's thumbnail";
    EXPECT_EQ(panels.viewRect().left, 1);

    // Every change to the document draws the room again.
    host.renderPass(none);
    // With nothing changed a pass draws nothing, so a draw after the notice below comes from that
    // notice alone.
    EXPECT_EQ(host.drawnLastPass(), 0);
    document.notify(ProjectChange::PlacementsChanged, "Hall");
    host.renderPass(none);
    EXPECT_GE(host.drawnLastPass(), 1);
    document.session().projectBusy = true;
    document.notify(ProjectChange::SettingsChanged);
    host.renderPass(none);
    host.renderPass(none);
    EXPECT_EQ(QColor(panels.roomPanel()->grab().toImage().pixel(100, 100)), QColor(Qt::black))
        << "nothing of the room while a command runs";
    document.session().projectBusy = false;

    panels.showRoomNamed("Nowhere");
    // A name no room has gives slot -1, and the panel draws black where the room was.
    EXPECT_EQ(panels.roomInput().roomSlot, -1);
    host.renderPass(none);
    host.renderPass(none);
    EXPECT_EQ(QColor(panels.roomPanel()->grab().toImage().pixel(100, 100)), QColor(Qt::black));
}

// Records the regions the panel is asked to paint.
class PaintRegions : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions << static_cast<QPaintEvent *>(event)->region();
        // Returning false lets the paint reach the panel, so recording does not change what it
        // draws.
        return false;
    }
    QList<QRegion> regions;
};

TEST_F(RoomViewPanelsTest, APulsingSelectionRepaintsOnlyItsBrackets)
{
    Project &project = writableProject(document);
    Room *room = project.rooms.fill(1, "Hall");
    room->width = 500;
    room->height = 300;
    // A placement without a definition is drawn as a frame with brackets.
    room->placedObjects.fill(1, "crate")->position = { 100, 80 };

    RoomViewPanels &panels = showing("Hall");
    panels.roomInput().showCorners = true;
    panels.roomInput().selected = { RoomElement::Object, 1, {} };
    panels.changed();
    // The passes and the event processing finish the first drawing, so the filter installed next
    // sees only the pulse's repaints.
    for (int i = 0; i < 4; ++i)
        host.renderPass(none);
    QCoreApplication::processEvents();

    PaintRegions painted;
    panels.roomPanel()->installEventFilter(&painted);
    QList<QRgb> corner;
    for (int i = 0; i < 3; ++i) {
        host.renderPass(none);
        QCoreApplication::processEvents();
        // One pixel at the placement's corner, (100,80), grabbed after each pass, must change from
        // pass to pass.
        corner << panels.roomPanel()->grab(QRect(100, 80, 1, 1)).toImage().pixel(0, 0);
    }
    panels.roomPanel()->removeEventFilter(&painted);
    // grab() paints the asked rectangle too; the host's own repaints are
    // those around the brackets.
    QRegion asked;
    for (const QRegion &r : std::as_const(painted.regions))
        if (r != QRegion(100, 80, 1, 1))
            asked += r;
    EXPECT_FALSE(asked.isEmpty());
    EXPECT_TRUE(asked.boundingRect().contains(QRect(100, 80, 32, 32)));
    // The repaint must cover a 32 by 32 box at that corner, yet stay under 1600 pixels, 40 by 40,
    // well below the 500 by 300 room.
    EXPECT_LT(asked.boundingRect().width() * asked.boundingRect().height(), 40 * 40);
    EXPECT_NE(corner[0], corner[1]) << "the bracket pulses";
    EXPECT_NE(corner[1], corner[2]);
}

} // namespace
