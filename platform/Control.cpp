/*
 * Holds a control's bounds, state and parent link, and reports changes to the parent as
 * invalidated rectangles. Painting goes through Canvas(), which maps the control's coordinates
 * onto the parent's surface. Invalidate and Repaint do nothing for a control that is hidden or has
 * no parent.
 */
#include "platform/Control.h"

#include "platform/WinControl.h"

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  MarkDestroying();
  if (FParent) FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == FParent) return;
  if (FParent) FParent->RemoveControl(this);
  FParent = nullptr;
  if (parent) {
    if (FParentFont) FFont = parent->Font();
    parent->InsertControl(this);  // sets FParent and invalidates the new place
  }
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  Invalidate();
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  Invalidate();
}

void TControl::SetVisible(bool visible) {
  if (visible == FVisible) return;
  // Invalidate ignores hidden controls, so hiding must invalidate before the flag changes and
  // showing must do so after.
  if (FVisible) Invalidate();
  FVisible = visible;
  if (FVisible) Invalidate();
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == FEnabled) return;
  FEnabled = enabled;
  EnabledChanged();
}

void TControl::SetAlign(TAlign align) {
  FAlign = align;
  if (FParent) FParent->AlignControls();
}

void TControl::Invalidate() {
  if (FVisible && FParent) FParent->InvalidateRect(BoundsRect());
}

void TControl::Repaint() {
  if (!FVisible || !FParent) return;
  FParent->InvalidateRect(BoundsRect());
  FParent->Update();
}

// The target, origin and clip are worked out on each call, since the parent or bounds may have
// changed. With a surface origin of (10,20), Left 5 and Top 6, drawing starts at (15,26). Pen,
// brush and font carry over from the previous call; the pen position does not.
TCanvas& TControl::Canvas() {
  TBitmap* surface = FParent ? FParent->Surface() : nullptr;
  TPoint origin;
  TRect clip;
  if (surface) {
    const TPoint base = FParent->SurfaceOrigin();
    origin = {base.X + FLeft, base.Y + FTop};
    // A hidden control may still ask for its canvas; what it draws must not show.
    if (FVisible)
      clip = TRect{origin.X, origin.Y, origin.X + FWidth, origin.Y + FHeight}.Intersect(
          FParent->SurfaceClip());
    // Reported before anything is drawn, and for the whole visible part, whatever the caller then
    // paints.
    if (!clip.Empty()) FParent->SurfaceTouched(clip);
  }
  TCanvas fresh(surface, origin, clip);
  if (FCanvas) {
    fresh.Pen = FCanvas->Pen;
    fresh.Brush = FCanvas->Brush;
    fresh.Font = FCanvas->Font;
    *FCanvas = fresh;
  } else {
    FCanvas = std::make_unique<TCanvas>(fresh);
  }
  return *FCanvas;
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}
