// How cleanly the effect takes a change of each control, and what its feedback does with DC and
// its bypass with a tone, as measured by bench/ClickMeasure.h. Run on demand:
//
//   build/native/bench/quorvel_click_report
//
// The table: each change at once between two blocks, and swept block by block (64 and 256 frames
// a block) over 100 ms; the energy above 8 kHz in the worst 5 ms window around the change,
// relative to the output's energy there, for a 220 Hz sine. A switch goes in one step only.
#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

#include "bench/ClickMeasure.h"

namespace {

int Run() {
  std::printf(
      "# 220 Hz sine at -6 dBFS, %d Hz; energy above 8 kHz in the worst 5 ms window around"
      " a change, relative to the signal (dB)\n",
      clicks::Rate);
  std::printf("%-30s %10s %10s %10s\n", "change", "one step", "sweep 64", "sweep 256");
  std::printf("%-30s %10.1f\n", "(nothing changed)", clicks::SteadyDb());
  std::printf("%-30s %10.1f\n", "(nothing changed, lo-fi)", clicks::SteadyDb({{piHiFi, 0.0f}}));
  for (const clicks::TChange& change : clicks::ReportChanges()) {
    const double step = clicks::ClickDb(change, {64, false});
    if (change.Switch) {
      std::printf("%-30s %10.1f %10s %10s\n", change.Name.c_str(), step, "-", "-");
    } else {
      std::printf("%-30s %10.1f %10.1f %10.1f\n", change.Name.c_str(), step,
                  clicks::ClickDb(change, {64, true}), clicks::ClickDb(change, {256, true}));
    }
    std::fflush(stdout);
  }
  std::printf("\n# DC gain (output DC over input DC), bass mode off, full mix\n");
  std::printf("feedback 0 %%: x%.3f   feedback 100 %%: x%.3f\n", clicks::DcGain(0.0f),
              clicks::DcGain(1.0f));
  std::printf(
      "\n# each switch under a tone, 100 Hz to 20 kHz: the deepest the output passes below"
      " the lower of its levels before and after (dB, at the tone)\n");
  using TSettings = std::vector<std::pair<TParamIndex, float>>;
  const std::pair<const char*, TSettings> settings[] = {
      {"mix 0 (the dry path)", {{piMix, 0.0f}}},
      {"defaults, depth 0", {{piDepth, 0.0f}}},
      {"full mix, depth 0", {{piDepth, 0.0f}, {piMix, 1.0f}}},
      {"no feedback, depth 0", {{piDepth, 0.0f}, {piFeedback, 0.0f}}}};
  for (const clicks::TChange& change : clicks::ReportChanges()) {
    if (!change.Switch) continue;
    for (const auto& [name, set] : settings) {
      const clicks::TDip dip = clicks::DeepestDip(change, set);
      std::printf("%-30s %-22s %7.1f dB at %.0f Hz\n", change.Name.c_str(), name, dip.Db,
                  dip.FrequencyHz);
      std::fflush(stdout);
    }
  }
  return 0;
}

}  // namespace

int main() {
  try {
    return Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvel_click_report: %s\n", e.what());
    return 1;
  }
}
