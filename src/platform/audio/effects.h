#pragma once

#include "audiosystem.h"

#include <array>
#include <memory>
#include <vector>

namespace bramblet::audio {

// The five sound effects of the preset editor, written on float samples.
// Each one is deterministic: the same input and parameters give the same
// output bit for bit. Each keeps its state per channel and starts afresh
// when the channel count or the rate changes. Whatever the parameters, the
// output stays finite: feedback paths are bounded, delays are at least one
// frame and filter frequencies stay below the Nyquist limit.

// Mixes are gains (1 = unchanged level), feedback runs from -1 to 1.
struct ReverbParams
{
    float dryMix = 0.0f;
    float wetMix = 1.0f; // 0..3
    float roomSize = 0.5f; // 0..1, longer tail when larger
    float damp = 0.5f; // 0..1, duller tail when larger
    float width = 1.0f; // 0 = mono tail, 1 = widest
};

struct EchoParams
{
    float dryMix = 1.0f;
    float wetMix = 0.5f;
    float feedback = 0.5f;
    float delaySeconds = 0.5f;
};

struct ChorusParams
{
    float dryMix = 1.0f;
    float wetMix = 0.5f;
    float feedback = 0.5f;
    float minSweepMs = 1.0f;
    float maxSweepMs = 2.0f;
    float rateHz = 1.0f;
};

struct DistortionParams
{
    float drive = 1.0f; // 0 = softest clipping
    float dryMix = 0.0f;
    float wetMix = 1.0f;
    float feedback = 0.0f;
    float volume = 1.0f; // level of the shaped signal
};

struct PhaserParams
{
    float dryMix = 1.0f;
    float wetMix = 1.0f;
    float feedback = 0.0f;
    float rateHz = 1.0f; // sweep rate of the notches
    float rangeOctaves = 4.0f; // how far the notches sweep above the base
    float baseFrequency = 100.0f; // Hz, lowest point of the sweep
};

// A Freeverb-style reverb: 8 parallel damped combs into 4 all-passes per
// channel, the right channel's delays a little longer for width.
class Reverb : public Effect
{
public:
    explicit Reverb(const ReverbParams &p = {});
    void process(float *interleaved, int frames, int channels, int frequency) override;
    const ReverbParams &params() const { return m_params; }

    static constexpr int kCombs = 8;
    static constexpr int kAllPasses = 4;

private:
    struct Comb
    {
        std::vector<float> buffer;
        size_t index = 0;
        float store = 0.0f;
    };
    struct AllPass
    {
        std::vector<float> buffer;
        size_t index = 0;
    };
    struct Tank
    {
        std::array<Comb, kCombs> combs;
        std::array<AllPass, kAllPasses> allPasses;
        float run(float input, float feedback, float damp);
    };
    void prepare(int channels, int frequency);

    ReverbParams m_params;
    std::vector<Tank> m_tanks; // one per channel, at most two
    int m_channels = 0, m_frequency = 0;
};

// A plain echo: a circular delay line per channel, fed back into itself.
class Echo : public Effect
{
public:
    explicit Echo(const EchoParams &p = {});
    void process(float *interleaved, int frames, int channels, int frequency) override;
    const EchoParams &params() const { return m_params; }
    // The delay in frames at a rate: never below one frame.
    static int delayFrames(float seconds, int frequency);

private:
    EchoParams m_params;
    std::vector<std::vector<float>> m_lines;
    size_t m_index = 0;
    int m_channels = 0, m_frequency = 0;
};

// A chorus: a delay line read at a fractional position that a triangle
// sweeps between the two sweep bounds, read with linear interpolation.
class Chorus : public Effect
{
public:
    explicit Chorus(const ChorusParams &p = {});
    void process(float *interleaved, int frames, int channels, int frequency) override;
    const ChorusParams &params() const { return m_params; }
    // The triangle at a phase in [0, 1): 0 at the ends, 1 in the middle.
    static double triangle(double phase);

private:
    ChorusParams m_params;
    std::vector<std::vector<float>> m_lines;
    size_t m_write = 0;
    double m_phase = 0.0;
    int m_channels = 0, m_frequency = 0;
};

// A distortion: the input, with the shaped output fed back, driven into a
// smooth saturating curve.
class Distortion : public Effect
{
public:
    explicit Distortion(const DistortionParams &p = {});
    void process(float *interleaved, int frames, int channels, int frequency) override;
    const DistortionParams &params() const { return m_params; }
    // The curve: odd, monotonic, bounded by 1 in magnitude.
    static float shape(float x, float drive);

private:
    DistortionParams m_params;
    std::vector<float> m_last;
};

// A phaser: first-order all-pass stages whose corner a sine sweeps over
// `rangeOctaves` above the base frequency, mixed with the dry signal.
class Phaser : public Effect
{
public:
    explicit Phaser(const PhaserParams &p = {});
    void process(float *interleaved, int frames, int channels, int frequency) override;
    const PhaserParams &params() const { return m_params; }

    static constexpr int kStages = 6;
    // The corner frequency for an LFO value in [0, 1], capped below
    // 0.45 x the rate.
    static double cornerFrequency(const PhaserParams &p, double lfo, int frequency);

private:
    struct Stage
    {
        float x1 = 0.0f, y1 = 0.0f;
    };
    PhaserParams m_params;
    std::vector<std::array<Stage, kStages>> m_stages;
    std::vector<float> m_last;
    double m_phase = 0.0;
    int m_channels = 0, m_frequency = 0;
};

} // namespace bramblet::audio
