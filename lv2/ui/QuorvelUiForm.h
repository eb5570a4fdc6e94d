#pragma once
// The editor form as the LV2 UI shows it: the same form, which also says when a drag of one of
// its knobs begins and ends, so that the host hears of the gesture (ui:touch) before the knob's
// value arrives at the release, and so that the host's echoes of that parameter leave the knob
// under the pointer alone.
#include <functional>
#include <optional>

#include "editor/QuorvelEditForm.h"

class TQuorvelUiForm final : public TQuorvelEditForm {
 public:
  explicit TQuorvelUiForm(TComponent* owner = nullptr) : TQuorvelEditForm(owner) {}

  // The parameter a knob shows, or none for other controls.
  std::optional<TParamIndex> KnobParameter(const TControl* control) const;

  // A left-button drag on an enabled knob begins (before the knob takes the press) and ends
  // (after the release has reached the knob's setter).
  std::function<void(TParamIndex)> OnKnobDragBegins;
  std::function<void(TParamIndex)> OnKnobDragEnds;

 protected:
  void MouseCaptureChanged(bool captured) override;

 private:
  std::optional<TParamIndex> FDragged;
};
