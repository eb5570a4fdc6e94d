/*
 * Runs one editor of one effect through the library's exports, with every move taken from the fuzz
 * input. A step is drawn first; its handler then reads what more it needs, calls the export and
 * updates the slot, whose form and connection flag decide what later steps can act on. The result
 * tells the caller whether the effect's parameters must be read back. A host without editors takes
 * a parallel path that consumes the same input, so a change to what a step reads has to be made on
 * both.
 */
#include "tests/fuzz/FuzzedEditors.h"

#include "plugin/ExportDeclarations.h"
#include "tests/fuzz/Finding.h"
#include "tests/fuzz/FuzzedCrossThread.h"

namespace editors {
namespace {

// A little larger than the editor, so that pointer input also lands beside it.
constexpr std::int32_t WindowWidth = 600;
constexpr std::int32_t WindowHeight = 320;

// The numbers double as indexes into the names in ReadStep, so both lists must keep the same
// order. Count must stay last, as it is the bound of the draw.
enum class TStep : std::uint8_t {
  Size,
  Open,
  Disconnect,
  Reconnect,
  Focus,
  Destroy,
  Pump,
  Mouse,
  CrossThread,
  Count
};

TStep ReadStep(TFuzzInput& in) {
  static constexpr const char* names[] = {"size",    "open", "disconnect", "reconnect",   "focus",
                                          "destroy", "pump", "mouse",      "cross-thread"};
  const std::uint32_t step = in.Below(static_cast<std::uint32_t>(TStep::Count));
  Trace("editor %s", names[step]);
  return static_cast<TStep>(step);
}

// The parent window, which CreateEditor passes on unread.
std::int32_t ReadUnreadArgument(TFuzzInput& in) { return in.Raw<std::int32_t>(); }

// Reads its argument only after finding no form, which matches SkipStep, whose host never has one.
// The slot gets its window and form only if the library returns a form; otherwise the local window
// is freed on return and the slot still counts as empty.
void Open(TEditorSlot& slot, void* effect, TFuzzInput& in) {
  if (slot.Form != nullptr) return;  // one editor per effect: a second would replace the first
  auto window = std::make_unique<QuorvelHeadlessWindow>();
  slot.Pixels = std::make_unique_for_overwrite<std::uint32_t[]>(
      static_cast<std::size_t>(WindowWidth) * WindowHeight);
  window->Width = WindowWidth;
  window->Height = WindowHeight;
  window->Pixels = slot.Pixels.get();
  std::intptr_t handle = 0;
  void* form = nullptr;
  const std::int32_t unread = ReadUnreadArgument(in);
  Require(DelphiCreateEditor(unread, reinterpret_cast<std::intptr_t>(window.get()), &handle,
                             &form) == 0,
          "CreateEditor returns 0");
  if (form == nullptr) return;  // the library builds no editor form
  Require(handle != 0 && window->Embedded != nullptr, "a created editor is embedded in the window");
  // Moving the pointer leaves the window at the address that was given to the library as its
  // handle.
  slot.Window = std::move(window);
  slot.Form = form;
  Require(DelphiConnectEditor(effect, form) == 0, "ConnectEditor returns 0");
  slot.Connected = true;
}

// The export is called even with no connected editor and must still return 0. A detached form is
// kept in the slot, so that a later reconnect or Close can reach it.
void Destroy(TEditorSlot& slot, void* effect) {
  Require(DelphiDestroyEditor(effect) == 0, "DestroyEditor returns 0");
  if (!slot.Connected) return;  // the effect had no editor: the detached form lives on
  // Has to come before the slot is cleared, which frees the window read here.
  Require(slot.Window->Embedded == nullptr, "a destroyed editor leaves the host window");
  slot = TEditorSlot{};
}

TOutcome Mouse(TEditorSlot& slot, TFuzzInput& in) {
  if (slot.Window == nullptr || slot.Window->Mouse == nullptr) return TOutcome::Unchanged;
  // Mostly a press, some moves and a release: clicks and drags on the controls.
  const std::int32_t action = static_cast<std::int32_t>(in.Below(3));
  const std::int32_t button = in.Below(8) == 0 ? static_cast<std::int32_t>(in.Below(3)) : 0;
  // A draw of 0 to 679 becomes -40 to 639, so 40 columns on either side of the 600 wide window are
  // hit as well.
  const std::int32_t x = static_cast<std::int32_t>(in.Below(WindowWidth + 80)) - 40;
  const std::int32_t y = static_cast<std::int32_t>(in.Below(WindowHeight + 80)) - 40;
  Trace("  mouse action %d button %d at %d,%d", action, button, x, y);
  slot.Window->Mouse(slot.Window.get(), action, button, x, y);
  return TOutcome::ParametersMayHaveChanged;
}

}  // namespace

TOutcome Step(TEditorSlot& slot, void* effect, TFuzzInput& in) {
  switch (ReadStep(in)) {
    case TStep::Size: {
      std::int32_t width = 0, height = 0;
      Require(DelphiGetEditorSize(&width, &height) == 0, "GetEditorSize returns 0");
      Require((width == -1 && height == -1) || (width == 560 && height == 285),
              "the editor measures 560 by 285 (or is not measured)");
      return TOutcome::Unchanged;
    }
    case TStep::Open: Open(slot, effect, in); return TOutcome::ParametersMayHaveChanged;
    case TStep::Disconnect:
      if (slot.Form != nullptr && slot.Connected) {
        Require(DelphiConnectEditor(effect, nullptr) == 0, "ConnectEditor(nil) returns 0");
        slot.Connected = false;
      }
      return TOutcome::Unchanged;
    case TStep::Reconnect:
      if (slot.Form != nullptr && !slot.Connected) {
        Require(DelphiConnectEditor(effect, slot.Form) == 0, "ConnectEditor returns 0");
        slot.Connected = true;
      }
      return TOutcome::ParametersMayHaveChanged;
    case TStep::Focus:
      Require(DelphiFocusEditor(effect) == 0, "FocusEditor returns 0");
      return TOutcome::Unchanged;
    case TStep::Destroy: Destroy(slot, effect); return TOutcome::Unchanged;
    case TStep::Pump:
      if (slot.Window != nullptr && slot.Window->Pump != nullptr)
        slot.Window->Pump(slot.Window.get());
      return TOutcome::Unchanged;
    case TStep::Mouse: return Mouse(slot, in);
    default:
      crossthread::SetParameters(slot, effect, crossthread::ReadPlan(in));
      return TOutcome::ParametersMayHaveChanged;
  }
}

std::optional<crossthread::TPlan> SkipStep(TFuzzInput& in) {
  switch (ReadStep(in)) {
    case TStep::Open: ReadUnreadArgument(in); return std::nullopt;
    case TStep::CrossThread: return crossthread::ReadPlan(in);
    default:  // a mouse step with no window reads nothing
      return std::nullopt;
  }
}

void Close(TEditorSlot& slot, void* effect) {
  if (slot.Form == nullptr) return;
  // With the link set again, Destroy takes the path that empties the slot, and no detached form
  // outlives the effect.
  if (!slot.Connected) {
    Require(DelphiConnectEditor(effect, slot.Form) == 0, "ConnectEditor returns 0");
    slot.Connected = true;
  }
  Destroy(slot, effect);
}

}  // namespace editors
