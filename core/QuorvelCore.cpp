/*
 * Carries parameter values from the shared slots into the engine and runs it. SetValue only marks
 * a slot; ApplyChanges, called by Process and Restart, takes the marks and passes those values on,
 * while Prepare passes all of them whatever the marks say.
 */
#include "core/QuorvelCore.h"

#include <bit>

#include "core/FloatingPointMask.h"

namespace {

// The slots the engine has a parameter for.
constexpr std::uint32_t EngineSlots = (1u << QuorvelParamCount) - 1;

// A function, so that the mask is already set when the member initializer builds the engine.
std::unique_ptr<TChorusEngine> MaskedEngine() {
  // The engine's construction designs the crossover.
  fpu::MaskExceptions();
  return std::make_unique<TChorusEngine>();
}

// Compares bits because a NaN never equals itself: with ==, a stored NaN would keep the loop in
// PassToEngine running forever.
bool SameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

}  // namespace

TQuorvelCore::TQuorvelCore() : FEngine(MaskedEngine()) {
  for (const TParamInfo& p : QuorvelParams) FValues.Set(p.Index, p.Default);
  // The engine starts from the same defaults.
  FValues.TakeChanges();
}

TQuorvelCore::~TQuorvelCore() = default;

void TQuorvelCore::PassToEngine(std::uint32_t slots) {
  // Each step clears the lowest set bit: slots 0b101 passes index 0, then 2.
  for (slots &= EngineSlots; slots != 0; slots &= slots - 1) {
    const int index = std::countr_zero(slots);
    float value = FValues.Get(index);
    for (;;) {
      FEngine->StoreParameter(index, value);
      const float now = FValues.Get(index);
      if (SameBits(now, value)) break;
      value = now;
    }
  }
}

void TQuorvelCore::ApplyChanges() {
  // A load first: most blocks change nothing, and the exchange that takes the bits costs more.
  if ((FValues.Changes() & EngineSlots) == 0) return;
  const std::uint32_t changed = FValues.TakeChanges() & EngineSlots;
  if (changed == 0) return;
  fpu::MaskExceptions();
  PassToEngine(changed);
  FEngine->RecalcSettings();
}

void TQuorvelCore::Prepare(std::int32_t sampleRate) {
  fpu::MaskExceptions();
  // Marks are cleared before the values are read, so a store arriving during the copy stays marked
  // for the next ApplyChanges.
  FValues.TakeChanges();
  PassToEngine(EngineSlots);
  FEngine->Prepare(sampleRate);
}

void TQuorvelCore::Restart() {
  FEngine->Clear();
  FRan = false;
  ApplyChanges();
}

void TQuorvelCore::Start(std::int32_t sampleRate) {
  // The rate must be compared before Prepare sets the new one.
  if (FRan || SampleRate() != sampleRate) Restart();
  Prepare(sampleRate);
}

TProcessOutcome TQuorvelCore::Process(const float* input, std::int32_t inChannels, float* output,
                                      std::int32_t frames) {
  fpu::MaskExceptions();
  ApplyChanges();
  if (frames > 0) FRan = true;
  return FEngine->Process(input, inChannels, output, frames);
}
