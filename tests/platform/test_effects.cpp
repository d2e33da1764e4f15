/*
 * Tests each effect by running it over synthetic stereo at 44100 Hz: an impulse shows delays and
 * levels exactly, sines show how frequency is handled, and fixed noise stresses extreme
 * parameters. The run helper feeds a signal through Effect::process in blocks, and energy and rms
 * measure frame ranges of the result. Static helpers such as delayFrames, triangle, shape and
 * cornerFrequency are checked directly. The last test checks that convertSamples clamps floats
 * when it turns them into integer and float sample formats.
 */
#include "platform/audio/effects.h"
#include "platform/audio/sampleformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <set>

using namespace bramblet::audio;

namespace {

// Every signal here is built and processed at this rate, so one second is 44100 frames.
constexpr int kRate = 44100;

// Interleaved stereo: an impulse of 1 on both channels at frame 0.
std::vector<float> impulse(int frames)
{
    std::vector<float> s(size_t(frames) * 2, 0.0f);
    s[0] = s[1] = 1.0f;
    return s;
}

// The same tone goes on both channels, at half scale by default.
std::vector<float> sine(int frames, double hz, float amplitude = 0.5f)
{
    std::vector<float> s(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i)
        s[size_t(i) * 2] = s[size_t(i) * 2 + 1] =
            float(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / kRate));
    return s;
}

// Full-scale noise from a fixed generator: the harshest ordinary input.
std::vector<float> noise(int frames)
{
    std::vector<float> s(size_t(frames) * 2);
    // A fixed seed means every run and every effect sees the same samples.
    std::uint32_t x = 12345;
    for (float &v : s) {
        // Each step is a linear congruential update modulo 2^32 through unsigned wraparound. The
        // top 24 bits divided by 2^24 give a value in [0, 1), which is then mapped onto [-1, 1).
        x = x * 1664525u + 1013904223u;
        v = float(x >> 8) / float(1 << 24) * 2.0f - 1.0f;
    }
    return s;
}

// Takes the signal by value and processes the copy in place, `block` frames at a time with a
// shorter last block, so one input can be fed to several effects.
std::vector<float> run(Effect &fx, std::vector<float> s, int block = 1024)
{
    const int frames = int(s.size() / 2);
    for (int at = 0; at < frames; at += block)
        fx.process(s.data() + size_t(at) * 2, std::min(block, frames - at), 2, kRate);
    return s;
}

// Sums squares over both channels of frames [fromFrame, toFrame), stopping at the end of the
// buffer.
double energy(const std::vector<float> &s, int fromFrame, int toFrame)
{
    double e = 0;
    for (int i = fromFrame * 2; i < toFrame * 2 && i < int(s.size()); ++i)
        e += double(s[size_t(i)]) * s[size_t(i)];
    return e;
}

double rms(const std::vector<float> &s, int fromFrame, int toFrame)
{
    // Divides by two samples per frame, so a full-scale constant gives 1 and a sine of amplitude
    // 0.5 gives about 0.354.
    return std::sqrt(energy(s, fromFrame, toFrame) / (2.0 * (toFrame - fromFrame)));
}

} // namespace

TEST(EchoTest, RepeatsAtTheDelayWithFeedbackDecay)
{
    struct Case
    {
        float dry, wet, feedback, seconds;
        int delay;
    };
    // Each case gives dry, wet, feedback, delay in seconds and the delay in frames it must
    // produce: 0.01 s is 441 frames, and 0.001 s is 44.1, which comes out as 44.
    const Case cases[] = {
        { 1.0f, 0.5f, 0.5f, 0.01f, 441 },
        { 0.25f, -1.0f, -0.5f, 0.1f, 4410 },
        { 1.0f, 1.0f, 0.0f, 0.0f, 1 }, // a zero delay still waits a frame
        { 0.0f, 1.0f, 1.0f, 0.001f, 44 }, // full feedback repeats unchanged
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        Echo echo({ c.dry, c.wet, c.feedback, c.seconds });
        // Four delays plus ten frames of slack hold the dry impulse and three repeats.
        const auto out = run(echo, impulse(c.delay * 4 + 10));
        EXPECT_FLOAT_EQ(out[0], c.dry);
        for (int k = 1; k <= 3; ++k) {
            // Repeat k has the wet level times feedback^(k-1); for the second case that is -1,
            // 0.5, -0.25.
            const float expected = c.wet * std::pow(c.feedback, float(k - 1));
            EXPECT_FLOAT_EQ(out[size_t(k * c.delay) * 2], expected) << "repeat " << k;
            EXPECT_FLOAT_EQ(out[size_t(k * c.delay) * 2 + 1], expected);
        }
        // Nothing between the repeats.
        for (int i = 1; i < c.delay * 3; ++i) {
            // Only the left channel is checked between repeats.
            if (i % c.delay != 0) {
                ASSERT_EQ(out[size_t(i) * 2], 0.0f) << "frame " << i;
            }
        }
    }
    EXPECT_EQ(Echo::delayFrames(0.0f, kRate), 1);
    EXPECT_EQ(Echo::delayFrames(1.0f, kRate), kRate);
}

