// The form's window on Windows: a child window of the host's window (a hidden pop-up until it has
// one), painted from the form's back buffer, taking the mouse with capture during left drags.
// Implemented: creation on first request, re-parenting, move/size/show/enable, deferred repaint
// (InvalidateRect without erasing), immediate update, mouse buttons and moves, the form's idle
// work from a timer at display rate, work sent from other threads to the window's own thread.
// Not needed here: keyboard, focus, DPI.
#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Form.h"
#include "platform/WindowBackend.h"

namespace {

// The idle timer: about display rate, so that changes handed over by other threads show promptly.
constexpr UINT_PTR kIdleTimer = 1;
constexpr UINT kIdleMilliseconds = 20;
// Work sent from another thread: wParam points at a TSentWork.
constexpr UINT kRunWorkMessage = WM_APP + 0x51;

struct TSentWork {
  void (*Work)(void*);
  void* Context;
  bool Done;
};

HMODULE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

// Named after the module's address: a window that outlived an unloaded copy of the library (one
// left on a thread that could not be reached) keeps its class registered, and a copy loaded at
// another address must not find that class with the old window procedure in it.
const wchar_t* ClassName() {
  static const std::wstring name = [] {
    wchar_t text[48];
    std::swprintf(text, 48, L"QuorvelFormWindow%p", static_cast<void*>(ThisModule()));
    return std::wstring(text);
  }();
  return name.c_str();
}

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The class lives while windows of it exist: a library that is unloaded and loaded again at
// another address must not find its old window procedure registered.
int gWindowCount = 0;

void AcquireClass() {
  if (gWindowCount++ > 0) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = 0;  // no CS_DBLCLKS: the second click of a double click arrives as a further press
  wc.lpfnWndProc = &WindowProc;
  wc.hInstance = ThisModule();
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = ClassName();
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    --gWindowCount;
    throw std::runtime_error("cannot register the form window class");
  }
}

void ReleaseClass() {
  if (--gWindowCount == 0) UnregisterClassW(ClassName(), ThisModule());
}

TShiftState ShiftFrom(WPARAM keys) {
  TShiftState s = 0;
  if (keys & MK_SHIFT) s |= ssShift;
  if (keys & MK_CONTROL) s |= ssCtrl;
  if (keys & MK_LBUTTON) s |= ssLeft;
  if (keys & MK_RBUTTON) s |= ssRight;
  if (keys & MK_MBUTTON) s |= ssMiddle;
  if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
  return s;
}

