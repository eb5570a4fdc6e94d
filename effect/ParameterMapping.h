#pragma once
// How a 0..1 parameter value becomes the engine's units (Hz, seconds, samples, modes), and back.
// The engine's recalculation, the editor binding and the command-line host all use these, so the
// mappings exist once. Every forward mapping takes the value clamped to 0..1 (NaN as 0): the host
// may store anything, but nothing out of range reaches the processing.
#include <cmath>
#include <cstdint>
#include <limits>

#include "effect/ParameterIds.h"

namespace mapping {

constexpr float ClampUnit(float value) {
  // NaN fails the first comparison and lands on 0. The two selections compile to max and min.
  const float low = value > 0.0f ? value : 0.0f;
  return low < 1.0f ? low : 1.0f;
}

// Rounds to the nearest integer, halves to the even neighbour (the FPU's default rounding),
// independent of the current rounding mode. Saturates to the int32 range; NaN gives 0.
constexpr std::int32_t NearestInt(double x) {
  constexpr auto lo = std::numeric_limits<std::int32_t>::min();
  constexpr auto hi = std::numeric_limits<std::int32_t>::max();
  if (!(x == x)) return 0;
  if (x >= static_cast<double>(hi)) return hi;
  if (x <= static_cast<double>(lo)) return lo;
  auto whole = static_cast<std::int64_t>(x);  // toward zero
  const double frac = x - static_cast<double>(whole);
  const bool odd = (whole & 1) != 0;
  if (frac > 0.5 || (frac == 0.5 && odd)) ++whole;
  if (frac < -0.5 || (frac == -0.5 && odd)) --whole;
  return static_cast<std::int32_t>(whole < lo ? lo : (whole > hi ? hi : whole));
}

constexpr bool SwitchOn(float value) { return ClampUnit(value) > 0.5f; }

// 50 Hz .. 800 Hz, four octaves.
inline float CutoffHz(float value) {
  return static_cast<float>(50.0 * std::pow(2.0, 4.0 * ClampUnit(value)));
}
inline float CutoffValue(double hz) { return static_cast<float>(std::log2(hz / 50.0) / 4.0); }

// Fixed part of the delay: up to 20 ms, plus one sample so that the tap never reads the slot
// being written.
inline std::int32_t DelayOffsetSamples(float value, std::int32_t sampleRate) {
  const double doubledRate = static_cast<double>(2 * static_cast<std::int64_t>(sampleRate));
  const std::int32_t offset = NearestInt(ClampUnit(value) * (doubledRate / 100.0) + 1.0);
  return offset < 1 ? 1 : offset;
}
constexpr double DelayMs(float value) { return 20.0 * ClampUnit(value); }
constexpr float DelayValue(double ms) { return static_cast<float>(ms / 20.0); }

// LFO period T: 10 s at 0 down to 0.1 s at 1.
inline double LFOPeriodSeconds(float value) {
  return std::pow(10.0, (1.0 - ClampUnit(value)) * 2.0 - 1.0);
}
inline float RateValue(double periodSeconds) {
  return static_cast<float>(1.0 - (std::log10(periodSeconds) + 1.0) / 2.0);
}
inline std::int32_t LFOPeriodSamples(double periodSeconds, std::int32_t sampleRate) {
  return NearestInt(periodSeconds * sampleRate);
}
// The top of the triangle; at least 2 so that the sweep never divides by zero.
constexpr std::int32_t LFOHalfSamples(std::int32_t periodSamples) {
  const std::int32_t half = periodSamples / 2;
  return half < 2 ? 2 : half;
}

// Depth of the sweep in samples: proportional to the period, so the delay moves by
// 0.015 * depth samples per sample whatever the rate.
inline std::int32_t DepthSamples(float value, std::int32_t sampleRate, double periodSeconds) {
  const std::int32_t depth = NearestInt(((ClampUnit(value) * 0.0075) * sampleRate) * periodSeconds);
  return depth < 0 ? 0 : depth;  // a rate that reads as negative must not sweep backwards
}
// The largest delay swing in seconds for a depth value and an LFO period.
constexpr double DepthSeconds(float value, double periodSeconds) {
  return ClampUnit(value) * 0.0075 * periodSeconds;
}

constexpr TChannelMode ChannelModeOf(float value) {
  return static_cast<TChannelMode>(static_cast<std::uint8_t>(NearestInt(3.0 * ClampUnit(value))));
}
// The value that selects a mode, as the editor's mode buttons write it.
constexpr float ChannelModeValue(TChannelMode mode) {
  return static_cast<float>(static_cast<double>(mode) / 3.0);
}

constexpr float DryGain(float mix) { return static_cast<float>(1.0 - ClampUnit(mix)); }

}  // namespace mapping
