// The portable frame loop against the SSE2 one, and against the AVX2 one where the processor
// runs it. Over noise (with non-finite, huge and denormal
// samples among it), for every combination of channel mode, interpolation, bass mode, sample
// format and input channels, with the settings changing mid-buffer, runs of odd lengths and a
// stretch where every frame ends its run, both must leave the same bits in the output, the
// rings, the oscillator, the wet pair, the DC blocker and the crossover's histories.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "effect/FloatControlScope.h"
#include "effect/FrameLoop.h"
#include "effect/LanePairs.h"
#include "effect/ParameterMapping.h"
#include "tests/effect/EngineTestSupport.h"

#if defined(__SSE2__)

namespace {

using frameloop::DelayLineLength;
using frameloop::HighBandSlot;
using frameloop::LowBandSlot;

constexpr std::int32_t Rate = 44100;
constexpr std::size_t Frames = 3001;

// Where the crossover runs: not at all, in registers, in the bank as a pair frame by frame, or in
// the bank slot by slot (the high band on another row of the recursion).
enum class TBass { Off, PairInRegisters, PairInBank, OneByOne };

struct TParams {
  float Delay, Depth, Rate, Feedback, Mix, Cutoff;
};

// Set one after another along the buffer: a slow sweep, a fast deep one with strong feedback, no
// sweep at all with full feedback, and the longest delay with no wet signal and no feedback (the
// loop open, the DC blocker out of it).
constexpr std::array<TParams, 4> ParamSets{{
    {0.56f, 0.5f, 0.5f, 0.25f, 1.0f, 0.25f},
    {0.1f, 1.0f, 1.0f, 0.9f, 0.6f, 0.8f},
    {0.0f, 0.0f, 0.3f, 1.0f, 0.3f, 0.0f},
    {1.0f, 0.7f, 0.95f, 0.0f, 0.0f, 1.0f},
}};

// Run lengths along the buffer; the settings change where each ends. The fourth is processed one
// frame per run, as when the settings move on at every frame.
constexpr std::array<std::size_t, 9> RunLengths{1, 7, 250, 113, 3, 509, 1, 97, 2020};
constexpr std::size_t FrameByFrameRun = 3;

struct TCase {
  int Mode;
  bool Interpolate;
  TBass Bass;
  bool Pcm16;
  int InChannels;
};

// Designs the crossover in `bank` and derives the settings the frame loop reads.
TFrameSettings MakeSettings(const TParams& p, const TCase& c, TBiquadFilterBank& bank,
                            std::uint32_t generation) {
  const float cutoff = mapping::CutoffHz(p.Cutoff);
  bank.DesignFilter(LowBandSlot, ftLowPass, cutoff, 0.5f, 1.0f);
  bank.DesignFilter(HighBandSlot, c.Bass == TBass::OneByOne ? ftPeaking : ftHighPass, cutoff, 0.5f,
                    1.0f);
  TFrameSettings s;
  s.Generation = generation;
  s.BassSplit = c.Bass != TBass::Off;
  s.Mode = static_cast<TChannelMode>(c.Mode);
  s.Interpolate = c.Interpolate;
  s.PairRun = c.Bass == TBass::PairInRegisters && bank.ReadPairWords(LowBandSlot, s.Crossover);
  const double period = mapping::LFOPeriodSeconds(p.Rate);
  s.HalfInt = mapping::LFOHalfSamples(mapping::LFOPeriodSamples(period, Rate));
  s.DepthInt = mapping::DepthSamples(p.Depth, Rate, period);
  s.Half = lanes::Both(s.HalfInt);
  s.Depth = lanes::Both(s.DepthInt);
  s.DelayOffset = static_cast<std::uint32_t>(mapping::DelayOffsetSamples(p.Delay, Rate));
  const double feedback = mapping::ClampUnit(p.Feedback);
  s.Feedback = lanes::Both(feedback);
  s.OneMinusFeedback = lanes::Both(1.0 - feedback);
  s.Mix = lanes::Both(mapping::ClampUnit(p.Mix));
  s.Dry = lanes::Both(mapping::DryGain(p.Mix));
  const double pole = frameloop::DcBlockerPole(Rate);
  s.DcPole = lanes::Both(pole);
  s.DcPoleSquared = lanes::Both(pole * pole);
  s.BlockedFeedback = lanes::Both(feedback * ((1.0 + pole) / 2.0));
  s.Blocked = feedback > 0 && c.Mode != cmHaas && !s.BassSplit;
  return s;
}

// One loop with its own rings, crossover and state, fed the buffer run by run.
template <class Lanes>
struct TLoopRig {
  std::vector<float> Lines = std::vector<float>(frameloop::RingBlockLength);
  TBiquadFilterBank Bank;
  TFrameState State;
  std::atomic<std::uint32_t> Generation{0};

  TLoopRig() { Bank.ResetFilters(Rate); }

