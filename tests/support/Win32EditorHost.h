#pragma once
// What the Windows editor proofs' hosts share: one line a check, the host's top-level window, its
// message loop, the child windows in it, the pixels a window shows, and a knob dragged by mouse
// messages as a user's drag goes.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace win32_host {

inline constexpr int EditorWidth = 560;
inline constexpr int EditorHeight = 285;

// Prints "ok: what" or "FAIL: what"; Failures() counts the latter.
void Check(bool ok, const std::string& what);
int Failures();

template <typename... TValues>
std::string Text(const char* format, TValues... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// A visible top-level window with room for the editor, of a class registered here.
HWND CreateHostWindow(WNDPROC procedure, const wchar_t* className, const wchar_t* title);

// Runs the message loop for a while, calling `between` after each round of messages, as a host's
// main thread serves its other work between them.
void Pump(DWORD milliseconds, const std::function<void()>& between = {});

std::vector<HWND> Children(HWND parent);
// What the window shows, as pixels of the editor's size, and how many colours they hold (the
// editor's face has many, an unpainted window one).
std::vector<std::uint32_t> Shown(HWND window);
std::size_t Colours(const std::vector<std::uint32_t>& pixels);

// A press above the knob's centre (x, y), and a drag from there clockwise round to the right of
// it (the knob follows the pointer's angle), with `pump` running the message loop between its
// steps; released unless told not to.
void DragKnob(HWND editor, int x, int y, const std::function<void(DWORD)>& pump,
              bool release = true);

}  // namespace win32_host
