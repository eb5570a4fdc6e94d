#pragma once
// Parameter values in units and back, through the effect's own mappings, plus the words and
// hints the command line uses for them.
#include <string_view>

#include "effect/ParameterMapping.h"
#include "effect/ParameterTable.h"

namespace quorvel {

using mapping::ChannelModeOf;
using mapping::ChannelModeValue;
using mapping::CutoffValue;
using mapping::DelayMs;
using mapping::DelayValue;
using mapping::RateValue;
using mapping::SwitchOn;

inline double CutoffHz(float value) { return mapping::CutoffHz(value); }
inline double RatePeriodSeconds(float value) { return mapping::LFOPeriodSeconds(value); }

inline std::string_view ChannelModeName(TChannelMode mode) {
  switch (mode) {
    case cmMono:
      return "mono";
    case cmStereo:
      return "stereo";
    case cmDual:
      return "dual";
    case cmHaas:
      return "haas";
  }
  return "";
}

// What a parameter accepts besides a plain 0..1 number, for error messages.
inline const char* UnitHint(TParamIndex index) {
  switch (index) {
    case piBassMode:
      return "give on, off or 0..1";
    case piHiFi:
      return "give on, off or 0..1";
    case piChannelMode:
      return "give mono, stereo, dual, haas or 0..1";
    case piCutoff:
      return "give 0..1 or 50..800 Hz, e.g. cutoff=200Hz";
    case piDelay:
      return "give 0..1 or 0..20 ms, e.g. delay=5ms";
    case piRate:
      return "give 0..1 or a period of 0.1..10 s, e.g. rate=2s or rate=0.5Hz";
    default:
      return "give 0..1 or 0..100 %, e.g. 50%";
  }
}

}  // namespace quorvel
