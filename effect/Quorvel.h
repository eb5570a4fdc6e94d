#pragma once
// TQuorvel: the chorus and flanger for bass. Nine parameters, the settings derived from them, a
// bass crossover of its own, and two modulated delay lines with feedback.
//
// Threads: parameter and format calls may run on one thread while Transform runs on another.
// Everything the former write and the latter read is a relaxed atomic, seen whole, and the
// derived settings with the crossover's coefficients are published as one set under a sequence
// counter: odd while a recalculation writes (one at a time: a request that finds one running
// leaves its work to it, so no caller waits), bumped to even when it is done. The frame loop loads the counter for every frame and, once it moved,
// reads the whole set again, keeping it only if the counter was even and unchanged around the
// read; otherwise it goes on with the last whole set it has and tries again at the next frame.
// It never waits. The delay lines and the oscillator belong to Transform alone, guarded by
// FProcessing.
#include <atomic>
#include <cstdint>
#include <memory>

#include "effect/BiquadFilterBank.h"
#include "effect/FrameLoop.h"
#include "effect/ParameterTable.h"
#include "effect/QuorvelEditorLink.h"
#include "plugin/PluginBase.h"

class TQuorvel : public TDelphiDirectXPluginBase, public TQuorvelEffectLink {
 public:
  static constexpr std::int32_t DelayLineLength = frameloop::DelayLineLength;
  static constexpr std::int32_t DefaultSampleRate = 44100;
  // The crossover: slot 0 low-pass, slot 1 high-pass, Q 0.5, 1 dB of gain on both bands.
  static constexpr int LowBandSlot = frameloop::LowBandSlot;
  static constexpr int HighBandSlot = frameloop::HighBandSlot;
  static constexpr float CrossoverQ = 0.5f;
  static constexpr float CrossoverGainDB = 1.0f;
  static constexpr float InputBound = frameloop::InputBound;

  TQuorvel();
  ~TQuorvel() override;

  // The registered class's virtual constructor.
  static std::unique_ptr<TDelphiDirectXPluginBase> Create();

  std::int32_t SetOutputFormat(const void* format) override;
  std::int32_t SetParameter(std::int32_t index, float value) override;
  std::int32_t Transform(const void* input, std::int32_t frames, void* output,
                         std::int32_t passThrough, std::int32_t* outCount) override;

  // Recomputes every derived setting from the parameters and the sample rate, and designs the
  // crossover (free when the cutoff did not change). The host's thread and the editor's may ask
  // at once: one of them recalculates, again until no request is left unseen, and the other
  // returns at once (no lock, no waiting, as an audio thread needs).
  void RecalcSettings();

  // The binding with a connected editor form (one implementing TQuorvelEditorLink): all values
  // pushed on connection, one value after each host change, and the form's values read back.
  void EditorConnected() override;
  void EditorParameterChanged(std::int32_t index, float value) override;
  void ReadEditorValues() override;
  void ApplyHostChanges(const TQuorvelEditorLink& form) override;

  // Derived settings, as the processing sees them.
  float CutoffFreq() const { return FCutoffFreq.load(std::memory_order_relaxed); }
  bool BassSplit() const { return FBassSplit.load(std::memory_order_relaxed); }
  TChannelMode ChanMode() const { return FChanMode.load(std::memory_order_relaxed); }
  bool Interpolate() const { return FInterpolate.load(std::memory_order_relaxed); }
  float DryGain() const { return FDryGain.load(std::memory_order_relaxed); }
  std::int32_t DelayOffset() const { return FDelayOffset.load(std::memory_order_relaxed); }
  std::int32_t DepthSamples() const { return FDepthSamples.load(std::memory_order_relaxed); }
  float RateParam() const { return FRateParam.load(std::memory_order_relaxed); }
  std::int32_t LFOPeriod() const { return FLFOPeriod.load(std::memory_order_relaxed); }
  std::int32_t LFOHalf() const { return FLFOHalf.load(std::memory_order_relaxed); }

  // Processing state; only meaningful while no Transform runs.
  std::int32_t WritePos() const { return FWritePos; }
  std::int32_t LFOPos() const { return FLFOPos; }
  std::int32_t LFOStep() const { return FLFOStep; }
  const TBiquadFilterBank& FilterBank() const { return FFilterBank; }

 protected:
  // Set while a Transform call runs; a second call meanwhile does nothing.
  std::atomic<bool> FProcessing{false};
  // Set while the effect pushes its values into a connected editor.
  std::atomic<bool> FUpdatingEditor{false};

 private:
  // Returns false when the call left a non-finite value in the state.
  template <typename Sample, int InStride>
  bool ProcessFrames(const Sample* in, Sample* out, std::int32_t frames);
  // Reads a whole set into `s`; false, leaving `s` alone, when a recalculation ran meanwhile.
  bool TryReadFrameSettings(TFrameSettings& s) const;
  // One recalculation, which RecalcSettings lets run one at a time.
  void RecalcSettingsNow();
  // The recalculation proper; the caller has made the counter odd.
  void WriteSettings();
  // Clears the lines and the crossover's histories after a call that left a non-finite value in
  // them, which would otherwise stay there for good.
  template <typename Sample>
  void RecoverFromNonFiniteState(Sample* out, std::int32_t frames);
  // Lets every editor form that refers to this effect go of it, before the effect is freed.
  void ReleaseEditors();

  // Both rings in one block, left then right, so that the frame loop needs one base register.
  std::unique_ptr<float[]> FDelayLines;
  float* FDelayLineL;
  float* FDelayLineR;
  std::int32_t FWritePos = 0;
  std::int32_t FLFOStep = 1;
  std::int32_t FLFOPos = 0;

  std::atomic<float> FCutoffFreq{0};
  std::atomic<bool> FBassSplit{false};
  std::atomic<TChannelMode> FChanMode{cmMono};
  std::atomic<bool> FInterpolate{false};
  std::atomic<float> FDryGain{0};
  std::atomic<std::int32_t> FDelayOffset{0};
  std::atomic<std::int32_t> FDepthSamples{0};
  std::atomic<float> FRateParam{0};
  std::atomic<std::int32_t> FLFOPeriod{0};
  std::atomic<std::int32_t> FLFOHalf{0};
  // Odd while a recalculation writes the settings and the crossover, even otherwise.
  std::atomic<std::uint32_t> FSettingsGeneration{0};
  // The last whole set Transform read; Transform's own.
  TFrameSettings FLastSettings;
  // Requests for a recalculation, and whether one is running (the design cache has one user).
  std::atomic<std::uint32_t> FRecalcRequests{0};
  std::atomic<bool> FRecalculating{false};

  TBiquadFilterBank FFilterBank;
};
