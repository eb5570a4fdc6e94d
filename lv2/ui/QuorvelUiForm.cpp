#include "lv2/ui/QuorvelUiForm.h"

#include <utility>

std::optional<TParamIndex> TQuorvelUiForm::KnobParameter(const TControl* control) const {
  if (!control) return std::nullopt;
  const std::pair<const TRubberKnob*, TParamIndex> knobs[] = {
      {rkCutoff, piCutoff}, {rkDelay, piDelay},       {rkDepth, piDepth},
      {rkRate, piRate},     {rkFeedback, piFeedback}, {rkMix, piMix}};
  for (const auto& [knob, index] : knobs)
    if (knob == control) return index;
  return std::nullopt;
}

// The form takes the pointer at a left press on a control and lets it go after the release has
// been handled: the bounds of a knob gesture. A disabled knob never gets the press.
void TQuorvelUiForm::MouseCaptureChanged(bool captured) {
  TQuorvelEditForm::MouseCaptureChanged(captured);
  if (captured) {
    const TControl* target = CaptureControl();
    FDragged = target && target->Enabled() ? KnobParameter(target) : std::nullopt;
    if (FDragged && OnKnobDragBegins) OnKnobDragBegins(*FDragged);
  } else if (const std::optional<TParamIndex> ended = std::exchange(FDragged, std::nullopt)) {
    if (OnKnobDragEnds) OnKnobDragEnds(*ended);
  }
}
