// What real hosts do to a plug-in, survived: calls out of the order the format sets (process
// before activation or after deactivation, destroyed while active and processing), activation
// churn at changing rates, buffers a host failed to give, the longest blocks and the shortest,
// and sample rates far beyond what the delay lines were made for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/clap/ClapHost.h"
#include "tests/clap/ClapReference.h"

namespace {

using namespace claptest;

// Buffers for blocks of up to `frames`, the output preset to a mark a plug-in would not write.
struct TBlock {
  explicit TBlock(std::uint32_t frames)
      : InLeft(Bass(frames)), InRight(Bass(frames, 999)), Left(frames, 7.0f), Right(frames, 7.0f) {}
  std::vector<float> InLeft, InRight, Left, Right;
  const float* In[2] = {InLeft.data(), InRight.data()};
  float* Out[2] = {Left.data(), Right.data()};
  bool Finite() const {
    return std::all_of(Left.begin(), Left.end(), [](float v) { return std::isfinite(v); }) &&
           std::all_of(Right.begin(), Right.end(), [](float v) { return std::isfinite(v); });
  }
};

TEST(ClapHostile, CallsOutOfOrderNeitherCrashNorLoseValues) {
  for (const char* id : {MonoId, StereoId}) {
    SCOPED_TRACE(id);
    TBlock block(512);
    const TParamEvent mix[] = {{10, 8, 25}};
    const TInputEvents events(mix);
    {
      // Processed before activation: nothing to play on, but the value counts.
      TInstance instance(id);
      instance.Process(block.In, block.Out, 512, events.Get());
      EXPECT_NEAR(instance.Value(8), 25, 1e-4);
      // Activated, processed without start_processing, deactivated, processed again.
      ASSERT_TRUE(instance.Activate(44100));
      instance.Process(block.In, block.Out, 512);
      instance.Plugin().reset(&instance.Plugin());
      instance.Deactivate();
      instance.Process(block.In, block.Out, 512, events.Get());
      instance.Plugin().on_main_thread(&instance.Plugin());
    }
    {
      // Destroyed while active and processing.
      TInstance instance(id);
      ASSERT_TRUE(instance.Activate(48000));
      ASSERT_TRUE(instance.StartProcessing());
      instance.Process(block.In, block.Out, 512);
      instance.Destroy();
    }
    {
      // No buffers, no ports, or too few channels: no crash, nothing written, the values count.
      TInstance instance(id);
      ASSERT_TRUE(instance.Activate(44100));
      ASSERT_TRUE(instance.StartProcessing());
      std::fill(block.Left.begin(), block.Left.end(), 7.0f);
      const clap_plugin_t& p = instance.Plugin();
      clap_audio_buffer_t noData{nullptr, nullptr, 2, 0, 0};
      clap_audio_buffer_t oneChannel{block.Out, nullptr, 1, 0, 0};
      const float* nullChannels[2] = {nullptr, nullptr};
      clap_audio_buffer_t nullInput{const_cast<float**>(nullChannels), nullptr, 2, 0, 0};
      for (const auto& [in, inCount, out, outCount] :
           {std::tuple{&noData, 1u, &noData, 1u}, std::tuple{&nullInput, 1u, &oneChannel, 1u},
            std::tuple{&noData, 0u, &oneChannel, 0u}}) {
        clap_process_t process{};
        process.frames_count = 512;
        process.audio_inputs = in;
        process.audio_inputs_count = inCount;
        process.audio_outputs = out;
        process.audio_outputs_count = outCount;
        process.in_events = events.Get();
        p.process(&p, &process);
      }
      EXPECT_EQ(p.process(&p, nullptr), CLAP_PROCESS_ERROR);
      EXPECT_TRUE(
          std::all_of(block.Left.begin(), block.Left.end(), [](float v) { return v == 7; }));
      EXPECT_NEAR(instance.Value(8), 25, 1e-4);
      // Zero frames, with an event.
      instance.Process(block.In, block.Out, 0, events.Get());
    }
  }
}

// Activated and deactivated again and again at changing rates, processing in between, the
// instance then sounds as a fresh one at the last rate.
TEST(ClapHostile, ActivationChurnEndsAsAFreshStart) {
  const double rates[] = {44100, 48000, 96000, 8000, 22050, 192000, 44100};
  TBlock block(300);
  TInstance churned(StereoId);
  const TParamEvent feedback[] = {{0, 5, 85}};
  churned.Flush(feedback);
  for (int round = 0; round < 200; ++round) {
    ASSERT_TRUE(churned.Activate(rates[round % std::size(rates)])) << round;
    if (round % 3 != 0) {
      ASSERT_TRUE(churned.StartProcessing());
      churned.Process(block.In, block.Out, 1 + std::uint32_t(round) % 300);
      if (round % 2 == 0) churned.StopProcessing();
    }
    churned.StopProcessing();
    churned.Deactivate();
  }
  TInstance fresh(StereoId);
  fresh.Flush(feedback);
  const std::vector<float> in = Bass(4000);
  const std::uint32_t blocks[] = {301};
  for (TInstance* i : {&churned, &fresh}) {
    ASSERT_TRUE(i->Activate(44100));
    ASSERT_TRUE(i->StartProcessing());
  }
  EXPECT_EQ(Render(churned, in, in, blocks, {}), Render(fresh, in, in, blocks, {}));
}

// One block of over four million frames, and blocks of one frame: the library's sound either way.
TEST(ClapHostile, TheLongestAndTheShortestBlocksSoundAsTheLibrary) {
  const std::vector<TTimedParam> changes = {
      {0, 5, 60}, {1234, 4, 7}, {4000, 6, 0}, {3'000'000, 6, 3}, {4'194'000, 8, 50}};
  for (const std::uint32_t block : {4'200'000u, 1u}) {
    SCOPED_TRACE(block);
    const std::size_t frames = block == 1 ? 6000 : block;
    const std::vector<float> in = Bass(frames);
    TInstance instance(MonoId);
    ASSERT_TRUE(instance.Activate(44100, block));
    ASSERT_TRUE(instance.StartProcessing());
    const std::uint32_t blocks[] = {block};
    const TStereo got = Render(instance, in, {}, blocks, changes);
    const TStereo want = LibraryRender(in, changes);
    EXPECT_EQ(FirstDifference(got.Left, want.Left), -1);
    EXPECT_EQ(FirstDifference(got.Right, want.Right), -1);
  }
}

// Any rate a host may set up is accepted (the VST3 validator's 1,234,567.8 Hz among them) and
// gives finite output with the longest delays and the strongest feedback; what is no rate at all
// is refused, and the instance still activates at a proper rate afterwards.
TEST(ClapHostile, ActivatesAtAnyRateAHostSetsAndRefusesWhatIsNoRate) {
  const TParamEvent longest[] = {{0, 2, 20}, {0, 3, 100}, {0, 4, 0.1}, {0, 5, 100}, {0, 6, 3}};
  for (const double rate : {1'234'567.8, 705'600.0, 2'822'400.0, 8000.0, 1.0}) {
    SCOPED_TRACE(rate);
    TInstance instance(MonoId);
    instance.Flush(longest);
    ASSERT_TRUE(instance.Activate(rate));
    ASSERT_TRUE(instance.StartProcessing());
    TBlock block(4096);
    for (int i = 0; i < 40; ++i) {
      instance.Process(block.In, block.Out, 4096);
      ASSERT_TRUE(block.Finite()) << "block " << i;
    }
    EXPECT_TRUE(std::any_of(block.Left.begin(), block.Left.end(), [](float v) { return v != 0; }));
  }
  for (const double rate : {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(), 1e300}) {
    SCOPED_TRACE(rate);
    TInstance instance(MonoId);
    EXPECT_FALSE(instance.Activate(rate));
    ASSERT_TRUE(instance.Activate(48000));
    ASSERT_TRUE(instance.StartProcessing());
    TBlock block(256);
    instance.Process(block.In, block.Out, 256);
    EXPECT_TRUE(block.Finite());
  }
}

}  // namespace
