#pragma once
// What the effect is fed from a stereo input: the mix of both sides, (L+R)/2, so that nothing of
// either side is lost. Every format and the command line feed it so.
#include <cstdint>

namespace stereo {

constexpr float Mix(float left, float right) { return 0.5f * (left + right); }
// 16-bit samples where the result must be a 16-bit sample (the command line's mono stream),
// truncating toward zero. The engine itself halves a 16-bit sum exactly.
constexpr std::int16_t Mix(std::int16_t left, std::int16_t right) {
  return static_cast<std::int16_t>((int{left} + int{right}) / 2);
}

}  // namespace stereo
