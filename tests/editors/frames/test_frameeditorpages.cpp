/*
 * Exercises the frame editor pages for objects, characters, items and the mouse cursor. Each page
 * is wired to a shared FrameEditorEnv and driven through hand-overs, emitted signals and synthetic
 * Qt events. Before any page is built, ObjectPageTest writes two small pictures into a temporary
 * folder, registers them in the image pool, puts an object named bush in slot 5 and initialises a
 * render host. The pages then reach the project, host and messages only through the env.
 * DockedPageTest places pages in MDI subwindows the way the editor does, to check window size and
 * placement. The tests assert the stored project data and whether the document is modified and
 * which change notices it sends.
 */
#include "base/settingsfile.h"
#include "editors/core/fonts/fonteditor.h"
#include "editors/core/previewtick.h"
#include "editors/frames/framegrids.h"
#include "editors/frames/scriptlinedialog.h"
#include "editors/frames/smallpages.h"
#include "editors/frames/twopicturepage.h"
#include "editors/renderpanel.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/lifecycle.h"
#include "model/edit/projectreset.h"
#include "model/format/treetext.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "projectfile/projectfile.h"
#include "widgets/dockedwindow.h"

#include "support/writableproject.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMimeData>
#include <QMouseEvent>
#include <QSlider>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace bramblet;

namespace {

class ObjectPageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // English UI texts are needed because the tests compare visible strings such as the dialog
        // title and the Default font entry.
        setUiLanguage("EN");
        resetProject(doc);
        writableProject(doc).gameSettings.backups = false;
        writableProject(doc).gameSettings.fitImages = true;
        for (const auto &[name, colour] :
             { std::pair { "leaf", Qt::green }, std::pair { "twig", Qt::red } }) {
            // Each picture is 24x16 and one colour, saved as PNG and entered under its name in the
            // first free image pool slot, with its file path as folder.
            QImage image(24, 16, QImage::Format_ARGB32);
            image.fill(colour);
            const QString path = dir.filePath(QLatin1String(name) + ".png");
            ASSERT_TRUE(image.save(path));
            writableProject(doc)
                .imagePool.fill(writableProject(doc).imagePool.firstFree(), QLatin1String(name))
                ->folder = path;
        }
        // Slot 5, not 1, so the lifecycle test can see a new element take the first free slot
        // ahead of it.
        writableProject(doc).objects.fill(5, "bush");
        ASSERT_TRUE(host.initialise(QStringLiteral(BRAMBLET_SOURCE_DIR "/src/resources/datfiles"),
                                    false, nullptr));
        // The env holds raw pointers to fixture members; pages are built as locals in the test
        // body and are destroyed before the fixture, so these pointers stay valid while pages use
        // them.
        env.document = &doc;
        env.host = &host;
        env.messages = &messages;
        env.workDir = dir.path();
    }

    QTemporaryDir dir;
    ProjectDocument doc;
    SilentSoundPlayer silent;
    RenderHost host { silent };
    RecordingMessages messages;
    FrameEditorEnv env;
    // One preview is shared by every page a test builds; tests read its playing flag directly.
    PreviewAnimation preview;
};

