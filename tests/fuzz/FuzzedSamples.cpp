/*
 * Fills the input buffer of a fuzzed stream and its twin's float copy from one repeating pattern,
 * then judges the output bytes against the twin's floats. Buffers are raw bytes, and `pcm` sets
 * the sample width: 2 bytes, or 4 for float. A broken expectation goes to Finding.
 */
#include "tests/fuzz/FuzzedSamples.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "effect/ParameterMapping.h"
#include "tests/fuzz/Finding.h"

namespace samples {
namespace {

// Clamped before the conversion, so 40000 becomes 32767 instead of a value no 16-bit sample can
// hold.
std::int32_t NearestSaturated16(float v) {
  const double clamped = v < -32768.0f ? -32768.0 : (v > 32767.0f ? 32767.0 : v);
  return mapping::NearestInt(clamped);
}

// Copied bytewise, since a byte buffer promises no float alignment.
float FloatAt(const unsigned char* samples, std::size_t i) {
  float s;
  std::memcpy(&s, samples + 4 * i, 4);
  return s;
}

}  // namespace

bool SameFloat(float a, float b) {
  // memcmp tells 0.0 from -0.0, which == does not.
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

void WriteInput(std::span<const float> pattern, bool pcm, unsigned char* in,
                std::span<float> twinIn) {
  for (std::size_t i = 0; i < twinIn.size(); ++i) {
    // The pattern must not be empty, or this divides by zero.
    float x = pattern[i % pattern.size()];
    if (pcm) {
      x = std::nearbyint(
          std::isfinite(x) ? (x < -32768.0f ? -32768.0f : (x > 32767.0f ? 32767.0f : x)) : 0.0f);
      const auto s = static_cast<std::int16_t>(x);
      std::memcpy(in + 2 * i, &s, 2);
    } else {
      std::memcpy(in + 4 * i, &x, 4);
    }
    // Stored after rounding: 1.6 goes to both buffers as 2.
    twinIn[i] = x;
  }
}

void CheckOutput(const unsigned char* out, bool pcm, std::span<const float> twinOut,
                 bool twinDiverged, std::int32_t frames) {
  for (std::size_t i = 0; i < twinOut.size(); ++i) {
    const float reference = twinOut[i];
    if (!std::isfinite(reference))
      Finding("non-finite float output %g at sample %zu of %d frames", reference, i, frames);
    if (twinDiverged) {
      if (!pcm && !std::isfinite(FloatAt(out, i)))
        Finding("non-finite float output %g at sample %zu of %d frames", FloatAt(out, i), i,
                frames);
    } else if (pcm) {
      std::int16_t s;
      std::memcpy(&s, out + 2 * i, 2);
      // With a reference of 100.4, the outputs 99, 100 and 101 pass.
      if (std::abs(s - NearestSaturated16(reference)) > 1)
        Finding("16-bit output %d at sample %zu where the float stream gives %g", s, i, reference);
    } else if (!SameFloat(FloatAt(out, i), reference)) {
      Finding("float output %g at sample %zu differs from its twin's %g", FloatAt(out, i), i,
              reference);
    }
  }
}

void CheckFinite(const unsigned char* out, std::size_t count, const char* when) {
  for (std::size_t i = 0; i < count; ++i)
    if (!std::isfinite(FloatAt(out, i)))
      Finding("non-finite float output %g at sample %zu %s", FloatAt(out, i), i, when);
}

}  // namespace samples
