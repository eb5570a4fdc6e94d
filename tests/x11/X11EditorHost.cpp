// A small X11 host for trying the editor by hand or from a script: a top-level window on
// $DISPLAY with the editor embedded in it, driven by idle calls about 60 times a second, as an
// LV2 host drives an X11 UI. Prints each change of the form's values.
//
//   x11_editor_host [--scale N] [--seconds S]     (S: quit after that long; default: when closed)
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include "editor/QuorvelEditForm.h"
#include "platform/x11/X11Backend.h"
#include <X11/Xlib.h>

namespace {

bool SameValues(const TQuorvelEditorValues& a, const TQuorvelEditorValues& b) {
  return a.FCutoff == b.FCutoff && a.FDelay == b.FDelay && a.FDepth == b.FDepth &&
         a.FRate == b.FRate && a.FFeedback == b.FFeedback && a.FBassMode == b.FBassMode &&
         a.FLoFi == b.FLoFi && a.FChannelMode == b.FChannelMode && a.FMix == b.FMix;
}

void Print(const TQuorvelEditorValues& v) {
  std::printf(
      "cutoff %.4f delay %.4f depth %.4f rate %.4f feedback %.4f mix %.4f bass-mode %d lo-fi %d "
      "mode %d\n",
      v.FCutoff, v.FDelay, v.FDepth, v.FRate, v.FFeedback, v.FMix, v.FBassMode, v.FLoFi,
      v.FChannelMode);
  std::fflush(stdout);
}

int Run(int scale, double seconds) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  const Window top = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0,
                                         static_cast<unsigned>(560 * scale),
                                         static_cast<unsigned>(285 * scale), 0, 0, 0);
  XStoreName(display, top, "Quorvel editor host");
  Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, top, &deleteWindow, 1);
  XMapWindow(display, top);
  XSync(display, False);

  bool open = true;
  {
    TQuorvelEditForm form(nullptr);
    form.SetVisible(false);
    form.SetParentWindow(static_cast<std::intptr_t>(top), X11WindowBackend({scale, {}}));
    form.SetTop(0);
    form.SetLeft(0);
    form.SetVisible(true);
    std::printf("editor window 0x%lx in 0x%lx\n", static_cast<unsigned long>(form.Handle()), top);
    TQuorvelEditorValues shown = form.EditorValues();
    Print(shown);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (open && form.HandleAllocated() &&
           (seconds <= 0 || std::chrono::steady_clock::now() < end)) {
      while (XPending(display) > 0) {
        XEvent e;
        XNextEvent(display, &e);
        if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow)
          open = false;
      }
      form.Idle();
      if (const TQuorvelEditorValues now = form.EditorValues(); !SameValues(now, shown))
        Print(shown = now);
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
  }
  XDestroyWindow(display, top);
  XCloseDisplay(display);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    int scale = 1;
    double seconds = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
      if (std::strcmp(argv[i], "--scale") == 0)
        scale = X11ScaleFor(std::stof(argv[i + 1]));
      else if (std::strcmp(argv[i], "--seconds") == 0)
        seconds = std::stod(argv[i + 1]);
    }
    return Run(scale, seconds);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
