/*
 * Implements the preset editor's five effects, each rewriting interleaved float frames in place.
 * Every process call first rejects empty or invalid formats, clamps its parameters through
 * clampParam, and (except Distortion) rebuilds its per-channel state only when the channel count
 * or rate differs from the previous call, so tails carry over between calls. It then walks the
 * frames one by one, writing dry × input + wet × processed. Every value written back into a delay
 * line or filter state passes through tame, which bounds the feedback loops.
 */
#include "effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bramblet::audio {

namespace {

// Every value that goes round a feedback path passes through here: it keeps
// a loop with a gain of one from growing without end, turns a NaN into
// silence and flushes values so small that the FPU would slow down on them.
constexpr float kStateLimit = 16.0f;

// NaN is tested before clamping because std::clamp hands a NaN straight back. Infinities end up at
// ±16, and a decaying value such as 1e-30 becomes 0 instead of lingering as a denormal.
inline float tame(float v)
{
    if (std::isnan(v))
        return 0.0f;
    if (std::fabs(v) < 1e-25f)
        return 0.0f;
    return std::clamp(v, -kStateLimit, kStateLimit);
}

// Rejects NaN and both infinities alike.
inline float finiteOr(float v, float fallback)
{
    return std::isfinite(v) ? v : fallback;
}

// A non-finite parameter takes the fallback before clamping, so a NaN roomSize becomes 0.5 and an
// infinite dryMix becomes 0.
inline float clampParam(float v, float lo, float hi, float fallback)
{
    return std::clamp(finiteOr(v, fallback), lo, hi);
}

// Mixes beyond this would only be loud noise; the sliders stay well inside.
constexpr float kMaxMix = 10.0f;

// The classic tuning at 44100 Hz; other rates scale the lengths.
constexpr int kCombTuning[Reverb::kCombs] = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
// Like the comb lengths, these are frame counts at 44100 Hz that scaledLength converts to the
// running rate.
constexpr int kAllPassTuning[Reverb::kAllPasses] = { 556, 441, 341, 225 };
// Added to every comb and all-pass length of the second tank only, so at 44100 Hz the first right
// comb holds 1139 frames against the left's 1116.
constexpr int kStereoSpread = 23;
// The summed left and right input is scaled down this far before entering the tanks, where eight
// comb outputs are added together.
constexpr float kReverbInputGain = 0.015f;
constexpr float kAllPassFeedback = 0.5f;
constexpr float kRoomScale = 0.28f;
constexpr float kRoomOffset = 0.7f;
// Maps the damp parameter 0..1 onto a low-pass coefficient of 0..0.4; the default 0.5 gives 0.2.
constexpr float kDampScale = 0.4f;

// Rounds the rate-scaled length and keeps at least one frame: 1116 at 48000 Hz gives 1214.69, so
// 1215; at 10 Hz it would round to 0 and becomes 1.
size_t scaledLength(int length, int frequency)
{
    return size_t(std::max<long>(1, std::lrint(double(length) * frequency / 44100.0)));
}

} // namespace

// ---------------------------------------------------------------- Reverb

Reverb::Reverb(const ReverbParams &p)
    : m_params(p)
{
}

// Reassigning the tanks zeroes every buffer, index and store, so this runs only on a format
// change. At most two tanks are built; channels past the second never reach a tank.
void Reverb::prepare(int channels, int frequency)
{
    if (channels == m_channels && frequency == m_frequency)
        return;
    m_channels = channels;
    m_frequency = frequency;
    m_tanks.assign(size_t(std::min(channels, 2)), Tank {});
    for (size_t t = 0; t < m_tanks.size(); ++t) {
        const int spread = t == 0 ? 0 : kStereoSpread;
        for (int i = 0; i < kCombs; ++i)
            m_tanks[t].combs[size_t(i)].buffer.assign(
                scaledLength(kCombTuning[i] + spread, frequency), 0.0f);
        for (int i = 0; i < kAllPasses; ++i)
            m_tanks[t].allPasses[size_t(i)].buffer.assign(
                scaledLength(kAllPassTuning[i] + spread, frequency), 0.0f);
    }
}

