/*
 * Mixes decoded sound files, tracker modules and callback-fed streams into one stereo float signal
 * at the system rate. A Source yields frames at its own rate and channel count; a Channel turns
 * them into stereo, resamples them linearly and runs its effects. AudioSystem keeps channels in a
 * map keyed by handle, guarded by one mutex that the SDL callback also takes when it calls
 * render(). Channels flagged Decode are never mixed and are read only through decode(). start() or
 * startWithoutDevice() must come first, since creating calls return 0 until then.
 */
#include "platform/audio/audiosystem.h"

#include "sampleformat.h"

#include <QFile>

#include <SDL.h>
#include <libopenmpt/libopenmpt.hpp>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace bramblet::audio {

// Lets the system own whichever output it opened through a base pointer.
class AudioOutput
{
public:
    virtual ~AudioOutput() = default;
};

namespace {

// A source delivers frames in its own rate and channel count.
class Source
{
public:
    virtual ~Source() = default;
    virtual int frequency() const = 0;
    virtual int channels() const = 0;
    // Returns the frames written; sets `ended` when nothing more follows.
    virtual int read(float *out, int frames, bool &ended) = 0;
    // Takes a position in the source's own frames; returns false if the source cannot go there.
    virtual bool seek(qint64 frame) = 0;
    virtual qint64 tell() const = 0;
};

class SndfileSource : public Source
{
public:
    // Rejects files reporting no channels or a zero rate, values the resampling step and channel
    // indexing depend on.
    static std::unique_ptr<SndfileSource> open(const QString &path, bool loop)
    {
        SF_INFO info {};
        SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
        if (!f)
            return nullptr;
        if (info.channels < 1 || info.samplerate < 1) {
            sf_close(f);
            return nullptr;
        }
        return std::unique_ptr<SndfileSource>(new SndfileSource(f, info, loop));
    }
    ~SndfileSource() override { sf_close(m_file); }

    int frequency() const override { return m_info.samplerate; }
    int channels() const override { return m_info.channels; }
    // Fills the request across loop points: a 100-frame looping file asked for 250 gives 100,
    // wraps, 100, wraps, 50.
    int read(float *out, int frames, bool &ended) override
    {
        int done = 0;
        bool wrapped = false;
        while (done < frames) {
            const sf_count_t got =
                sf_readf_float(m_file, out + qsizetype(done) * m_info.channels, frames - done);
            if (got > 0) {
                done += int(got);
                m_pos += got;
                // Any successful read allows another wrap, so a call only stops when two empty
                // reads meet with no frames between.
                wrapped = false;
                continue;
            }
            // An empty looping file would spin forever: wrap once per call.
            if (!m_loop || wrapped || !seek(0)) {
                ended = true;
                break;
            }
            wrapped = true;
        }
        return done;
    }
    bool seek(qint64 frame) override
    {
        if (sf_seek(m_file, frame, SEEK_SET) < 0)
            return false;
        m_pos = frame;
        return true;
    }
    qint64 tell() const override { return m_pos; }

private:
    SndfileSource(SNDFILE *f, const SF_INFO &info, bool loop)
        : m_file(f)
        , m_info(info)
        , m_loop(loop)
    {
    }
    SNDFILE *m_file;
    SF_INFO m_info;
    bool m_loop;
    qint64 m_pos = 0;
};

class ModuleSource : public Source
{
public:
    // Reads the whole file; the module constructor throws on data it cannot parse, which becomes
    // nullptr. A repeat count of -1 repeats forever, 0 plays once.
    static std::unique_ptr<ModuleSource> open(const QString &path, int frequency, bool loop)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return nullptr;
        const QByteArray data = f.readAll();
        try {
            auto mod = std::make_unique<openmpt::module>(data.constData(), size_t(data.size()));
            mod->set_repeat_count(loop ? -1 : 0);
            // Renders directly at the output rate, so its channel's resampling step is 1.
            return std::unique_ptr<ModuleSource>(new ModuleSource(std::move(mod), frequency));
        } catch (const std::exception &) {
            return nullptr;
        }
    }
    int frequency() const override { return m_frequency; }
    int channels() const override { return 2; }
    int read(float *out, int frames, bool &ended) override
    {
        // Fewer frames than asked means the module has finished.
        const size_t got = m_mod->read_interleaved_stereo(m_frequency, size_t(frames), out);
        m_pos += qint64(got);
        if (got < size_t(frames))
            ended = true;
        return int(got);
    }
    bool seek(qint64 frame) override
    {
        // Frames become seconds at the render rate: 44100 frames at 44100 Hz is 1.0 s.
        m_mod->set_position_seconds(double(frame) / m_frequency);
        m_pos = frame;
        return true;
    }
    qint64 tell() const override { return m_pos; }

private:
    ModuleSource(std::unique_ptr<openmpt::module> mod, int frequency)
        : m_mod(std::move(mod))
        , m_frequency(frequency)
    {
    }
    std::unique_ptr<openmpt::module> m_mod;
    int m_frequency;
    qint64 m_pos = 0;
};

