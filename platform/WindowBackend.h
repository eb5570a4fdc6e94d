#pragma once
// The native side of a form: its window, how composed pixels reach the screen, and the pointer
// capture. A form starts on its platform's default backend (Win32 on Windows, headless
// elsewhere); a host may pick another when it hands over its parent window
// (TForm::SetParentWindow with a factory): the headless backend is always available, others
// (x11/) are libraries of their own.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Geometry.h"

class TForm;

class TWindowBackend {
 public:
  virtual ~TWindowBackend() = default;

  // The native window handle; the window is created on the first request.
  virtual std::intptr_t Handle() = 0;
  virtual bool HandleAllocated() const = 0;
  // Makes the window a child of parent (0: no parent window).
  virtual void SetParentWindow(std::intptr_t parent) = 0;

  // The form's position, size, visibility or enabled state changed.
  virtual void BoundsChanged() = 0;
  virtual void VisibleChanged() = 0;
  virtual void EnabledChanged() = 0;

  // Part of the client area (client coordinates) has new pixels or needs composing: bring it to
  // the screen at the next opportunity.
  virtual void Invalidate(const TRect& rect) = 0;
  // Brings pending changes to the screen before returning, where the platform can.
  virtual void UpdateNow() = 0;
  // Keeps the pointer for the form while a left-button drag lasts.
  virtual void SetCapture(bool capture) = 0;
  // The host's idle call on the editor's thread: take the window system's pending input and bring
  // what changed to the screen. Backends whose events the host's own loop dispatches need nothing.
  virtual void Idle() {}
  // The file descriptor on which the window system's input for the window arrives, for hosts
  // whose loop watches descriptors and calls Idle when it is readable; -1 when there is none.
  virtual int EventDescriptor() const { return -1; }
  // Where windows belong to the thread that made them: when another thread owns the window,
  // runs work(context) on that thread and returns once it is done; returns true then. False: the
  // caller runs it itself.
  virtual bool RunOnWindowThread(void (* /*work*/)(void*), void* /*context*/) { return false; }
};

// Makes a form's backend; the form outlives it.
using TWindowBackendFactory = std::function<std::unique_ptr<TWindowBackend>(TForm&)>;

// A backend calls the form's TakeHandedOverWork() regularly on the window's thread: Windows from a
// timer of the window at display rate, hosts without native windows at each pump or idle call.

// The default backend of the platform this library was built for.
std::unique_ptr<TWindowBackend> CreateWindowBackend(TForm& form);
// The memory window system of headless/HeadlessWindow.h, on every platform.
std::unique_ptr<TWindowBackend> CreateHeadlessBackend(TForm& form);
