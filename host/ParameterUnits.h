#pragma once
// Parameter values in units and back. The forward direction is the effect's own mapping; the
// host only adds the inverses it needs to turn "200Hz" into a 0..1 value.
#include <cmath>
#include <string_view>

#include "effect/ParameterTable.h"

namespace quorvel {

inline double CutoffHz(float value) { return 50.0 * std::exp2(4.0 * value); }
// The delay's fixed part without the one extra sample, which depends on the sample rate.
inline double DelayMs(float value) { return 20.0 * value; }
inline double RatePeriodSeconds(float value) { return std::pow(10.0, (1.0 - value) * 2.0 - 1.0); }
inline bool SwitchOn(float value) { return value > 0.5f; }
inline TChannelMode ChannelModeOf(float value) {
  return static_cast<TChannelMode>(static_cast<std::uint8_t>(std::nearbyint(3.0 * value)));
}

inline float CutoffValue(double hz) { return static_cast<float>(std::log2(hz / 50.0) / 4.0); }
inline float DelayValue(double ms) { return static_cast<float>(ms / 20.0); }
inline float RateValue(double seconds) {
  return static_cast<float>(1.0 - (std::log10(seconds) + 1.0) / 2.0);
}
// The value the editor's mode buttons write for a mode.
inline float ChannelModeValue(TChannelMode mode) { return static_cast<float>(mode) / 3.0f; }

inline std::string_view ChannelModeName(TChannelMode mode) {
  switch (mode) {
    case cmMono: return "mono";
    case cmStereo: return "stereo";
    case cmDual: return "dual";
    case cmHaas: return "haas";
  }
  return "";
}

// What a parameter accepts besides a plain 0..1 number, for error messages.
inline const char* UnitHint(TParamIndex index) {
  switch (index) {
    case piBassMode: return "give on, off or 0..1";
    case piHiFi: return "give on, off or 0..1";
    case piChannelMode: return "give mono, stereo, dual, haas or 0..1";
    case piCutoff: return "give 0..1 or 50..800 Hz, e.g. cutoff=200Hz";
    case piDelay: return "give 0..1 or 0..20 ms, e.g. delay=5ms";
    case piRate: return "give 0..1 or a period of 0.1..10 s, e.g. rate=2s or rate=0.5Hz";
    default: return "give 0..1 or 0..100 %, e.g. 50%";
  }
}

}  // namespace quorvel
