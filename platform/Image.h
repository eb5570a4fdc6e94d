#pragma once
// An image control: shows its picture unstretched at its top-left corner.
#include "platform/Bitmap.h"
#include "platform/Control.h"

class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* owner);

  TBitmap& Picture() { return FPicture; }
  const TBitmap& Picture() const { return FPicture; }
  void SetPicture(const TBitmap& picture);

  // Transparent drawing of the picture; the colour left out is its bottom-left pixel.
  bool Transparent() const { return FPicture.Transparent(); }
  void SetTransparent(bool value);

  void Paint() override;

 private:
  TBitmap FPicture;
};
