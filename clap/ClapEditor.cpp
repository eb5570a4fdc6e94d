#include "clap/ClapEditor.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "clap/ClapHandle.h"
#include "clap/ClapShield.h"
#include "clap/ClapParameters.h"
#include "clap/QuorvelClap.h"
#include "editor/EditorParameterOrder.h"
#if !defined(_WIN32)
#include "platform/x11/X11Backend.h"
#endif

namespace {

constexpr std::uint32_t TimerMilliseconds = 30;

bool SameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Whether two stored values are the same to the host: a switch or a mode in another stored value
// of the same position (the table's default mode, 0.6, is dual as the form's 2/3 is) is no change.
bool SameToHost(TParamIndex index, float a, float b) {
  if (SameBits(a, b)) return true;
  const TParamInfo& row = QuorvelParams[std::size_t(index)];
  return row.Kind != TParamKind::Continuous &&
         clapparams::PluginValue(row, a) == clapparams::PluginValue(row, b);
}

// Holds a flag up for a scope, also when a setter throws.
class TFlagScope {
 public:
  explicit TFlagScope(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TFlagScope() { FFlag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& FFlag;
};

const clap_host_timer_support_t* TimerSupportOf(const clap_host_t* host) {
  const auto* timers = static_cast<const clap_host_timer_support_t*>(
      host->get_extension(host, CLAP_EXT_TIMER_SUPPORT));
  if (timers == nullptr || timers->register_timer == nullptr ||
      timers->unregister_timer == nullptr) {
    throw std::runtime_error("the host has no timer for the editor");
  }
  return timers;
}

}  // namespace

const char* TClapEditor::Api() {
#if defined(_WIN32)
  return CLAP_WINDOW_API_WIN32;
#else
  return CLAP_WINDOW_API_X11;
#endif
}

TClapEditor::TClapEditor(TQuorvelClap& plugin)
    : FPlugin(plugin), FTimerSupport(TimerSupportOf(plugin.Host())) {
  if (!FTimerSupport->register_timer(FPlugin.Host(), TimerMilliseconds, &FTimer)) {
    throw std::runtime_error("the host gives the editor no timer");
  }
  FForm.SetEffect(this);
  FForm.OnKnobDragBegins = [this](TParamIndex index) { DragBegins(index); };
  FForm.OnKnobDragEnds = [this](TParamIndex index) { DragEnds(index); };
  ShowAll();
}

TClapEditor::~TClapEditor() {
  FForm.OnKnobDragBegins = nullptr;
  FForm.OnKnobDragEnds = nullptr;
  if (FDragged) DragEnds(*FDragged);
  FForm.ReleaseEffect(this);
  FTimerSupport->unregister_timer(FPlugin.Host(), FTimer);
}

bool TClapEditor::SetScale(double scale) {
#if defined(_WIN32)
  return scale == 1.0;
#else
  if (!(scale >= 1.0 && scale <= kMaxX11Scale) || scale != std::floor(scale)) return false;
  FScale = static_cast<int>(scale);
  return true;
#endif
}

std::uint32_t TClapEditor::Width() const { return std::uint32_t(FForm.Width() * FScale); }
std::uint32_t TClapEditor::Height() const { return std::uint32_t(FForm.Height() * FScale); }

bool TClapEditor::SetParent(const clap_window_t& window) {
  if (window.api == nullptr || std::strcmp(window.api, Api()) != 0) return false;
#if defined(_WIN32)
  FForm.SetParentWindow(reinterpret_cast<std::intptr_t>(window.win32));
#else
  FForm.SetParentWindow(static_cast<std::intptr_t>(window.x11), X11WindowBackend({FScale, {}}));
#endif
  FForm.SetLeft(0);
  FForm.SetTop(0);
  FForm.SetVisible(true);  // creates the window
  return FForm.HandleAllocated();
}

bool TClapEditor::SetVisible(bool visible) {
  if (!FForm.HandleAllocated()) return false;
  FForm.SetVisible(visible);
  return true;
}

void TClapEditor::OnTimer(clap_id timer) {
  if (timer != FTimer) return;
  ShowHostChanges();
  FForm.Idle();
  // The value under the pointer goes to the host as the drag goes, not only at its end.
  if (const auto dragged = FForm.Dragged()) {
    const auto [index, value] = *dragged;
    if (!SameToHost(index, value, FPlugin.Core().Value(index))) {
      FShown[std::size_t(index)] = value;
      FPlugin.EditorChanged(index, value);
    }
  }
}

void TClapEditor::ShowAll() {
  TFlagScope pushing(FPushing);
  for (const TParamIndex index : EditorShowOrder) {
    FShown[std::size_t(index)] = FPlugin.Core().Value(index);
    FForm.SetValue(index, FShown[std::size_t(index)]);
  }
  FReacted = false;  // opening the editor changes nothing
}

void TClapEditor::ShowHostChanges() {
  {
    TFlagScope pushing(FPushing);
    for (const TParamIndex index : EditorShowOrder) {
      const float value = FPlugin.Core().Value(index);
      float& shown = FShown[std::size_t(index)];
      if (SameBits(value, shown)) continue;
      shown = value;
      // The knob under the pointer stays where the user holds it; the drag's end writes it.
      if (FDragged != index) FForm.SetValue(index, value);
    }
  }
  if (std::exchange(FReacted, false)) WriteBack();
}

void TClapEditor::ReadEditorValues() {
  if (FPushing) {
    FReacted = true;
    return;
  }
  WriteBack();
}

void TClapEditor::WriteBack() {
  for (const TParamIndex index : EditorReadBackOrder) {
    if (FDragged == index) continue;  // the drag sends its own values
    const float value = FForm.Value(index);
    if (SameToHost(index, value, FPlugin.Core().Value(index))) continue;
    FShown[std::size_t(index)] = value;
    FPlugin.EditorChanged(index, value);
  }
}

void TClapEditor::DragBegins(TParamIndex index) {
  FDragged = index;
  FPlugin.EditorGesture(index, true);
}

void TClapEditor::DragEnds(TParamIndex index) {
  FDragged.reset();
  // The released value, which the form holds by now (or the last one under the pointer).
  const float value = FForm.Value(index);
  if (!SameToHost(index, value, FPlugin.Core().Value(index))) {
    FShown[std::size_t(index)] = value;
    FPlugin.EditorChanged(index, value);
  }
  FPlugin.EditorGesture(index, false);
}

namespace claped {
namespace {

TQuorvelClap& Of(const clap_plugin_t* plugin) { return ClapInstance(plugin); }

bool IsApiSupported(const clap_plugin_t*, const char* api, bool floating) {
  return api != nullptr && !floating && std::strcmp(api, TClapEditor::Api()) == 0;
}
bool PreferredApi(const clap_plugin_t*, const char** api, bool* floating) {
  if (api == nullptr || floating == nullptr) return false;
  *api = TClapEditor::Api();
  *floating = false;
  return true;
}

bool Create(const clap_plugin_t* plugin, const char* api, bool floating) {
  if (!IsApiSupported(plugin, api, floating)) return false;
  return Shielded(false, [&] { return Of(plugin).OpenEditor(); });
}
void Destroy(const clap_plugin_t* plugin) {
  Shielded(0, [&] {
    Of(plugin).CloseEditor();
    return 0;
  });
}
bool SetScale(const clap_plugin_t* plugin, double scale) {
  TClapEditor* editor = Of(plugin).Editor();
  return editor != nullptr && editor->SetScale(scale);
}
bool GetSize(const clap_plugin_t* plugin, std::uint32_t* width, std::uint32_t* height) {
  const TClapEditor* editor = Of(plugin).Editor();
  if (editor == nullptr || width == nullptr || height == nullptr) return false;
  *width = editor->Width();
  *height = editor->Height();
  return true;
}
bool CanResize(const clap_plugin_t*) { return false; }
// Fixed in size: neither way, no ratio to keep (Qtractor asks and logs a refusal as a fault).
bool ResizeHints(const clap_plugin_t*, clap_gui_resize_hints_t* hints) {
  if (hints == nullptr) return false;
  *hints = {false, false, false, 1, 1};
  return true;
}
bool AdjustSize(const clap_plugin_t* plugin, std::uint32_t* width, std::uint32_t* height) {
  return GetSize(plugin, width, height);
}
bool SetSize(const clap_plugin_t* plugin, std::uint32_t width, std::uint32_t height) {
  const TClapEditor* editor = Of(plugin).Editor();
  return editor != nullptr && width == editor->Width() && height == editor->Height();
}
bool SetParent(const clap_plugin_t* plugin, const clap_window_t* window) {
  TClapEditor* editor = Of(plugin).Editor();
  if (editor == nullptr || window == nullptr) return false;
  return Shielded(false, [&] { return editor->SetParent(*window); });
}
bool SetTransient(const clap_plugin_t*, const clap_window_t*) { return false; }
void SuggestTitle(const clap_plugin_t*, const char*) {}
bool Show(const clap_plugin_t* plugin) {
  TClapEditor* editor = Of(plugin).Editor();
  return editor != nullptr && Shielded(false, [&] { return editor->SetVisible(true); });
}
bool Hide(const clap_plugin_t* plugin) {
  TClapEditor* editor = Of(plugin).Editor();
  return editor != nullptr && Shielded(false, [&] { return editor->SetVisible(false); });
}

void OnTimer(const clap_plugin_t* plugin, clap_id timer) {
  if (TClapEditor* editor = Of(plugin).Editor()) {
    Shielded(0, [&] {
      editor->OnTimer(timer);
      return 0;
    });
  }
}

}  // namespace

const clap_plugin_gui_t Gui{IsApiSupported, PreferredApi, Create,       Destroy,    SetScale,
                            GetSize,        CanResize,    ResizeHints,  AdjustSize, SetSize,
                            SetParent,      SetTransient, SuggestTitle, Show,       Hide};
const clap_plugin_timer_support_t Timer{OnTimer};

}  // namespace claped
