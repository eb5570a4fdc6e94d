/*
 * Plays the host over one X connection: it creates the parent window, injects pointer input
 * through XTEST and reads windows back. Requests that change something end in XSync, so the server
 * has processed them before the test goes on to an editor that may use another connection.
 */
#include "tests/x11/X11TestHost.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <bit>
#include <stdexcept>

namespace x11_test {

TX11TestHost::TX11TestHost(const std::string& displayName)
    : FDisplay(XOpenDisplay(displayName.c_str())) {
  if (!FDisplay) throw std::runtime_error("cannot open display " + displayName);
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(FDisplay, &event, &error, &major, &minor)) {
    // The destructor does not run when the constructor throws, so the connection is closed here.
    XCloseDisplay(FDisplay);
    throw std::runtime_error("the X server has no XTEST extension");
  }
  XSetWindowAttributes a{};
  // Keeps a window manager from moving or framing the window, which must stay at the screen's
  // origin.
  a.override_redirect = True;
  a.background_pixel = 0x203040;
  FParent = XCreateWindow(FDisplay, DefaultRootWindow(FDisplay), 0, 0, ParentWidth, ParentHeight, 0,
                          CopyFromParent, InputOutput, CopyFromParent,
                          CWOverrideRedirect | CWBackPixel, &a);
  XMapWindow(FDisplay, FParent);
  XSync(FDisplay, False);
}

TX11TestHost::~TX11TestHost() {
  if (FParent) XDestroyWindow(FDisplay, FParent);
  XCloseDisplay(FDisplay);
}

void TX11TestHost::DestroyParent() {
  XDestroyWindow(FDisplay, FParent);
  XSync(FDisplay, False);
  // Zero tells the destructor that the window is already gone.
  FParent = 0;
}

TX11TestHost::TGeometry TX11TestHost::Geometry(Window window) {
  TGeometry g;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(FDisplay, window, &root, &parent, &children, &count)) {
    g.Parent = parent;
    if (children) XFree(children);
  }
  XWindowAttributes a{};
  if (XGetWindowAttributes(FDisplay, window, &a)) {
    g.X = a.x;
    g.Y = a.y;
    g.Width = a.width;
    g.Height = a.height;
    g.Viewable = a.map_state == IsViewable;
  }
  XSizeHints hints{};
  long supplied = 0;
  // A size counts as fixed only if both limits were supplied; otherwise the fields stay -1.
  if (XGetWMNormalHints(FDisplay, window, &hints, &supplied) && (hints.flags & PMinSize) &&
      (hints.flags & PMaxSize)) {
    if (hints.min_width == hints.max_width) g.FixedWidth = hints.min_width;
    if (hints.min_height == hints.max_height) g.FixedHeight = hints.min_height;
  }
  return g;
}

// The rectangle must lie within a viewable window, or the server answers with an error instead of
// an image.
std::vector<std::uint32_t> TX11TestHost::Pixels(Window window, int width, int height) {
  XImage* image = XGetImage(FDisplay, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) throw std::runtime_error("cannot read the window back");
  // Shifts a channel down by its mask's trailing zeros. With masks 0xFF0000, 0xFF00 and 0xFF,
  // pixel 0x203040 gives red 0x20, green 0x30 and blue 0x40, stored as 0x403020.
  const auto channel = [](unsigned long pixel, unsigned long mask) {
    return static_cast<std::uint32_t>((pixel & mask) >> std::countr_zero(mask)) & 0xFF;
  };
  std::vector<std::uint32_t> out;
  out.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      out.push_back(channel(p, image->red_mask) | channel(p, image->green_mask) << 8 |
                    channel(p, image->blue_mask) << 16);
    }
  }
  XDestroyImage(image);
  return out;
}

void TX11TestHost::Spoil(Window window) {
  GC gc = XCreateGC(FDisplay, window, 0, nullptr);
  XSetForeground(FDisplay, gc, 0);
  // Larger than the parent; the server clips the fill to the window.
  XFillRectangle(FDisplay, window, gc, 0, 0, 4000, 4000);
  XFreeGC(FDisplay, gc);
  // Zero width and height reach to the window's far edges, and True asks for the Expose events.
  XClearArea(FDisplay, window, 0, 0, 0, 0, True);  // no background to paint: exposes only
  XSync(FDisplay, False);
}

void TX11TestHost::MoveTo(int x, int y) {
  XTestFakeMotionEvent(FDisplay, DefaultScreen(FDisplay), x, y, CurrentTime);
  XSync(FDisplay, False);
}

void TX11TestHost::Press(int button) {
  XTestFakeButtonEvent(FDisplay, static_cast<unsigned>(button), True, CurrentTime);
  XSync(FDisplay, False);
}

// The button must match the one pressed; the event lands wherever the last MoveTo left the
// pointer.
void TX11TestHost::Release(int button) {
  XTestFakeButtonEvent(FDisplay, static_cast<unsigned>(button), False, CurrentTime);
  XSync(FDisplay, False);
}

}  // namespace x11_test
