/*
 * Draws a push button from one of four pictures and turns mouse actions into LED toggles and
 * events. MouseDown and MouseUp hand a state to SetButtonState, which stores it, derives FLEDOn
 * from it again and asks for a paint. Paint goes by FButtonState alone, so an FLEDOn changed on
 * its own shows only after the next SetButtonState.
 */
#include "controls/RubberLEDButton.h"

TRubberLEDButton::TRubberLEDButton(TComponent* owner) : TGraphicControl(owner) {
  SetWidth(40);
  SetHeight(40);
}

void TRubberLEDButton::SetPictureRef(TImage*& slot, TImage* image) {
  slot = image;
  Invalidate();
}

void TRubberLEDButton::SetUpOff(TImage* image) { SetPictureRef(FUpOff, image); }
void TRubberLEDButton::SetDownOff(TImage* image) { SetPictureRef(FDownOff, image); }
void TRubberLEDButton::SetUpOn(TImage* image) { SetPictureRef(FUpOn, image); }
void TRubberLEDButton::SetDownOn(TImage* image) { SetPictureRef(FDownOn, image); }

TImage* TRubberLEDButton::PictureFor(TRubberLEDButtonState state) const {
  switch (state) {
    case rlbUpOff: return FUpOff;
    case rlbDownOff: return FDownOff;
    case rlbUpOn: return FUpOn;
    case rlbDownOn: return FDownOn;
  }
  // Reached only by a value outside the four states; Paint then draws nothing, as for a picture
  // never assigned.
  return nullptr;
}

void TRubberLEDButton::SetButtonState(TRubberLEDButtonState state) {
  FButtonState = state;
  FLEDOn = state == rlbUpOn || state == rlbDownOn;
  // Without a surface yet (no parent, or still loading) the next ordinary paint shows the state.
  if (Loading() || !Canvas().CanDraw())
    Invalidate();
  else
    Repaint();
}

void TRubberLEDButton::Paint() {
  TImage* image = PictureFor(FButtonState);
  if (image && !image->Picture().Empty()) Canvas().Draw(0, 0, image->Picture());
}

void TRubberLEDButton::MouseDown(TMouseButton, TShiftState, int, int) {
  if (FQuickChange) {
    FLEDOn = !FLEDOn;
    if (OnLEDChange) OnLEDChange(this);
  }
  // Read after the handler: it may have set this button's state itself.
  SetButtonState(FLEDOn ? rlbDownOn : rlbDownOff);
}

// One click on a dark button gives rlbDownOn, rlbUpOn with QuickChange and rlbDownOff, rlbUpOn
// without it.
void TRubberLEDButton::MouseUp(TMouseButton, TShiftState, int, int) {
  if (!FQuickChange) {
    FLEDOn = !FLEDOn;
    if (OnLEDChange) OnLEDChange(this);
  }
  SetButtonState(FLEDOn ? rlbUpOn : rlbUpOff);
  if (OnChange) OnChange(this);
}
