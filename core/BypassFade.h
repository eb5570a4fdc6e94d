#pragma once
// The designated bypass: how much of the effect's output is heard, 1 when enabled, 0 when
// bypassed, moving in equal steps between the two over a few milliseconds after a switch so that
// neither way clicks. At either end the output is the effect's or the input's exactly.
#include <cstdint>

class TBypassFade {
 public:
  static constexpr double FadeSeconds = 0.005;

  explicit TBypassFade(double sampleRate)
      : FLength(sampleRate * FadeSeconds >= 1.0
                    ? static_cast<std::int32_t>(sampleRate * FadeSeconds)
                    : 1) {}

  // Straight to a state, no fade (a stream that starts bypassed starts silent of the effect).
  void Jump(bool enabled) {
    FTarget = enabled;
    FStep = enabled ? FLength : 0;
  }
  void SetTarget(bool enabled) { FTarget = enabled; }

  bool FullyOn() const { return FTarget && FStep == FLength; }
  bool FullyOff() const { return !FTarget && FStep == 0; }

  // One frame of the fade: dry + gain·(wet − dry); exactly one or the other at the ends.
  float Mix(float dry, float wet) const {
    if (FStep == FLength) return wet;
    if (FStep == 0) return dry;
    const float gain = static_cast<float>(FStep) / static_cast<float>(FLength);
    return dry + gain * (wet - dry);
  }
  void Advance() {
    if (FTarget) {
      if (FStep < FLength) ++FStep;
    } else if (FStep > 0) {
      --FStep;
    }
  }

  std::int32_t Length() const { return FLength; }

 private:
  std::int32_t FLength;
  std::int32_t FStep = 0;  // 0..FLength: how far toward the effect
  bool FTarget = false;
};
