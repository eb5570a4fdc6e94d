/*
 * Keeps a form's picture in a back buffer and connects it to a replaceable window backend.
 * InvalidateRect collects dirty rectangles; ComposePending fills each with the form's colour and
 * has the controls paint over it, and Update then asks the backend to show the result. While
 * composing, canvases are clipped to the rectangle being painted; at other times they reach the
 * whole client area and the backend is told of each touched part.
 */
#include "platform/Form.h"

#include <stdexcept>
#include <utility>

#include "platform/FormLoader.h"
#include "platform/FormResource.h"
#include "platform/ThreadIdentity.h"
#include "platform/WindowBackend.h"

namespace {

// Past this many separate rectangles one bounding rectangle is cheaper to compose.
constexpr std::size_t kMaxDirtyRects = 16;
// Paints that invalidate again (a control moving its helper while it paints) settle in a few
// rounds.
constexpr int kMaxComposeRounds = 4;

// Resets the flag and clip even when a control's Paint throws; a flag left set would make every
// later ComposePending return at once.
class TComposingScope {
 public:
  TComposingScope(bool& flag, TRect& clip) : FFlag(flag), FClip(clip) { FFlag = true; }
  ~TComposingScope() {
    FFlag = false;
    FClip = {};
  }
  TComposingScope(const TComposingScope&) = delete;
  TComposingScope& operator=(const TComposingScope&) = delete;

 private:
  bool& FFlag;
  TRect& FClip;
};

}  // namespace

TForm::TForm(TComponent* owner) : TWinControl(owner), FBackend(CreateWindowBackend(*this)) {
  // The qualified call skips TForm::SetVisible, so the form starts hidden without notifying the
  // backend.
  TWinControl::SetVisible(false);
}

TForm::~TForm() {
  MarkDestroying();
  // unique_ptr clears itself before deleting, so a call back into the form from the backend's
  // destructor finds FBackend null.
  FBackend.reset();
}

void TForm::SetColor(TColor color) {
  FColor = color;
  InvalidateRect(ClientRect());
}

void TForm::SetBounds(int left, int top, int width, int height) {
  // Must be worked out before the base class stores the new size. A plain move keeps the back
  // buffer and its contents.
  const bool resized = width != Width() || height != Height();
  TWinControl::SetBounds(left, top, width, height);
  if (resized) {
    FBackBuffer.SetSize(std::max(width, 0), std::max(height, 0));
    // The old rectangles belong to the previous size, and the whole client area is queued next.
    FDirty.clear();
    InvalidateRect(ClientRect());
    AlignControls();
  }
  if (FBackend) FBackend->BoundsChanged();
}

void TForm::SetVisible(bool visible) {
  if (visible == Visible()) return;
  TWinControl::SetVisible(visible);
  if (FBackend) FBackend->VisibleChanged();
  NoteWindowThread();  // showing a form may make its window
}

void TForm::SetEnabled(bool enabled) {
  if (enabled == Enabled()) return;
  TWinControl::SetEnabled(enabled);
  if (!enabled) ReleaseCapture();
  if (FBackend) FBackend->EnabledChanged();
}

void TForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

std::intptr_t TForm::Handle() {
  const std::intptr_t handle = FBackend->Handle();
  NoteWindowThread();
  return handle;
}

// Records the calling thread once a window exists. Zero means none is recorded yet, and a recorded
// thread is not replaced.
void TForm::NoteWindowThread() {
  if (FWindowThread.load(std::memory_order_relaxed) == 0 && FBackend && FBackend->HandleAllocated())
    FWindowThread.store(platform::CurrentThreadId(), std::memory_order_release);
}

// Without a backend, or when the backend returns false, the work runs directly on the calling
// thread.
void TForm::RunOnWindowThread(void (*work)(void*), void* context) {
  if (FBackend && FBackend->RunOnWindowThread(work, context)) return;
  work(context);
}

bool TForm::HandleAllocated() const { return FBackend->HandleAllocated(); }

void TForm::SetParentWindow(std::intptr_t parent) {
  FParentWindow = parent;
  FBackend->SetParentWindow(parent);
  NoteWindowThread();
}