TEST(ReverbTest, DryPassesAtOnceAndTheTailStartsAfterTheShortestComb)
{
    // The parameters are dry, wet, room, damping and width by position, as the later tests vary
    // them.
    Reverb reverb({ 0.5f, 1.0f, 0.5f, 0.5f, 1.0f });
    const auto out = run(reverb, impulse(kRate));
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    // After the dry impulse at frame 0, frames 1 to 1115 stay silent, and the tail must begin by
    // frame 1200.
    EXPECT_EQ(energy(out, 1, 1116), 0.0);
    EXPECT_GT(energy(out, 1116, 1200), 0.0);
    EXPECT_GT(energy(out, kRate / 2, kRate), 0.0); // still ringing after half a second

    // Only the wet part: no dry level at frame 0.
    Reverb wetOnly({ 0.0f, 1.0f, 0.5f, 0.5f, 1.0f });
    EXPECT_EQ(run(wetOnly, impulse(10))[0], 0.0f);
}

TEST(ReverbTest, ALargerRoomDecaysSlowerAndMoreDampingIsDuller)
{
    auto late = [](ReverbParams p) {
        Reverb r(p);
        return energy(run(r, impulse(2 * kRate)), kRate, 2 * kRate);
    };
    // A room value of 0.9 must leave ten times the energy of 0.1, measured over the second second
    // after the impulse.
    EXPECT_GT(late({ 0, 1, 0.9f, 0.5f, 1 }), 10 * late({ 0, 1, 0.1f, 0.5f, 1 }));

    // Damping takes the highs away: a bright tone fades faster.
    auto tone = [](ReverbParams p) {
        Reverb r(p);
        // Half a second of 8 kHz tone, zero-padded to 2 s; only the second second is measured,
        // after the input has stopped.
        auto in = sine(kRate / 2, 8000.0);
        in.resize(size_t(kRate) * 2 * 2, 0.0f);
        return energy(run(r, in), kRate, 2 * kRate);
    };
    // Damping 0 against damping 1, with everything else equal.
    EXPECT_GT(tone({ 0, 1, 0.8f, 0.0f, 1 }), 2 * tone({ 0, 1, 0.8f, 1.0f, 1 }));
}

TEST(ReverbTest, WidthZeroGivesTheSameTailOnBothSides)
{
    Reverb narrow({ 0, 1, 0.5f, 0.5f, 0.0f });
    const auto n = run(narrow, impulse(4000));
    // With width 0, both sides of every frame match to float tolerance.
    for (int i = 0; i < 4000; ++i)
        ASSERT_FLOAT_EQ(n[size_t(i) * 2], n[size_t(i) * 2 + 1]) << i;
    Reverb wide({ 0, 1, 0.5f, 0.5f, 1.0f });
    const auto w = run(wide, impulse(4000));
    EXPECT_NE(energy(w, 1100, 4000), 0.0);
    EXPECT_NE(w[1116 * 2], w[1116 * 2 + 1]); // the right side's combs are longer
}

