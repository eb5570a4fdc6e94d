#pragma once
// How far back the taps reach, in frames at a sample rate: the longest delay the settings can
// ask for (delay and depth at 1, the slowest sweep), or the one some settings use, each with the
// sample an interpolated tap reads beyond it; and the sample rates whose longest delay still fits
// the engine's lines.
#include <cstdint>
#include <optional>
#include <span>

namespace delays {

std::int64_t LongestDelayFrames(std::int32_t sampleRate);
// For the nine stored values of some settings.
std::int64_t DelayInUseFrames(std::span<const float> values, std::int32_t sampleRate);
// How long the output rings after the input has stopped: the reach of the taps, once and then
// again for each pass round the feedback until the ring has fallen 90 dB; at most 30 s.
std::int64_t TailFrames(std::span<const float> values, std::int32_t sampleRate);
// Whether the longest delay fits the lines at that rate.
bool Fits(std::int32_t sampleRate);
// The highest rate that fits.
std::int32_t MaxSampleRate();
// The whole rate a host's rate runs at (the nearest): any from 1 Hz up to 10 MHz, where beyond
// the rates that fit the taps reach only as far as the lines hold; nullopt for any other.
std::optional<std::int32_t> WholeRate(double hostRate);
// The whole rate a stream of a host's rate runs at (the nearest; the engine counts in whole
// frames per second), or nullopt when the engine cannot run at it: not a positive rate, or one so
// high that the longest delay would not fit the lines.
std::optional<std::int32_t> StreamRate(double hostRate);

}  // namespace delays
