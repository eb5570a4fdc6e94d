// Unloading the library frees the editor it built only to answer the size question, and also an
// editor the host was given and left open: its window runs on the library's code, which is gone
// after the unload. Each case runs in a child process that loads and unloads the library and
// measures the heap before and after; the editor with its pictures and back buffer is far larger
// than anything else the library keeps.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "hostlib/HostExports.h"
#include "platform/headless/HeadlessWindow.h"

namespace {

enum TOutcome : int { Freed = 10, Kept = 11, StillLoaded = 12, NoHeapFigures = 13, Broken = 14 };

constexpr std::size_t kEditorBytes = 400 * 1024;  // a 560 by 285 back buffer alone is 638 400

std::size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

enum class THostSteps { LoadOnly, AskSize, AskSizeAndCreate, CreateConnectAndFreeEffect };

// In the child: one load and unload to settle the loader's own caches, then the measured one.
int MeasureUnload(THostSteps steps) {
  { TLoadedLibrary warmUp(QUORVEL_LIBRARY_PATH); }
  QuorvelHeadlessWindow window{};
  const std::size_t before = HeapInUse();
  if (before == 0) return NoHeapFigures;
  {
    TLoadedLibrary library(QUORVEL_LIBRARY_PATH);
    THostExports X(library);
    std::int32_t width = 0, height = 0;
    if (steps != THostSteps::LoadOnly && (X.GetEditorSize(&width, &height) != 0 || width != 560))
      return Broken;
    if (steps == THostSteps::AskSizeAndCreate || steps == THostSteps::CreateConnectAndFreeEffect) {
      std::intptr_t handle = 0;
      void* editor = nullptr;
      X.CreateEditor(0, reinterpret_cast<std::intptr_t>(&window), &handle, &editor);
      if (!editor || window.Embedded == nullptr) return Broken;
      if (steps == THostSteps::CreateConnectAndFreeEffect) {
        void* effect = X.CreateEffect();
        X.ConnectEditor(effect, editor);
        X.FreeEffect(effect);  // the editor stays open
        window.Pump(&window);
      }
    }
  }
  if (dlopen(QUORVEL_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD) != nullptr) return StillLoaded;
  const std::size_t after = HeapInUse();
  const bool kept = after > before + kEditorBytes;
  // A freed editor also takes itself out of the host's window: nothing there may lead into the
  // unloaded code.
  if (kept != (window.Embedded != nullptr || window.Pump != nullptr || window.Mouse != nullptr))
    return Broken;
  return kept ? Kept : Freed;
}

int InChild(THostSteps steps) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    int outcome = Broken;
    try {
      outcome = MeasureUnload(steps);
    } catch (...) {
    }
    _exit(outcome);  // no exit handlers: the kept editor's library is gone
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return Broken;
  return WEXITSTATUS(status);
}

void ExpectOutcome(THostSteps steps, TOutcome expected) {
  const int outcome = InChild(steps);
  if (outcome == NoHeapFigures) GTEST_SKIP() << "this allocator reports no heap figures";
  if (outcome == StillLoaded) GTEST_SKIP() << "the loader kept the library mapped";
  EXPECT_EQ(outcome, expected);
}

TEST(Unload, LoadingAndUnloadingAloneKeepsNothing) { ExpectOutcome(THostSteps::LoadOnly, Freed); }

TEST(Unload, FreesTheMeasuredEditorTheHostNeverGot) { ExpectOutcome(THostSteps::AskSize, Freed); }

TEST(Unload, FreesAnEditorTheHostLeftOpen) { ExpectOutcome(THostSteps::AskSizeAndCreate, Freed); }

TEST(Unload, FreesAnOpenEditorWhoseEffectWasFreed) {
  ExpectOutcome(THostSteps::CreateConnectAndFreeEffect, Freed);
}

}  // namespace
