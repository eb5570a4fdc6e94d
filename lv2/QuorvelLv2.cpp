/*
 * Moves control values and audio between the host's ports and the core. ConnectPort stores
 * pointers and Run reads through them: changed controls first, then the bypass switch, then the
 * audio, so a new setting holds for the block it arrives with. Activate restarts the core and the
 * stream, and makes the next run look at every connected control again.
 */
#include "lv2/QuorvelLv2.h"

#include <bit>
#include <cmath>

#include "core/DelayLimits.h"
#include "core/ParameterUnits.h"

std::unique_ptr<TQuorvelLv2> TQuorvelLv2::Create(TInputLayout layout, double sampleRate) {
  const std::optional<std::int32_t> rate = delays::StreamRate(sampleRate);
  if (!rate) return nullptr;
  return std::unique_ptr<TQuorvelLv2>(new TQuorvelLv2(layout, sampleRate, *rate));
}

TQuorvelLv2::TQuorvelLv2(TInputLayout layout, double sampleRate, std::int32_t streamRate)
    : FLayout(layout), FCore(std::make_unique<TQuorvelCore>()), FStream(sampleRate) {
  FCore->Prepare(streamRate);
}

void TQuorvelLv2::ConnectPort(std::uint32_t port, void* data) {
  auto* samples = static_cast<float*>(data);
  // With nine controls, the stereo plug-in has them at 0 to 8, the bypass at 9, the inputs at 10
  // and 11 and the outputs at 12 and 13. Higher indices are ignored.
  if (port < lv2port::ControlCount) {
    FControls[port] = samples;
  } else if (port == lv2port::Enabled) {
    FEnabled = samples;
  } else if (port >= lv2port::Input(0) && port < lv2port::OutputLeft(FLayout)) {
    FInputs[port - lv2port::Input(0)] = samples;
  } else if (port == lv2port::OutputLeft(FLayout)) {
    FOutLeft = samples;
  } else if (port == lv2port::OutputRight(FLayout)) {
    FOutRight = samples;
  }
}

void TQuorvelLv2::Activate() {
  FCore->Start(FCore->SampleRate());
  FNoneSeen = true;
  FStream.Start();
}

void TQuorvelLv2::ApplyControls() {
  for (const TParamInfo& row : QuorvelParams) {
    const float* port = FControls[static_cast<std::size_t>(row.Index)];
    if (port == nullptr) continue;
    const float value = *port;
    float& seen = FSeen[static_cast<std::size_t>(row.Index)];
    // Comparing bits lets an unchanged NaN count as already seen, which == would not.
    if (!FNoneSeen && std::bit_cast<std::uint32_t>(value) == std::bit_cast<std::uint32_t>(seen)) {
      continue;
    }
    seen = value;
    if (std::isnan(value)) continue;  // names no value: the last one stays
    // A value the stored one already shows as changes nothing (the default channel mode, 0.6,
    // shows as dual, which sets 2/3).
    const float stored = FCore->Value(row.Index);
    if (static_cast<float>(units::ToPlugin(row, stored)) == value) continue;
    FCore->SetValue(row.Index, units::FromPlugin(row, value));
  }
  FNoneSeen = false;
}

void TQuorvelLv2::Run(std::uint32_t frames) {
  ApplyControls();
  std::optional<bool> enabled;
  // An unconnected or NaN port leaves this empty, which is not the same as switched off.
  if (FEnabled != nullptr && !std::isnan(*FEnabled)) enabled = *FEnabled > 0.5f;
  FStream.SetEnabled(enabled);
  const bool stereo = FLayout == TInputLayout::Stereo;
  const bool connected = FInputs[0] != nullptr && FOutLeft != nullptr && FOutRight != nullptr &&
                         (!stereo || FInputs[1] != nullptr);
  // The controls and the bypass are taken by now, so a missing audio pointer skips just the audio.
  if (!connected) return;
  FStream.Process(*FCore, FInputs[0], stereo ? FInputs[1] : nullptr, FOutLeft, FOutRight, frames);
}
