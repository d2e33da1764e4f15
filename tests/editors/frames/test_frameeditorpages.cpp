#include "editors/core/fonts/fonteditor.h"
#include "editors/frames/framegrids.h"
#include "editors/frames/scriptlinedialog.h"
#include "editors/frames/smallpages.h"
#include "editors/frames/twopicturepage.h"
#include "editors/renderpanel.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/projectreset.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "projectfile/projectfile.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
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
        setUiLanguage("EN");
        resetProject(doc);
        doc.project().gameSettings.backups = false;
        doc.project().gameSettings.fitImages = true;
        for (const auto &[name, colour] :
             { std::pair { "leaf", Qt::green }, std::pair { "twig", Qt::red } }) {
            QImage image(24, 16, QImage::Format_ARGB32);
            image.fill(colour);
            const QString path = dir.filePath(QLatin1String(name) + ".png");
            ASSERT_TRUE(image.save(path));
            doc.project()
                .imagePool.fill(doc.project().imagePool.firstFree(), QLatin1String(name))
                ->folder = path;
        }
        doc.project().objects.fill(5, "bush");
        ASSERT_TRUE(host.initialise(QStringLiteral(BRAMBLET_SOURCE_DIR "/src/resources/datfiles"),
                                    false, nullptr));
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
    ObjectDefinition &bush = doc.project().objects.at(5);
    EXPECT_EQ(bush.width, 24);
    EXPECT_EQ(bush.height, 16);
    page.core().selectFrame(3);
    page.view().selection = PanelPick::Image2;
    page.view().nudgePicked(1, 0);
    page.findChild<QSlider *>()->setValue(3);
    EXPECT_TRUE(doc.isModified());
    const ObjectDefinition before = bush;

    ProjectFile file(doc, messages, dir.path());
    doc.session().projectFolder = dir.path();
    doc.project().gameSettings.projectName = "Garden";
    ASSERT_TRUE(file.save()) << messages.lastText().toStdString();

    ProjectDocument reopened;
    ProjectFile opener(reopened, messages, dir.path());
    ASSERT_TRUE(opener.open(QDir(dir.path()).filePath("Garden.adv")))
        << messages.lastText().toStdString();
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
    page.handover({ HandoverRequest::Show, "nothing by that name" });
    EXPECT_FALSE(page.core().hasElement());
    EXPECT_FALSE(page.findChild<QSlider *>()->isEnabled());
    EXPECT_FALSE(page.findChild<FrameGrid *>()->isEnabled());
}

TEST_F(ObjectPageTest, ANameAskedForDuringItsRenameOpensOnceTheRenameLands)
{
    ObjectEditorPage page(env, preview);
    page.handover({ HandoverRequest::Show, "hedge" });
    EXPECT_FALSE(page.core().hasElement());
    doc.project().objects.setKey(5, "hedge");
    doc.notify(ProjectChange::ofElement(ProjectChange::ElementRenamed, ElementKind::Object, "hedge",
                                        "bush"));
    EXPECT_EQ(page.core().element(), 5);
    EXPECT_TRUE(page.findChild<QSlider *>()->isEnabled());
}

TEST_F(ObjectPageTest, ClosingTheWindowStopsThePreviewAndItsFrameSounds)
{
    ObjectEditorPage page(env, preview);
    page.handover({ HandoverRequest::Show, "bush" });
    page.show();
    preview.playing = true;
    page.hide();
    EXPECT_FALSE(preview.playing);
}

// Two quick clicks: the second press arrives as a double click.
void clickTwiceQuickly(QWidget *w, QPoint at)
{
    const QPointF global = w->mapToGlobal(QPointF(at));
    for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                               QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease }) {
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

    PanelZoom twoSteps(FrameEditorKind::Object);
    twoSteps.zoomIn();
    twoSteps.zoomIn();
    clickTwiceQuickly(panel, { 164, 24 }); // the zoom-in arrow
    EXPECT_EQ(page.view().zoom.value(), twoSteps.value());

    // Play, then pause again.
    ASSERT_FALSE(preview.playing);
    clickTwiceQuickly(panel, { 64, 24 });
    EXPECT_FALSE(preview.playing);
}

