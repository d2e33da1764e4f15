/*
 * Tests MediaPreview, which takes handover requests naming a media pool entry and picks how to
 * show it from the media kind and the file's last three characters. The choices are a sound stream
 * played once, a looping music stream, a module, a video through a VideoBackend, a picture, or
 * nothing. FakeVideo records the backend calls in order. The fixture builds a project, files in a
 * scratch folder, an audio system without a device whose output the tests render by hand, and the
 * preview wired to all of them. The tests read back the preview's view, which audio handles stay
 * live, what Messages shows, and what closing the window does to playback.
 */
#include "editors/core/preview/mediapreview.h"
#include "editors/core/preview/videobackend.h"
#include "model/data/project.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "support/guiapp.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/wavfile.h"

using namespace bramblet;

namespace {

// Records what the preview asks of the video player.
class FakeVideo : public VideoBackend
{
public:
    // Each backend call in order. A load keeps only the last path segment, so expectations do not
    // depend on where the scratch folder lives.
    QStringList calls;
    bool visible = false;
    // What load reports back to the preview.
    bool loadable = true;
    bool load(const QString &path) override
    {
        calls << QStringLiteral("load ") + path.section(u'/', -1);
        return loadable;
    }
    void play() override { calls << QStringLiteral("play"); }
    void stop() override { calls << QStringLiteral("stop"); }
    void clear() override { calls << QStringLiteral("clear"); }
    void setVisible(bool on) override { visible = on; }
};

// A Show request naming a pool entry, as a handover would deliver it.
HandoverRequest show(const char *name)
{
    return { HandoverRequest::Show, QLatin1String(name) };
}

class MediaPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A GUI application object exists before any preview work. The audio system runs without a
        // device, so the tests pull its output with render.
        ensureGuiApplication();
        ASSERT_TRUE(audio.startWithoutDevice());
    }
    // Adds a pool entry for a file in the scratch folder.
    QString add(MediaKind kind, const char *name, const QByteArray &content = "x")
    {
        const QString path = dir.filePath(QLatin1String(name));
        // A null array writes nothing. The path then stays missing, as a pool entry whose file is
        // gone, or is left for the caller to write. The default one-byte content makes a file that
        // exists but holds no real media.
        if (!content.isNull()) {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(content);
        }
        MediaPool &pool = project.pool(kind);
        // Fills the first free slot of that kind's pool, with the name as the entry and the full
        // path in folder, so the preview reaches the file through the pool.
        pool.fill(pool.firstFree(), QLatin1String(name))->folder = path;
        return path;
    }
    QString addTone(MediaKind kind, const char *name)
    {
        // The entry is made with null content so that add writes nothing; the tone is written
        // afterwards at the same path.
        const QString path = add(kind, name, QByteArray());
        EXPECT_TRUE(testfiles::writeMonoWav(path, 44100, testfiles::sineTone(4410)));
        return path;
    }
    double pullEnergy(int frames = 2048)
    {
        // Stereo frames of two floats each. The returned sum of squares is 0.0 for silence.
        std::vector<float> out(size_t(frames) * 2);
        audio.render(out.data(), frames);
        double e = 0;
        for (float v : out)
            e += double(v) * v;
        return e;
    }

    QTemporaryDir dir;
    Project project;
    RecordingMessages messages;
    audio::AudioSystem audio;
    FakeVideo video;
    // Members are built in declaration order, so the project, messages, audio system and fake
    // video all exist before the preview that takes them.
    MediaPreview preview { project, messages, &audio, &video };
};

} // namespace

TEST(MediaPreviewDispatchTest, KindAndLastThreeCharactersPickWhatIsDone)
{
    using S = PreviewSource;
    struct Case
    {
        MediaKind kind;
        const char *file;
        S source;
    };
    // The extension decides within each kind, and its case does not matter (THEME.MP3, intro.JPE).
    // xm, it and s3m are modules while mtm is nothing. A module extension under Sounds is nothing,
    // and swf videos and tif images show nothing either.
    const Case cases[] = {
        { MediaKind::Music, "theme.ogg", S::LoopingStream },
        { MediaKind::Music, "THEME.MP3", S::LoopingStream },
        { MediaKind::Music, "theme.xm", S::Module },
        { MediaKind::Music, "theme.it", S::Module },
        { MediaKind::Music, "theme.s3m", S::Module },
        { MediaKind::Music, "theme.mtm", S::Nothing },
        { MediaKind::Sounds, "door.wav", S::Stream },
        { MediaKind::Sounds, "door.mp1", S::Stream },
        { MediaKind::Sounds, "door.xm", S::Nothing },
        { MediaKind::Videos, "intro.avi", S::Video },
        { MediaKind::Videos, "intro.swf", S::Nothing },
        { MediaKind::Images, "intro.png", S::Picture },
        { MediaKind::Images, "intro.JPE", S::Picture },
        { MediaKind::Images, "intro.gif", S::Picture },
        { MediaKind::Images, "intro.tif", S::Nothing },
    };
    for (const Case &c : cases)
        EXPECT_EQ(previewSourceFor(c.kind, QLatin1String(c.file)), c.source) << c.file;

    // previewKindOfImageIndex maps an index to the kind to preview; index 0 gives no kind.
    EXPECT_EQ(previewKindOfImageIndex(2), MediaKind::Music);
    EXPECT_EQ(previewKindOfImageIndex(6), MediaKind::Sounds);
    EXPECT_EQ(previewKindOfImageIndex(20), MediaKind::Videos);
    EXPECT_EQ(previewKindOfImageIndex(4), MediaKind::Images);
    EXPECT_EQ(previewKindOfImageIndex(0), std::nullopt);
}

