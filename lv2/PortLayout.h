#pragma once
// The ports of both plug-ins. The nine controls come first, each at its parameter's index, then
// the bypass switch, then the audio: so a control has the same index in both plug-ins and the
// editor needs no table of its own.
#include <cstdint>

#include "core/InputLayout.h"
#include "effect/ParameterTable.h"

namespace lv2port {

constexpr std::uint32_t Control(TParamIndex index) { return static_cast<std::uint32_t>(index); }
inline constexpr std::uint32_t ControlCount = QuorvelParamCount;
// The designated bypass switch (lv2:enabled): 1 processes, 0 passes the input through.
inline constexpr std::uint32_t Enabled = ControlCount;
inline constexpr std::uint32_t FirstAudio = Enabled + 1;

constexpr std::uint32_t InputCount(TInputLayout layout) { return InputChannels(layout); }
// Input channel 0 (left, or the only one) and 1 (right).
constexpr std::uint32_t Input(std::uint32_t channel) { return FirstAudio + channel; }
constexpr std::uint32_t OutputLeft(TInputLayout layout) { return FirstAudio + InputCount(layout); }
constexpr std::uint32_t OutputRight(TInputLayout layout) { return OutputLeft(layout) + 1; }
constexpr std::uint32_t PortCount(TInputLayout layout) { return OutputRight(layout) + 1; }

}  // namespace lv2port
