#pragma once
// The designated bypass: how much of the effect's output is heard, 1 when enabled, 0 when
// bypassed, moving in equal steps between the two over a few milliseconds after a switch so that
// neither way clicks. At either end the output is the effect's or the input's exactly.
//
// Above the crossover's cutoff the effect's output is the input inverted, so a plain crossfade
// between the two would pass through silence there. Each way the effect therefore first carries
// its output to the input (TChorusEngine::SetTransparent: the wet signal out, the output's
// crossover opened, over transparentFrames frames), the fade runs only then, and the effect
// returns to its sound after it (unheard, when bypassed). The effect moves its own transparency
// frame by frame; this keeps the same count, so that a fade starts on the very frame the effect
// is there, however the host splits its blocks.
#include <cstdint>

class TBypassFade {
 public:
  static constexpr double FadeSeconds = 0.005;

  explicit TBypassFade(double sampleRate)
      : FLength(sampleRate * FadeSeconds >= 1.0
                    ? static_cast<std::int32_t>(sampleRate * FadeSeconds)
                    : 1) {}

  // Straight to a state, no fade (a stream that starts bypassed starts silent of the effect), the
  // effect not transparent.
  void Jump(bool enabled) {
    FTarget = enabled;
    FStep = enabled ? FLength : 0;
    FTransparent = 0;
  }
  void SetTarget(bool enabled) { FTarget = enabled; }

  // Whether the effect is to be transparent (or on its way there): from a switch until its fade
  // has ended.
  bool WantsTransparent() const { return FTarget ? FStep < FLength : FStep > 0; }
  // How many of the next `frames` frames give WantsTransparent() the same answer (or fewer).
  std::uint32_t FramesAlike(std::uint32_t frames) const {
    if (!WantsTransparent()) return frames;
    const auto left = static_cast<std::uint32_t>(FTarget ? FLength - FStep : FStep);
    return left < frames ? left : frames;
  }

  // Nothing fades: the effect's output, or the input (the effect's transparency may still be on
  // its way back).
  bool FullyOn() const { return FTarget && FStep == FLength; }
  bool FullyOff() const { return !FTarget && FStep == 0; }

  // One frame: first the effect's transparency as the effect moves it in this frame, then the
  // frame's output (Mix, for each channel), then the fade one step on, once the effect is
  // transparent.
  void BeginFrame(std::int32_t transparentFrames) {
    if (WantsTransparent()) {
      if (FTransparent < transparentFrames) ++FTransparent;
    } else if (FTransparent > 0) {
      --FTransparent;
    }
  }
  // dry + gain·(wet − dry); exactly one or the other at the ends.
  float Mix(float dry, float wet) const {
    if (FStep == FLength) return wet;
    if (FStep == 0) return dry;
    const float gain = static_cast<float>(FStep) / static_cast<float>(FLength);
    return dry + gain * (wet - dry);
  }
  void EndFrame(std::int32_t transparentFrames) {
    if (FTransparent < transparentFrames) return;
    if (FTarget) {
      if (FStep < FLength) ++FStep;
    } else if (FStep > 0) {
      --FStep;
    }
  }
  // `frames` frames on while FullyOn() or FullyOff().
  void Skip(std::uint32_t frames, std::int32_t transparentFrames) {
    const auto n = static_cast<std::int64_t>(frames);
    if (WantsTransparent()) {
      FTransparent = static_cast<std::int32_t>(
          FTransparent + n < transparentFrames ? FTransparent + n : transparentFrames);
    } else {
      FTransparent = static_cast<std::int32_t>(FTransparent - n > 0 ? FTransparent - n : 0);
    }
  }

  std::int32_t Length() const { return FLength; }
  // The effect's transparency as of the last frame, 0 to transparentFrames.
  std::int32_t Transparent() const { return FTransparent; }

 private:
  std::int32_t FLength;
  std::int32_t FStep = 0;  // 0..FLength: how far toward the effect
  bool FTarget = false;
  std::int32_t FTransparent = 0;
};
