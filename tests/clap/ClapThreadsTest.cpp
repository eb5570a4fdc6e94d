// 64 instances in 64 threads at once, as a host with many tracks runs them: created from the one
// factory together, each automated in blocks of random size and saved into a second instance,
// each sounding exactly as the library does alone for its own changes.
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "tests/clap/ClapHost.h"
#include "tests/clap/ClapReference.h"

namespace {

using namespace claptest;

struct TRun {
  std::vector<TTimedParam> Changes;
  TStereo Out;
  bool StateKept = false;
  std::string Failure;
};

constexpr std::size_t Frames = 12000;

std::uint32_t RateOf(int thread) { return thread % 3 == 0 ? 48000 : 44100; }
const char* VariantOf(int thread) { return thread % 2 == 0 ? MonoId : StereoId; }

void Drive(int thread, std::latch& start, TRun& run) {
  try {
    start.arrive_and_wait();
    TInstance instance(VariantOf(thread));
    const auto seed = static_cast<std::uint32_t>(100 + thread);
    run.Changes = RandomChanges(instance, seed, Frames, 300);
    if (!instance.Activate(RateOf(thread)) || !instance.StartProcessing()) {
      run.Failure = "not activated";
      return;
    }
    const std::vector<float> in = Bass(Frames, 1000 * std::size_t(thread));
    run.Out = Render(instance, in, in, RandomBlocks(seed), run.Changes);
    TInstance copy(VariantOf(thread));
    run.StateKept = copy.Load(instance.Save()) && copy.Save() == instance.Save();
  } catch (const std::exception& e) {
    run.Failure = e.what();
  }
}

TEST(ClapThreads, SixtyFourInstancesInSixtyFourThreadsEachSoundAsTheLibraryAlone) {
  constexpr int Threads = 64;
  std::vector<TRun> runs(Threads);
  {
    std::latch start(Threads);
    std::vector<std::jthread> threads;
    for (int t = 0; t < Threads; ++t) {
      threads.emplace_back([t, &start, &runs] { Drive(t, start, runs[std::size_t(t)]); });
    }
  }
  for (int t = 0; t < Threads; ++t) {
    SCOPED_TRACE("thread " + std::to_string(t));
    const TRun& run = runs[std::size_t(t)];
    ASSERT_EQ(run.Failure, "");
    EXPECT_TRUE(run.StateKept);
    const std::vector<float> in = Bass(Frames, 1000 * std::size_t(t));
    // The stereo variant was fed the same signal on both sides: its mix is that signal.
    const TStereo want = LibraryRender(in, run.Changes, RateOf(t));
    EXPECT_EQ(FirstDifference(run.Out.Left, want.Left), -1);
    EXPECT_EQ(FirstDifference(run.Out.Right, want.Right), -1);
  }
}

}  // namespace