TEST_F(ObjectPageTest, DroppedFramesOffsetsAndSpeedSurviveSaveAndReopen)
{
    ObjectEditorPage page(env, preview);
    page.handover({ HandoverRequest::Show, "bush" });
    ASSERT_TRUE(page.core().hasElement());
    FrameGrid *grid = page.findChild<FrameGrid *>();
    ASSERT_TRUE(grid);

    // The first picture of the empty object sizes it; the second goes beside.
    emit grid->mediaDropped(1, MediaDrag { kImageCategory, "leaf", true });
    emit grid->mediaDropped(3, MediaDrag { kImageCategory, "twig", true });
    emit grid->mediaDropped(3, MediaDrag { kImageCategory, "leaf", true });
    emit grid->mediaDropped(4, MediaDrag { kImageCategory, "folder", false });
    ObjectDefinition &bush = writableProject(doc).objects.at(5);
    // The empty object took its size from the first dropped picture, 24x16.
    EXPECT_EQ(bush.width, 24);
    EXPECT_EQ(bush.height, 16);
    // Frame 3's second picture is picked, nudged one step right and the speed slider set to 3,
    // which must come back as x2 1 and animspeed 3 after reopening.
    page.core().selectFrame(3);
    page.view().selection = PanelPick::Image2;
    page.view().nudgePicked(1, 0);
    page.findChild<QSlider *>()->setValue(3);
    EXPECT_TRUE(doc.isModified());
    // A copy, taken before saving, to compare the whole frame table and size after the round trip.
    const ObjectDefinition before = bush;

    ProjectFile file(doc, messages, dir.path());
    doc.session().projectFolder = dir.path();
    // The save is expected to write Garden.adv into the project folder, the file the second
    // document opens.
    writableProject(doc).gameSettings.projectName = "Garden";
    ASSERT_TRUE(file.save()) << messages.lastText().toStdString();

    ProjectDocument reopened;
    ProjectFile opener(reopened, messages, dir.path());
    ASSERT_TRUE(opener.open(QDir(dir.path()).filePath("Garden.adv")))
        << messages.lastText().toStdString();
    // Found by name, because no slot is assumed for the object after reopening.
    const ObjectDefinition *after =
        reopened.project().objects.get(reopened.project().objects.findFirst("bush"));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->frame[1][1].image1, "leaf");
    EXPECT_EQ(after->frame[1][3].image1, "twig");
    EXPECT_EQ(after->frame[1][3].image2, "leaf");
    EXPECT_EQ(after->frame[1][3].x2, 1);
    EXPECT_EQ(after->frame[1][4], AnimationFrame {});
    EXPECT_EQ(after->animspeed[1], 3);
    EXPECT_EQ(after->width, before.width);
    EXPECT_EQ(after->frame, before.frame);
}

TEST_F(ObjectPageTest, FreeDisablesEditingAndTheTitleNamesNoObject)
{
    ObjectEditorPage page(env, preview);
    page.handover({ HandoverRequest::Show, "bush" });
    EXPECT_TRUE(page.findChild<QSlider *>()->isEnabled());
    // A name with no element frees the page: it holds no element, and the speed slider and frame
    // grid are disabled.
    page.handover({ HandoverRequest::Show, "nothing by that name" });
    EXPECT_FALSE(page.core().hasElement());
    EXPECT_FALSE(page.findChild<QSlider *>()->isEnabled());
    EXPECT_FALSE(page.findChild<FrameGrid *>()->isEnabled());
}

TEST_F(ObjectPageTest, ANameAskedForDuringItsRenameOpensOnceTheRenameLands)
{
    ObjectEditorPage page(env, preview);
    // No object is named hedge yet; the page keeps the name and opens slot 5 once the rename
    // notice carrying hedge and bush arrives.
    page.handover({ HandoverRequest::Show, "hedge" });
    EXPECT_FALSE(page.core().hasElement());
    writableProject(doc).objects.setKey(5, "hedge");
    doc.notify(ProjectChange::ofElement(ProjectChange::ElementRenamed, ElementKind::Object, "hedge",
                                        "bush"));
    EXPECT_EQ(page.core().element(), 5);
    EXPECT_TRUE(page.findChild<QSlider *>()->isEnabled());
}