  template <typename Sample>
  std::vector<Sample> Process(const TCase& c, const std::vector<Sample>& input) {
    std::vector<Sample> output(2 * Frames);
    const TFloatControlScope scope;
    const TFrameTargets targets{Lines.data(), Bank, Generation};
    const Sample* in = input.data();
    Sample* out = output.data();
    for (std::size_t run = 0; run < RunLengths.size(); ++run) {
      const std::uint32_t generation = 2 * static_cast<std::uint32_t>(run);
      const TFrameSettings s = MakeSettings(ParamSets[run % ParamSets.size()], c, Bank, generation);
      // A counter that moved on ends every run after its first frame.
      Generation.store(run == FrameByFrameRun ? generation + 2 : generation);
      const Sample* const end = in + RunLengths[run] * static_cast<std::size_t>(c.InChannels);
      while (in != end) {
        in = c.InChannels == 2 ? RunFrames<Lanes, Sample, 2>(s, State, targets, in, end, out)
                               : RunFrames<Lanes, Sample, 1>(s, State, targets, in, end, out);
      }
    }
    EXPECT_EQ(out, output.data() + output.size());
    return output;
  }
};

template <typename Sample>
std::vector<Sample> Input(int inChannels);

// Noise with a NaN, infinities, samples far beyond full scale and denormals among it, and another
// noise on the second channel, which a stereo input mixes in.
template <>
std::vector<float> Input<float>(int inChannels) {
  const std::vector<float> first = enginetest::Noise(Frames, 1.0f, 7);
  const std::vector<float> second = enginetest::Noise(Frames, 1.0f, 8);
  std::vector<float> v;
  for (std::size_t i = 0; i < Frames; ++i) {
    v.push_back(first[i]);
    if (inChannels == 2) v.push_back(second[i]);
  }
  const auto channels = static_cast<std::size_t>(inChannels);
  v[11 * channels] = std::numeric_limits<float>::quiet_NaN();
  v[12 * channels] = std::numeric_limits<float>::infinity();
  v[400 * channels] = -std::numeric_limits<float>::infinity();
  v[401 * channels] = 3.0e38f;
  v[402 * channels] = -1.0e25f;
  v[1500 * channels] = 1.0e-40f;
  v[1501 * channels] = -1.0e-42f;
  if (inChannels == 2) {  // and on the second side, which the mix must hold as well
    v[2 * 13 + 1] = std::numeric_limits<float>::quiet_NaN();
    v[2 * 401 + 1] = 3.0e38f;
    v[2 * 402 + 1] = std::numeric_limits<float>::infinity();
    v[2 * 1502 + 1] = 1.0e-41f;
  }
  return v;
}

// Full-scale noise, so that the output saturates where the feedback builds up.
template <>
std::vector<std::int16_t> Input<std::int16_t>(int inChannels) {
  std::vector<std::int16_t> v;
  for (const float x : Input<float>(inChannels))
    v.push_back(static_cast<std::int16_t>(
        std::isfinite(x) ? 32767.0f * std::fmax(-1.0f, std::fmin(1.0f, x)) : 0.0f));
  return v;
}

// The index of the first element whose bits differ, or -1.
template <typename T>
long FirstDifference(const std::vector<T>& a, const std::vector<T>& b) {
  if (a.size() != b.size()) return 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(T)) != 0) return static_cast<long>(i);
  return -1;
}

bool SameBits(const TBiquadHistory& a, const TBiquadHistory& b) {
  return std::memcmp(&a, &b, sizeof(a)) == 0;
}

class PortableFrameLoopTest
    : public testing::TestWithParam<std::tuple<int, bool, TBass, bool, int>> {
 protected:
  TCase Case() const {
    const auto [mode, interpolate, bass, pcm16, inChannels] = GetParam();
    return {mode, interpolate, bass, pcm16, inChannels};
  }

  template <typename Sample>
  void ExpectSameBits() {
    ExpectSameBitsAs<TSse2Lanes, Sample>();
#if defined(__x86_64__)
    if (FrameKernelAvailable(TFrameKernel::Avx2Fma)) {
      SCOPED_TRACE("AVX2");
      ExpectSameBitsAs<TAvx2Lanes, Sample>();
    }
#endif
  }

  template <class Lanes, typename Sample>
  void ExpectSameBitsAs() {
    const TCase c = Case();
    const std::vector<Sample> input = Input<Sample>(c.InChannels);
    TLoopRig<Lanes> sse2;
    TLoopRig<TPlainLanes> plain;
    const std::vector<Sample> sse2Out = sse2.Process(c, input);
    const std::vector<Sample> plainOut = plain.Process(c, input);
    EXPECT_EQ(FirstDifference(sse2Out, plainOut), -1) << "output sample";
    EXPECT_EQ(FirstDifference(sse2.Lines, plain.Lines), -1) << "ring slot";
    EXPECT_EQ(sse2.State.WritePos, plain.State.WritePos);
    EXPECT_EQ(sse2.State.LFOPos, plain.State.LFOPos);
    EXPECT_EQ(sse2.State.LFOStep, plain.State.LFOStep);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(sse2.State.WetLeft),
              std::bit_cast<std::uint32_t>(plain.State.WetLeft));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(sse2.State.WetRight),
              std::bit_cast<std::uint32_t>(plain.State.WetRight));
    for (const auto member :
         {&TFrameState::DcInLeft, &TFrameState::DcInRight, &TFrameState::DcStepLeft,
          &TFrameState::DcStepRight, &TFrameState::DcOutLeft, &TFrameState::DcOutRight,
          &TFrameState::DcOut2Left, &TFrameState::DcOut2Right})
      EXPECT_EQ(std::bit_cast<std::uint64_t>(sse2.State.*member),
                std::bit_cast<std::uint64_t>(plain.State.*member));
    for (int slot = 0; slot < TBiquadFilterBank::SlotCount; ++slot)
      EXPECT_TRUE(SameBits(sse2.Bank.History(slot), plain.Bank.History(slot))) << "slot " << slot;
    // The lines were written.
    EXPECT_NE(FirstDifference(sse2.Lines, std::vector<float>(frameloop::RingBlockLength)), -1);
  }
};

