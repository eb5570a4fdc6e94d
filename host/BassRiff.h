#pragma once
// A short synthesised bass riff for the demo: plucked strings (Karplus-Strong) on a fixed,
// seeded noise source, so the demo sounds and renders the same every time.
#include <cstdint>
#include <vector>

namespace quorvel {

inline constexpr int RiffSampleRate = 44100;

// Mono 16-bit samples, about six seconds.
std::vector<std::int16_t> SynthesiseBassRiff();

}  // namespace quorvel
