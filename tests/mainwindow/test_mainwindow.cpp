/*
 * Checks MainWindow, the editor's shell. Each test builds a ProjectDocument, a RecordingMessages
 * that answers questions and file dialogs from queued answers, and a MainWindow made from
 * setupFor. It then drives commands through their QActions, the media tree, the docked editor
 * windows and the config.ini in folders.workDir. Docked windows take requests written to hand-over
 * slots only when polled, so tests write a slot and call poll themselves. TearDown marks the
 * document saved before closing, so no save question is left unanswered. Tests that switch to
 * German set English back before they end, since later tests read English captions.
 */
#include "base/settingsfile.h"
#include "model/document/projectdocument.h"
#include "support/mainwindowtest.h"

#include "base/files.h"
#include "buildrunner/gamebuildrunner.h"
#include "editors/core/previewtick.h"
#include "editors/core/renderhost.h"
#include "editors/frames/frameeditors.h"
#include "editors/frames/framegrids.h"
#include "editors/frames/smallpages.h"
#include "editors/frames/twopicturepage.h"
#include "editors/preview/previewwindow.h"
#include "editors/renderloop.h"
#include "editors/renderpanel.h"
#include "editors/room/roomviewpanels.h"
#include "editors/room/roomwindow.h"
#include "mainwindow/aboutbox.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mediatreecontroller.h"
#include "model/data/project.h"
#include "model/edit/projectreset.h"
#include "model/format/treetext.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "projectfile/packages.h"
#include "startup/settingskeys.h"
#include "support/buildfixture.h"
#include "widgets/dockedwindow.h"
#include "widgets/mirrortree.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "support/plainpicture.h"
#include "support/writableproject.h"

using namespace bramblet;

namespace {

// The window other than `main` that is shown now, or null.
QWidget *shownWindowBesides(const QWidget *main, const char *className)
{
    // Scans every top-level widget and returns the first visible one, other than main, whose
    // meta-object inherits className. inherits compares full class names, so callers pass the
    // namespaced name such as "bramblet::InfoBox".
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top != main && top->isVisible() && top->inherits(className))
            return top;
    }
    return nullptr;
}

// Where each watched window stands when the back panel learns of its show:
// one placed only afterwards, and grown there, keeps what was painted below
// it where it grew.
struct ShownAt : QObject
{
    // One entry per watched window; each Show overwrites it, so after clear() a count of 1 means
    // that window showed since.
    std::map<const QObject *, QRect> place;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The geometry at the moment of Show, before any later move, is what tells whether a
        // window was placed in time.
        if (event->type() == QEvent::Show)
            place[watched] = static_cast<QWidget *>(watched)->geometry();
        // Returning false lets the event reach the window as usual.
        return false;
    }
};

// A change told, with the modified flag its listeners saw.
struct Told
{
    ProjectChange::Kind kind;
    bool modified;
    // A defaulted comparison lets EXPECT_EQ compare whole lists of Told.
    bool operator==(const Told &) const = default;
    // Lets gtest print a mismatch readably, with the kind as its number.
    friend std::ostream &operator<<(std::ostream &os, const Told &t)
    {
        return os << '{' << int(t.kind) << ", modified " << t.modified << '}';
    }
};

// Geometry is compared as text such as "37,21 530x515", so a failed EXPECT_EQ prints both
// rectangles in full.
std::string rectText(const QRect &r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width())
        + "x" + std::to_string(r.height());
}

