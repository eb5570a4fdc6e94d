#pragma once
// TChorusEngine: the chorus and flanger for bass, on the standard library alone. Nine parameters,
// the settings derived from them, a bass crossover of its own, and two modulated delay lines with
// feedback. Every plug-in format wraps one engine per effect instance.
//
// Threads: parameter and rate calls may run on one thread while Process runs on another.
// Everything the former write and the latter read is a relaxed atomic, seen whole, and the
// derived settings with the crossover's coefficients are published as one set under a sequence
// counter: odd while a recalculation writes (one at a time: a request that finds one running
// leaves its work to it, so no caller waits), bumped to even when it is done. The frame loop loads
// the counter for every frame and, once it moved, reads the whole set again, keeping it only if
// the counter was even and unchanged around the read; otherwise it goes on with the last whole set
// it has and tries again at the next frame. It never waits. The delay lines and the oscillator
// belong to Process alone, guarded by FProcessing.
//
// Floating point: Process sets flush-to-zero and rounding to nearest for itself and restores the
// caller's modes afterwards. Exception masking is the caller's business (a plug-in format masks
// before it calls in); a caller that masks SSE's exceptions anyway may leave that part to Process
// (TSseExceptions::Masked), which does it in the same read of the register.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "effect/BiquadFilterBank.h"
#include "effect/FrameGlide.h"
#include "effect/FrameLoop.h"
#include "effect/ParameterTable.h"

// What a Process call did.
enum class TProcessOutcome : std::uint8_t {
  Processed,  // every frame was read and written
  Refused,    // nothing to process (no frames, no buffer, a buffer that would run past the end of
              // the address space, an input that is neither mono nor stereo): nothing touched
  Busy,       // another call on this engine was running: nothing touched
};

// What Process leaves of the caller's SSE exception masks and flags (x86 only; nothing elsewhere).
enum class TSseExceptions : std::uint8_t {
  Kept,    // as the caller had them
  Masked,  // all six masked and the flags cleared
};

class TChorusEngine {
 public:
  static constexpr std::int32_t DelayLineLength = frameloop::DelayLineLength;
  static constexpr std::int32_t DefaultSampleRate = 44100;
  // The crossover: slot 0 low-pass, slot 1 high-pass, Q 0.5, 1 dB of gain on both bands.
  static constexpr int LowBandSlot = frameloop::LowBandSlot;
  static constexpr int HighBandSlot = frameloop::HighBandSlot;
  static constexpr float CrossoverQ = 0.5f;
  static constexpr float CrossoverGainDB = 1.0f;
  static constexpr float InputBound = frameloop::InputBound;
  // The feedback the processing uses at most: at 1 the loop gain is 1 and anything at the comb's
  // peaks (or a DC offset) grows for as long as it plays. Only the top 1 % of the knob changes.
  static constexpr float MaxFeedback = 0.99f;

  // The table's defaults at the default rate, the settings derived and the crossover designed, so
  // that processing before anything is set gives the default sound.
  TChorusEngine();
  TChorusEngine(const TChorusEngine&) = delete;
  TChorusEngine& operator=(const TChorusEngine&) = delete;

  // A new stream rate: the crossover's design cache is emptied and every setting, the crossover
  // included, is computed for the rate. Values take effect at once from the next frame, with no
  // glide, as they do before the first frame and after any new rate.
  void Prepare(std::int32_t sampleRate);
  // Silent lines, the crossover's histories cleared and the sweep from its start, as a new engine
  // has them, the settings kept; allocates nothing, so an audio thread may call it. Not while a
  // Process call runs.
  void Clear();

  // Carrying the output towards the input, for a bypass that fades to the input without passing
  // through a dip: over TransparentFrames() frames from the next one, the wet signal fades out
  // (5 ms), then the crossover opens (11.6 ms at 44.1 kHz) until its low band minus its high
  // band is the input within 90 degrees up to 0.968 of half the rate (21.3 kHz at 44.1 kHz), so
  // that the output then is the input (1 dB up with bass mode, as the bands are), in phase. And
  // back the other way round over as many frames.
  // From the thread that calls Process, between calls. Jump goes there at the next frame.
  void SetTransparent(bool transparent) {
    if (transparent == FGlide.TransparentWanted) return;
    FGlide.TransparentWanted = transparent;
    FGlide.Quiet = false;
  }
  void JumpTransparent(bool transparent);
  std::int32_t TransparentFrames() const {
    return FTransparentFrames.load(std::memory_order_relaxed);
  }
  // How far the transparency has come, 0 to TransparentFrames(); only while no Process runs.
  std::int32_t TransparentStep() const { return FGlide.Transparent; }
  // Whether a glide or a crossfade was still under way at the end of the last Process call (the
  // steady loop runs again once none is); only while no Process runs.
  bool Gliding() const { return !glide::Settled(FLastSettings, FGlide); }
  // The rate the next recalculation uses, without one and without touching the crossover.
  void SetSampleRate(std::int32_t sampleRate);
  std::int32_t SampleRate() const { return FSampleRate.load(std::memory_order_relaxed); }

