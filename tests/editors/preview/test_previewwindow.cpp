/*
 * Checks the preview window that shows whatever media the shared handover slot names. A request
 * waits while the window is hidden and is taken, then cleared, by the next poll while the window
 * shows. The fixture builds the window over a project of its own, an audio system without a device
 * and a video backend that only records visibility, inside an MDI area so it shows like a docked
 * panel. Each test fills a pool entry pointing at a file in a temporary folder, writes a request
 * and polls. It then reads the window's labels, the audio stream and the backend's visibility.
 */
#include "editors/core/preview/videobackend.h"
#include "editors/preview/previewwindow.h"
#include "model/data/project.h"
#include "model/document/handover.h"
#include "model/texts/messages.h"

#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include "support/wavfile.h"

using namespace bramblet;

namespace {
// Plays nothing; says whether the video is shown.
class SilentVideo : public VideoBackend
{
public:
    // Changed only by setVisible, so a test reads what the preview last asked of the video.
    bool visible = false;
    bool load(const QString &) override { return true; }
    void play() override { }
    void stop() override { }
    void clear() override { }
    void setVisible(bool on) override { visible = on; }
};

// A preview window in a back panel, over a project of its own, with sound
// that goes nowhere.
class PreviewWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Handovers are global and outlive a test, so each test starts with no request left by
        // another.
        handovers() = Handovers();
        // No device is opened, yet a test can still ask the audio system whether the preview's
        // stream is active.
        ASSERT_TRUE(audio.startWithoutDevice());
    }
    PreviewWindow *make()
    {
        PreviewWindow::Context context;
        context.project = &project;
        context.messages = &messages;
        context.audio = &audio;
        context.video = &video;
        area.resize(1000, 800);
        // addSubWindow hands the window to the area, which deletes it when the fixture goes.
        auto *w = new PreviewWindow(dockedWindowSpec(DockedWindow::Preview), dir.path(), context);
        area.addSubWindow(w);
        area.show();
        return w;
    }

    // Declared first, so it is destroyed last and every file the tests write outlives the window.
    // The area is declared last, so it is destroyed first and takes the window with it before the
    // project, audio and video it points at.
    QTemporaryDir dir;
    Project project;
    RecordingMessages messages;
    audio::AudioSystem audio;
    SilentVideo video;
    QMdiArea area;
};
} // namespace