// Combines the gtest fixture with MainWindowFixtureBase, whose prepareFolders and setupFor the
// helpers below rely on.
class MainWindowTest : public ::testing::Test, public MainWindowFixtureBase
{
protected:
    // Each test starts from freshly prepared folders, so ini reads see only what this test wrote.
    void SetUp() override { prepareFolders(); }
    void TearDown() override
    {
        // A window is made only by tests that call make(); others build their own MainWindow
        // locally or none at all.
        if (window) {
            // Marking the document saved first keeps the close from asking whether to save, which
            // would consume or lack a queued answer.
            document.notify(ProjectChange::ProjectSaved);
            window->close();
        }
        // Destroys the window here, while the document and messages it uses are still alive.
        window.reset();
    }
    // Each call replaces any earlier window, which is destroyed by the unique_ptr; args become the
    // window's command line.
    MainWindow &make(const QStringList &args = {})
    {
        MainWindow::Setup s = setupFor(document, messages);
        s.arguments = args;
        window = std::make_unique<MainWindow>(s);
        window->show();
        return *window;
    }
    QString ini(const char *key) const
    {
        // Reads one key of config.ini in the working folder, the file the window stores its layout
        // and switches in.
        return readIniValue(QStringLiteral("config.ini"), folders.workDir, QLatin1String(key));
    }
    void setIni(const char *key, const QString &v)
    {
        writeIniValue(QStringLiteral("config.ini"), folders.workDir, QLatin1String(key), v);
    }
    QString iniFile() const
    {
        // The whole file as text, or an empty string when it cannot be opened, so a test can tell
        // whether anything was written.
        QFile f(QDir(folders.workDir).filePath(QStringLiteral("config.ini")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Sends the close event straight to the window and reports whether its handler accepted it; a
    // refused close ignores the event.
    bool tryClose()
    {
        QCloseEvent e;
        QCoreApplication::sendEvent(window.get(), &e);
        return e.isAccepted();
    }
    // A command's caption is its action's text, which the window changes to say what the next
    // trigger does.
    QString caption(Command c) const { return window->action(c)->text(); }

    ProjectDocument document;
    Project &project = writableProject(document);
    RecordingMessages messages;
    // Held by pointer so TearDown decides when the window closes, before the members it was built
    // from.
    std::unique_ptr<MainWindow> window;
};

} // namespace

// A new window shows the default project name in its title, English captions, the F5 and F1
// shortcuts, five game and four media roots, and every docked window made but hidden.
TEST_F(MainWindowTest, StartsWithItsCaptionsTreesAndHiddenEditors)
{
    MainWindow &w = make();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Bramblet (New Project)"));
    EXPECT_EQ(caption(Command::ProjectOpen), uiText(UiText::Open));
    EXPECT_EQ(caption(Command::WalkmapMode), QStringLiteral("Turn Walkmap on"));
    EXPECT_EQ(caption(Command::ToggleToolBar), QStringLiteral("Turn Toolbar off"));
    EXPECT_EQ(w.action(Command::WalkmapMode)->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(w.action(Command::Manual)->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(w.gamePool()->topLevelItemCount(), 5);
    EXPECT_EQ(w.gamePool()->topLevelItem(0)->text(0), QStringLiteral("1) CHARACTER"));
    EXPECT_EQ(w.mediaPool()->topLevelItemCount(), 4);
    EXPECT_EQ(w.mediaPool()->topLevelItem(3)->text(0), QStringLiteral("VIDEO"));
    // Every docked window is a subwindow of the back panel from the start, hidden or not.
    EXPECT_EQ(w.backPanel()->subWindowList().size(), kDockedWindows);
    const QStringList titles = {
        QStringLiteral("Preview"),          QStringLiteral("Item (none)"),
        QStringLiteral("Script (none)"),    QStringLiteral("Object (none)"),
        QStringLiteral("Character (none)"), QStringLiteral("Mousecursor"),
        QStringLiteral("Room (none)")
    };
    // titles is in DockedWindow order, so index i of the list belongs to DockedWindow(i).
    for (int i = 0; i < kDockedWindows; ++i) {
        EXPECT_EQ(w.dockedWindow(DockedWindow(i))->windowTitle(), titles[i]);
        EXPECT_FALSE(w.dockedWindow(DockedWindow(i))->isVisible());
    }
    // All four media counts start at zero.
    EXPECT_EQ(w.statusText(0), QStringLiteral("Images: 0 |Music: 0 |Sounds: 0 |Video: 0"));
}

TEST_F(MainWindowTest, ToggleCaptionIsTheWindowState)
{
    MainWindow &w = make();
    // Room for the largest window at the restored place.
    w.resize(1400, 900);
    // show is the text number of a window's show caption, and show + 1 that of its hide caption;
    // key is its ini key.
    struct Case
    {
        Command action;
        DockedWindow window;
        int show;
        const char *key;
    };
    const Case cases[] = {
        { Command::ToggleRoomWindow, DockedWindow::Room, 36, "Raum" },
        { Command::ToggleObjectWindow, DockedWindow::Object, 38, "Objekt" },
        { Command::ToggleCharacterWindow, DockedWindow::Character, 40, "Character" },
        { Command::ToggleItemWindow, DockedWindow::Item, 42, "Gegenstand" },
        { Command::TogglePreviewWindow, DockedWindow::Preview, 44, "Vorschau" },
        { Command::ToggleScriptWindow, DockedWindow::Script, 46, "Skript" },
        { Command::ToggleMouseWindow, DockedWindow::Mouse, 48, "Mauszeiger" },
    };
    // Each round opens, moves, hides, reopens and hides the window, so the next case starts with
    // every window hidden.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        QAction *a = w.action(c.action);
        EXPECT_EQ(a->text(), uiTextNumber(c.show));
        a->trigger();
        EXPECT_TRUE(w.dockedWindow(c.window)->isVisible());
        EXPECT_EQ(a->text(), uiTextNumber(c.show + 1));
        // Moved while open, so the hide that follows has a position other than the default to
        // store.
        w.dockedWindow(c.window)->move(33, 44);
        a->trigger();
        EXPECT_FALSE(w.dockedWindow(c.window)->isVisible());
        EXPECT_EQ(a->text(), uiTextNumber(c.show));
        // Closing stored the place, and showing again restores it.
        EXPECT_EQ(ini((std::string(c.key) + " Left").c_str()), QStringLiteral("33"));
        // The stored values are the moved place 33,44, written as text.
        EXPECT_EQ(ini((std::string(c.key) + " Top").c_str()), QStringLiteral("44"));
        // Reopened, the window stands where it was hidden, not at a default place.
        a->trigger();
        EXPECT_EQ(w.dockedWindow(c.window)->pos(), QPoint(33, 44));
        a->trigger();
    }
}

// A mode command applies to the room editor at once, but its page follows the mode only once a
// room is loaded.
TEST_F(MainWindowTest, TheRoomWindowFollowsTheModesOnceItHoldsARoom)
{
    project.rooms.fill(1, "Hall")->width = 640;
    MainWindow &w = make();
    RoomEditor &editor = w.roomWindow()->editor();
    // Depth mode is set but the page stays on the contents, since the editor holds no room yet.
    w.action(Command::DepthMode)->trigger();
    EXPECT_EQ(editor.mode(), RoomMode::Depth);
    EXPECT_EQ(editor.page(), int(PageContents)); // no room yet
    // Turning depth off before the room arrives makes the next mode command start from no mode.
    w.action(Command::DepthMode)->trigger();

    // Writing the Room hand-over and polling loads "Hall", which the room list holds in slot 1.
    document.writeHandover(HandoverSlot::Room, "Hall");
    w.dockedWindow(DockedWindow::Room)->poll();
    ASSERT_EQ(editor.roomSlot(), 1);
    // With a room loaded, effects mode switches to the effects page; turning it off returns to no
    // mode and the contents page.
    w.action(Command::EffectsMode)->trigger();
    EXPECT_EQ(editor.mode(), RoomMode::Effects);
    EXPECT_EQ(editor.page(), int(PageEffects));
    w.action(Command::EffectsMode)->trigger();
    EXPECT_EQ(editor.mode(), RoomMode::None);
    EXPECT_EQ(editor.page(), int(PageContents));
    EXPECT_EQ(w.dockedWindow(DockedWindow::Room)->windowTitle(), QStringLiteral("Room (Hall)"));
}

// Switching one room mode on turns the previous one off in the editor, in the check marks and in
// the captions.
TEST_F(MainWindowTest, ModeCommandsAreExclusive)
{
    MainWindow &w = make();
    const RoomEditor &editor = w.roomWindow()->editor();
    w.action(Command::WalkmapMode)->trigger();
    // Depth replaces walkmap, so the walkmap caption offers to turn it on again.
    w.action(Command::DepthMode)->trigger();
    EXPECT_EQ(caption(Command::WalkmapMode), QStringLiteral("Turn Walkmap on"));
    EXPECT_EQ(caption(Command::DepthMode), QStringLiteral("Turn Deepmap off"));
    EXPECT_FALSE(w.action(Command::WalkmapMode)->isChecked());
    EXPECT_TRUE(w.action(Command::DepthMode)->isChecked());
    EXPECT_EQ(editor.mode(), RoomMode::Depth);
    EXPECT_EQ(editor.page(), int(PageContents)); // no room is loaded
    // The camera command twice: on, then off, which leaves no mode at all.
    w.action(Command::CameraMode)->trigger();
    w.action(Command::CameraMode)->trigger();
    EXPECT_EQ(caption(Command::CameraMode), uiText(UiText::TurnCamviewOn));
    EXPECT_FALSE(w.action(Command::CameraMode)->isChecked());
    EXPECT_EQ(editor.mode(), RoomMode::None);

    // Each command switches its own mode on, and the one before off.
    const struct
    {
        Command command;
        RoomMode mode;
        UiText off;
    } modes[] = {
        { Command::WalkmapMode, RoomMode::Walkmap, UiText::TurnWalkmapOff },
        { Command::DepthMode, RoomMode::Depth, UiText::TurnDeepmapOff },
        { Command::ItemFieldMode, RoomMode::ItemField, UiText::TurnInventoryfieldOff },
        { Command::EffectsMode, RoomMode::Effects, UiText::TurnFxShapesOff },
        { Command::CameraMode, RoomMode::Camera, UiText::TurnCamviewOff },
    };
    // The loop starts from no mode, and each step turns the next mode on, so only the command just
    // triggered stays checked.
    for (const auto &m : modes) {
        SCOPED_TRACE(int(m.mode));
        w.action(m.command)->trigger();
        EXPECT_EQ(editor.mode(), m.mode);
        EXPECT_EQ(caption(m.command), uiText(m.off));
        // Exactly one of the five commands is checked after each step.
        for (const auto &other : modes)
            EXPECT_EQ(w.action(other.command)->isChecked(), other.command == m.command);
    }
}

// Cascade steps the open windows down and to the right, each over the one
// before; Tile lays them side by side, none over another. Both start from
// places that are neither.
TEST_F(MainWindowTest, CascadeStepsTheOpenWindowsAndTileLaysThemSideBySide)
{
    // The frame is made large enough that both windows and the two layouts fit the back panel.
    MainWindow &w = make();
    w.resize(1400, 900);
    QList<DockedEditorWindow *> open;
    // Item and Mouse are opened by their commands, so both are visible and managed by the back
    // panel.
    for (DockedWindow d : { DockedWindow::Item, DockedWindow::Mouse }) {
        w.action(toggleCommandOf(d))->trigger();
        open << w.dockedWindow(d);
        ASSERT_TRUE(open.last()->isVisible());
    }
    // Puts Item to the upper right and Mouse lower left, a place that is neither cascaded nor
    // tiled, before each layout command.
    const auto scatter = [&] {
        open[0]->move(500, 300);
        open[1]->move(40, 420);
    };
    // The windows' frames, left to right.
    const auto frames = [&] {
        QList<QRect> r { open[0]->geometry(), open[1]->geometry() };
        // Sorting by x makes r[0] the leftmost window, whichever window that is after each layout.
        std::sort(r.begin(), r.end(), [](const QRect &a, const QRect &b) { return a.x() < b.x(); });
        return r;
    };

    scatter();
    w.action(Command::CascadeWindows)->trigger();
    QList<QRect> r = frames();
    EXPECT_GT(r[1].x(), r[0].x());
    EXPECT_GT(r[1].y(), r[0].y()) << "each window a step lower";
    EXPECT_TRUE(r[1].intersects(r[0])) << "and over the one before";
    // A cascade step is less than half a window's width, so the windows overlap widely.
    EXPECT_LT(r[1].x() - r[0].x(), r[0].width() / 2);

    scatter();
    w.action(Command::TileWindows)->trigger();
    r = frames();
    EXPECT_EQ(r[1].y(), r[0].y()) << "side by side";
    // QRect::right() is left + width - 1, so right() + 1 is the first column past the left window;
    // >= means no shared column.
    EXPECT_GE(r[1].left(), r[0].right() + 1) << "none over another";
    // The viewport is the back panel's visible area, in the coordinates the windows are placed in.
    const QRect panel(QPoint(0, 0), w.backPanel()->viewport()->size());
    EXPECT_TRUE(panel.contains(r[0]) && panel.contains(r[1]));
}

TEST_F(MainWindowTest, ToolbarToggleAndSplitters)
{
    MainWindow &w = make();
    // A fixed size keeps the panel and splitter limits below the same on any screen.
    w.resize(1000, 700);
    // The caption names what the next click does, in either language.
    EXPECT_EQ(MainWindow::toolBarCaption(true), QStringLiteral("Turn Toolbar off"));
    EXPECT_EQ(MainWindow::toolBarCaption(false), QStringLiteral("Turn Toolbar on"));
    // toolBarCaption reads the current UI language, so switching to DE changes its result without
    // a window rebuild.
    setUiLanguage(QStringLiteral("DE"));
    EXPECT_EQ(MainWindow::toolBarCaption(true), QStringLiteral("Toolbar aus"));
    EXPECT_EQ(MainWindow::toolBarCaption(false), QStringLiteral("Toolbar ein"));
    // English is set back at once, since the rest of the test reads English captions.
    setUiLanguage(QStringLiteral("EN"));

    // Hiding the tool bar gives the back panel more height, which the window below is placed into.
    w.action(Command::ToggleToolBar)->trigger();
    EXPECT_TRUE(w.toolBar()->isHidden());
    EXPECT_EQ(caption(Command::ToggleToolBar), QStringLiteral("Turn Toolbar on"));
    // A docked window at the foot of the taller panel...
    w.action(Command::ToggleMouseWindow)->trigger();
    DockedEditorWindow *m = w.dockedWindow(DockedWindow::Mouse);
    const int tallPanel = w.backPanel()->viewport()->height();
    // Half the window hangs below the taller panel's foot.
    m->move(0, tallPanel - m->height() / 2);
    // Showing the tool bar again shrinks the panel.
    w.action(Command::ToggleToolBar)->trigger();
    EXPECT_FALSE(w.toolBar()->isHidden());
    EXPECT_EQ(caption(Command::ToggleToolBar), QStringLiteral("Turn Toolbar off"));
    // ...is pushed back up when the tool bar takes its room.
    const int panel = w.backPanel()->viewport()->height();
    ASSERT_LT(panel, tallPanel);
    // The window is moved up by the height the panel lost, so it again hangs half its height below
    // the new foot.
    EXPECT_EQ(m->y(), panel - m->height() / 2);

    // A drag of 5000 is clamped to 1750 and one of -5000 to 250; a drag of 100 from 250 ends at
    // 450.
    w.dragTreeSplitter(5000);
    EXPECT_EQ(w.poolSplitter(), 1750);
    w.dragTreeSplitter(-5000);
    EXPECT_EQ(w.poolSplitter(), 250);
    w.dragTreeSplitter(100);
    EXPECT_EQ(w.poolSplitter(), 450);
    // The side panel cannot be dragged narrower than kMinPanelWidth.
    w.dragPanelWidth(-5000);
    EXPECT_EQ(w.panelWidth(), kMinPanelWidth);
    // Dragged wide, the panel leaves the back panel the room its windows
    // need: the window keeps its width.
    QCoreApplication::processEvents();
    // The width is read after pending events, so layout changes from the last drag are already
    // applied.
    const int width = w.width();
    // Widening the side panel does not widen the window; the back panel keeps at least its minimum
    // size hint width.
    w.dragPanelWidth(5000);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.width(), width);
    EXPECT_GT(w.panelWidth(), kMinPanelWidth);
    EXPECT_GE(w.backPanel()->width(), w.backPanel()->minimumSizeHint().width());
}

// Values stored out of range are clamped as they are read: 9000 for the splitter gives 1750 and
// -40 for the panel gives kMinPanelWidth, the same limits dragging has.
TEST_F(MainWindowTest, StoredLayoutIsReadBackClamped)
{
    // The tool bar state is applied when the window is made; the window and switch keys take
    // effect only in formActivate.
    setIni("Toolbar", QStringLiteral("aus"));
    setIni("Panelteiler", QStringLiteral("9000"));
    setIni("Drawpanel", QStringLiteral("-40"));
    setIni("Vorschau", QStringLiteral("an"));
    setIni("Raum", QStringLiteral("aus"));
    setIni("Silentdelete", QStringLiteral("aus"));
    setIni("NumberObj", QStringLiteral("an"));
    // An open path stored by an earlier run becomes the session's open path.
    setIni("Openpath", QStringLiteral("/srv/games"));
    MainWindow &w = make();
    EXPECT_TRUE(w.toolBar()->isHidden());
    EXPECT_EQ(caption(Command::ToggleToolBar), QStringLiteral("Turn Toolbar on"));
    EXPECT_EQ(w.poolSplitter(), 1750);
    EXPECT_EQ(w.panelWidth(), kMinPanelWidth);

    // Marked modified first, so the check below shows that formActivate ends with the document
    // unmodified while it applies the stored switches.
    document.notify(ProjectChange::SettingsChanged);
    w.formActivate();
    EXPECT_FALSE(document.isModified());
    EXPECT_TRUE(w.dockedWindow(DockedWindow::Preview)->isVisible());
    EXPECT_EQ(caption(Command::TogglePreviewWindow), uiText(UiText::HidePreview));
    EXPECT_FALSE(w.dockedWindow(DockedWindow::Room)->isVisible());
    EXPECT_FALSE(project.silentDelete);
    EXPECT_TRUE(project.gameSettings.firstObjNumber);
    EXPECT_EQ(document.session().openPath, QStringLiteral("/srv/games"));
}

// silentDelete ends up on only when the ini holds "an"; with no stored value it is off after
// activation.
TEST_F(MainWindowTest, SilentDeleteIsOnOnlyWhenStoredOn)
{
    {
        // The first window lives in this block; the second make() replaces it.
        MainWindow &w = make();
        w.formActivate();
        EXPECT_FALSE(project.silentDelete);
    }
    setIni("Silentdelete", QStringLiteral("an"));
    // Cleared first, so only the stored value can turn it on.
    project.silentDelete = false;
    MainWindow &w = make();
    w.formActivate();
    EXPECT_TRUE(project.silentDelete);
}

// A file named on the command line that is no ADV file is reported once, with the caption "Error",
// and the activation stops there.
TEST_F(MainWindowTest, CommandLineErrorStopsTheActivationWithItsMessage)
{
    MainWindow &w = make({ QStringLiteral("demo.ADV") });
    w.formActivate();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("demo.ADV is not an ADV Fileformat"));
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Error"));
    // No Save timer in this run.
    document.notify(ProjectChange::SettingsChanged);
    // Events are processed before and after a 300 ms wait, so a save-state timer started by the
    // activation would have had time to run.
    QCoreApplication::processEvents();
    QThread::msleep(300);
    QCoreApplication::processEvents();
    // The Save button stays disabled although the document was modified, so no such timer ran
    // within the wait.
    EXPECT_FALSE(w.toolbarSaveAction()->isEnabled());
}

// The button follows the flag only when updateSaveState runs, so the test calls it after each
// change.
TEST_F(MainWindowTest, SaveButtonFollowsTheModifiedFlag)
{
    MainWindow &w = make();
    w.formActivate();
    EXPECT_FALSE(w.toolbarSaveAction()->isEnabled());
    document.notify(ProjectChange::SettingsChanged);
    // SettingsChanged marks the document modified, which enables Save; ProjectSaved clears the
    // flag and disables Save again.
    w.updateSaveState();
    EXPECT_TRUE(w.toolbarSaveAction()->isEnabled());
    document.notify(ProjectChange::ProjectSaved);
    w.updateSaveState();
    EXPECT_FALSE(w.toolbarSaveAction()->isEnabled());
}

TEST_F(MainWindowTest, ClosingAsksAndCancelWritesNothing)
{
    MainWindow &w = make();
    w.formActivate();
    project.gameSettings.projectName = QStringLiteral("Castle");
    document.notify(ProjectChange::SettingsChanged);
    // The ini file as it was before any close, to show that refused closes write nothing.
    const QString before = iniFile();

    messages.answers = { Messages::Answer::Cancel };
    // A Cancel answer refuses the close after asking about the project named Castle.
    EXPECT_FALSE(tryClose());
    EXPECT_EQ(messages.lastText(), QStringLiteral("Save changes for Castle ?"));
    EXPECT_EQ(iniFile(), before);
    EXPECT_TRUE(w.isVisible());

    // Yes, but the save does not complete: the editor stays open.
    messages.answers = { Messages::Answer::Yes };
    // No file name is queued, so the Save As the Yes leads to cannot finish, and the close is
    // refused without writing the ini.
    EXPECT_FALSE(tryClose());
    EXPECT_EQ(iniFile(), before);

    // No closes without saving the project but still writes the layout, including the script
    // window shown just before.
    messages.answers = { Messages::Answer::No };
    w.action(Command::ToggleScriptWindow)->trigger();
    EXPECT_TRUE(tryClose());
    EXPECT_EQ(ini("Skript"), QStringLiteral("an"));
    EXPECT_EQ(ini("Vorschau"), QStringLiteral("aus"));
    EXPECT_EQ(ini("Toolbar"), QStringLiteral("an"));
    // The stored top of the script window is not negative.
    EXPECT_FALSE(ini("Skript Top").startsWith(u'-'));
    // The shell keys come in their fixed order.
    const QString file = iniFile();
    // The keys are written in a fixed order: Mainform before Panelteiler, and Silentdelete before
    // Vorschau before Raum.
    EXPECT_LT(file.indexOf(QStringLiteral("Mainform =")),
              file.indexOf(QStringLiteral("Panelteiler =")));
    EXPECT_LT(file.indexOf(QStringLiteral("Silentdelete =")),
              file.indexOf(QStringLiteral("Vorschau =")));
    EXPECT_LT(file.indexOf(QStringLiteral("Vorschau =")), file.indexOf(QStringLiteral("Raum =")));
}

TEST_F(MainWindowTest, ClosingInFullScreenRoomViewOnlyLeavesIt)
{
    MainWindow &w = make();
    // Set directly, as if the room view were in full screen.
    w.roomFullscreen = true;
    EXPECT_FALSE(tryClose());
    EXPECT_FALSE(w.roomFullscreen);
    // The refused close still writes Mainform, with the value shown.
    EXPECT_EQ(ini("Mainform"), QStringLiteral("-1"));
}

TEST_F(MainWindowTest, LanguageSwitchWritesLangAndAsksForARestart)
{
    MainWindow &w = make();
    // The room window is shown, so its command holds the English hide caption when the language
    // changes.
    w.action(Command::ToggleRoomWindow)->trigger(); // caption "Hide Roomwindow"
    // The German command sets the language, writes Lang and switches the check marks, and asks for
    // a restart with an information message.
    w.action(Command::German)->trigger();
    EXPECT_EQ(uiLanguage(), QStringLiteral("DE"));
    EXPECT_EQ(ini("Lang"), QStringLiteral("DE"));
    EXPECT_TRUE(w.action(Command::German)->isChecked());
    EXPECT_FALSE(w.action(Command::English)->isChecked());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, uiText(UiText::PleaseRestartBramblet));
    EXPECT_EQ(messages.shown[0].icon, Messages::Icon::Information);
    // The same language again does nothing, and its entry stays ticked.
    w.action(Command::German)->trigger();
    // No second message appears for the language already in use.
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(w.action(Command::German)->isChecked());
    // An English caption is no German show text: the click closes the window
    // and its close puts the German caption.
    w.action(Command::ToggleRoomWindow)->trigger();
    // The window was shown, so the click hides it, and the caption is the German show text.
    EXPECT_FALSE(w.dockedWindow(DockedWindow::Room)->isVisible());
    EXPECT_EQ(caption(Command::ToggleRoomWindow), uiText(UiText::ShowRoomwindow));
    setUiLanguage(QStringLiteral("EN"));
}

