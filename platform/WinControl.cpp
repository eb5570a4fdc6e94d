/*
 * Keeps a container's list of children and passes input down and drawing requests up the control
 * tree. Mouse input picks a child, shifts the point into that child's coordinates and repeats the
 * step in nested containers, each level keeping its own hover, press and capture state. Surface,
 * clip and invalidation requests climb through Parent() until an override answers or the chain
 * ends. The state holds plain pointers to children, so a child has to leave through RemoveControl,
 * which clears them.
 */
#include "platform/WinControl.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  MarkDestroying();
  // The links are cut directly, since RemoveControl would erase from the list this loop walks.
  for (TControl* c : FControls) c->FParent = nullptr;
  FControls.clear();
}

int TWinControl::IndexOfControl(const TControl* control) const {
  const auto it = std::find(FControls.begin(), FControls.end(), control);
  return it == FControls.end() ? -1 : static_cast<int>(it - FControls.begin());
}

void TWinControl::InsertControl(TControl* control) {
  // The end of the list is the top: painted last and found first by ControlAtPos.
  FControls.push_back(control);
  control->FParent = this;
  if (control->Align() == TAlign::alClient) AlignControls();
  control->Invalidate();
}

void TWinControl::RemoveControl(TControl* control) {
  // Comes first, while the control is still linked to this parent.
  control->Invalidate();
  const auto it = std::find(FControls.begin(), FControls.end(), control);
  if (it != FControls.end()) FControls.erase(it);
  control->FParent = nullptr;
  // A pointer left behind would send later input to a control that may be freed. Capture goes
  // through ReleaseCapture so that MouseCaptureChanged hears of it.
  if (FPressed == control) FPressed = nullptr;
  if (FHover == control) FHover = nullptr;
  if (FLastPressed == control) FLastPressed = nullptr;
  if (FCapture == control) ReleaseCapture();
}

void TWinControl::AlignControls() {
  for (TControl* c : FControls)
    if (c->Align() == TAlign::alClient) c->SetBounds(0, 0, Width(), Height());
}

void TWinControl::Hover(TControl* control) {
  if (control == FHover) return;
  // FHover changes before the handlers run, so a nested call sees the new state and does not
  // repeat the notice.
  TControl* left = std::exchange(FHover, control);
  if (left) left->MouseLeave();
  // Carries the leave down to whatever the nested container had under the pointer.
  if (auto* nested = dynamic_cast<TWinControl*>(left)) nested->MouseLeaveInput();
  if (control) control->MouseEnter();
}

void TWinControl::MouseWheelInput(TShiftState shift, int notches, int x, int y) {
  TControl* target = ControlAtPos({x, y});
  Hover(target);  // the pointer is where the wheel turned
  // Over no child the turn is dropped, whereas MouseInput falls back to this control itself.
  if (!target) return;
  if (auto* nested = dynamic_cast<TWinControl*>(target)) {
    nested->MouseWheelInput(shift, notches, x - nested->Left(), y - nested->Top());
  } else {
    target->MouseWheel(shift, notches, x - target->Left(), y - target->Top());
  }
}

void TWinControl::MouseLeaveInput() { Hover(nullptr); }

TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled) const {
  // Walks backwards because the child drawn last lies on top.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    if (c->Visible() && (allowDisabled || c->Enabled()) && c->BoundsRect().Contains(p)) return c;
  }
  return nullptr;
}

void TWinControl::ReleaseCapture() {
  if (!FCapture) return;
  // Cleared before the notice, so a call back into here returns at once.
  FCapture = nullptr;
  MouseCaptureChanged(false);
}

