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

using namespace bramblet;

namespace {
class SilentVideo : public VideoBackend
{
public:
    bool load(const QString &) override { return true; }
    void play() override { }
    void stop() override { }
    void clear() override { }
    void setVisible(bool) override { }
};

// A preview window in a back panel, over a project of its own, with the
// kind of media the media tree has selected.
class PreviewWindowTest : public testing::Test
{
protected:
    PreviewWindow *make(MediaKind selected)
    {
        PreviewWindow::Context context;
        context.project = &project;
        context.messages = &messages;
        context.autoplay = &autoplay;
        context.selectedKind = [selected] {
            return std::optional<MediaKind>(selected);
        };
        context.video = &video;
        area.resize(1000, 800);
        auto *w = new PreviewWindow(dockedWindowSpec(DockedWindow::Preview), dir.path(), nullptr,
                                    context);
        area.addSubWindow(w);
        area.show();
        return w;
    }

    QTemporaryDir dir;
    Project project;
    RecordingMessages messages;
    SilentVideo video;
    bool autoplay = false;
    QMdiArea area;
};
} // namespace

TEST_F(PreviewWindowTest, PollsWhileVisibleAndShowsWhatTheMediaTreeHandsOver)
{
    const QString png = dir.filePath(QStringLiteral("intro.png"));
    QImage(640, 480, QImage::Format_RGB32).save(png);
    project.imagePool.fill(1, QStringLiteral("intro.png"))->folder = png;
    PreviewWindow *w = make(MediaKind::Images);
    w->hide();

    handovers().write(HandoverSlot::Media, QStringLiteral("intro.png"));
    w->poll();
    EXPECT_EQ(handovers().media, QStringLiteral("intro.png")) << "hidden: the request waits";

    w->show();
    w->poll();
    EXPECT_TRUE(handovers().media.isEmpty());
    EXPECT_EQ(w->infoLabel()->text(), QStringLiteral("intro.png (640*480)"));
    EXPECT_FALSE(w->noObjectLabel()->isVisible());
    EXPECT_FALSE(w->pictureLabel()->pixmap().isNull());
    EXPECT_FALSE(w->playButton()->isVisible());

    handovers().write(HandoverSlot::Media, Handovers::kFree);
    w->poll();
    EXPECT_TRUE(w->noObjectLabel()->isVisible());
    EXPECT_TRUE(w->infoLabel()->text().isEmpty());
    EXPECT_TRUE(w->pictureLabel()->pixmap().isNull());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(PreviewWindowTest, APlayRequestLastsOnePollAlsoWhenNothingWasAsked)
{
    PreviewWindow *w = make(MediaKind::Sounds);
    w->show();
    handovers().write(HandoverSlot::Media, QString());

    // A double click on a folder arms the preview and asks for nothing.
    autoplay = true;
    w->poll();
    EXPECT_FALSE(autoplay);

    // A missing sound keeps the request armed for its own poll only.
    autoplay = true;
    handovers().write(HandoverSlot::Media, QStringLiteral("gone"));
    w->poll();
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(autoplay);
    w->poll();
    EXPECT_FALSE(autoplay);

    // Hidden, the preview does not poll and leaves the flag alone.
    w->hide();
    autoplay = true;
    w->poll();
    EXPECT_TRUE(autoplay);
}

TEST_F(PreviewWindowTest, ALongInformationLineShowsWhole)
{
    const QString broken = dir.filePath(QStringLiteral("a rather long picture name.png"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture at all");
    f.close();
    project.imagePool.fill(1, QStringLiteral("a rather long picture name.png"))->folder = broken;
    PreviewWindow *w = make(MediaKind::Images);
    w->show();
    handovers().write(HandoverSlot::Media, QStringLiteral("a rather long picture name.png"));
    w->poll();
    QLabel *info = w->infoLabel();
    ASSERT_TRUE(info->text().startsWith(QStringLiteral("a rather long picture name.png - ")));
    const QRect needed = info->fontMetrics().boundingRect(
        QRect(0, 0, info->width(), 1000), Qt::AlignCenter | Qt::TextWordWrap, info->text());
    EXPECT_LE(needed.width(), info->width());
    EXPECT_LE(needed.height(), info->height());
    EXPECT_LE(info->geometry().right(), info->parentWidget()->width());
}