TEST_P(PortableFrameLoopTest, GivesTheSseLoopsBits) {
  if (Case().Pcm16)
    ExpectSameBits<std::int16_t>();
  else
    ExpectSameBits<float>();
}

std::string CaseName(const testing::TestParamInfo<PortableFrameLoopTest::ParamType>& info) {
  const auto [mode, interpolate, bass, pcm16, inChannels] = info.param;
  static constexpr const char* Modes[] = {"Mono", "Stereo", "Dual", "Haas"};
  static constexpr const char* Basses[] = {"NoBass", "PairInRegisters", "PairInBank", "OneByOne"};
  return std::string(Modes[mode]) + (interpolate ? "HiFi" : "LoFi") +
         Basses[static_cast<int>(bass)] + (pcm16 ? "Pcm16" : "Float") +
         (inChannels == 2 ? "Stereo" : "Mono") + "In";
}

INSTANTIATE_TEST_SUITE_P(EveryCombination, PortableFrameLoopTest,
                         testing::Combine(testing::Values(cmMono, cmStereo, cmDual, cmHaas),
                                          testing::Bool(),
                                          testing::Values(TBass::Off, TBass::PairInRegisters,
                                                          TBass::PairInBank, TBass::OneByOne),
                                          testing::Bool(), testing::Values(1, 2)),
                         CaseName);

// The plain conversions against the SSE2 instructions, at the edges that matter: halves go to
// the even neighbour, and what does not fit 32 bits (or is NaN) gives the integer indefinite.
TEST(PortableConversionsTest, RoundAsTheSseConversionsDo) {
  const TFloatControlScope scope;
  const double cases[] = {0.0,
                          -0.0,
                          0.5,
                          1.5,
                          2.5,
                          -0.5,
                          -1.5,
                          -2.5,
                          0.49999999999999994,
                          2.4999999999999996,
                          1e-310,
                          7.0,
                          -7.25,
                          65535.5,
                          4503599627370495.5,
                          2147483647.0,
                          2147483647.4,
                          2147483647.5,
                          2147483648.0,
                          -2147483648.0,
                          -2147483648.5,
                          -2147483648.7,
                          -2147483649.0,
                          1e300,
                          -1e300,
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
  for (const double v : cases) {
    EXPECT_EQ(TPlainLanes::Nearest(v), TSse2Lanes::Nearest(v)) << v;
    EXPECT_EQ(TPlainLanes::Truncate(v), TSse2Lanes::Truncate(v)) << v;
  }
}

// 16-bit output: held to 32767 from above, then rounded and saturated by the store, as both lane
// implementations do it; NaN and what does not fit 32 bits give the integer indefinite's -32768,
// as held within the range as a maximum and then a minimum they did.
TEST(PortableConversionsTest, SixteenBitOutputSaturates) {
  const TFloatControlScope scope;
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  const std::pair<double, std::int16_t> cases[] = {
      {0.0, 0},           {-0.0, 0},          {1.5, 2},         {2.5, 2},
      {-2.5, -2},         {32766.5, 32766},   {32767.4, 32767}, {32767.5, 32767},
      {40000.0, 32767},   {1e300, 32767},     {inf, 32767},     {-32767.5, -32768},
      {-32768.5, -32768}, {-32769.7, -32768}, {-4.0e9, -32768}, {-inf, -32768},
      {nan, -32768}};
  for (const auto& [v, expected] : cases) {
    std::int16_t plain[2], sse2[2];
    TPlainLanes::StoreNearest16(
        plain, TPlainLanes::Min(TPlainLanes::Splat(32767.0), TPlainLanes::Make(v, -v)));
    TSse2Lanes::StoreNearest16(
        sse2, TSse2Lanes::Min(TSse2Lanes::Splat(32767.0), TSse2Lanes::Make(v, -v)));
    EXPECT_EQ(plain[0], expected) << v;
    EXPECT_EQ(sse2[0], expected) << v;
    EXPECT_EQ(plain[1], sse2[1]) << -v;
  }
}

}  // namespace

#endif  // __SSE2__
