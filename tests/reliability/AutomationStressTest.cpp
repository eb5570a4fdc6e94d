// Automation with the editor open: one thread processes audio, one sets every parameter at a high
// rate, and the editor's own thread opens the editor, pumps it, clicks and drags on it, and closes
// and reopens it now and then. Run under ThreadSanitizer as well: no race may be reported, no
// output sample may be anything but finite, and the editor's thread must still show the host's
// last change at the end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "effect/ParameterTable.h"
#include "tests/hosting/EditorHostWindow.h"
#include "tests/reliability/ReliabilityHost.h"

namespace {

using namespace reliability;
using namespace std::chrono_literals;

constexpr auto RunTime = 1500ms;
constexpr std::int32_t Frames = 512;

struct TCounts {
  std::atomic<std::int64_t> Buffers{0}, NonFinite{0}, Changes{0}, EditorSteps{0}, Reopened{0};
};

void Audio(TEffect& effect, const std::atomic<bool>& stop, TCounts& counts) {
  const std::vector<float>& bass = BassLoop();
  std::vector<float> in(2 * Frames), out(2 * Frames);
  for (std::size_t b = 0; !stop.load(std::memory_order_relaxed); ++b) {
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = bass[(b * in.size() + i) % bass.size()];
    effect.Transform(in.data(), Frames, out.data());
    for (float s : out) counts.NonFinite += !std::isfinite(s);
    ++counts.Buffers;
  }
}

// Every parameter in turn, as fast as the calls go, with a pause now and then.
void Automation(TEffect& effect, const std::atomic<bool>& stop, TCounts& counts) {
  std::mt19937 rng(77);
  std::uniform_real_distribution<float> value(-0.25f, 1.25f);
  for (std::int32_t i = 0; !stop.load(std::memory_order_relaxed); ++i) {
    const std::int32_t index = i % QuorvelParamCount;
    effect.Set(index, value(rng));
    ++counts.Changes;
    if (i % 64 == 0) std::this_thread::yield();
  }
}

// The editor's thread owns the host's window and everything done to the editor.
class TEditorThread {
 public:
  explicit TEditorThread(void* effect) : FEffect(effect) {}

  void Run(const std::atomic<bool>& stop, TCounts& counts) {
    hosting_test::TEditorHostWindow host;
    if (!host.Usable()) {
      LoopDone = true;
      LoopDone.notify_all();
      return;
    }
    std::mt19937 rng(5);
    Open(host);
    for (int step = 0; !stop.load(std::memory_order_relaxed); ++step) {
      if (step % 50 == 49) {
        Exports().DestroyEditor(FEffect);
        Open(host);
        ++counts.Reopened;
      }
      host.Idle();
      const int x = static_cast<int>(rng() % 560), y = static_cast<int>(rng() % 285);
      host.Drag(x, y, x + static_cast<int>(rng() % 40), y - static_cast<int>(rng() % 40), 2);
      if (step % 8 == 0) Exports().FocusEditor(FEffect);
      ++counts.EditorSteps;
    }
    // The host's last change, made after the others stopped (this thread's steps too: a change
    // made while the editor is closed is shown by the next connection, which writes nothing
    // back), still reaches the editor.
    LoopDone = true;
    LoopDone.notify_all();
    Final.wait(false);
    for (int i = 0; i < 200 && Exports().GetParameter(FEffect, piHiFi) != 0.0f; ++i) {
      host.Idle();
      std::this_thread::sleep_for(10ms);
    }
    FinalShown = Exports().GetParameter(FEffect, piHiFi) == 0.0f;
    Exports().DestroyEditor(FEffect);
  }

  std::atomic<bool> LoopDone{false};
  std::atomic<bool> Final{false};
  bool FinalShown = false;

 private:
  void Open(hosting_test::TEditorHostWindow& host) {
    std::intptr_t handle = 0;
    void* form = nullptr;
    Exports().CreateEditor(0, host.Parent(), &handle, &form);
    if (form != nullptr) Exports().ConnectEditor(FEffect, form);
  }

  void* FEffect;
};

TEST(AutomationStressTest, EveryParameterAutomatedWhileTheEditorIsUsedOnItsOwnThread) {
  TEffect effect({false, 2, 44100});
  std::atomic<bool> stop{false};
  TCounts counts;
  TEditorThread editor(effect.Handle());
  {
    std::thread editorThread([&] { editor.Run(stop, counts); });
    std::thread audio(Audio, std::ref(effect), std::cref(stop), std::ref(counts));
    std::thread automation(Automation, std::ref(effect), std::cref(stop), std::ref(counts));
    std::this_thread::sleep_for(RunTime);
    stop = true;
    audio.join();
    automation.join();
    editor.LoopDone.wait(false);
    std::thread([&] { effect.Set(piHiFi, 0.2f); }).join();
    editor.Final = true;
    editor.Final.notify_all();
    editorThread.join();
  }
  EXPECT_EQ(counts.NonFinite.load(), 0);
  EXPECT_GT(counts.Buffers.load(), 0);
  EXPECT_GT(counts.Changes.load(), 0);
  if (counts.EditorSteps.load() == 0) GTEST_SKIP() << "no display for real windows";
  EXPECT_TRUE(editor.FinalShown) << "the editor's thread never showed the host's last change";
  std::printf(
      "automation stress: %lld buffers, %lld parameter changes, %lld editor steps, %lld "
      "reopenings\n",
      static_cast<long long>(counts.Buffers.load()), static_cast<long long>(counts.Changes.load()),
      static_cast<long long>(counts.EditorSteps.load()),
      static_cast<long long>(counts.Reopened.load()));
}

}  // namespace
