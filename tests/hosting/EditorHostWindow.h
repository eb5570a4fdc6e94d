#pragma once
// The host's side of an embedded editor in the tests: a parent window to embed into, mouse input
// at points of that window, and its pixels. Linux: the in-memory window of the headless backend.
// Windows: a real top-level window; input goes to the editor's window as mouse messages and the
// pixels are read back from the screen.
#include <cstdint>
#include <stdexcept>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include "platform/headless/HeadlessWindow.h"
#endif

namespace hosting_test {

// One pixel as (red, green, blue).
struct TRgb {
  int R = 0, G = 0, B = 0;
};

class TEditorHostWindow {
 public:
  static constexpr int Width = 600;
  static constexpr int Height = 320;

  TEditorHostWindow() {
#if defined(_WIN32)
    FWindow = CreateWindowExW(0, L"STATIC", L"Quorvel editor test host",
                              WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, Width, Height, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
#else
    FPixels.assign(static_cast<std::size_t>(Width) * Height, 0);
    FWindow.Width = Width;
    FWindow.Height = Height;
    FWindow.Pixels = FPixels.data();
#endif
  }
  ~TEditorHostWindow() {
#if defined(_WIN32)
    if (FWindow) DestroyWindow(FWindow);
#endif
  }
  TEditorHostWindow(const TEditorHostWindow&) = delete;
  TEditorHostWindow& operator=(const TEditorHostWindow&) = delete;

  // False where real windows cannot be made (no display).
  bool Usable() const {
#if defined(_WIN32)
    return FWindow != nullptr;
#else
    return true;
#endif
  }

  std::intptr_t Parent() {
#if defined(_WIN32)
    return reinterpret_cast<std::intptr_t>(FWindow);
#else
    return reinterpret_cast<std::intptr_t>(&FWindow);
#endif
  }

  // The editor's window as the host sees it embedded (0 when none).
  std::intptr_t EmbeddedWindow() const {
#if defined(_WIN32)
    return reinterpret_cast<std::intptr_t>(GetWindow(FWindow, GW_CHILD));
#else
    return reinterpret_cast<std::intptr_t>(FWindow.Embedded);
#endif
  }

  void Press(int x, int y) { Mouse(0, x, y); }
  void MoveTo(int x, int y) { Mouse(1, x, y); }
  void Release(int x, int y) { Mouse(2, x, y); }
  void Click(int x, int y) {
    Press(x, y);
    Release(x, y);
  }
  void Drag(int fromX, int fromY, int toX, int toY, int steps = 8) {
    Press(fromX, fromY);
    for (int i = 1; i <= steps; ++i)
      MoveTo(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
    Release(toX, toY);
  }

  // Gives the editor's thread (the caller) its turn without reading pixels: the window's messages
  // on Windows, the host's pump of the headless window.
  void Idle() {
#if defined(_WIN32)
    PumpMessages();
#else
    if (FWindow.Pump) FWindow.Pump(&FWindow);
#endif
  }

  // Brings what the editor has pending to the window and reads the window's pixels back.
  void Refresh() {
#if defined(_WIN32)
    PumpMessages();
    if (HWND editor = GetWindow(FWindow, GW_CHILD)) UpdateWindow(editor);
    GdiFlush();
    FPixels.assign(static_cast<std::size_t>(Width) * Height, 0);
    HDC screen = GetDC(FWindow);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = Width;
    info.bmiHeader.biHeight = -Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, Width, Height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* rows = static_cast<const std::uint32_t*>(bits);
    for (std::size_t i = 0; i < FPixels.size(); ++i) {
      const std::uint32_t c = rows[i];  // 0x00RRGGBB
      FPixels[i] = (c & 0x00FF00u) | (c & 0xFFu) << 16 | (c >> 16 & 0xFFu);
    }
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(FWindow, screen);
#else
    if (!FWindow.Pump) throw std::runtime_error("no editor embedded");
    FWindow.Pump(&FWindow);
#endif
  }

  // Pixels as 0x00BBGGRR, rows top to bottom, as of the last Refresh.
  const std::vector<std::uint32_t>& Pixels() const { return FPixels; }
  TRgb At(int x, int y) const {
    const std::uint32_t c = FPixels.at(static_cast<std::size_t>(y) * Width + x);
    return {static_cast<int>(c & 0xFF), static_cast<int>(c >> 8 & 0xFF),
            static_cast<int>(c >> 16 & 0xFF)};
  }

 private:
  void Mouse(int action, int x, int y) {
#if defined(_WIN32)
    HWND editor = GetWindow(FWindow, GW_CHILD);
    if (!editor) throw std::runtime_error("no editor embedded");
    static constexpr UINT messages[] = {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP};
    const WPARAM keys = action == 2 ? 0 : MK_LBUTTON;
    SendMessageW(editor, messages[action], keys,
                 MAKELPARAM(static_cast<WORD>(static_cast<short>(x)),
                            static_cast<WORD>(static_cast<short>(y))));
    PumpMessages();
#else
    if (!FWindow.Mouse) throw std::runtime_error("no editor embedded");
    FWindow.Mouse(&FWindow, action, QUORVEL_BUTTON_LEFT, x, y);
#endif
  }

#if defined(_WIN32)
  static void PumpMessages() {
    MSG msg;
    for (int i = 0; i < 200 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  HWND FWindow = nullptr;
#else
  QuorvelHeadlessWindow FWindow{};
#endif
  std::vector<std::uint32_t> FPixels;
};

}  // namespace hosting_test