  // One parameter's 0..1 value, stored as given and used clamped to 0..1 (NaN as 0); then every
  // derived setting is recalculated. An index outside the table changes nothing.
  void SetParameter(std::int32_t index, float value);
  // The same store without the recalculation, for several values that RecalcSettings then takes
  // at once.
  void StoreParameter(std::int32_t index, float value);
  // The value as stored; 0 for an index outside the table.
  float Parameter(std::int32_t index) const;

  // Recomputes every derived setting from the parameters and the sample rate, and designs the
  // crossover (free when the cutoff did not change). Two threads may ask at once: one of them
  // recalculates, again until no request is left unseen, and the other returns at once (no lock,
  // no waiting, as an audio thread needs).
  void RecalcSettings();

  // `frames` frames of interleaved input with `inChannels` (1 or 2) samples each, a stereo input
  // fed to the effect as its mix (L + R) / 2 (core/StereoInput.h's), into as many interleaved
  // stereo frames. Input and output may share
  // memory. 16-bit samples are processed at their integer scale and saturate on output.
  [[nodiscard]] TProcessOutcome Process(const float* input, std::int32_t inChannels, float* output,
                                        std::int32_t frames,
                                        TSseExceptions exceptions = TSseExceptions::Kept);
  [[nodiscard]] TProcessOutcome Process(const std::int16_t* input, std::int32_t inChannels,
                                        std::int16_t* output, std::int32_t frames,
                                        TSseExceptions exceptions = TSseExceptions::Kept);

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

  // The build of the frame loop Process uses: the fastest this processor runs, unless told
  // otherwise (all give the same bits). False, changing nothing, for one it cannot run. Not while
  // a Process call runs.
  bool UseFrameKernel(TFrameKernel kernel);
  TFrameKernel FrameKernel() const { return FFrameKernel; }

  // Processing state; only meaningful while no Process runs.
  std::int32_t WritePos() const { return static_cast<std::int32_t>(FState.WritePos); }
  std::int32_t LFOPos() const { return FState.LFOPos; }
  std::int32_t LFOStep() const { return FState.LFOStep; }
  const TBiquadFilterBank& FilterBank() const { return FFilterBank; }

 protected:
  // Set while a Process call runs; a second call meanwhile does nothing.
  std::atomic<bool> FProcessing{false};

 private:
  template <typename Sample>
  TProcessOutcome ProcessBuffer(const Sample* input, std::int32_t inChannels, Sample* output,
                                std::int32_t frames, TSseExceptions exceptions);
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
  [[gnu::noinline, gnu::cold]] void RecoverFromNonFiniteState(Sample* out, std::int32_t frames);

  // Both rings in one block, left then right, so that the frame loop needs one base register.
  std::unique_ptr<float[]> FDelayLines;
  float* FDelayLineL;
  float* FDelayLineR;
  TFrameKernel FFrameKernel = FastestFrameKernel();
  // The ring position and the oscillator, which the frame loop reads and writes in place: a copy
  // in and out would be merged into wider moves than the loop's own, and a load that spans two
  // stores waits for both to reach the cache, which keeps one call from starting before the
  // last one has retired. The wet pair in it is the running call's.
  TFrameState FState;

  // Written by parameter and rate calls while Process may be reading them on another thread.
  std::array<std::atomic<float>, QuorvelParamCount> FParams{};
  std::atomic<std::int32_t> FSampleRate{DefaultSampleRate};
  // TransparentFrames() at that rate.
  std::atomic<std::int32_t> FTransparentFrames{
      glide::RatesAt(DefaultSampleRate).TransparentFrames()};
  void StoreSampleRate(std::int32_t sampleRate);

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
  // The rate the settings were last worked out for, and a count that moves on whenever values
  // are to be taken at once (a new rate or format).
  std::atomic<std::int32_t> FSettingsRate{0};
  std::atomic<std::uint32_t> FSnapEpoch{0};
  // Odd while a recalculation writes the settings and the crossover, even otherwise.
  std::atomic<std::uint32_t> FSettingsGeneration{0};
  // The last whole set Process read, and where the glides towards it stand; Process's own.
  TFrameSettings FLastSettings;
  TGlideState FGlide;
  // Requests for a recalculation, and whether one is running (the design cache has one user).
  std::atomic<std::uint32_t> FRecalcRequests{0};
  std::atomic<bool> FRecalculating{false};
  // A new rate asks the next recalculation to empty the crossover's design cache first.
  std::atomic<bool> FResetPending{false};

  TBiquadFilterBank FFilterBank;
};
