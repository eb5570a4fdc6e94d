// A host that opens and closes effects and editors all session long: once the first round has
// built whatever is built once per process, every further round gives back all it took.
#include <gtest/gtest.h>

#include <vector>

#include "effect/ParameterTable.h"
#include "platform/headless/HeadlessWindow.h"
#include "tests/reliability/AllocationCounter.h"
#include "tests/reliability/ReliabilityHost.h"

namespace {

using namespace reliability;

// One round as a host runs it: an effect with its stream, an editor shown, turned and closed,
// some audio, the effect freed.
void HostRound(int round) {
  // The host's window outlives the editor embedded in it.
  std::vector<std::uint32_t> pixels(560 * 285);
  QuorvelHeadlessWindow window{};
  window.Width = 560;
  window.Height = 285;
  window.Pixels = pixels.data();
  TEffect effect({round % 2 == 1, static_cast<std::uint16_t>(1 + round % 2), 44100});
  std::int32_t width = 0, height = 0;
  Exports().GetEditorSize(&width, &height);
  std::intptr_t handle = 0;
  void* form = nullptr;
  Exports().CreateEditor(0, reinterpret_cast<std::intptr_t>(&window), &handle, &form);
  if (form != nullptr) Exports().ConnectEditor(effect.Handle(), form);
  if (window.Pump != nullptr) window.Pump(&window);
  if (window.Mouse != nullptr) {
    window.Mouse(&window, QUORVEL_MOUSE_DOWN, QUORVEL_BUTTON_LEFT, 70, 120);
    window.Mouse(&window, QUORVEL_MOUSE_MOVE, QUORVEL_BUTTON_LEFT, 90 + round, 60);
    window.Mouse(&window, QUORVEL_MOUSE_UP, QUORVEL_BUTTON_LEFT, 90 + round, 60);
    window.Pump(&window);
  }
  effect.Set(piDepth, 0.1f * static_cast<float>(round % 10));
  const std::int32_t frames = 1024;
  // Room for either sample width: stereo float in, stereo float out.
  std::vector<float> in(2 * frames, 0.01f), out(2 * frames);
  effect.Transform(in.data(), frames, out.data());
  Exports().FocusEditor(effect.Handle());
  // The effect's destructor destroys the editor, then frees the effect.
}

TEST(LifecycleHeapTest, EffectsAndEditorsOpenedAndClosedGiveBackTheirMemory) {
  HostRound(0);
  HostRound(1);
  const std::int64_t settled = heapcount::LiveBytes();
  for (int round = 2; round < 40; ++round) HostRound(round);
  EXPECT_EQ(heapcount::LiveBytes(), settled);
}

}  // namespace