void TForm::SetParentWindow(std::intptr_t parent, const TWindowBackendFactory& backend) {
  std::unique_ptr<TWindowBackend> next = backend(*this);  // if it cannot be made, the old one stays
  if (!next) throw std::invalid_argument("no window backend made");
  ReleaseCapture();  // a drag does not survive its window
  FBackend = std::move(next);
  SetParentWindow(parent);
}

void TForm::Idle() { FBackend->Idle(); }

int TForm::EventDescriptor() const { return FBackend ? FBackend->EventDescriptor() : -1; }

void TForm::RegisterHandler(std::string name, TNotifyEvent handler) {
  FHandlers[std::move(name)] = std::move(handler);
}

const TNotifyEvent* TForm::FindHandler(std::string_view name) const {
  const auto it = FHandlers.find(name);
  return it == FHandlers.end() ? nullptr : &it->second;
}

void TForm::LoadDescription(std::string_view resourceName) {
  const auto description = ParsedFormResource(resourceName);
  if (!description)
    throw ELoadError("no stored form description named '" + std::string(resourceName) + "'");
  LoadFormDescription(*this, *description);
}

void TForm::LoadDescriptionText(std::string_view text, std::string_view sourceName) {
  LoadFormDescription(*this, text, sourceName);
}

TRect TForm::SurfaceClip() const { return FComposing ? FPaintClip : ClientRect(); }

void TForm::SurfaceTouched(const TRect& rect) {
  // Drawing outside composition (an immediate paint) only needs presenting.
  if (!FComposing && FBackend) FBackend->Invalidate(rect);
}

// Keeps the list free of overlaps. Each merge restarts the scan, because the erase invalidates the
// iterator and the grown rectangle may now meet one already passed. With 0..10 and 20..30 listed
// in the same rows, adding 5..25 first grows to 0..25, then to 0..30, leaving one entry.
void TForm::AddDirty(TRect rect) {
  for (bool merged = true; merged;) {
    merged = false;
    for (auto it = FDirty.begin(); it != FDirty.end(); ++it) {
      if (!it->Intersect(rect).Empty()) {
        rect = rect.Union(*it);
        FDirty.erase(it);
        merged = true;
        break;
      }
    }
  }
  FDirty.push_back(rect);
  if (FDirty.size() > kMaxDirtyRects) {
    TRect all;
    for (const TRect& r : FDirty) all = all.Union(r);
    FDirty.assign(1, all);
  }
}

void TForm::InvalidateRect(const TRect& rect) {
  // Cut to the client area, so a control lying wholly outside the form queues nothing.
  const TRect mine = rect.Intersect(ClientRect());
  if (mine.Empty()) return;
  AddDirty(mine);
  if (FBackend) FBackend->Invalidate(mine);
}

TRect TForm::ComposePending() {
  TRect changed;
  // A nested call from a control's Paint returns an empty rectangle and leaves its work to the
  // outer loop.
  if (FComposing) return changed;
  TComposingScope scope(FComposing, FPaintClip);
  for (int round = 0; round < kMaxComposeRounds && !FDirty.empty(); ++round) {
    std::vector<TRect> rects;
    // The list is taken out first because painting may call AddDirty, which would disturb the
    // iteration. New rectangles wait for the next round; those left after the fourth stay queued
    // for a later call.
    rects.swap(FDirty);
    for (const TRect& r : rects) {
      FPaintClip = r;
      TCanvas canvas(&FBackBuffer, {0, 0}, r);
      canvas.Brush.Color = FColor;
      // The background goes first because antialiased text is blended over what is already there;
      // without the fill, repeated paints would build up on old pixels.
      canvas.FillRect(r);
      PaintControls(r);
      changed = changed.Union(r);
    }
  }
  return changed;
}

void TForm::Update() {
  // From inside a paint the pending work joins the composition already running.
  if (FComposing) return;
  ComposePending();
  if (FBackend) FBackend->UpdateNow();
}

// Composes the whole form into the back buffer without asking the backend for an immediate update,
// unlike Update.
void TForm::Paint() {
  InvalidateRect(ClientRect());
  ComposePending();
}

void TForm::MouseCaptureChanged(bool captured) {
  if (FBackend) FBackend->SetCapture(captured);
}
