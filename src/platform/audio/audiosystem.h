#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace bramblet::audio {

// Every stream, module, push stream and effect is addressed by a handle;
// 0 is never a valid one. A call with a stale or 0 handle does nothing and
// reports failure, so callers may use a handle without testing it first.
using Handle = std::uint32_t;

enum StreamFlag : unsigned {
    NoFlags = 0,
    Loop = 1u << 0, // start over at the end instead of stopping
    Decode = 1u << 1, // not played; the caller pulls samples with decode()
};

struct StreamInfo
{
    int frequency = 0;
    int channels = 0;
    unsigned flags = NoFlags;
};

// Processing that runs on the mixing thread over a channel's interleaved
// samples at the output rate (two channels). The sound preset editor
// supplies the concrete effects.
class Effect
{
public:
    virtual ~Effect() = default;
    virtual void process(float *interleaved, int frames, int channels, int frequency) = 0;
};

// A push stream's procedure: fill up to `frames` frames of the stream's own
// format into `buffer` and return how many were written. Setting `ended`
// tells the stream that no more data follows; it then stops once what was
// returned has been played. Runs on the audio thread while the audio system
// is locked: it may call decode(), position() and isActive() of the same
// system, and must touch only state of its own otherwise.
using PushProc = std::function<int(float *buffer, int frames, bool &ended)>;

// Where mixed sound goes. The SDL output drives render() from its own
// thread; without an output the owner calls render() itself.
class AudioOutput;

// The editor's sound: file streams (WAV, Ogg Vorbis, MP3), music modules,
// push streams and effect slots, mixed to 44100 Hz stereo.
class AudioSystem
{
public:
    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem &) = delete;
    AudioSystem &operator=(const AudioSystem &) = delete;

    static constexpr int kDefaultFrequency = 44100;

    // Opens the default output device and starts playing. False when no
    // device could be opened: the system then stays silent and every later
    // call fails quietly.
    bool start(int frequency = kDefaultFrequency);
    // Runs without a device; the owner pulls the mix with render().
    bool startWithoutDevice(int frequency = kDefaultFrequency);
    bool isStarted() const;
    int frequency() const { return m_frequency; }

    // Stops the output; handles stay valid until shutdown().
    void stopOutput();
    // Stops the output and frees every handle.
    void shutdown();

    Handle createFileStream(const QString &path, unsigned flags = NoFlags);
    Handle loadModule(const QString &path, unsigned flags = NoFlags);
    Handle createPushStream(int frequency, int channels, PushProc proc);
    void free(Handle h);

    // Playing always starts from the beginning when `restart` is set.
    bool play(Handle h, bool restart = true);
    bool stop(Handle h);
    bool isActive(Handle h) const;
    StreamInfo info(Handle h) const;
    // Positions count frames of the stream's own format.
    qint64 position(Handle h) const;
    bool setPosition(Handle h, qint64 frame);
    // Pulls frames from a Decode stream; returns how many were written
    // (0 at the end).
    int decode(Handle h, float *buffer, int frames);

    // Effect slots: higher priority runs first. Returns the effect's handle.
    Handle setEffect(Handle channel, std::shared_ptr<Effect> effect, int priority = 0);
    bool removeEffect(Handle channel, Handle effect);

    // Mixes `frames` stereo frames into `out` (overwriting it).
    void render(float *out, int frames);

    int liveHandles() const;

private:
    struct Channel;
    Channel *find(Handle h) const;
    Handle add(std::unique_ptr<Channel> c);

    mutable std::recursive_mutex m_mutex;
    std::map<Handle, std::unique_ptr<Channel>> m_channels;
    std::unique_ptr<AudioOutput> m_output;
    Handle m_next = 1;
    int m_frequency = 0;
    bool m_started = false;
    std::vector<float> m_scratch;
};

} // namespace bramblet::audio