TEST(ChorusTest, EqualSweepBoundsAreAFractionalDelay)
{
    // 5 ms at 44100 Hz is 220.5 frames: the impulse splits over two frames.
    Chorus chorus({ 1.0f, 1.0f, 0.0f, 5.0f, 5.0f, 3.0f });
    const auto out = run(chorus, impulse(400));
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    // Linear interpolation of 220.5 frames puts half the impulse on frame 220 and half on frame
    // 221.
    EXPECT_FLOAT_EQ(out[220 * 2], 0.5f);
    EXPECT_FLOAT_EQ(out[221 * 2], 0.5f);
    EXPECT_EQ(energy(out, 1, 220) + energy(out, 222, 400), 0.0);

    // A zero sweep still delays by a frame.
    Chorus zero({ 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f });
    // Dry 0 leaves frame 0 empty, and the wet copy lands on frame 1.
    const auto z = run(zero, impulse(10));
    EXPECT_EQ(z[0], 0.0f);
    EXPECT_FLOAT_EQ(z[2], 1.0f);
}

TEST(ChorusTest, TheSweepMovesTheDelayBetweenItsBounds)
{
    // Over one period of phase, triangle rises from 0 to 1 and falls back.
    EXPECT_DOUBLE_EQ(Chorus::triangle(0.0), 0.0);
    EXPECT_DOUBLE_EQ(Chorus::triangle(0.25), 0.5);
    EXPECT_DOUBLE_EQ(Chorus::triangle(0.5), 1.0);
    EXPECT_DOUBLE_EQ(Chorus::triangle(0.75), 0.5);

    // Impulses every 2000 frames through a 1..10 ms sweep at 5 Hz: each
    // one comes out between 44 and 441 frames later, and not always at the
    // same distance.
    Chorus chorus({ 0.0f, 1.0f, 0.0f, 1.0f, 10.0f, 5.0f });
    // One second of input with an impulse every 2000 frames; at most 441 frames of delay puts each
    // copy before the next impulse.
    std::vector<float> in(size_t(kRate) * 2, 0.0f);
    for (int i = 0; i < kRate - 2000; i += 2000)
        in[size_t(i) * 2] = 1.0f;
    const auto out = run(chorus, in);
    std::set<int> delays;
    for (int i = 0; i < kRate - 2000; i += 2000) {
        int first = -1;
        for (int j = i; j < i + 2000 && first < 0; ++j)
            if (out[size_t(j) * 2] != 0.0f)
                first = j - i;
        // The bounds 43 and 441 bracket the sweep's 44.1 to 441 frames.
        ASSERT_GE(first, 43) << "impulse at " << i;
        ASSERT_LE(first, 441) << "impulse at " << i;
        delays.insert(first);
    }
    // More than five distinct delays show that the sweep moved.
    EXPECT_GT(delays.size(), 5u);
}

TEST(DistortionTest, TheCurveIsBoundedOddAndDriveMakesItHarder)
{
    // At drive 5, shape must stay within ±1 even for an input of 100; at drive 1 it must be odd.
    for (float x : { 0.0f, 0.1f, 0.5f, 1.0f, 3.0f, 100.0f }) {
        EXPECT_LE(std::fabs(Distortion::shape(x, 5.0f)), 1.0f);
        EXPECT_FLOAT_EQ(Distortion::shape(-x, 1.0f), -Distortion::shape(x, 1.0f));
    }
    // More drive lifts a small input closer to the limit.
    EXPECT_LT(Distortion::shape(0.2f, 0.0f), Distortion::shape(0.2f, 2.0f));

    // Dry only passes the input; the wet part is scaled by the volume.
    Distortion dryOnly({ 3.0f, 0.5f, 0.0f, 0.0f, 1.0f });
    const auto in = sine(1000, 440.0);
    const auto d = run(dryOnly, in);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_FLOAT_EQ(d[i], 0.5f * in[i]);

    // Drive 5, dry 0, wet 1, volume 0.8, so the peak must sit just under 0.8.
    Distortion hard({ 5.0f, 0.0f, 1.0f, 0.0f, 0.8f });
    const auto h = run(hard, sine(4410, 440.0));
    float peak = 0;
    for (float v : h)
        peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, 0.8f);
    EXPECT_GT(peak, 0.79f);
    // Hard clipping turns the sine nearly square: RMS close to the peak.
    EXPECT_GT(rms(h, 0, 4410), 0.7 * peak);
}

