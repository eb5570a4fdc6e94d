#pragma once
// The fuzzed host's loops over samples: writing the input buffers and checking what came out.
// They steer nothing, so they are built without coverage callbacks (coverage-ignore.txt), which
// would otherwise trace a comparison or two for each of up to 8192 samples of every buffer.
#include <cstddef>
#include <cstdint>
#include <span>

namespace samples {

// The same bits, or both NaN.
bool SameFloat(float a, float b);

// `pattern` repeated into `in` as 16-bit samples (rounded, saturated, non-finite as 0) or as
// float, and the same values as float into `twinIn`, which sets the number of samples.
void WriteInput(std::span<const float> pattern, bool pcm, unsigned char* in,
                std::span<float> twinIn);

// The output of `frames` frames against the twin's float output of the same stream: the twin's
// is finite; float output equals it bit for bit; 16-bit output is within one step of it rounded
// and saturated. With `twinDiverged` the twin tells nothing, and float output need only be
// finite.
void CheckOutput(const unsigned char* out, bool pcm, std::span<const float> twinOut,
                 bool twinDiverged, std::int32_t frames);

// Every one of `count` float samples finite.
void CheckFinite(const unsigned char* out, std::size_t count, const char* when);

}  // namespace samples
