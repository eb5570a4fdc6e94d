// Processing: impulse responses of the channel modes, the swept taps, mix and bands, counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "tests/effect/EngineTestSupport.h"

namespace {

using namespace enginetest;

// Expects exactly `height` at the listed frames and 0 everywhere else.
void ExpectPulses(const std::vector<float>& channel,
                  const std::vector<std::pair<std::size_t, float>>& pulses, const char* name) {
  std::vector<float> expected(channel.size(), 0.0f);
  for (const auto& [frame, height] : pulses) expected[frame] = height;
  for (std::size_t i = 0; i < channel.size(); ++i)
    ASSERT_EQ(channel[i], expected[i]) << name << " frame " << i;
}

std::vector<float> Channel(const TOutput<float>& out, int which) {
  std::vector<float> v(out.Samples.size() / 2);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = which == 0 ? out.Left(i) : out.Right(i);
  return v;
}

struct TImpulseCase {
  std::string Name;
  float ChannelMode;
  float Feedback;
  // Pulses as (multiple of the delay offset, height)
  std::vector<std::pair<int, float>> Left, Right;
};

void PrintTo(const TImpulseCase& c, std::ostream* os) { *os << c.Name; }

class ImpulseResponseTest : public ::testing::TestWithParam<TImpulseCase> {};

TEST_P(ImpulseResponseTest, PulsesAtMultiplesOfTheDelay) {
  const TImpulseCase& c = GetParam();
  const auto q = MakeEngine(PlainDelay);
  Apply(*q, {{piDelay, 0.1f}, {piChannelMode, c.ChannelMode}, {piFeedback, c.Feedback}});
  const std::size_t d = static_cast<std::size_t>(q->DelayOffset());
  ASSERT_EQ(d, 89u);
  const TOutput<float> out = Process(*q, Impulse<float>(5 * d + 7));
  auto at = [d](const std::vector<std::pair<int, float>>& pulses) {
    std::vector<std::pair<std::size_t, float>> v;
    for (const auto& [k, h] : pulses) v.push_back({k * d, h});
    return v;
  };
  ExpectPulses(Channel(out, 0), at(c.Left), "left");
  ExpectPulses(Channel(out, 1), at(c.Right), "right");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ImpulseResponseTest,
    ::testing::Values(TImpulseCase{"Mono", 0.0f, 0.0f, {{0, 1}, {1, 1}}, {{0, 1}, {1, 1}}},
                      TImpulseCase{
                          "Stereo", 1.0f / 3.0f, 0.0f, {{0, 1}, {1, 1}}, {{0, 1}, {1, -1}}},
                      TImpulseCase{"Dual", 2.0f / 3.0f, 0.0f, {{0, 1}, {1, 1}}, {{0, 1}, {1, 1}}},
                      TImpulseCase{"Haas", 1.0f, 0.0f, {{0, 1}}, {{1, 1}}},
                      TImpulseCase{"HaasIgnoresFeedback", 1.0f, 0.7f, {{0, 1}}, {{1, 1}}}),
    [](const auto& info) { return info.param.Name; });

// With feedback f an impulse comes back at every multiple of the delay, f times as high each
// time; the DC blocker in the loop leaves a faint tail after each (below -60 dB) and takes the
// DC out of what goes round: the response adds up to 2 - f (the DC gain), where without it the
// loop would add up to (2 - f) / (1 - f).
TEST(ChorusEngineProcessTest, FeedbackRepeatsAnImpulseAndHoldsNoDc) {
  const auto q = MakeEngine(PlainDelay);
  Apply(*q, {{piDelay, 0.1f}, {piChannelMode, 0.0f}, {piFeedback, 0.5f}});
  const std::size_t d = static_cast<std::size_t>(q->DelayOffset());
  const TOutput<float> out = Process(*q, Impulse<float>(10 * 44100));
  const std::vector<float> left = Channel(out, 0);
  double height = 1;
  for (std::size_t k = 1; k <= 5; ++k, height *= 0.5) {
    EXPECT_NEAR(left[k * d], height, 2e-3) << "pulse " << k;
    for (std::size_t i = (k - 1) * d + 1; i < k * d; ++i)
      ASSERT_LT(std::fabs(left[i]), 1e-3f) << "between pulses, frame " << i;
  }
  double sum = 0;
  for (const float x : left) sum += x;
  EXPECT_NEAR(sum, 1.5, 1e-3);
  EXPECT_EQ(Channel(out, 1), left);
}

// Lines fed with a ramp x[k] = start + k give each tap's delay directly:
// wet = x[k] + x[k - delay], so delay = 2 x[k] - wet.
std::vector<float> Ramp(std::size_t frames, float start = 0.0f) {
  std::vector<float> v(frames);
  for (std::size_t i = 0; i < frames; ++i) v[i] = start + static_cast<float>(i);
  return v;
}

// Dual sweeps the right tap against the left one: the two delays always add up to twice the
// offset plus the depth, while each of them moves over nearly the whole depth.
TEST(ChorusEngineProcessTest, DualSweepsTheTwoTapsInOppositeDirections) {
  for (const bool interpolate : {false, true}) {
    const auto q = MakeEngine(PlainDelay);
    Apply(*q, {{piChannelMode, 2.0f / 3.0f},
               {piRate, 1.0f},
               {piDepth, 1.0f},
               {piDelay, 0.0f},
               {piHiFi, interpolate ? 1.0f : 0.0f}});
    const int offset = q->DelayOffset(), depth = q->DepthSamples();
    ASSERT_EQ(depth, 33);
    // Centred on 0 so that the float taps keep a fine resolution.
    const float start = -1200.0f;
    const std::vector<float> in = Ramp(2400, start);
    const TOutput<float> out = Process(*q, in);
    double minLeft = 1e9, maxLeft = -1e9;
    for (std::size_t k = static_cast<std::size_t>(offset + depth + 2); k < in.size(); ++k) {
      const double delayL = 2.0 * in[k] - out.Left(k);
      const double delayR = 2.0 * in[k] - out.Right(k);
      ASSERT_NEAR(delayL + delayR, 2.0 * offset + depth, interpolate ? 1e-3 : 0.0) << k;
      minLeft = std::min(minLeft, delayL);
      maxLeft = std::max(maxLeft, delayL);
    }
    EXPECT_GT(maxLeft - minLeft, depth - 3) << "the sweep must cover nearly the whole depth";
  }
}

// A sweep position of exactly n + 0.5: lo-fi rounds the tap to the even neighbour, hi-fi
// interpolates half way. At 40000 Hz, rate 1 and depth 2/3 the position at frame k is (k+1)/100.
TEST(ChorusEngineProcessTest, LoFiRoundsHalvesToEvenAndHiFiInterpolates) {
  struct TCase {
    float HiFi;
    std::size_t Frame;
    double ExtraDelay;
  };
  for (const TCase c :
       {TCase{0.0f, 249, 2.0}, {0.0f, 349, 4.0}, {1.0f, 249, 2.5}, {1.0f, 349, 3.5}}) {
    const auto q = MakeEngine(PlainDelay, 40000);
    Apply(*q, {{piRate, 1.0f},
               {piDepth, 2.0f / 3.0f},
               {piDelay, 0.0f},
               {piChannelMode, 0.0f},
               {piHiFi, c.HiFi}});
    ASSERT_EQ(q->LFOHalf(), 2000);
    ASSERT_EQ(q->DepthSamples(), 20);
    const TOutput<float> out = Process(*q, Ramp(400));
    EXPECT_EQ(2.0 * c.Frame - out.Left(c.Frame), q->DelayOffset() + c.ExtraDelay)
        << "hi-fi " << c.HiFi << " frame " << c.Frame;
  }
}

// Mix 0 without bass mode passes the input (a stereo input's mix) through, 16-bit data exactly.
TEST(ChorusEngineProcessTest, MixZeroPassesSixteenBitDataThrough) {
  for (const int channels : {1, 2}) {
    const auto q = MakeEngine({{piMix, 0.0f}, {piBassMode, 0.0f}, {piFeedback, 0.9f}});
    std::vector<std::int16_t> in;
    for (int i = 0; i < 3000; ++i) {
      in.push_back(static_cast<std::int16_t>((i * 7919) % 65536 - 32768));
      if (channels == 2) in.push_back(static_cast<std::int16_t>(-i));
    }
    in[0] = -32768;
    in[static_cast<std::size_t>(channels)] = 32767;
    const TOutput<std::int16_t> out = Process(*q, in, channels);
    for (std::size_t f = 0; f < in.size() / static_cast<std::size_t>(channels); ++f) {
      const std::size_t at = f * static_cast<std::size_t>(channels);
      const auto fed =
          channels == 2 ? static_cast<std::int16_t>((in[at] + in[at + 1]) / 2) : in[at];
      ASSERT_EQ(out.Left(f), fed) << f;
      ASSERT_EQ(out.Right(f), fed) << f;
    }
  }
}

// Mix 0 with bass mode: the output is the sum of the two crossover bands, 1 dB each.
TEST(ChorusEngineProcessTest, MixZeroWithBassModeAddsTheLowBandAndTheInvertedHighBand) {
  const auto q = MakeEngine({{piMix, 0.0f}});
  TBiquadFilterBank reference;
  reference.ResetFilters(44100);
  reference.DesignFilter(0, ftLowPass, 100, 0.5f, 1);
  reference.DesignFilter(1, ftHighPass, 100, 0.5f, 1);
  const std::vector<float> in = Noise(2000);
  const TOutput<float> out = Process(*q, in);
  for (std::size_t f = 0; f < in.size(); ++f) {
    const double low = reference.RunFilter(0, in[f]);
    const double high = -reference.RunFilter(1, in[f]);
    ASSERT_EQ(out.Left(f), static_cast<float>(low + high)) << f;
    ASSERT_EQ(out.Right(f), out.Left(f)) << f;
  }
  const TOutput<float> dc = Process(*q, std::vector<float>(40000, 1.0f));
  EXPECT_NEAR(dc.Left(39999), 1.122018f, 1e-3);
}

// With the high band inverted the two bands sum to an all-pass: bass mode keeps every frequency
// at one level, the cutoff itself included (in phase the pair would notch it by about 90 dB).
TEST(ChorusEngineProcessTest, MixZeroWithBassModeIsFlatFromTwentyHertzToTwentyKilohertz) {
  constexpr double Rate = 44100, Pi = 3.14159265358979323846;
  for (const float cutoffHz : {50.0f, 100.0f, 200.0f, 800.0f}) {
    std::vector<double> frequencies{20, 40, 60, 160, 300, 1000, 3000, 10000, 20000};
    frequencies.push_back(cutoffHz);
    frequencies.push_back(cutoffHz * 0.6);
    frequencies.push_back(cutoffHz * 1.6);
    double lowest = 1e9, highest = -1e9;
    for (const double f : frequencies) {
      const auto q = MakeEngine({{piMix, 0.0f}, {piCutoff, mapping::CutoffValue(cutoffHz)}});
      // Half a second to settle, then a whole number of periods measured.
      const auto periods = static_cast<std::size_t>(std::ceil(0.5 * f));
      const auto window =
          static_cast<std::size_t>(std::lround(static_cast<double>(periods) * Rate / f));
      const std::size_t settle = 22050;
      std::vector<float> in(settle + window);
      for (std::size_t n = 0; n < in.size(); ++n)
        in[n] = static_cast<float>(0.5 * std::sin(2 * Pi * f * static_cast<double>(n) / Rate));
      const TOutput<float> out = Process(*q, in);
      double sumOut = 0, sumIn = 0;
      for (std::size_t n = settle; n < in.size(); ++n) {
        sumOut += static_cast<double>(out.Left(n)) * out.Left(n);
        sumIn += static_cast<double>(in[n]) * in[n];
      }
      const double db = 10 * std::log10(sumOut / sumIn);
      lowest = std::min(lowest, db);
      highest = std::max(highest, db);
    }
    EXPECT_LE(highest - lowest, 0.2)
        << "cutoff " << cutoffHz << " Hz: " << lowest << " to " << highest << " dB";
  }
}

// At the knob's end the loop gain stays below 1: a sine at a peak of the comb settles at a level
// instead of growing for as long as it plays.
TEST(ChorusEngineProcessTest, FullFeedbackAtACombPeakStaysBounded) {
  constexpr double Pi = 3.14159265358979323846;
  const auto q = MakeEngine({{piFeedback, 1.0f},
                             {piBassMode, 0.0f},
                             {piChannelMode, 0.0f},
                             {piHiFi, 0.0f},
                             {piDepth, 0.0f},
                             {piMix, 1.0f},
                             {piDelay, QuorvelParams[piDelay].FromUser(1.0)}});
  const std::int32_t loop = q->DelayOffset();  // the line's delay: depth 0, no interpolation
  ASSERT_GT(loop, 8);
  constexpr std::size_t Second = 44100;
  constexpr float Amplitude = 0.01f;
  std::vector<float> in(Second);
  std::vector<float> peaks;
  std::size_t n = 0;
  for (int second = 0; second < 60; ++second) {
    for (float& x : in) {
      x = static_cast<float>(Amplitude * std::sin(2 * Pi * static_cast<double>(n % loop) / loop));
      ++n;
    }
    const TOutput<float> out = Process(*q, in);
    float peak = 0;
    for (const float y : out.Samples) peak = std::max(peak, std::fabs(y));
    peaks.push_back(peak);
  }
  for (const float peak : peaks) ASSERT_LT(peak, 200 * Amplitude);
  EXPECT_LE(peaks[59], peaks[9] * 1.0001f)
      << "second 10: " << peaks[9] << ", second 60: " << peaks[59];
}

// A stereo input is heard whole: the effect is fed its mix, (L + R) / 2 (in single for floats,
// exact for 16-bit samples), exactly as a mono input of that mix; a signal on the right alone is
// heard.
TEST(ChorusEngineProcessTest, AStereoInputIsFedAsItsMix) {
  const std::vector<float> left = Noise(3000, 0.8f, 3), right = Noise(3000, 0.8f, 4);
  const TParamSettings settings{{piFeedback, 0.6f}, {piBassMode, 0.0f}};
  std::vector<float> stereo, mix, rightOnly, halves;
  std::vector<std::int16_t> stereo16;
  for (std::size_t i = 0; i < left.size(); ++i) {
    stereo.insert(stereo.end(), {left[i], right[i]});
    mix.push_back(0.5f * (left[i] + right[i]));
    rightOnly.insert(rightOnly.end(), {0.0f, right[i]});
    // Every sum odd, so that every mix lies halfway between two 16-bit samples.
    const auto l = static_cast<std::int16_t>(left[i] * 32000);
    const auto r = static_cast<std::int16_t>(l + (i % 2 != 0 ? 1 : -1));
    stereo16.insert(stereo16.end(), {l, r});
    halves.push_back(0.5f * static_cast<float>(l + r));
  }
  EXPECT_EQ(Process(*MakeEngine(settings), stereo, 2).Samples,
            Process(*MakeEngine(settings), mix).Samples);
  // The 16-bit stream is the float stream at the integer scale, rounded once at the output (so 1
  // apart where the float's own rounding lands on the other side of a half). A mix that lost the
  // halves would run half a sample low or high, times the gain, on average.
  const auto out16 = Process(*MakeEngine(settings), stereo16, 2).Samples;
  const auto outFloat = Process(*MakeEngine(settings), halves).Samples;
  double offset = 0;
  for (std::size_t i = 0; i < out16.size(); ++i) {
    const double d = out16[i] - std::nearbyint(std::clamp(outFloat[i], -32768.0f, 32767.0f));
    ASSERT_LE(std::fabs(d), 1.0) << "sample " << i;
    offset += d;
  }
  EXPECT_LT(std::fabs(offset / static_cast<double>(out16.size())), 0.01);
  float peak = 0;
  for (const float y : Process(*MakeEngine(settings), rightOnly, 2).Samples)
    peak = std::max(peak, std::fabs(y));
  EXPECT_GT(peak, 0.3f);
}

TEST(ChorusEngineProcessTest, FramesWritten) {
  struct TCase {
    std::int32_t In;
    std::int32_t Frames;
    TProcessOutcome Outcome;
  };
  for (const TCase c : {TCase{1, 512, TProcessOutcome::Processed},
                        {2, 512, TProcessOutcome::Processed},
                        {1, 0, TProcessOutcome::Refused},
                        {2, 0, TProcessOutcome::Refused},
                        {1, -4, TProcessOutcome::Refused}}) {
    const auto q = MakeEngine();
    const std::size_t frames = c.Frames > 0 ? static_cast<std::size_t>(c.Frames) : 0;
    std::vector<float> in(frames * static_cast<std::size_t>(c.In) + 2, 0.5f);
    std::vector<float> out(frames * 2 + 2, -9.0f);
    EXPECT_EQ(q->Process(in.data(), c.In, out.data(), c.Frames), c.Outcome)
        << c.In << " channels, " << c.Frames << " frames";
    EXPECT_EQ(out[frames * 2], -9.0f) << "wrote past the frames";
    if (c.Frames > 0) {
      EXPECT_NE(out[frames * 2 - 1], -9.0f);
    } else {
      EXPECT_EQ(q->WritePos(), 0) << "a call without frames processes nothing";
    }
  }
}

// Neither mono nor stereo input, or no buffer: nothing is read or written.
TEST(ChorusEngineProcessTest, UnusableInputProcessesNothing) {
  struct TCase {
    std::int32_t InChannels;
    bool Input, Output;
  };
  for (const TCase c : {TCase{0, true, true},
                        {3, true, true},
                        {-1, true, true},
                        {1, false, true},
                        {1, true, false}}) {
    const auto q = MakeEngine();
    std::vector<float> in(64 * 3, 1.0f), out(128, -5.0f);
    EXPECT_EQ(q->Process(c.Input ? in.data() : nullptr, c.InChannels,
                         c.Output ? out.data() : nullptr, 64),
              TProcessOutcome::Refused)
        << c.InChannels;
    EXPECT_EQ(out, std::vector<float>(128, -5.0f)) << c.InChannels;
    EXPECT_EQ(q->WritePos(), 0) << c.InChannels;
  }
}

// State carries over between calls: one buffer or many give the same result, for calls of any
// size (the smallest ones take their own path through the frame loop), in every channel mode,
// with and without interpolation and the crossover.
TEST(ChorusEngineProcessTest, SplittingTheBufferChangesNothing) {
  const std::vector<float> in = Noise(3000, 0.9f, 11);
  // Call sizes, repeated along the buffer.
  const std::vector<std::vector<std::size_t>> splits{{777}, {1}, {2}, {3}, {1, 2, 3, 64, 65, 5}};
  for (const float mode : {0.0f, 0.34f, 0.67f, 1.0f})
    for (const float switches : {0.0f, 1.0f}) {
      const TParamSettings params{
          {piFeedback, 0.6f}, {piChannelMode, mode}, {piHiFi, switches}, {piBassMode, switches}};
      const auto whole = MakeEngine(params);
      const TOutput<float> reference = Process(*whole, in);
      for (const std::vector<std::size_t>& sizes : splits) {
        const auto pieces = MakeEngine(params);
        std::vector<float> joined;
        for (std::size_t start = 0, call = 0; start < in.size(); ++call) {
          const std::size_t end = std::min(in.size(), start + sizes[call % sizes.size()]);
          const TOutput<float> out =
              Process(*pieces, std::vector<float>(in.begin() + start, in.begin() + end));
          joined.insert(joined.end(), out.Samples.begin(), out.Samples.end());
          start = end;
        }
        EXPECT_EQ(joined, reference.Samples)
            << "mode " << mode << " switches " << switches << " first call size " << sizes[0];
      }
    }
}

// Every build of the frame loop the processor runs gives the same bits, in every channel mode,
// with and without interpolation and the crossover; one it cannot run is refused.
TEST(ChorusEngineProcessTest, EveryFrameKernelGivesTheSameBits) {
  const std::vector<float> in = Noise(3000, 0.9f, 5);
  for (const float mode : {0.0f, 0.34f, 0.67f, 1.0f})
    for (const float switches : {0.0f, 1.0f}) {
      const TParamSettings params{{piChannelMode, mode}, {piHiFi, switches}, {piBassMode, switches},
                                  {piFeedback, 0.8f},    {piDepth, 1.0f},    {piRate, 1.0f}};
      const auto plain = MakeEngine(params);
      ASSERT_TRUE(plain->UseFrameKernel(TFrameKernel::Plain));
      const TOutput<float> reference = Process(*plain, in);
      for (const TFrameKernel kernel : {TFrameKernel::Sse2, TFrameKernel::Avx2Fma}) {
        const auto q = MakeEngine(params);
        const TFrameKernel before = q->FrameKernel();
        ASSERT_EQ(q->UseFrameKernel(kernel), FrameKernelAvailable(kernel));
        if (!FrameKernelAvailable(kernel)) {
          EXPECT_EQ(q->FrameKernel(), before);
          continue;
        }
        const TOutput<float> out = Process(*q, in);
        EXPECT_EQ(0, std::memcmp(out.Samples.data(), reference.Samples.data(),
                                 reference.Samples.size() * sizeof(float)))
            << "kernel " << static_cast<int>(kernel) << " mode " << mode << " switches "
            << switches;
      }
    }
}

// A subclass that can hold the busy flag, as a running call on another thread would.
class TBusyEngine : public TChorusEngine {
 public:
  void HoldBusy(bool busy) { FProcessing.store(busy); }
};

TEST(ChorusEngineProcessTest, CallWhileBusyDoesNothing) {
  TBusyEngine q;
  q.Prepare(44100);
  std::vector<float> in(64, 1.0f), out(128, -3.0f);
  q.HoldBusy(true);
  EXPECT_EQ(q.Process(in.data(), 1, out.data(), 64), TProcessOutcome::Busy);
  EXPECT_EQ(out, std::vector<float>(128, -3.0f));
  EXPECT_EQ(q.WritePos(), 0);
  q.HoldBusy(false);
  EXPECT_EQ(q.Process(in.data(), 1, out.data(), 64), TProcessOutcome::Processed);
  EXPECT_NE(out[0], -3.0f);
}

// The default sound: finite, and silence in gives silence out.
TEST(ChorusEngineProcessTest, DefaultSettingsGiveFiniteOutput) {
  for (const bool pcm : {false, true}) {
    const auto q = MakeEngine();
    if (pcm) {
      std::vector<std::int16_t> in(8000);
      for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<std::int16_t>((i * 131) % 20000 - 10000);
      const TOutput<std::int16_t> out = Process(*q, in, 2);
      EXPECT_EQ(out.Outcome, TProcessOutcome::Processed);
    } else {
      const TOutput<float> out = Process(*q, Noise(8000), 2);
      for (float s : out.Samples) ASSERT_TRUE(std::isfinite(s));
    }
  }
  const auto silent = MakeEngine();
  for (float s : Process(*silent, std::vector<float>(3000, 0.0f)).Samples) ASSERT_EQ(s, 0.0f);
}

}  // namespace
