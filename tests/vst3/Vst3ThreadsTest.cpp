// 64 instances of the plug-in in 64 threads at once, each with its own layout and block size,
// each sounding as the library does. A suite of its own, labelled threads, for the ThreadSanitizer
// stage.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "effect/ParameterTable.h"
#include "tests/vst3/Vst3Host.h"
#include "tests/vst3/Vst3Reference.h"

namespace {

using namespace vst3test;

TEST(Vst3Threads, SixtyFourInstancesInSixtyFourThreads) {
  const std::vector<float> in = Bass(6000);
  const std::vector<TChange> changes = {{0, piDepth, 80}, {2500, piMix, 40}, {4100, ProgramId, 3}};
  const TStereo want = LibraryRender(in, changes);
  std::vector<int> same(64, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 64; ++t) {
    threads.emplace_back([&, t] {
      TPlugin plugin({.Stereo = t % 2 == 1});
      const std::uint32_t blocks[] = {std::uint32_t(64 + 37 * t)};
      same[std::size_t(t)] =
          plugin.Run(in, t % 2 == 1 ? std::span<const float>(in) : std::span<const float>(), blocks,
                     changes) == want;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(same, std::vector<int>(64, 1));
}

}  // namespace
