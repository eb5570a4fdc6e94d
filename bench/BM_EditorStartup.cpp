// What a host waits for when it opens the editor: DelphiCreateEditor through the loaded library
// into an in-memory parent window, and the first composed frame out of it. Three times: in a
// library loaded once, as a host keeps it, where every form finds what the process already holds;
// as the first editor of a freshly loaded library, which does that work; and the whole way a host
// goes the first time, from loading the library through asking the editor's size (which builds
// the form it then hands out) to the first frame. Target: the first two within 5 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/headless/HeadlessWindow.h"
#include "hostlib/HostExports.h"

namespace {

struct THost {
  TLoadedLibrary Library{QUORVEL_LIBRARY_PATH};
  THostExports X{Library};
  std::vector<std::uint32_t> Pixels = std::vector<std::uint32_t>(560 * 285);
  QuorvelHeadlessWindow Window{};
  void* Effect = X.CreateEffect();

  THost() {
    Window.Width = 560;
    Window.Height = 285;
    Window.Pixels = Pixels.data();
  }
  ~THost() { X.FreeEffect(Effect); }

  void OpenAndShow() {
    std::intptr_t handle = 0;
    void* editor = nullptr;
    X.CreateEditor(0, reinterpret_cast<std::intptr_t>(&Window), &handle, &editor);
    Window.Pump(&Window);
    Editor = editor;
  }
  // The host gives an editor back through the effect it connected it to.
  void Close() {
    X.ConnectEditor(Effect, Editor);
    X.DestroyEditor(Effect);
  }
  void* Editor = nullptr;
};

void BM_CreateEditorFirstFrame(benchmark::State& state) {
  THost host;
  for (auto _ : state) {
    host.OpenAndShow();
    benchmark::DoNotOptimize(host.Pixels.data());
    state.PauseTiming();
    host.Close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateEditorFirstFrame)->Unit(benchmark::kMillisecond);

void BM_FirstEditorAfterLoad(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      THost host;
      state.ResumeTiming();
      host.OpenAndShow();
      benchmark::DoNotOptimize(host.Pixels.data());
      state.PauseTiming();
      host.Close();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstEditorAfterLoad)->Unit(benchmark::kMillisecond);

void BM_LoadSizeAndFirstEditor(benchmark::State& state) {
  for (auto _ : state) {
    {
      THost host;
      std::int32_t width = 0, height = 0;
      host.X.GetEditorSize(&width, &height);
      host.OpenAndShow();
      benchmark::DoNotOptimize(host.Pixels.data());
      state.PauseTiming();
      host.Close();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadSizeAndFirstEditor)->Unit(benchmark::kMillisecond);

}  // namespace
