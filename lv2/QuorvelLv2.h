#pragma once
// One instance of the LV2 plug-in: its ports over the effect's core. A control port that did not
// change since the last run costs a comparison; one that did, unless the stored 0..1 value
// already shows as it, is converted through the parameter units and stored in the core, which
// takes all of a run's changes in one recalculation before the audio. Nothing in Run allocates,
// locks or calls the system.
#include <array>
#include <cstdint>
#include <memory>

#include "core/PlanarStream.h"
#include "core/QuorvelCore.h"
#include "lv2/PortLayout.h"

class TQuorvelLv2 {
 public:
  // Null when the engine cannot run at that rate. Allocates.
  static std::unique_ptr<TQuorvelLv2> Create(TInputLayout layout, double sampleRate);

  void ConnectPort(std::uint32_t port, void* data);
  // A fresh start: silent lines and the settings of the ports at the next run.
  void Activate();
  void Run(std::uint32_t frames);

  TInputLayout Layout() const { return FLayout; }
  const TQuorvelCore& Core() const { return *FCore; }

 private:
  TQuorvelLv2(TInputLayout layout, double sampleRate, std::int32_t streamRate);
  void ApplyControls();

  TInputLayout FLayout;
  std::unique_ptr<TQuorvelCore> FCore;
  TPlanarStream FStream;

  std::array<const float*, lv2port::ControlCount> FControls{};
  // The control values last looked at, to skip the ones that did not change; none yet at a start.
  std::array<float, lv2port::ControlCount> FSeen{};
  bool FNoneSeen = true;
  const float* FEnabled = nullptr;
  std::array<const float*, 2> FInputs{};
  float* FOutLeft = nullptr;
  float* FOutRight = nullptr;
};