TEST(PhaserTest, CornerStaysBelowTheLimitAndSweepsOverTheRange)
{
    PhaserParams p;
    p.baseFrequency = 100.0f;
    p.rangeOctaves = 3.0f;
    // At sweep 0 the corner is the base; at sweep 1 it is the base raised by rangeOctaves, 100 ×
    // 2^3 = 800.
    EXPECT_DOUBLE_EQ(Phaser::cornerFrequency(p, 0.0, kRate), 100.0);
    EXPECT_DOUBLE_EQ(Phaser::cornerFrequency(p, 1.0, kRate), 800.0);
    p.rangeOctaves = 10.0f;
    // 100 × 2^10 = 102400 Hz is clamped to 0.45 × 44100 = 19845 Hz.
    EXPECT_DOUBLE_EQ(Phaser::cornerFrequency(p, 1.0, kRate), 0.45 * kRate);
    p.baseFrequency = 0.0f;
    // A base of 0 still yields a positive corner.
    EXPECT_GT(Phaser::cornerFrequency(p, 0.0, kRate), 0.0);
}

TEST(PhaserTest, WetAloneKeepsTheLevelAndDryPlusWetCutsANotch)
{
    // All-pass stages change only the phase.
    const PhaserParams frozen { 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1000.0f };
    Phaser wet(frozen);
    const auto in = sine(kRate / 2, 3000.0);
    const auto out = run(wet, in);
    // The levels are compared over the second quarter second, skipping the first.
    EXPECT_NEAR(rms(out, kRate / 4, kRate / 2), rms(in, kRate / 4, kRate / 2), 0.01);

    // Mixed with the dry signal, some frequency comes out much weaker than
    // another.
    PhaserParams mixed = frozen;
    mixed.dryMix = 1.0f;
    double weakest = 1e9, strongest = 0;
    // About 31 tones from 200 Hz up in steps of 15%, each through a fresh phaser so no state
    // carries over from one tone to the next.
    for (double hz = 200; hz < 15000; hz *= 1.15) {
        Phaser ph(mixed);
        const auto o = run(ph, sine(kRate / 4, hz));
        const double level = rms(o, kRate / 8, kRate / 4);
        weakest = std::min(weakest, level);
        strongest = std::max(strongest, level);
    }
    // A notch shows up as the weakest level falling below a fifth of the strongest.
    EXPECT_LT(weakest, 0.2 * strongest);
}

