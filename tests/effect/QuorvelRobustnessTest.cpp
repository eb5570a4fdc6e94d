// What a careless host or an odd signal must not break: shared state between objects, missing
// formats, out-of-range parameters, non-finite input, overloads and decaying tails.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "tests/effect/EngineTestSupport.h"
#include "tests/plugin/FpuState.h"

namespace {

using namespace enginetest;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// One object's audio never runs on in another object's crossover history.
TEST(QuorvelRobustnessTest, ObjectsDoNotShareFilterHistories) {
  const std::vector<float> probe = Impulse<float>(4000);
  const auto reference = MakeEngine();
  const TOutput<float> expected = Process(*reference, probe);

  const auto a = MakeEngine();
  const auto b = MakeEngine();
  Process(*a, Noise(6000, 1.0f, 9));
  a->SetParameter(piCutoff, 0.9f);
  EXPECT_EQ(Process(*b, probe).Samples, expected.Samples);
}

// Before any output format or parameter call an object already sounds like its defaults.
TEST(QuorvelRobustnessTest, NewObjectProcessesWithTheDefaultSound) {
  TQuorvel fresh;
  fresh.SetInputFormat(Float32(1).data());
  const auto configured = MakeEngine();
  const std::vector<float> in = Noise(3000, 0.7f, 5);
  const TOutput<float> a = Process(fresh, in);
  const TOutput<float> b = Process(*configured, in);
  EXPECT_EQ(a.Samples, b.Samples);
}

// No input format yet, or one the effect cannot take: nothing is processed or written.
TEST(QuorvelRobustnessTest, UnusableInputChannelCountProcessesNothing) {
  for (const int channels : {0, 3}) {
    TQuorvel q;
    if (channels > 0) q.SetInputFormat(Float32(static_cast<std::uint16_t>(channels)).data());
    q.SetOutputFormat(Float32(2).data());
    std::vector<float> in(64 * 3, 1.0f), out(128, -5.0f);
    std::int32_t count = 99;
    EXPECT_EQ(q.Transform(in.data(), 64, out.data(), 0, &count), 0);
    EXPECT_EQ(count, 0) << channels;
    EXPECT_EQ(out, std::vector<float>(128, -5.0f)) << channels;
    EXPECT_EQ(q.WritePos(), 0) << channels;
  }
}

// Processing uses feedback and mix clamped to 0..1 with NaN as 0, exactly as the in-range value.
struct TClampCase {
  std::string Name;
  TParamIndex Index;
  float OutOfRange, Equivalent;
};

void PrintTo(const TClampCase& c, std::ostream* os) { *os << c.Name; }

class ClampedProcessingTest : public ::testing::TestWithParam<TClampCase> {};

TEST_P(ClampedProcessingTest, SoundsLikeTheClampedValue) {
  const TClampCase& c = GetParam();
  const auto a = MakeEngine({{piChannelMode, 0.0f}, {piMix, 0.7f}, {piFeedback, 0.3f}});
  const auto b = MakeEngine({{piChannelMode, 0.0f}, {piMix, 0.7f}, {piFeedback, 0.3f}});
  a->SetParameter(c.Index, c.OutOfRange);
  b->SetParameter(c.Index, c.Equivalent);
  std::vector<float> in = Noise(20000, 0.5f, 21);
  const TOutput<float> outA = Process(*a, in);
  const TOutput<float> outB = Process(*b, in);
  EXPECT_EQ(outA.Samples, outB.Samples);
  for (float s : outA.Samples) ASSERT_TRUE(std::isfinite(s));
}

INSTANTIATE_TEST_SUITE_P(
    Parameters, ClampedProcessingTest,
    ::testing::Values(TClampCase{"FeedbackAbove", piFeedback, 4.0f, 1.0f},
                      TClampCase{"FeedbackBelow", piFeedback, -2.0f, 0.0f},
                      TClampCase{"FeedbackNaN", piFeedback, NaN, 0.0f},
                      TClampCase{"MixAbove", piMix, 2.5f, 1.0f},
                      TClampCase{"MixBelow", piMix, -1.0f, 0.0f},
                      TClampCase{"MixNaN", piMix, NaN, 0.0f},
                      TClampCase{"ModeAbove", piChannelMode, 9.0f, 1.0f},
                      TClampCase{"DelayBelow", piDelay, -5.0f, 0.0f},
                      TClampCase{"RateAbove", piRate, 1e9f, 1.0f},
                      TClampCase{"DepthNaN", piDepth, NaN, 0.0f}),
    [](const auto& info) { return info.param.Name; });

// Feedback clamped to 1 never runs away: in Mono a pulse then recirculates at constant height.
TEST(QuorvelRobustnessTest, FeedbackAboveOneDoesNotGrow) {
  const auto q = MakeEngine(PlainDelay);
  Apply(*q, {{piChannelMode, 0.0f}, {piDelay, 0.0f}, {piFeedback, 50.0f}});
  const TOutput<float> out = Process(*q, Impulse<float>(3000));
  for (float s : out.Samples) ASSERT_LE(std::fabs(s), 1.0f);
}

// An output format without a usable rate (0, one that reads as negative, one below twice the
// cutoff) still gives a stable crossover: the output stays finite, and a later usable format
// brings back the normal settings.
TEST(QuorvelRobustnessTest, UnusableSampleRatesKeepTheCrossoverStable) {
  struct TCase {
    const char* Name;
    std::uint32_t Rate;
    float Cutoff;
    std::int32_t BankRate;
  };
  for (const TCase c : {TCase{"zero", 0, 0.25f, 44100},
                        {"reads as negative", static_cast<std::uint32_t>(-44100), 0.25f, 44100},
                        {"below twice the cutoff", 1000, 1.0f, 1000}}) {
    const auto q = MakeEngine({{piCutoff, c.Cutoff}}, false, 1, c.Rate);
    EXPECT_EQ(q->FilterBank().FilterSampleRate(), c.BankRate) << c.Name;
    EXPECT_GE(q->DelayOffset(), 1) << c.Name;
    EXPECT_GE(q->DepthSamples(), 0) << c.Name;
    const std::vector<float> in = Noise(20000, 0.8f, 23);
    for (float s : Process(*q, in).Samples) ASSERT_TRUE(std::isfinite(s)) << c.Name;
    Configure(*q, false, 1, 44100);
    EXPECT_EQ(q->DelayOffset(), 495) << c.Name;
    for (float s : Process(*q, in).Samples) ASSERT_TRUE(std::isfinite(s)) << c.Name;
  }
}

// A NaN or infinite sample counts as silence and leaves no trace in lines or filter histories.
TEST(QuorvelRobustnessTest, NonFiniteInputIsProcessedAsZero) {
  for (const float bad : {NaN, Inf, -Inf}) {
    for (const bool bass : {true, false}) {
      const auto a = MakeEngine({{piBassMode, bass ? 1.0f : 0.0f}, {piMix, 0.6f}});
      const auto b = MakeEngine({{piBassMode, bass ? 1.0f : 0.0f}, {piMix, 0.6f}});
      std::vector<float> withBad = Noise(5000, 0.5f, 13), withZero = withBad;
      for (std::size_t at : {10u, 2000u, 2001u}) {
        withBad[at] = bad;
        withZero[at] = 0.0f;
      }
      const TOutput<float> outA = Process(*a, withBad);
      const TOutput<float> outB = Process(*b, withZero);
      ASSERT_EQ(outA.Samples, outB.Samples) << bad << (bass ? " bass" : "");
    }
  }
}

// The last line of defence: a call that leaves a non-finite value in the crossover's histories
// (here put there from outside, as no input can any more) clears the histories and the lines, and
// the host gets silence for the non-finite samples, then ordinary processing again.
TEST(QuorvelRobustnessTest, NonFiniteStateIsClearedByTheCallThatLeavesIt) {
  for (const bool pcm : {false, true}) {
    SCOPED_TRACE(pcm ? "16-bit" : "float");
    const auto q = MakeEngine({{piBassMode, 1.0f}, {piFeedback, 0.5f}}, pcm);
    auto& bank = const_cast<TBiquadFilterBank&>(q->FilterBank());
    bank.RunFilter(TQuorvel::LowBandSlot, NaN);
    bank.RunFilter(TQuorvel::HighBandSlot, Inf);
    ASSERT_FALSE(bank.HistoriesFinite());
    if (pcm) {
      Process(*q, std::vector<std::int16_t>(512, 0));
      const TOutput<std::int16_t> after = Process(*q, std::vector<std::int16_t>(512, 0));
      EXPECT_EQ(after.Samples, std::vector<std::int16_t>(1024, 0));
    } else {
      const TOutput<float> first = Process(*q, std::vector<float>(512, 0.0f));
      for (float s : first.Samples) ASSERT_TRUE(std::isfinite(s));
      const TOutput<float> after = Process(*q, std::vector<float>(512, 0.0f));
      EXPECT_EQ(after.Samples, std::vector<float>(1024, 0.0f));
    }
    EXPECT_TRUE(q->FilterBank().HistoriesFinite());
  }
}

// 16-bit output saturates instead of wrapping; float output is not clipped.
TEST(QuorvelRobustnessTest, SixteenBitOverloadSaturates) {
  struct TCase {
    std::int16_t Pulse;
    std::int16_t Expected;
  };
  for (const TCase c : {TCase{20000, 32767}, {16384, 32767}, {-20000, -32768}, {-16384, -32768},
                        {16383, 32766}}) {
    const auto q = MakeEngine(PlainDelay, true);
    Apply(*q, {{piChannelMode, 0.0f}, {piDelay, 0.1f}});
    const std::size_t d = static_cast<std::size_t>(q->DelayOffset());
    std::vector<std::int16_t> in(2 * d + 4, 0);
    in[0] = c.Pulse;
    in[d] = c.Pulse;  // meets its own echo: twice the pulse
    const TOutput<std::int16_t> out = Process(*q, in);
    EXPECT_EQ(out.Left(d), c.Expected) << c.Pulse;
    EXPECT_EQ(out.Right(d), c.Expected) << c.Pulse;
    EXPECT_EQ(out.Left(0), c.Pulse);
  }
  const auto f = MakeEngine(PlainDelay);
  Apply(*f, {{piChannelMode, 0.0f}, {piDelay, 0.1f}});
  const std::size_t d = static_cast<std::size_t>(f->DelayOffset());
  std::vector<float> in(2 * d + 4, 0.0f);
  in[0] = in[d] = 1.5f;
  EXPECT_EQ(Process(*f, in).Left(d), 3.0f);
}

// Decaying tails (the feedback loop, the crossover's recursion) never leave subnormal numbers
// in the output: they are flushed to zero.
TEST(QuorvelRobustnessTest, DecayingTailsAreFlushedNotSubnormal) {
  for (const float bass : {0.0f, 1.0f}) {
    const auto q = MakeEngine(PlainDelay);
    Apply(*q, {{piChannelMode, 0.0f}, {piDelay, 0.0f}, {piFeedback, 0.5f}, {piBassMode, bass}});
    const TOutput<float> out = Process(*q, Impulse<float>(20000));
    int zeros = 0;
    for (float s : out.Samples) {
      ASSERT_NE(std::fpclassify(s), FP_SUBNORMAL) << "bass " << bass;
      zeros += s == 0.0f;
    }
    EXPECT_GT(zeros, 10000) << "the tail reaches exact zero, bass " << bass;
  }
}

// The caller's modes (no flush-to-zero, its own rounding) are given back after processing.
TEST(QuorvelRobustnessTest, CallerFloatModesAreRestored) {
  testfpu::TSavedFpuState saved;
  const auto q = MakeEngine();
  const std::vector<float> in = Noise(512);
  for (const testfpu::TFloatModes mode : testfpu::CallerModes) {
    testfpu::LoadFloatModes(mode);
    Process(*q, in);
    EXPECT_EQ(testfpu::FloatModes() & ~testfpu::FloatModeFlags, mode);
  }
}

// The caller's rounding mode does not change the result.
TEST(QuorvelRobustnessTest, ResultDoesNotDependOnTheCallersRounding) {
  testfpu::TSavedFpuState saved;
  const std::vector<float> in = Noise(3000, 0.8f, 17);
  std::vector<std::vector<std::int16_t>> results;
  for (const testfpu::TFloatModes mode : testfpu::CallerModes) {
    const auto q = MakeEngine({{piHiFi, 0.0f}}, true);
    std::vector<std::int16_t> pcm(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) pcm[i] = static_cast<std::int16_t>(in[i] * 20000);
    testfpu::LoadFloatModes(mode);
    results.push_back(Process(*q, pcm).Samples);
    testfpu::LoadFloatModes(testfpu::CallerModes[0]);
  }
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(results[0], results[2]);
}

}  // namespace
