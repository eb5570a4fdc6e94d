#pragma once
// Controls on a parent: position, visibility, enabling, invalidation and mouse input. Windowless
// controls (TGraphicControl) paint into their parent's back buffer through Canvas().
#include <cstdint>
#include <memory>

#include "platform/Canvas.h"
#include "platform/Component.h"
#include "platform/Font.h"
#include "platform/Geometry.h"

class TWinControl;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

using TShiftState = std::uint8_t;
// ssDouble marks the second left press of a double click (see TWinControl::MouseInput).
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32,
                      ssDouble = 64;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;  // leaves its parent

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
  void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
  void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
  void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
  virtual void SetBounds(int left, int top, int width,
                         int height);  // invalidates old and new place
  TRect BoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
  TRect ClientRect() const { return {0, 0, FWidth, FHeight}; }

  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool visible);
  bool Enabled() const { return FEnabled; }
  // Stores the state and, when it changed, calls EnabledChanged (the platform's notification).
  virtual void SetEnabled(bool enabled);

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign align);

  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& font) {
    FFont = font;
    Invalidate();
  }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool value) { FParentFont = value; }

  // A deferred repaint of the control's rectangle.
  void Invalidate();
  // Paints the control now into the parent's surface (outside the paint cycle).
  void Repaint();

  // A canvas onto the parent's back buffer, origin at the control's top-left and clipped to the
  // control. Without a parent surface it draws nothing (CanDraw() is false); while the control is
  // hidden its clip is empty.
  TCanvas& Canvas();

  virtual void Paint() {}
  virtual void MouseDown(TMouseButton /*button*/, TShiftState /*shift*/, int /*x*/, int /*y*/) {}
  virtual void MouseMove(TShiftState /*shift*/, int /*x*/, int /*y*/) {}
  virtual void MouseUp(TMouseButton /*button*/, TShiftState /*shift*/, int /*x*/, int /*y*/) {}
  // The pointer came over the control, or left it (for another control, or the window).
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  // Notches of the wheel turned over the control: positive away from the user.
  virtual void MouseWheel(TShiftState /*shift*/, int /*notches*/, int /*x*/, int /*y*/) {}
  virtual void Click();  // a press and release of the left button on the control; calls OnClick

  TNotifyEvent OnClick;

 protected:
  // The platform's enabled-changed notification; by default it invalidates the control.
  virtual void EnabledChanged() { Invalidate(); }

 private:
  friend class TWinControl;  // keeps FParent in step with its list of controls
  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FVisible = true;
  bool FEnabled = true;
  bool FParentFont = true;
  TAlign FAlign = TAlign::alNone;
  TFont FFont;
  std::unique_ptr<TCanvas> FCanvas;
};

class TGraphicControl : public TControl {
 public:
  using TControl::TControl;
};