// Frames come from the caller's procedure, which also reports the end of the stream.
class PushSource : public Source
{
public:
    PushSource(int frequency, int channels, PushProc proc)
        : m_frequency(frequency)
        , m_channels(channels)
        , m_proc(std::move(proc))
    {
    }
    int frequency() const override { return m_frequency; }
    int channels() const override { return m_channels; }
    int read(float *out, int frames, bool &ended) override
    {
        if (m_ended || !m_proc) {
            ended = true;
            return 0;
        }
        bool end = false;
        // Clamped so a bad return can neither run past the buffer nor move the position backwards.
        const int got = std::clamp(m_proc(out, frames, end), 0, frames);
        m_pos += got;
        // After the end, reads return 0 without calling the procedure until seek(0).
        if (end) {
            m_ended = true;
            ended = true;
        }
        return got;
    }
    bool seek(qint64 frame) override
    {
        // A push stream cannot go back; replaying only re-arms the procedure.
        if (frame != 0)
            return false;
        m_ended = false;
        m_pos = 0;
        return true;
    }
    qint64 tell() const override { return m_pos; }

private:
    int m_frequency, m_channels;
    PushProc m_proc;
    bool m_ended = false;
    qint64 m_pos = 0;
};

class SdlOutput : public AudioOutput
{
public:
    static std::unique_ptr<SdlOutput> open(AudioSystem *system, int frequency)
    {
        // Keeps SDL from installing its own signal handlers in the host program.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return nullptr;
        auto out = std::unique_ptr<SdlOutput>(new SdlOutput(system));
        SDL_AudioSpec want {};
        want.freq = frequency;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        // Sample frames per callback.
        want.samples = 1024;
        want.callback = &SdlOutput::callback;
        // The object sits on the heap, so this pointer stays valid after the unique_ptr is
        // returned.
        want.userdata = out.get();
        SDL_AudioSpec have {};
        // The device may keep its own sample format: we convert ourselves,
        // saturating, so a loud mix clips instead of wrapping round.
        out->m_dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FORMAT_CHANGE);
        if (out->m_dev == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        // With a format outside SampleFormat, the device is reopened without format changes and
        // SDL converts from the float data written.
        const std::optional<SampleFormat> format = formatOf(have.format);
        if (!format) {
            // A layout we do not write: let SDL convert from float.
            SDL_CloseAudioDevice(out->m_dev);
            out->m_dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (out->m_dev == 0) {
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                return nullptr;
            }
        }
        out->m_format = format.value_or(SampleFormat::Float32);
        // Unpausing starts callbacks, so m_format must already be set.
        SDL_PauseAudioDevice(out->m_dev, 0);
        return out;
    }
    ~SdlOutput() override
    {
        // Closing waits for a callback that is running.
        SDL_CloseAudioDevice(m_dev);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

private:
    explicit SdlOutput(AudioSystem *system)
        : m_system(system)
    {
    }
    static std::optional<SampleFormat> formatOf(SDL_AudioFormat f)
    {
        switch (f) {
        case AUDIO_S16SYS:
            return SampleFormat::Int16;
        case AUDIO_S32SYS:
            return SampleFormat::Int32;
        case AUDIO_U8:
            return SampleFormat::UInt8;
        case AUDIO_S8:
            return SampleFormat::Int8;
        case AUDIO_F32SYS:
            return SampleFormat::Float32;
        default:
            return std::nullopt;
        }
    }
    // SDL asks for `len` bytes; e.g. 4096 bytes of Int16 are 2048 samples, 1024 stereo frames. The
    // buffer only grows and is touched only on the callback thread.
    static void callback(void *user, Uint8 *stream, int len)
    {
        auto *self = static_cast<SdlOutput *>(user);
        const size_t samples = size_t(len) / sampleBytes(self->m_format);
        if (self->m_mix.size() < samples)
            self->m_mix.resize(samples);
        // Channels are fixed at 2 in every open, so frames are half the samples.
        self->m_system->render(self->m_mix.data(), int(samples / 2));
        convertSamples(self->m_mix.data(), samples, self->m_format, stream);
    }
    AudioSystem *m_system;
    SDL_AudioDeviceID m_dev = 0;
    SampleFormat m_format = SampleFormat::Float32;
    std::vector<float> m_mix;
};

} // namespace

