#pragma once
// How cleanly the effect takes a change, measured the way musicians' hosts hear it: through the
// core and its planar stream (the road of the LV2 and CLAP plug-ins and, with the same engine,
// the DLL's), a 220 Hz sine in, the host changing a control between blocks. The click measure is
// the energy above 8 kHz in the worst 5 ms window around a change, relative to the output's
// energy in the same window; the steady effect reads far below it. Shared by quorvel_click_report
// (bench/ClickReport.cpp), which prints the table, and the tests, which hold each figure to a
// bound.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "effect/ParameterIds.h"

namespace clicks {

inline constexpr std::int32_t Rate = 44100;

// A change of one control from one value to another, from the defaults with `Settings` on top.
// `Index` is a parameter's, or Bypass for the designated bypass (1 bypassed, 0 the effect heard).
struct TChange {
  static constexpr std::int32_t Bypass = -1;

  std::string Name;
  std::vector<std::pair<TParamIndex, float>> Settings;
  std::int32_t Index;
  float From, To;
  // A switch goes in one step; a knob can also be swept.
  bool Switch = false;
};

// The changes of the report, in its order.
std::vector<TChange> ReportChanges();

// How the host makes the change: at once between two blocks, or in equal steps one per block of
// BlockFrames over SweepSeconds.
struct THostMove {
  std::int32_t BlockFrames = 64;
  bool Sweep = false;
  static constexpr double SweepSeconds = 0.1;
};

// The click measure of a change, in dB.
double ClickDb(const TChange& change, const THostMove& move);
// The same measure over as long a stretch with nothing changed: the effect's own floor (lo-fi's
// whole-sample taps read about -55 dB of their own).
double SteadyDb(const std::vector<std::pair<TParamIndex, float>>& settings = {});

// The output's DC over the input's for a constant input, bass mode off, full mix, no sweep, after
// the feedback loop has settled: at feedback 0 the dry and the delayed copy add up to 2.
double DcGain(float feedback);

// A switch (the bypass, on or back off, or a parameter's) under a tone: the lowest level the
// output passes through during the switch, in dB below the lower of its levels before and after,
// at the tone that dips deepest of those from 100 Hz to 20 kHz (sixth octaves), each channel on
// its own. From the change's start with `settings` on top: with the mix at 0 the effect's output
// is its dry path alone (the crossover's bands), what the bypass's crossfade meets; with the wet
// signal in, a fade dips where the ends are out of phase, as turning the mix down does, and
// where one end is the other inverted (the right side's wet signal from mono to stereo at full
// mix) every way from one to the other passes through silence.
struct TDip {
  double Db = 0;
  double FrequencyHz = 0;
};
TDip DeepestDip(const TChange& change, const std::vector<std::pair<TParamIndex, float>>& settings);

}  // namespace clicks
