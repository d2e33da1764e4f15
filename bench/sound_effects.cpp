// How long each sound effect takes for ten seconds of stereo sound at
// 44100 Hz, pushed through in device-sized blocks, and how many times
// faster than real time that is.
#include "platform/audio/effects.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace bramblet::audio;

int main()
{
    // Ten seconds at 44100 Hz is 441,000 frames, or 882,000 interleaved stereo floats.
    constexpr int rate = 44100, seconds = 10, block = 1024;
    std::vector<float> input(size_t(rate) * seconds * 2);
    std::uint32_t x = 1;
    for (float &v : input) {
        // The top 24 bits of a linear congruential sequence, scaled to [0,1) and shifted down by
        // 0.5, give noise in [-0.5, 0.5).
        x = x * 1664525u + 1013904223u;
        v = float(x >> 8) / float(1 << 24) - 0.5f;
    }
    const std::pair<const char *, std::function<std::unique_ptr<Effect>()>> effects[] = {
        { "reverb",
          [] {
              return std::make_unique<Reverb>(ReverbParams { 0.9f, 1.0f, 0.8f, 0.5f, 1 });
          } },
        { "echo",
          [] {
              return std::make_unique<Echo>(EchoParams { 1, 0.5f, 0.5f, 0.3f });
          } },
        { "chorus",
          [] {
              return std::make_unique<Chorus>(ChorusParams { 1, 0.5f, 0.5f, 1, 49, 107 });
          } },
        { "distortion",
          [] {
              return std::make_unique<Distortion>(DistortionParams { 0.1f, 0, 0.4f, 0, 0.3f });
          } },
        { "phaser",
          [] {
              return std::make_unique<Phaser>(PhaserParams { 1.3f, 2, 0.7f, 5.7f, 0.9f, 100 });
          } },
    };
    std::printf("%-12s %10s %14s\n", "effect", "ms / 10 s", "x real time");
    for (const auto &[name, make] : effects) {
        // Each effect gets a fresh copy of the noise and a fresh instance, so no effect sees
        // another's output or state.
        std::vector<float> buf = input;
        auto fx = make();
        const auto t0 = std::chrono::steady_clock::now();
        // `at` counts frames. 441,000 is 430 blocks of 1024 plus 680, so the last call gets 680
        // frames.
        for (size_t at = 0; at < buf.size() / 2; at += block)
            fx->process(buf.data() + at * 2, int(std::min<size_t>(block, buf.size() / 2 - at)), 2,
                        rate);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        // Ten seconds over the time taken: 50 ms gives 200x real time.
        std::printf("%-12s %10.1f %14.0f\n", name, ms, seconds * 1000.0 / ms);
    }
    return 0;
}