struct AudioSystem::Channel
{
    // A failed open gives a null source and so a null channel, which add() turns into handle 0.
    static std::unique_ptr<Channel> make(std::unique_ptr<Source> src, unsigned flags)
    {
        if (!src)
            return nullptr;
        auto c = std::make_unique<Channel>();
        c->source = std::move(src);
        c->flags = flags;
        return c;
    }

    std::unique_ptr<Source> source;
    unsigned flags = NoFlags;
    bool playing = false;
    // Set once the source reports its end; frames already buffered may still be playing.
    bool sourceEnded = false;

    // Resampling to the output rate: stereo frames read ahead of `pos`.
    std::vector<float> ahead;
    // Read position inside `ahead`, in frames; its whole part is dropped after each block.
    double pos = 0.0;
    // Scratch for one read in the source's own layout.
    std::vector<float> native;

    struct Slot
    {
        Handle handle;
        int priority;
        std::shared_ptr<Effect> effect;
    };
    std::vector<Slot> effects;

    // Needed after every seek, since buffered frames belong to the old position.
    void rewindBuffers()
    {
        ahead.clear();
        pos = 0.0;
        sourceEnded = false;
    }

    // Pulls native frames and appends them to `ahead` as stereo.
    void pull(int frames)
    {
        // Mono is copied to both sides; channels past the second are dropped.
        const int ch = source->channels();
        native.resize(size_t(frames) * size_t(ch));
        bool ended = false;
        const int got = source->read(native.data(), frames, ended);
        if (ended)
            sourceEnded = true;
        for (int i = 0; i < got; ++i) {
            const float *f = native.data() + size_t(i) * size_t(ch);
            ahead.push_back(f[0]);
            ahead.push_back(ch > 1 ? f[1] : f[0]);
        }
    }

    qint64 aheadFrames() const { return qint64(ahead.size() / 2); }

    // Produces `frames` stereo frames at `rate` into `out`; returns false
    // once the source is exhausted and everything was played.
    bool produce(float *out, int frames, int rate)
    {
        // Source frames per output frame: a 22050 Hz source at 44100 Hz gives 0.5, so 1024 frames
        // from pos 0 need ceil(512) + 2 = 514 buffered, pulled as 578 with the 64 extra.
        const double step = double(source->frequency()) / rate;
        const qint64 need = qint64(std::ceil(pos + frames * step)) + 2;
        while (aheadFrames() < need && !sourceEnded)
            pull(int(std::min<qint64>(need - aheadFrames() + 64, 16384)));
        const qint64 have = aheadFrames();
        for (int i = 0; i < frames; ++i) {
            const double p = pos + i * step;
            const qint64 i0 = qint64(p);
            const float t = float(p - double(i0));
            for (int c = 0; c < 2; ++c) {
                // Past the buffered frames the sample is silence, and the second point repeats the
                // first.
                const float a = i0 < have ? ahead[size_t(i0) * 2 + size_t(c)] : 0.0f;
                const float b = i0 + 1 < have ? ahead[size_t(i0 + 1) * 2 + size_t(c)] : a;
                out[size_t(i) * 2 + size_t(c)] = a + (b - a) * t;
            }
        }
        pos += frames * step;
        // Consumed whole frames leave the buffer and pos keeps the fraction: pos 512.5 drops 512
        // frames and becomes 0.5.
        const qint64 drop = std::min<qint64>(qint64(pos), have);
        ahead.erase(ahead.begin(), ahead.begin() + drop * 2);
        pos -= double(drop);
        return !(sourceEnded && aheadFrames() == 0);
    }
};

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem()
{
    shutdown();
}

