/*
 * Turns the float mix into a device's sample layout. Each sample is first saturated to [-1, 1],
 * with NaN becoming 0, then scaled to the format's full range, offset for unsigned bytes, and
 * rounded.
 */
#include "sampleformat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace bramblet::audio {

namespace {

// NaN is caught first because std::clamp would return it unchanged.
inline float saturate(float v)
{
    if (std::isnan(v))
        return 0.0f;
    return std::clamp(v, -1.0f, 1.0f);
}

template<typename T>
void convertInt(const float *in, std::size_t count, double scale, double offset, void *out)
{
    T *o = static_cast<T *>(out);
    for (std::size_t i = 0; i < count; ++i)
        o[i] = T(std::lrint(double(saturate(in[i])) * scale + offset));
}

} // namespace

std::size_t sampleBytes(SampleFormat format)
{
    switch (format) {
    case SampleFormat::Float32:
    case SampleFormat::Int32:
        return 4;
    case SampleFormat::Int16:
        return 2;
    case SampleFormat::UInt8:
    case SampleFormat::Int8:
        return 1;
    }
    // Reached only for a value outside the enumerators.
    return 4;
}

void convertSamples(const float *in, std::size_t count, SampleFormat format, void *out)
{
    switch (format) {
    case SampleFormat::Float32: {
        float *o = static_cast<float *>(out);
        for (std::size_t i = 0; i < count; ++i)
            o[i] = saturate(in[i]);
        return;
    }
    case SampleFormat::Int16:
        convertInt<std::int16_t>(in, count, 32767.0, 0.0, out);
        return;
    case SampleFormat::Int32:
        convertInt<std::int32_t>(in, count, 2147483647.0, 0.0, out);
        return;
    case SampleFormat::UInt8:
        convertInt<std::uint8_t>(in, count, 127.0, 128.0, out);
        return;
    case SampleFormat::Int8:
        convertInt<std::int8_t>(in, count, 127.0, 0.0, out);
        return;
    }
}

} // namespace bramblet::audio
