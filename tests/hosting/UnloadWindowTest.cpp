// Windows: a library unloaded while the host still has editors open takes their windows with it,
// whichever thread owns them; messages that reach such a window afterwards find nothing of the
// unloaded code. Alone in its process, so that the unload really unmaps the library.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/hosting/EditorHostWindow.h"
#include "hostlib/HostExports.h"

namespace {

using namespace std::chrono_literals;
using hosting_test::TEditorHostWindow;

// An open editor, connected to an effect the host then freed, in the host's window.
HWND OpenEditor(THostExports& X, TEditorHostWindow& host) {
  void* effect = X.CreateEffect();
  std::intptr_t handle = 0;
  void* editor = nullptr;
  X.CreateEditor(0, host.Parent(), &handle, &editor);
  if (editor != nullptr) X.ConnectEditor(effect, editor);
  X.FreeEffect(effect);
  return reinterpret_cast<HWND>(handle);
}

// Mouse input and a repaint for where the editor was, taken by the calling thread.
void Poke(HWND window, TEditorHostWindow& host) {
  PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
  PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
  InvalidateRect(window, nullptr, FALSE);
  for (int i = 0; i < 10; ++i) {
    host.Idle();
    std::this_thread::sleep_for(5ms);
  }
}

TEST(UnloadWindow, EditorsOpenOnEveryThreadGoWithTheLibrary) {
  TEditorHostWindow host;
  if (!host.Usable()) GTEST_SKIP() << "no display for real windows";
  std::atomic<HWND> otherWindow{nullptr};
  std::atomic<bool> unloaded{false}, otherGone{false};
  HWND window = nullptr;
  std::thread other;
  {
    TLoadedLibrary library(QUORVEL_LIBRARY_PATH);
    THostExports X(library);
    window = OpenEditor(X, host);
    ASSERT_TRUE(IsWindow(window));
    // A second host window and editor, owned by a thread that keeps taking its messages.
    other = std::thread([&] {
      TEditorHostWindow otherHost;
      otherWindow = OpenEditor(X, otherHost);
      while (!unloaded) std::this_thread::sleep_for(1ms);  // no library code runs here meanwhile
      Poke(otherWindow, otherHost);
      for (int i = 0; i < 100 && IsWindow(otherWindow); ++i) Poke(otherWindow, otherHost);
      otherGone = !IsWindow(otherWindow);
    });
    while (otherWindow.load() == nullptr) std::this_thread::sleep_for(1ms);
    host.Refresh();
  }
  if (GetModuleHandleW(L"QuorvelX.dll") != nullptr) {
    unloaded = true;
    other.join();
    GTEST_SKIP() << "the library stayed loaded";
  }
  unloaded = true;
  EXPECT_FALSE(IsWindow(window)) << "the editor's window outlived the library";
  EXPECT_EQ(host.EmbeddedWindow(), 0);
  Poke(window, host);
  other.join();
  EXPECT_TRUE(otherGone) << "the other thread's editor window outlived the library";
}

}  // namespace
