#pragma once
// The form's window under X11, for hosts that hand over an X window as the parent (an LV2 host's
// ui:parent): a child window of it, painted from the form's back buffer with XPutImage, pointer
// input routed to the form. The backend has no thread of its own: the host's idle calls
// (TForm::Idle) drain its connection's events, fold the exposes into one redraw and show what the
// form composed since. A knob drag keeps going outside the window through X's implicit pointer
// grab, which lasts while a button is held.
//
// Each form's window has a connection of its own to the X server, opened when the backend is
// made; all calls of one form come from the thread that runs its idle calls.
#include <string>

#include "platform/WindowBackend.h"

struct TX11WindowOptions {
  // Whole-number pixel scale: at 2 each pixel of the composed frame shows as 2 by 2 pixels, and
  // pointer positions are divided by 2 on the way in.
  int Scale = 1;
  // The X display to connect to; empty: the one named by DISPLAY.
  std::string DisplayName;
  // The window says it is an XEmbed client (_XEMBED_INFO: version 0, not asking its embedder to
  // map it, which the backend does itself), as hosts that embed by that protocol require of the
  // window they find in theirs (VST3's on Linux).
  bool XEmbedClient = false;
};

// The factory to hand to TForm::SetParentWindow with an X window id. Making the backend throws
// std::runtime_error when the display cannot be opened; creating its window throws when the
// parent window does not exist.
TWindowBackendFactory X11WindowBackend(TX11WindowOptions options = {});

// The whole-number scale for a host's scale factor (LV2's ui:scaleFactor): the nearest whole
// number, halves to the even one, from 1 to kMaxX11Scale; 1 for anything that is not a number.
inline constexpr int kMaxX11Scale = 4;
int X11ScaleFor(float factor);
