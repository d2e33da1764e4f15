/*
 * Auditions an effect: a Decode stream reads the file, and a push stream whose procedure pulls
 * from it carries the effect and is what actually plays. Once the source is no longer active, pull
 * pads the output with zeros for kSilenceSeconds so the effect's tail rings out, then signals the
 * end. The push stream must be freed before the source.
 */
#include "effecttest.h"

#include <algorithm>
#include <cmath>

namespace bramblet::audio {

EffectTest::EffectTest(AudioSystem &audio)
    : m_audio(audio)
{
}

EffectTest::~EffectTest()
{
    stop();
}

void EffectTest::stop()
{
    // The pushed stream first: its procedure reads the decoder.
    m_audio.free(m_stream);
    m_audio.free(m_source);
    m_stream = m_source = m_effect = 0;
}

bool EffectTest::isPlaying() const
{
    return m_audio.isActive(m_stream);
}

// With kSilenceSeconds 8 at 44100 Hz, 352800 frames of zeros are handed out over successive calls
// once the file is exhausted.
int EffectTest::pull(Feed &feed, int channels, float *buffer, int frames, bool &ended)
{
    const int decoded = std::max(0, feed.audio->decode(feed.source, buffer, frames));
    // While the source reports itself active, only decoded frames are returned and no silence is
    // added.
    if (feed.audio->isActive(feed.source))
        return decoded;
    const qint64 silence = std::min<qint64>(frames - decoded, feed.silenceFrames);
    std::fill(buffer + qsizetype(decoded) * channels,
              buffer + (qsizetype(decoded) + silence) * channels, 0.0f);
    feed.silenceFrames -= silence;
    if (feed.silenceFrames > 0)
        return decoded + int(silence);
    // The last, partial stretch of silence is not delivered: the tail has
    // rung out by then.
    ended = true;
    return 0;
}

bool EffectTest::start(const QString &path, std::shared_ptr<Effect> effect)
{
    stop();
    m_source = m_audio.createFileStream(path, Decode);
    const StreamInfo info = m_audio.info(m_source);
    // On any failure stop frees whichever handle was created and clears all three.
    if (m_source == 0 || info.frequency <= 0 || info.channels <= 0) {
        stop();
        return false;
    }
    // The feed is shared with the procedure, so it lives as long as the push stream holds it;
    // channels is captured by value.
    auto feed = std::make_shared<Feed>();
    feed->audio = &m_audio;
    feed->source = m_source;
    feed->silenceFrames = qint64(std::llround(kSilenceSeconds * info.frequency));
    const int channels = info.channels;
    m_stream = m_audio.createPushStream(info.frequency, channels,
                                        [feed, channels](float *buffer, int frames, bool &ended) {
                                            return pull(*feed, channels, buffer, frames, ended);
                                        });
    if (m_stream == 0) {
        stop();
        return false;
    }
    if (effect)
        m_effect = m_audio.setEffect(m_stream, std::move(effect), 0);
    // Rewinds the source so the audition starts from the file's beginning.
    m_audio.setPosition(m_source, 0);
    m_audio.play(m_stream);
    return true;
}

} // namespace bramblet::audio