// A second call returns true and keeps the first rate; if no device opens, the system stays
// unstarted.
bool AudioSystem::start(int frequency)
{
    if (m_started)
        return true;
    m_frequency = frequency;
    m_output = SdlOutput::open(this, frequency);
    m_started = m_output != nullptr;
    return m_started;
}

// With no device, mixing happens only when something calls render().
bool AudioSystem::startWithoutDevice(int frequency)
{
    if (m_started)
        return true;
    m_frequency = frequency;
    m_started = true;
    return true;
}

bool AudioSystem::isStarted() const
{
    return m_started;
}

void AudioSystem::stopOutput()
{
    // Closing the device waits for a running callback, which takes the
    // lock: never hold it here.
    m_output.reset();
}

// The device goes first, outside the lock; then every channel is freed and start() is needed
// again.
void AudioSystem::shutdown()
{
    stopOutput();
    std::lock_guard lock(m_mutex);
    m_channels.clear();
    m_started = false;
}

AudioSystem::Channel *AudioSystem::find(Handle h) const
{
    const auto it = m_channels.find(h);
    return it == m_channels.end() ? nullptr : it->second.get();
}

// Handles count up from m_next and skip 0, which callers take as failure.
Handle AudioSystem::add(std::unique_ptr<Channel> c)
{
    if (!c)
        return 0;
    const Handle h = m_next++;
    if (m_next == 0)
        m_next = 1;
    m_channels.emplace(h, std::move(c));
    return h;
}

Handle AudioSystem::createFileStream(const QString &path, unsigned flags)
{
    std::lock_guard lock(m_mutex);
    if (!m_started)
        return 0;
    // The Loop flag is handed to the source, which wraps itself at the end of the file.
    return add(Channel::make(SndfileSource::open(path, flags & Loop), flags));
}

Handle AudioSystem::loadModule(const QString &path, unsigned flags)
{
    std::lock_guard lock(m_mutex);
    if (!m_started)
        return 0;
    // The module renders at the output rate.
    return add(Channel::make(ModuleSource::open(path, m_frequency, flags & Loop), flags));
}

Handle AudioSystem::createPushStream(int frequency, int channels, PushProc proc)
{
    std::lock_guard lock(m_mutex);
    if (!m_started || frequency < 1 || channels < 1 || !proc)
        return 0;
    return add(
        Channel::make(std::make_unique<PushSource>(frequency, channels, std::move(proc)), NoFlags));
}

// Erasing an unknown handle does nothing.
void AudioSystem::free(Handle h)
{
    std::lock_guard lock(m_mutex);
    m_channels.erase(h);
}

// Decode channels cannot play. A restart, or resuming a channel whose source ended, rewinds to
// frame 0; a stopped channel otherwise resumes where it stopped.
bool AudioSystem::play(Handle h, bool restart)
{
    std::lock_guard lock(m_mutex);
    Channel *c = find(h);
    if (!c || (c->flags & Decode))
        return false;
    if (restart || !c->playing) {
        if (restart || c->sourceEnded) {
            if (!c->source->seek(0))
                return false;
            c->rewindBuffers();
        }
    }
    c->playing = true;
    return true;
}