TEST_F(MainWindowTest, AddingAndDeletingMediaThroughTheCommands)
{
    MainWindow &w = make();
    // One file answer holding three paths separated by newlines stands for a multiple selection in
    // the file dialog.
    messages.fileAnswers << QStringLiteral("/snd/Door.wav\n/snd/door.ogg\n/snd/Bell.wav");
    w.action(Command::InsertSound)->trigger();
    ASSERT_EQ(messages.shown.size(), 1);
    // "door.ogg" clashes with "Door.wav" by name regardless of case and extension, so it is
    // refused with one message and the other two are added.
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("door already exists."));
    QTreeWidgetItem *sounds = w.mediaPool()->topLevelItem(2);
    // The two kept sounds are listed sorted, Bell before Door, and the sound root is opened to
    // show them.
    ASSERT_EQ(sounds->childCount(), 2);
    EXPECT_EQ(sounds->child(0)->text(0), QStringLiteral("Bell"));
    EXPECT_EQ(sounds->child(1)->text(0), QStringLiteral("Door"));
    EXPECT_TRUE(sounds->isExpanded());
    EXPECT_EQ(w.statusText(0), QStringLiteral("Images: 0 |Music: 0 |Sounds: 2 |Video: 0"));
    EXPECT_TRUE(document.isModified());

    // A click hands the entry to the preview; a folder sends "free".
    w.mediaPool()->setCurrentItem(sounds->child(1));
    // A click on an entry writes its name to the media hand-over; a click on the root writes
    // "free".
    emit w.mediaPool()->itemClicked(sounds->child(1), 0);
    EXPECT_EQ(handovers().media, QStringLiteral("Door"));
    emit w.mediaPool()->itemClicked(sounds, 0);
    EXPECT_EQ(handovers().media, QStringLiteral("free"));

    // Delete, confirmed.
    w.mediaPool()->setCurrentItem(sounds->child(0));
    // The queued Yes answers the delete question.
    messages.answers = { Messages::Answer::Yes };
    w.mediaTree()->removeEntry();
    EXPECT_EQ(messages.lastText(), QStringLiteral("Delete Bell ?"));
    // The lookup with the lowercase "bell" finds nothing, so the entry is gone from the pool.
    EXPECT_EQ(findMediaByName(project.soundPool, QStringLiteral("bell")), -1);
    EXPECT_EQ(w.mediaPool()->topLevelItem(2)->childCount(), 1);
    // After the delete the hand-over names the entry left, Door, and the status bar counts one
    // sound.
    EXPECT_EQ(handovers().media, QStringLiteral("Door"));
    EXPECT_EQ(w.statusText(0), QStringLiteral("Images: 0 |Music: 0 |Sounds: 1 |Video: 0"));
}

TEST_F(MainWindowTest, PlusButtonAddsTheSelectedCategoryAndFullPoolsStopEarly)
{
    MainWindow &w = make();
    // Fills every video slot, so the pool is full before the add.
    for (int i = 1; i <= kMediaEntries; ++i)
        project.videoPool.fill(i, QStringLiteral("v%1").arg(i));
    // The video root is selected, so the plus button's command adds a video.
    w.mediaPool()->setCurrentItem(w.mediaPool()->topLevelItem(3));
    messages.fileAnswers << QStringLiteral("/v/new.avi");
    // A full pool stops the add with its message before any file dialog.
    w.mediaTree()->addOfSelectedKind();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, uiText(UiText::YouHaveAddedMoreThan15000));
    // The queued file answer is still there, so no dialog took it.
    EXPECT_EQ(messages.fileAnswers.size(), 1); // the dialog never opened
}

TEST_F(MainWindowTest, EnterOnAnEntryOpensThePreviewToPlay)
{
    MainWindow &w = make();
    messages.fileAnswers << QStringLiteral("/snd/step.wav");
    w.mediaTree()->insertSounds();
    QTreeWidgetItem *entry = w.mediaPool()->topLevelItem(2)->child(0);
    w.mediaPool()->setCurrentItem(entry);
    // Press and release are sent separately, so a release without a press can be tried on its own.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);

    // Enter that closed a message box is released over the tree without
    // having been pressed there: it asks for nothing.
    QCoreApplication::sendEvent(w.mediaPool(), &release);
    EXPECT_FALSE(w.dockedWindow(DockedWindow::Preview)->isVisible());
    EXPECT_FALSE(handovers().mediaRequest.autoplay);

    // A press on the tree followed by its release shows the preview, switches its command's
    // caption, and asks it to play the sound.
    QCoreApplication::sendEvent(w.mediaPool(), &press);
    QCoreApplication::sendEvent(w.mediaPool(), &release);
    EXPECT_TRUE(w.dockedWindow(DockedWindow::Preview)->isVisible());
    EXPECT_EQ(caption(Command::TogglePreviewWindow), uiText(UiText::HidePreview));
    // The request carries the entry's kind, here Sounds, beside its name.
    EXPECT_TRUE(handovers().mediaRequest.autoplay);
    EXPECT_EQ(handovers().mediaRequest.kind, MediaKind::Sounds);
    EXPECT_EQ(handovers().media, QStringLiteral("step"));
    // The preview polls while visible and takes the request once, with
    // what came with it.
    w.dockedWindow(DockedWindow::Preview)->poll();
    // Polling the visible preview takes the request: the hand-over is emptied and the preview
    // keeps the name as its last request.
    EXPECT_TRUE(handovers().media.isEmpty());
    EXPECT_FALSE(handovers().mediaRequest.autoplay);
    EXPECT_EQ(w.dockedWindow(DockedWindow::Preview)->lastRequest().value, QStringLiteral("step"));
}

TEST_F(MainWindowTest, MediaFoldersCountOnAcrossNewAndAnEmptyFolderArmsThePreview)
{
    MainWindow &w = make();
    w.mediaPool()->setCurrentItem(w.mediaPool()->topLevelItem(0));
    // A new folder starts in rename mode with a numbered default name.
    w.mediaTree()->addFolder();
    ASSERT_TRUE(w.mediaPool()->renaming());
    // Closing the editor with no editor widget ends the rename and keeps the default name, Folder
    // plus 1.
    emit w.mediaPool()->itemDelegate()->closeEditor(nullptr); // the name stays
    ASSERT_FALSE(w.mediaPool()->renaming());
    QTreeWidgetItem *folder = w.mediaPool()->topLevelItem(0)->child(0);
    ASSERT_NE(folder, nullptr);
    // The first folder of this session gets the number 1.
    EXPECT_EQ(folder->text(0), uiText(UiText::Folder) + QStringLiteral("1"));

    // A double click on the empty folder starts its rename, and also asks
    // the preview to play and brings it up like any double click; its
    // command follows.
    emit w.mediaPool()->itemDoubleClicked(folder, 0);
    EXPECT_TRUE(w.mediaPool()->renaming());
    EXPECT_EQ(handovers().media, QStringLiteral("free"));
    EXPECT_TRUE(handovers().mediaRequest.autoplay);
    EXPECT_TRUE(w.dockedWindow(DockedWindow::Preview)->isVisible());
    EXPECT_EQ(caption(Command::TogglePreviewWindow), uiText(UiText::HidePreview));
    // The folder asks for nothing to play, and its request goes whole with
    // the poll: a later single click on a sound asks for itself only.
    w.dockedWindow(DockedWindow::Preview)->poll();
    EXPECT_TRUE(handovers().media.isEmpty());
    EXPECT_FALSE(handovers().mediaRequest.autoplay);

    // New keeps counting, as the project tree does.
    document.notify(ProjectChange::ProjectSaved);
    // The document was marked saved first, so New asks no question; the media root selected is the
    // second one.
    w.newProject();
    w.mediaPool()->setCurrentItem(w.mediaPool()->topLevelItem(1));
    w.mediaTree()->addFolder();
    // The number goes on to 2 after New, so folder names are counted across projects.
    EXPECT_EQ(w.mediaPool()->topLevelItem(1)->child(0)->text(0),
              uiText(UiText::Folder) + QStringLiteral("2"));
}

