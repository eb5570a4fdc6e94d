#pragma once
// The tests' deterministic noise, for tests that link the engine and for those that load the
// library alike.
#include <cstdint>
#include <vector>

namespace enginetest {

// A deterministic noise buffer in -amplitude..amplitude.
inline std::vector<float> Noise(std::size_t frames, float amplitude = 1.0f,
                                std::uint32_t seed = 1) {
  std::vector<float> v(frames);
  for (float& s : v) {
    seed = seed * 1664525u + 1013904223u;
    s = amplitude * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
  }
  return v;
}

}  // namespace enginetest
