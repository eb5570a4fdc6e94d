#pragma once
// One instance of the LV2 plug-in: its ports, the engine, the bypass. A control port that did not
// change since the last run costs a comparison; one that did, unless the stored 0..1 value
// already shows as it, is converted through the parameter table and set on the engine the way the
// set-parameter export sets it. Nothing in Run allocates, locks or calls the system.
#include <array>
#include <cstdint>
#include <memory>

#include "lv2/BypassFade.h"
#include "lv2/EngineAdapter.h"
#include "lv2/PortLayout.h"

class TQuorvelLv2 {
 public:
  // Frames per engine call: longer host blocks are processed in pieces of this size, which the
  // engine's output does not depend on.
  static constexpr std::uint32_t ChunkFrames = 1024;

  // Null when the engine cannot run at that rate. Allocates.
  static std::unique_ptr<TQuorvelLv2> Create(TInputLayout layout, double sampleRate);

  void ConnectPort(std::uint32_t port, void* data);
  // A fresh start: silent lines and the settings of the ports at the next run. Allocates when
  // audio ran since the last start.
  void Activate();
  void Run(std::uint32_t frames);

  TInputLayout Layout() const { return FLayout; }

 private:
  TQuorvelLv2(TInputLayout layout, double sampleRate, std::unique_ptr<TEngineAdapter> engine);
  void ApplyControls();
  void ProcessChunk(std::uint32_t offset, std::uint32_t frames);

  TInputLayout FLayout;
  double FSampleRate;
  std::unique_ptr<TEngineAdapter> FEngine;
  bool FEngineRan = false;
  bool FStarting = true;  // the next run is the first since the start: the bypass jumps

  std::array<const float*, lv2port::ControlCount> FControls{};
  // The control values last looked at, to skip the ones that did not change; none yet at a start.
  std::array<float, lv2port::ControlCount> FSeen{};
  bool FNoneSeen = true;
  const float* FEnabled = nullptr;
  std::array<const float*, 2> FInputs{};
  float* FOutLeft = nullptr;
  float* FOutRight = nullptr;

  TBypassFade FBypass;
  std::unique_ptr<float[]> FMono;  // the stereo plug-in's (L+R)/2
  std::unique_ptr<float[]> FWet;   // the engine's interleaved stereo output
};
