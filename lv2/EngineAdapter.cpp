#include "lv2/EngineAdapter.h"

#include <cmath>

#include "effect/ParameterMapping.h"
#include "effect/ChorusEngine.h"
#include "plugin/FloatingPointMask.h"

namespace {

// The longest delay the settings can ask for, plus the sample the interpolation reads beyond it,
// must stay within the lines.
bool DelaysFit(std::int32_t rate) {
  const std::int64_t longest =
      std::int64_t{mapping::DelayOffsetSamples(1.0f, rate)} +
      mapping::DepthSamples(1.0f, rate, mapping::LFOPeriodSeconds(0.0f)) + 1;
  return longest < TChorusEngine::DelayLineLength;
}

}  // namespace

std::unique_ptr<TEngineAdapter> TEngineAdapter::Create(double sampleRate) {
  // The stream format holds a whole rate: a fractional one runs at the nearest.
  if (!(sampleRate >= 1.0 && sampleRate <= 1e7)) return nullptr;
  const auto rate = static_cast<std::int32_t>(std::lround(sampleRate));
  if (!DelaysFit(rate)) return nullptr;
  auto engine = std::make_unique<TChorusEngine>();
  fpu::MaskExceptions();
  engine->Prepare(rate);
  return std::unique_ptr<TEngineAdapter>(new TEngineAdapter(std::move(engine)));
}

TEngineAdapter::TEngineAdapter(std::unique_ptr<TChorusEngine> engine) : FEngine(std::move(engine)) {}

TEngineAdapter::~TEngineAdapter() = default;

float TEngineAdapter::Parameter(TParamIndex index) const { return FEngine->Parameter(index); }

void TEngineAdapter::SetParameter(TParamIndex index, float value) {
  fpu::MaskExceptions();
  FEngine->SetParameter(index, value);
}

void TEngineAdapter::Process(const float* in, float* out, std::int32_t frames) {
  fpu::MaskExceptions();
  (void)FEngine->Process(in, 1, out, frames);
}
