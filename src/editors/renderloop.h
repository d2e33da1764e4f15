#pragma once

#include "editors/core/renderhost.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace bramblet {

namespace audio {
class AudioSystem;
}

// Plays the previews' sounds through the editor's audio system; without one
// everything is silent.
class AudioPreviewPlayer : public PreviewSoundPlayer
{
public:
    explicit AudioPreviewPlayer(audio::AudioSystem *audio)
        : m_audio(audio)
    {
    }
    Stream open(const QString &path, bool loop) override;
    void play(Stream stream) override;
    void stop(Stream stream) override;
    void release(Stream stream) override;
    bool isPlaying(Stream stream) const override;

private:
    audio::AudioSystem *m_audio;
};

// Runs the render host 50 times a second on the UI thread: one render pass
// per timer event and as many logic ticks as the elapsed time asks for, so
// the previews keep their pace when a frame comes late.
class RenderLoop : public QObject
{
    Q_OBJECT
public:
    explicit RenderLoop(audio::AudioSystem *audio, QObject *parent = nullptr);
    ~RenderLoop() override;

    RenderHost &host() { return *m_host; }

    // Loads the host's fonts and pictures; false (and the fault message)
    // when the editor cannot draw. Starts the timer on success.
    bool start(const QString &datfilesDir, bool lowRenderMode, QString *fault);
    void stop();

    // Who answers the tick's questions about the frame editors (not owned;
    // nullptr = nothing open).
    void setTickSource(const PreviewTickSource *source) { m_source = source; }

    // Runs at the start of every frame (settings the panels follow).
    std::function<void()> beforeFrame;

    static constexpr int kRate = 50;

private:
    void frame();

    AudioPreviewPlayer m_player;
    std::unique_ptr<RenderHost> m_host;
    const PreviewTickSource *m_source = nullptr;
    IdlePreviewSource m_idle;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_ticksDone = 0;
};

} // namespace bramblet