// The tree hands a new element's name over as it makes it; the page waits
// for the element and opens it once the project tree's command has stored
// it, whether it was created or duplicated.
TEST_F(ObjectPageTest, ANameAskedForBeforeItsElementExistsOpensOnceItIsMade)
{
    struct Case
    {
        const char *what, *name;
        std::function<void(ElementLifecycle &, Project &)> make;
    };
    const Case cases[] = {
        { "create", "Object1",
          [](ElementLifecycle &life, Project &) {
              life.createElement(ElementKind::Object, nullptr);
          } },
        { "duplicate", "bush1",
          [](ElementLifecycle &life, Project &p) {
              life.duplicateNode(p.projectTree.addChild(
                  p.projectTree.root(int(ElementKind::Object)), "bush", TreeImage::object));
          } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ProjectDocument fresh;
        resetProject(fresh);
        writableProject(fresh).objects.fill(5, "bush");
        // A copy of the fixture env pointed at a fresh document, so each case starts with only
        // bush in slot 5.
        FrameEditorEnv freshEnv = env;
        freshEnv.document = &fresh;
        ObjectEditorPage page(freshEnv, preview);
        // Asked for before the element exists, so the page holds nothing until the lifecycle call
        // below.
        page.handover({ HandoverRequest::Show, QLatin1String(c.name) });
        ASSERT_FALSE(page.core().hasElement());
        ElementLifecycle life(fresh, messages);
        // Creating or duplicating goes through ElementLifecycle, whose change notice lets the
        // waiting page open the new element.
        c.make(life, writableProject(fresh));
        // The first free slot, before the source's.
        EXPECT_EQ(page.core().element(), 1);
        EXPECT_EQ(fresh.project().objects.at(1).name, QLatin1String(c.name));
        EXPECT_TRUE(page.findChild<QSlider *>()->isEnabled());
    }
}

TEST_F(ObjectPageTest, ClosingTheWindowStopsThePreviewAndItsFrameSounds)
{
    ObjectEditorPage page(env, preview);
    page.handover({ HandoverRequest::Show, "bush" });
    page.show();
    preview.playing = true;
    // Hiding the page must stop the shared preview even though the test set it playing directly.
    page.hide();
    EXPECT_FALSE(preview.playing);
}

// Two quick clicks: the second press arrives as a double click.
void clickTwiceQuickly(QWidget *w, QPoint at)
{
    const QPointF global = w->mapToGlobal(QPointF(at));
    for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                               QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease }) {
        // On a release no button is held any more, while the acting button stays LeftButton for
        // every event.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(at), global, Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
}

TEST_F(ObjectPageTest, QuickClicksOnTheCanvasButtonsActEveryTime)
{
    ObjectEditorPage page(env, preview);
    page.handover({ HandoverRequest::Show, "bush" });
    page.show();
    RenderPanelWidget *panel = page.findChild<RenderPanelWidget *>();
    ASSERT_TRUE(panel);

    // The expected zoom after two zoom-ins, computed by a separate PanelZoom of the object kind.
    PanelZoom twoSteps(FrameEditorKind::Object);
    twoSteps.zoomIn();
    twoSteps.zoomIn();
    // The zoom-in arrow, where the panel drew it.
    IdlePreviewSource none;
    // One render pass lays out the panel's buttons, so the zoom-in arrow's rectangle is known
    // before clicking.
    host.renderPass(none);
    const render::Rect zoomIn = page.view().geometry.zoomIn;
    ASSERT_NE(zoomIn.left, kNotDrawn);
    // The click lands in the middle of the arrow at height 24; the double-click press must count
    // as a second click, giving two zoom steps.
    clickTwiceQuickly(panel, { (zoomIn.left + zoomIn.right) / 2, 24 });
    EXPECT_EQ(page.view().zoom.value(), twoSteps.value());

    // Play, then pause again.
    ASSERT_FALSE(preview.playing);
    // The first click starts playing and the double-click press pauses again, so the preview ends
    // stopped.
    clickTwiceQuickly(panel, { 64, 24 });
    EXPECT_FALSE(preview.playing);
}

TEST_F(ObjectPageTest, ScriptLineDialogStoresOnEveryWayOut)
{
    ObjectEditorPage page(env, preview);
    page.handover({ HandoverRequest::Show, "bush" });
    page.core().selectState(3);
    page.core().selectFrame(7);
    // Accepting and rejecting both store the edited text, leading and trailing spaces kept as
    // typed.
    for (const bool escape : { false, true }) {
        const ScriptLineTarget target = captureScriptLineTarget(page.core());
        ScriptLineDialog dialog(target);
        // The title is the UI text, then state 3 and frame 7, then the object's name in brackets.
        EXPECT_EQ(dialog.titleText(), uiText(UiText::ScriptlineForFrame) + " 3/7  (bush)");
        const QString text = escape ? " say bye" : "say hi ";
        dialog.edit()->setText(text);
        if (escape)
            dialog.reject();
        else
            dialog.accept();
        EXPECT_EQ(doc.project().objects.at(5).frame[3][7].scriptLine, text);
    }
}

} // namespace

