#pragma once
// The VST3 plug-in's editor view: the form embedded in the host's window (an X11 window id on
// Linux, an HWND on Windows) at 560 x 285, or on Linux at a whole-number content scale of it;
// not resizable. On Linux the host's run loop drives it through a timer and a watch on the X
// connection the window's input arrives on (the view has no thread of its own); on Windows its
// window's own timer does, on the host's message loop. The write-back policy is
// editor/HostedEditor.h's, through the controller: what the user changes goes to the host inside
// begin and end edit, a knob drag as one gesture with its values performed as it goes; a gesture
// begun always ends, also when the view is removed during a drag.
#include <travesty/view.h>

#include <cstdint>
#include <memory>

#include "editor/HostedEditor.h"
#include "vst3/Vst3Object.h"

class TQuorvelVst3Controller;

class TVst3View final : public vst3::TCounted, private TEditorPluginSide {
 public:
  // A new view of the controller's editor, referenced once, as createView hands it out.
  static v3_plugin_view** Create(TQuorvelVst3Controller& controller);
  ~TVst3View() override;
  TVst3View(const TVst3View&) = delete;
  TVst3View& operator=(const TVst3View&) = delete;

  v3_result QueryInterface(const v3_tuid iid, void** obj);

  static bool Supported(const char* type);
  v3_result Attached(void* parent, const char* type);
  v3_result Removed();
  void Size(v3_view_rect& rect) const;
  void SetFrame(v3_plugin_frame** frame) { FFrame = frame; }
  v3_result SetScale(float factor);
  void OnTimer();

 private:
  explicit TVst3View(TQuorvelVst3Controller& controller);

  TEditorPluginSide& Side() { return *this; }
  float PluginValue(TParamIndex index) const override;
  void EditorChanged(TParamIndex index, float stored) override;
  void EditorGesture(TParamIndex index, bool begins) override;

  // The form's window as a child of FParent, at the scale.
  bool ShowInParent();
  // The host's run loop watches the window's connection, or stops watching it.
  void Watch();
  void Unwatch();
  // The editor, its window and its timer go.
  void Close();

  vst3::TFace<TVst3View> FView, FScaling, FTimer, FEvents;
  TQuorvelVst3Controller& FController;  // referenced
  std::unique_ptr<THostedEditor> FEditor;
  std::int32_t FWidth = 0, FHeight = 0;  // the form's, at scale 1
  v3_plugin_frame** FFrame = nullptr;    // the host's, as long as it says
  v3_run_loop** FRunLoop = nullptr;      // referenced while the timer is registered
  bool FWatching = false;
  void* FParent = nullptr;
  int FScale = 1;
};
