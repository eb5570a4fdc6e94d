#pragma once
// The native side of a form: its window, how composed pixels reach the screen, and the pointer
// capture. One implementation per platform (win32/, headless/); CreateWindowBackend picks it.
#include <cstdint>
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
  // Where windows belong to the thread that made them: when another thread owns the window,
  // runs work(context) on that thread and returns once it is done; returns true then. False: the
  // caller runs it itself.
  virtual bool RunOnWindowThread(void (*/*work*/)(void*), void* /*context*/) { return false; }
};

// A backend calls the form's Idle() regularly on the window's thread: Windows from a timer of the
// window at display rate, hosts without native windows at each pump or idle call of the host.

// The backend of the platform this library was built for. The form outlives its backend.
std::unique_ptr<TWindowBackend> CreateWindowBackend(TForm& form);
