// The form's window under X11: a child of the host's window on a connection of its own.
// Implemented: creation on first request or show, re-parenting, move/size/show, exposes and
// form changes shown at the host's idle call (one XPutImage of their union), immediate update,
// pointer buttons 1 to 3 and motion with the implicit grab, whole-number pixel scaling, the
// fixed size as size hints, the XEmbed client's info on request, survival of a host that
// destroys its window first. Not needed here: keyboard, focus, cursors, timers.
#include "platform/x11/X11Backend.h"

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>

// Before Xlib, whose macros (Bool, None, Status...) would rename words of the platform's headers.
#include "platform/Form.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11Image.h"

namespace {

constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            LeaveWindowMask | StructureNotifyMask;
// Events taken in one idle call at most, so a flood cannot hold the host's idle for ever.
constexpr int kMaxEventsPerIdle = 4096;

// Floor division: pointer positions left of or above the window are negative during a drag.
int Unscale(int v, int scale) { return v >= 0 ? v / scale : -((-v + scale - 1) / scale); }

TShiftState ShiftFrom(unsigned state) {
  TShiftState s = 0;
  if (state & ShiftMask) s |= ssShift;
  if (state & ControlMask) s |= ssCtrl;
  if (state & Mod1Mask) s |= ssAlt;
  if (state & Button1Mask) s |= ssLeft;
  if (state & Button2Mask) s |= ssMiddle;
  if (state & Button3Mask) s |= ssRight;
  return s;
}

struct TDisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};

class TX11Backend final : public TWindowBackend {
 public:
  TX11Backend(TForm& form, const TX11WindowOptions& options)
      : FForm(form),
        FScale(options.Scale < 1              ? 1
               : options.Scale > kMaxX11Scale ? kMaxX11Scale
                                              : options.Scale),
        FXEmbedClient(options.XEmbedClient),
        FDisplay(
            XOpenDisplay(options.DisplayName.empty() ? nullptr : options.DisplayName.c_str())) {
    if (!FDisplay) throw std::runtime_error("cannot open the X display");
  }
  ~TX11Backend() override {
    {
      TX11ErrorTrap trap(FDisplay.get());
      DestroyWindow();
    }
    // The connection closes after the trap has seen the answers to everything sent on it.
  }
  TX11Backend(const TX11Backend&) = delete;
  TX11Backend& operator=(const TX11Backend&) = delete;

  std::intptr_t Handle() override {
    if (!FWindow) Create();
    return static_cast<std::intptr_t>(FWindow);
  }
  bool HandleAllocated() const override { return FWindow != 0; }

  void SetParentWindow(std::intptr_t parent) override {
    FParent = static_cast<Window>(parent);
    if (!FWindow) {
      if (FForm.Visible()) Create();
      return;
    }
    TX11ErrorTrap trap(FDisplay.get());
    XReparentWindow(FDisplay.get(), FWindow, ParentOrRoot(), FForm.Left() * FScale,
                    FForm.Top() * FScale);
  }

  void BoundsChanged() override {
    if (!FWindow) return;
    TX11ErrorTrap trap(FDisplay.get());
    XMoveResizeWindow(FDisplay.get(), FWindow, FForm.Left() * FScale, FForm.Top() * FScale,
                      WindowSize(FForm.Width()), WindowSize(FForm.Height()));
    SetSizeHints();
  }
  void VisibleChanged() override {
    if (FForm.Visible() && !FWindow) Create();  // showing a form creates its window
    if (!FWindow) return;
    TX11ErrorTrap trap(FDisplay.get());
    if (FForm.Visible())
      XMapWindow(FDisplay.get(), FWindow);
    else
      XUnmapWindow(FDisplay.get(), FWindow);
  }
  void EnabledChanged() override {}  // a disabled form's input is dropped on arrival
  void Invalidate(const TRect& rect) override { FDamage = FDamage.Union(rect); }
  void UpdateNow() override {
    TX11ErrorTrap trap(FDisplay.get());
    Present();
  }
  // X's implicit grab keeps the pointer for the window while a button is held.
  void SetCapture(bool) override {}

