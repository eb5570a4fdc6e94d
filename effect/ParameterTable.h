#pragma once
// The nine parameters of the chorus: index, plain name, default. The effect, the editor binding,
// the tests and the command-line host all read this one table.
#include <array>
#include <cstdint>
#include <string_view>

enum TParamIndex : std::int32_t {
  piBassMode = 0,
  piCutoff = 1,
  piDelay = 2,
  piDepth = 3,
  piRate = 4,
  piFeedback = 5,
  piChannelMode = 6,
  piHiFi = 7,
  piMix = 8,
};

enum TChannelMode : std::uint8_t { cmMono = 0, cmStereo = 1, cmDual = 2, cmHaas = 3 };

struct TParamInfo {
  TParamIndex Index;
  std::string_view Name;  // as typed on a command line: "bass-mode", "cutoff", ...
  float Default;
};

inline constexpr int QuorvelParamCount = 9;

inline constexpr std::array<TParamInfo, QuorvelParamCount> QuorvelParams{{
    {piBassMode, "bass-mode", 1.0f},
    {piCutoff, "cutoff", 0.25f},
    {piDelay, "delay", 0.56f},
    {piDepth, "depth", 0.5f},
    {piRate, "rate", 0.5f},
    {piFeedback, "feedback", 0.25f},
    {piChannelMode, "channel-mode", 0.6f},
    {piHiFi, "hi-fi", 1.0f},
    {piMix, "mix", 1.0f},
}};