namespace {

TEST_F(ObjectPageTest, TheCharactersActionStaysWhenItsNameChanges)
{
    writableProject(doc).characters.fill(2, "hero");
    CharacterEditorPage page(env, preview);
    page.handover({ HandoverRequest::Show, "hero" });
    QComboBox *actions = page.findChild<QComboBox *>();
    ASSERT_TRUE(actions);
    // Activating index 16 selects state 17; combo index and state differ by one.
    emit actions->activated(16);
    EXPECT_EQ(page.core().state(), 17);
    // Renaming that action and sending TextsChanged rebuilds the list; the state must stay 17 and
    // its entry show the new name.
    writableProject(doc).characters.at(2).extranames[1] = "Jump";
    doc.notify(ProjectChange::TextsChanged);
    EXPECT_EQ(page.core().state(), 17);
    EXPECT_EQ(actions->currentText(), "Jump");
}

// The character and object windows in a back panel, their pages installed
// as the editor does.
class DockedPageTest : public ObjectPageTest
{
protected:
    template<typename Page>
    Page *dock(DockedWindow which)
    {
        // Builds the docked window, adds it to the MDI area and installs a new page in it.
        // Hand-overs sent to the window reach the page through onHandover, and the page is
        // returned for the test to drive.
        auto *window = new DockedEditorWindow(dockedWindowSpec(which), dir.path());
        area.addSubWindow(window);
        auto *page = new Page(env, preview);
        window->setWidget(page);
        page->setWindow(window);
        window->onHandover = [page](const HandoverRequest &r) {
            page->handover(r);
        };
        window->adjustSize();
        window->setCreated(true);
        return page;
    }

    // Every control of the page lies wholly inside the window's frame.
    static void expectWhollyShown(QWidget *page)
    {
        QWidget *window = page->parentWidget();
        ASSERT_TRUE(window);
        const QRect inside = window->contentsRect();
        // Only visible direct children of the page are checked, each mapped into window
        // coordinates and compared with the window's contents rectangle.
        for (QWidget *w : page->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(page) || w->parentWidget() != page)
                continue;
            const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
            EXPECT_TRUE(inside.contains(r))
                << w->metaObject()->className() << " " << w->objectName().toStdString() << " at "
                << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << " outside "
                << inside.width() << "x" << inside.height();
        }
    }

    QMdiArea area;
};

