/*
 * Loads the stored form, puts its controls into the state to be shown, then paints once and turns
 * the back buffer into the returned picture. The form lives only for the length of the call.
 */
#include "EditorPreview.h"

#include <memory>

#include "KitSurface.h"
#include "StoredForm.h"
#include "controls/RubberKnob.h"
#include "controls/RubberLEDButton.h"
#include "platform/Bevel.h"
#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/Label.h"

Picture MakeEditorPreview(const std::string& descriptionPath,
                          const std::vector<NamedPicture>& pictures) {
  const std::unique_ptr<TForm> stored = LoadStoredForm(descriptionPath, pictures);
  TForm& form = *stored;

  for (int i = 0; i < form.ComponentCount(); ++i) {
    TComponent* c = form.Components(i);
    if (dynamic_cast<TLabel*>(c) || dynamic_cast<TBevel*>(c))
      static_cast<TControl*>(c)->SetVisible(false);
    // Labels() may give null, so it is tested before the list is cleared.
    if (auto* knob = dynamic_cast<TRubberKnob*>(c); knob && knob->Labels()) knob->Labels()->Clear();
  }
  form.Child<TImage>("LogoImage").SetVisible(false);
  for (const char* screw : {"imageScrew1", "imageScrew2", "imageScrew3", "imageScrew4"})
    form.Child<TImage>(screw).SetVisible(false);
  form.Child<TRubberLEDButton>("rbBassMode").SetButtonState(rlbUpOn);
  form.Child<TRubberLEDButton>("rbMono").SetButtonState(rlbUpOn);
  const std::pair<const char*, float> values[] = {{"rkCutoff", 0.25f},   {"rkDelay", 0.56f},
                                                  {"rkDepth", 0.5f},     {"rkRate", 0.5f},
                                                  {"rkFeedback", 0.25f}, {"rkMix", 1.0f}};
  for (auto [name, value] : values) form.Child<TRubberKnob>(name).SetValue(value);
  // Painting comes after every state change, because the picture is taken from the back buffer
  // that this call fills.
  form.Paint();
  return ToPicture(form.BackBuffer());
}
