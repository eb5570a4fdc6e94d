// The form's real window under Windows (wine with a display in the test runs): a child of the
// host's window, painted from the back buffer, mouse messages routed with capture.
#ifdef _WIN32
#include <windows.h>

#include <gtest/gtest.h>

#include "FormProbe.h"

namespace {

using probe::TEvent;

// Handles what is queued and returns without waiting. The limit of 50 keeps a window that goes on
// posting messages from holding up the test.
void PumpMessages() {
  MSG msg;
  for (int i = 0; i < 50 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Packs a position as mouse messages carry it, in two signed 16-bit halves: -5 travels as 0xFFFB,
// and the receiver has to restore the sign.
LPARAM Point(int x, int y) {
  return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)),
                    static_cast<WORD>(static_cast<short>(y)));
}

// Each case gets a new form, 60 by 40, embedded in the one host window they share, so a case must
// leave no capture or other state on the host.
class Win32Window : public ::testing::Test {
 protected:
  // One host window for all cases: under wine, destroying a shown top-level window takes seconds.
  static void SetUpTestSuite() {
    // WS_CLIPCHILDREN keeps the host from painting over the embedded form. Without a display the
    // call can fail, and the null handle makes each case skip.
    host = CreateWindowExW(0, L"STATIC", L"Quorvel test host",
                           WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200, 150,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  static void TearDownTestSuite() {
    if (host) DestroyWindow(host);
    host = nullptr;
  }

  void SetUp() override {
    if (!host) GTEST_SKIP() << "no display for real windows";
    probe::Sized(form, 60, 40, clBlue);
    knob = probe::Add(form, log, "knob", {10, 10, 30, 30}, clRed);
    // The form is embedded and placed while hidden and shown only when it is in position.
    form.SetVisible(false);
    form.SetParentWindow(reinterpret_cast<std::intptr_t>(host));
    form.SetTop(0);
    form.SetLeft(0);
    form.SetVisible(true);
    window = reinterpret_cast<HWND>(form.Handle());
    // Handles what creating and showing the window left in the queue, before the case begins.
    PumpMessages();
  }
  static inline HWND host = nullptr;
  TForm form{nullptr};
  HWND window = nullptr;
  std::vector<TEvent> log;
  probe::TProbe* knob = nullptr;
};

TEST_F(Win32Window, FormWindowIsAVisibleChildAtTheHostsOrigin) {
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetParent(window), host);
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  EXPECT_TRUE(style & WS_CHILD);
  EXPECT_TRUE(style & WS_CLIPCHILDREN);
  EXPECT_TRUE(style & WS_CLIPSIBLINGS);
  EXPECT_TRUE(IsWindowVisible(window));
  RECT r;
  GetWindowRect(window, &r);
  POINT origin{0, 0};
  // GetWindowRect answers in screen coordinates, so the host's client origin is converted to the
  // same system.
  ClientToScreen(host, &origin);
  EXPECT_EQ(r.left, origin.x);
  EXPECT_EQ(r.top, origin.y);
  // The outer size equals the client size, so the window has no frame.
  EXPECT_EQ(r.right - r.left, 60);
  EXPECT_EQ(r.bottom - r.top, 40);
  EXPECT_EQ(form.Handle(), reinterpret_cast<std::intptr_t>(window)) << "one window, made once";
}

TEST_F(Win32Window, PaintsFromTheBackBuffer) {
  // Paints at once if anything is invalid, so that the pixels can be read without pumping
  // messages.
  UpdateWindow(window);
  HDC dc = GetDC(window);
  EXPECT_EQ(GetPixel(dc, 2, 2), clBlue);
  EXPECT_EQ(GetPixel(dc, 15, 15), clRed);
  knob->SetFill(clLime);  // a deferred repaint
  UpdateWindow(window);
  EXPECT_EQ(GetPixel(dc, 15, 15), clLime);
  ReleaseDC(window, dc);
}

TEST_F(Win32Window, LeftDragCapturesThePointerForThePressedControl) {
  // SendMessageW returns only after the window has handled the message, so the state can be
  // checked straight away.
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, Point(15, 15));
  EXPECT_EQ(GetCapture(), window);
  // The point lies outside the 60 by 40 window. The knob's corner is at (10,10), so it should see
  // (-15,90).
  SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, Point(-5, 100));
  SendMessageW(window, WM_LBUTTONUP, 0, Point(-5, 100));
  EXPECT_EQ(GetCapture(), nullptr);
  ASSERT_EQ(log.size() >= 3, true);
  std::vector<TEvent> mouse;
  // The knob logs its paints into the same log, at moments that do not matter here.
  for (const TEvent& e : log)
    if (e.What != "paint") mouse.push_back(e);
  ASSERT_EQ(mouse.size(), 3u);
  EXPECT_EQ(mouse[0].What, "down");
  EXPECT_EQ(mouse[1].What, "move");
  EXPECT_EQ(mouse[1].X, -15) << "negative window coordinates survive";
  EXPECT_EQ(mouse[1].Y, 90);
  EXPECT_EQ(mouse[2].What, "up");
}