TEST_F(PreviewWindowTest, PollsWhileVisibleAndShowsWhatTheMediaTreeHandsOver)
{
    const QString png = dir.filePath(QStringLiteral("intro.png"));
    // A blank 640 by 480 picture is enough, since the info line shows only the name and these
    // dimensions.
    QImage(640, 480, QImage::Format_RGB32).save(png);
    project.imagePool.fill(1, QStringLiteral("intro.png"))->folder = png;
    PreviewWindow *w = make();
    w->hide();

    // The request carries the pool kind and whether to play, here a picture with no play.
    handovers().writeMedia(QStringLiteral("intro.png"), { MediaKind::Images, false });
    w->poll();
    EXPECT_EQ(handovers().media, QStringLiteral("intro.png")) << "hidden: the request waits";

    w->show();
    w->poll();
    // A request taken by the poll empties the slot, so it is shown once.
    EXPECT_TRUE(handovers().media.isEmpty());
    EXPECT_EQ(w->infoLabel()->text(), QStringLiteral("intro.png (640*480)"));
    EXPECT_FALSE(w->noObjectLabel()->isVisible());
    EXPECT_FALSE(w->pictureLabel()->pixmap().isNull());
    // A picture gets no play button.
    EXPECT_FALSE(w->playButton()->isVisible());

    // kFree asks for nothing to be shown, so the labels and the picture empty again, with no
    // message.
    handovers().write(HandoverSlot::Media, Handovers::kFree);
    w->poll();
    EXPECT_TRUE(w->noObjectLabel()->isVisible());
    EXPECT_TRUE(w->infoLabel()->text().isEmpty());
    EXPECT_TRUE(w->pictureLabel()->pixmap().isNull());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(PreviewWindowTest, EachRequestBringsItsKindAndWhetherItPlays)
{
    testfiles::writeMonoWav(dir.filePath(QStringLiteral("door.wav")), 44100,
                            testfiles::sineTone(44100));
    project.soundPool.fill(1, QStringLiteral("door"))->folder = dir.filePath("door.wav");
    QFile avi(dir.filePath(QStringLiteral("intro.avi")));
    ASSERT_TRUE(avi.open(QIODevice::WriteOnly));
    // SilentVideo's load returns true for any path, so one byte of content does for the backend.
    avi.write("x");
    avi.close();
    // The video bears the sound's name: only the kind tells the pools apart.
    project.videoPool.fill(2, QStringLiteral("door"))->folder = avi.fileName();
    PreviewWindow *w = make();
    w->show();

    struct Case
    {
        MediaKind kind;
        bool autoplay;
        bool soundPlays, videoShown;
    };
    // Autoplay decides whether a sound plays. Only an autoplayed video asks the backend to show.
    const Case cases[] = {
        { MediaKind::Sounds, true, true, false },
        { MediaKind::Sounds, false, false, false },
        { MediaKind::Videos, true, false, true },
        { MediaKind::Videos, false, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " autoplay " << c.autoplay);
        handovers().writeMedia(QStringLiteral("door"), { c.kind, c.autoplay });
        w->poll();
        EXPECT_TRUE(handovers().media.isEmpty());
        EXPECT_EQ(w->infoLabel()->text(),
                  c.kind == MediaKind::Sounds ? QStringLiteral("door.wav")
                                              : QStringLiteral("intro.avi"));
        // Checked after each case, so a sound left playing by an earlier case fails the next.
        EXPECT_EQ(audio.isActive(w->preview().stream()), c.soundPlays);
        EXPECT_EQ(w->preview().hasVideo(), c.kind == MediaKind::Videos);
        EXPECT_EQ(video.visible, c.videoShown);
    }
    EXPECT_TRUE(messages.shown.isEmpty());

    // A request that waits while the window is hidden keeps its own kind
    // and autoplay; the next request asks for itself only.
    w->hide();
    // Traced: the hidden poll leaves this autoplay request, the poll after show plays it, and the
    // next request without autoplay stops it.
    handovers().writeMedia(QStringLiteral("door"), { MediaKind::Sounds, true });
    w->poll();
    w->show();
    w->poll();
    EXPECT_TRUE(audio.isActive(w->preview().stream()));
    handovers().writeMedia(QStringLiteral("door"), { MediaKind::Sounds, false });
    w->poll();
    EXPECT_FALSE(audio.isActive(w->preview().stream()));

    // A plain write of the string, as project reset makes, asks for no play.
    handovers().writeMedia(QStringLiteral("door"), { MediaKind::Sounds, true });
    handovers().write(HandoverSlot::Media, QStringLiteral("door"));
    EXPECT_FALSE(handovers().mediaRequest.autoplay);
    EXPECT_EQ(handovers().mediaRequest.kind, std::nullopt);
}

TEST_F(PreviewWindowTest, ALongInformationLineShowsWhole)
{
    const QString broken = dir.filePath(QStringLiteral("a rather long picture name.png"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture at all");
    f.close();
    project.imagePool.fill(1, QStringLiteral("a rather long picture name.png"))->folder = broken;
    PreviewWindow *w = make();
    w->show();
    handovers().writeMedia(QStringLiteral("a rather long picture name.png"),
                           { MediaKind::Images, false });
    w->poll();
    QLabel *info = w->infoLabel();
    // The file is not a picture, so the line holds the name, " - " and further text, long enough
    // to need wrapping.
    ASSERT_TRUE(info->text().startsWith(QStringLiteral("a rather long picture name.png - ")));
    // A height of 1000 leaves room for any number of wrapped lines, so needed is the text's whole
    // size at the label's width.
    const QRect needed = info->fontMetrics().boundingRect(
        QRect(0, 0, info->width(), 1000), Qt::AlignCenter | Qt::TextWordWrap, info->text());
    EXPECT_LE(needed.width(), info->width());
    EXPECT_LE(needed.height(), info->height());
    EXPECT_LE(info->geometry().right(), info->parentWidget()->width());
}
