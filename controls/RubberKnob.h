#pragma once
// A rotary knob: a pre-rendered knob picture with ticks and labels around it, composed once into a
// cached face; a value dot that orbits the centre as its own image control; and a shimmer that
// steps through up to four pictures of the knob's centre as the dot moves. The value follows the
// pointer's angle while a mouse button is held; a turn of the wheel steps it, and a double click
// returns it to its default. While the pointer is over it or it is dragged, a readout plate shows
// its value above it. The knob never owns the pictures or the plate it shows.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "controls/ValuePlate.h"
#include "platform/Bitmap.h"
#include "platform/Control.h"
#include "platform/Image.h"
#include "platform/StringList.h"

class TRubberKnob : public TGraphicControl {
 public:
  explicit TRubberKnob(TComponent* owner);
  ~TRubberKnob() override;

  TImage* MainImage() const { return FMainImage; }
  void SetMainImage(TImage* image);
  TImage* DisabledImage() const { return FDisabledImage; }
  void SetDisabledImage(TImage* image);
  TImage* DotImage() const { return FDotImage; }
  void SetDotImage(TImage* image);  // also resets Value to 0
  // Shimmer frames 1 to 4.
  TImage* Shimmer(int index) const { return FShimmer.at(static_cast<std::size_t>(index - 1)); }
  void SetShimmer(int index, TImage* image);

  int Diameter() const { return FDiameter; }
  void SetDiameter(int value);
  int Ticks() const { return FTicks; }
  void SetTicks(int value);
  // The knob's own list (null once set to null); emptying it in place does not mark the face stale.
  TStringList* Labels() const { return FLabels.get(); }
  void SetLabels(const TStringList* labels);  // copies
  float Wedge() const { return FWedge; }
  void SetWedge(float value);
  bool Quantise() const { return FQuantise; }
  void SetQuantise(bool value) { FQuantise = value; }
  int TextRadius() const { return FTextRadius; }
  void SetTextRadius(int value);
  int TickRadius() const { return FTickRadius; }
  void SetTickRadius(int value);
  int DotRadius() const { return FDotRadius; }
  void SetDotRadius(int value);
  float Value() const { return FValue; }
  void SetValue(float value);  // stored as given; never fires OnChange
  // Where a double click puts the value.
  float DefaultValue() const { return FDefaultValue; }
  void SetDefaultValue(float value) { FDefaultValue = value; }
  // The plate that shows the value as `text` gives it, while hovered or dragged; none by default.
  void SetReadout(TValuePlate* plate, std::function<std::string(float)> text);
  TValuePlate* Readout() const { return FReadout; }

  // A wheel notch moves the value by this, or by the fine step with Shift or Ctrl held.
  static constexpr float WheelStep = 0.01f, FineWheelStep = 0.001f;

  TColor Colour() const { return FColour; }
  void SetColour(TColor value);
  TColor Hilight() const { return FHilight; }
  void SetHilight(TColor value);
  TColor Shadow() const { return FShadow; }
  void SetShadow(TColor value);
  bool DoHilight() const { return FDoHilight; }
  void SetDoHilight(bool value);
  bool DoShadow() const { return FDoShadow; }
  void SetDoShadow(bool value);
  TColor TransColour() const { return FTransColour; }
  void SetTransColour(TColor value);

  // Fired on every mouse-button release: the end of an adjustment; and for each wheel notch,
  // between OnStepBegins and OnStepEnds, which stand for the press and release of a drag.
  TNotifyEvent OnChange;
  TNotifyEvent OnStepBegins;
  TNotifyEvent OnStepEnds;

  void SetEnabled(bool enabled) override;
  void SetParent(TWinControl* parent) override;
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseWheel(TShiftState shift, int notches, int x, int y) override;

  // Read-only views of the internal state, for the editor's checks and the tests.
  const TBitmap& FaceCache() const { return FCache; }
  bool FaceStale() const { return FStale; }
  bool Dragging() const { return FDragging; }
  TImage* Dot() const { return FDot; }
  TPoint Centre() const { return {FCentreX, FCentreY}; }
  int ShimmerCount() const { return FShimmerCount; }
  int ShimmerIndex() const { return FShimmerIndex; }
  TPoint ShimmerOrigin() const { return {FShimmerX, FShimmerY}; }

 protected:
  void EnabledChanged() override;

 private:
  void FaceChanged();
  void BuildFace();
  void DrawLabel(TPoint anchor, const std::string& text, float c, float d);
  void DrawTick(TPoint p);
  void DrawKnobImage();
  void CollectShimmer();
  void PlaceDot();
  void ShimmerStep(TPoint dot);
  float PointToValue(int x, int y) const;
  void ShowReadout();
  void HideReadout();

  TImage* FMainImage = nullptr;
  TImage* FDisabledImage = nullptr;
  TImage* FDotImage = nullptr;
  std::array<TImage*, 4> FShimmer{};
  int FDiameter = 39;
  int FTicks = 11;
  std::unique_ptr<TStringList> FLabels;
  float FWedge;
  bool FQuantise = false;
  int FTextRadius = 39;
  int FTickRadius = 30;
  int FDotRadius = 22;
  float FValue = 0.0f;
  float FDefaultValue = 0.0f;
  TValuePlate* FReadout = nullptr;  // not owned
  std::function<std::string(float)> FReadoutText;
  bool FHovered = false;
  TColor FColour = 0x303030;
  TColor FHilight = 0x000000;
  TColor FShadow = 0xF8F0F8;
  bool FDoHilight = false;
  bool FDoShadow = true;
  TColor FTransColour = 0xFFFFFF;

  TImage* FDot = nullptr;  // owned as a component of the knob, freed by the platform
  TBitmap FCache;
  bool FStale = true;
  bool FDragging = false;
  int FCentreX = 0;
  int FCentreY = 0;

  std::array<TImage*, 4> FShimmerList{};
  int FShimmerCount = 0;
  int FShimmerIndex = 0;
  int FShimmerX = 0;
  int FShimmerY = 0;
  int FLastDotX = 0;
  int FLastDotY = 0;
};
