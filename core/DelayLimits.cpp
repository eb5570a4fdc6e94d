/*
 * Adds up how many frames back a tap can read, and derives from that sum the tail length and the
 * sample rates the engine's lines can serve. TapReach is the shared formula. Fits compares its
 * largest result with the line length, MaxSampleRate searches over Fits, and StreamRate applies it
 * to a rounded host rate.
 */
#include "core/DelayLimits.h"

#include <algorithm>
#include <cmath>

#include "effect/ChorusEngine.h"
#include "effect/ParameterMapping.h"

namespace delays {
namespace {

std::int64_t TapReach(float delay, float depth, float rate, std::int32_t sampleRate) {
  const std::int64_t offset = mapping::DelayOffsetSamples(delay, sampleRate);
  const std::int64_t sweep =
      mapping::DepthSamples(depth, sampleRate, mapping::LFOPeriodSeconds(rate));
  return offset + sweep + 1;
}

}  // namespace

std::int64_t LongestDelayFrames(std::int32_t sampleRate) {
  return TapReach(1.0f, 1.0f, 0.0f, sampleRate);
}

std::int64_t DelayInUseFrames(std::span<const float> values, std::int32_t sampleRate) {
  return TapReach(values[piDelay], values[piDepth], values[piRate], sampleRate);
}

std::int64_t TailFrames(std::span<const float> values, std::int32_t sampleRate) {
  const std::int64_t reach = DelayInUseFrames(values, sampleRate);
  const std::int64_t limit = 30 * std::int64_t{sampleRate};
  const double feedback =
      std::min<double>(mapping::ClampUnit(values[piFeedback]), TChorusEngine::MaxFeedback);
  // A feedback of 0.5 would need ceil(14.95) = 15 further passes to fall 90 dB, so 16 in all.
  double passes = 1;
  if (feedback > 0) passes += std::ceil(std::log(std::pow(10.0, -90.0 / 20)) / std::log(feedback));
  return std::min(limit, static_cast<std::int64_t>(passes * static_cast<double>(reach)));
}

bool Fits(std::int32_t sampleRate) {
  return LongestDelayFrames(sampleRate) < TChorusEngine::DelayLineLength;
}

std::int32_t MaxSampleRate() {
  // The longest delay grows with the rate: the highest rate whose delay fits, by bisection.
  static const std::int32_t rate = [] {
    // Neither end is tested: the search relies on 1 fitting and on the starting tooHigh not
    // fitting.
    std::int32_t fits = 1, tooHigh = TChorusEngine::DelayLineLength * 11;
    while (tooHigh - fits > 1) {
      const std::int32_t middle = fits + (tooHigh - fits) / 2;
      (Fits(middle) ? fits : tooHigh) = middle;
    }
    return fits;
  }();
  return rate;
}

std::optional<std::int32_t> WholeRate(double hostRate) {
  // The negated test also refuses NaN, which fails both comparisons, and the upper bound keeps the
  // rounded rate within 32 bits.
  if (!(hostRate >= 1.0 && hostRate <= 1e7)) return std::nullopt;
  return static_cast<std::int32_t>(std::lround(hostRate));
}

std::optional<std::int32_t> StreamRate(double hostRate) {
  const std::optional<std::int32_t> rate = WholeRate(hostRate);
  if (!rate || !Fits(*rate)) return std::nullopt;
  return rate;
}

}  // namespace delays
