// Calls from several threads at once: parameters and rates changing while audio runs, and a
// change reaching a running call. Meant to run under ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "tests/effect/EngineTestSupport.h"

namespace {

using namespace enginetest;

TEST(ChorusEngineThreadTest, ParametersChangeWhileAnotherThreadProcesses) {
  const auto q = MakeEngine();
  std::atomic<bool> done{false};
  std::atomic<int> buffers{0};

  std::thread audio([&] {
    const std::vector<float> in = Noise(2 * 256, 0.5f, 7);
    std::vector<float> out(2 * 256);
    bool finite = true;
    while (!done.load() || buffers.load() < 50) {
      EXPECT_EQ(q->Process(in.data(), 2, out.data(), 256), TProcessOutcome::Processed);
      for (float s : out) finite = finite && std::isfinite(s);
      buffers.fetch_add(1);
    }
    EXPECT_TRUE(finite);
  });

  // Every parameter, out-of-range values and rate changes included, while audio runs.
  const float values[] = {0.0f, 0.3f, 1.0f, 0.75f, -1.0f, 2.0f, 0.5f};
  for (int round = 0; round < 300; ++round) {
    const float v = values[round % 7];
    q->SetParameter(static_cast<TParamIndex>(round % QuorvelParamCount), v);
    if (round % 50 == 0) q->Prepare(round % 100 == 0 ? 48000 : 44100);
    if (round % 16 == 0) std::this_thread::yield();
  }
  done.store(true);
  audio.join();
  EXPECT_GE(buffers.load(), 50);
}

// Cutoff changes racing the frame loop: every buffer runs with one whole crossover design, never
// a set mixed from two (which can be unstable and ran away to NaN).
TEST(ChorusEngineThreadTest, CrossoverDesignsReachTheFrameLoopWhole) {
  const auto q = MakeEngine({{piFeedback, 0.0f}});
  std::atomic<bool> done{false};
  std::thread changer([&] {
    for (int i = 0; !done.load(std::memory_order_relaxed); ++i)
      q->SetParameter(piCutoff, (i & 1) != 0 ? 1.0f : 0.0f);
  });
  const std::vector<float> in = Noise(128, 1.0f, 11);
  float peak = 0;
  for (int buffer = 0; buffer < 24000 && std::isfinite(peak); ++buffer) {
    for (float s : Process(*q, in).Samples) peak = std::fabs(s) < peak ? peak : std::fabs(s);
  }
  done.store(true);
  changer.join();
  // Input within +-1, no feedback. Whole designs switched between 50 and 800 Hz from one frame
  // to the next give transients of a few tens; mixed sets ran away to 1e25 and NaN.
  EXPECT_LT(peak, 1000.0f);
}

// A new rate on one thread while parameters change on another and audio runs on a third: the
// crossover's reset and designs take turns with the other recalculations, and every setting ends
// up derived from the last rate and values.
TEST(ChorusEngineThreadTest, RateChangesRaceParameterChanges) {
  const auto q = MakeEngine();
  std::atomic<bool> done{false};
  std::thread audio([&] {
    const std::vector<float> in = Noise(128, 0.5f, 12);
    std::vector<float> out(2 * 128);
    bool finite = true;
    while (!done.load()) {
      EXPECT_EQ(q->Process(in.data(), 1, out.data(), 128), TProcessOutcome::Processed);
      for (float s : out) finite = finite && std::isfinite(s);
    }
    EXPECT_TRUE(finite);
  });
  std::thread rates([&] {
    for (int i = 0; i < 400; ++i) q->Prepare(i % 2 == 0 ? 48000 : 44100);
  });
  for (int i = 0; i < 4000; ++i) q->SetParameter(piCutoff, (i & 1) != 0 ? 1.0f : 0.0f);
  rates.join();
  q->SetParameter(piCutoff, 0.25f);
  done.store(true);
  audio.join();
  EXPECT_EQ(q->FilterBank().FilterSampleRate(), 44100);
  EXPECT_EQ(q->DelayOffset(), 495);
  const auto reference = MakeEngine();
  for (const int slot : {0, 1}) {
    EXPECT_EQ(q->FilterBank().Coefficients(slot).A1, reference->FilterBank().Coefficients(slot).A1);
    EXPECT_EQ(q->FilterBank().Coefficients(slot).B1, reference->FilterBank().Coefficients(slot).B1);
  }
}

// A change made while a long call runs reaches that same call, not only the next one: the call
// starts with full mix and ends, once mix 0 is set, with the dry input on both sides.
TEST(ChorusEngineThreadTest, ChangeDuringACallReachesThatCall) {
  const auto q = MakeEngine(PlainDelay);
  constexpr std::int32_t frames = 1 << 22;
  const std::vector<float> in = Noise(frames, 0.5f, 9);
  std::vector<float> out(2 * static_cast<std::size_t>(frames));
  // The change must land while the call runs; on a loaded machine the call may be over first.
  for (int attempt = 0; attempt < 5; ++attempt) {
    q->SetParameter(piMix, 1.0f);
    std::atomic<bool> started{false}, finished{false};
    std::thread audio([&] {
      started.store(true);
      EXPECT_EQ(q->Process(in.data(), 1, out.data(), frames), TProcessOutcome::Processed);
      finished.store(true);
    });
    while (!started.load()) std::this_thread::yield();
    q->SetParameter(piMix, 0.0f);
    const bool duringCall = !finished.load();
    audio.join();
    // Frames up to the last one that differs from the dry input ran with full mix.
    std::size_t wetFrames = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
      if (out[2 * i] != in[i] || out[2 * i + 1] != in[i]) wetFrames = i + 1;
    }
    if (!duringCall || wetFrames == 0) continue;  // the change came after or before all frames
    EXPECT_LT(wetFrames, in.size()) << "mix 0 never reached the running call";
    return;
  }
  GTEST_SKIP() << "every call ended before the change could be made";
}

}  // namespace