  int EventDescriptor() const override { return ConnectionNumber(FDisplay.get()); }

  // Like a window procedure, nothing unwinds from here into the host's idle call: a handler that
  // fails loses its event, the others still arrive.
  void Idle() override {
    TX11ErrorTrap trap(FDisplay.get());
    for (int budget = kMaxEventsPerIdle; budget > 0 && XPending(FDisplay.get()) > 0; --budget) {
      XEvent event;
      XNextEvent(FDisplay.get(), &event);
      if (!FWindow || event.xany.window != FWindow) continue;  // not ours (or ours no longer)
      try {
        Dispatch(event);
      } catch (...) {
      }
    }
    try {
      FForm.TakeHandedOverWork();
      FForm.ComposePending();
      Present();
    } catch (...) {
    }
  }

 private:
  Window ParentOrRoot() const { return FParent ? FParent : DefaultRootWindow(FDisplay.get()); }
  unsigned WindowSize(int formSize) const {
    return static_cast<unsigned>(std::max(formSize, 1) * FScale);
  }

  void Create() {
    Display* d = FDisplay.get();
    TX11ErrorTrap trap(d);
    XWindowAttributes parent{};
    if (!XGetWindowAttributes(d, ParentOrRoot(), &parent))
      throw std::runtime_error("the parent window does not exist");
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;  // every pixel comes from the form: nothing to clear first
    attributes.border_pixel = 0;
    attributes.event_mask = kEventMask;
    unsigned long mask = CWBackPixmap | CWBorderPixel | CWEventMask;
    Visual* visual = parent.visual;
    int depth = parent.depth;
    if (visual->c_class != TrueColor) {
      XVisualInfo info{};
      if (!XMatchVisualInfo(d, XScreenNumberOfScreen(parent.screen), 24, TrueColor, &info))
        throw std::runtime_error("the X server offers no true-colour visual");
      visual = info.visual;
      depth = info.depth;
      FColormap = XCreateColormap(d, ParentOrRoot(), visual, AllocNone);
      attributes.colormap = FColormap;
      mask |= CWColormap;
    }
    FWindow = XCreateWindow(d, ParentOrRoot(), FForm.Left() * FScale, FForm.Top() * FScale,
                            WindowSize(FForm.Width()), WindowSize(FForm.Height()), 0, depth,
                            InputOutput, visual, mask, &attributes);
    SetSizeHints();
    if (FXEmbedClient) {
      // Before the window is mapped: the embedder reads it when it hears of the new window.
      const Atom info = XInternAtom(d, "_XEMBED_INFO", False);
      const long versionAndFlags[] = {0, 0};
      XChangeProperty(d, FWindow, info, info, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(versionAndFlags), 2);
    }
    FGC = XCreateGC(d, FWindow, 0, nullptr);
    FImage.emplace(d, visual, depth);
    if (FForm.Visible()) XMapWindow(d, FWindow);
    if (!trap.Sync()) {
      DestroyWindow();
      throw std::runtime_error("cannot create the form's window");
    }
    FDamage = FForm.ClientRect();
  }

  // The fixed size, for embedding hosts that size their socket from the child's hints.
  void SetSizeHints() {
    XSizeHints hints{};
    hints.flags = PMinSize | PMaxSize | PBaseSize;
    hints.min_width = hints.max_width = hints.base_width =
        static_cast<int>(WindowSize(FForm.Width()));
    hints.min_height = hints.max_height = hints.base_height =
        static_cast<int>(WindowSize(FForm.Height()));
    XSetWMNormalHints(FDisplay.get(), FWindow, &hints);
  }

  void DestroyWindow() {
    Display* d = FDisplay.get();
    if (FGC) XFreeGC(d, FGC);
    if (FWindow) XDestroyWindow(d, FWindow);
    if (FColormap) XFreeColormap(d, FColormap);
    FImage.reset();
    FGC = nullptr;
    FWindow = 0;
    FColormap = 0;
  }

