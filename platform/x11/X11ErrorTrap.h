#pragma once
// Catches the X protocol errors of one connection while it lives, instead of letting them reach
// the process's error handler (Xlib's default one ends the process: a host that destroys its
// window, and ours with it, before freeing the editor would go down with our next request).
// Errors of other connections go on to the handler installed before. Every call that may read
// from the connection runs inside a trap; the trap's end waits for the server to answer what
// was sent, so no error of ours can arrive later.
//
// The error handler is process-wide: traps of one process belong on one thread.
#include <X11/Xlib.h>

class TX11ErrorTrap {
 public:
  explicit TX11ErrorTrap(Display* display);
  ~TX11ErrorTrap();
  TX11ErrorTrap(const TX11ErrorTrap&) = delete;
  TX11ErrorTrap& operator=(const TX11ErrorTrap&) = delete;

  // Waits for the server to process every request so far; true if none of them failed since the
  // trap was set.
  bool Sync();

 private:
  static int OnError(Display* display, XErrorEvent* error);

  Display* FDisplay;
  int FErrors = 0;
};
