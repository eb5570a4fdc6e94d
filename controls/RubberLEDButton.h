#pragma once
// A rubber push button with a built-in LED, showing one of four pictures by held and lit state.
// With QuickChange the LED toggles on press, otherwise on release. The pictures belong to image
// controls of the form; the button only references them.
#include <cstdint>

#include "platform/Control.h"
#include "platform/Image.h"

enum TRubberLEDButtonState : std::uint8_t { rlbUpOff, rlbDownOff, rlbUpOn, rlbDownOn };

class TRubberLEDButton : public TGraphicControl {
 public:
  explicit TRubberLEDButton(TComponent* owner);

  TImage* UpOff() const { return FUpOff; }
  void SetUpOff(TImage* image);
  TImage* DownOff() const { return FDownOff; }
  void SetDownOff(TImage* image);
  TImage* UpOn() const { return FUpOn; }
  void SetUpOn(TImage* image);
  TImage* DownOn() const { return FDownOn; }
  void SetDownOn(TImage* image);

  TRubberLEDButtonState ButtonState() const { return FButtonState; }
  // Paints the new picture at once; never raises an event.
  void SetButtonState(TRubberLEDButtonState state);
  bool QuickChange() const { return FQuickChange; }
  void SetQuickChange(bool value) { FQuickChange = value; }

  // Raised when a mouse action toggles the LED, before the picture that follows is drawn.
  TNotifyEvent OnLEDChange;
  // Raised after every release.
  TNotifyEvent OnChange;

  // The LED is lit. A mouse action flips it before OnLEDChange runs, then sets ButtonState from it.
  bool FLEDOn = false;

  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  TImage* PictureFor(TRubberLEDButtonState state) const;
  void SetPictureRef(TImage*& slot, TImage* image);

  TImage* FUpOff = nullptr;
  TImage* FDownOff = nullptr;
  TImage* FUpOn = nullptr;
  TImage* FDownOn = nullptr;
  TRubberLEDButtonState FButtonState = rlbUpOff;
  bool FQuickChange = true;
};