  void Dispatch(const XEvent& e) {
    switch (e.type) {
      case Expose: {
        const XExposeEvent& x = e.xexpose;
        // Every frame pixel the exposed window pixels show, partly shown ones included.
        const TRect exposed{Unscale(x.x, FScale), Unscale(x.y, FScale),
                            Unscale(x.x + x.width + FScale - 1, FScale),
                            Unscale(x.y + x.height + FScale - 1, FScale)};
        FDamage = FDamage.Union(exposed);
        break;
      }
      case ButtonPress:
      case ButtonRelease: Button(e.xbutton); break;
      case MotionNotify:
        Pointer(TMouseAction::maMove, TMouseButton::mbLeft, ShiftFrom(e.xmotion.state), e.xmotion.x,
                e.xmotion.y);
        break;
      case LeaveNotify:
        // Not while a drag holds the pointer (a grab's own crossing events).
        if (e.xcrossing.mode == NotifyNormal) FForm.MouseLeaveInput();
        break;
      case DestroyNotify:
        // The host destroyed its window and ours with it; what belongs to the connection goes too.
        if (e.xdestroywindow.window == FWindow) {
          FWindow = 0;
          DestroyWindow();
        }
        break;
      default: break;
    }
  }

  void Button(const XButtonEvent& e) {
    static constexpr TMouseButton kButtons[] = {TMouseButton::mbLeft, TMouseButton::mbMiddle,
                                                TMouseButton::mbRight};
    static constexpr TShiftState kFlags[] = {ssLeft, ssMiddle, ssRight};
    if (e.button == Button4 || e.button == Button5) {
      // The wheel: a press per notch, and a release of no interest.
      if (e.type == ButtonPress && FForm.Visible() && FForm.Enabled()) {
        FForm.MouseWheelInput(ShiftFrom(e.state), e.button == Button4 ? 1 : -1,
                              Unscale(e.x, FScale), Unscale(e.y, FScale));
      }
      return;
    }
    if (e.button < Button1 || e.button > Button3) return;
    const std::size_t i = e.button - Button1;
    // The state is the one before the event: add or remove the button that changed.
    TShiftState shift = ShiftFrom(e.state);
    const bool press = e.type == ButtonPress;
    shift = press ? shift | kFlags[i] : shift & static_cast<TShiftState>(~kFlags[i]);
    Pointer(press ? TMouseAction::maDown : TMouseAction::maUp, kButtons[i], shift, e.x, e.y);
  }

  void Pointer(TMouseAction action, TMouseButton button, TShiftState shift, int x, int y) {
    if (!FForm.Visible() || !FForm.Enabled()) return;
    FForm.MouseInput(action, button, shift, Unscale(x, FScale), Unscale(y, FScale));
  }

  void Present() {
    const TRect rect = FDamage.Intersect(FForm.ClientRect());
    FDamage = {};
    if (!FWindow || !FForm.Visible() || rect.Empty())
      return;  // a window mapped later is exposed whole
    FImage->Show(FForm.BackBuffer(), rect, FScale, FWindow, FGC);
  }

  TForm& FForm;
  const int FScale;
  const bool FXEmbedClient;
  std::unique_ptr<Display, TDisplayCloser> FDisplay;
  Window FParent = 0;
  Window FWindow = 0;
  Colormap FColormap = 0;
  GC FGC = nullptr;
  std::optional<TX11Image> FImage;
  TRect FDamage;
};

}  // namespace

TWindowBackendFactory X11WindowBackend(TX11WindowOptions options) {
  return [options = std::move(options)](TForm& form) -> std::unique_ptr<TWindowBackend> {
    return std::make_unique<TX11Backend>(form, options);
  };
}

int X11ScaleFor(float factor) {
  if (!std::isfinite(factor)) return 1;
  const float whole = std::nearbyint(factor);
  return whole < 1.0f                               ? 1
         : whole > static_cast<float>(kMaxX11Scale) ? kMaxX11Scale
                                                    : static_cast<int>(whole);
}
