/*
 * Ties the editor's previews to a timer: AudioPreviewPlayer forwards stream calls to the audio
 * system and does nothing when there is none. RenderLoop owns that player and the RenderHost built
 * on it. start initialises the host before starting the timer and the elapsed clock. Each timer
 * event runs frame, which works out the due logic ticks and makes one render pass with the tick
 * source, or the idle source when none is set.
 */
#include "renderloop.h"

#include "platform/audio/audiosystem.h"

#include <algorithm>

namespace bramblet {

PreviewSoundPlayer::Stream AudioPreviewPlayer::open(const QString &path, bool loop)
{
    // Without an audio system, 0 is returned in place of a stream.
    return m_audio ? m_audio->createFileStream(path, loop ? audio::Loop : audio::NoFlags) : 0;
}

void AudioPreviewPlayer::play(Stream stream)
{
    if (m_audio)
        m_audio->play(stream, true);
}

void AudioPreviewPlayer::stop(Stream stream)
{
    if (m_audio)
        m_audio->stop(stream);
}

void AudioPreviewPlayer::release(Stream stream)
{
    if (m_audio)
        m_audio->free(stream);
}

bool AudioPreviewPlayer::isPlaying(Stream stream) const
{
    return m_audio && m_audio->isActive(stream);
}

RenderLoop::RenderLoop(audio::AudioSystem *audio, QObject *parent)
    : QObject(parent)
    , m_player(audio)
    , m_host(std::make_unique<RenderHost>(m_player))
{
    m_timer.setTimerType(Qt::PreciseTimer);
    // 1000 / 50 gives 20 ms between frames.
    m_timer.setInterval(1000 / kRate);
    connect(&m_timer, &QTimer::timeout, this, &RenderLoop::frame);
}

RenderLoop::~RenderLoop()
{
    stop();
}

bool RenderLoop::start(const QString &datfilesDir, bool lowRenderMode, QString *fault)
{
    // On failure the timer stays stopped and the fault is left for the caller.
    if (!m_host->initialise(datfilesDir, lowRenderMode, fault))
        return false;
    m_clock.start();
    // The tick count restarts together with the clock.
    m_ticksDone = 0;
    m_timer.start();
    return true;
}

void RenderLoop::stop()
{
    m_timer.stop();
}

void RenderLoop::frame()
{
    // Ticks due since the start at 50 a second; at most a few at once so a
    // long stall does not fast-forward the previews.
    const qint64 due = m_clock.elapsed() * kRate / 1000;
    // At most 5 ticks per frame. For example, at 1000 ms due is 50; with 40 done, 5 ticks run and
    // the count becomes max(45, 45) = 45.
    const int ticks = int(std::clamp<qint64>(due - m_ticksDone, 0, 5));
    // A backlog beyond 5 is dropped: with only 10 done at due 50, 5 ticks run and the count jumps
    // to max(15, 45) = 45.
    m_ticksDone = std::max(m_ticksDone + ticks, due - 5);
    if (beforeFrame)
        beforeFrame();
    // Without a tick source, the idle source answers.
    m_host->renderPass(m_source ? *m_source : m_idle, ticks);
}

} // namespace bramblet
