/*
 * Records format and parameter calls until an effect is needed, then replays them on a new one. A
 * null FEffect means calls are queued in FKept; once Effect() has created it, the queue is emptied
 * and later calls go straight through Make. The object owns its effect, and moves hand that
 * ownership over.
 */
#include "tests/fuzz/FuzzedTwin.h"

#include <cstring>
#include <memory>
#include <utility>

#include "plugin/ExportDeclarations.h"
#include "tests/fuzz/Finding.h"

// The source is left with a null effect, so its destructor does not free the one taken here.
TFuzzedTwin::TFuzzedTwin(TFuzzedTwin&& other) noexcept
    : FEffect(std::exchange(other.FEffect, nullptr)), FKept(std::move(other.FKept)) {}

TFuzzedTwin& TFuzzedTwin::operator=(TFuzzedTwin&& other) noexcept {
  if (this == &other) return *this;
  // The effect held so far must go before its pointer is overwritten, or it would leak; the
  // self-assignment test above keeps this from freeing the very effect being moved.
  Free();
  FEffect = std::exchange(other.FEffect, nullptr);
  FKept = std::move(other.FKept);
  return *this;
}

void TFuzzedTwin::Free() {
  FKept.clear();
  if (FEffect == nullptr) return;
  Require(DelphiFreeEffect(FEffect) == 0, "FreeEffect returns 0");
  FEffect = nullptr;
}

void TFuzzedTwin::SetFormat(bool output, const std::vector<std::uint8_t>& record) {
  const TCall call{output ? TCall::SetOutput : TCall::SetInput, record};
  if (FEffect != nullptr) return Make(call);
  FKept.push_back(call);
}

void TFuzzedTwin::SetParameter(std::int32_t index, float value) {
  const TCall call{TCall::SetParameter, {}, index, value};
  if (FEffect != nullptr) return Make(call);
  FKept.push_back(call);
}

void* TFuzzedTwin::Effect() {
  if (FEffect != nullptr) return FEffect;
  FEffect = DelphiCreateEffect();
  Require(FEffect != nullptr, "CreateEffect returns an effect");
  // Make works on FEffect, so it has to be set before the replay. Order matters: of two formats
  // set for the same side, the later must be applied last.
  for (const TCall& call : FKept) Make(call);
  FKept.clear();
  return FEffect;
}

void TFuzzedTwin::Make(const TCall& call) {
  if (call.Kind == TCall::SetParameter) {
    Require(DelphiSetParameter(FEffect, call.Index, call.Value) == 0, "SetParameter returns 0");
    return;
  }
  // A record of exactly its size, as the host's were, so that the sanitizer sees any read beyond.
  const auto record = std::make_unique<std::uint8_t[]>(call.Record.size());
  std::memcpy(record.get(), call.Record.data(), call.Record.size());
  const auto set = call.Kind == TCall::SetOutput ? DelphiSetOutputFormat : DelphiSetInputFormat;
  // Zero is required whatever the record holds, also for a format the effect will not process.
  Require(set(FEffect, record.get()) == 0, "SetInputFormat and SetOutputFormat return 0");
}
