#pragma once
// TQuorvelCore: one effect instance as every plug-in format drives it: the one copy of its
// parameter values and the engine that runs on them. A format stores values as the host sends
// them; the changed ones reach the engine together, followed by one recalculation of the derived
// settings (ApplyChanges), which the block processing does first of all, so a host preset that
// moves seven controls costs one recalculation, not seven. A format whose host expects each
// change to take effect at once (the DirectX exports) calls ApplyChanges after each store.
//
// Floating point: every call that computes (construction, ApplyChanges, Prepare, Restart,
// Process) masks the exceptions first, as the library's entry points do.
#include <cstdint>
#include <memory>

#include "core/ParameterValues.h"
#include "effect/ChorusEngine.h"

class TQuorvelCore {
 public:
  // The table's defaults, the engine ready at its default rate.
  TQuorvelCore();
  ~TQuorvelCore();
  TQuorvelCore(const TQuorvelCore&) = delete;
  TQuorvelCore& operator=(const TQuorvelCore&) = delete;

  TParameterValues& Values() { return FValues; }
  const TParameterValues& Values() const { return FValues; }
  float Value(std::int32_t index) const { return FValues.Get(index); }
  // Stored, to reach the engine at the next ApplyChanges.
  void SetValue(std::int32_t index, float value) { FValues.Set(index, value); }

  // The values changed since the last call into the engine, then one recalculation; nothing when
  // none changed. Real-time safe.
  void ApplyChanges();
  // A new stream rate: every value into the engine, the crossover reset and every setting
  // computed for the rate.
  void Prepare(std::int32_t sampleRate);
  // The rate the next recalculation uses, without touching the crossover.
  void SetSampleRate(std::int32_t sampleRate) { FEngine->SetSampleRate(sampleRate); }
  std::int32_t SampleRate() const { return FEngine->SampleRate(); }
  // A fresh start at the same rate: silent lines, the sweep from its start, the values changed
  // meanwhile in. Allocates nothing and designs only what changed: a host's reset on its audio
  // thread may call it, never while Process runs.
  void Restart();
  // A host's activation at a rate: a fresh start (as Restart) when audio ran since the last one
  // or the rate is another, then every value in for the rate (as Prepare).
  void Start(std::int32_t sampleRate);

  // The changes applied, then `frames` frames of interleaved input with `inChannels` (1 or 2)
  // samples each (the first feeds the effect) into as many interleaved stereo frames.
  TProcessOutcome Process(const float* input, std::int32_t inChannels, float* output,
                          std::int32_t frames);

  TChorusEngine& Engine() { return *FEngine; }
  const TChorusEngine& Engine() const { return *FEngine; }

 private:
  // Each value into the engine; one that another thread stored meanwhile is taken again, so the
  // engine never keeps a value its slot no longer holds.
  void PassToEngine(std::uint32_t slots);

  TParameterValues FValues;
  std::unique_ptr<TChorusEngine> FEngine;
  bool FRan = false;  // audio went through since the last fresh start
};
