#pragma once
// A control that holds other controls: their list (creation order is drawing order), the surface
// the windowless ones draw on, and the routing of mouse input to them.
#include <chrono>
#include <vector>

#include "platform/Control.h"

enum class TMouseAction { maDown, maMove, maUp };

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;  // the children lose their parent; their owners free them

  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int index) const { return FControls.at(static_cast<std::size_t>(index)); }
  int IndexOfControl(const TControl* control) const;

  // The topmost visible control whose rectangle holds p (client coordinates); disabled controls are
  // passed over unless allowDisabled, so input goes through them to the one beneath.
  TControl* ControlAtPos(TPoint p, bool allowDisabled = false) const;

  // Mouse input at a client point, routed to the control under the pointer, or while a left-button
  // drag holds the capture, to the control that was pressed. A left press on the control pressed
  // last, near where that press was and soon after it, is the second of a double click: it comes
  // with ssDouble, on every window backend alike. The enabled control under the pointer is told
  // when the pointer comes over it and when it leaves.
  void MouseInput(TMouseAction action, TMouseButton button, TShiftState shift, int x, int y);
  // The wheel turned at a client point: to the enabled control under the pointer.
  void MouseWheelInput(TShiftState shift, int notches, int x, int y);
  // The pointer left the window.
  void MouseLeaveInput();
  TControl* HoverControl() const { return FHover; }

  // How close in time and place two presses are to make a double click.
  static constexpr int DoubleClickMilliseconds = 500;
  static constexpr int DoubleClickPixels = 4;
  TControl* CaptureControl() const { return FCapture; }
  void ReleaseCapture();

  // The surface windowless children draw on: the back buffer of the form below, where this
  // control's client origin lies in it, and the part of it drawing may touch now.
  virtual TBitmap* Surface();
  virtual TPoint SurfaceOrigin() const;
  virtual TRect SurfaceClip() const;
  // Called when a child drew outside composition, so the result reaches the screen (surface
  // coords).
  virtual void SurfaceTouched(const TRect& rect);

  // Marks a rectangle (client coordinates) for recomposition.
  virtual void InvalidateRect(const TRect& rect);
  // Composes what is pending now and brings it to the screen.
  virtual void Update();

  // Paints the visible children that meet clip (client coordinates) in drawing order.
  void PaintControls(const TRect& clip);
  void Paint() override;

 protected:
  // Window backends take and release the pointer for the duration of a left-button drag.
  virtual void MouseCaptureChanged(bool /*captured*/) {}
  // Keeps alClient children filling the client area.
  void AlignControls();

 private:
  friend class TControl;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);

  void Hover(TControl* control);

  std::vector<TControl*> FControls;  // not owned
  TControl* FCapture = nullptr;
  TControl* FPressed = nullptr;  // pressed with the left button: a release on it clicks it
  TControl* FHover = nullptr;    // under the pointer, told so
  // The last left press, for a double click.
  TControl* FLastPressed = nullptr;
  TPoint FLastPressAt{};
  std::chrono::steady_clock::time_point FLastPressTime{};
};
