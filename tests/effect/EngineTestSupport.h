#pragma once
// Making a chorus engine for a sample rate and parameters, and running buffers through it.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "effect/ChorusEngine.h"
#include "effect/ParameterTable.h"
#include "hostlib/NoiseSource.h"

namespace enginetest {

using TParamSettings = std::initializer_list<std::pair<TParamIndex, float>>;

// Bass mode off, full mix, no feedback and no sweep: the delay lines alone, easy to reason about.
inline constexpr TParamSettings PlainDelay{
    {piBassMode, 0.0f}, {piMix, 1.0f}, {piFeedback, 0.0f}, {piDepth, 0.0f}, {piHiFi, 1.0f}};

inline void Apply(TChorusEngine& q, TParamSettings params) {
  for (const auto& [index, value] : params) q.SetParameter(index, value);
}

inline std::unique_ptr<TChorusEngine> MakeEngine(TParamSettings params = {},
                                                 std::int32_t rate = 44100) {
  auto q = std::make_unique<TChorusEngine>();
  q->Prepare(rate);
  Apply(*q, params);
  return q;
}

template <typename Sample>
struct TOutput {
  std::vector<Sample> Samples;  // interleaved stereo
  TProcessOutcome Outcome = TProcessOutcome::Busy;
  Sample Left(std::size_t frame) const { return Samples[2 * frame]; }
  Sample Right(std::size_t frame) const { return Samples[2 * frame + 1]; }
};

// Runs interleaved input with `inChannels` samples per frame through one Process call.
template <typename Sample>
TOutput<Sample> Process(TChorusEngine& q, const std::vector<Sample>& input, int inChannels = 1) {
  const auto frames =
      static_cast<std::int32_t>(input.size() / static_cast<std::size_t>(inChannels));
  TOutput<Sample> out;
  out.Samples.assign(2 * input.size() / static_cast<std::size_t>(inChannels), Sample{});
  out.Outcome = q.Process(input.data(), inChannels, out.Samples.data(), frames);
  return out;
}

template <typename Sample>
std::vector<Sample> Impulse(std::size_t frames, Sample height = Sample{1}, std::size_t at = 0) {
  std::vector<Sample> v(frames, Sample{});
  v[at] = height;
  return v;
}

// A deterministic noise buffer in -amplitude..amplitude.
inline std::vector<float> Noise(std::size_t frames, float amplitude = 1.0f,
                                std::uint32_t seed = 1) {
  return NoiseBuffer(frames, amplitude, seed);
}

}  // namespace enginetest
