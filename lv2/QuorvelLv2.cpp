#include "lv2/QuorvelLv2.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "lv2/PortUnits.h"

std::unique_ptr<TQuorvelLv2> TQuorvelLv2::Create(TInputLayout layout, double sampleRate) {
  auto engine = TEngineAdapter::Create(sampleRate);
  if (engine == nullptr) return nullptr;
  return std::unique_ptr<TQuorvelLv2>(new TQuorvelLv2(layout, sampleRate, std::move(engine)));
}

TQuorvelLv2::TQuorvelLv2(TInputLayout layout, double sampleRate,
                         std::unique_ptr<TEngineAdapter> engine)
    : FLayout(layout),
      FSampleRate(sampleRate),
      FEngine(std::move(engine)),
      FBypass(sampleRate),
      FMono(std::make_unique<float[]>(ChunkFrames)),
      FWet(std::make_unique<float[]>(2 * ChunkFrames)) {}

void TQuorvelLv2::ConnectPort(std::uint32_t port, void* data) {
  auto* samples = static_cast<float*>(data);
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
  if (FEngineRan) {
    // The engine has no reset of its own: a new one starts with silent lines and a fresh sweep.
    if (auto fresh = TEngineAdapter::Create(FSampleRate)) {
      FEngine = std::move(fresh);
      FEngineRan = false;
    }
  }
  FNoneSeen = true;
  FStarting = true;
}

void TQuorvelLv2::ApplyControls() {
  for (const TParamInfo& row : QuorvelParams) {
    const float* port = FControls[static_cast<std::size_t>(row.Index)];
    if (port == nullptr) continue;
    const float value = *port;
    float& seen = FSeen[static_cast<std::size_t>(row.Index)];
    if (!FNoneSeen && std::bit_cast<std::uint32_t>(value) == std::bit_cast<std::uint32_t>(seen)) {
      continue;
    }
    seen = value;
    if (std::isnan(value)) continue;  // names no value: the last one stays
    // A value the stored one already shows as changes nothing (the default channel mode, 0.6,
    // shows as dual, which sets 2/3).
    const float stored = FEngine->Parameter(row.Index);
    if (static_cast<float>(lv2units::ToPort(row, stored)) == value) continue;
    FEngine->SetParameter(row.Index, lv2units::FromPort(row, value));
  }
  FNoneSeen = false;
}

void TQuorvelLv2::Run(std::uint32_t frames) {
  ApplyControls();
  if (FEnabled != nullptr && !std::isnan(*FEnabled)) {
    const bool enabled = *FEnabled > 0.5f;
    if (FStarting) {
      FBypass.Jump(enabled);
    } else {
      FBypass.SetTarget(enabled);
    }
  } else if (FStarting) {
    FBypass.Jump(true);
  }
  FStarting = false;
  const bool connected = FInputs[0] != nullptr && FOutLeft != nullptr && FOutRight != nullptr &&
                         (FLayout == TInputLayout::Mono || FInputs[1] != nullptr);
  if (!connected) return;
  for (std::uint32_t offset = 0; offset < frames; offset += ChunkFrames) {
    ProcessChunk(offset, std::min(ChunkFrames, frames - offset));
  }
  if (frames > 0) FEngineRan = true;
}

void TQuorvelLv2::ProcessChunk(std::uint32_t offset, std::uint32_t frames) {
  const float* inLeft = FInputs[0] + offset;
  const float* inRight = (FLayout == TInputLayout::Stereo ? FInputs[1] : FInputs[0]) + offset;
  const float* feed = inLeft;
  if (FLayout == TInputLayout::Stereo) {
    // As the command-line host feeds a stereo file: nothing of either side is lost.
    float* mono = FMono.get();
    for (std::uint32_t i = 0; i < frames; ++i) mono[i] = 0.5f * (inLeft[i] + inRight[i]);
    feed = mono;
  }
  // The engine runs while bypassed too, so that switching back finds its lines and sweep going.
  const float* wet = FWet.get();
  FEngine->Process(feed, FWet.get(), static_cast<std::int32_t>(frames));

  // Hosts may hand the same buffer as an input and an output: each frame's inputs are read
  // before its outputs are written.
  float* outLeft = FOutLeft + offset;
  float* outRight = FOutRight + offset;
  if (FBypass.FullyOn()) {
    for (std::uint32_t i = 0; i < frames; ++i) {
      outLeft[i] = wet[2 * i];
      outRight[i] = wet[2 * i + 1];
    }
  } else if (FBypass.FullyOff()) {
    for (std::uint32_t i = 0; i < frames; ++i) {
      const float left = inLeft[i], right = inRight[i];
      outLeft[i] = left;
      outRight[i] = right;
    }
  } else {
    for (std::uint32_t i = 0; i < frames; ++i) {
      const float left = inLeft[i], right = inRight[i];
      outLeft[i] = FBypass.Mix(left, wet[2 * i]);
      outRight[i] = FBypass.Mix(right, wet[2 * i + 1]);
      FBypass.Advance();
    }
  }
}
