// A small plug-in host for the editor under wine: loads the library, opens a top-level window of
// the editor's size, embeds the editor in it, connects it to an effect and pumps messages. A
// driver talks to it through standard input and output, one line each way:
//   get I      -> "I VALUE"        the effect's parameter I
//   set I V    -> "ok"             the host sets parameter I (the editor follows)
//   sync       -> "ok"             paints whatever the editor has pending
//   focus      -> "ok"             the host asks for a repaint
//   quit       -> "bye"            destroys editor, effect and window, unloads the library, says
//                                  "ended" and ends
// At start it prints "ready WIDTH HEIGHT" once the editor is on screen; it fails with a message
// and exit code 2 when the window or the editor cannot be made, and ends itself after a time
// limit so that a lost driver never leaves it running.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "hostlib/HostExports.h"
#include "plugin/WaveFormat.h"

namespace {

constexpr UINT WM_COMMAND_LINE = WM_APP + 1;
constexpr UINT WM_INPUT_ENDED = WM_APP + 2;
constexpr UINT_PTR kLifetimeTimer = 1;

struct THost {
  THostExports* X = nullptr;
  void* Effect = nullptr;
  HWND Window = nullptr;
  HWND Editor = nullptr;
  HANDLE Answered = nullptr;  // set after each command's answer is out
};
THost host;

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "editor host: %s\n", why.c_str());
  std::fflush(stderr);
  std::exit(2);
}

void Paint() {
  if (host.Editor) UpdateWindow(host.Editor);
  GdiFlush();
}

void Shutdown() {
  host.X->DestroyEditor(host.Effect);
  host.X->FreeEffect(host.Effect);
  host.Effect = nullptr;
  host.Editor = nullptr;
  DestroyWindow(host.Window);
}

// Runs one driver line on the window's thread, where the editor lives.
void Run(const std::string& line) {
  std::istringstream in(line);
  std::string word;
  in >> word;
  if (word == "get") {
    int index = 0;
    in >> index;
    char text[64];
    std::snprintf(text, sizeof text, "%d %.9g", index,
                  static_cast<double>(host.X->GetParameter(host.Effect, index)));
    Say(text);
  } else if (word == "set") {
    int index = 0;
    float value = 0;
    in >> index >> value;
    host.X->SetParameter(host.Effect, index, value);
    Paint();
    Say("ok");
  } else if (word == "sync") {
    Paint();
    Say("ok");
  } else if (word == "focus") {
    host.X->FocusEditor(host.Effect);
    Paint();
    Say("ok");
  } else if (word == "quit") {
    Say("bye");
    Shutdown();
  } else {
    Say("error unknown command '" + word + "'");
  }
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND_LINE: {
      std::unique_ptr<std::string> line(reinterpret_cast<std::string*>(lParam));
      Run(*line);
      SetEvent(host.Answered);
      return 0;
    }
    case WM_INPUT_ENDED:
      if (host.Effect) Shutdown();
      return 0;
    case WM_TIMER:
      if (wParam == kLifetimeTimer) Fail("time limit reached, ending");
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

// Standard input, read on its own thread; each line waits for its answer before the next. After
// "quit" the thread goes on reading until the process ends: a thread ending while its process
// does is a race wine 8 can lose with a segmentation fault.
void ReadCommands(HWND window) {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    ResetEvent(host.Answered);
    if (!PostMessageW(window, WM_COMMAND_LINE, 0, reinterpret_cast<LPARAM>(new std::string(line))))
      return;
    if (WaitForSingleObject(host.Answered, 30000) != WAIT_OBJECT_0) return;
  }
  PostMessageW(window, WM_INPUT_ENDED, 0, 0);
}

struct TOptions {
  std::string Library;
  std::wstring Title = L"Quorvel editor host";
  int X = 40, Y = 30;
  int Seconds = 300;
};

TOptions ParseOptions(int argc, char** argv) {
  TOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--title" && more) {
      const std::string t = argv[++i];
      o.Title.assign(t.begin(), t.end());
    } else if (a == "--at" && i + 2 < argc) {
      o.X = std::atoi(argv[++i]);
      o.Y = std::atoi(argv[++i]);
    } else if (a == "--seconds" && more) {
      o.Seconds = std::atoi(argv[++i]);
    } else if (o.Library.empty()) {
      o.Library = a;
    } else {
      Fail("unexpected argument " + a);
    }
  }
  if (o.Library.empty())
    Fail("usage: quorvel_editor_host LIBRARY [--title T] [--at X Y] [--seconds N]");
  return o;
}

// Runs the host until its window is gone; the library is unloaded on return.
void RunHost(const TOptions& options) {
  TLoadedLibrary library(options.Library);
  THostExports exports(library);
  host.X = &exports;
  host.Answered = CreateEventW(nullptr, TRUE, FALSE, nullptr);

  std::int32_t width = 0, height = 0;
  exports.GetEditorSize(&width, &height);
  if (width <= 0 || height <= 0) Fail("the library reports no editor size");

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = L"QuorvelEditorHost";
  if (!RegisterClassExW(&wc)) Fail("cannot register the window class");
  // No frame: the window's client area is the editor's place, at a known spot on the screen.
  host.Window =
      CreateWindowExW(0, wc.lpszClassName, options.Title.c_str(), WS_POPUP | WS_CLIPCHILDREN,
                      options.X, options.Y, width, height, nullptr, nullptr, wc.hInstance, nullptr);
  if (!host.Window) Fail("cannot create the host window (is there a display?)");

  host.Effect = exports.CreateEffect();
  if (!host.Effect) Fail("the library made no effect");
  const TWaveFormat format = Float32(2);
  exports.SetInputFormat(host.Effect, format.data());
  exports.SetOutputFormat(host.Effect, format.data());

  std::intptr_t editorWindow = 0;
  void* editor = nullptr;
  exports.CreateEditor(0, reinterpret_cast<std::intptr_t>(host.Window), &editorWindow, &editor);
  if (!editor || !editorWindow) Fail("the library made no editor");
  host.Editor = reinterpret_cast<HWND>(editorWindow);
  exports.ConnectEditor(host.Effect, editor);

  ShowWindow(host.Window, SW_SHOWNOACTIVATE);
  UpdateWindow(host.Window);
  Paint();
  SetTimer(host.Window, kLifetimeTimer, static_cast<UINT>(options.Seconds) * 1000u, nullptr);
  Say("ready " + std::to_string(width) + " " + std::to_string(height));

  std::thread reader(ReadCommands, host.Window);
  reader.detach();  // blocked in a read when input never ends; the process ends without it

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  host.X = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const TOptions options = ParseOptions(argc, argv);
  try {
    RunHost(options);
  } catch (const std::exception& e) {
    Fail(e.what());
  }
  // Everything of the library's, its unloading included, is over: what follows is the system's
  // own process exit, which the driver tells apart by this line.
  Say("ended");
  // The reader may still sit in a read: end the process without waiting for it.
  ExitProcess(0);
}
