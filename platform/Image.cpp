/*
 * Draws one bitmap, whose transparency flag doubles as the control's own setting, and repaints
 * after either setter.
 */
#include "platform/Image.h"

TImage::TImage(TComponent* owner) : TGraphicControl(owner) {}

void TImage::SetPicture(const TBitmap& picture) {
  // The control's transparency setting applies to whatever picture it is given.
  const bool transparent = FPicture.Transparent();
  // The flag is read before this assignment because FPicture itself is where it is kept.
  FPicture = picture;
  FPicture.SetTransparent(transparent);
  FPicture.SetTransparentMode(TTransparentMode::tmAuto);
  Invalidate();
}

void TImage::SetTransparent(bool value) {
  FPicture.SetTransparent(value);
  FPicture.SetTransparentMode(TTransparentMode::tmAuto);
  Invalidate();
}

void TImage::Paint() {
  if (!FPicture.Empty()) Canvas().Draw(0, 0, FPicture);
}
