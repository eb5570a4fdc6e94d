#pragma once
// The two halves of the binding between the chorus effect and its editor form, as interfaces, so
// that the engine knows nothing of windows and the form nothing of the engine's insides.
#include "effect/ParameterTable.h"

// What the form calls on its connected effect after each change of a control.
class TQuorvelEffectLink {
 public:
  virtual void ReadEditorValues() = 0;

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

 protected:
  ~TQuorvelEditorLink() = default;
};
