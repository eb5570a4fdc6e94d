#pragma once
// Lets the control kit's own classes draw into a plain bitmap: a parent whose surface is that
// bitmap, and conversions between the kit's bitmaps and the generator's pictures.
#include "Picture.h"
#include "platform/Bitmap.h"
#include "platform/WinControl.h"

class TKitSurface : public TWinControl {
 public:
  TKitSurface(TComponent* owner, TBitmap& target) : TWinControl(owner), FTarget(target) {
    SetBounds(0, 0, target.Width(), target.Height());
  }
  TBitmap* Surface() override { return &FTarget; }
  TPoint SurfaceOrigin() const override { return {0, 0}; }
  TRect SurfaceClip() const override { return ClientRect(); }

 private:
  TBitmap& FTarget;
};

Picture ToPicture(const TBitmap& bitmap);
TBitmap ToBitmap(const Picture& picture);