class TWin32Backend final : public TWindowBackend {
 public:
  explicit TWin32Backend(TForm& form) : FForm(form) {}
  ~TWin32Backend() override {
    if (!FWindow) return;
    const HWND window = FWindow;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);  // no messages reach the form while it goes
    FWindow = nullptr;
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
      DestroyWindow(window);
    } else {
      // Only the owning thread can destroy a window, and this one may be unable to take a sent
      // message now (the library being unloaded): the window gets the system's own procedure,
      // so nothing of this library is called for it again, and is closed by its thread.
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
      PostMessageW(window, WM_CLOSE, 0, 0);
    }
    ReleaseClass();
  }
  TWin32Backend(const TWin32Backend&) = delete;
  TWin32Backend& operator=(const TWin32Backend&) = delete;

  std::intptr_t Handle() override {
    if (!FWindow) Create();
    return reinterpret_cast<std::intptr_t>(FWindow);
  }
  bool HandleAllocated() const override { return FWindow != nullptr; }

  void SetParentWindow(std::intptr_t parent) override {
    FParent = reinterpret_cast<HWND>(parent);
    if (!FWindow) return;
    const LONG_PTR style =
        GetWindowLongPtrW(FWindow, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_CHILD | WS_POPUP);
    SetWindowLongPtrW(FWindow, GWL_STYLE, style | (FParent ? WS_CHILD : WS_POPUP));
    ::SetParent(FWindow, FParent);
    SetWindowPos(FWindow, nullptr, FForm.Left(), FForm.Top(), FForm.Width(), FForm.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }

  void BoundsChanged() override {
    if (FWindow)
      SetWindowPos(FWindow, nullptr, FForm.Left(), FForm.Top(), FForm.Width(), FForm.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void VisibleChanged() override {
    if (FForm.Visible() && !FWindow) Create();  // showing a form creates its window
    if (FWindow) ShowWindow(FWindow, FForm.Visible() ? SW_SHOWNA : SW_HIDE);
  }
  void EnabledChanged() override {
    if (FWindow) EnableWindow(FWindow, FForm.Enabled());
  }
  void Invalidate(const TRect& r) override {
    if (!FWindow) return;
    const RECT rc{r.Left, r.Top, r.Right, r.Bottom};
    ::InvalidateRect(FWindow, &rc, FALSE);
  }
  void UpdateNow() override {
    if (FWindow) UpdateWindow(FWindow);
  }
  bool RunOnWindowThread(void (*work)(void*), void* context) override {
    const DWORD owner = FWindow ? GetWindowThreadProcessId(FWindow, nullptr) : 0;
    if (owner == 0 || owner == GetCurrentThreadId()) return false;
    TSentWork sent{work, context, false};
    SendMessageW(FWindow, kRunWorkMessage, reinterpret_cast<WPARAM>(&sent), 0);
    return sent.Done;  // not done: the window went away meanwhile, and the caller does it
  }
  void SetCapture(bool capture) override {
    if (!FWindow) return;
    if (capture)
      ::SetCapture(FWindow);
    else if (GetCapture() == FWindow)
      ::ReleaseCapture();
  }

  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
      case WM_PAINT:
        Paint();
        result = 0;
        return true;
      case WM_TIMER:
        if (wParam != kIdleTimer) return false;
        FForm.TakeHandedOverWork();
        result = 0;
        return true;
      case kRunWorkMessage: {
        // The work may free the form and this backend with it: nothing of this is used after.
        auto* sent = reinterpret_cast<TSentWork*>(wParam);
        sent->Done = true;  // reached this thread: the sender must not run it again
        sent->Work(sent->Context);
        result = 0;
        return true;
      }
      case WM_ERASEBKGND: result = 1; return true;  // every pixel comes from the back buffer
      case WM_LBUTTONDOWN:
        return Mouse(TMouseAction::maDown, TMouseButton::mbLeft, wParam, lParam, result);
      case WM_LBUTTONUP:
        return Mouse(TMouseAction::maUp, TMouseButton::mbLeft, wParam, lParam, result);
      case WM_RBUTTONDOWN:
        return Mouse(TMouseAction::maDown, TMouseButton::mbRight, wParam, lParam, result);
      case WM_RBUTTONUP:
        return Mouse(TMouseAction::maUp, TMouseButton::mbRight, wParam, lParam, result);
      case WM_MBUTTONDOWN:
        return Mouse(TMouseAction::maDown, TMouseButton::mbMiddle, wParam, lParam, result);
      case WM_MBUTTONUP:
        return Mouse(TMouseAction::maUp, TMouseButton::mbMiddle, wParam, lParam, result);
      case WM_MOUSEMOVE:
        if (!FTrackingLeave) {
          // Windows tells of the pointer leaving only when asked, once per entry.
          TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, FWindow, 0};
          FTrackingLeave = TrackMouseEvent(&track) != FALSE;
        }
        return Mouse(TMouseAction::maMove, TMouseButton::mbLeft, wParam, lParam, result);
      case WM_MOUSELEAVE:
        FTrackingLeave = false;
        FForm.MouseLeaveInput();
        result = 0;
        return true;
      case WM_MOUSEWHEEL: {
        // In screen coordinates, in multiples of WHEEL_DELTA (finer wheels send parts of one).
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ScreenToClient(FWindow, &at);
        FWheel += GET_WHEEL_DELTA_WPARAM(wParam);
        const int notches = FWheel / WHEEL_DELTA;
        FWheel -= notches * WHEEL_DELTA;
        if (notches != 0) {
          FForm.MouseWheelInput(ShiftFrom(GET_KEYSTATE_WPARAM(wParam)), notches, at.x, at.y);
        }
        result = 0;
        return true;
      }
      case WM_NCDESTROY:
        // The host may destroy its window, and ours with it, before it frees the form.
        FWindow = nullptr;
        ReleaseClass();
        return false;
      case WM_CAPTURECHANGED:
        // Another window took the pointer: the drag is over for the form as well.
        if (reinterpret_cast<HWND>(lParam) != FWindow) FForm.ReleaseCapture();
        result = 0;
        return true;
      default: return false;
    }
  }

 private:
  void Create() {
    AcquireClass();
    const DWORD style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (FParent ? WS_CHILD : WS_POPUP) |
                        (FForm.Visible() ? WS_VISIBLE : 0) | (FForm.Enabled() ? 0 : WS_DISABLED);
    const std::wstring caption = Wide(FForm.Caption());
    FWindow = CreateWindowExW(0, ClassName(), caption.c_str(), style, FForm.Left(), FForm.Top(),
                              FForm.Width(), FForm.Height(), FParent, nullptr, ThisModule(), this);
    if (!FWindow) {
      ReleaseClass();
      throw std::runtime_error("cannot create the form's window");
    }
    SetTimer(FWindow, kIdleTimer, kIdleMilliseconds, nullptr);
  }

  bool Mouse(TMouseAction action, TMouseButton button, WPARAM wParam, LPARAM lParam,
             LRESULT& result) {
    // Signed: a captured drag reports points left of or above the window as negative.
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    FForm.MouseInput(action, button, ShiftFrom(wParam), x, y);
    result = 0;
    return true;
  }

  void Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(FWindow, &ps);
    FForm.ComposePending();
    const TBitmap& buffer = FForm.BackBuffer();
    const TRect area =
        TRect{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom}.Intersect(
            {0, 0, buffer.Width(), buffer.Height()});
    if (!area.Empty()) {
      // Device-independent pixels are 0x00RRGGBB; the back buffer holds 0x00BBGGRR.
      FRows.resize(static_cast<std::size_t>(area.Width()) *
                   static_cast<std::size_t>(area.Height()));
      std::uint32_t* out = FRows.data();
      for (int y = area.Top; y < area.Bottom; ++y) {
        const std::uint32_t* in = buffer.Row(y) + area.Left;
        for (int x = 0; x < area.Width(); ++x) {
          const std::uint32_t c = in[x];
          *out++ = (c & 0x00FF00u) | (c & 0xFFu) << 16 | (c >> 16 & 0xFFu);
        }
      }
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      info.bmiHeader.biWidth = area.Width();
      info.bmiHeader.biHeight = -area.Height();  // top-down rows
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 32;
      info.bmiHeader.biCompression = BI_RGB;
      SetDIBitsToDevice(dc, area.Left, area.Top, static_cast<DWORD>(area.Width()),
                        static_cast<DWORD>(area.Height()), 0, 0, 0,
                        static_cast<UINT>(area.Height()), FRows.data(), &info, DIB_RGB_COLORS);
    }
    EndPaint(FWindow, &ps);
  }

  TForm& FForm;
  HWND FWindow = nullptr;
  HWND FParent = nullptr;
  bool FTrackingLeave = false;  // TrackMouseEvent asked for the pointer's leaving
  int FWheel = 0;               // the part of a wheel notch turned so far
  std::vector<std::uint32_t> FRows;
};

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* backend = reinterpret_cast<TWin32Backend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (backend) {
    // Nothing may unwind through the system's message dispatch.
    try {
      LRESULT result = 0;
      if (backend->OnMessage(message, wParam, lParam, result)) return result;
    } catch (...) {
      if (message == WM_PAINT) ValidateRect(window, nullptr);  // or WM_PAINT would repeat for ever
      return 0;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

std::unique_ptr<TWindowBackend> CreateWindowBackend(TForm& form) {
  return std::make_unique<TWin32Backend>(form);
}