TEST_F(MainWindowTest, TheMediaTreeAsksThePreviewWithTheEntrysKindAndWhetherToPlay)
{
    MainWindow &w = make();
    // A picture and a sound of the same name: only the kind tells which.
    const QString png = dir.filePath(QStringLiteral("Door.png"));
    // A real 64x48 image is saved, so the preview can read its size from the file.
    QImage(64, 48, QImage::Format_RGB32).save(png);
    messages.fileAnswers << png;
    w.mediaTree()->insertPictures();
    messages.fileAnswers << QStringLiteral("/snd/Door.wav");
    w.mediaTree()->insertSounds();
    QTreeWidgetItem *picture = w.mediaPool()->topLevelItem(0)->child(0);
    QTreeWidgetItem *sounds = w.mediaPool()->topLevelItem(2);
    QTreeWidgetItem *sound = sounds->child(0);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(sound, nullptr);

    // Click, Enter and double click are the three ways the tree asks the preview for an entry.
    enum Gesture { Click, Enter, DoubleClick };
    struct Case
    {
        QTreeWidgetItem *node;
        Gesture gesture;
        const char *asked;
        std::optional<MediaKind> kind;
        bool autoplay;
    };
    // Only Enter and double click ask to play; a root asks for "free" with no kind, whichever
    // gesture.
    const Case cases[] = {
        { picture, Click, "Door", MediaKind::Images, false },
        { sound, Click, "Door", MediaKind::Sounds, false },
        { sound, Enter, "Door", MediaKind::Sounds, true },
        { picture, DoubleClick, "Door", MediaKind::Images, true },
        { sounds, Enter, "free", std::nullopt, true },
        { sounds, Click, "free", std::nullopt, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.node->text(0).toStdString() << " gesture " << int(c.gesture));
        // The hand-overs are reset before each case, so every expectation sees only this gesture's
        // request.
        handovers() = Handovers();
        w.mediaPool()->setCurrentItem(c.node);
        if (c.gesture == Click) {
            emit w.mediaPool()->itemClicked(c.node, 0);
        } else if (c.gesture == Enter) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(w.mediaPool(), &press);
            QCoreApplication::sendEvent(w.mediaPool(), &release);
        } else {
            emit w.mediaPool()->itemDoubleClicked(c.node, 0);
        }
        // The name alone cannot tell the picture from the sound, both "Door"; the kind does.
        EXPECT_EQ(handovers().media, QLatin1String(c.asked));
        EXPECT_EQ(handovers().mediaRequest.kind, c.kind);
        EXPECT_EQ(handovers().mediaRequest.autoplay, c.autoplay);
    }

    // The kind arrives: the picture's request shows the picture, the sound's
    // looks in the sound pool.
    auto *preview = static_cast<PreviewWindow *>(w.dockedWindow(DockedWindow::Preview));
    // The preview is opened, so its poll takes the request.
    w.openWindow(DockedWindow::Preview);
    emit w.mediaPool()->itemClicked(picture, 0);
    preview->poll();
    // The picture request shows the picture file with the size it was saved with.
    EXPECT_EQ(preview->infoLabel()->text(), QStringLiteral("Door.png (64*48)"));
    messages.shown.clear();
    emit w.mediaPool()->itemClicked(sound, 0);
    preview->poll();
    ASSERT_EQ(messages.shown.size(), 1);
    // The sound request looks up /snd/Door.wav in the sound pool; there is no such file on disk,
    // so one message says it does not exist.
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("/snd/Door.wav ") + uiText(UiText::DoesNotExist));
}

TEST_F(MainWindowTest, AWindowsCommandFollowsTheWindowHoweverItWasShownOrHidden)
{
    MainWindow &w = make();
    w.resize(1400, 900);
    DockedEditorWindow *room = w.dockedWindow(DockedWindow::Room);
    QAction *roomCommand = w.action(Command::ToggleRoomWindow);

    // Closed by its own close box: the command offers to show it, and does.
    roomCommand->trigger();
    ASSERT_TRUE(room->isVisible());
    // close() stands for the frame's close box; the command still changes its caption to the show
    // text.
    room->close(); // what the frame's close box does
    EXPECT_FALSE(room->isVisible());
    EXPECT_EQ(roomCommand->text(), uiText(UiText::ShowRoomwindow));
    roomCommand->trigger();
    EXPECT_TRUE(room->isVisible());
    EXPECT_EQ(roomCommand->text(), uiText(UiText::HideRoomwindow));
    roomCommand->trigger();
    EXPECT_FALSE(room->isVisible());

    // Brought up by a double click in the media tree: the command offers to
    // hide it, and does.
    QAction *previewCommand = w.action(Command::TogglePreviewWindow);
    // A double click on a media root brings the preview up; the command then offers to hide it.
    emit w.mediaPool()->itemDoubleClicked(w.mediaPool()->topLevelItem(1), 0);
    ASSERT_TRUE(w.dockedWindow(DockedWindow::Preview)->isVisible());
    EXPECT_EQ(previewCommand->text(), uiText(UiText::HidePreview));
    previewCommand->trigger();
    EXPECT_FALSE(w.dockedWindow(DockedWindow::Preview)->isVisible());
    EXPECT_EQ(previewCommand->text(), uiText(UiText::ShowPreview));

    // After a language switch the caption is still English, no German show
    // text: the hidden window is shown all the same, and the caption turns
    // German.
    messages.answers = {};
    // No answers are queued; the restart notice is information only and needs none.
    w.action(Command::German)->trigger();
    ASSERT_EQ(uiLanguage(), QStringLiteral("DE"));
    // The caption is still English after the switch, not the German show text, yet the trigger
    // shows the hidden window and sets the German hide caption.
    ASSERT_NE(roomCommand->text(), uiText(UiText::ShowRoomwindow));
    roomCommand->trigger();
    EXPECT_TRUE(room->isVisible());
    EXPECT_EQ(roomCommand->text(), uiText(UiText::HideRoomwindow));
    setUiLanguage(QStringLiteral("EN"));
}

TEST_F(MainWindowTest, EveryCommandHasACaptionAndIsReachableAndLive)
{
    MainWindow &w = make();
    QSet<QAction *> reachable;
    // Only entries one level down in each top menu count as reachable, together with the tool
    // bar's buttons.
    for (QAction *menu : w.menuBar()->actions()) {
        if (menu->menu()) {
            for (QAction *entry : menu->menu()->actions())
                reachable.insert(entry);
        }
    }
    for (QAction *button : w.toolBar()->actions())
        reachable.insert(button);
    QSet<QString> names;
    // Command values run from 0 to kCommands - 1, so this visits each command once.
    for (int i = 0; i < kCommands; ++i) {
        const Command c = Command(i);
        SCOPED_TRACE(i);
        QAction *a = w.action(c);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->text().isEmpty());
        EXPECT_TRUE(reachable.contains(a)) << "in no menu and not on the tool bar";
        EXPECT_FALSE(a->objectName().isEmpty());
        // Object names must be unique across all commands.
        EXPECT_FALSE(names.contains(a->objectName())) << a->objectName().toStdString();
        names.insert(a->objectName());
        // Every command has something behind it; only the tool bar's Save
        // waits for a change.
        EXPECT_EQ(a->isEnabled(), c != Command::ToolBarSave);
    }
}

TEST_F(MainWindowTest, EachTreeButtonShowsItsHintAndRunsItsOwnCommand)
{
    MainWindow &w = make();
    // EXPECT_NE is used because gtest's ASSERT macros only work in functions returning void; the
    // caller asserts on the result.
    const auto button = [&w](const char *name) {
        auto *b = w.findChild<QToolButton *>(QLatin1String(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    };
    struct Face
    {
        const char *name;
        UiText hint;
        const char *mark;
    };
    const Face faces[] = {
        { "plus", UiText::AddAnEntry, "+" },
        { "minus", UiText::DeleteAnEntryOrSubfolder, "−" },
        { "folder", UiText::CreateASubfolder, "F" },
        { "treeplus", UiText::ShowAll, "⊞" },
        { "treeminus", UiText::HideAll, "⊟" },
    };
    // Both trees have the same five buttons, named by the tree's prefix and the face name.
    for (const char *tree : { "game", "media" }) {
        for (const Face &f : faces) {
            const std::string name = std::string(tree) + f.name;
            SCOPED_TRACE(name);
            QToolButton *b = button(name.c_str());
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->toolTip(), uiText(f.hint));
            EXPECT_EQ(b->text(), QString::fromUtf8(f.mark));
            EXPECT_TRUE(b->isEnabled());
        }
    }

    // The media tree's buttons, each doing what it says; the tree's rows
    // are made anew after a change.
    const auto sounds = [&w] {
        // The root is fetched again on each call, since rows made before a change are no longer
        // the tree's rows.
        return w.mediaPool()->topLevelItem(2);
    };
    w.mediaPool()->setCurrentItem(sounds());
    messages.fileAnswers << QStringLiteral("/snd/Bell.wav");
    // With the sound root selected, plus asks for a sound file and adds Bell.
    button("mediaplus")->click();
    ASSERT_EQ(sounds()->childCount(), 1);
    EXPECT_EQ(sounds()->child(0)->text(0), QStringLiteral("Bell"));
    button("mediatreeminus")->click();
    // treeminus closes the roots and treeplus opens them again.
    EXPECT_FALSE(sounds()->isExpanded());
    button("mediatreeplus")->click();
    EXPECT_TRUE(sounds()->isExpanded());
    w.mediaPool()->setCurrentItem(sounds()->child(0));
    messages.answers = { Messages::Answer::Yes };
    button("mediaminus")->click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("Delete Bell ?"));
    EXPECT_EQ(w.mediaPool()->topLevelItem(2)->childCount(), 0);
    w.mediaPool()->setCurrentItem(w.mediaPool()->topLevelItem(3));
    button("mediafolder")->click();
    EXPECT_TRUE(w.mediaPool()->renaming());
    // The folder button on the video root adds one child and starts its rename.
    EXPECT_EQ(w.mediaPool()->topLevelItem(3)->childCount(), 1);
}

TEST_F(MainWindowTest, HiddenReceiversLeaveTheirRequestWaiting)
{
    MainWindow &w = make();
    handovers().write(HandoverSlot::Item, QStringLiteral("Key"));
    DockedEditorWindow *item = w.dockedWindow(DockedWindow::Item);
    // The item window is hidden, so its poll leaves the request in its slot.
    item->poll();
    EXPECT_EQ(handovers().item, QStringLiteral("Key"));
    // Once the window is shown, the next poll takes the request as a Show request and empties the
    // slot.
    w.action(Command::ToggleItemWindow)->trigger();
    item->poll();
    EXPECT_TRUE(handovers().item.isEmpty());
    EXPECT_EQ(item->lastRequest().kind, HandoverRequest::Show);

    // The room editor waits while the project is busy.
    handovers().write(HandoverSlot::Room, QStringLiteral("Hall"));
    // While the project is busy the shown room window's poll leaves its request; after the flag is
    // cleared the same poll takes it.
    document.session().projectBusy = true;
    w.dockedWindow(DockedWindow::Room)->poll();
    EXPECT_EQ(handovers().room, QStringLiteral("Hall"));
    document.session().projectBusy = false;
    w.dockedWindow(DockedWindow::Room)->poll();
    EXPECT_TRUE(handovers().room.isEmpty());
}

TEST_F(MainWindowTest, DockedWindowsArePushedBackIntoTheBackPanel)
{
    MainWindow &w = make();
    w.resize(1000, 700);
    w.action(Command::ToggleMouseWindow)->trigger();
    DockedEditorWindow *m = w.dockedWindow(DockedWindow::Mouse);
    const QSize panel = w.backPanel()->viewport()->size();
    // Placed 500 past the panel's right edge and 80 above its top.
    m->move(panel.width() + 500, -80);
    // keepInside pulls the window back to the panel's right edge with half its width still inside,
    // and its top to 0.
    m->keepInside(true);
    EXPECT_EQ(m->x(), panel.width() - m->width() / 2);
    EXPECT_EQ(m->y(), 0);
    // The preview is not kept inside without sound.
    EXPECT_FALSE(w.dockedWindow(DockedWindow::Preview)->created());
    EXPECT_TRUE(m->created());
}

TEST_F(MainWindowTest, DockedWindowsOpenWhollyInsideASmallBackPanel)
{
    MainWindow &w = make();
    w.resize(1024, 720);
    // The preview's first place lies beyond the right and lower edges of this
    // panel; its play button would be out of reach.
    w.action(Command::TogglePreviewWindow)->trigger();
    DockedEditorWindow *p = w.dockedWindow(DockedWindow::Preview);
    ASSERT_TRUE(p->isVisible());
    const QRect panel(QPoint(0, 0), w.backPanel()->viewport()->size());
    // The guard makes sure this panel is narrower than 604 + 240, so the case the comment above
    // describes really happens.
    ASSERT_LT(panel.width(), 604 + 240);
    EXPECT_TRUE(panel.contains(p->geometry())) << p->x() << "," << p->y();
    // Moved inside, the preview keeps its 240x180 size.
    EXPECT_EQ(p->size(), QSize(240, 180));
}