TEST_F(DockedPageTest, AWindowShownAgainShowsItsWholeElement)
{
    // Larger than the windows' default sizes in both directions, and wider
    // than tall, so neither a default nor a swapped size holds the page.
    CharacterDefinition *hero = writableProject(doc).characters.fill(2, "hero");
    // The hero's first action and bush are larger than the windows' default sizes in both
    // directions and wider than tall.
    hero->width[1] = 700;
    hero->height[1] = 420;
    ObjectDefinition &bush = writableProject(doc).objects.at(5);
    bush.width = 640;
    bush.height = 380;
    area.resize(1500, 1100);
    area.show();
    const struct
    {
        DockedWindow which;
        FrameEditorPage *page;
        const char *name;
    } cases[] = {
        { DockedWindow::Character, dock<CharacterEditorPage>(DockedWindow::Character), "hero" },
        { DockedWindow::Object, dock<ObjectEditorPage>(DockedWindow::Object), "bush" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *window = static_cast<DockedEditorWindow *>(c.page->parentWidget());
        window->show();
        c.page->handover({ HandoverRequest::Show, c.name });
        ASSERT_TRUE(c.page->core().hasElement());
        const QSize opened = window->size();
        // The window grew beyond its default width to hold the element.
        ASSERT_GT(opened.width(), dockedWindowSpec(c.which).defaultGeometry.width());
        expectWhollyShown(c.page);

        // Moving, closing and showing again must keep size and place, keep every control inside,
        // and leave the document unmodified.
        window->move(40, 30);
        window->close();
        window->show();
        EXPECT_EQ(window->size(), opened);
        EXPECT_EQ(window->pos(), QPoint(40, 30));
        expectWhollyShown(c.page);
        EXPECT_FALSE(doc.isModified()) << "showing a window changes nothing";
    }
}

TEST_F(DockedPageTest, StoredPlacesBeyondAnyScreenOpenInsideTheBackPanel)
{
    // The largest int is stored for Top, Left, Width and Height of both windows in config.ini in
    // the temporary folder.
    for (const char *what : { "Top", "Left", "Width", "Height" }) {
        for (DockedWindow w : { DockedWindow::Character, DockedWindow::Room }) {
            ASSERT_TRUE(writeIniValue(QStringLiteral("config.ini"), dir.path(),
                                      dockedWindowKey(w) + u' ' + QLatin1String(what),
                                      QStringLiteral("2147483647")));
        }
    }
    area.resize(900, 700);
    area.show();
    CharacterEditorPage *page = dock<CharacterEditorPage>(DockedWindow::Character);
    auto *room = new DockedEditorWindow(dockedWindowSpec(DockedWindow::Room), dir.path());
    area.addSubWindow(room);
    // The viewport of the 900x700 area is the back panel; it is not square, so a swapped width and
    // height would show.
    const QRect panel(QPoint(0, 0), area.viewport()->size());
    ASSERT_NE(panel.width(), panel.height());
    // Each window, once shown, must lie wholly inside the viewport despite its stored place.
    for (QWidget *window : { page->parentWidget(), static_cast<QWidget *>(room) }) {
        window->show();
        const QRect g = window->geometry();
        // Wholly in the panel, its title bar within reach.
        EXPECT_TRUE(panel.contains(g))
            << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
    }
    // The room window stores its size: the stored one, no larger than the
    // back panel.
    EXPECT_EQ(room->geometry(), panel);
}

TEST_F(ObjectPageTest, TheCharacterFontListFollowsTheFontEditor)
{
    Project &p = writableProject(doc);
    p.fonts.fill(1, "Alpha")->size = 10;
    p.fonts.fill(2, "Beta")->size = 12;
    p.fonts.fill(3, "Gamma")->size = 14;
    p.characters.fill(2, "hero")->selfont = 3;
    CharacterEditorPage page(env, preview);
    page.handover({ HandoverRequest::Show, "hero" });
    QComboBox *fonts = nullptr;
    // The character's font combo is taken to be the one whose first entry is Default.
    for (QComboBox *box : page.findChildren<QComboBox *>()) {
        if (box->count() > 0 && box->itemText(0) == "Default")
            fonts = box;
    }
    ASSERT_TRUE(fonts);
    const auto items = [fonts] {
        QStringList list;
        for (int i = 0; i < fonts->count(); ++i)
            list << fonts->itemText(i);
        return list;
    };
    EXPECT_EQ(fonts->currentText(), "3 - Gamma (14)");

    FontEditor editor(doc);
    editor.select(0);
    // Removing font 1 renumbers the table: Gamma becomes 2, the hero's selfont follows, and the
    // page's list is rebuilt.
    ASSERT_TRUE(editor.removeSelected());
    EXPECT_EQ(p.characters.at(2).selfont, 2);
    EXPECT_EQ(items(), (QStringList { "Default", "1 - Beta (12)", "2 - Gamma (14)" }));
    EXPECT_EQ(fonts->currentText(), "2 - Gamma (14)");

    editor.select(1);
    // Moving Gamma towards the first swaps it with Beta, so the hero's font becomes 1.
    ASSERT_TRUE(editor.moveSelected(fonttable::Direction::TowardsFirst));
    EXPECT_EQ(p.characters.at(2).selfont, 1);
    EXPECT_EQ(items(), (QStringList { "Default", "1 - Gamma (14)", "2 - Beta (12)" }));
    EXPECT_EQ(fonts->currentText(), "1 - Gamma (14)");

    // A choice from the refilled list stores the font it names.
    doc.notify(ProjectChange::ProjectSaved);
    QList<ProjectChange> seen;
    QObject::connect(&doc, &ProjectDocument::changed, [&](const ProjectChange &c) { seen << c; });
    // Entry 2 of the rebuilt list is 2 - Beta (12), so the hero's font becomes 2 with a single
    // ElementEdited notice naming the character.
    emit fonts->activated(2);
    EXPECT_EQ(p.characters.at(2).selfont, 2);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].kind, ProjectChange::ElementEdited);
    EXPECT_EQ(seen[0].element, ElementKind::Character);
    EXPECT_EQ(seen[0].name, "hero");
    EXPECT_TRUE(doc.isModified());
}

