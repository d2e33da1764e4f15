/*
 * Tests AudioSystem and EffectTest by writing small sound files into a temporary directory and
 * pulling mixed output through render, so most checks need no sound device. The fixture starts the
 * system without a device. Each test creates streams by handle, plays them, renders interleaved
 * stereo and judges the result by sample energy, position and isActive. Two tests start real
 * output through SDL's dummy driver to check that stream procedures run on another thread and that
 * restarting while that thread pulls works. Handle 0 means failure throughout, and liveHandles
 * counts the handles still to be freed.
 */
#include "platform/audio/audiosystem.h"
#include "platform/audio/effects.h"
#include "platform/audio/effecttest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace bramblet::audio;

namespace {

// Writes a sine tone with libsndfile; returns false when this libsndfile
// cannot write the format.
bool writeTone(const QString &path, int format, int rate, int channels, int frames)
{
    // sf_format_check rejects an unsupported combination of rate, channels and format before any
    // file is created, so the helper returns false instead of leaving a half-written file.
    SF_INFO info {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    if (!sf_format_check(&info))
        return false;
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    // Frames are interleaved, so sample c of frame i sits at i * channels + c; every channel gets
    // the same 440 Hz tone at half scale.
    std::vector<float> data(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            data[size_t(i * channels + c)] = 0.5f * std::sin(2.0 * M_PI * 440.0 * i / rate);
    sf_writef_float(f, data.data(), frames);
    sf_close(f);
    return true;
}

// A four-channel module with one looping square-wave sample and one note.
QByteArray tinyModule()
{
    // The layout is a four-channel module: a 20-byte title, 31 sample headers of 30 bytes, song
    // length, restart byte, a 128-entry order table, the "M.K." tag, one pattern, then the sample
    // data.
    QByteArray mod(20, '\0');
    mod.replace(0, 4, "tiny");
    for (int s = 1; s <= 31; ++s) {
        QByteArray hdr(30, '\0');
        if (s == 1) {
            // Only sample 1 has data: 64 words is 128 bytes, the same 128 bytes appended at the
            // end, and the loop covers all of it.
            qToBigEndian<quint16>(64, hdr.data() + 22); // length in words
            hdr[25] = 64; // volume
            qToBigEndian<quint16>(0, hdr.data() + 26); // loop start
            qToBigEndian<quint16>(64, hdr.data() + 28); // loop length
        } else {
            // Empty samples still get a loop length of one word.
            qToBigEndian<quint16>(1, hdr.data() + 28);
        }
        mod += hdr;
    }
    mod += char(1); // song length
    mod += char(127); // restart
    // All 128 order entries are 0, so the single song position plays pattern 0.
    mod += QByteArray(128, '\0');
    mod += "M.K.";
    // One pattern of 64 rows, 4 channels and 4 bytes per cell, all zero except row 0, channel 0.
    QByteArray pattern(64 * 4 * 4, '\0');
    const int period = 428;
    // The cell splits the sample number over the high nibbles of bytes 0 and 2, and the 12-bit
    // period over byte 0's low nibble and byte 1: 428 gives 0x01 and 0xAC, and sample 1 makes byte
    // 2 0x10.
    pattern[0] = char((1 & 0xF0) | (period >> 8));
    pattern[1] = char(period & 0xFF);
    pattern[2] = char((1 & 0x0F) << 4);
    mod += pattern;
    // Eight bytes of +100 then eight of -100 repeat, giving a square wave 16 bytes long.
    for (int i = 0; i < 128; ++i)
        mod += char(i % 16 < 8 ? 100 : -100);
    return mod;
}

// Sums squares over samples [from, to). Indices count samples, not frames, so callers pass 2 *
// frame for stereo; `to` is clipped to the buffer, so the default covers everything from `from`
// on.
double energy(const std::vector<float> &buf, size_t from = 0, size_t to = size_t(-1))
{
    to = std::min(to, buf.size());
    double e = 0;
    for (size_t i = from; i < to; ++i)
        e += double(buf[i]) * buf[i];
    return e;
}

// The device tests open SDL's output; without a sound card SDL needs its
// dummy driver, so the tests choose it unless the caller chose a driver.
const bool kQuietAudioDriver = [] {
    // The lambda runs during static initialization, before main runs the tests, so every device
    // test sees the choice.
    if (!qEnvironmentVariableIsSet("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    return true;
}();

// Each test gets a fresh temporary directory and a system started without a device, so output
// advances only when the test calls render.
class AudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(audio.startWithoutDevice());
    }
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
    // Renders `frames` frames into a new buffer of two floats per frame.
    std::vector<float> pull(int frames)
    {
        std::vector<float> out(size_t(frames) * 2);
        audio.render(out.data(), frames);
        return out;
    }

    QTemporaryDir dir;
    AudioSystem audio;
};

} // namespace

TEST_F(AudioTest, FileStreamsOfEachFormatOpenWithTheirOwnFormat)
{
    struct Case
    {
        const char *name;
        int format;
        int rate, channels;
    };
    // Each format uses its own rate and channel count, so a stream that reported a fixed rate or
    // channel count would fail at least one case.
    const Case cases[] = {
        { "tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1 },
        { "tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2 },
        { "tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 48000, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // rate / 2 frames is half a second of tone at every rate.
        ASSERT_TRUE(writeTone(path(c.name), c.format, c.rate, c.channels, c.rate / 2))
            << "libsndfile cannot write this format here";
        const Handle h = audio.createFileStream(path(c.name));
        ASSERT_NE(h, 0u);
        EXPECT_EQ(audio.info(h).frequency, c.rate);
        EXPECT_EQ(audio.info(h).channels, c.channels);
        EXPECT_TRUE(audio.play(h));
        EXPECT_TRUE(audio.isActive(h));
        // 4096 output frames lie well inside half a second, so the tone is still sounding.
        const auto out = pull(4096);
        EXPECT_GT(energy(out), 1.0);
        EXPECT_GT(audio.position(h), 0);
        audio.free(h);
    }
    // Every handle was freed inside the loop, so none may remain.
    EXPECT_EQ(audio.liveHandles(), 0);
}

TEST_F(AudioTest, StreamEndsUnlessLoopingAndPlayRestarts)
{
    // 2205 frames at 22050 Hz is 0.1 s.
    ASSERT_TRUE(writeTone(path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 2205));
    const Handle once = audio.createFileStream(path("a.wav"));
    const Handle loop = audio.createFileStream(path("a.wav"), Loop);
    ASSERT_NE(once, 0u);
    ASSERT_NE(loop, 0u);
    audio.play(once);
    audio.play(loop);
    pull(44100); // 1 s: the 0.1 s file ran out long ago
    EXPECT_FALSE(audio.isActive(once));
    EXPECT_TRUE(audio.isActive(loop));

    // The stopped stream plays again from its start.
    EXPECT_TRUE(audio.play(once));
    EXPECT_TRUE(audio.isActive(once));
    // Calling play on a stream that has ended rewinds it, so its position must be below 10 again.
    EXPECT_LT(audio.position(once), 10);
    EXPECT_GT(energy(pull(1000)), 1.0);

    EXPECT_TRUE(audio.stop(loop));
    EXPECT_FALSE(audio.isActive(loop));
}

TEST_F(AudioTest, ResamplingKeepsTheDuration)
{
    // Half a second at 22050 Hz lasts 22050 output frames at 44100 Hz.
    ASSERT_TRUE(writeTone(path("b.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 22050, 1, 11025));
    const Handle h = audio.createFileStream(path("b.wav"));
    audio.play(h);
    const auto out = pull(30000);
    // The checked windows end 150 frames before the 22050-frame mark and start 50 frames after it,
    // so only the edge itself is left unchecked.
    EXPECT_GT(energy(out, 0, 2 * 21900), 1000.0);
    EXPECT_EQ(energy(out, 2 * 22100), 0.0);
}

TEST_F(AudioTest, DecodeStreamsArePulledNotPlayed)
{
    ASSERT_TRUE(writeTone(path("c.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 1000));
    const Handle h = audio.createFileStream(path("c.wav"), Decode);
    ASSERT_NE(h, 0u);
    // Decode streams refuse play and add nothing to render; their samples come out only through
    // decode.
    EXPECT_FALSE(audio.play(h));
    EXPECT_EQ(energy(pull(512)), 0.0);

    std::vector<float> buf(2 * 600);
    // The file has 1000 frames. The first call fills all 600, the second gets the remaining 400
    // and the stream goes inactive, and the third gets 0.
    EXPECT_EQ(audio.decode(h, buf.data(), 600), 600);
    EXPECT_TRUE(audio.isActive(h));
    EXPECT_EQ(audio.decode(h, buf.data(), 600), 400);
    EXPECT_FALSE(audio.isActive(h));
    EXPECT_EQ(audio.decode(h, buf.data(), 600), 0);

    // Seeking back to 0 makes the finished stream active again.
    EXPECT_TRUE(audio.setPosition(h, 0));
    EXPECT_TRUE(audio.isActive(h));
    EXPECT_EQ(audio.decode(h, buf.data(), 600), 600);
}

TEST_F(AudioTest, ModulesLoadAndPlayAndForeignFilesAreRefused)
{
    QFile f(path("tiny.mod"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tinyModule());
    f.close();
    const Handle mod = audio.loadModule(path("tiny.mod"));
    ASSERT_NE(mod, 0u);
    // A module reports the system's default frequency rather than a rate of its own.
    EXPECT_EQ(audio.info(mod).frequency, AudioSystem::kDefaultFrequency);
    audio.play(mod);
    EXPECT_GT(energy(pull(8192)), 1.0);

    QFile junk(path("junk.xm"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a module at all");
    junk.close();
    // The same bytes are refused by the module loader and by the file-stream decoder, and a
    // missing file fails as well.
    EXPECT_EQ(audio.loadModule(path("junk.xm")), 0u);
    EXPECT_EQ(audio.createFileStream(path("junk.xm")), 0u);
    EXPECT_EQ(audio.createFileStream(path("missing.wav")), 0u);
}

TEST_F(AudioTest, PushStreamRunsItsProcedureUntilItSignalsTheEnd)
{
    int calls = 0;
    qint64 delivered = 0;
    const qint64 total = 3000;
    // The procedure writes up to `frames` mono samples, counts what it gave, and sets `ended` once
    // 3000 frames are out; it returns the number of frames written.
    const Handle h = audio.createPushStream(44100, 1, [&](float *buf, int frames, bool &ended) {
        ++calls;
        const int n = int(std::min<qint64>(frames, total - delivered));
        std::fill(buf, buf + n, 0.25f);
        delivered += n;
        ended = delivered >= total;
        return n;
    });
    ASSERT_NE(h, 0u);
    // Creating the stream does not call the procedure; only a render of a playing stream does.
    EXPECT_EQ(calls, 0);
    audio.play(h);
    const auto out = pull(4000);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(delivered, total);
    EXPECT_FLOAT_EQ(out[2 * 10], 0.25f);
    EXPECT_FLOAT_EQ(out[2 * 10 + 1], 0.25f); // mono reaches both sides
    // Frame 3500 lies past the 3000 delivered frames, so it must be silent, and after signalling
    // the end the stream is no longer active.
    EXPECT_EQ(out[2 * 3500], 0.0f);
    EXPECT_FALSE(audio.isActive(h));
}

TEST_F(AudioTest, PushProcedureMayPullADecoderOfTheSameSystem)
{
    // The effect test's shape: the push stream copies from a decode stream.
    ASSERT_TRUE(writeTone(path("d.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 2000));
    // The decoder is never played; the push procedure is its only reader.
    const Handle dec = audio.createFileStream(path("d.wav"), Decode);
    const StreamInfo fmt = audio.info(dec);
    const Handle push =
        audio.createPushStream(fmt.frequency, fmt.channels, [&](float *buf, int n, bool &end) {
            const int got = audio.decode(dec, buf, n);
            end = !audio.isActive(dec);
            return got;
        });
    audio.play(push);
    const auto out = pull(3000);
    // All 2000 decoded frames fit inside the 3000 pulled, so the push stream must have ended by
    // the time the pull returns.
    EXPECT_GT(energy(out, 0, 2 * 1900), 1.0);
    EXPECT_FALSE(audio.isActive(push));
}

namespace {
// A test effect that multiplies every sample by a fixed gain. When given a vector, it appends its
// gain on each call, so the test can read the order in which the effects ran.
class Gain : public Effect
{
public:
    explicit Gain(float g, std::vector<float> *seen = nullptr)
        : m_g(g)
        , m_seen(seen)
    {
    }
    // The last argument, the sample rate, is ignored.
    void process(float *s, int frames, int channels, int) override
    {
        if (m_seen)
            m_seen->push_back(m_g);
        for (int i = 0; i < frames * channels; ++i)
            s[i] *= m_g;
    }

private:
    float m_g;
    std::vector<float> *m_seen;
};
} // namespace

TEST_F(AudioTest, EffectSlotsRunByPriorityAndCanBeRemoved)
{
    // The procedure never sets the end flag, so the stream keeps delivering a constant 0.5 on both
    // channels.
    const Handle h = audio.createPushStream(44100, 2, [](float *buf, int frames, bool &) {
        std::fill(buf, buf + frames * 2, 0.5f);
        return frames;
    });
    audio.play(h);
    std::vector<float> order;
    const Handle low = audio.setEffect(h, std::make_shared<Gain>(0.5f, &order), 0);
    const Handle high = audio.setEffect(h, std::make_shared<Gain>(2.0f, &order), 5);
    ASSERT_NE(low, 0u);
    ASSERT_NE(high, 0u);
    auto out = pull(16);
    // The priority-5 effect ran before the priority-0 one, and 0.5 × 2 × 0.5 gives 0.5 back.
    EXPECT_EQ(order, (std::vector<float> { 2.0f, 0.5f }));
    EXPECT_FLOAT_EQ(out[0], 0.5f);

    EXPECT_TRUE(audio.removeEffect(h, high));
    // A removed slot cannot be removed a second time.
    EXPECT_FALSE(audio.removeEffect(h, high));
    out = pull(16);
    // With only the 0.5 gain left, 0.5 × 0.5 = 0.25.
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    // A null effect or an unknown handle yields no slot.
    EXPECT_EQ(audio.setEffect(h, nullptr), 0u);
    EXPECT_EQ(audio.setEffect(12345, std::make_shared<Gain>(1.0f)), 0u);
}

TEST(AudioSystemTest, WithoutAStartEveryCallFailsQuietly)
{
    AudioSystem audio;
    EXPECT_EQ(audio.createPushStream(44100, 2, [](float *, int, bool &) { return 0; }), 0u);
    EXPECT_EQ(audio.createFileStream(QStringLiteral("/nonexistent.wav")), 0u);
    // Handle 1 was never created; every query returns its failure value, including -1 for
    // position.
    EXPECT_FALSE(audio.play(1));
    EXPECT_FALSE(audio.stop(1));
    EXPECT_FALSE(audio.isActive(1));
    EXPECT_EQ(audio.position(1), -1);
    audio.free(1);
    float buf[8] = { 1, 1, 1, 1, 1, 1, 1, 1 };
    // render still overwrites its whole buffer, filling it with silence.
    audio.render(buf, 4);
    EXPECT_EQ(buf[0], 0.0f);
}

TEST(AudioSystemTest, DeviceOutputDrivesStreamsOnItsOwnThread)
{
    // The test script selects SDL's dummy driver, which plays into nothing
    // but still runs the audio thread.
    AudioSystem audio;
    ASSERT_TRUE(audio.start()) << "SDL_AUDIODRIVER=dummy must be set";
    // These are atomics because the procedure runs on the audio thread while this thread reads
    // them.
    std::atomic<int> calls { 0 };
    std::atomic<bool> onOtherThread { false };
    const auto uiThread = std::this_thread::get_id();
    const Handle h = audio.createPushStream(44100, 2, [&](float *buf, int frames, bool &) {
        if (std::this_thread::get_id() != uiThread)
            onOtherThread = true;
        ++calls;
        std::fill(buf, buf + frames * 2, 0.0f);
        return frames;
    });
    audio.play(h);
    // Waits up to 200 × 10 ms = 2 s for three callbacks.
    for (int i = 0; i < 200 && calls < 3; ++i)
        QThread::msleep(10);
    EXPECT_GE(calls.load(), 3);
    EXPECT_TRUE(onOtherThread.load());
    // After shutdown no handle may remain.
    audio.shutdown();
    EXPECT_FALSE(audio.isStarted());
    EXPECT_EQ(audio.liveHandles(), 0);
}

TEST(AudioSystemTest, NoDeviceMeansNoStart)
{
    // The variable is restored at the end, so later tests in the process still get the dummy
    // driver.
    const QByteArray saved = qgetenv("SDL_AUDIODRIVER");
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    AudioSystem audio;
    EXPECT_FALSE(audio.start());
    EXPECT_FALSE(audio.isStarted());
    EXPECT_EQ(audio.createPushStream(44100, 2, [](float *, int, bool &) { return 0; }), 0u);
    qputenv("SDL_AUDIODRIVER", saved);
}

// How many output frames a stream keeps playing, pumped through the null
// output in device-sized blocks; `out` gets everything that was mixed.
static qint64 playedFrames(AudioSystem &audio, Handle h, std::vector<float> &out, qint64 limit)
{
    // Renders in 1024-frame blocks while the stream is active, so the count is a multiple of 1024
    // and may run past the real end by up to one block.
    const int block = 1024;
    qint64 frames = 0;
    std::vector<float> buf(block * 2);
    while (audio.isActive(h) && frames < limit) {
        audio.render(buf.data(), block);
        out.insert(out.end(), buf.begin(), buf.end());
        frames += block;
    }
    return frames;
}

TEST_F(AudioTest, EffectTestPlaysTheFileThenEightSecondsOfSilence)
{
    // Half a second of tone at 22050 Hz: 0.5 s + 8 s at the 44100 Hz output.
    ASSERT_TRUE(writeTone(path("t.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 11025));
    EffectTest test(audio);
    ASSERT_TRUE(test.start(path("t.wav"), nullptr));
    // The effect test holds two handles: a decoder for the file and the pushed stream that plays.
    EXPECT_EQ(audio.liveHandles(), 2); // decoder and pushed stream
    std::vector<float> out;
    // The 20 s limit only caps the loop; it lies well past the expected length.
    const qint64 played = playedFrames(audio, test.stream(), out, 20 * 44100);
    // Only the last, partial stretch of silence may be missing.
    EXPECT_GT(played, qint64(8.3 * 44100));
    EXPECT_LE(played, qint64(8.5 * 44100) + 1024);
    EXPECT_FALSE(test.isPlaying());
    // The tone fills the first 22000 frames, and nothing sounds from frame 22200 on.
    EXPECT_GT(energy(out, 0, 2 * 22000), 100.0);
    EXPECT_EQ(energy(out, 2 * 22200), 0.0);
}

TEST_F(AudioTest, EffectTestLetsTheEffectRingOutInTheSilence)
{
    ASSERT_TRUE(writeTone(path("t.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 4410));
    EffectTest test(audio);
    // Dry 1, wet 0.5, feedback 0.5 and a 1 s delay, so the 4410-frame tone repeats at frame 44100
    // and again at 88200.
    ASSERT_TRUE(test.start(path("t.wav"), std::make_shared<Echo>(EchoParams { 1, 0.5f, 0.5f, 1.0f })));
    std::vector<float> out;
    playedFrames(audio, test.stream(), out, 20 * 44100);
    // The echo of the 0.1 s tone comes one second later, then again.
    EXPECT_EQ(energy(out, 2 * 5000, 2 * 44000), 0.0);
    EXPECT_GT(energy(out, 2 * 44100, 2 * 48510), 10.0);
    EXPECT_GT(energy(out, 2 * 88200, 2 * 92610), 1.0);
}

TEST_F(AudioTest, EffectTestRefusesWhatItCannotDecodeAndFreesTheLastTest)
{
    ASSERT_TRUE(writeTone(path("t.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 4410));
    QFile junk(path("junk.wav"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("RIFF but nothing sensible");
    junk.close();

    EffectTest test(audio);
    ASSERT_TRUE(test.start(path("t.wav"), nullptr));
    ASSERT_TRUE(test.start(path("t.wav"), std::make_shared<Reverb>()));
    // Starting again frees the previous decoder and stream first, so only two handles remain.
    EXPECT_EQ(audio.liveHandles(), 2); // the first test was freed
    // A file that fails to decode makes start return false and leaves no stream at all.
    EXPECT_FALSE(test.start(path("junk.wav"), std::make_shared<Reverb>()));
    EXPECT_EQ(test.stream(), 0u);
    EXPECT_FALSE(test.isPlaying());
    EXPECT_EQ(audio.liveHandles(), 0);
    std::vector<float> buf(2 * 4096);
    audio.render(buf.data(), 4096);
    // With no streams left, rendering gives silence.
    EXPECT_EQ(energy(buf), 0.0);
    EXPECT_FALSE(test.start(path("missing.wav"), nullptr));
}

TEST(AudioSystemTest, EffectTestsStartAndStopWhileTheDeviceThreadRuns)
{
    // Freeing waits for a running stream procedure; restarting over and
    // over while the audio thread pulls must never touch a freed decoder.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.wav"));
    // A one-second file, long enough to still be playing after the restart loop.
    ASSERT_TRUE(writeTone(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 44100));
    AudioSystem audio;
    ASSERT_TRUE(audio.start()) << "SDL_AUDIODRIVER=dummy must be set";
    EffectTest test(audio);
    // Fifty restarts with pauses of 500 to 1100 µs, varying with i % 7, so each free lands at a
    // different point of the audio thread's pulls.
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(test.start(file, std::make_shared<Chorus>()));
        QThread::usleep(500 + 100 * (i % 7));
    }
    // Waits up to 1 s for the last stream to advance on the audio thread.
    for (int i = 0; i < 100 && audio.position(test.stream()) <= 0; ++i)
        QThread::msleep(10);
    EXPECT_GT(audio.position(test.stream()), 0);
    test.stop();
    EXPECT_EQ(audio.liveHandles(), 0);
}
