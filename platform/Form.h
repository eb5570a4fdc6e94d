#pragma once
// A form: a top-level control with a native window (through its backend) and a back buffer into
// which its controls are composed in drawing order. Only invalidated rectangles are composed again.
// A form built from a stored description is constructed in three steps by its class:
//   RegisterHandler(...) for every handler method; LoadDescription("TMYFORM"); DoCreate().
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/ClassRegistry.h"
#include "platform/WinControl.h"
#include "platform/WindowBackend.h"

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string caption) { FCaption = std::move(caption); }
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle style) { FBorderStyle = style; }
  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  // The form has no frame of its own, so the client area is the whole form.
  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }
  void SetClientWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
  void SetClientHeight(int height) { SetBounds(Left(), Top(), Width(), height); }

  void SetBounds(int left, int top, int width, int height) override;
  void SetVisible(bool visible) override;  // a new form starts hidden
  void SetEnabled(bool enabled) override;

  // Fired by DoCreate, which the form's class calls once it is built.
  TNotifyEvent OnCreate;
  void DoCreate();

  // The native window; created on the first request.
  std::intptr_t Handle();
  bool HandleAllocated() const;
  // The host's window that the form's window becomes a child of (0: none).
  std::intptr_t ParentWindow() const { return FParentWindow; }
  void SetParentWindow(std::intptr_t parent);
  // The same on a new backend made by backend, which replaces the form's backend and its window:
  // the host picks the window system its parent belongs to. If backend throws, nothing changes.
  void SetParentWindow(std::intptr_t parent, const TWindowBackendFactory& backend);
  // The host's idle call, on the editor's thread: the backend takes pending window-system input
  // and brings what changed to the screen.
  void Idle();
  // Where the backend's input arrives, for a host's loop to watch (-1: nowhere to watch).
  int EventDescriptor() const;
  // The thread that made the form's window, whose the form's controls are; 0 while there is none.
  std::uintptr_t WindowThread() const { return FWindowThread.load(std::memory_order_acquire); }
  // Runs work(context) on the window's thread, sent there when another thread owns the window,
  // and returns when it is done.
  void RunOnWindowThread(void (*work)(void*), void* context);
  // Called by the backend on the window's thread, regularly while the window exists: work handed
  // over from other threads is picked up here.
  virtual void TakeHandedOverWork() {}

  // Handler methods by name, for the events a stored description binds.
  void RegisterHandler(std::string name, TNotifyEvent handler);
  template <class F>
  void RegisterHandler(std::string name, void (F::*method)(TObject*)) {
    F* self = static_cast<F*>(this);
    RegisterHandler(std::move(name), [self, method](TObject* sender) { (self->*method)(sender); });
  }
  const TNotifyEvent* FindHandler(std::string_view name) const;

  // Builds the form's controls from the description stored under resourceName (the class name in
  // capitals), or from description text; throws ELoadError naming what is wrong.
  void LoadDescription(std::string_view resourceName);
  void LoadDescriptionText(std::string_view text, std::string_view sourceName = "description");

  // The form's component of that name and class; throws ELoadError when there is none.
  template <class T>
  T& Child(std::string_view name) const {
    T* found = dynamic_cast<T*>(FindComponent(name));
    if (!found)
      throw ELoadError("the form has no component '" + std::string(name) +
                       "' of the expected class");
    return *found;
  }

  // Composition. The back buffer holds the client area; ComposePending repaints the invalidated
  // rectangles (background, then each visible control clipped to them) and returns their union.
  TBitmap& BackBuffer() { return FBackBuffer; }
  const std::vector<TRect>& PendingRects() const { return FDirty; }
  TRect ComposePending();

  TBitmap* Surface() override { return &FBackBuffer; }
  TPoint SurfaceOrigin() const override { return {0, 0}; }
  TRect SurfaceClip() const override;
  void SurfaceTouched(const TRect& rect) override;
  void InvalidateRect(const TRect& rect) override;
  void Update() override;
  void Paint() override;  // composes the whole client area into the back buffer

 protected:
  void MouseCaptureChanged(bool captured) override;

 private:
  void AddDirty(TRect rect);
  void NoteWindowThread();

  std::unique_ptr<TWindowBackend> FBackend;
  std::intptr_t FParentWindow = 0;
  std::atomic<std::uintptr_t> FWindowThread{0};
  std::string FCaption;
  TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
  TColor FColor = clBtnFace;
  std::map<std::string, TNotifyEvent, std::less<>> FHandlers;
  TBitmap FBackBuffer;
  std::vector<TRect> FDirty;
  bool FComposing = false;
  TRect FPaintClip;
};
