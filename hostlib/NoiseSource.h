#pragma once
// The one fixed noise source of the test signals, the benchmarks and the demo riff: a 32-bit
// linear congruential generator that is never seeded from the clock, so every run feeds, hears
// and checks the same samples.
#include <cstddef>
#include <cstdint>
#include <vector>

class TNoiseSource {
 public:
  explicit constexpr TNoiseSource(std::uint32_t seed) : FState(seed) {}

  // The next value: one of 2^24 evenly spaced steps from -1 (included) to 1 (not), each exact in
  // single precision. The state steps as state * 1664525 + 1013904223 (mod 2^32); its upper 24
  // bits give the value.
  constexpr double Next() {
    FState = FState * 1664525u + 1013904223u;
    return static_cast<double>(FState >> 8) / 8388608.0 - 1.0;
  }

 private:
  std::uint32_t FState;
};

// count values of the source started at seed, each scaled by amplitude.
inline std::vector<float> NoiseBuffer(std::size_t count, float amplitude, std::uint32_t seed) {
  TNoiseSource source(seed);
  std::vector<float> v(count);
  for (float& s : v) s = amplitude * static_cast<float>(source.Next());
  return v;
}
