#include "tests/fuzz/FuzzedCrossThread.h"

#include <array>
#include <atomic>
#include <cmath>
#include <thread>

#include "effect/ParameterTable.h"
#include "plugin/ExportDeclarations.h"
#include "plugin/PluginTypes.h"
#include "tests/fuzz/Finding.h"

namespace crossthread {
namespace {

struct TChange {
  std::int32_t Index;
  float Value;
};

constexpr int MaxChanges = 32;
constexpr int MaxMouseEvents = 4;

bool Canonical(std::int32_t index, float value) {
  if (index == piBassMode || index == piHiFi) return value == 0.0f || value == 1.0f;
  if (index == piChannelMode) {
    for (int mode = 0; mode < 4; ++mode)
      if (value == static_cast<float>(mode / 3.0)) return true;
    return false;
  }
  return true;
}

}  // namespace

void SetParameters(TEditorSlot& slot, void* effect, TFuzzInput& in) {
  static constexpr float values[] = {0.0f, 0.2f, 0.5f, 0.51f, 0.7f, 1.0f, -0.3f, 1.4f};
  std::array<TChange, MaxChanges> changes{};
  const int count = 1 + static_cast<int>(in.Below(MaxChanges));
  for (int i = 0; i < count; ++i)
    changes[static_cast<std::size_t>(i)] = {static_cast<std::int32_t>(in.Below(ParamCount)), in.Pick(values)};
  // Read before the worker starts, so that the input is read the same way however the threads
  // interleave.
  std::array<std::array<std::int32_t, 3>, MaxMouseEvents> mouse{};
  const int events = static_cast<int>(in.Below(MaxMouseEvents + 1));
  for (int i = 0; i < events; ++i)
    mouse[static_cast<std::size_t>(i)] = {static_cast<std::int32_t>(in.Below(3)),
                                          static_cast<std::int32_t>(in.Below(600)),
                                          static_cast<std::int32_t>(in.Below(320))};
  Trace("editor cross-thread: %d parameter changes, %d mouse events", count, events);

  std::atomic<bool> failed{false};
  std::thread worker([&] {
    for (int i = 0; i < count; ++i) {
      const TChange& c = changes[static_cast<std::size_t>(i)];
      if (DelphiSetParameter(effect, c.Index, c.Value) != 0) failed = true;
    }
  });
  QuorvelHeadlessWindow* window = slot.Window.get();
  for (int i = 0; i < events && window != nullptr; ++i) {
    const auto& [action, x, y] = mouse[static_cast<std::size_t>(i)];
    if (window->Mouse != nullptr) window->Mouse(window, action, QUORVEL_BUTTON_LEFT, x, y);
    if (window->Pump != nullptr) window->Pump(window);
  }
  worker.join();
  Require(!failed, "SetParameter returns 0 on any thread");

  // The pump is the editor thread's turn: every change noted meanwhile reaches the form, and the
  // form's read-back makes the switch values canonical.
  if (window == nullptr || window->Pump == nullptr || !slot.Connected) return;
  window->Pump(window);
  for (const std::int32_t index : {piBassMode, piHiFi, piChannelMode}) {
    const float value = DelphiGetParameter(effect, index);
    if (!Canonical(index, value))
      Finding("after the editor's pump parameter %d holds %a, not a canonical switch value", index, value);
  }
}

}  // namespace crossthread