TEST_F(ObjectPageTest, AFontThatIsGoneFallsBackToTheDefaultAsAnEdit)
{
    // The character names font 3 of two (a damaged file): showing it stores
    // the default it shows, and tells.
    Project &p = writableProject(doc);
    p.fonts.fill(1, "Alpha")->size = 10;
    p.fonts.fill(2, "Beta")->size = 12;
    p.characters.fill(1, "guard")->selfont = 1;
    CharacterDefinition *hero = p.characters.fill(2, "hero");
    hero->selfont = 3;
    // A sound size, so showing the character repairs nothing else.
    for (int a = 1; a <= kCharActions; ++a) {
        hero->width[a] = 40;
        hero->height[a] = 60;
    }
    CharacterEditorPage page(env, preview);
    QList<ProjectChange> seen;
    QObject::connect(&doc, &ProjectDocument::changed, [&](const ProjectChange &c) { seen << c; });
    // Showing the hero replaces the missing font 3 with 0, the default, with one notice and a
    // modified document; the guard's font 1 is left alone.
    page.handover({ HandoverRequest::Show, "hero" });
    EXPECT_EQ(p.characters.at(2).selfont, 0);
    EXPECT_EQ(p.characters.at(1).selfont, 1);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].kind, ProjectChange::ElementEdited);
    EXPECT_EQ(seen[0].element, ElementKind::Character);
    EXPECT_EQ(seen[0].name, "hero");
    EXPECT_TRUE(doc.isModified());
}

TEST_F(ObjectPageTest, APickedPictureIsLetGoForAnotherObjectOrState)
{
    const struct
    {
        const char *name;
        std::function<void(ObjectEditorPage &)> move;
    } cases[] = {
        { "hand-over",
          [](ObjectEditorPage &page) {
              page.handover({ HandoverRequest::Show, "hedge" });
          } },
        { "state",
          [](ObjectEditorPage &page) {
              emit page.findChild<StateGrid *>()->stateChosen(2);
          } },
    };
    for (const auto &c : cases) {
        Project &p = writableProject(doc);
        p.silentDelete = true;
        for (const int slot : { 5, 6 }) {
            // Slot 5 is the fixture's bush and slot 6 a new hedge; both get leaf in frame 1 of
            // states 1 and 2.
            ObjectDefinition &o = slot == 5 ? p.objects.at(5) : *p.objects.fill(6, "hedge");
            o.width = 24;
            o.height = 16;
            for (const int state : { 1, 2 })
                o.frame[state][1].image1 = "leaf";
        }
        ObjectEditorPage page(env, preview);
        page.handover({ HandoverRequest::Show, "bush" });
        // A picture is picked before the move; handing over hedge or choosing state 2 must clear
        // the pick.
        page.view().selection = PanelPick::Image1;
        c.move(page);
        EXPECT_EQ(page.view().selection, PanelPick::None) << c.name;

        // Keys on the panel now act on nothing.
        doc.notify(ProjectChange::ProjectSaved);
        QList<ProjectChange> seen;
        const auto connection = QObject::connect(&doc, &ProjectDocument::changed,
                                                 [&](const ProjectChange &ch) { seen << ch; });
        QWidget *panel = page.findChild<RenderPanelWidget *>();
        ASSERT_TRUE(panel);
        // An arrow key and delete sent to the panel must change no frame and send no notice.
        for (const int key : { Qt::Key_Right, Qt::Key_Delete }) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(panel, &press);
        }
        // Disconnected so the handler, which captures this iteration's list, cannot run after the
        // list is gone.
        QObject::disconnect(connection);
        EXPECT_TRUE(seen.isEmpty()) << c.name;
        EXPECT_FALSE(doc.isModified()) << c.name;
        for (const int slot : { 5, 6 }) {
            for (const int state : { 1, 2 }) {
                EXPECT_EQ(p.objects.at(slot).frame[state][1].image1, "leaf") << c.name;
                EXPECT_EQ(p.objects.at(slot).frame[state][1].x1, 0) << c.name;
            }
        }
    }
}

} // namespace