// Every stored size and corner beyond any screen: the main window, its menu
// and every docked window open within reach, and none of the windows that
// store their size is larger than the back panel.
TEST_F(MainWindowTest, ADamagedSettingsFileOpensEveryWindowWithinReach)
{
    // 2147483647 is the largest int, stored for every size and corner so each must be clamped on
    // reading.
    const QString intMax = QStringLiteral("2147483647");
    setIni("Mainform", QStringLiteral("normal"));
    setIni("Mainform Width", intMax);
    setIni("Mainform Height", intMax);
    setIni("Drawpanel", QStringLiteral("1200"));
    // Every docked window is stored as open, so formActivate shows them all.
    for (int i = 0; i < kDockedWindows; ++i) {
        const QByteArray name = dockedWindowKey(DockedWindow(i)).toLatin1();
        setIni(name.constData(), QStringLiteral("an"));
        for (const char *what : { " Top", " Left", " Width", " Height" })
            setIni((name + what).constData(), intMax);
    }
    // Room's own size is stored as 32767, under the int limit but still beyond any screen.
    setIni("Raum Width", QStringLiteral("32767"));
    setIni("Raum Height", QStringLiteral("32767"));
    MainWindow &w = make();
    // The filter is installed before formActivate, so it sees each window's first Show.
    ShownAt shownAt;
    for (int i = 0; i < kDockedWindows; ++i)
        w.dockedWindow(DockedWindow(i))->installEventFilter(&shownAt);
    w.formActivate();

    const QRect screen = w.screen()->availableGeometry();
    // The whole frame, title bar included, fits the screen's available area.
    EXPECT_TRUE(screen.contains(w.frameGeometry()))
        << w.x() << "," << w.y() << " " << w.width() << "x" << w.height() << " on "
        << screen.width() << "x" << screen.height();
    const QRect menu(w.menuBar()->mapToGlobal(QPoint(0, 0)), w.menuBar()->size());
    EXPECT_TRUE(w.menuBar()->isVisible());
    EXPECT_TRUE(screen.contains(menu));
    // The side panel leaves at least 200 pixels of the window for the rest.
    EXPECT_LE(w.panelWidth(), w.width() - 200);

    const QRect panel(QPoint(0, 0), w.backPanel()->viewport()->size());
    ASSERT_FALSE(panel.isEmpty());
    for (int i = 0; i < kDockedWindows; ++i) {
        DockedEditorWindow *d = w.dockedWindow(DockedWindow(i));
        SCOPED_TRACE(d->spec().keyName);
        // Each window's top-left corner lies in the panel even where its size could not be
        // trimmed.
        ASSERT_TRUE(d->isVisible());
        const QRect g = d->geometry();
        EXPECT_TRUE(panel.contains(g.topLeft())) << g.x() << "," << g.y();
        // The geometry seen at Show equals the final one, so each window was placed before it
        // appeared, not moved after.
        EXPECT_EQ(rectText(shownAt.place[d]), rectText(g));
        // Windows whose size is stored fit the panel, or stand at 0,0, and are no larger than the
        // panel unless their own minimum size is.
        if (d->spec().storesSize) {
            EXPECT_TRUE(panel.contains(g) || g.topLeft() == QPoint(0, 0))
                << g.width() << "x" << g.height();
            EXPECT_LE(g.width(), std::max(panel.width(), d->minimumWidth()));
            EXPECT_LE(g.height(), std::max(panel.height(), d->minimumHeight()));
        }
    }
    // The room window stays within 1800x1000 even though a larger size was stored.
    const QSize room = w.dockedWindow(DockedWindow::Room)->size();
    EXPECT_LE(room.width(), 1800);
    EXPECT_LE(room.height(), 1000);
}

// A window opened by its command while the main window shows gets its Show
// event at once and must stand at its place by then: the first time at its
// stored place; after a close, at the place it stored, moved in as far as
// the back panel, smaller since, needs. The reopening counts most: a first
// opening shows the frame once more from within, on its content's behalf,
// which hides a placement made too late; the content of a reopened window,
// hidden by the close, does not.
TEST_F(MainWindowTest, AWindowOpenedByItsCommandStandsAtItsPlaceWhenItShows)
{
    // Apart from every window's default on both axes, and x != y; the sizes
    // above every minimum, width != height.
    const QPoint stored(37, 21);
    // Both differ from each other on every axis, so a swapped x and y or width and height would
    // show.
    const QSize storedSize(530, 515);
    // The same place and size is stored for every window under its own key.
    for (int i = 0; i < kDockedWindows; ++i) {
        const QByteArray name = dockedWindowKey(DockedWindow(i)).toLatin1();
        setIni((name + " Left").constData(), QString::number(stored.x()));
        setIni((name + " Top").constData(), QString::number(stored.y()));
        setIni((name + " Width").constData(), QString::number(storedSize.width()));
        setIni((name + " Height").constData(), QString::number(storedSize.height()));
    }
    MainWindow &w = make();
    w.formActivate();
    ASSERT_TRUE(w.isVisible());
    const auto panel = [&w] {
        return w.backPanel()->viewport()->size();
    };
    ShownAt shownAt;
    for (int i = 0; i < kDockedWindows; ++i) {
        const DockedWindow which = DockedWindow(i);
        DockedEditorWindow *d = w.dockedWindow(which);
        SCOPED_TRACE(d->spec().keyName);
        d->installEventFilter(&shownAt);
        // ASSERT is allowed here since the lambda returns void; it fails only the current window's
        // checks.
        const auto openExpecting = [&](const QRect &expected) {
            // The window must be hidden before its command, so the trigger opens it.
            ASSERT_FALSE(w.windowShown(which));
            shownAt.place.clear();
            w.action(toggleCommandOf(which))->trigger();
            ASSERT_TRUE(d->isVisible());
            // Exactly one Show event arrived during the trigger, while the main window is shown.
            ASSERT_EQ(shownAt.place.count(d), 1u) << "no Show event while the main window shows";
            EXPECT_EQ(rectText(shownAt.place[d]), rectText(expected));
            EXPECT_EQ(rectText(d->geometry()), rectText(expected));
        };

        w.resize(1400, 900);
        // Windows that do not store their size keep the size they were made with.
        const QSize size = d->spec().storesSize ? storedSize : d->size();
        openExpecting(QRect(stored, size));

        // Closed in the panel's far corner, which the smaller panel no
        // longer holds on either axis.
        d->move(panel().width() - size.width(), panel().height() - size.height());
        // Closed in the far corner of the 1400x900 panel, then the main window shrinks to
        // 1100x700.
        w.action(toggleCommandOf(which))->trigger();
        w.resize(1100, 700);
        // The smaller panel still holds the window's size on both axes, so it can be moved wholly
        // inside.
        ASSERT_GE(panel().width(), size.width());
        ASSERT_GE(panel().height(), size.height());
        // Reopened, the window is moved in just enough: its right and bottom edges meet those of
        // the smaller panel.
        openExpecting(
            QRect(QPoint(panel().width() - size.width(), panel().height() - size.height()), size));
        w.action(toggleCommandOf(which))->trigger();
    }
}

TEST_F(MainWindowTest, ScriptWindowOpensAtItsDesignSizeAndKeepsItsMinimum)
{
    MainWindow &w = make();
    w.resize(1600, 1000);
    w.action(Command::ToggleScriptWindow)->trigger();
    DockedEditorWindow *script = w.dockedWindow(DockedWindow::Script);
    ASSERT_TRUE(script->isVisible());
    // The content is the design size, unless the frame's minimum is wider.
    const QMargins frame = script->contentsMargins();
    // The content area is 626 high.
    EXPECT_EQ(script->contentsRect().height(), 626);
    // The width is 470 unless 454 plus the frame's left and right margins is wider.
    EXPECT_EQ(script->width(), std::max(470, 454 + frame.left() + frame.right()));
    // Shrinking to 200x200 stops at the minimum of 470x500.
    script->resize(200, 200);
    EXPECT_EQ(script->size(), QSize(470, 500));
}

TEST_F(MainWindowTest, LowRenderModeNarrowsTheEditorWindows)
{
    for (bool low : { false, true }) {
        // A Setup built by hand with a fixed screen size, so the limits below do not depend on the
        // test machine.
        MainWindow::Setup s;
        s.folders = folders;
        s.document = &document;
        s.messages = &messages;
        s.screen = QSize(1920, 1200);
        s.lowRenderMode = low;
        MainWindow w(s);
        // Low render mode narrows the editor limit from 1500 to 990 and leaves the height limit at
        // 700.
        EXPECT_EQ(w.editorLimits().maxEditorWidth, low ? 990 : 1500);
        EXPECT_EQ(w.editorLimits().maxEditorHeight, 700);
    }
}

TEST_F(MainWindowTest, TheObjectEditorScrollsBeyondTheStartUpLimits)
{
    // A tall and wide object: the panel is capped where start-up said.
    ObjectDefinition *tall = project.objects.fill(1, QStringLiteral("tower"));
    // 3000x1000 is larger than every limit below, so the panel is capped in each case.
    tall->width = 3000;
    tall->height = 1000;
    const struct
    {
        QSize screen;
        bool low;
        QSize limit;
    } cases[] = {
        { QSize(1920, 1080), false, QSize(1500, 580) },
        { QSize(2560, 1440), false, QSize(1500, 700) },
        { QSize(1600, 900), false, QSize(1180, 400) },
        { QSize(1920, 1080), true, QSize(990, 580) },
    };
    // Each case builds a window from its own screen size and render mode and hands it the same
    // object.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.screen.width());
        MainWindow::Setup s = setupFor(document, messages);
        s.screen = c.screen;
        s.lowRenderMode = c.low;
        MainWindow w(s);
        ObjectEditorPage *page = w.frameEditors()->object();
        // The request goes straight to the object page, with no window shown.
        page->handover({ HandoverRequest::Show, QStringLiteral("tower") });
        ASSERT_TRUE(page->core().hasElement());
        // The expected panel is the result of the same layout function with the case's limits.
        const PanelWindowLayout expected = layoutPanelWindow(
            objectPanelPolicy(), true, 3000, 1000, 1.0, c.limit.width(), c.limit.height());
        EXPECT_EQ(page->view().panelSize, expected.panel);
        // 1000 is taller than every height limit in the table, so the vertical scroll bar shows.
        EXPECT_TRUE(page->view().scroll.vVisible);
    }
}

TEST_F(MainWindowTest, RoomWindowIsCappedInLowRenderModeAndAfterTheFullScreenView)
{
    for (bool low : { false, true }) {
        MainWindow::Setup s = setupFor(document, messages);
        s.lowRenderMode = low;
        MainWindow w(s);
        DockedEditorWindow *room = w.dockedWindow(DockedWindow::Room);
        // Low render mode caps a 1600 wide room window at 1242; otherwise 1600 is kept.
        room->resize(1600, 500);
        EXPECT_EQ(room->width(), low ? 1242 : 1600);
    }

    MainWindow &w = make();
    DockedEditorWindow *room = w.dockedWindow(DockedWindow::Room);
    // Without the full-screen view ever shown, 2400x1400 is already capped at 1800x1000.
    room->resize(2400, 1400); // capped before the first full-screen view too
    EXPECT_EQ(room->size(), QSize(1800, 1000));
    // Two rounds show that leaving the full-screen view restores the same cap each time, not one
    // left over from the round before.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        w.toggleRoomFullscreen();
        // Filling the screen is not held back by the cap of the last round.
        EXPECT_EQ(room->maximumSize(), w.screen()->size());
        // Leaving full screen sets the cap again and shrinks the window back to it.
        w.toggleRoomFullscreen();
        EXPECT_EQ(room->maximumSize(), QSize(1800, 1000));
        EXPECT_EQ(room->size(), QSize(1800, 1000));
        room->resize(2400, 1400);
        EXPECT_EQ(room->size(), QSize(1800, 1000));
    }
}

TEST_F(MainWindowTest, InfoBoxShowsItsText)
{
    MainWindow &w = make();
    w.setEnabled(false); // as during a long operation
    w.showInfoBox(QStringLiteral("Checking scripts..."));
    // The box is found among the top-level windows by its full class name.
    auto *box = static_cast<InfoBox *>(shownWindowBesides(&w, "bramblet::InfoBox"));
    ASSERT_NE(box, nullptr);
    // Drawn as active text, not greyed out with the disabled main window.
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(box->text(), QStringLiteral("Checking scripts..."));
    // Hiding the box leaves it made but not visible.
    w.hideInfoBox();
    EXPECT_FALSE(box->isVisible());
    w.setEnabled(true);
}