TEST_F(MediaPreviewTest, SoundsPlayOnceMusicLoopsAndAutoplayStartsAtOnce)
{
    // Both entries hold the same 0.1 s tone. Only the pool they sit in decides that one plays once
    // and the other loops.
    addTone(MediaKind::Sounds, "door.wav");
    addTone(MediaKind::Music, "theme.wav");

    // The second argument is the kind and whether to autoplay. With autoplay on, the sound starts
    // at once, and the view names the file and shows the play buttons.
    preview.carryOut(show("door.wav"), { MediaKind::Sounds, true });
    EXPECT_EQ(preview.view().info, QStringLiteral("door.wav"));
    EXPECT_TRUE(preview.view().buttons);
    EXPECT_FALSE(preview.view().noObject);
    EXPECT_TRUE(audio.isActive(preview.stream()));
    EXPECT_GT(pullEnergy(), 1.0);
    // 44100 frames is one second, ten times the tone's length, so a stream played once is over by
    // then.
    pullEnergy(44100); // the 0.1 s sound has ended
    EXPECT_FALSE(audio.isActive(preview.stream()));

    preview.carryOut(show("theme.wav"), { MediaKind::Music, false });
    // Showing the music frees the sound's handle first, so the one live handle is the new music
    // stream.
    EXPECT_EQ(audio.liveHandles(), 1) << "the sound was freed";
    EXPECT_FALSE(audio.isActive(preview.stream())) << "without autoplay it waits";
    preview.play();
    // After another full second the 0.1 s tone would be long over. It still plays, so music
    // streams loop.
    pullEnergy(44100);
    EXPECT_TRUE(audio.isActive(preview.stream())) << "music goes round";
    preview.stop();
    EXPECT_EQ(pullEnergy(), 0.0);
}

