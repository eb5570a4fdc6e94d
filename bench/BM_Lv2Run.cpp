// The LV2 plug-in's run() of a short host block: with no control changed, and with a host preset
// that moves seven controls at once before it (alternating between two presets, so that every
// run sees seven changes).
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "lv2/PortLayout.h"
#include "lv2/QuorvelLv2.h"

namespace {

constexpr std::uint32_t Frames = 64;

// Two presets' port values for the seven knobs and the mode they differ in.
constexpr std::array<TParamIndex, 7> Moved{piCutoff,   piDelay,       piDepth, piRate,
                                           piFeedback, piChannelMode, piMix};
constexpr std::array<std::array<float, 7>, 2> PresetPorts{
    {{120, 12, 45, 0.7f, 10, 1, 55}, {80, 1, 80, 0.16f, 75, 0, 50}}};

class TRig {
 public:
  TRig() : FInstance(TQuorvelLv2::Create(TInputLayout::Mono, 48000)) {
    for (std::uint32_t port = 0; port < lv2port::ControlCount; ++port) {
      FInstance->ConnectPort(port, &FControls[port]);
    }
    FControls[piBassMode] = 1;
    FControls[piHiFi] = 0;
    SetPreset(0);
    FInstance->ConnectPort(lv2port::Enabled, &FEnabled);
    FInstance->ConnectPort(lv2port::Input(0), FIn.data());
    FInstance->ConnectPort(lv2port::OutputLeft(TInputLayout::Mono), FLeft.data());
    FInstance->ConnectPort(lv2port::OutputRight(TInputLayout::Mono), FRight.data());
    FInstance->Activate();
    for (std::uint32_t i = 0; i < Frames; ++i) FIn[i] = (i % 17) / 17.0f - 0.5f;
    FInstance->Run(Frames);
  }
  void SetPreset(int which) {
    for (std::size_t i = 0; i < Moved.size(); ++i) FControls[Moved[i]] = PresetPorts[which][i];
  }
  void Run() { FInstance->Run(Frames); }
  const float* Output() const { return FLeft.data(); }

 private:
  std::unique_ptr<TQuorvelLv2> FInstance;
  std::array<float, lv2port::ControlCount> FControls{};
  float FEnabled = 1;
  std::array<float, Frames> FIn{}, FLeft{}, FRight{};
};

void BM_Lv2RunUnchanged(benchmark::State& state) {
  TRig rig;
  for (auto _ : state) {
    rig.Run();
    benchmark::DoNotOptimize(rig.Output());
  }
}
BENCHMARK(BM_Lv2RunUnchanged);

void BM_Lv2RunAfterPresetOfSevenControls(benchmark::State& state) {
  TRig rig;
  int which = 0;
  for (auto _ : state) {
    which ^= 1;
    rig.SetPreset(which);
    rig.Run();
    benchmark::DoNotOptimize(rig.Output());
  }
}
BENCHMARK(BM_Lv2RunAfterPresetOfSevenControls);

}  // namespace
