#pragma once
// The two halves of the binding between a chorus plug-in object and its editor form, as
// interfaces, so that the effect knows nothing of windows and the form nothing of the effect's
// insides. The form is read and written by parameter, in the table's stored 0..1 values; each
// format's adapter decides only when values travel. Standard library only: any plug-in format can
// bind the same form.
#include <optional>
#include <utility>

#include "effect/ParameterTable.h"

class TQuorvelEditorLink;

// What the form calls on its connected effect after each change of a control.
class TQuorvelEffectLink {
 public:
  virtual void ReadEditorValues() = 0;
  // From the form's idle work on its window's thread: the host changes made on other threads
  // since the last call, shown on the form if it is the effect's editor.
  virtual void ApplyHostChanges(const TQuorvelEditorLink& /*form*/) {}

 protected:
  ~TQuorvelEffectLink() = default;
};

// What the effect calls on its connected form.
class TQuorvelEditorLink {
 public:
  // The stored value the parameter's control holds: a knob's own 0..1, a switch or the channel
  // mode in its canonical stored form (lo-fi lit reads as hi-fi 0).
  virtual float Value(TParamIndex index) const = 0;
  // The knob being dragged and the stored value under the pointer now; none while no knob is
  // dragged. Value follows only at the release, so a host that hears of the drag as it goes
  // reads it here.
  virtual std::optional<std::pair<TParamIndex, float>> Dragged() const { return std::nullopt; }
  // Shows a stored value on the parameter's control, through the control's setter, which reports
  // the change to the connected effect as any change of the form does.
  virtual void SetValue(TParamIndex index, float stored) = 0;
  virtual void SetEffect(TQuorvelEffectLink* effect) = 0;  // the form's FEffect
  // The effect is going away: if the form refers to it, it lets go of it, and returns once no
  // call of the form into it is running any more. The form then works on as a form alone.
  virtual void ReleaseEffect(const TQuorvelEffectLink* /*effect*/) {}

 protected:
  ~TQuorvelEditorLink() = default;
};
