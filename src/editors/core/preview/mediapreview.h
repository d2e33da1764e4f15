#pragma once

#include "model/data/records.h"
#include "model/document/handover.h"
#include "platform/audio/audiosystem.h"

#include <QImage>
#include <QString>

#include <optional>

namespace bramblet {

class Messages;
class VideoBackend;
struct Project;

// What the preview does with a file, told by its kind and by the last three
// characters of its name.
enum class PreviewSource {
    Nothing, // an extension the preview does not play or show
    Stream, // a sound, played once
    LoopingStream, // music, played round and round
    Module, // a music module
    Video,
    Picture,
};

// The media kind the media tree's node picture stands for: 2 music,
// 6 sound, 20 video, 4 picture; none for anything else (folders).
std::optional<MediaKind> previewKindOfImageIndex(int imageIndex);

// The last three characters of a file name, ASCII lower-cased (".xm" keeps
// its dot).
QString previewExtension(const QString &fileName);

PreviewSource previewSourceFor(MediaKind kind, const QString &fileName);

// What the preview window shows.
struct PreviewView
{
    bool noObject = true; // the centred "No Object"
    QImage picture; // null: none
    QString info; // the one-line information text
    bool buttons = false; // play and stop
};

// The media preview without its window: carries out the media tree's
// requests, plays and stops. Sound goes through the audio system (none:
// silent), videos through the video back end.
class MediaPreview
{
public:
    MediaPreview(const Project &project, Messages &messages, audio::AudioSystem *audio,
                 VideoBackend *video);
    ~MediaPreview();

    // Carries out one request from the hand-over string, with the kind of
    // the entry and whether what it loads plays at once.
    void carryOut(const HandoverRequest &request, const MediaRequest &media);

    void play();
    void stop();
    // A click on the playing video stops it and hides it.
    void videoClicked();
    // Frees the stream and the module and closes the video.
    void stopAll();
    // The window was hidden: the sound and the music stop but stay loaded,
    // so Play starts them again once it is shown; the video is closed.
    void windowClosed();

    const PreviewView &view() const { return m_view; }
    audio::Handle stream() const { return m_stream; }
    audio::Handle module() const { return m_module; }
    bool hasModule() const { return m_isModule; }
    bool hasVideo() const { return m_isVideo; }

private:
    void clearView();
    void closeVideo();
    void loadSound(const QString &path, PreviewSource source, bool autoplay);
    void loadVideo(const QString &path, bool autoplay);
    void loadPicture(const QString &path, const QString &fileName);

    const Project &m_project;
    Messages &m_messages;
    audio::AudioSystem *m_audio;
    VideoBackend *m_video;
    PreviewView m_view;
    audio::Handle m_stream = 0;
    audio::Handle m_module = 0;
    bool m_isModule = false;
    bool m_isVideo = false;
};

} // namespace bramblet
