#pragma once
// The editor form as a plug-in format's host drives it, with the write-back policy the formats
// whose host keeps the parameters (CLAP, VST3) share: what the user changes goes to the plug-in
// at once; a knob drag is a gesture, whose value under the pointer goes out as the drag goes;
// what the plug-in's values change to from elsewhere (the host's automation, a state it loads) is
// shown at the next tick, and whatever the form then holds differently (the Haas rule's feedback
// 0 and mix 100 %) goes back. A gesture begun always ends, also when the editor goes during a
// drag. All calls come from the editor's thread; the ticks from the host's timer or, where the
// window system has its own (Windows), from the form's window.
#include <array>
#include <optional>

#include "editor/QuorvelEditForm.h"

// What the plug-in side gives its editor, in the table's stored values.
class TEditorPluginSide {
 public:
  // The value the plug-in holds now.
  virtual float PluginValue(TParamIndex index) const = 0;
  // A value the user set on the form; within a gesture, the value under the pointer.
  virtual void EditorChanged(TParamIndex index, float stored) = 0;
  // A knob drag's begin and end.
  virtual void EditorGesture(TParamIndex index, bool begins) = 0;

 protected:
  ~TEditorPluginSide() = default;
};

class THostedEditor final : private TQuorvelEffectLink {
 public:
  // The form, showing the plug-in's values; its window comes with its parent.
  explicit THostedEditor(TEditorPluginSide& plugin);
  ~THostedEditor();
  THostedEditor(const THostedEditor&) = delete;
  THostedEditor& operator=(const THostedEditor&) = delete;

  TQuorvelEditForm& Form() { return FForm; }
  const TQuorvelEditForm& Form() const { return FForm; }

  // The host's timer: the window system's input taken, the plug-in's changes shown and what the
  // form answers sent back, the dragged value sent, what changed brought to the screen.
  void Tick() { FForm.Idle(); }

  // Whether two stored values are the same to a host: a switch or a mode in another stored value
  // of the same position (the table's default mode, 0.6, is dual as the form's 2/3 is) is no
  // change.
  static bool SameToHost(TParamIndex index, float a, float b);

 private:
  void ReadEditorValues() override;
  // The form's regular work on its window's thread (each Idle, or the window's own timer).
  void ApplyHostChanges(const TQuorvelEditorLink& form) override;
  // All nine values as the plug-in has them, in the form's show order.
  void ShowAll();
  void ShowPluginChanges();
  // Each value the form holds differently from the plug-in goes to it.
  void WriteBack();
  void SendDragged();
  void DragBegins(TParamIndex index);
  void DragEnds(TParamIndex index);

  TEditorPluginSide& FPlugin;
  TQuorvelEditForm FForm{nullptr};
  std::array<float, QuorvelParamCount> FShown{};  // what the form shows of the plug-in's values
  std::optional<TParamIndex> FDragged;
  bool FPushing = false;  // the plug-in's values going into the form
  bool FReacted = false;  // the form changed a value while they did
};