TEST(EffectsTest, EveryCornerOfTheSlidersGivesFiniteOutput)
{
    struct Case
    {
        const char *name;
        std::function<std::unique_ptr<Effect>()> make;
    };
    // Each case pushes parameters to or past the ends of their ranges, including negative mixes,
    // feedback of ±1 and reversed sweep bounds.
    const Case cases[] = {
        { "reverb max",
          [] {
              return std::make_unique<Reverb>(ReverbParams { 1, 3, 1, 0, 1 });
          } },
        { "reverb min",
          [] {
              return std::make_unique<Reverb>(ReverbParams { 0, 0, 0, 1, 0 });
          } },
        { "echo delay 0 fb +1",
          [] {
              return std::make_unique<Echo>(EchoParams { 2, 2, 1, 0 });
          } },
        { "echo fb -1",
          [] {
              return std::make_unique<Echo>(EchoParams { -2, -2, -1, 0.001f });
          } },
        { "chorus equal bounds",
          [] {
              return std::make_unique<Chorus>(ChorusParams { 1, 1, 1, 400, 400, 400 });
          } },
        { "chorus rate 0 fb -1",
          [] {
              return std::make_unique<Chorus>(ChorusParams { 1, -1, -1, 0, 0, 0 });
          } },
        { "chorus bounds reversed",
          [] {
              return std::make_unique<Chorus>(ChorusParams { 1, 1, 0.5f, 400, 1, 1 });
          } },
        { "distortion mixes +5 fb +1",
          [] {
              return std::make_unique<Distortion>(DistortionParams { 5, 5, 5, 1, 2 });
          } },
        { "distortion mixes -5 fb -1",
          [] {
              return std::make_unique<Distortion>(DistortionParams { 0, -5, -5, -1, 0 });
          } },
        { "phaser range 10 fb +1",
          [] {
              return std::make_unique<Phaser>(PhaserParams { 2, 2, 1, 10, 10, 100 });
          } },
        { "phaser rate 0 range 0 fb -1",
          [] {
              return std::make_unique<Phaser>(PhaserParams { -2, -2, -1, 0, 0, 100 });
          } },
        { "phaser base 0",
          [] {
              return std::make_unique<Phaser>(PhaserParams { 1, 1, 1, 1, 10, 0 });
          } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Three seconds each of impulse, full-scale sine and noise.
        for (const auto &input :
             { impulse(3 * kRate), sine(3 * kRate, 1000.0, 1.0f), noise(3 * kRate) }) {
            // A fresh effect for each input, so state left by one signal cannot affect the next.
            auto fx = c.make();
            const auto out = run(*fx, input);
            for (float v : out) {
                ASSERT_TRUE(std::isfinite(v));
                // Output must stay finite and below 1000 in magnitude, so a feedback loop that
                // runs away fails here.
                ASSERT_LT(std::fabs(v), 1000.0f);
            }
        }
    }
}

TEST(EffectsTest, OutputDoesNotDependOnTheBlockSize)
{
    const std::function<std::unique_ptr<Effect>()> makers[] = {
        [] {
            return std::make_unique<Reverb>(ReverbParams { 0.8f, 1.0f, 0.7f, 0.3f, 0.6f });
        },
        [] {
            return std::make_unique<Echo>(EchoParams { 1, 0.5f, 0.4f, 0.01f });
        },
        [] {
            return std::make_unique<Chorus>(ChorusParams { 0.5f, 0.5f, 0.5f, 1, 20, 3 });
        },
        [] {
            return std::make_unique<Distortion>(DistortionParams { 1, 0.2f, 0.8f, 0.3f, 1 });
        },
        [] {
            return std::make_unique<Phaser>(PhaserParams { 1, 1, 0.5f, 2, 4, 100 });
        },
    };
    for (const auto &make : makers) {
        auto a = make();
        auto b = make();
        const auto in = noise(20000);
        // One block of 20000 frames against blocks of 37 (540 full blocks and a last one of 20);
        // the outputs must match exactly, so no effect may depend on where a block starts.
        EXPECT_EQ(run(*a, in, 20000), run(*b, in, 37));
    }
}

TEST(SampleFormatTest, ConversionSaturatesInsteadOfWrapping)
{
    // The inputs cover in-range values, values past full scale, values below -1, and NaN.
    const float in[] = { 0.0f, 0.5f, 1.0f, 2.5f, -1.0f, -7.0f, NAN };
    std::int16_t s16[7];
    convertSamples(in, 7, SampleFormat::Int16, s16);
    EXPECT_EQ(std::vector<int>(s16, s16 + 7),
              (std::vector<int> { 0, 16384, 32767, 32767, -32767, -32767, 0 }));
    std::uint8_t u8[7];
    convertSamples(in, 7, SampleFormat::UInt8, u8);
    // The 8-bit format is unsigned around 128: -1 gives 1 rather than 0, and NaN gives the
    // midpoint 128.
    EXPECT_EQ(std::vector<int>(u8, u8 + 7), (std::vector<int> { 128, 192, 255, 255, 1, 1, 128 }));
    std::int32_t s32[7];
    convertSamples(in, 7, SampleFormat::Int32, s32);
    // 32-bit output also saturates symmetrically, at ±2147483647.
    EXPECT_EQ(s32[3], 2147483647);
    EXPECT_EQ(s32[5], -2147483647);
    float f32[7];
    convertSamples(in, 7, SampleFormat::Float32, f32);
    // Float output is clamped to [-1, 1] as well, with NaN turned into 0.
    EXPECT_EQ(std::vector<float>(f32, f32 + 7),
              (std::vector<float> { 0.0f, 0.5f, 1.0f, 1.0f, -1.0f, -1.0f, 0.0f }));
}
