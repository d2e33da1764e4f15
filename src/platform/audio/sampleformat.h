#pragma once

#include <cstddef>

namespace bramblet::audio {

// The sample layouts an output device may ask for. The mix is always float;
// it is converted at the very end, where a sum of loud streams or an effect
// with a high wet mix may lie outside [-1, 1].
enum class SampleFormat { Float32, Int16, Int32, UInt8, Int8 };

// Bytes one sample takes in a format.
std::size_t sampleBytes(SampleFormat format);

// Converts `count` samples to `format`, saturating at full scale instead of
// wrapping round; a NaN becomes silence.
void convertSamples(const float *in, std::size_t count, SampleFormat format, void *out);

} // namespace bramblet::audio