bool AudioSystem::stop(Handle h)
{
    std::lock_guard lock(m_mutex);
    Channel *c = find(h);
    if (!c)
        return false;
    // Position and buffers are kept, so play() without restart continues from here.
    c->playing = false;
    return true;
}

// Decode channels count as active until their source ends, others while playing.
bool AudioSystem::isActive(Handle h) const
{
    std::lock_guard lock(m_mutex);
    const Channel *c = find(h);
    if (!c)
        return false;
    if (c->flags & Decode)
        return !c->sourceEnded;
    return c->playing;
}

StreamInfo AudioSystem::info(Handle h) const
{
    std::lock_guard lock(m_mutex);
    const Channel *c = find(h);
    if (!c)
        return {};
    return { c->source->frequency(), c->source->channels(), c->flags };
}

qint64 AudioSystem::position(Handle h) const
{
    std::lock_guard lock(m_mutex);
    const Channel *c = find(h);
    if (!c)
        return -1;
    return std::max<qint64>(0, c->source->tell() - c->aheadFrames() + qint64(c->pos));
}

bool AudioSystem::setPosition(Handle h, qint64 frame)
{
    std::lock_guard lock(m_mutex);
    Channel *c = find(h);
    if (!c || frame < 0 || !c->source->seek(frame))
        return false;
    c->rewindBuffers();
    return true;
}

// Frames come in the source's own rate and channel count, not resampled; `buffer` must hold frames
// times channels floats.
int AudioSystem::decode(Handle h, float *buffer, int frames)
{
    std::lock_guard lock(m_mutex);
    Channel *c = find(h);
    if (!c || !(c->flags & Decode) || c->sourceEnded || frames <= 0)
        return 0;
    bool ended = false;
    const int got = c->source->read(buffer, frames, ended);
    if (ended)
        c->sourceEnded = true;
    return got;
}

// Effect handles share the channel counter. Effects run in falling priority, and the stable sort
// keeps equal priorities in the order added.
Handle AudioSystem::setEffect(Handle channel, std::shared_ptr<Effect> effect, int priority)
{
    std::lock_guard lock(m_mutex);
    Channel *c = find(channel);
    if (!c || !effect)
        return 0;
    const Handle h = m_next++;
    c->effects.push_back({ h, priority, std::move(effect) });
    std::stable_sort(c->effects.begin(), c->effects.end(),
                     [](const auto &a, const auto &b) { return a.priority > b.priority; });
    return h;
}

bool AudioSystem::removeEffect(Handle channel, Handle effect)
{
    std::lock_guard lock(m_mutex);
    Channel *c = find(channel);
    if (!c)
        return false;
    const auto it = std::find_if(c->effects.begin(), c->effects.end(),
                                 [effect](const auto &s) { return s.handle == effect; });
    if (it == c->effects.end())
        return false;
    c->effects.erase(it);
    return true;
}

// The block is silenced before taking the lock, so it stays silent when nothing is started.
void AudioSystem::render(float *out, int frames)
{
    std::fill(out, out + size_t(frames) * 2, 0.0f);
    std::lock_guard lock(m_mutex);
    if (!m_started || frames <= 0)
        return;
    m_scratch.resize(size_t(frames) * 2);
    for (auto &[h, c] : m_channels) {
        if (!c->playing || (c->flags & Decode))
            continue;
        // Each channel is rendered into scratch, run through its effects at the output rate in
        // stereo, then summed.
        const bool more = c->produce(m_scratch.data(), frames, m_frequency);
        for (const auto &slot : c->effects)
            slot.effect->process(m_scratch.data(), frames, 2, m_frequency);
        for (size_t i = 0; i < m_scratch.size(); ++i)
            out[i] += m_scratch[i];
        // A finished channel has still added its last frames before it stops playing.
        if (!more)
            c->playing = false;
    }
}

// Counts channels only; effect handles are not included.
int AudioSystem::liveHandles() const
{
    std::lock_guard lock(m_mutex);
    return int(m_channels.size());
}

} // namespace bramblet::audio
