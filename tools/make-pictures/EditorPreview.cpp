#include "EditorPreview.h"

#include <string>

#include "KitSurface.h"
#include "controls/RubberKnob.h"
#include "controls/RubberLEDButton.h"
#include "platform/Image.h"
#include "platform/Random.h"

namespace {

struct Scene {
  TComponent owner{nullptr};
  TBitmap screen{560, 285};
  TKitSurface* form = new TKitSurface(&owner, screen);

  TImage* Image(const Picture& p, int left, int top, bool visible, bool transparent = false) {
    auto* image = new TImage(form);
    image->SetParent(form);
    image->SetPicture(ToBitmap(p));
    image->SetBounds(left, top, p.Width(), p.Height());
    image->SetTransparent(transparent);
    image->SetVisible(visible);
    return image;
  }
};

}  // namespace

Picture MakeEditorPreview(const PictureSet& set, const Picture& facePlate) {
  Scene s;
  SetRandSeed(0);
  s.Image(facePlate, 0, 0, true);
  // Picture sources, hidden.
  TImage* downOn = s.Image(set.button.downOn, 0, 0, false);
  TImage* upOff[4];
  upOff[0] = s.Image(set.button.upOff[0], 0, 0, false);
  TImage* downOff = s.Image(set.button.downOff, 0, 0, false);
  TImage* upOn = s.Image(set.button.upOn, 0, 0, false);
  TImage* knobPicture = s.Image(set.knob.knob, 0, 0, false, true);
  TImage* knobDisabled = s.Image(set.knob.disabled, 0, 0, false, true);
  TImage* dot = s.Image(set.knob.dot, 0, 0, false, true);
  for (int i = 1; i < 4; ++i) upOff[i] = s.Image(set.button.upOff[i], 0, 0, false);
  TImage* shimmer[4];
  for (int i = 0; i < 4; ++i) shimmer[i] = s.Image(set.knob.shimmer[i], 0, 0, false);

  auto knob = [&](int left, int top, int width, int ticks, float value) {
    auto* k = new TRubberKnob(s.form);
    k->SetParent(s.form);
    k->SetBounds(left, top, width, 104);
    k->SetMainImage(knobPicture);
    k->SetDisabledImage(knobDisabled);
    k->SetDotImage(dot);
    for (int i = 0; i < 4; ++i) k->SetShimmer(i + 1, shimmer[i]);
    k->SetDiameter(50);
    k->SetTicks(ticks);
    k->SetLabels(nullptr);
    k->SetTextRadius(39);
    k->SetTickRadius(30);
    k->SetDotRadius(12);
    k->SetColour(RGBColor(251, 251, 251));
    k->SetShadow(clGray);
    k->SetValue(value);
  };
  auto button = [&](int left, int top, TImage* released, bool lit) {
    auto* b = new TRubberLEDButton(s.form);
    b->SetParent(s.form);
    b->SetBounds(left, top, 40, 48);
    b->SetUpOff(released);
    b->SetDownOff(downOff);
    b->SetUpOn(upOn);
    b->SetDownOn(downOn);
    b->SetButtonState(lit ? rlbUpOn : rlbUpOff);
  };
  // Creation order of the form's visible controls.
  knob(239, 47, 104, 11, 0.5f);
  knob(332, 47, 104, 11, 0.5f);
  knob(425, 47, 104, 11, 0.25f);
  s.Image(set.recess, 175, 184, true);
  button(178, 187, upOff[1], false);
  knob(425, 159, 104, 11, 1.0f);
  s.Image(set.wideRecess, 255, 184, true);
  button(375, 187, upOff[1], false);
  button(258, 187, upOff[2], true);
  button(297, 187, upOff[3], false);
  button(336, 187, upOff[0], false);
  knob(27, 47, 104, 5, 0.25f);
  s.Image(set.recess, 57, 184, true);
  button(60, 187, upOff[0], true);
  knob(145, 47, 105, 11, 0.56f);
  s.form->PaintControls(s.form->ClientRect());
  return ToPicture(s.screen);
}
