#pragma once
// The host's audio or automation thread setting parameters while others run: a worker thread
// makes the calls while the fuzzer's own thread, the editor's, pumps and clicks the editor, or,
// without an editor, transforms audio on the same effect.
#include <array>
#include <cstdint>
#include <functional>

#include "tests/fuzz/FuzzInput.h"

struct TEditorSlot;

namespace crossthread {

struct TChange {
  std::int32_t Index;
  float Value;
};

struct TMouseEvent {
  std::int32_t Action, X, Y;
};

// What one cross-thread step does, read whole before any thread starts, so that the input reads
// the same way however the threads interleave.
struct TPlan {
  static constexpr int MaxChanges = 32;
  static constexpr int MaxMouseEvents = 4;
  std::array<TChange, MaxChanges> Changes{};
  int ChangeCount = 0;
  std::array<TMouseEvent, MaxMouseEvents> Mouse{};
  int MouseCount = 0;
};

TPlan ReadPlan(TFuzzInput& in);

// Parameter changes from a worker thread, then the editor's next pump; checks that the editor's
// thread leaves the switch parameters canonical once it has shown the changes.
void SetParameters(TEditorSlot& slot, void* effect, const TPlan& plan);

// Parameter changes from a worker thread while this thread runs `process` once per planned mouse
// event and once more (the audio thread's buffers meanwhile); checks every call returns 0.
void SetParametersWhileProcessing(void* effect, const TPlan& plan,
                                  const std::function<void()>& process);

}  // namespace crossthread
