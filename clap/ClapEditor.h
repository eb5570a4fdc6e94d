#pragma once
// The CLAP plug-in's editor: the form embedded in the host's window (x11 on Linux, win32 on
// Windows), at 560 x 285 or at a whole-number scale of it, driven by the host's timer (no thread
// of its own), with the write-back policy of editor/HostedEditor.h: what the user changes goes to
// the core at once and to the host as parameter events, a knob drag inside a gesture as it goes;
// what the host changes is shown at the next timer call. A gesture begun always ends, also when
// the editor closes during a drag.
#include <clap/ext/gui.h>
#include <clap/ext/timer-support.h>

#include "editor/HostedEditor.h"

class TQuorvelClap;

class TClapEditor final : private TEditorPluginSide {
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

  TQuorvelEditForm& Form() { return FEditor.Form(); }

 private:
  float PluginValue(TParamIndex index) const override;
  // To the core and the host.
  void EditorChanged(TParamIndex index, float stored) override;
  void EditorGesture(TParamIndex index, bool begins) override;

  TQuorvelClap& FPlugin;
  const clap_host_timer_support_t* FTimerSupport;
  clap_id FTimer = CLAP_INVALID_ID;
  int FScale = 1;
  THostedEditor FEditor{*this};
};

namespace claped {
extern const clap_plugin_gui_t Gui;
extern const clap_plugin_timer_support_t Timer;
}  // namespace claped
