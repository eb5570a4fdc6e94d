#pragma once
// The CLAP plug-in's editor: the form embedded in the host's window (x11 on Linux, win32 on
// Windows), at 560 x 285 or at a whole-number scale of it, driven by the host's timer (no thread
// of its own). Its write-back policy over the form's binding by parameter: what the user changes
// goes to the core at once and to the host as parameter events; a knob drag is wrapped in a
// gesture, with the value under the pointer sent at each timer call; what the host changes (its
// automation, a state it loads) is shown at the next timer call, and whatever the form then holds
// differently (the Haas rule's feedback 0 and mix 100 %) goes back. A gesture begun always ends,
// also when the editor closes during a drag.
#include <clap/ext/gui.h>
#include <clap/ext/timer-support.h>

#include <array>
#include <memory>
#include <optional>

#include "editor/QuorvelEditForm.h"

class TQuorvelClap;

class TClapEditor final : private TQuorvelEffectLink {
 public:
  // The window API of this platform; one the editor embeds in, never floating.
  static const char* Api();
  // Throws std::runtime_error when the host has no timer for it.
  explicit TClapEditor(TQuorvelClap& plugin);
  ~TClapEditor();
  TClapEditor(const TClapEditor&) = delete;
  TClapEditor& operator=(const TClapEditor&) = delete;

  // A whole-number scale the window system can draw at; false for any other (the host then
  // scales or leaves it).
  bool SetScale(double scale);
  std::uint32_t Width() const;
  std::uint32_t Height() const;
  bool SetParent(const clap_window_t& window);
  bool SetVisible(bool visible);
  void OnTimer(clap_id timer);

  TQuorvelEditForm& Form() { return FForm; }

 private:
  void ReadEditorValues() override;
  // All nine values as the core has them, in the form's show order.
  void ShowAll();
  void ShowHostChanges();
  // Each value the form holds differently from the core goes to the core and the host.
  void WriteBack();
  void DragBegins(TParamIndex index);
  void DragEnds(TParamIndex index);

  TQuorvelClap& FPlugin;
  const clap_host_timer_support_t* FTimerSupport;
  clap_id FTimer = CLAP_INVALID_ID;
  int FScale = 1;
  TQuorvelEditForm FForm{nullptr};
  std::array<float, QuorvelParamCount> FShown{};  // what the form shows of the core's values
  std::optional<TParamIndex> FDragged;
  bool FPushing = false;  // host values going into the form
  bool FReacted = false;  // the form changed a value while they did
};

namespace claped {
extern const clap_plugin_gui_t Gui;
extern const clap_plugin_timer_support_t Timer;
}  // namespace claped
