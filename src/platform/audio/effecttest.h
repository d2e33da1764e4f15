#pragma once

#include "audiosystem.h"

#include <QString>

#include <memory>

namespace bramblet::audio {

// Plays a sound file through one effect so that its tail can be heard: the
// decoded file and then eight seconds of silence are pushed through the
// effect, then the stream ends. One test at a time; starting another frees
// the previous one.
class EffectTest
{
public:
    static constexpr double kSilenceSeconds = 8.0;

    explicit EffectTest(AudioSystem &audio);
    ~EffectTest();
    EffectTest(const EffectTest &) = delete;
    EffectTest &operator=(const EffectTest &) = delete;

    // Frees the previous test, then plays `path` through `effect` (none:
    // the plain file). False when the file cannot be decoded: then nothing
    // plays.
    bool start(const QString &path, std::shared_ptr<Effect> effect);
    // Frees the streams. Freeing the pushed stream waits for a running
    // stream procedure, so the decoder is never freed under its feet.
    void stop();

    bool isPlaying() const;
    // The stream that is played (0 when none), for a look from outside.
    Handle stream() const { return m_stream; }

private:
    // What the stream procedure touches on the audio thread. The UI thread
    // sets it only before the stream plays.
    struct Feed
    {
        AudioSystem *audio = nullptr;
        Handle source = 0;
        qint64 silenceFrames = 0;
    };
    static int pull(Feed &feed, int channels, float *buffer, int frames, bool &ended);

    AudioSystem &m_audio;
    Handle m_source = 0;
    Handle m_stream = 0;
    Handle m_effect = 0;
};

} // namespace bramblet::audio