TEST_F(Win32Window, CaptureTakenByAnotherWindowEndsTheDrag) {
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, Point(15, 15));
  EXPECT_EQ(form.CaptureControl(), knob);
  // Windows tells the window that loses the capture, and the form must then let go of the knob as
  // well.
  SetCapture(host);
  EXPECT_EQ(form.CaptureControl(), nullptr);
  // Gives up the host's capture, which would otherwise last into the next case.
  ReleaseCapture();
}

TEST_F(Win32Window, DisabledOrHiddenFormWindowFollowsTheForm) {
  form.SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(window));
  form.SetEnabled(true);
  EXPECT_TRUE(IsWindowEnabled(window));
  form.SetVisible(false);
  EXPECT_FALSE(IsWindowVisible(window));
}

TEST_F(Win32Window, FreeingTheFormDestroysItsWindow) {
  {
    TForm second(nullptr);
    second.SetParentWindow(reinterpret_cast<std::intptr_t>(host));
    second.SetBounds(0, 0, 10, 10);
    second.SetVisible(true);
    const HWND w = reinterpret_cast<HWND>(second.Handle());
    ASSERT_TRUE(IsWindow(w));
    // Keeps the handle's value beyond the block, where w and the form are gone.
    window = w;
  }
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(Win32Window, WindowMadeBeforeItHasAParentBecomesAChildWhenEmbedded) {
  TForm early(nullptr);
  early.SetBounds(0, 0, 10, 10);
  // Asking for the handle creates the window even without a parent; it stays hidden.
  const HWND w = reinterpret_cast<HWND>(early.Handle());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GetParent(w), nullptr);
  EXPECT_FALSE(IsWindowVisible(w));
  early.SetParentWindow(reinterpret_cast<std::intptr_t>(host));
  EXPECT_EQ(GetParent(w), host);
  const LONG_PTR style = GetWindowLongPtrW(w, GWL_STYLE);
  EXPECT_TRUE(style & WS_CHILD);
  // A window may not be both popup and child, so embedding has to clear one style and set the
  // other.
  EXPECT_FALSE(style & WS_POPUP);
  // The same window is moved under the host, not replaced, so a handle fetched earlier stays
  // valid.
  EXPECT_EQ(early.Handle(), reinterpret_cast<std::intptr_t>(w));
}

TEST_F(Win32Window, HostDestroyingItsWindowFirstLeavesTheFormSafe) {
  const HWND inner = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, host,
                                     nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(inner, nullptr);
  TForm second(nullptr);
  second.SetParentWindow(reinterpret_cast<std::intptr_t>(inner));
  second.SetBounds(0, 0, 10, 10);
  second.SetVisible(true);
  ASSERT_TRUE(second.HandleAllocated());
  // Destroying a window destroys its children too, so the form loses its window without having
  // asked for it.
  DestroyWindow(inner);
  EXPECT_FALSE(second.HandleAllocated());
  // With no window left, both calls must simply return, and so must the form's destructor at the
  // end of the case.
  second.InvalidateRect(second.ClientRect());
  second.Update();
}

}  // namespace
#endif
