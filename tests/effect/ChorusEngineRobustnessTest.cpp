// What a careless caller or an odd signal must not break: shared state between engines, unusable
// rates, out-of-range parameters, non-finite input, overloads and decaying tails.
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

// One engine's audio never runs on in another engine's crossover history.
TEST(ChorusEngineRobustnessTest, ObjectsDoNotShareFilterHistories) {
  const std::vector<float> probe = Impulse<float>(4000);
  const auto reference = MakeEngine();
  const TOutput<float> expected = Process(*reference, probe);

  const auto a = MakeEngine();
  const auto b = MakeEngine();
  Process(*a, Noise(6000, 1.0f, 9));
  a->SetParameter(piCutoff, 0.9f);
  EXPECT_EQ(Process(*b, probe).Samples, expected.Samples);
}

// Before any rate or parameter call an engine already sounds like its defaults.
TEST(ChorusEngineRobustnessTest, NewEngineProcessesWithTheDefaultSound) {
  TChorusEngine fresh;
  const auto configured = MakeEngine();
  const std::vector<float> in = Noise(3000, 0.7f, 5);
  const TOutput<float> a = Process(fresh, in);
  const TOutput<float> b = Process(*configured, in);
  EXPECT_EQ(a.Samples, b.Samples);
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

INSTANTIATE_TEST_SUITE_P(Parameters, ClampedProcessingTest,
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
TEST(ChorusEngineRobustnessTest, FeedbackAboveOneDoesNotGrow) {
  const auto q = MakeEngine(PlainDelay);
  Apply(*q, {{piChannelMode, 0.0f}, {piDelay, 0.0f}, {piFeedback, 50.0f}});
  const TOutput<float> out = Process(*q, Impulse<float>(3000));
  for (float s : out.Samples) ASSERT_LE(std::fabs(s), 1.0f);
}

// A rate that is no use (0, a negative one, one below twice the cutoff) still gives a stable
// crossover: the output stays finite, and a later usable rate brings back the normal settings.
TEST(ChorusEngineRobustnessTest, UnusableSampleRatesKeepTheCrossoverStable) {
  struct TCase {
    const char* Name;
    std::int32_t Rate;
    float Cutoff;
    std::int32_t BankRate;
  };
  for (const TCase c : {TCase{"zero", 0, 0.25f, 44100},
                        {"negative", -44100, 0.25f, 44100},
                        {"below twice the cutoff", 1000, 1.0f, 1000}}) {
    const auto q = MakeEngine({{piCutoff, c.Cutoff}}, c.Rate);
    EXPECT_EQ(q->FilterBank().FilterSampleRate(), c.BankRate) << c.Name;
    EXPECT_GE(q->DelayOffset(), 1) << c.Name;
    EXPECT_GE(q->DepthSamples(), 0) << c.Name;
    const std::vector<float> in = Noise(20000, 0.8f, 23);
    for (float s : Process(*q, in).Samples) ASSERT_TRUE(std::isfinite(s)) << c.Name;
    q->Prepare(44100);
    EXPECT_EQ(q->DelayOffset(), 495) << c.Name;
    for (float s : Process(*q, in).Samples) ASSERT_TRUE(std::isfinite(s)) << c.Name;
  }
}

// A NaN or infinite sample counts as silence and leaves no trace in lines or filter histories.
TEST(ChorusEngineRobustnessTest, NonFiniteInputIsProcessedAsZero) {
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
TEST(ChorusEngineRobustnessTest, NonFiniteStateIsClearedByTheCallThatLeavesIt) {
  for (const bool pcm : {false, true}) {
    SCOPED_TRACE(pcm ? "16-bit" : "float");
    const auto q = MakeEngine({{piBassMode, 1.0f}, {piFeedback, 0.5f}});
    auto& bank = const_cast<TBiquadFilterBank&>(q->FilterBank());
    bank.RunFilter(TChorusEngine::LowBandSlot, NaN);
    bank.RunFilter(TChorusEngine::HighBandSlot, Inf);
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
TEST(ChorusEngineRobustnessTest, SixteenBitOverloadSaturates) {
  struct TCase {
    std::int16_t Pulse;
    std::int16_t Expected;
  };
  for (const TCase c :
       {TCase{20000, 32767}, {16384, 32767}, {-20000, -32768}, {-16384, -32768}, {16383, 32766}}) {
    const auto q = MakeEngine(PlainDelay);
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

// Decaying tails (the feedback loop, its DC blocker, the crossover's recursion) never leave
// subnormal numbers in the output: they are flushed to zero. The blocker's own tail, 2 Hz, takes
// the longest: about 7 s from full scale to below the single-precision range.
TEST(ChorusEngineRobustnessTest, DecayingTailsAreFlushedNotSubnormal) {
  for (const float bass : {0.0f, 1.0f}) {
    const auto q = MakeEngine(PlainDelay);
    Apply(*q, {{piChannelMode, 0.0f}, {piDelay, 0.0f}, {piFeedback, 0.5f}, {piBassMode, bass}});
    const TOutput<float> out = Process(*q, Impulse<float>(10 * 44100));
    std::size_t zeros = 0;
    for (float s : out.Samples) {
      ASSERT_NE(std::fpclassify(s), FP_SUBNORMAL) << "bass " << bass;
      zeros += s == 0.0f;
    }
    EXPECT_GT(zeros, 2 * 44100u) << "the tail reaches exact zero, bass " << bass;
    EXPECT_EQ(out.Samples.back(), 0.0f) << "bass " << bass;
  }
}

// The caller's modes (no flush-to-zero, its own rounding) are given back after processing.
TEST(ChorusEngineRobustnessTest, CallerFloatModesAreRestored) {
  testfpu::TSavedFpuState saved;
  const auto q = MakeEngine();
  const std::vector<float> in = Noise(512);
  for (const testfpu::TFloatModes mode : testfpu::CallerModes) {
    testfpu::LoadFloatModes(mode);
    Process(*q, in);
    EXPECT_EQ(testfpu::FloatModes() & ~testfpu::FloatModeFlags, mode);
  }
}

#if defined(__i386__) || defined(__x86_64__)
// Asked to, Process leaves SSE's exceptions masked and their flags clear, whether it processed or
// refused, and the caller's modes otherwise as they were.
TEST(ChorusEngineRobustnessTest, MaskedSseExceptionsStayMaskedWithTheCallersModes) {
  using namespace testfpu;
  TSavedFpuState saved;
  const auto q = MakeEngine();
  std::vector<float> in = Noise(64), out(2 * in.size());
  const auto frameCount = static_cast<std::int32_t>(in.size());
  for (const std::int32_t frames : {frameCount, 0}) {
    for (const TFloatModes mode : CallerModes) {
      SCOPED_TRACE("frames " + std::to_string(frames) + ", modes " + std::to_string(mode));
      const TFloatModes unmasked = (mode & ~MxcsrExceptionMasks) | 0x01;  // a stale invalid flag
      LoadFloatModes(unmasked);
      const TProcessOutcome outcome =
          q->Process(in.data(), 1, out.data(), frames, TSseExceptions::Masked);
      const TFloatModes after = FloatModes();
      LoadFloatModes(CallerModes[0]);
      EXPECT_EQ(outcome, frames > 0 ? TProcessOutcome::Processed : TProcessOutcome::Refused);
      EXPECT_EQ(after, mode | MxcsrExceptionMasks);
    }
  }
}
#endif

// The caller's rounding mode does not change the result.
TEST(ChorusEngineRobustnessTest, ResultDoesNotDependOnTheCallersRounding) {
  testfpu::TSavedFpuState saved;
  const std::vector<float> in = Noise(3000, 0.8f, 17);
  std::vector<std::vector<std::int16_t>> results;
  for (const testfpu::TFloatModes mode : testfpu::CallerModes) {
    const auto q = MakeEngine({{piHiFi, 0.0f}});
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
