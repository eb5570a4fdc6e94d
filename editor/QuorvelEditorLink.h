#pragma once
// The two halves of the binding between a chorus plug-in object and its editor form, as
// interfaces, so that the effect knows nothing of windows and the form nothing of the effect's
// insides. Standard library only: any plug-in format can bind the same form.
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

// The form's cached values, in the form's own terms (switches in derived form).
struct TQuorvelEditorValues {
  float FCutoff = 0, FDelay = 0, FDepth = 0, FRate = 0, FFeedback = 0;
  bool FBassMode = true;
  bool FLoFi = false;
  std::int8_t FChannelMode = cmMono;
  float FMix = 1.0f;
};

// What the effect calls on its connected form.
class TQuorvelEditorLink {
 public:
  virtual void SetCutoff(float value) = 0;
  virtual void SetDelay(float value) = 0;
  virtual void SetDepth(float value) = 0;
  virtual void SetRate(float value) = 0;
  virtual void SetFeedback(float value) = 0;
  virtual void SetMix(float value) = 0;
  virtual void SetBassMode(bool value) = 0;
  virtual void SetLoFi(bool value) = 0;
  virtual void SetChannelMode(TChannelMode value) = 0;
  virtual TQuorvelEditorValues EditorValues() const = 0;
  virtual void SetEffect(TQuorvelEffectLink* effect) = 0;  // the form's FEffect
  // The effect is going away: if the form refers to it, it lets go of it, and returns once no
  // call of the form into it is running any more. The form then works on as a form alone.
  virtual void ReleaseEffect(const TQuorvelEffectLink* /*effect*/) {}

 protected:
  ~TQuorvelEditorLink() = default;
};