TEST_F(ObjectPageTest, ScriptLineDialogStoresOnEveryWayOut)
{
    ObjectEditorPage page(env, preview);
    page.handover({ HandoverRequest::Show, "bush" });
    page.core().selectState(3);
    page.core().selectFrame(7);
    for (const bool escape : { false, true }) {
        const ScriptLineTarget target = captureScriptLineTarget(page.core());
        ScriptLineDialog dialog(target);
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
    doc.project().characters.fill(2, "hero");
    CharacterEditorPage page(env, preview);
    page.handover({ HandoverRequest::Show, "hero" });
    QComboBox *actions = page.findChild<QComboBox *>();
    ASSERT_TRUE(actions);
    emit actions->activated(16);
    EXPECT_EQ(page.core().state(), 17);
    doc.project().characters.at(2).extranames[1] = "Jump";
    doc.notify(ProjectChange::TextsChanged);
    EXPECT_EQ(page.core().state(), 17);
    EXPECT_EQ(actions->currentText(), "Jump");
}

TEST_F(ObjectPageTest, TheCharacterFontListFollowsTheFontEditor)
{
    Project &p = doc.project();
    p.fonts.fill(1, "Alpha")->size = 10;
    p.fonts.fill(2, "Beta")->size = 12;
    p.fonts.fill(3, "Gamma")->size = 14;
    p.characters.fill(2, "hero")->selfont = 3;
    CharacterEditorPage page(env, preview);
    page.handover({ HandoverRequest::Show, "hero" });
    QComboBox *fonts = nullptr;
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
    ASSERT_TRUE(editor.removeSelected());
    EXPECT_EQ(p.characters.at(2).selfont, 2);
    EXPECT_EQ(items(), (QStringList { "Default", "1 - Beta (12)", "2 - Gamma (14)" }));
    EXPECT_EQ(fonts->currentText(), "2 - Gamma (14)");

    editor.select(1);
    ASSERT_TRUE(editor.moveSelected(fonttable::Direction::TowardsFirst));
    EXPECT_EQ(p.characters.at(2).selfont, 1);
    EXPECT_EQ(items(), (QStringList { "Default", "1 - Gamma (14)", "2 - Beta (12)" }));
    EXPECT_EQ(fonts->currentText(), "1 - Gamma (14)");

    // A choice from the refilled list stores the font it names.
    doc.notify(ProjectChange::ProjectSaved);
    QList<ProjectChange> seen;
    QObject::connect(&doc, &ProjectDocument::changed, [&](const ProjectChange &c) { seen << c; });
    emit fonts->activated(2);
    EXPECT_EQ(p.characters.at(2).selfont, 2);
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
        Project &p = doc.project();
        p.silentDelete = true;
        for (const int slot : { 5, 6 }) {
            ObjectDefinition &o = slot == 5 ? p.objects.at(5) : *p.objects.fill(6, "hedge");
            o.width = 24;
            o.height = 16;
            for (const int state : { 1, 2 })
                o.frame[state][1].image1 = "leaf";
        }
        ObjectEditorPage page(env, preview);
        page.handover({ HandoverRequest::Show, "bush" });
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
        for (const int key : { Qt::Key_Right, Qt::Key_Delete }) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(panel, &press);
        }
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
    EXPECT_EQ(release.dropAction(), Qt::CopyAction);
}

TEST_F(ObjectPageTest, APictureDraggedInFromOutsideTheDropAreaLandsWhereItIsLetGo)
{
    env.mediaDrag = [](const QObject *) {
        return std::optional(MediaDrag { kImageCategory, "leaf", true });
    };
    doc.project().items.fill(2, "key");
    struct Case
    {
        const char *what;
        std::function<std::unique_ptr<FrameEditorPage>()> make;
        const char *element;
        QPoint enter, drop;
    };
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
        if (c.element)
            page->handover({ HandoverRequest::Show, QLatin1String(c.element) });
        page->show();
        RenderPanelWidget *panel = page->findChild<RenderPanelWidget *>();
        ASSERT_TRUE(panel);
        ASSERT_TRUE(page->core().currentFrame().image1.isEmpty());
        doc.notify(ProjectChange::ProjectSaved);
        dragPictureIn(panel, c.enter, c.drop);
        EXPECT_EQ(page->core().currentFrame().image1, "leaf");
        EXPECT_TRUE(doc.isModified());
    }
}

} // namespace
