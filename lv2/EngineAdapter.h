#pragma once
// The one place where the LV2 plug-in meets the chorus engine. It drives the engine as the
// exports' effect class does (rate, parameters with exceptions masked, processing), so the
// plug-in's output is the library's for the same input, settings and buffer boundaries.
#include <cstdint>
#include <memory>

#include "effect/ParameterIds.h"

class TChorusEngine;

class TEngineAdapter {
 public:
  // Set up for mono 32-bit float in, stereo out at that rate; null when the engine cannot run at
  // it (no positive rate, or one so high that the longest delay would not fit its lines).
  // Allocates: not for the audio thread.
  static std::unique_ptr<TEngineAdapter> Create(double sampleRate);
  ~TEngineAdapter();
  TEngineAdapter(const TEngineAdapter&) = delete;
  TEngineAdapter& operator=(const TEngineAdapter&) = delete;

  // The stored 0..1 value.
  float Parameter(TParamIndex index) const;
  // As the set-parameter export does it: exceptions masked, stored, settings recalculated.
  void SetParameter(TParamIndex index, float value);
  // `frames` mono samples in, `frames` interleaved stereo frames out. Real-time safe.
  void Process(const float* in, float* out, std::int32_t frames);

 private:
  explicit TEngineAdapter(std::unique_ptr<TChorusEngine> engine);
  std::unique_ptr<TChorusEngine> FEngine;
};
