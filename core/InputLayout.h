#pragma once
// The inputs a plug-in variant takes: one channel, or two fed to the effect as their mix (see
// StereoInput.h). Every format offers both, and the output is always stereo.
#include <cstdint>

enum class TInputLayout : std::uint8_t { Mono, Stereo };

constexpr std::uint32_t InputChannels(TInputLayout layout) {
  return layout == TInputLayout::Stereo ? 2 : 1;
}