TEST_F(MediaPreviewTest, ModulesUseTheModuleHandleAndOtherMusicPlaysNothing)
{
    // Chosen by extension alone: a .xm file that holds no module still takes the module path
    // rather than a stream, so stream() stays 0.
    add(MediaKind::Music, "theme.xm", "not really a module");
    add(MediaKind::Music, "theme.mtm");
    preview.carryOut(show("theme.xm"), { MediaKind::Music, false });
    EXPECT_TRUE(preview.hasModule());
    EXPECT_EQ(preview.stream(), 0u);

    // mtm music plays nothing. The module is dropped, no audio handle stays live, only the name is
    // shown, and no error message appears.
    preview.carryOut(show("theme.mtm"), { MediaKind::Music, false });
    EXPECT_FALSE(preview.hasModule());
    EXPECT_EQ(preview.view().info, QStringLiteral("theme.mtm"));
    EXPECT_EQ(audio.liveHandles(), 0);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(MediaPreviewTest, APictureStopsTheMusicAndShowsItsSize)
{
    addTone(MediaKind::Music, "theme.wav");
    const QString png = add(MediaKind::Images, "intro.png", QByteArray());
    // A real 640 x 480 image is written over the reserved path, so its size can be shown.
    // broken.png only carries a few bytes of text.
    QImage(640, 480, QImage::Format_RGB32).save(png);
    add(MediaKind::Images, "broken.png", "PNG? no");

    // The music plays when the picture is shown, and showing the picture frees the music's handle.
    preview.carryOut(show("theme.wav"), { MediaKind::Music, true });
    preview.carryOut(show("intro.png"), { MediaKind::Images, false });
    EXPECT_EQ(audio.liveHandles(), 0);
    // The info line adds the picture's width and height to its name.
    EXPECT_EQ(preview.view().info, QStringLiteral("intro.png (640*480)"));
    EXPECT_EQ(preview.view().picture.size(), QSize(640, 480));
    EXPECT_FALSE(preview.view().buttons);

    // A picture file that does not decode leaves an empty picture, not the one shown before, and
    // reports nothing.
    preview.carryOut(show("broken.png"), { MediaKind::Images, false });
    EXPECT_TRUE(preview.view().picture.isNull()) << "never the previous picture";
    EXPECT_TRUE(preview.view().info.startsWith(QStringLiteral("broken.png ")));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(MediaPreviewTest, VideosLoadPausedAndPlayOnAutoplayOrTheButton)
{
    add(MediaKind::Videos, "intro.avi");
    add(MediaKind::Videos, "intro.swf");
    // Without autoplay the backend is cleared, the file loaded, and the video kept hidden until
    // Play.
    preview.carryOut(show("intro.avi"), { MediaKind::Videos, false });
    EXPECT_TRUE(preview.hasVideo());
    EXPECT_FALSE(video.visible);
    EXPECT_EQ(video.calls, (QStringList { "clear", "load intro.avi" }));
    preview.play();
    EXPECT_TRUE(video.visible);
    EXPECT_EQ(video.calls.last(), QStringLiteral("play"));

    video.calls.clear();
    preview.carryOut(show("intro.avi"), { MediaKind::Videos, true });
    // Showing a video while one is loaded first stops and clears the old one, then clears again
    // and loads. With autoplay it then plays and shows the video.
    EXPECT_EQ(video.calls, (QStringList { "stop", "clear", "clear", "load intro.avi", "play" }));
    EXPECT_TRUE(video.visible);

    // A Flash video shows its name; play does nothing for it.
    preview.carryOut(show("intro.swf"), { MediaKind::Videos, false });
    EXPECT_FALSE(preview.hasVideo());
    EXPECT_FALSE(video.visible);
    EXPECT_EQ(preview.view().info, QStringLiteral("intro.swf"));
    video.calls.clear();
    preview.play();
    EXPECT_TRUE(video.calls.isEmpty());
}

TEST_F(MediaPreviewTest, AMissingFileIsReportedOnceAndFreeEmptiesThePreview)
{
    // The pool names gone.wav but no file is written, so the entry points at a path that does not
    // exist.
    const QString gone = add(MediaKind::Sounds, "gone.wav", QByteArray());
    addTone(MediaKind::Sounds, "door.wav");
    preview.carryOut(show("door.wav"), { MediaKind::Sounds, false });

    QString slot = QStringLiteral("gone.wav");
    // The same slot string is passed to takeHandover on three polls. The missing file must be
    // reported once, not three times.
    for (int poll = 0; poll < 3; ++poll)
        preview.carryOut(takeHandover(slot), { MediaKind::Sounds, true });
    ASSERT_EQ(messages.shown.size(), 1);
    // The message is the full path followed by the text for a missing file, shown with the error
    // caption and icon.
    EXPECT_EQ(messages.shown[0].text, gone + u' ' + uiText(UiText::DoesNotExist));
    EXPECT_EQ(messages.shown[0].caption, uiText(UiText::Error));
    EXPECT_EQ(messages.shown[0].icon, Messages::Icon::Error);
    EXPECT_EQ(audio.liveHandles(), 0) << "the earlier sound was stopped first";

    // A name the pool does not hold counts as missing too.
    preview.carryOut(show("unknown.wav"), { MediaKind::Sounds, true });
    EXPECT_EQ(messages.shown.size(), 2);

    // A Free request with an empty context clears the preview: no object, no info, no buttons.
    preview.carryOut({ HandoverRequest::Free, QString() }, {});
    EXPECT_TRUE(preview.view().noObject);
    EXPECT_TRUE(preview.view().info.isEmpty());
    EXPECT_FALSE(preview.view().buttons);
}

TEST_F(MediaPreviewTest, HidingTheWindowStopsTheSoundButKeepsItForPlayAndClosesTheVideo)
{
    addTone(MediaKind::Sounds, "door.wav");
    add(MediaKind::Videos, "intro.avi");
    preview.carryOut(show("door.wav"), { MediaKind::Sounds, true });
    const audio::Handle stream = preview.stream();
    ASSERT_TRUE(audio.isActive(stream));

    // Closing the window stops the sound but keeps its stream loaded, so Play works again once the
    // window is back.
    preview.windowClosed();
    EXPECT_FALSE(audio.isActive(stream));
    EXPECT_EQ(preview.stream(), stream) << "still loaded";
    preview.play();
    EXPECT_TRUE(audio.isActive(stream)) << "Play works after the window is shown again";

    preview.carryOut(show("intro.avi"), { MediaKind::Videos, true });
    ASSERT_TRUE(video.visible);
    video.calls.clear();
    // For a video, closing stops and clears the backend and hides it, and the preview drops the
    // video.
    preview.windowClosed();
    EXPECT_EQ(video.calls, (QStringList { "stop", "clear" }));
    EXPECT_FALSE(video.visible);
    EXPECT_FALSE(preview.hasVideo());
}
