#include "lv2/EngineAdapter.h"

#include <cmath>

#include "effect/ParameterMapping.h"
#include "effect/Quorvel.h"
#include "plugin/FloatingPointMask.h"
#include "plugin/WaveFormat.h"

namespace {

// The longest delay the settings can ask for, plus the sample the interpolation reads beyond it,
// must stay within the lines.
bool DelaysFit(std::int32_t rate) {
  const std::int64_t longest =
      std::int64_t{mapping::DelayOffsetSamples(1.0f, rate)} +
      mapping::DepthSamples(1.0f, rate, mapping::LFOPeriodSeconds(0.0f)) + 1;
  return longest < TQuorvel::DelayLineLength;
}

}  // namespace

std::unique_ptr<TEngineAdapter> TEngineAdapter::Create(double sampleRate) {
  // The stream format holds a whole rate: a fractional one runs at the nearest.
  if (!(sampleRate >= 1.0 && sampleRate <= 1e7)) return nullptr;
  const auto rate = static_cast<std::int32_t>(std::lround(sampleRate));
  if (!DelaysFit(rate)) return nullptr;
  auto effect = std::make_unique<TQuorvel>();
  fpu::MaskExceptions();
  effect->SetInputFormat(Float32(1, static_cast<std::uint32_t>(rate)).data());
  effect->SetOutputFormat(Float32(2, static_cast<std::uint32_t>(rate)).data());
  return std::unique_ptr<TEngineAdapter>(new TEngineAdapter(std::move(effect)));
}

TEngineAdapter::TEngineAdapter(std::unique_ptr<TQuorvel> effect) : FEffect(std::move(effect)) {}

TEngineAdapter::~TEngineAdapter() = default;

float TEngineAdapter::Parameter(TParamIndex index) const { return FEffect->GetParamValue(index); }

void TEngineAdapter::SetParameter(TParamIndex index, float value) {
  fpu::MaskExceptions();
  FEffect->SetParameter(index, value);
}

void TEngineAdapter::Process(const float* in, float* out, std::int32_t frames) {
  std::int32_t count = 0;
  FEffect->Transform(in, frames, out, 0, &count);
}
