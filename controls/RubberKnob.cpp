#include "controls/RubberKnob.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "controls/DialGeometry.h"

namespace {
constexpr float kDefaultWedge = std::bit_cast<float>(std::uint32_t{0x3E124925});  // 1/7
}

TRubberKnob::TRubberKnob(TComponent* owner) : TGraphicControl(owner), FWedge(kDefaultWedge) {
  FDot = new TImage(this);  // owned by the knob as a component
  FDot->SetBounds(0, 0, 0, 0);
  FDot->SetVisible(false);
  // Disabled, so mouse input at the dot goes to the knob beneath it.
  FDot->SetEnabled(false);
  SetWidth(100);
  SetHeight(100);
  FLabels = std::make_unique<TStringList>();
  for (int i = 0; i <= 10; ++i) FLabels->Add(std::to_string(i));
}

TRubberKnob::~TRubberKnob() {
  FLabels.reset();
  FDot = nullptr;  // freed with the knob's other components
}

void TRubberKnob::FaceChanged() {
  if (Loading()) return;
  FStale = true;
  Invalidate();
}

void TRubberKnob::SetMainImage(TImage* image) {
  FMainImage = image;
  FaceChanged();
}

void TRubberKnob::SetDisabledImage(TImage* image) {
  FDisabledImage = image;
  if (!Enabled()) FaceChanged();
}

void TRubberKnob::SetDotImage(TImage* image) {
  FDotImage = image;
  if (image) {
    FDot->SetBounds(FDot->Left(), FDot->Top(), image->Width(), image->Height());
    FDot->SetPicture(image->Picture());
    FDot->SetVisible(true);
  } else {
    FDot->SetVisible(false);
  }
  FDot->SetTransparent(true);  // keyed on the picture's bottom-left pixel
  SetValue(0.0f);
}

void TRubberKnob::SetShimmer(int index, TImage* image) {
  FShimmer.at(static_cast<std::size_t>(index - 1)) = image;
  FShimmerCount = 0;  // collected again at the next rebuild
  FaceChanged();
}

void TRubberKnob::SetDiameter(int value) {
  FDiameter = value;
  FaceChanged();
}

void TRubberKnob::SetTicks(int value) {
  FTicks = value;
  FaceChanged();
}

void TRubberKnob::SetLabels(const TStringList* labels) {
  if (!labels) {
    FLabels.reset();
  } else {
    if (!FLabels) FLabels = std::make_unique<TStringList>();
    if (labels != FLabels.get()) FLabels->Assign(*labels);
  }
  FaceChanged();
}

void TRubberKnob::SetWedge(float value) {
  FWedge = value;
  FaceChanged();
}

void TRubberKnob::SetTextRadius(int value) {
  FTextRadius = value;
  FaceChanged();
}

void TRubberKnob::SetTickRadius(int value) {
  FTickRadius = value;
  FaceChanged();
}

void TRubberKnob::SetDotRadius(int value) {
  FDotRadius = value;
  FaceChanged();
}

void TRubberKnob::SetColour(TColor value) {
  FColour = value;
  FaceChanged();
}

void TRubberKnob::SetHilight(TColor value) {
  FHilight = value;
  FaceChanged();
}

void TRubberKnob::SetShadow(TColor value) {
  FShadow = value;
  FaceChanged();
}

void TRubberKnob::SetDoHilight(bool value) {
  FDoHilight = value;
  FaceChanged();
}

void TRubberKnob::SetDoShadow(bool value) {
  FDoShadow = value;
  FaceChanged();
}

void TRubberKnob::SetTransColour(TColor value) {
  FTransColour = value;
  FaceChanged();
}

void TRubberKnob::SetValue(float value) {
  FValue = value;
  if (FDotImage) PlaceDot();
  if (FHovered || FDragging) ShowReadout();
}

void TRubberKnob::SetReadout(TValuePlate* plate, std::function<std::string(float)> text) {
  HideReadout();
  FReadout = plate;
  FReadoutText = std::move(text);
}

void TRubberKnob::ShowReadout() {
  if (!FReadout || !FReadoutText) return;
  FReadout->SetText(FReadoutText(FValue));
  // Just above the knob's own picture.
  FReadout->ShowAbove(Left() + FCentreX, Top() + FCentreY - FDiameter / 2 - 1);
}

void TRubberKnob::HideReadout() {
  if (FReadout) FReadout->SetVisible(false);
}

void TRubberKnob::PlaceDot() {
  const TPoint p = ValuePoint(FCentreX, FCentreY, FDotRadius, FWedge, FValue);
  ShimmerStep(p);
  const int h = FDot->Width() / 2;
  FDot->SetBounds(Left() + p.X - h, Top() + p.Y - h, FDot->Width(), FDot->Height());
  FDot->SetVisible(true);
}

float TRubberKnob::PointToValue(int x, int y) const {
  return ::PointToValue(FCentreX, FCentreY, FWedge, x, y, FValue, FQuantise ? FTicks : 0);
}

void TRubberKnob::MouseDown(TMouseButton, TShiftState shift, int x, int y) {
  if (!Enabled()) return;
  if (shift & ssDouble) {
    // The second press of a double click: the default, held until the release reports it.
    FDragging = false;
    SetValue(FDefaultValue);
    ShowReadout();
    return;
  }
  FDragging = true;
  MouseMove(shift, x, y);  // the value jumps to the pressed angle at once
}

void TRubberKnob::MouseMove(TShiftState, int x, int y) {
  if (FDragging) SetValue(PointToValue(x, y));
}

void TRubberKnob::MouseUp(TMouseButton, TShiftState, int, int) {
  FDragging = false;
  if (OnChange) OnChange(this);
  if (!FHovered) HideReadout();
}

void TRubberKnob::MouseEnter() {
  FHovered = true;
  if (Enabled()) ShowReadout();
}

void TRubberKnob::MouseLeave() {
  FHovered = false;
  if (!FDragging) HideReadout();
}

void TRubberKnob::MouseWheel(TShiftState shift, int notches, int, int) {
  if (!Enabled() || FDragging || notches == 0) return;
  const float step = shift & (ssShift | ssCtrl) ? FineWheelStep : WheelStep;
  if (OnStepBegins) OnStepBegins(this);
  SetValue(std::clamp(FValue + step * static_cast<float>(notches), 0.0f, 1.0f));
  if (FHovered) ShowReadout();
  if (OnChange) OnChange(this);
  if (OnStepEnds) OnStepEnds(this);
}

void TRubberKnob::SetEnabled(bool enabled) {
  if (enabled == Enabled()) return;
  FStale = true;
  TGraphicControl::SetEnabled(enabled);
}

void TRubberKnob::EnabledChanged() {
  if (!Enabled()) HideReadout();
  // Show the face for the new state at once, then the dot again over it. While loading, the
  // pictures may not be assigned yet: leave the face stale for the first paint.
  FStale = true;
  if (Loading()) return;
  Paint();
  if (FDot) FDot->Invalidate();
}

void TRubberKnob::SetParent(TWinControl* parent) {
  TGraphicControl::SetParent(parent);
  // A sibling added after the knob, so it is drawn above it.
  if (FDot) FDot->SetParent(parent);
}
