/*
 * Plays the part of a plug-in host's window and its user. Messages posted to windows of this
 * thread wait until Pump dispatches them, so DragKnob relies on the pump it is given to deliver
 * each step. Shown copies a window's pixels for Colours to count the distinct values. Failed
 * checks add up in one counter for the whole process.
 */
#include "tests/support/Win32EditorHost.h"

#include <cmath>
#include <set>

namespace win32_host {
namespace {

int FailureCount = 0;

LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }

// A named callback, so that it has the calling convention the 32-bit API asks for.
BOOL CALLBACK CollectChild(HWND child, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
  return TRUE;
}

}  // namespace

void Check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
  std::fflush(stdout);
  if (!ok) ++FailureCount;
}
int Failures() { return FailureCount; }

HWND CreateHostWindow(WNDPROC procedure, const wchar_t* className, const wchar_t* title) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = className;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // The class stays registered, and registering its name again fails, so a second call with the
  // same name returns null.
  if (RegisterClassW(&windowClass) == 0) return nullptr;
  RECT frame{0, 0, EditorWidth + 40, EditorHeight + 40};
  // Grows the client size by the borders and title bar; left and top may become negative, hence
  // the differences below.
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  return CreateWindowExW(0, className, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                         40, 30, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                         nullptr, windowClass.hInstance, nullptr);
}

void Pump(DWORD milliseconds, const std::function<void()>& between) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (between) between();
    // Unsigned subtraction stays right when the tick count wraps to 0: from 0xFFFFFFF0 to 0x10
    // gives 32 ms. A wait of 0 still gets one round of messages and one call of between.
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= milliseconds) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - elapsed, QS_ALLINPUT);
  }
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

std::vector<std::uint32_t> Shown(HWND window) {
  HDC screen = GetDC(window);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, EditorWidth, EditorHeight);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, EditorWidth, EditorHeight, screen, 0, 0, SRCCOPY);
  // GetDIBits requires that the bitmap is not selected into a device context, so the old one goes
  // back first.
  SelectObject(memory, old);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = EditorWidth;
  // A negative height asks for the top row first, so pixel (x, y) is at y * EditorWidth + x.
  info.bmiHeader.biHeight = -EditorHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint32_t> pixels(std::size_t(EditorWidth) * EditorHeight);
  GetDIBits(memory, bitmap, 0, EditorHeight, pixels.data(), &info, DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, screen);
  return pixels;
}

std::size_t Colours(const std::vector<std::uint32_t>& pixels) {
  return std::set<std::uint32_t>(pixels.begin(), pixels.end()).size();
}

void DragKnob(HWND editor, int x, int y, const std::function<void(DWORD)>& pump, bool release) {
  constexpr int Steps = 8;
  constexpr double Radius = 25;
  PostMessageW(editor, WM_MOUSEMOVE, 0, Point(x, y - int(Radius)));
  PostMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, Point(x, y - int(Radius)));
  pump(80);
  for (int step = 1; step <= Steps; ++step) {
    // A quarter turn in eight steps from above the centre: step 4 is 45 degrees, at (x + 18, y -
    // 18), and step 8 ends at (x + 25, y).
    const double angle = 1.5707963267948966 * step / Steps;
    PostMessageW(editor, WM_MOUSEMOVE, MK_LBUTTON,
                 Point(x + int(std::lround(Radius * std::sin(angle))),
                       y - int(std::lround(Radius * std::cos(angle)))));
    pump(50);
  }
  if (!release) return;
  PostMessageW(editor, WM_LBUTTONUP, 0, Point(x + int(Radius), y));
  pump(150);
}

}  // namespace win32_host
