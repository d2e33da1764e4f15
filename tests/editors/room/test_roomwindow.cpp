/*
 * Drives the room editor's window with mouse, key, focus and drop events sent straight to its
 * widgets, and checks what lands in the project. The tests cover placing, moving and undoing
 * objects, painting the walkmap, context menus, the minimap thumbnail, each side-panel control and
 * every way a shown placement can be removed. RoomWindowTest builds the room Hall (640 by 480,
 * walkmap free) and the object Lamp (40 by 60), initialises the render host, shows the window and
 * hands it Hall through the handover slot. Tests run render passes before reading pixels, and they
 * watch ProjectDocument::changed after a ProjectSaved notice has cleared the modified state.
 */
#include "editors/room/roomwindow.h"

#include "editors/core/renderhost.h"
#include "editors/renderpanel.h"
#include "editors/room/roomviewpanels.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/elementkinds.h"
#include "model/edit/lifecycle.h"
#include "model/edit/projectreset.h"
#include "model/format/treetext.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "projectfile/projectfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

#include "editors/core/room/roomstate.h"
#include "support/plainpicture.h"
#include "support/writableproject.h"

using namespace bramblet;

namespace {

void mouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::MouseButtons buttons)
{
    // sendEvent is handled before it returns, so a test can check the result at once. The global
    // position is mapped from the widget so both positions agree.
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void dragWithMouse(QWidget *w, QPoint from, QPoint to)
{
    // A move with no button first puts the pointer over the start, as a real mouse would, before
    // the press.
    mouse(w, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // A single move, so the drag is one step from from to to.
    mouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

struct RoomWindowTest : ::testing::Test
{
    QTemporaryDir dir;
    ProjectDocument doc;
    // Members initialise in declaration order, so p needs doc above it and host needs silent.
    // window is last, so it is destroyed before the host and document it uses.
    Project &p = writableProject(doc);
    RecordingMessages msgs;
    SilentSoundPlayer silent;
    RenderHost host { silent };
    std::unique_ptr<RoomWindow> window;

    void SetUp() override
    {
        setUiLanguage(QStringLiteral("EN"));
        resetProject(doc);
        p.gameSettings.backups = false;
        Room *hall = p.rooms.fill(1, "Hall");
        hall->width = 640;
        hall->height = 480;
        // Every cell starts free, so only the strokes painted by a test block any.
        hall->walkmap.setAllBlocked(false);
        ObjectDefinition *lamp = p.objects.fill(1, "Lamp");
        lamp->width = 40;
        lamp->height = 60;
        ASSERT_TRUE(host.initialise(QStringLiteral(BRAMBLET_SOURCE_DIR "/src/resources/datfiles"),
                                    lowRenderMode(), nullptr));
        window = std::make_unique<RoomWindow>(host, doc, msgs, dir.path());
        window->resize(1000, 600);
        window->show();
        // Every drop on the view resolves to the object Lamp, whatever the mime data holds.
        window->elementDrag = [](QObject *) {
            return std::optional(TreeDragElement { ElementKind::Object, "Lamp" });
        };
        // Handing the name over and polling is how the editor opens a room, after which roomSlot
        // reads 1.
        doc.writeHandover(HandoverSlot::Room, "Hall");
        window->editor().poll();
    }
    // Read once in SetUp, when the host is initialised.
    virtual bool lowRenderMode() const { return false; }
    // Draws the room with a picture, closes the window as the main window
    // does (its sub-window closes) and answers whether the picture is still
    // cached.
    bool pictureCachedAfterClosing()
    {
        picture("green", QColor(0, 200, 0));
        p.rooms.at(1).mainimage = "green";
        frames();
        EXPECT_NE(host.imageCache().findImage("roo", "green"), -1);
        QMdiArea area;
        // release() gives the window to the sub-window, so the fixture's window is null from here
        // on. The sub-window survives close, so the cache is read with the window still alive, and
        // the area deletes both on return.
        QMdiSubWindow *sub = area.addSubWindow(window.release());
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        area.show();
        sub->show();
        sub->close();
        return host.imageCache().findImage("roo", "green") != -1;
    }
    void clickMinipanel(QPoint at)
    {
        mouse(minipanel(), QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        mouse(minipanel(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        mouse(minipanel(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    QWidget *view() { return window->panels()->roomPanel(); }
    QWidget *minipanel() { return window->panels()->minipanel(); }
    // A room picture of one colour, written where the image pool finds it.
    void picture(const QString &name, QColor colour)
    {
        // Called again with a used name in the minimap test to change the file on disk.
        ASSERT_TRUE(testfiles::addPlainPicture(p, dir, name, { 640, 480 }, colour));
    }
    void frames(int n = 3)
    {
        // Three passes by default: the room, its minimap, then the minipanel with that minimap.
        IdlePreviewSource none;
        for (int i = 0; i < n; ++i)
            host.renderPass(none);
    }
    // The strongest colour channel of the thumbnail on the minipanel.
    char thumbnail()
    {
        // A channel above 150 with the others below 100 names that colour. All three below 60 is
        // '0', an empty thumbnail, and anything else is '?'. For example, the green picture,
        // 0,200,0, reads 'g'.
        const QColor c = minipanel()->grab().toImage().pixel(20, 40);
        if (c.red() > 150 && c.green() < 100 && c.blue() < 100)
            return 'r';
        if (c.green() > 150 && c.red() < 100 && c.blue() < 100)
            return 'g';
        if (c.blue() > 150 && c.red() < 100 && c.green() < 100)
            return 'b';
        return c.red() < 60 && c.green() < 60 && c.blue() < 60 ? '0' : '?';
    }
    // Uses the control `name`, which must change `fields` in the one at
    // `field`, to `stored`, and tell the document `kind` once.
    void expectStoredAlone(const char *name, const std::function<void(QWidget *)> &use,
                           const std::function<QStringList()> &fields, int field,
                           const QString &stored, ProjectChange::Kind kind)
    {
        // Only the one field is replaced, so a control that also changes another field fails the
        // comparison.
        QStringList expected = fields();
        expected[field] = stored;
        // Clears the modified state, so the isModified check below sees only this control's
        // change.
        doc.notify(ProjectChange::ProjectSaved);
        QList<ProjectChange> seen;
        const auto connection = QObject::connect(
            &doc, &ProjectDocument::changed, [&](const ProjectChange &change) { seen << change; });
        use(child<QWidget>(name));
        QObject::disconnect(connection);
        EXPECT_EQ(fields(), expected);
        // Exactly one notice for one use of the control.
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen.front().kind, kind);
        EXPECT_TRUE(doc.isModified());
    }
    template<typename T>
    T *child(const char *name)
    {
        // Searches every descendant by object name.
        T *w = window->findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

TEST_F(RoomWindowTest, ARoomBuiltByHandIsSavedAndReopenedAsLeft)
{
    // The view fills the window's full 600 pixel height.
    ASSERT_EQ(view()->height(), 600);
    ASSERT_EQ(window->editor().roomSlot(), 1);
    QMimeData mime;
    // Empty mime data is enough, since elementDrag answers every drag with Lamp.
    QDragEnterEvent enter(QPoint(100, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view(), &drop);
    ASSERT_TRUE(p.rooms.at(1).placedObjects.isUsed(1));
    EXPECT_EQ(child<QStackedWidget>("PageControl1")->currentIndex(), int(PageObject));
    EXPECT_EQ(child<QListWidget>("selectbox")->item(0)->text(), "Lamp (obj)");

    // The press at (110,210) falls inside the lamp dropped at (100,200). Moving 50 right and 20
    // down puts it at (150,220).
    dragWithMouse(view(), { 110, 210 }, { 160, 230 });
    EXPECT_EQ(p.rooms.at(1).placedObjects.at(1).position, (TPoint { 150, 220 }));
    EXPECT_TRUE(child<QToolButton>("undobutton")->isEnabled());

    window->setMode(RoomMode::Walkmap);
    EXPECT_EQ(child<QStackedWidget>("PageControl1")->currentIndex(), int(PageWalkmap));
    child<QToolButton>("bn_penblock")->click();
    dragWithMouse(view(), { 30, 30 }, { 70, 30 }); // cells (2, 2) and (4, 2)
    dragWithMouse(view(), { 210, 210 }, { 210, 210 }); // cell (11, 11)
    // Undoes only the last stroke, the click on (11,11), and keeps the first.
    QToolButton *undo = child<QToolButton>("undowalkmap");
    ASSERT_TRUE(undo->isVisible());
    undo->click();
    EXPECT_FALSE(p.rooms.at(1).walkmap.blocked(11, 11));

    ProjectFile file(doc, msgs, dir.path());
    // The save asks for a file name, and the queued answer gives Tower.adv in the temporary
    // folder.
    msgs.fileAnswers << dir.filePath("Tower.adv");
    ASSERT_TRUE(file.save());

    ProjectDocument reopened;
    ProjectFile reader(reopened, msgs, dir.path());
    // A second document read back from the file must show the placement and the walkmap as left.
    ASSERT_TRUE(reader.open(dir.filePath("Tower.adv")));
    const Room &room = reopened.project().rooms.at(reopened.project().rooms.findFirst("Hall"));
    const PlacedObject &lamp = room.placedObjects.at(1);
    EXPECT_EQ(lamp.instance, "Lamp");
    EXPECT_EQ(lamp.source, "Lamp");
    EXPECT_EQ(lamp.position, (TPoint { 150, 220 }));
    EXPECT_TRUE(room.walkmap.blocked(2, 2));
    EXPECT_TRUE(room.walkmap.blocked(4, 2));
    EXPECT_FALSE(room.walkmap.blocked(11, 11));
    // (6,6) lies off the stroke along row 2, so a stroke that blocked more than its own cells
    // would fail here.
    EXPECT_FALSE(room.walkmap.blocked(6, 6));
}

TEST_F(RoomWindowTest, TheContextMenuOfAPlacedObjectSetsItToBack)
{
    PlacedObject *a = p.rooms.at(1).placedObjects.fill(1, "a");
    a->source = "Lamp";
    PlacedObject *b = p.rooms.at(1).placedObjects.fill(2, "b");
    b->source = "Lamp";
    b->position = { 200, 0 };
    doc.notify(ProjectChange::PlacementsChanged, "Hall");
    EXPECT_EQ(child<QListWidget>("selectbox")->count(), 2);
    mouse(view(), QEvent::MouseMove, { 210, 10 }, Qt::NoButton, Qt::NoButton);
    // The click at (210,10) falls inside b's 40 by 60 box at (200,0).
    mouse(view(), QEvent::MouseButtonPress, { 210, 10 }, Qt::RightButton, Qt::RightButton);
    mouse(view(), QEvent::MouseButtonRelease, { 210, 10 }, Qt::RightButton, Qt::NoButton);
    QMenu *menu = window->lastMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), "popupobj");
    QAction *back = menu->findChild<QAction *>("setback1");
    ASSERT_NE(back, nullptr);
    // Putting b to the back puts it into slot 1, so slot 1 and the first list entry now name b.
    back->trigger();
    menu->close();
    EXPECT_EQ(p.rooms.at(1).placedObjects.at(1).instance, "b");
    EXPECT_EQ(child<QListWidget>("selectbox")->item(0)->text(), "b (obj)");
}

TEST_F(RoomWindowTest, TheMinimapShowsEveryRoomLoadedAndEveryReload)
{
    picture("green", QColor(0, 200, 0));
    picture("red", QColor(200, 0, 0));
    p.rooms.at(1).mainimage = "green";
    Room *yard = p.rooms.fill(2, "Yard");
    yard->width = 640;
    yard->height = 480;
    yard->mainimage = "red";

    // The window was drawn before it had a room.
    doc.writeHandover(HandoverSlot::Room, "free");
    window->editor().poll();
    frames();
    EXPECT_EQ(thumbnail(), '0');

    doc.writeHandover(HandoverSlot::Room, "Hall");
    window->editor().poll();
    frames();
    EXPECT_EQ(thumbnail(), 'g');

    doc.writeHandover(HandoverSlot::Room, "Yard");
    window->editor().poll();
    frames();
    EXPECT_EQ(thumbnail(), 'r');

    // The picture changed on disk; the reload icon reads it again.
    picture("red", QColor(0, 0, 200));
    clickMinipanel({ 75, 10 });
    frames();
    EXPECT_EQ(thumbnail(), 'b');
    // Reloading a picture leaves the project itself unmodified.
    EXPECT_FALSE(doc.isModified());
}

TEST_F(RoomWindowTest, ClosingKeepsTheRoomsPicturesWithTheLargeTargets)
{
    // In the normal render mode the room's picture stays cached after the window closes.
    EXPECT_TRUE(pictureCachedAfterClosing());
}

struct LowRenderRoomWindowTest : RoomWindowTest
{
    // Makes SetUp initialise the host in low render mode.
    bool lowRenderMode() const override { return true; }
};

TEST_F(LowRenderRoomWindowTest, NoFullScreenFromTheMinimapAndClosingReleasesThePictures)
{
    int requests = 0;
    QObject::connect(window.get(), &RoomWindow::fullscreenRequested, [&] { ++requests; });
    // In low render mode this spot of the minipanel has no hot zone, so no full-screen request is
    // emitted.
    clickMinipanel({ 150, 10 });
    EXPECT_EQ(window->editor().minimapHot(), MiniZone::None);
    EXPECT_EQ(requests, 0);

    // Here closing drops the picture from the cache.
    EXPECT_FALSE(pictureCachedAfterClosing());
    EXPECT_FALSE(doc.isModified());
}

} // namespace

namespace {

TEST_F(RoomWindowTest, QuickClicksAreEachAPress)
{
    // The corner icon of the minipanel, clicked twice quickly: on, off.
    QWidget *mini = window->panels()->minipanel();
    ASSERT_TRUE(window->editor().showCorners());
    const QPoint corners(125, 14);
    mouse(mini, QEvent::MouseMove, corners, Qt::NoButton, Qt::NoButton);
    mouse(mini, QEvent::MouseButtonPress, corners, Qt::LeftButton, Qt::LeftButton);
    mouse(mini, QEvent::MouseButtonRelease, corners, Qt::LeftButton, Qt::NoButton);
    // A quick second click arrives as a double click, not a press. It must still toggle, so the
    // corners go off, then back on.
    mouse(mini, QEvent::MouseButtonDblClick, corners, Qt::LeftButton, Qt::LeftButton);
    mouse(mini, QEvent::MouseButtonRelease, corners, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(window->editor().showCorners());

    // A placed object clicked, then at once grabbed and dragged.
    PlacedObject *lamp = p.rooms.at(1).placedObjects.fill(1, "lamp");
    lamp->source = "Lamp";
    lamp->position = { 100, 100 };
    doc.notify(ProjectChange::PlacementsChanged, "Hall");
    // Placing the lamp is not part of the move checked below, so the modified state is cleared
    // before the listener connects.
    doc.notify(ProjectChange::ProjectSaved);
    QList<ProjectChange> seen;
    QObject::connect(&doc, &ProjectDocument::changed,
                     [&](const ProjectChange &change) { seen << change; });
    mouse(view(), QEvent::MouseMove, { 110, 110 }, Qt::NoButton, Qt::NoButton);
    mouse(view(), QEvent::MouseButtonPress, { 110, 110 }, Qt::LeftButton, Qt::LeftButton);
    mouse(view(), QEvent::MouseButtonRelease, { 110, 110 }, Qt::LeftButton, Qt::NoButton);
    mouse(view(), QEvent::MouseButtonDblClick, { 110, 110 }, Qt::LeftButton, Qt::LeftButton);
    // The double click counts as the press that starts the move. Moving 30 right and 20 down takes
    // the lamp from (100,100) to (130,120).
    mouse(view(), QEvent::MouseMove, { 140, 130 }, Qt::NoButton, Qt::LeftButton);
    mouse(view(), QEvent::MouseButtonRelease, { 140, 130 }, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(p.rooms.at(1).placedObjects.at(1).position, (TPoint { 130, 120 }));
    ASSERT_FALSE(seen.isEmpty());
    // Every notice the move sends is a placement change.
    for (const ProjectChange &change : seen)
        EXPECT_EQ(change.kind, ProjectChange::PlacementsChanged);
    EXPECT_TRUE(doc.isModified());
    // The move began with that press, so it can be undone.
    QToolButton *undo = child<QToolButton>("undobutton");
    ASSERT_TRUE(undo->isEnabled());
    undo->click();
    EXPECT_EQ(p.rooms.at(1).placedObjects.at(1).position, (TPoint { 100, 100 }));
}

// Each size, inventory, depth and effects control stores into its own
// field of the open room, and only there; the effects page works on the
// last shape. `field` indexes what `fields` lists.
TEST_F(RoomWindowTest, EachPageControlStoresIntoItsOwnField)
{
    const auto fields = [this] {
        const Room &r = p.rooms.at(1);
        // Indexes 0 to 6 are width, height, itemwidth, itemheight, itemspacing, zoomfactor and
        // doubleWalkmap. Each shape then adds strength and style: shape 1 at 7 and 8, shape 2 at 9
        // and 10, shape 3 at 11 and 12.
        QStringList f = { QString::number(r.width),        QString::number(r.height),
                          QString::number(r.itemwidth),    QString::number(r.itemheight),
                          QString::number(r.itemspacing),  QString::number(r.zoomfactor),
                          QString::number(r.doubleWalkmap) };
        for (int s = 1; s <= 3; ++s)
            f << QString::number(r.fxshape[s].strength) << QString::number(int(r.fxshape[s].style));
        return f;
    };
    const auto slide = [](int value) {
        return [value](QWidget *w) {
            static_cast<QSlider *>(w)->setValue(value);
        };
    };
    const auto choose = [](int index) {
        return [index](QWidget *w) {
            static_cast<QComboBox *>(w)->setCurrentIndex(index);
        };
    };
    // From the table: slider 40 stores width 800 and 30 stores height 600, steps of 20. Inventory
    // sliders 30 and 40 store 0.6 and 0.8, and zoom index 4 stores 5.
    const struct
    {
        const char *control;
        std::function<void(QWidget *)> use;
        int field;
        QString stored;
    } cases[] = {
        { "tr_width", slide(40), 0, "800" },
        { "tr_height", slide(30), 1, "600" },
        { "tr_invwidth", slide(30), 2, "0.6" },
        { "tr_invheight", slide(40), 3, "0.8" },
        { "tr_invspace", slide(7), 4, "7" },
        { "cb_zoomfactor", choose(4), 5, "5" },
        { "cb_doublewalkmap", [](QWidget *w) { static_cast<QCheckBox *>(w)->click(); }, 6, "1" },
        { "tr_opaq", slide(100), 11, "100" },
        { "cb_fxtyp", choose(2), 12, "2" },
    };
    // Shape 3 is chosen, so opacity and effect type must reach fields 11 and 12, leaving shapes 1
    // and 2 as they were.
    child<QToolButton>("bn_fx3")->click();
    ASSERT_EQ(window->editor().effectsShape(), 3);
    // Each case starts where the previous one left the room. expectStoredAlone reads fields
    // afresh, so only each control's own change is compared.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.control);
        expectStoredAlone(c.control, c.use, fields, c.field, c.stored,
                          ProjectChange::ElementEdited);
    }
}

// The object and character pages: each control stores into its own field
// of the selected placement, and only there.
TEST_F(RoomWindowTest, EachPlacementControlStoresIntoItsOwnField)
{
    PlacedObject *lamp = p.rooms.at(1).placedObjects.fill(1, "lamp");
    lamp->source = "Lamp";
    // The start values leave each control something to change. cb_charstand's click takes moveable
    // from 1 to 0, and rg_left takes startdirection from 1 to 4.
    lamp->viewstyle = ViewStyle::InFront;
    lamp->state = 1;
    PlacedCharacter *bob = p.roomChars.fill(1, "bob");
    bob->iswhere = "Hall";
    bob->moveable = true;
    bob->startdirection = 1;
    doc.notify(ProjectChange::PlacementsChanged, "Hall");
    const auto fields = [&] {
        return QStringList {
            QString::number(lamp->locked),         QString::number(lamp->state),
            QString::number(int(lamp->viewstyle)), QString::number(bob->locked),
            QString::number(bob->moveable),        QString::number(bob->startdirection)
        };
    };
    const auto click = [](QWidget *w) {
        static_cast<QAbstractButton *>(w)->click();
    };
    const struct
    {
        const char *entry, *control;
        std::function<void(QWidget *)> use;
        int field;
        QString stored;
    } cases[] = {
        { "lamp (obj)", "cb_objlocked", click, 0, "1" },
        { "lamp (obj)", "cb_objstate",
          [](QWidget *w) { static_cast<QComboBox *>(w)->setCurrentIndex(3); }, 1, "3" },
        { "lamp (obj)", "rg_viewstyle0", click, 2, "0" },
        { "bob (chr)", "cb_charlocked", click, 3, "1" },
        { "bob (chr)", "cb_charstand", click, 4, "0" },
        { "bob (chr)", "rg_left", click, 5, "4" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.control);
        // Selecting by the list text shows that placement's page before its control is used.
        window->editor().selectContent(c.entry);
        expectStoredAlone(c.control, c.use, fields, c.field, c.stored,
                          ProjectChange::PlacementsChanged);
    }
}

// A drag cut off on the window itself: the right button goes down (its menu
// opens and is closed), the view loses the focus, or the window is no longer
// the active one. The lamp stays where the drag took it, the left button's
// moves after the cut take it no further, and the undo button takes it back
// in one step.
TEST_F(RoomWindowTest, ADragCutOffByTheWindowIsOneUndoStep)
{
    struct Case
    {
        const char *name;
        std::function<void(RoomWindowTest &)> cut;
    };
    const Case cases[] = {
        { "right button",
          [](RoomWindowTest &t) {
              const Qt::MouseButtons both = Qt::LeftButton | Qt::RightButton;
              // The left button is still held when the right goes down. The release leaves it
              // held, so the later left move still has a button down.
              mouse(t.view(), QEvent::MouseButtonPress, { 130, 125 }, Qt::RightButton, both);
              mouse(t.view(), QEvent::MouseButtonRelease, { 130, 125 }, Qt::RightButton,
                    Qt::LeftButton);
              QMenu *menu = t.window->lastMenu();
              ASSERT_NE(menu, nullptr);
              EXPECT_EQ(menu->objectName(), "popupobj");
              menu->close();
          } },
        { "focus lost",
          [](RoomWindowTest &t) {
              QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
              QApplication::sendEvent(t.view(), &out);
          } },
        { "window deactivated",
          [](RoomWindowTest &t) {
              QEvent deactivate(QEvent::WindowDeactivate);
              QApplication::sendEvent(t.window.get(), &deactivate);
          } },
    };
    // The same undo button serves every case.
    QToolButton *undo = child<QToolButton>("undobutton");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Refilling slot 1 puts the lamp back at (100,100) for each case.
        PlacedObject *lamp = p.rooms.at(1).placedObjects.fill(1, "lamp");
        lamp->source = "Lamp";
        lamp->position = { 100, 100 };
        doc.writeHandover(HandoverSlot::Room, "Hall"); // fresh undo stacks
        window->editor().poll();
        // So the undo below can come only from this case's drag.
        ASSERT_FALSE(undo->isEnabled());
        doc.notify(ProjectChange::ProjectSaved);
        mouse(view(), QEvent::MouseMove, { 110, 110 }, Qt::NoButton, Qt::NoButton);
        mouse(view(), QEvent::MouseButtonPress, { 110, 110 }, Qt::LeftButton, Qt::LeftButton);
        // 20 right and 15 down before the cut takes the lamp to (120,115). The moves to (200,200)
        // after the cut must not take it further.
        mouse(view(), QEvent::MouseMove, { 130, 125 }, Qt::NoButton, Qt::LeftButton);
        c.cut(*this);
        mouse(view(), QEvent::MouseMove, { 200, 200 }, Qt::NoButton, Qt::LeftButton);
        mouse(view(), QEvent::MouseButtonRelease, { 200, 200 }, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(lamp->position, (TPoint { 120, 115 }));
        EXPECT_TRUE(doc.isModified());
        // One undo entry for the whole drag, however it was cut.
        EXPECT_EQ(window->editor().positionUndo().count(), 1);

        doc.notify(ProjectChange::ProjectSaved);
        QList<ProjectChange> seen;
        const auto connection = QObject::connect(
            &doc, &ProjectDocument::changed, [&](const ProjectChange &change) { seen << change; });
        ASSERT_TRUE(undo->isEnabled());
        undo->click();
        QObject::disconnect(connection);
        EXPECT_EQ(lamp->position, (TPoint { 100, 100 }));
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen.front().kind, ProjectChange::PlacementsChanged);
        EXPECT_TRUE(doc.isModified());
        // Nothing is left to undo after the one step.
        EXPECT_FALSE(undo->isEnabled());
    }
}

} // namespace
namespace {

// Every caption of the side panel's pages shows whole, in both languages,
// and the window cannot be made so small that the panel or the view goes.
TEST_F(RoomWindowTest, TheSidePanelShowsEveryCaptionWholeAndStaysInTheWindow)
{
    for (const char *lang : { "EN", "DE" }) {
        SCOPED_TRACE(lang);
        // Set before the window is built, so its captions come in that language.
        setUiLanguage(QLatin1String(lang));
        RoomWindow w(host, doc, msgs, dir.path());
        // Far below the window's smallest size, so what follows is measured at that smallest size.
        w.resize(10, 10); // dragged as small as it goes
        w.show();
        EXPECT_GE(w.panels()->roomPanel()->width(), 320);
        EXPECT_GE(w.panels()->roomPanel()->height(), 240);
        auto *pages = w.findChild<QStackedWidget *>("PageControl1");
        ASSERT_NE(pages, nullptr);
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            QApplication::processEvents();
            SCOPED_TRACE(pages->currentWidget()->objectName().toStdString());
            // findChildren also returns hidden widgets, so those not visible are skipped below.
            const QList<QWidget *> shown = pages->currentWidget()->findChildren<QWidget *>();
            for (QWidget *c : shown) {
                QString text;
                if (auto *label = qobject_cast<QLabel *>(c))
                    text = label->text();
                else if (auto *button = qobject_cast<QAbstractButton *>(c))
                    text = button->text();
                if (text.isEmpty() || !c->isVisible())
                    continue;
                SCOPED_TRACE(text.toStdString());
                // A caption shows whole when its widget is at least as wide as its size hint.
                EXPECT_GE(c->width(), c->sizeHint().width());
                const QRect inWindow(c->mapTo(&w, QPoint(0, 0)), c->size());
                EXPECT_TRUE(w.rect().contains(inWindow));
                // The side panel lies right of the view, so each caption starts past the view's
                // width.
                EXPECT_GE(inWindow.left(), w.panels()->roomPanel()->width());
            }
        }
        // The undo button, at the bottom of the panel, is in the window too.
        QWidget *undo = w.findChild<QToolButton *>("undobutton");
        EXPECT_TRUE(w.rect().contains(QRect(undo->mapTo(&w, QPoint(0, 0)), undo->size())));
    }
}

} // namespace

namespace {

struct RoomWindowRemoval;

// A placed object or character removed while the side panel shows it: by
// the view's menu or the Delete key, with its definition, or with its room.
struct Removal
{
    // Becomes the test name's suffix and what PrintTo prints.
    const char *name;
    // Clicked before the removal; its page shows it.
    const char *instance;
    // The page the click on the instance must show.
    RoomPage page;
    std::function<void(RoomWindowRemoval &)> remove;
    // What the removal tells, once.
    ProjectChange::Kind told;
};

// Prints only the name, so gtest does not dump the struct, function member and all.
void PrintTo(const Removal &r, std::ostream *os)
{
    *os << r.name;
}

struct RoomWindowRemoval : RoomWindowTest, testing::WithParamInterface<Removal>
{
    // Hall holds the lamp (slot 1) and the vase (slot 2, of Table), bob
    // (slot 1) and cid (slot 2, of Cid). The editor's own removal moves what
    // stands behind into the removed one's slot, where a page still naming
    // that slot would write.
    void SetUp() override
    {
        // The base first: Hall, Lamp and the window showing Hall.
        RoomWindowTest::SetUp();
        ObjectDefinition *table = p.objects.fill(2, "Table");
        table->width = 100;
        table->height = 50;
        for (const auto &[slot, name] : { std::pair { 1, "Bob" }, std::pair { 2, "Cid" } }) {
            CharacterDefinition *def = p.characters.fill(slot, name);
            // Every action gets the same 40 by 80 size with middle (20,78), so a character's box
            // does not depend on which action is drawn.
            for (int a = 1; a <= kCharActions; ++a) {
                def->width[a] = 40;
                def->height[a] = 80;
                def->middle[a] = { 20, 78 };
            }
        }
        Room &hall = p.rooms.at(1);
        for (const auto &[slot, name, source, at] :
             { std::tuple { 1, "lamp", "Lamp", TPoint { 100, 100 } },
               std::tuple { 2, "vase", "Table", TPoint { 300, 100 } } }) {
            PlacedObject *o = hall.placedObjects.fill(slot, name);
            o->source = source;
            o->position = at;
            o->viewstyle = ViewStyle::InFront;
            o->state = 1;
        }
        for (const auto &[slot, name, source, at] :
             { std::tuple { 1, "bob", "Bob", TPoint { 100, 250 } },
               std::tuple { 2, "cid", "Cid", TPoint { 300, 250 } } }) {
            PlacedCharacter *c = p.roomChars.fill(slot, name);
            c->source = source;
            c->position = at;
            c->iswhere = "Hall";
            c->startdirection = 1;
            c->moveable = true;
        }
        // Only Lamp, Bob and Hall get tree nodes, the ones deleteFromTheTree is asked to find.
        Tree &tree = p.projectTree;
        tree.addChild(tree.root(int(ElementKind::Object)), "Lamp", TreeImage::object);
        tree.addChild(tree.root(int(ElementKind::Character)), "Bob", TreeImage::character);
        tree.addChild(tree.root(int(ElementKind::Room)), "Hall", TreeImage::room);
        // One notice, so the window takes in every placement above.
        doc.notify(ProjectChange::PlacementsChanged, "Hall");
    }
    // What the side panel shows of a placement, a line each: the page, the
    // two names and every control of the object and character pages.
    std::string panel()
    {
        const auto *state = child<QComboBox>("cb_objstate");
        // One line each: the page index, both names, the state combo's index and whether it is
        // enabled, then each button's check and enabled state.
        QStringList shown {
            QStringLiteral("page %1").arg(child<QStackedWidget>("PageControl1")->currentIndex()),
            child<QLabel>("lb_objektname")->text(), child<QLabel>("lb_charname")->text(),
            QStringLiteral("cb_objstate %1%2")
                .arg(state->currentIndex())
                .arg(state->isEnabled() ? " on" : " off")
        };
        for (const char *name :
             { "cb_objlocked", "rg_viewstyle0", "rg_viewstyle1", "rg_viewstyle2", "cb_charlocked",
               "cb_charstand", "rg_up", "rg_down", "rg_right", "rg_left" }) {
            const auto *b = child<QAbstractButton>(name);
            shown << QLatin1String(name) + (b->isChecked() ? " checked" : "")
                    + (b->isEnabled() ? " on" : " off");
        }
        // A trailing newline ends the last line too, so two results compare whole.
        return shown.join(u'\n').toStdString() + '\n';
    }
    // Every room's placements and every placed character.
    std::string placements()
    {
        std::string all;
        // Covers every used room, so a placement that turned up in another room would be seen too.
        p.rooms.forEachUsed(
            [&](int, const Room &r) { all += roomstate::placementsText(p, r.name); });
        return all;
    }
    void click(QPoint at, Qt::MouseButton button)
    {
        mouse(view(), QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        mouse(view(), QEvent::MouseButtonPress, at, button, button);
        mouse(view(), QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    // The placement's own menu, opened on it, and its Remove.
    void removeByMenu(QPoint at, const char *menuName, const char *action)
    {
        click(at, Qt::RightButton);
        QMenu *menu = window->lastMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->objectName(), menuName);
        QAction *remove = menu->findChild<QAction *>(action);
        ASSERT_NE(remove, nullptr);
        // The removal asks to confirm, and the queued Yes answers it.
        msgs.answers << Messages::Answer::Yes;
        remove->trigger();
        menu->close();
    }
    void pressDelete()
    {
        msgs.answers << Messages::Answer::Yes;
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        // Sent to the view, which removes the placement selected by the earlier click.
        QApplication::sendEvent(view(), &key);
    }
    // The project tree's Delete, asked and answered.
    void deleteFromTheTree(const QString &name, ElementKind kind)
    {
        ElementLifecycle life(doc, msgs);
        // Looked up under the kind's tree image, so Hall is found among the rooms.
        TreeNode *node = findTreeNode(&p.projectTree, name, elementImageIndex(kind));
        ASSERT_NE(node, nullptr);
        msgs.answers << Messages::Answer::Yes;
        // The lifecycle works on the same document, so the window learns of the deletion only
        // through the document's notices.
        EXPECT_TRUE(life.deleteNode(node));
    }
};

TEST_P(RoomWindowRemoval, TheSidePanelLetsTheRemovedPlacementGoAtOnce)
{
    const Removal &r = GetParam();
    // (110,110) lies inside the lamp at (100,100), and (110,260) is the spot clicked for bob at
    // (100,250).
    const QPoint over = r.page == PageObject ? QPoint(110, 110) : QPoint(110, 260);
    click(over, Qt::LeftButton);
    ASSERT_EQ(child<QStackedWidget>("PageControl1")->currentIndex(), int(r.page));
    ASSERT_TRUE(child<QLabel>(r.page == PageObject ? "lb_objektname" : "lb_charname")
                    ->text()
                    .endsWith(QLatin1String(r.instance)));

    doc.notify(ProjectChange::ProjectSaved);
    QList<ProjectChange::Kind> removal;
    const auto telling =
        QObject::connect(&doc, &ProjectDocument::changed,
                         [&](const ProjectChange &change) { removal << change.kind; });
    r.remove(*this);
    QObject::disconnect(telling);
    // Exactly one notice, of the kind the case names.
    EXPECT_EQ(removal, QList { r.told });
    EXPECT_TRUE(doc.isModified());
    // Looked for as the instance name between a space and " of " in the placement text.
    ASSERT_EQ(placements().find(std::string(" ") + r.instance + " of "), std::string::npos)
        << placements();
    // What a click on empty floor leaves: the content list, and no
    // placement's name or values.
    const std::string shown = panel();
    EXPECT_EQ(shown.find(r.instance), std::string::npos) << shown;
    // The first line is the page, which must be the content list.
    EXPECT_EQ(shown.substr(0, shown.find('\n')), "page " + std::to_string(PageContents));
    // Every control of both pages reads disabled, as it is.
    std::string enabled;
    int disabled = 0;
    for (const QString &line : QString::fromStdString(shown).split(u'\n')) {
        if (line.endsWith(QLatin1String(" on")))
            enabled += line.toStdString() + '\n';
        else if (line.endsWith(QLatin1String(" off")))
            ++disabled;
    }
    EXPECT_EQ(enabled, "");
    // Eleven lines end in on or off: cb_objstate and the ten buttons, so none of them may be
    // enabled.
    EXPECT_EQ(disabled, 11) << shown;
    // A point on the 640 by 480 room away from every placement, so the side panel must not change.
    click({ 600, 450 }, Qt::LeftButton);
    EXPECT_EQ(panel(), shown);

    // Nothing typed into the pages lands anywhere, least of all in the
    // placement that took the removed one's slot.
    doc.notify(ProjectChange::ProjectSaved);
    const std::string before = placements();
    QList<ProjectChange> seen;
    const auto connection = QObject::connect(&doc, &ProjectDocument::changed,
                                             [&](const ProjectChange &change) { seen << change; });
    // Each control is used once. None may write, not even into the vase or cid, which now hold the
    // removed one's slot.
    child<QComboBox>("cb_objstate")->setCurrentIndex(3);
    for (const char *name :
         { "cb_objlocked", "rg_viewstyle0", "cb_charlocked", "cb_charstand", "rg_left" })
        child<QAbstractButton>(name)->click();
    QObject::disconnect(connection);
    EXPECT_EQ(placements(), before);
    EXPECT_TRUE(seen.isEmpty()) << "told " << seen.size() << " change(s)";
    // The flag was cleared above, so a set flag would mean some control wrote.
    EXPECT_FALSE(doc.isModified());
}

// The last argument turns each Removal's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    EveryWayOfRemoving, RoomWindowRemoval,
    testing::Values(
        Removal { "objectByTheViewsMenu", "lamp", PageObject,
                  [](RoomWindowRemoval &t) {
                      // The object's menu is popupobj with the action entfernen1. The character's
                      // is popupchar with Entfernen2.
                      t.removeByMenu({ 110, 110 }, "popupobj", "entfernen1");
                  },
                  ProjectChange::PlacementsChanged },
        Removal { "objectByTheDeleteKey", "lamp", PageObject,
                  [](RoomWindowRemoval &t) { t.pressDelete(); }, ProjectChange::PlacementsChanged },
        Removal { "characterByTheViewsMenu", "bob", PageCharacter,
                  [](RoomWindowRemoval &t) {
                      t.removeByMenu({ 110, 260 }, "popupchar", "Entfernen2");
                  },
                  ProjectChange::PlacementsChanged },
        Removal { "characterByTheDeleteKey", "bob", PageCharacter,
                  [](RoomWindowRemoval &t) { t.pressDelete(); }, ProjectChange::PlacementsChanged },
        Removal { "objectWithItsDefinition", "lamp", PageObject,
                  [](RoomWindowRemoval &t) { t.deleteFromTheTree("Lamp", ElementKind::Object); },
                  ProjectChange::ElementsDeleted },
        Removal { "characterWithItsDefinition", "bob", PageCharacter,
                  [](RoomWindowRemoval &t) { t.deleteFromTheTree("Bob", ElementKind::Character); },
                  ProjectChange::ElementsDeleted },
        Removal { "objectWithItsRoom", "lamp", PageObject,
                  [](RoomWindowRemoval &t) { t.deleteFromTheTree("Hall", ElementKind::Room); },
                  ProjectChange::ElementsDeleted }),
    [](const testing::TestParamInfo<Removal> &info) { return std::string(info.param.name); });

} // namespace
