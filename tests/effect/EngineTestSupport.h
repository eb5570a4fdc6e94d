#pragma once
// Making a chorus object with a negotiated stream and parameters, and running buffers through it.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "effect/ParameterTable.h"
#include "effect/Quorvel.h"
#include "plugin/WaveFormat.h"
#include "tests/effect/TestNoise.h"

namespace enginetest {

using TParamSettings = std::initializer_list<std::pair<TParamIndex, float>>;

// Bass mode off, full mix, no feedback and no sweep: the delay lines alone, easy to reason about.
inline constexpr TParamSettings PlainDelay{
    {piBassMode, 0.0f}, {piMix, 1.0f}, {piFeedback, 0.0f}, {piDepth, 0.0f}, {piHiFi, 1.0f}};

inline void Configure(TQuorvel& q, bool pcm16, std::uint16_t inChannels, std::uint32_t rate) {
  const TWaveFormat in = pcm16 ? Pcm16(inChannels, rate) : Float32(inChannels, rate);
  const TWaveFormat out = pcm16 ? Pcm16(2, rate) : Float32(2, rate);
  q.SetInputFormat(in.data());
  q.SetOutputFormat(out.data());
}

inline void Apply(TQuorvel& q, TParamSettings params) {
  for (const auto& [index, value] : params) q.SetParameter(index, value);
}

inline std::unique_ptr<TQuorvel> MakeEngine(TParamSettings params = {}, bool pcm16 = false,
                                            std::uint16_t inChannels = 1,
                                            std::uint32_t rate = 44100) {
  auto q = std::make_unique<TQuorvel>();
  Configure(*q, pcm16, inChannels, rate);
  Apply(*q, params);
  return q;
}

template <typename Sample>
struct TOutput {
  std::vector<Sample> Samples;  // interleaved stereo
  std::int32_t Count = 0;
  Sample Left(std::size_t frame) const { return Samples[2 * frame]; }
  Sample Right(std::size_t frame) const { return Samples[2 * frame + 1]; }
};

// Runs interleaved input with `inChannels` samples per frame through one Transform call.
template <typename Sample>
TOutput<Sample> Process(TQuorvel& q, const std::vector<Sample>& input, int inChannels = 1) {
  const auto frames = static_cast<std::int32_t>(input.size() / static_cast<std::size_t>(inChannels));
  TOutput<Sample> out;
  out.Samples.assign(2 * input.size() / static_cast<std::size_t>(inChannels), Sample{});
  out.Count = -12345;
  q.Transform(input.data(), frames, out.Samples.data(), 0, &out.Count);
  return out;
}

template <typename Sample>
std::vector<Sample> Impulse(std::size_t frames, Sample height = Sample{1}, std::size_t at = 0) {
  std::vector<Sample> v(frames, Sample{});
  v[at] = height;
  return v;
}

}  // namespace enginetest
