#include "effect/ChorusEngine.h"

#include <algorithm>

#include "effect/ParameterMapping.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

// The crossover needs a positive rate and a frequency below half of it, or its recursion runs
// away and leaves non-finite values in the histories for good. A stream without a usable rate
// (0, or one so large it reads as negative) gets the crossover designed for the default rate,
// and a cutoff above 0.45 of the rate (only at rates below about 1800 Hz) is lowered to that.
std::int32_t CrossoverRate(std::int32_t streamRate) {
  return streamRate >= 1 ? streamRate : TChorusEngine::DefaultSampleRate;
}
float CrossoverFreq(float cutoff, std::int32_t crossoverRate) {
  const auto limit = static_cast<float>(0.45 * crossoverRate);
  return cutoff < limit ? cutoff : limit;
}

bool ValidIndex(std::int32_t index) { return index >= 0 && index < QuorvelParamCount; }

}  // namespace

TChorusEngine::TChorusEngine()
    : FDelayLines(std::make_unique<float[]>(frameloop::RingBlockLength)),
      FDelayLineL(FDelayLines.get()),
      FDelayLineR(FDelayLines.get() + frameloop::RingStride) {
  for (const TParamInfo& p : QuorvelParams) StoreParameter(p.Index, p.Default);
  // Consistent from the start: processing before the host sets a rate gives the default sound,
  // not zero settings and an undesigned crossover.
  FFilterBank.ResetFilters(CrossoverRate(FSampleRate.load(relaxed)));
  RecalcSettings();
  TryReadFrameSettings(FLastSettings);  // nothing else runs yet, so this reads a whole set
}

namespace {

// The writer's side of the sequence counter: odd from construction to destruction. Only one
// writer at a time, which RecalcSettings ensures.
class TSettingsWrite {
 public:
  explicit TSettingsWrite(std::atomic<std::uint32_t>& sequence) : FSequence(sequence) {
    FSequence.store(FSequence.load(relaxed) + 1, relaxed);
    std::atomic_thread_fence(std::memory_order_release);
  }
  ~TSettingsWrite() { FSequence.store(FSequence.load(relaxed) + 1, std::memory_order_release); }
  TSettingsWrite(const TSettingsWrite&) = delete;
  TSettingsWrite& operator=(const TSettingsWrite&) = delete;

 private:
  std::atomic<std::uint32_t>& FSequence;
};

}  // namespace

void TChorusEngine::StoreSampleRate(std::int32_t sampleRate) {
  FSampleRate.store(sampleRate, relaxed);
  FTransparentFrames.store(glide::RatesAt(sampleRate).TransparentFrames(), relaxed);
}

void TChorusEngine::Prepare(std::int32_t sampleRate) {
  StoreSampleRate(sampleRate);
  FSnapEpoch.fetch_add(1, relaxed);
  // The reset belongs to the design cache, so it runs inside a recalculation, one at a time with
  // any other, and leaves the crossover undesigned only within that one write.
  FResetPending.store(true);
  RecalcSettings();
}

void TChorusEngine::Clear() {
  std::fill_n(FDelayLines.get(), frameloop::RingBlockLength, 0.0f);
  FFilterBank.ClearHistories();
  FState = {};
  FGlide.Started = false;
  FGlide.Quiet = false;
}

void TChorusEngine::JumpTransparent(bool transparent) {
  FGlide.TransparentWanted = transparent;
  FGlide.Started = false;  // the next frame takes every value at once
  FGlide.Quiet = false;
}

void TChorusEngine::SetSampleRate(std::int32_t sampleRate) { StoreSampleRate(sampleRate); }

void TChorusEngine::SetParameter(std::int32_t index, float value) {
  if (!ValidIndex(index)) return;
  StoreParameter(index, value);
  RecalcSettings();
}

void TChorusEngine::StoreParameter(std::int32_t index, float value) {
  if (!ValidIndex(index)) return;
  FParams[static_cast<std::size_t>(index)].store(value, relaxed);
}

float TChorusEngine::Parameter(std::int32_t index) const {
  if (!ValidIndex(index)) return 0.0f;
  return FParams[static_cast<std::size_t>(index)].load(relaxed);
}

void TChorusEngine::RecalcSettings() {
  // Counted after the parameters were stored: whoever recalculates next reads them.
  FRecalcRequests.fetch_add(1);
  while (!FRecalculating.exchange(true)) {
    const std::uint32_t seen = FRecalcRequests.load();
    try {
      RecalcSettingsNow();
    } catch (...) {
      FRecalculating.store(false);
      throw;
    }
    FRecalculating.store(false);
    // A request that came in meanwhile may have found this one running and left it to it.
    if (FRecalcRequests.load() == seen) return;
  }
}

void TChorusEngine::RecalcSettingsNow() {
  const TSettingsWrite write(FSettingsGeneration);
  if (FResetPending.exchange(false))
    FFilterBank.ResetFilters(CrossoverRate(FSampleRate.load(relaxed)));
  WriteSettings();
}

void TChorusEngine::WriteSettings() {
  // Each derived field is written as one whole value; the parameters are used clamped to 0..1
  // while they stay stored as given.
  const std::int32_t rate = FSampleRate.load(relaxed);
  if (FSettingsRate.exchange(rate, relaxed) != rate) FSnapEpoch.fetch_add(1, relaxed);
  auto param = [this](TParamIndex index) { return FParams[index].load(relaxed); };

  FBassSplit.store(mapping::SwitchOn(param(piBassMode)), relaxed);
  const float cutoff = mapping::CutoffHz(param(piCutoff));
  FCutoffFreq.store(cutoff, relaxed);
  FInterpolate.store(mapping::SwitchOn(param(piHiFi)), relaxed);
  FDryGain.store(mapping::DryGain(param(piMix)), relaxed);
  FChanMode.store(mapping::ChannelModeOf(param(piChannelMode)), relaxed);
  // Up to about 690 kHz the longest delay and sweep fit the lines; above that (hosts may set up
  // any rate) the taps reach as far back as the lines hold: the fixed delay first, then the sweep.
  constexpr std::int32_t Reach = DelayLineLength - 2;
  const std::int32_t offset = std::min(mapping::DelayOffsetSamples(param(piDelay), rate), Reach);
  FDelayOffset.store(offset, relaxed);

  const float rateParam = mapping::ClampUnit(param(piRate));
  FRateParam.store(rateParam, relaxed);
  const double period = mapping::LFOPeriodSeconds(rateParam);
  const std::int32_t periodSamples = mapping::LFOPeriodSamples(period, rate);
  FLFOPeriod.store(periodSamples, relaxed);
  FLFOHalf.store(mapping::LFOHalfSamples(periodSamples), relaxed);
  FDepthSamples.store(std::min(mapping::DepthSamples(param(piDepth), rate, period), Reach - offset),
                      relaxed);

  const float designFreq = CrossoverFreq(cutoff, FFilterBank.FilterSampleRate());
  FFilterBank.DesignFilter(LowBandSlot, ftLowPass, designFreq, CrossoverQ, CrossoverGainDB);
  FFilterBank.DesignFilter(HighBandSlot, ftHighPass, designFreq, CrossoverQ, CrossoverGainDB);
}

bool TChorusEngine::UseFrameKernel(TFrameKernel kernel) {
  if (!FrameKernelAvailable(kernel)) return false;
  FFrameKernel = kernel;
  return true;
}
