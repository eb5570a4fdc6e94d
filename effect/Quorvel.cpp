#include "effect/Quorvel.h"

#include "effect/ParameterMapping.h"
#include "plugin/FloatingPointMask.h"

namespace {
constexpr auto relaxed = std::memory_order_relaxed;
}

TQuorvel::TQuorvel()
    : FDelayLines(std::make_unique<float[]>(2 * DelayLineLength)),
      FDelayLineL(FDelayLines.get()),
      FDelayLineR(FDelayLines.get() + DelayLineLength) {
  SetChannelConfigs(SetOf(ccMonoToStereo) | SetOf(ccStereoToStereo));
  SetSampleFormats(SetOf(sfFloat32) | SetOf(sfPCM16));
  for (const TParamInfo& p : QuorvelParams) SetParamValue(p.Index, p.Default);
  if (FSampleRate.load(relaxed) < 1) FSampleRate.store(DefaultSampleRate, relaxed);
  // Consistent from the start: processing or connecting an editor before the host sets a format
  // gives the default sound and switch states, not zero settings and an undesigned crossover.
  FFilterBank.ResetFilters(FSampleRate.load(relaxed));
  RecalcSettings();
}

TQuorvel::~TQuorvel() = default;

std::unique_ptr<TDelphiDirectXPluginBase> TQuorvel::Create() { return std::make_unique<TQuorvel>(); }

std::int32_t TQuorvel::SetOutputFormat(const void* format) {
  const std::int32_t result = TDelphiDirectXPluginBase::SetOutputFormat(format);
  FFilterBank.ResetFilters(FSampleRate.load(relaxed));
  RecalcSettings();
  return result;
}

std::int32_t TQuorvel::SetParameter(std::int32_t index, float value) {
  const std::int32_t result = TDelphiDirectXPluginBase::SetParameter(index, value);
  RecalcSettings();
  return result;
}

void TQuorvel::RecalcSettings() {
  fpu::MaskExceptions();
  // Each derived field is written as one whole value; the parameters are used clamped to 0..1
  // while they stay stored as the host gave them.
  const std::int32_t rate = FSampleRate.load(relaxed);
  auto param = [this](TParamIndex index) { return FParams[index].load(relaxed); };

  FBassSplit.store(mapping::SwitchOn(param(piBassMode)), relaxed);
  const float cutoff = mapping::CutoffHz(param(piCutoff));
  FCutoffFreq.store(cutoff, relaxed);
  FInterpolate.store(mapping::SwitchOn(param(piHiFi)), relaxed);
  FDryGain.store(mapping::DryGain(param(piMix)), relaxed);
  FChanMode.store(mapping::ChannelModeOf(param(piChannelMode)), relaxed);
  FDelayOffset.store(mapping::DelayOffsetSamples(param(piDelay), rate), relaxed);

  const float rateParam = mapping::ClampUnit(param(piRate));
  FRateParam.store(rateParam, relaxed);
  const double period = mapping::LFOPeriodSeconds(rateParam);
  const std::int32_t periodSamples = mapping::LFOPeriodSamples(period, rate);
  FLFOPeriod.store(periodSamples, relaxed);
  FLFOHalf.store(mapping::LFOHalfSamples(periodSamples), relaxed);
  FDepthSamples.store(mapping::DepthSamples(param(piDepth), rate, period), relaxed);

  FFilterBank.DesignFilter(LowBandSlot, ftLowPass, cutoff, CrossoverQ, CrossoverGainDB);
  FFilterBank.DesignFilter(HighBandSlot, ftHighPass, cutoff, CrossoverQ, CrossoverGainDB);
}