// Each comb reads its oldest sample, low-passes it into store, and writes the input plus the
// damped value times feedback; the eight reads are summed. The sum then passes through the four
// all-passes in series, each writing the signal plus half its delayed sample and passing on the
// delayed sample minus the signal.
float Reverb::Tank::run(float input, float feedback, float damp)
{
    float out = 0.0f;
    for (Comb &c : combs) {
        const float o = c.buffer[c.index];
        c.store = tame(o * (1.0f - damp) + c.store * damp);
        c.buffer[c.index] = tame(input + c.store * feedback);
        if (++c.index == c.buffer.size())
            c.index = 0;
        out += o;
    }
    for (AllPass &a : allPasses) {
        const float b = a.buffer[a.index];
        a.buffer[a.index] = tame(out + b * kAllPassFeedback);
        if (++a.index == a.buffer.size())
            a.index = 0;
        out = b - out;
    }
    return out;
}

// With one channel only tank 0 runs and its output is scaled by wet alone. With two or more, both
// tanks run and are cross-mixed by the width gains.
void Reverb::process(float *s, int frames, int channels, int frequency)
{
    if (frames <= 0 || channels <= 0 || frequency <= 0)
        return;
    prepare(channels, frequency);
    const float dry = clampParam(m_params.dryMix, -kMaxMix, kMaxMix, 0.0f);
    const float wet = clampParam(m_params.wetMix, -kMaxMix, kMaxMix, 0.0f);
    const float room = clampParam(m_params.roomSize, 0.0f, 1.0f, 0.5f);
    const float width = clampParam(m_params.width, 0.0f, 1.0f, 1.0f);
    const float feedback = room * kRoomScale + kRoomOffset; // at most 0.98
    const float damp = clampParam(m_params.damp, 0.0f, 1.0f, 0.5f) * kDampScale;
    // width 1 gives wet1 = wet and wet2 = 0, each channel hearing only its own tank; width 0 gives
    // wet/2 for both, so left and right get the same mix of the two tails.
    const float wet1 = wet * (width / 2.0f + 0.5f);
    const float wet2 = wet * ((1.0f - width) / 2.0f);

    for (int i = 0; i < frames; ++i) {
        float *f = s + size_t(i) * size_t(channels);
        const float inL = f[0];
        // A mono frame counts twice, so the tanks receive 2 × 0.015 × the sample.
        const float inR = channels > 1 ? f[1] : f[0];
        const float input = (inL + inR) * kReverbInputGain;
        const float outL = m_tanks[0].run(input, feedback, damp);
        if (channels == 1) {
            f[0] = outL * wet + inL * dry;
            continue;
        }
        const float outR = m_tanks[1].run(input, feedback, damp);
        f[0] = outL * wet1 + outR * wet2 + inL * dry;
        f[1] = outR * wet1 + outL * wet2 + inR * dry;
        // Further channels get no reverb, only the dry gain; with the default dryMix of 0 they
        // become silent.
        for (int c = 2; c < channels; ++c)
            f[c] *= dry;
    }
}

// ------------------------------------------------------------------ Echo

Echo::Echo(const EchoParams &p)
    : m_params(p)
{
}

// NaN or infinite seconds count as 0, and the delay is clamped to 60 s before rounding: 0.5 s at
// 44100 Hz is 22050 frames, and 0 s still gives 1.
int Echo::delayFrames(float seconds, int frequency)
{
    // A delay of nothing would feed a sample back into itself at once.
    const double s = std::clamp(double(finiteOr(seconds, 0.0f)), 0.0, 60.0);
    return int(std::max<long>(1, std::lrint(s * frequency)));
}

void Echo::process(float *s, int frames, int channels, int frequency)
{
    if (frames <= 0 || channels <= 0 || frequency <= 0)
        return;
    // A rebuild empties every line and restarts the shared write index at 0.
    if (channels != m_channels || frequency != m_frequency) {
        m_channels = channels;
        m_frequency = frequency;
        m_lines.assign(
            size_t(channels),
            std::vector<float>(size_t(delayFrames(m_params.delaySeconds, frequency)), 0.0f));
        m_index = 0;
    }
    const float dry = clampParam(m_params.dryMix, -kMaxMix, kMaxMix, 0.0f);
    const float wet = clampParam(m_params.wetMix, -kMaxMix, kMaxMix, 0.0f);
    const float feedback = clampParam(m_params.feedback, -1.0f, 1.0f, 0.0f);
    // All channels' lines have the same length and share m_index.
    const size_t length = m_lines[0].size();
    for (int i = 0; i < frames; ++i) {
        float *f = s + size_t(i) * size_t(channels);
        for (int c = 0; c < channels; ++c) {
            // The slot is read before it is overwritten, so it still holds the sample written
            // `length` frames ago, which is the echo heard now.
            float &slot = m_lines[size_t(c)][m_index];
            const float delayed = slot;
            slot = tame(f[c] + feedback * delayed);
            f[c] = dry * f[c] + wet * delayed;
        }
        if (++m_index == length)
            m_index = 0;
    }
}

