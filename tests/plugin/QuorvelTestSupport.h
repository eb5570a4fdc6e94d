/*
 * Builds a heap-allocated effect for a test in a fixed order: construct, set input format, set
 * output format, then apply the parameters.
 */
#pragma once
// Making a chorus plug-in object with a negotiated stream and parameters.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

#include "effect/ParameterTable.h"
#include "plugin/Quorvel.h"
#include "plugin/WaveFormat.h"

namespace quorveltest {

inline void Configure(TQuorvel& q, bool pcm16, std::uint16_t inChannels,
                      std::uint32_t rate = 44100) {
  const TWaveFormat in = pcm16 ? Pcm16(inChannels, rate) : Float32(inChannels, rate);
  // The output is stereo whatever inChannels is, so 512 mono frames in need room for 1024 samples
  // out.
  const TWaveFormat out = pcm16 ? Pcm16(2, rate) : Float32(2, rate);
  q.SetInputFormat(in.data());
  q.SetOutputFormat(out.data());
}

inline std::unique_ptr<TQuorvel> MakeQuorvel(
    std::initializer_list<std::pair<TParamIndex, float>> params = {}, bool pcm16 = false,
    std::uint16_t inChannels = 1, std::uint32_t rate = 44100) {
  auto q = std::make_unique<TQuorvel>();
  Configure(*q, pcm16, inChannels, rate);
  // Applied in list order, so an index listed twice ends with its later value.
  for (const auto& [index, value] : params) q->SetParameter(index, value);
  return q;
}

}  // namespace quorveltest