void TWinControl::MouseInput(TMouseAction action, TMouseButton button, TShiftState shift, int x,
                             int y) {
  // During a drag the captured control gets the input, while Hover still follows what lies under
  // the pointer.
  TControl* target = FCapture ? FCapture : ControlAtPos({x, y});
  const bool left = button == TMouseButton::mbLeft;
  Hover(ControlAtPos({x, y}));
  if (action == TMouseAction::maDown && left) {
    const auto now = std::chrono::steady_clock::now();
    // After a press at (100, 50), one at (103, 46) 400 ms later counts, being 3 and 4 pixels off;
    // at exactly 500 ms it no longer does.
    const bool second = target && target == FLastPressed &&
                        now - FLastPressTime < std::chrono::milliseconds(DoubleClickMilliseconds) &&
                        std::abs(x - FLastPressAt.X) <= DoubleClickPixels &&
                        std::abs(y - FLastPressAt.Y) <= DoubleClickPixels;
    if (second) shift |= ssDouble;
    // A third press starts a new pair.
    FLastPressed = second ? nullptr : target;
    FLastPressAt = {x, y};
    FLastPressTime = now;
    FPressed = target;
    // Nested containers do the same at their own level, so a drag holds the whole path to the
    // pressed control.
    if (target && !FCapture) {
      FCapture = target;
      MouseCaptureChanged(true);
    }
  }

  if (auto* nested = dynamic_cast<TWinControl*>(target)) {
    nested->MouseInput(action, button, shift, x - nested->Left(), y - nested->Top());
  } else {
    // With no child hit, this control takes the input itself, at unshifted coordinates.
    TControl& receiver = target ? *target : *this;
    const int lx = target ? x - target->Left() : x;
    const int ly = target ? y - target->Top() : y;
    switch (action) {
      case TMouseAction::maDown: receiver.MouseDown(button, shift, lx, ly); break;
      case TMouseAction::maMove: receiver.MouseMove(shift, lx, ly); break;
      case TMouseAction::maUp: receiver.MouseUp(button, shift, lx, ly); break;
    }
  }

  // Capture also brings releases from outside, hence the rectangle test: on a control 80 wide at
  // Left 10, a release at x = 95 is 85 and no click. Nested containers are left out, having judged
  // the click in their own MouseInput.
  if (action == TMouseAction::maUp && left) {
    // A handler may have taken the control away; RemoveControl then cleared FPressed.
    const bool click = target && FPressed == target && IndexOfControl(target) >= 0 &&
                       !dynamic_cast<TWinControl*>(target) &&
                       target->ClientRect().Contains({x - target->Left(), y - target->Top()});
    FPressed = nullptr;
    ReleaseCapture();
    // Click comes last, with press and capture already reset, because its handler may change the
    // control tree.
    if (click) target->Click();
  }
}

TBitmap* TWinControl::Surface() { return Parent() ? Parent()->Surface() : nullptr; }

TPoint TWinControl::SurfaceOrigin() const {
  if (!Parent()) return {};
  // A parent origin of (20, 30) with Left 5 and Top 7 gives (25, 37).
  const TPoint base = Parent()->SurfaceOrigin();
  return {base.X + Left(), base.Y + Top()};
}

TRect TWinControl::SurfaceClip() const {
  if (!Parent() || !Visible()) return {};
  const TPoint o = SurfaceOrigin();
  // Each ancestor narrows the result: 20 to 120 across, under a parent clip ending at 90, leaves
  // 20 to 90.
  return TRect{o.X, o.Y, o.X + Width(), o.Y + Height()}.Intersect(Parent()->SurfaceClip());
}

void TWinControl::SurfaceTouched(const TRect& rect) {
  if (Parent()) Parent()->SurfaceTouched(rect);
}

void TWinControl::InvalidateRect(const TRect& rect) {
  if (!Parent() || !Visible()) return;
  // With Left 40 and a width of 50, a span of 30 to 80 is cut to 30 to 50 and reaches the parent
  // as 70 to 90.
  const TRect mine = rect.Intersect(ClientRect());
  if (!mine.Empty()) Parent()->InvalidateRect(mine.Offset(Left(), Top()));
}

void TWinControl::Update() {
  if (Parent()) Parent()->Update();
}

void TWinControl::PaintControls(const TRect& clip) {
  // Indexing with the size read anew keeps the loop valid if a Paint adds a control.
  for (std::size_t i = 0; i < FControls.size(); ++i) {
    TControl* c = FControls[i];
    if (c->Visible() && !c->BoundsRect().Intersect(clip).Empty()) c->Paint();
  }
}

void TWinControl::Paint() {
  const TPoint o = SurfaceOrigin();
  // Turns the clip back into client coordinates: 20 to 90 with the origin at 20 becomes 0 to 70.
  PaintControls(SurfaceClip().Offset(-o.X, -o.Y));
}