// ---------------------------------------------------------------- Chorus

Chorus::Chorus(const ChorusParams &p)
    : m_params(p)
{
}

// Rises linearly from 0 to 1 over the first half and falls back: phase 0.25 gives 0.5, 0.5 gives
// 1, 0.75 gives 0.5.
double Chorus::triangle(double phase)
{
    return phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase;
}

void Chorus::process(float *s, int frames, int channels, int frequency)
{
    if (frames <= 0 || channels <= 0 || frequency <= 0)
        return;
    // The bounds are in milliseconds and may arrive swapped; min and max order them. At 44100 Hz,
    // 1 ms and 2 ms become 44.1 and 88.2 frames.
    const double a = clampParam(m_params.minSweepMs, 0.0f, 2000.0f, 0.0f);
    const double b = clampParam(m_params.maxSweepMs, 0.0f, 2000.0f, 0.0f);
    const double lo = std::min(a, b) * frequency / 1000.0;
    const double hi = std::max(a, b) * frequency / 1000.0;
    if (channels != m_channels || frequency != m_frequency) {
        m_channels = channels;
        m_frequency = frequency;
        // Room for the longest delay, one frame for the interpolation's
        // second point and one for the sample being written.
        const size_t length = size_t(std::ceil(std::max(hi, 1.0))) + 3;
        m_lines.assign(size_t(channels), std::vector<float>(length, 0.0f));
        m_write = 0;
        m_phase = 0.0;
    }
    const float dry = clampParam(m_params.dryMix, -kMaxMix, kMaxMix, 0.0f);
    const float wet = clampParam(m_params.wetMix, -kMaxMix, kMaxMix, 0.0f);
    const float feedback = clampParam(m_params.feedback, -1.0f, 1.0f, 0.0f);
    // Phase advance per frame: 1 Hz at 44100 Hz is 1/44100, one full sweep every 44100 frames. The
    // rate is capped at half the sample rate.
    const double step =
        std::clamp(double(finiteOr(m_params.rateHz, 0.0f)), 0.0, frequency / 2.0) / frequency;
    const size_t length = m_lines[0].size();
    for (int i = 0; i < frames; ++i) {
        // At least one frame: a feedback path without delay has no meaning.
        const double delay = std::max(1.0, lo + (hi - lo) * triangle(m_phase));
        // Adding length keeps the position positive before the modulo. With m_write 0, length 92
        // and a delay of 44.1, readPos is 47.9: p0 47, p1 48, t 0.9.
        const double readPos = double(m_write + length) - delay;
        const size_t i0 = size_t(readPos);
        const float t = float(readPos - double(i0));
        const size_t p0 = i0 % length;
        const size_t p1 = (i0 + 1) % length;
        float *f = s + size_t(i) * size_t(channels);
        for (int c = 0; c < channels; ++c) {
            std::vector<float> &line = m_lines[size_t(c)];
            const float delayed = line[p0] + (line[p1] - line[p0]) * t;
            line[m_write] = tame(f[c] + feedback * delayed);
            f[c] = dry * f[c] + wet * delayed;
        }
        if (++m_write == length)
            m_write = 0;
        m_phase += step;
        // Keeps the phase in [0, 1) so triangle sees a valid argument.
        m_phase -= std::floor(m_phase);
    }
}

// ------------------------------------------------------------ Distortion

Distortion::Distortion(const DistortionParams &p)
    : m_params(p)
{
}

// drive is clamped to 0..100 before it sets the gain. drive 0 gives plain tanh(x); the default 1
// gives tanh(5x), turning 0.2 into about 0.76.
float Distortion::shape(float x, float drive)
{
    const float gain = 1.0f + 4.0f * clampParam(drive, 0.0f, 100.0f, 0.0f);
    return std::tanh(gain * x);
}