TEST_F(MainWindowTest, ClosingWithYesSavesFirstAndOpenShowsTheProject)
{
    MainWindow &w = make();
    w.formActivate();
    messages.fileAnswers << QStringLiteral("/snd/step.wav");
    w.mediaTree()->insertSounds();
    ASSERT_TRUE(document.isModified());
    const QString file = dir.filePath(QStringLiteral("Castle.adv"));
    // Yes to the save question; the project has no file yet, so Save As asks for the queued name.
    messages.answers = { Messages::Answer::Yes };
    messages.fileAnswers << file; // Save As: the project has no folder yet
    EXPECT_TRUE(tryClose());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(document.isModified());
    // The first window is destroyed before the second opens the same file.
    window.reset();

    // A second document, so what the second window shows can only come from the file.
    ProjectDocument otherDoc;
    Project &other = writableProject(otherDoc);
    document.notify(ProjectChange::ProjectSaved);
    MainWindow::Setup s;
    s.folders = folders;
    s.document = &otherDoc;
    s.messages = &messages;
    // The saved file is given on the command line, and formActivate opens it.
    s.arguments = { file };
    MainWindow second(s);
    second.show();
    second.formActivate();
    EXPECT_EQ(second.windowTitle(), QStringLiteral("Bramblet (Castle)"));
    EXPECT_EQ(second.mediaPool()->topLevelItem(2)->child(0)->text(0), QStringLiteral("step"));
    // The open path becomes the folder the project file is in.
    EXPECT_EQ(otherDoc.session().openPath, dir.path());
    // After opening, the first root of the project tree is selected.
    EXPECT_EQ(second.gamePool()->selectedNode(), other.projectTree.root(0));
    otherDoc.notify(ProjectChange::ProjectSaved);
}

TEST_F(MainWindowTest, ScriptCheckReportsTheFirstFaultOrThatNoneWasFound)
{
    MainWindow &w = make();
    w.action(Command::CheckScripts)->trigger();
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_EQ(messages.shown.last().text, uiText(UiText::NoErrorsFound));
    EXPECT_EQ(messages.shown.last().icon, Messages::Icon::Information);

    // One cutscene whose only script line calls "flurb", which the check reports.
    project.cutscenes.fill(1, QStringLiteral("intro"))->script = QStringList { "flurb(1)" };
    messages.shown.clear();
    w.action(Command::CheckScripts)->trigger();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.last().icon, Messages::Icon::Error);
    // The error message names the faulty command.
    EXPECT_TRUE(messages.shown.last().text.contains(QStringLiteral("flurb")));
}

TEST_F(MainWindowTest, SetupCommandsOpenTheirWindowsOverTheMainWindow)
{
    MainWindow &w = make();
    const struct
    {
        Command command;
        const char *window; // each command its own
    } cases[] = {
        { Command::SetupCommands, "bramblet::CommandListForm" },
        { Command::SetupGame, "bramblet::GameSetupForm" },
        { Command::LanguageTools, "bramblet::LanguageToolWindow" },
        { Command::Fonts, "bramblet::FontWindow" },
        { Command::SoundPresets, "bramblet::PresetWindow" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        QAction *a = w.action(c.command);
        ASSERT_TRUE(a->isEnabled());
        // Each setup command opens its window over the main window and disables the main window
        // while it shows.
        a->trigger();
        EXPECT_FALSE(w.isEnabled());
        // The window that disabled the main window must itself take input,
        // or nothing could ever close it again.
        QWidget *tool = shownWindowBesides(&w, "bramblet::ToolWindow");
        ASSERT_NE(tool, nullptr);
        EXPECT_TRUE(tool->inherits(c.window)) << tool->metaObject()->className();
        EXPECT_TRUE(tool->isEnabled());
        // Closing the tool window enables the main window again.
        tool->close();
        EXPECT_TRUE(w.isEnabled());
    }
}

TEST_F(MainWindowTest, DialogsOverDisabledWindowsTakeInput)
{
    MainWindow &w = make();
    w.action(Command::SetupCommands)->trigger();
    QWidget *commands = shownWindowBesides(&w, "bramblet::CommandListForm");
    ASSERT_NE(commands, nullptr);
    // The "addbool" button opens a text entry form over the command list.
    commands->findChild<QAbstractButton *>(QStringLiteral("addbool"))->click();
    QWidget *entry = shownWindowBesides(&w, "bramblet::TextEntryForm");
    ASSERT_NE(entry, nullptr);
    // The list is disabled behind the entry form, and the form itself takes input.
    EXPECT_FALSE(commands->isEnabled());
    EXPECT_TRUE(entry->isEnabled());
    // Escape in the entry's field closes it and enables the list again.
    pressKey(entry->findChild<QLineEdit *>(QStringLiteral("Edit1")), Qt::Key_Escape);
    EXPECT_TRUE(commands->isEnabled());
    commands->close();

    w.action(Command::About)->trigger();
    EXPECT_FALSE(w.isEnabled());
    QWidget *about = shownWindowBesides(&w, "bramblet::AboutBox");
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isEnabled());
    // The box's only button closes it and enables the main window.
    about->findChild<QPushButton *>()->click();
    EXPECT_TRUE(w.isEnabled());
    EXPECT_FALSE(about->isVisible());
    // Escape leaves the box as its button does.
    w.action(Command::About)->trigger();
    // Escape sent to the box closes it as its button did.
    pressKey(about, Qt::Key_Escape);
    EXPECT_FALSE(about->isVisible());
    EXPECT_TRUE(w.isEnabled());
}

TEST_F(MainWindowTest, OpeningWithMissingMediaShowsTheMissingFilesWindow)
{
    MainWindow &w = make();
    w.formActivate();
    // A sound whose file does not exist, so the saved project refers to missing media.
    messages.fileAnswers << dir.filePath(QStringLiteral("gone.wav"));
    w.mediaTree()->insertSounds();
    const QString file = dir.filePath(QStringLiteral("Moor.adv"));
    messages.fileAnswers << file;
    // Saved under Moor.adv, which the open below reads back.
    ASSERT_TRUE(w.saveProjectAs());

    messages.fileAnswers << file;
    // Opening finds the missing sound, keeps the project busy and disables the main window while
    // the missing files window shows.
    w.openProject();
    EXPECT_TRUE(document.session().projectBusy);
    EXPECT_FALSE(w.isEnabled());
    QWidget *missing = shownWindowBesides(&w, "bramblet::MissingFilesForm");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->isEnabled());
    // Closing that window ends the busy state and enables the main window.
    missing->close();
    EXPECT_FALSE(document.session().projectBusy);
    EXPECT_TRUE(w.isEnabled());
}

// Each command that asks for a file or folder asks with its own dialog,
// told apart by its caption, its filter or the name it offers; cancelled,
// it changes nothing.
TEST_F(MainWindowTest, EachFileCommandAsksWithItsOwnDialog)
{
    // Saved as Moor first, so save dialogs have a name to offer.
    MainWindow &w = make();
    w.formActivate();
    messages.fileAnswers << dir.filePath(QStringLiteral("Moor.adv"));
    ASSERT_TRUE(w.saveProjectAs());
    // filter is a part of the dialog's filter and offered the base name a save dialog suggests,
    // empty for open dialogs.
    const struct
    {
        Command command;
        UiText caption;
        const char *filter; // part of its filter
        const char *offered; // the name a save dialog offers
    } cases[] = {
        { Command::ProjectOpen, UiText::OpenProject_94, "(*.adv)", "" },
        { Command::ProjectSaveAs, UiText::SaveProject_95, "(*.adv)", "Moor" },
        { Command::ProjectMerge, UiText::Merge, "(*.adv)", "" },
        { Command::ProjectImport, UiText::ImportAProject, "(*.adz)", "" },
        { Command::ProjectExport, UiText::ExportAProject, "(*.adz)", "Moor" },
        { Command::ImportCharacter, UiText::Import, "(*.adc)", "" },
        { Command::ImportRoom, UiText::Import, "(*.adr)", "" },
        { Command::InsertPicture, UiText::AddImagefile, "*.png", "" },
        { Command::InsertSound, UiText::AddSoundfile, "*.ogg", "" },
        { Command::InsertMusic, UiText::AddMusicfile, "*.umx", "" },
        { Command::InsertVideo, UiText::AddVideofile, "*.avi", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filter);
        // Cleared each round, so the count of 1 is this command's dialog alone.
        messages.dialogs.clear();
        // No file answer is queued, so every dialog ends cancelled.
        w.action(c.command)->trigger();
        ASSERT_EQ(messages.dialogs.size(), 1);
        const RecordingMessages::Dialog &d = messages.dialogs[0];
        EXPECT_EQ(d.caption, uiText(c.caption));
        EXPECT_TRUE(d.filter.contains(QLatin1String(c.filter))) << d.filter.toStdString();
        // Save As and Export offer the project's current name, Moor; the others offer none.
        EXPECT_EQ(QFileInfo(d.suggested).completeBaseName(), QLatin1String(c.offered));
        EXPECT_FALSE(document.isModified());
    }
    messages.dialogs.clear();
    // The runtime kit command asks for a folder, told apart by its caption.
    w.action(Command::RuntimeKit)->trigger();
    ASSERT_EQ(messages.dialogs.size(), 1);
    EXPECT_EQ(messages.dialogs[0].caption, uiText(UiText::FolderOfTheGameRuntime));
}

namespace {

// Stands in for the system's viewer of local files.
class FileViewer : public QObject
{
    Q_OBJECT
public:
    // The URLs the editor asked to open, in order.
    QList<QUrl> opened;
public slots:
    // Slot named by setUrlHandler; the moc file included at the end provides its meta-object.
    void open(const QUrl &url) { opened << url; }
};

} // namespace

