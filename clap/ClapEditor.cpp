/*
 * Connects a CLAP host to the plug-in's editor window. The two extension tables at the end route
 * the host's calls to the editor object held by the plug-in instance, and the editor reads and
 * reports parameter values through that same instance. The host creates the editor, may set a
 * scale, then gives a parent, which is when the window comes into being; from its construction on,
 * a host timer drives the editor's ticks. Calls that need an open editor return false or do
 * nothing when there is none.
 */
#include "clap/ClapEditor.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "clap/ClapHandle.h"
#include "core/Shielded.h"
#include "clap/ClapParameters.h"
#include "clap/QuorvelClap.h"
#if !defined(_WIN32)
#include "platform/x11/X11Backend.h"
#endif

namespace {

constexpr std::uint32_t TimerMilliseconds = 30;

// Both functions are checked up front because the destructor calls unregister_timer without
// testing it. The throw happens in the constructor's initializer list, before a timer exists to
// give back.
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
  // A throw here means the destructor never runs, so unregister_timer is not called with an id the
  // host never gave.
  if (!FTimerSupport->register_timer(FPlugin.Host(), TimerMilliseconds, &FTimer)) {
    throw std::runtime_error("the host gives the editor no timer");
  }
}

// Runs before the members are destroyed, so the ticks stop while FEditor is still whole. The
// plug-in must still be alive here, as it supplies the host.
TClapEditor::~TClapEditor() { FTimerSupport->unregister_timer(FPlugin.Host(), FTimer); }

float TClapEditor::PluginValue(TParamIndex index) const { return FPlugin.Core().Value(index); }
void TClapEditor::EditorChanged(TParamIndex index, float stored) {
  FPlugin.EditorChanged(index, stored);
}
void TClapEditor::EditorGesture(TParamIndex index, bool begins) {
  FPlugin.EditorGesture(index, begins);
}

bool TClapEditor::SetScale(double scale) {
#if defined(_WIN32)
  return scale == 1.0;
#else
  // Whole factors only: 2.0 passes, 1.5 fails because its floor is 1. The range test is negated so
  // that NaN is refused too, and it keeps the cast below within int.
  if (!(scale >= 1.0 && scale <= kMaxX11Scale) || scale != std::floor(scale)) return false;
  // SetParent hands this factor to the X11 backend, so it has to be set before that call to reach
  // the window.
  FScale = static_cast<int>(scale);
  return true;
#endif
}

std::uint32_t TClapEditor::Width() const { return std::uint32_t(FEditor.Form().Width() * FScale); }
std::uint32_t TClapEditor::Height() const {
  return std::uint32_t(FEditor.Form().Height() * FScale);
}

bool TClapEditor::SetParent(const clap_window_t& window) {
  // The handle is a union member picked by the api name, so it may be read only once the name
  // matches.
  if (window.api == nullptr || std::strcmp(window.api, Api()) != 0) return false;
  TQuorvelEditForm& form = FEditor.Form();
#if defined(_WIN32)
  form.SetParentWindow(reinterpret_cast<std::intptr_t>(window.win32));
#else
  form.SetParentWindow(static_cast<std::intptr_t>(window.x11), X11WindowBackend({FScale, {}}));
#endif
  form.SetLeft(0);
  form.SetTop(0);
  form.SetVisible(true);  // creates the window
  return form.HandleAllocated();
}

bool TClapEditor::SetVisible(bool visible) {
  // Making the form visible creates its window, so a show or hide before SetParent is refused
  // rather than creating one without a parent.
  if (!FEditor.Form().HandleAllocated()) return false;
  FEditor.Form().SetVisible(visible);
  return true;
}

void TClapEditor::OnTimer(clap_id timer) {
  if (timer == FTimer) FEditor.Tick();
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
  // Shielded needs a value to return even though Destroy has none, hence the dummy 0.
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
// Whatever size the host proposes is overwritten with the fixed one.
bool AdjustSize(const clap_plugin_t* plugin, std::uint32_t* width, std::uint32_t* height) {
  return GetSize(plugin, width, height);
}
// Accepts only the scaled size: a 400 by 300 form at scale 2 takes 800 by 600 and refuses 400 by
// 300.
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

// Filled by position, so the order must follow clap_plugin_gui_t; Show and Hide share a signature,
// and swapping them would still compile.
const clap_plugin_gui_t Gui{IsApiSupported, PreferredApi, Create,       Destroy,    SetScale,
                            GetSize,        CanResize,    ResizeHints,  AdjustSize, SetSize,
                            SetParent,      SetTransient, SuggestTitle, Show,       Hide};
const clap_plugin_timer_support_t Timer{OnTimer};

}  // namespace claped