void Distortion::process(float *s, int frames, int channels, int frequency)
{
    if (frames <= 0 || channels <= 0 || frequency <= 0)
        return;
    // Only the channel count matters here, since no state depends on the rate.
    if (m_last.size() != size_t(channels))
        m_last.assign(size_t(channels), 0.0f);
    const float dry = clampParam(m_params.dryMix, -kMaxMix, kMaxMix, 0.0f);
    const float wet = clampParam(m_params.wetMix, -kMaxMix, kMaxMix, 0.0f);
    const float feedback = clampParam(m_params.feedback, -1.0f, 1.0f, 0.0f);
    const float volume = clampParam(m_params.volume, 0.0f, kMaxMix, 1.0f);
    for (int i = 0; i < frames; ++i) {
        float *f = s + size_t(i) * size_t(channels);
        for (int c = 0; c < channels; ++c) {
            const float in = f[c];
            // The shaped value is bounded by the volume, so the loop is too.
            const float shaped =
                volume * shape(tame(in + feedback * m_last[size_t(c)]), m_params.drive);
            m_last[size_t(c)] = shaped;
            f[c] = dry * in + wet * shaped;
        }
    }
}

// ---------------------------------------------------------------- Phaser

Phaser::Phaser(const PhaserParams &p)
    : m_params(p)
{
}

// base is clamped to 1 Hz..top and the range to 0..20 octaves. With the defaults (100 Hz, 4
// octaves), an LFO of 0 gives 100 Hz and 1 gives 1600 Hz.
double Phaser::cornerFrequency(const PhaserParams &p, double lfo, int frequency)
{
    // Near the Nyquist limit the all-pass coefficient runs to -1 and the
    // stage stops filtering; stay clearly below it.
    const double top = 0.45 * frequency;
    const double base = std::clamp(double(finiteOr(p.baseFrequency, 100.0f)), 1.0, top);
    const double range = std::clamp(double(finiteOr(p.rangeOctaves, 0.0f)), 0.0, 20.0);
    return std::min(top, base * std::exp2(range * std::clamp(lfo, 0.0, 1.0)));
}

void Phaser::process(float *s, int frames, int channels, int frequency)
{
    if (frames <= 0 || channels <= 0 || frequency <= 0)
        return;
    if (channels != m_channels || frequency != m_frequency) {
        m_channels = channels;
        m_frequency = frequency;
        // Assigning {} zeroes every stage's history.
        m_stages.assign(size_t(channels), {});
        m_last.assign(size_t(channels), 0.0f);
        m_phase = 0.0;
    }
    const float dry = clampParam(m_params.dryMix, -kMaxMix, kMaxMix, 0.0f);
    const float wet = clampParam(m_params.wetMix, -kMaxMix, kMaxMix, 0.0f);
    const float feedback = clampParam(m_params.feedback, -1.0f, 1.0f, 0.0f);
    const double step =
        std::clamp(double(finiteOr(m_params.rateHz, 0.0f)), 0.0, frequency / 2.0) / frequency;
    for (int i = 0; i < frames; ++i) {
        // Maps the sine to 0..1, so the sweep starts at its midpoint when the phase is 0.
        const double lfo = 0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * m_phase);
        const double corner = cornerFrequency(m_params, lfo, frequency);
        const double t = std::tan(std::numbers::pi * corner / frequency);
        // A corner at a quarter of the rate gives t = 1 and coeff 0; 100 Hz at 44100 Hz gives t ≈
        // 0.0071 and coeff ≈ -0.986.
        const float coeff = float((t - 1.0) / (t + 1.0));
        float *f = s + size_t(i) * size_t(channels);
        for (int c = 0; c < channels; ++c) {
            float v = tame(f[c] + feedback * m_last[size_t(c)]);
            for (Stage &st : m_stages[size_t(c)]) {
                // First-order all-pass y = c·x + x₁ − c·y₁, with each stage keeping its own last
                // input and output; the six stages run in series.
                const float y = tame(coeff * v + st.x1 - coeff * st.y1);
                st.x1 = v;
                st.y1 = y;
                v = y;
            }
            // The last stage's output is fed back into the next frame's input.
            m_last[size_t(c)] = v;
            f[c] = dry * f[c] + wet * v;
        }
        m_phase += step;
        m_phase -= std::floor(m_phase);
    }
}

} // namespace bramblet::audio