// The commands that ask for no file, each run once on one window, each
// with a result another command's handler would not give; Exit comes last.
TEST_F(MainWindowTest, EachCommandWithoutADialogLeavesItsOwnMark)
{
    MainWindow &w = make();
    w.formActivate();
    const QString file = dir.filePath(QStringLiteral("Moor.adv"));
    messages.fileAnswers << file;
    ASSERT_TRUE(w.saveProjectAs());
    FileViewer viewer;
    // File URLs go to viewer instead of the system's viewer until unsetUrlHandler below.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "open");
    // Adds a room through the document, so the edit marks the project changed before Save and New.
    const auto addRoom = [&] {
        document.edit(ProjectChange::ElementCreated, [](Project &p) {
            return p.rooms.fill(1, QStringLiteral("Hall")) != nullptr;
        });
    };
    // Each case optionally prepares, runs its command once, then checks; the cases share the
    // window, so their order matters and Exit must come last.
    const struct
    {
        Command command;
        std::function<void()> arrange;
        std::function<void()> check;
    } cases[] = {
        { Command::ProjectSave, addRoom,
          [&] {
              EXPECT_TRUE(messages.dialogs.isEmpty()) << "saved under its name";
              EXPECT_FALSE(document.isModified());
              EXPECT_EQ(w.windowTitle(), QStringLiteral("Bramblet (Moor)"));
          } },
        { Command::ToolBarSave,
          [&] {
              document.edit(ProjectChange::ElementsDeleted, [](Project &p) {
                  p.rooms.free(1);
                  return true;
              });
          },
          [&] {
              EXPECT_TRUE(messages.dialogs.isEmpty());
              EXPECT_FALSE(document.isModified());
          } },
        { Command::ProjectNew,
          [&] {
              addRoom();
              messages.answers = { Messages::Answer::No }; // save the changes?
          },
          [&] {
              EXPECT_EQ(project.rooms.count(), 0);
              EXPECT_FALSE(document.isModified());
              EXPECT_EQ(w.windowTitle(), QStringLiteral("Bramblet (New Project)"));
          } },
        { Command::SetupMouse, [&] { w.action(Command::ToggleMouseWindow)->trigger(); },
          [&] {
              // Shown already, it stays shown where the toggle would hide it.
              EXPECT_TRUE(w.dockedWindow(DockedWindow::Mouse)->isVisible());
              EXPECT_EQ(caption(Command::ToggleMouseWindow), uiText(UiText::HideMousewindow));
          } },
        { Command::English, [&] { w.action(Command::German)->trigger(); },
          [&] {
              EXPECT_EQ(uiLanguage(), QStringLiteral("EN"));
              EXPECT_EQ(ini("Lang"), QStringLiteral("EN"));
              EXPECT_TRUE(w.action(Command::English)->isChecked());
          } },
        { Command::Manual,
          {},
          [&] {
              EXPECT_EQ(viewer.opened,
                        QList<QUrl> { QUrl::fromLocalFile(dir.filePath("Manual.html")) });
          } },
        { Command::Exit,
          {},
          [&] {
              EXPECT_FALSE(w.isVisible());
          } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(w.action(c.command)->objectName().toStdString());
        // Manual and Exit have nothing to prepare.
        if (c.arrange)
            c.arrange();
        // Cleared before the command, so each check sees only its own dialogs.
        messages.dialogs.clear();
        // Every command before Exit leaves the window shown, which the next case needs.
        ASSERT_TRUE(w.isVisible());
        w.action(c.command)->trigger();
        c.check();
    }
    // The handler and the language are set back for later tests.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    setUiLanguage(QStringLiteral("EN"));
}

// Save trims the dots off media folder names; the media tree shows the names
// the project holds, sorted as the project sorts them. A trim, of one name
// or of several, is an edit told before the save; without one nothing more
// than the save is told.
TEST_F(MainWindowTest, SaveShowsTheTrimmedMediaFolderNames)
{
    MainWindow &w = make();
    w.formActivate();
    // The names shown under the first media root, in tree order.
    const auto shownFolders = [&w] {
        QStringList names;
        const QTreeWidgetItem *pictures = w.mediaPool()->topLevelItem(0);
        for (int i = 0; i < pictures->childCount(); ++i)
            names << pictures->child(i)->text(0);
        return names;
    };
    QList<Told> told;
    // Gone before `told`, so the fixture's own notices find no listener.
    QObject listening;
    QObject::connect(&document, &ProjectDocument::changed, &listening, [&](const ProjectChange &c) {
        told.append({ c.kind, document.isModified() });
    });
    // Enough folders after the first for the tree to scroll.
    QStringList laces;
    // 30 names padded to two digits, Lace01 to Lace30, so their text order is their number order.
    for (int i = 1; i <= 30; ++i)
        laces << QStringLiteral("Lace%1").arg(i, 2, 10, QLatin1Char('0'));
    // folders is what the pictures root holds before the save, afterSave what it shows after;
    // trimmed says whether a name loses trailing dots.
    const struct
    {
        const char *name;
        QStringList folders, afterSave;
        bool trimmed;
        bool savesAs; // the project has no file yet
        // The first folder selected, the tree scrolled to its end: both stay.
        bool scrolledAway = false;
    } rows[] = {
        { "one name", { "Birds-", "Birds." }, { "Birds", "Birds-" }, true, true },
        { "two names",
          { "Apes.", "Birds-", "Birds..", "Cats" },
          { "Apes", "Birds", "Birds-", "Cats" },
          true,
          false },
        { "no name", { "Apes", "Birds-", "C.ats" }, { "Apes", "Birds-", "C.ats" }, false, false },
        { "a name, scrolled away from the selection", QStringList { "Apes." } + laces,
          QStringList { "Apes" } + laces, true, false, true },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The pictures root is emptied and filled with the row's folders through one edit.
        document.edit(ProjectChange::MediaChanged, [&](Project &p) {
            TreeNode *pictures = p.mediaTree.root(0);
            while (pictures->childCount() > 0)
                p.mediaTree.remove(pictures->child(0));
            for (const QString &folder : row.folders)
                p.mediaTree.addChild(pictures, folder, TreeImage::folder);
        });
        // The tree is rebuilt from the model, so it shows the row's names as given.
        w.mediaTree()->refresh();
        ASSERT_EQ(shownFolders(), row.folders);
        MirrorTree *view = w.mediaPool();
        int scrolled = 0;
        // The first folder is selected and the tree scrolled to its end, so the save must keep
        // both.
        if (row.scrolledAway) {
            view->expandAll();
            view->setCurrentItem(view->topLevelItem(0)->child(0));
            view->scrollToBottom();
            QApplication::processEvents();
            scrolled = view->verticalScrollBar()->value();
            ASSERT_GT(scrolled, 0);
        }
        // The document is marked saved and the record cleared, so told holds only what this save
        // reports.
        document.notify(ProjectChange::ProjectSaved);
        told.clear();
        // Only the first row has no project file; later rows save under that name and leave the
        // answer unused.
        messages.fileAnswers = QStringList { dir.filePath(QStringLiteral("Moor.adv")) };
        w.action(Command::ProjectSave)->trigger();
        // Whether the answer was used tells whether this save went through Save As.
        EXPECT_EQ(messages.fileAnswers.isEmpty(), row.savesAs);

        EXPECT_EQ(shownFolders(), row.afterSave);
        // Trailing dots go and the rest stays: "Birds." and "Birds.." become "Birds" while "C.ats"
        // is kept, and the names are re-sorted with "Birds" before "Birds-".
        QList<Told> expected;
        if (row.trimmed)
            expected.append({ ProjectChange::MediaChanged, true });
        if (row.savesAs)
            expected.append({ ProjectChange::ProjectRenamed, true });
        expected.append({ ProjectChange::ProjectSaved, false });
        EXPECT_EQ(told, expected);
        EXPECT_FALSE(document.isModified());
        // Events are processed first, so any deferred scroll or selection change has happened
        // before the check.
        if (row.scrolledAway) {
            QApplication::processEvents();
            EXPECT_EQ(view->verticalScrollBar()->value(), scrolled);
            EXPECT_EQ(view->currentItem(), view->topLevelItem(0)->child(0));
        }
    }
}

// A frame that comes while an import is busy (under its "Done!" box) draws
// the room view empty; the room is drawn again as soon as the import ends.
TEST_F(MainWindowTest, TheRoomViewIsDrawnAgainOnceACommandIsNoLongerBusy)
{
    project.rooms.fill(1, "Hall")->width = 640;
    MainWindow &w = make();
    w.formActivate();
    QApplication::processEvents(); // the render loop starts on the next turn
    document.writeHandover(HandoverSlot::Room, "Hall");
    w.dockedWindow(DockedWindow::Room)->show();
    w.dockedWindow(DockedWindow::Room)->poll();
    RenderHost &host = w.renderLoop()->host();
    IdlePreviewSource none;
    // Several passes first; the assertion then needs the last pass to have drawn nothing.
    for (int i = 0; i < 3; ++i)
        host.renderPass(none);
    ASSERT_EQ(host.drawnLastPass(), 0) << "an idle editor draws nothing";

    ProjectDocument other;
    resetProject(other);
    // A character in another project, exported to a package for the import below.
    writableProject(other).characters.fill(1, QStringLiteral("Hero"));
    RecordingMessages quiet;
    const QString package = dir.filePath(QStringLiteral("Friend.adc"));
    ASSERT_TRUE(
        Packages(other, quiet, folders.workDir).exportCharacter(QStringLiteral("Hero"), package));
    int busyFrames = 0;
    // Two frames are drawn for each change reported while the project is busy, standing in the
    // middle of the import.
    const auto frameWhileBusy =
        QObject::connect(&document, &ProjectDocument::changed, [&](const ProjectChange &) {
            // Changes outside the busy span draw no frame.
            if (!document.session().projectBusy)
                return;
            host.renderPass(none);
            host.renderPass(none);
            ++busyFrames;
        });
    // The queued name answers the import's file dialog.
    messages.fileAnswers << package;
    w.action(Command::ImportCharacter)->trigger();
    // Disconnected before the checks, so later changes draw nothing.
    QObject::disconnect(frameWhileBusy);
    ASSERT_EQ(messages.lastText(), uiText(UiText::Done));
    ASSERT_GT(busyFrames, 0);
    ASSERT_FALSE(document.session().projectBusy);

    // One pass after the busy span draws the room again.
    host.renderPass(none);
    EXPECT_GT(host.drawnLastPass(), 0);
}

TEST_F(MainWindowTest, ExchangeCommandsImportAndExportThroughTheTrees)
{
    MainWindow &w = make();
    // Each exchange command is enabled on a fresh window.
    for (Command command : { Command::ProjectMerge, Command::ProjectImport, Command::ProjectExport,
                             Command::ImportCharacter, Command::ImportRoom })
        EXPECT_TRUE(w.action(command)->isEnabled()) << int(command);

    // A package made by another project.
    ProjectDocument other;
    resetProject(other);
    // walkspeed 9 is a value that can only come from the package.
    writableProject(other).characters.fill(1, QStringLiteral("Hero"))->walkspeed = 9;
    RecordingMessages quiet;
    const QString package = dir.filePath(QStringLiteral("Friend.adc"));
    ASSERT_TRUE(
        Packages(other, quiet, folders.workDir).exportCharacter(QStringLiteral("Hero"), package));

    // The counts before the import, to show the import leaves them unchanged.
    const QString mediaCounts = w.statusText(0), elementCounts = w.statusText(1);
    messages.fileAnswers << package;
    w.action(Command::ImportCharacter)->trigger();
    EXPECT_EQ(messages.lastText(), uiText(UiText::Done));
    // The counts in the status bar wait for the next full refresh.
    EXPECT_EQ(w.statusText(0), mediaCounts);
    EXPECT_EQ(w.statusText(1), elementCounts);
    // The imported character takes the package file's name, Friend, not its name in the other
    // project, and lands in slot 1 with walkspeed 9.
    ASSERT_TRUE(project.characters.findFirst(QStringLiteral("Friend")));
    EXPECT_EQ(project.characters.at(1).walkspeed, 9);
    TreeNode *node =
        findTreeNode(&project.projectTree, QStringLiteral("Friend"), TreeImage::character);
    ASSERT_TRUE(node);
    // The new tree node has a row in the game tree view.
    EXPECT_TRUE(w.gamePool()->item(node));
    EXPECT_TRUE(w.menuBar()->isEnabled());
    EXPECT_FALSE(document.session().projectBusy);
    EXPECT_TRUE(document.isModified());
    // The import leaves the menu enabled, the project not busy and no override cursor.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The project tree's export entry writes the element's package.
    const QString back = dir.filePath(QStringLiteral("Back.adc"));
    messages.fileAnswers << back;
    // The export writes a package file to the queued name.
    w.exportElement(node);
    EXPECT_TRUE(QFileInfo::exists(back));
}

TEST_F(MainWindowTest, SaveAsShowsTheNewNameInTheCaptionAndTheSetupWindow)
{
    MainWindow &w = make();
    w.formActivate();
    messages.fileAnswers << dir.filePath(QStringLiteral("Tower.adv"));
    // Save As puts the chosen file's name in the title.
    ASSERT_TRUE(w.saveProjectAs());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Bramblet (Tower)"));

    // The setup window opened afterwards shows the same name.
    w.action(Command::SetupGame)->trigger();
    QWidget *setup = shownWindowBesides(&w, "bramblet::GameSetupForm");
    ASSERT_NE(setup, nullptr);
    auto *name = setup->findChild<QLineEdit *>(QStringLiteral("ed_projectname"));
    EXPECT_EQ(name->text(), QStringLiteral("Tower"));
    setup->close();

    // The window already made shows a later Save As too, cleaned as typed
    // names are.
    messages.fileAnswers << dir.filePath(QStringLiteral("Keep(2).adv"));
    // The setup window made earlier is updated by a later Save As too.
    ASSERT_TRUE(w.saveProjectAs());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Bramblet (Keep2)"));
    EXPECT_EQ(name->text(), QStringLiteral("Keep2"));
    // "(" is dropped from "Keep(2)" as it is from typed names, and the file is written under the
    // cleaned name Keep2.adv.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Keep2.adv"))));
}

TEST_F(MainWindowTest, WithoutItsSystemFontTheEditorSaysSoOnceAndEnds)
{
    // Without font.xml in the data folder the render device cannot be set up.
    ASSERT_TRUE(QFile::remove(QDir(folders.dataDir).filePath("font.xml")));
    MainWindow &w = make();
    // Up to five turns of the event loop, stopping early once the window has closed.
    for (int i = 0; i < 5 && w.isVisible(); ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(messages.shown.size(), 1);
    // One message is shown, starting with the render device text, and the window closes.
    EXPECT_TRUE(messages.shown[0].text.startsWith("Could not initialize Render Device. "));
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWindowTest, TheRoomWindowShowsTheRoomHandedToIt)
{
    // A 640x480 picture in one colour, so any pixel of the room view can be checked.
    ASSERT_TRUE(testfiles::addPlainPicture(project, dir, "hall", { 640, 480 }, QColor(200, 0, 0)));
    Room *room = project.rooms.fill(1, "Hall");
    room->width = 640;
    room->height = 480;
    room->mainimage = "hall";
    MainWindow &w = make();
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.shown.isEmpty());
    // Writing the hand-over and polling the shown window loads the room into slot 1.
    handovers().write(HandoverSlot::Room, "Hall");
    DockedEditorWindow *roomWindow = w.dockedWindow(DockedWindow::Room);
    roomWindow->show();
    roomWindow->poll();
    ASSERT_NE(w.roomPanels(), nullptr);
    EXPECT_EQ(w.roomPanels()->roomInput().roomSlot, 1);
    // A few frames of the render loop: drawn, then shown.
    QElapsedTimer clock;
    clock.start();
    // 300 ms of events give the render loop time to draw frames and show them.
    while (clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QImage shown = w.roomPanels()->roomPanel()->grab().toImage();
    // A pixel inside the room view has the picture's colour.
    EXPECT_EQ(QColor(shown.pixel(50, 50)), QColor(200, 0, 0));
}

TEST_F(MainWindowTest, OpeningAProjectLeavesItUnmodifiedWithEveryEditorOpen)
{
    QImage picture(24, 16, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(dir.filePath("leaf.png")));
    MainWindow &w = make();
    w.formActivate();

    // Two projects: an empty one and one whose cursor states 4 and 5 stand
    // for verbs, with an element of every editor.
    const QString empty = dir.filePath("Empty.adv");
    messages.fileAnswers << empty;
    ASSERT_TRUE(w.saveProjectAs()) << messages.lastText().toStdString();
    // Verb and cursor settings for the Full project; the Empty one was saved before them.
    CommandSettings &commands = project.commandSettings;
    commands.verbs[1] = { "look", "Look at" };
    commands.verbs[2] = { "use", "Use" };
    commands.verbs[3] = { "talk", "Talk to" };
    project.mousecursor.commands[4] = 5;
    project.mousecursor.commands[5] = 3;
    project.imagePool.fill(1, "leaf")->folder = dir.filePath("leaf.png");
    project.fonts.fill(1, "DejaVu Sans")->size = 12;
    ObjectDefinition *bush = project.objects.fill(1, "bush");
    bush->width = 100;
    bush->height = 100;
    bush->frame[1][1].image1 = "leaf";
    CharacterDefinition *hero = project.characters.fill(1, "hero");
    hero->selfont = 1;
    for (int a = 1; a <= kCharActions; ++a) {
        hero->width[a] = 60;
        hero->height[a] = 100;
    }
    project.items.fill(1, "key")->frame[1][1][1] = "leaf";
    project.rooms.fill(1, "hall");
    project.cutscenes.fill(1, "intro")->script = QStringList { "speech(hero;Hello;)" };
    const QString full = dir.filePath("Full.adv");
    messages.fileAnswers << full;
    ASSERT_TRUE(w.saveProjectAs()) << messages.lastText().toStdString();
    // A file may hold a cursor command whose verb is gone; only choosing
    // that state in the editor puts it back to walking.
    commands.verbs[2] = {};
    // With verbs 2 and 3 cleared, Stale holds a cursor command whose verb is gone.
    commands.verbs[3] = {};
    const QString stale = dir.filePath("Stale.adv");
    messages.fileAnswers << stale;
    ASSERT_TRUE(w.saveProjectAs()) << messages.lastText().toStdString();

    // Every editor window is shown, so each open runs with all editors showing something.
    for (Command command :
         { Command::ToggleRoomWindow, Command::ToggleObjectWindow, Command::ToggleCharacterWindow,
           Command::ToggleItemWindow, Command::TogglePreviewWindow, Command::ToggleScriptWindow,
           Command::ToggleMouseWindow })
        w.action(command)->trigger();
    // The element each hand-over slot shows, written again after every open.
    const std::pair<HandoverSlot, const char *> shown[] = {
        { HandoverSlot::Object, "bush" },  { HandoverSlot::Character, "hero" },
        { HandoverSlot::Item, "key" },     { HandoverSlot::Room, "hall" },
        { HandoverSlot::Script, "intro" },
    };
    // The windows take their hand-overs, and a few frames are drawn.
    const auto settle = [&w] {
        for (const DockedWindow d :
             { DockedWindow::Room, DockedWindow::Object, DockedWindow::Character,
               DockedWindow::Item, DockedWindow::Script })
            w.dockedWindow(d)->poll();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    // The hand-overs are written and taken before the loop, so every editor already holds an
    // element.
    for (const auto &[slot, name] : shown)
        handovers().write(slot, QLatin1String(name));
    settle();
    // The object editor holds bush after the polls.
    ASSERT_TRUE(w.frameEditors()->object()->core().hasElement());
    // The cursor editor shows a state whose command is a verb.
    emit w.frameEditors()->cursor()->findChild<StateGrid *>()->stateChosen(4);

    // Full, Stale, Empty and Full again, so each open replaces a project with different content,
    // including going back to Full after Empty.
    for (const QString &file : { full, stale, empty, full }) {
        SCOPED_TRACE(file.toStdString());
        // Each open starts unmodified, so the check afterwards shows the open left no change.
        document.notify(ProjectChange::ProjectSaved);
        QList<ProjectChange> seen;
        // Records every change reported during the open and the settling that follows.
        const auto connection = QObject::connect(&document, &ProjectDocument::changed,
                                                 [&](const ProjectChange &c) { seen << c; });
        messages.fileAnswers << file;
        w.openProject();
        // The hand-overs go again after each open, so the editors show the new project's elements.
        for (const auto &[slot, name] : shown)
            handovers().write(slot, QLatin1String(name));
        settle();
        QObject::disconnect(connection);
        EXPECT_FALSE(document.isModified());
        // Open itself tells of the settings it applies before it ends with
        // ProjectOpened; nothing may change after that.
        ASSERT_FALSE(seen.isEmpty());
        // ProjectOpened is the last change, so neither the editors nor the settling reported a
        // change afterwards.
        EXPECT_EQ(seen.last().kind, ProjectChange::ProjectOpened)
            << int(seen.last().kind) << " " << seen.last().name.toStdString();
        // What the file holds is what the project holds.
        EXPECT_EQ(project.mousecursor.commands[4], file == empty ? 1 : 5);
    }

    // Choosing the state repairs its command, as a change of the settings.
    document.notify(ProjectChange::ProjectSaved);
    // The Stale project is opened before the state is chosen, so the repair starts from the
    // command whose verb is gone.
    messages.fileAnswers << stale;
    w.openProject();
    QList<ProjectChange> seen;
    const auto connection = QObject::connect(&document, &ProjectDocument::changed,
                                             [&](const ProjectChange &c) { seen << c; });
    // Choosing state 4 in the cursor editor changes its command.
    emit w.frameEditors()->cursor()->findChild<StateGrid *>()->stateChosen(4);
    QObject::disconnect(connection);
    // Command 4 is set to 1, reported first as SettingsChanged, and the document is marked
    // modified.
    EXPECT_EQ(project.mousecursor.commands[4], 1);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first().kind, ProjectChange::SettingsChanged);
    EXPECT_TRUE(document.isModified());
}

// Closing while a game is being built is refused with a word why: the
// target would be left half written. Once the build is done the editor
// closes as usual.
TEST_F(MainWindowTest, ClosingWaitsForTheGameBuild)
{
    // A runtime kit made in the temporary folder, named in the ini for the build to use.
    const QString kit = dir.filePath(QStringLiteral("kit"));
    ASSERT_TRUE(buildfixture::makeRuntimeKit(kit));
    setIni(SettingsKey::runtimeKit, kit);
    // The reference project replaces the document's project, and the session is given a project
    // folder that exists.
    project = std::move(*buildfixture::referenceProject(dir.filePath(QStringLiteral("media"))));
    document.session().projectFolder = dir.filePath(QStringLiteral("project"));
    QDir().mkpath(document.session().projectFolder);
    MainWindow &w = make();
    messages.fileAnswers << dir.filePath(QStringLiteral("games/Moor.exe"));
    messages.answers = { Messages::Answer::No }; // Start now?
    QEventLoop loop;
    bool finished = false;
    // finished sets the flag and ends the wait below.
    QObject::connect(&w.gameBuild(), &GameBuildRunner::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // makeGame starts the build in the background and returns while it runs.
    w.gameBuild().makeGame();
    ASSERT_TRUE(w.gameBuild().running()) << messages.lastText().toStdString();
    // While the build runs the close is refused with the runner's busy text.
    EXPECT_FALSE(tryClose());
    EXPECT_EQ(messages.lastText(), GameBuildRunner::busyClosingText());
    EXPECT_TRUE(w.isVisible());
    // The wait ends after 60 seconds at most; the flag then tells whether the build finished.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("games/Moor.exe"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("games/vuzevoduv"))));
    // With the build done the same close is accepted.
    EXPECT_TRUE(tryClose());
}

// A build refused by its checks says why and leaves no step in the status
// bar: "Checking Project..." does not stay there. The game and the Android
// set each check for their own runtime files.
TEST_F(MainWindowTest, ARefusedBuildLeavesTheStatusBarEmpty)
{
    const QString kit = dir.filePath(QStringLiteral("kit"));
    ASSERT_TRUE(buildfixture::makeRuntimeKit(kit));
    // Two runtime files are removed: engine.da2, which the game needs, and scanlines.png, which
    // the Android set needs.
    QFile::remove(kit + QStringLiteral("/engine.da2"));
    QFile::remove(kit + QStringLiteral("/scanlines.png"));
    setIni(SettingsKey::runtimeKit, kit);
    project = std::move(*buildfixture::referenceProject(dir.filePath(QStringLiteral("media"))));
    MainWindow &w = make();
    const struct
    {
        Command command;
        const char *missing;
    } cases[] = {
        { Command::MakeGame, "engine.da2" },
        { Command::MakeAndroidSet, "scanlines.png" },
    };
    // Each command names only the file it needs, with the kit path, and leaves status bar field 2
    // empty.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.missing);
        w.action(c.command)->trigger();
        EXPECT_FALSE(w.gameBuild().running());
        EXPECT_EQ(messages.lastText(),
                  "The game runtime is incomplete. These files are missing:\n" + kit + '/'
                      + QLatin1String(c.missing));
        EXPECT_EQ(w.statusText(2), QString());
    }

    // The font check refuses size 41, since only 6 to 40 can be built, and also leaves the status
    // bar empty.
    project.fonts.get(1)->size = 41;
    w.action(Command::MakeGame)->trigger();
    EXPECT_EQ(messages.lastText(),
              QStringLiteral("The font 1 \"DejaVu Sans\" has the size 41; only sizes from 6 to 40 "
                             "can be built."));
    EXPECT_EQ(w.statusText(2), QString());
}

TEST_F(MainWindowTest, FullScreenRoomViewFillsTheScreenAndLeavingKeepsTheMainWindowMaximised)
{
    MainWindow &w = make();
    // Maximised first, so leaving full screen must bring that state back.
    w.showMaximized();
    QApplication::processEvents();
    ASSERT_TRUE(w.isMaximized());
    w.action(Command::ToggleRoomWindow)->trigger();
    DockedEditorWindow *room = w.dockedWindow(DockedWindow::Room);
    // A place other than the default, to show that leaving full screen restores it.
    room->move(40, 30);
    const QRect before = room->geometry();

    // The window goes full screen with the room window maximised.
    w.toggleRoomFullscreen();
    QApplication::processEvents();
    EXPECT_TRUE(w.isFullScreen());
    EXPECT_TRUE(room->isMaximized());
    // The whole back panel, to the last pixel: nothing of the side panel is
    // cut off at the right or the bottom.
    const QRect panel(QPoint(0, 0), w.backPanel()->viewport()->size());
    // The room window covers the back panel's viewport exactly.
    EXPECT_EQ(room->geometry(), panel);
    // The viewport and the room content both start at the window's 0,0, and the content has the
    // window's size.
    EXPECT_EQ(w.backPanel()->viewport()->mapTo(&w, QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(w.size(), w.screen()->size());
    RoomWindow *content = w.roomWindow();
    EXPECT_EQ(content->mapTo(&w, QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(content->size(), w.size());

    // Leaving full screen restores the maximised window, the room window's earlier geometry and
    // the menu bar.
    w.toggleRoomFullscreen();
    QApplication::processEvents();
    EXPECT_FALSE(w.isFullScreen());
    EXPECT_TRUE(w.isMaximized());
    EXPECT_FALSE(room->isMaximized());
    EXPECT_EQ(room->geometry(), before);
    EXPECT_TRUE(w.menuBar()->isVisible());
}

#include "test_mainwindow.moc"
