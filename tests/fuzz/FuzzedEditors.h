#pragma once
// The editor half of the fuzzed host: editors created into headless host windows, connected to
// their effect, disconnected and reconnected, repainted, clicked and dragged, changed from
// another thread, and destroyed, in any order the host contract allows. Until the library builds
// editor forms, creation hands out none and every later step has nothing to act on.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/headless/HeadlessWindow.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzedCrossThread.h"

struct TEditorSlot {
  std::unique_ptr<QuorvelHeadlessWindow> Window;  // the host's parent window
  // Written by the library's pump and never read: left uninitialised, so that a window whose
  // editor is never pumped costs no page of it.
  std::unique_ptr<std::uint32_t[]> Pixels;
  void* Form = nullptr;    // handed out by the library, owned by the host
  bool Connected = false;  // false: the effect's link was cleared, the form still refers to it
};

namespace editors {

enum class TOutcome { Unchanged, ParametersMayHaveChanged };

// One editor step chosen by the input.
TOutcome Step(TEditorSlot& slot, void* effect, TFuzzInput& in);

// An editor step for a host that opens no editor: reads what Step reads while no editor is open,
// so that an input means the same to both fuzzers, and acts on nothing. A cross-thread step
// hands back its plan, which such a host runs against the engine.
std::optional<crossthread::TPlan> SkipStep(TFuzzInput& in);

// What a host does before freeing the effect: reconnect a detached form so that destroying the
// effect's editor reaches it, then destroy it.
void Close(TEditorSlot& slot, void* effect);

}  // namespace editors
