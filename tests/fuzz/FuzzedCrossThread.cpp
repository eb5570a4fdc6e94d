/*
 * Runs parameter changes on a second thread while the calling thread works an editor window or
 * processes audio. A plan is read from the fuzz input in full beforehand, so neither thread
 * touches the input stream while both run. Both scenarios hand their own half of the work to one
 * helper, which joins the worker before returning. The editor scenario then pumps once more and
 * checks the switch parameters.
 */
#include "tests/fuzz/FuzzedCrossThread.h"

#include <atomic>
#include <cmath>
#include <thread>

#include "effect/ParameterTable.h"
#include "plugin/ExportDeclarations.h"
#include "plugin/PluginTypes.h"
#include "tests/fuzz/Finding.h"
#include "tests/fuzz/FuzzedEditors.h"

namespace crossthread {
namespace {

// Comparisons are exact, so a NaN or a value beside a switch position fails; parameters other than
// the three switches always pass.
bool Canonical(std::int32_t index, float value) {
  if (index == piBassMode || index == piHiFi) return value == 0.0f || value == 1.0f;
  if (index == piChannelMode) {
    for (int mode = 0; mode < 4; ++mode)
      if (value == static_cast<float>(mode / 3.0)) return true;
    return false;
  }
  return true;
}

// Runs the plan's changes on a worker thread while `meanwhile` runs on this one.
void WithWorker(void* effect, const TPlan& plan, const std::function<void()>& meanwhile) {
  // Failures are only noted on the worker and reported after the join, from the calling thread.
  std::atomic<bool> failed{false};
  std::thread worker([&] {
    for (int i = 0; i < plan.ChangeCount; ++i) {
      const TChange& c = plan.Changes[static_cast<std::size_t>(i)];
      if (DelphiSetParameter(effect, c.Index, c.Value) != 0) failed = true;
    }
  });
  meanwhile();
  worker.join();
  Require(!failed, "SetParameter returns 0 on any thread");
}

}  // namespace

TPlan ReadPlan(TFuzzInput& in) {
  // Pick can also return raw bits, so NaN and infinity reach SetParameter too; selector 11 gives
  // entry 11 % 8 = 3, 0.51f.
  static constexpr float values[] = {0.0f, 0.2f, 0.5f, 0.51f, 0.7f, 1.0f, -0.3f, 1.4f};
  TPlan plan;
  // Gives 1 to MaxChanges, so an exhausted input still makes one change: parameter 0 to 0.0f.
  plan.ChangeCount = 1 + static_cast<int>(in.Below(TPlan::MaxChanges));
  for (int i = 0; i < plan.ChangeCount; ++i)
    plan.Changes[static_cast<std::size_t>(i)] = {static_cast<std::int32_t>(in.Below(ParamCount)),
                                                 in.Pick(values)};
  plan.MouseCount = static_cast<int>(in.Below(TPlan::MaxMouseEvents + 1));
  for (int i = 0; i < plan.MouseCount; ++i)
    plan.Mouse[static_cast<std::size_t>(i)] = {static_cast<std::int32_t>(in.Below(3)),
                                               static_cast<std::int32_t>(in.Below(600)),
                                               static_cast<std::int32_t>(in.Below(320))};
  return plan;
}

void SetParameters(TEditorSlot& slot, void* effect, const TPlan& plan) {
  Trace("editor cross-thread: %d parameter changes, %d mouse events", plan.ChangeCount,
        plan.MouseCount);
  QuorvelHeadlessWindow* window = slot.Window.get();
  WithWorker(effect, plan, [&] {
    // Without a window the loop is skipped, but the worker still applies its changes.
    for (int i = 0; i < plan.MouseCount && window != nullptr; ++i) {
      const TMouseEvent& e = plan.Mouse[static_cast<std::size_t>(i)];
      if (window->Mouse != nullptr) window->Mouse(window, e.Action, QUORVEL_BUTTON_LEFT, e.X, e.Y);
      if (window->Pump != nullptr) window->Pump(window);
    }
  });

  // The pump is the editor thread's turn: every change noted meanwhile reaches the form, and the
  // form's read-back makes the switch values canonical.
  if (window == nullptr || window->Pump == nullptr || !slot.Connected) return;
  window->Pump(window);
  for (const std::int32_t index : {piBassMode, piHiFi, piChannelMode}) {
    const float value = DelphiGetParameter(effect, index);
    if (!Canonical(index, value))
      Finding("after the editor's pump parameter %d holds %a, not a canonical switch value", index,
              value);
  }
}

void SetParametersWhileProcessing(void* effect, const TPlan& plan,
                                  const std::function<void()>& process) {
  Trace("cross-thread: %d parameter changes during %d transforms", plan.ChangeCount,
        plan.MouseCount + 1);
  WithWorker(effect, plan, [&] {
    // Runs MouseCount + 1 times, so a plan with no mouse events still processes once.
    for (int i = 0; i <= plan.MouseCount; ++i) process();
  });
}

}  // namespace crossthread
