#pragma once
// Helpers shared by the editor tests: class names of the form's components, the stored description
// loaded into a form whose handlers only record their calls, and mouse input at client points.
#include <string>
#include <vector>

#include "controls/BrushedMetal.h"
#include "controls/PaintedPanel.h"
#include "controls/RubberKnob.h"
#include "controls/RubberLEDButton.h"
#include "editor/KnobReadout.h"
#include "editor/QuorvelEditForm.h"
#include "platform/Bevel.h"
#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/Label.h"

namespace editor_test {

inline std::string ClassNameOf(const TComponent* c) {
  if (dynamic_cast<const TRubberKnob*>(c)) return "TRubberKnob";
  if (dynamic_cast<const TRubberLEDButton*>(c)) return "TRubberLEDButton";
  if (dynamic_cast<const TBrushedMetal*>(c)) return "TBrushedMetal";
  if (dynamic_cast<const TPaintedPanel*>(c)) return "TPaintedPanel";
  if (dynamic_cast<const TImage*>(c)) return "TImage";
  if (dynamic_cast<const TLabel*>(c)) return "TLabel";
  if (dynamic_cast<const TBevel*>(c)) return "TBevel";
  return "?";
}

struct THandlerCall {
  std::string Handler;
  const TObject* Sender;
};

inline const std::vector<std::string>& HandlerNames() {
  static const std::vector<std::string> names{
      "FormCreate",   "rkCutoffChange",   "rkDelayChange",   "rkDepthChange",
      "rkRateChange", "rkFeedbackChange", "rkMixChange",     "rbBassModeChange",
      "rbLoFiChange", "rbModeChange",     "rbMonoLEDChange", "LogoImageClick"};
  return names;
}

// The description exactly as stored: no FormCreate has run, and every bound event lands in Calls.
class TStoredEditForm : public TForm {
 public:
  TStoredEditForm() : TForm(nullptr) {
    TQuorvelEditForm::RegisterClasses();
    for (const std::string& name : HandlerNames())
      RegisterHandler(name, [this, name](TObject* sender) { Calls.push_back({name, sender}); });
    LoadDescription("TQUORVELEDITFORM");
  }
  std::vector<THandlerCall> Calls;
};

inline void Press(TForm& form, int x, int y) {
  form.MouseInput(TMouseAction::maDown, TMouseButton::mbLeft, ssLeft, x, y);
}
inline void MoveTo(TForm& form, int x, int y) {
  form.MouseInput(TMouseAction::maMove, TMouseButton::mbLeft, ssLeft, x, y);
}
inline void Release(TForm& form, int x, int y) {
  form.MouseInput(TMouseAction::maUp, TMouseButton::mbLeft, 0, x, y);
}
inline void Click(TForm& form, int x, int y) {
  Press(form, x, y);
  Release(form, x, y);
}
// The middle of a control, in the form's client coordinates.
inline TPoint MiddleOf(const TControl& c) {
  return {c.Left() + c.Width() / 2, c.Top() + c.Height() / 2};
}
inline void ClickOn(TForm& form, const TControl& c) {
  const TPoint p = MiddleOf(c);
  Click(form, p.X, p.Y);
}

}  // namespace editor_test