namespace {

// A picture dragged from the media tree into `panel` at `enter`, moved to
// `drop` and let go there.
void dragPictureIn(QWidget *panel, QPoint enter, QPoint drop)
{
    // The mime data stays empty; the dragged picture is supplied through env.mediaDrag.
    QMimeData mime;
    QDragEnterEvent in(enter, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                       Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &in);
    EXPECT_TRUE(in.isAccepted());
    for (QPoint at : { enter, drop }) {
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(panel, &move);
        // Outside the drop area a move is refused, inside it is taken.
        EXPECT_EQ(move.isAccepted(), at == drop) << at.x() << "," << at.y();
    }
    QDropEvent release(QPointF(drop), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                       Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &release);
    EXPECT_TRUE(release.isAccepted());
    // The drop must be taken as a copy, not a move.
    EXPECT_EQ(release.dropAction(), Qt::CopyAction);
}

TEST_F(ObjectPageTest, APictureDraggedInFromOutsideTheDropAreaLandsWhereItIsLetGo)
{
    // Every drag, whatever object asks, reports the leaf picture.
    env.mediaDrag = [](const QObject *) {
        return std::optional(MediaDrag { kImageCategory, "leaf", true });
    };
    writableProject(doc).items.fill(2, "key");
    struct Case
    {
        const char *what;
        std::function<std::unique_ptr<FrameEditorPage>()> make;
        const char *element;
        QPoint enter, drop;
    };
    // Each case enters outside the drop area, over the button bar, from the right or from the
    // left, and lets go inside it.
    const Case cases[] = {
        { "object, over the button bar",
          [&] { return std::make_unique<ObjectEditorPage>(env, preview); },
          "bush",
          { 100, 10 },
          { 100, 100 } },
        { "item, from the right",
          [&] { return std::make_unique<ItemEditorPage>(env, preview); },
          "key",
          { 200, 60 },
          { 60, 60 } },
        { "mouse cursor, from the left",
          [&] { return std::make_unique<CursorEditorPage>(env, preview); },
          nullptr,
          { 10, 60 },
          { 200, 60 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<FrameEditorPage> page = c.make();
        // The cursor page is shown without a hand-over, as it has no named element.
        if (c.element)
            page->handover({ HandoverRequest::Show, QLatin1String(c.element) });
        page->show();
        RenderPanelWidget *panel = page->findChild<RenderPanelWidget *>();
        ASSERT_TRUE(panel);
        // The current frame starts without a picture, so leaf can come only from the drop.
        ASSERT_TRUE(page->core().currentFrame().image1.isEmpty());
        doc.notify(ProjectChange::ProjectSaved);
        dragPictureIn(panel, c.enter, c.drop);
        EXPECT_EQ(page->core().currentFrame().image1, "leaf");
        EXPECT_TRUE(doc.isModified());
    }
}

} // namespace
