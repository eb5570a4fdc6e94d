// The LV2 instance sounds exactly as the library's exports do for the same settings and block
// boundaries, feeds a stereo input as its mix, bypasses with a short crossfade and no click,
// works on shared input and output buffers, holds odd control values within their ports'
// ranges, starts afresh when reactivated and refuses rates its delay lines cannot hold.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "effect/FrameGlide.h"
#include "tests/lv2/Lv2TestPlugin.h"

namespace {

using namespace lv2test;

struct TSetting {
  TParamIndex Index;
  float Port;  // in the port's unit
};

// Knobs away from their defaults, so that every derived setting differs from the start.
const TSetting Knobs[] = {{piCutoff, 200}, {piDelay, 7.5f},  {piDepth, 70},
                          {piRate, 2},     {piFeedback, 40}, {piMix, 80}};

TEST(Lv2Instance, SoundsAsTheExportsForEveryChannelModeBassModeAndBlockSize) {
  const std::vector<float> in = Bass(8192);
  for (int mode = 0; mode < 4; ++mode) {
    for (const float bass : {0.0f, 1.0f}) {
      // Larger than the instance's own pieces too: the engine's output does not depend on them.
      for (const std::uint32_t block : {1u, 64u, 1000u, 3000u}) {
        SCOPED_TRACE("mode " + std::to_string(mode) + " bass " + std::to_string(bass) + " block " +
                     std::to_string(block));
        TPlugin plugin(TInputLayout::Mono);
        TExportsReference reference;
        const float loFi = static_cast<float>(mode % 2);
        for (const auto& [index, port] : Knobs) {
          plugin.Set(index, port);
          reference.Set(index, port);
        }
        for (const TSetting& s : {TSetting{piChannelMode, static_cast<float>(mode)},
                                  TSetting{piBassMode, bass}, TSetting{piHiFi, loFi}}) {
          plugin.Set(s.Index, s.Port);
          reference.Set(s.Index, s.Port);
        }
        const TStereo got = plugin.Run(in, block), want = reference.Run(in, block);
        EXPECT_EQ(FirstDifference(got.Left, want.Left), -1);
        EXPECT_EQ(FirstDifference(got.Right, want.Right), -1);
      }
    }
  }
}

TEST(Lv2Instance, AChangedControlTakesEffectAtTheNextRunAsASetParameterThere) {
  const std::vector<float> first = Bass(3000), second = Bass(3000, 3000);
  TPlugin plugin(TInputLayout::Mono);
  TExportsReference reference;
  const TStereo a = plugin.Run(first, 500), b = reference.Run(first, 500);
  EXPECT_EQ(a, b);
  for (const TSetting& s :
       {TSetting{piChannelMode, 3}, TSetting{piMix, 35}, TSetting{piCutoff, 400}}) {
    plugin.Set(s.Index, s.Port);
    reference.Set(s.Index, s.Port);
  }
  const TStereo c = plugin.Run(second, 500), d = reference.Run(second, 500);
  EXPECT_EQ(FirstDifference(c.Left, d.Left), -1);
  EXPECT_EQ(FirstDifference(c.Right, d.Right), -1);
}

// A host preset moves many controls at once: they reach the engine together, in one
// recalculation (two crossover designs, low and high band), however many there were.
TEST(Lv2Instance, ControlsChangedTogetherCostOneRecalculation) {
  const std::vector<float> in = Bass(64);
  TPlugin plugin(TInputLayout::Mono);
  plugin.Run(in, 64);
  const TBiquadFilterBank& bank = plugin.Instance().Core().Engine().FilterBank();
  const std::uint32_t before = bank.DesignRequests();
  for (const TSetting& s : {TSetting{piCutoff, 120}, TSetting{piDelay, 12}, TSetting{piDepth, 45},
                            TSetting{piRate, 0.7f}, TSetting{piFeedback, 10},
                            TSetting{piChannelMode, 1}, TSetting{piMix, 55}}) {
    plugin.Set(s.Index, s.Port);
  }
  plugin.Run(in, 64);
  EXPECT_EQ(bank.DesignRequests() - before, 2u);
  plugin.Run(in, 64);
  EXPECT_EQ(bank.DesignRequests() - before, 2u) << "a run without a change designs nothing";
}

TEST(Lv2Instance, TheStereoInputIsTheMonoOneFedTheMixOfBothChannels) {
  const std::vector<float> left = Bass(6000), right = Bass(6000, 20000);
  std::vector<float> mix(left.size());
  for (std::size_t i = 0; i < mix.size(); ++i) mix[i] = 0.5f * (left[i] + right[i]);
  for (const std::uint32_t block : {1u, 256u, 2048u}) {
    TPlugin stereo(TInputLayout::Stereo), mono(TInputLayout::Mono);
    for (const auto& [index, port] : Knobs) {
      stereo.Set(index, port);
      mono.Set(index, port);
    }
    EXPECT_EQ(stereo.Run(left, right, block), mono.Run(mix, block)) << block;
  }
}

TEST(Lv2Instance, BypassedFromTheStartPassesTheInputUntouched) {
  const std::vector<float> left = Bass(2000), right = Bass(2000, 9000);
  TPlugin mono(TInputLayout::Mono), stereo(TInputLayout::Stereo);
  mono.SetEnabled(false);
  stereo.SetEnabled(false);
  EXPECT_EQ(mono.Run(left, 300), (TStereo{left, left}));
  EXPECT_EQ(stereo.Run(left, right, 300), (TStereo{left, right}));
}

// Off after a while, on again later. Each way the effect first carries its output to the input
// (for TransparentFrames), the fade between the two then lasts 5 ms, and the effect returns to
// its sound after it: the input exactly while bypassed, and after the way back the effect's sound
// as if it had never been bypassed (its lines were fed all along), to within rounding.
TEST(Lv2Instance, SwitchingTheBypassCrossfadesOverFiveMillisecondsAndComesBack) {
  constexpr double Rate = 48000;
  constexpr std::uint32_t Block = 128;
  constexpr std::size_t Fade = 240;  // 5 ms
  const auto carry = static_cast<std::size_t>(glide::RatesAt(48000).TransparentFrames());
  const std::vector<float> in = Bass(8 * 1024);
  TPlugin plugin(TInputLayout::Mono, Rate), uninterrupted(TInputLayout::Mono, Rate);
  const TStereo wet = uninterrupted.Run(in, Block);

  TStereo out{{}, {}};
  const auto runPart = [&](std::size_t from, std::size_t to) {
    const std::span<const float> part(in.data() + from, to - from);
    const TStereo piece = plugin.Run(part, Block);
    out.Left.insert(out.Left.end(), piece.Left.begin(), piece.Left.end());
    out.Right.insert(out.Right.end(), piece.Right.begin(), piece.Right.end());
  };
  constexpr std::size_t Off = 1024, On = 3072;
  runPart(0, Off);
  plugin.SetEnabled(false);
  runPart(Off, On);
  plugin.SetEnabled(true);
  runPart(On, in.size());

  const std::size_t back = On + carry + Fade + carry;
  ASSERT_LT(back + 1024, in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    SCOPED_TRACE(i);
    if (i < Off) {
      ASSERT_EQ(out.Left[i], wet.Left[i]);
      ASSERT_EQ(out.Right[i], wet.Right[i]);
    } else if (i >= Off + carry + Fade && i < On + carry) {
      ASSERT_EQ(out.Left[i], in[i]);
      ASSERT_EQ(out.Right[i], in[i]);
    } else if (i >= back) {
      ASSERT_NEAR(out.Left[i], wet.Left[i], 1e-5f);
      ASSERT_NEAR(out.Right[i], wet.Right[i], 1e-5f);
    }
  }
  // The fades are the whole 5 ms, each after the effect has carried its output to the input.
  EXPECT_NE(out.Left[Off + carry + Fade - 2], in[Off + carry + Fade - 2]);
  EXPECT_NE(out.Left[On + carry], in[On + carry]);
}

TEST(Lv2Instance, WorksOnInputAndOutputBuffersThatAreTheSame) {
  const std::vector<float> left = Bass(4000), right = Bass(4000, 7000);
  for (const TInputLayout layout : {TInputLayout::Mono, TInputLayout::Stereo}) {
    TPlugin apart(layout), shared(layout);
    for (TPlugin* p : {&apart, &shared}) p->Set(piChannelMode, 1);
    const TStereo want = apart.Run(left, right, 1500);
    std::vector<float> bufLeft = left, bufRight = right;
    for (std::size_t done = 0; done < left.size(); done += 1500) {
      const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(1500, left.size() - done));
      float* l = bufLeft.data() + done;
      float* r = bufRight.data() + done;
      // The mono plug-in's input is the left output's buffer.
      shared.ConnectAudio(l, r, l, r);
      shared.Instance().Run(n);
    }
    EXPECT_EQ(FirstDifference(bufLeft, want.Left), -1);
    EXPECT_EQ(FirstDifference(bufRight, want.Right), -1);
  }
}

TEST(Lv2Instance, ValuesBeyondAPortsRangeCountAsItsEndsAndNaNKeepsTheLastValue) {
  const std::vector<float> in = Bass(3000);
  const struct {
    TParamIndex Index;
    float Beyond, End;
  } cases[] = {{piCutoff, 5000, 800}, {piCutoff, -3, 50},    {piRate, 1000, 10}, {piMix, -50, 0},
               {piDelay, 90, 20},     {piChannelMode, 7, 3}, {piBassMode, 4, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(QuorvelParams[c.Index].Symbol) + " " + std::to_string(c.Beyond));
    TPlugin beyond(TInputLayout::Mono), end(TInputLayout::Mono);
    beyond.Set(c.Index, c.Beyond);
    end.Set(c.Index, c.End);
    EXPECT_EQ(beyond.Run(in, 512), end.Run(in, 512));
  }
  TPlugin nan(TInputLayout::Mono), steady(TInputLayout::Mono);
  nan.Set(piMix, 50);
  steady.Set(piMix, 50);
  EXPECT_EQ(nan.Run(in, 512), steady.Run(in, 512));
  nan.Set(piMix, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(nan.Run(in, 512), steady.Run(in, 512));
}

TEST(Lv2Instance, ReactivatedAfterAudioItStartsAfresh) {
  const std::vector<float> in = Bass(4000);
  TPlugin used(TInputLayout::Mono), fresh(TInputLayout::Mono);
  for (TPlugin* p : {&used, &fresh}) p->Set(piFeedback, 80);
  used.Run(Bass(4000, 5000), 1000);
  used.Instance().Activate();
  EXPECT_EQ(used.Run(in, 1000), fresh.Run(in, 1000));
}

TEST(Lv2Instance, RefusesRatesItsDelayLinesCannotHold) {
  for (const double rate :
       {0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), 768000.0, 1e12}) {
    EXPECT_EQ(TQuorvelLv2::Create(TInputLayout::Mono, rate), nullptr) << rate;
  }
  for (const double rate : {8000.0, 44100.0, 48000.0, 192000.0, 384000.0}) {
    EXPECT_NE(TQuorvelLv2::Create(TInputLayout::Stereo, rate), nullptr) << rate;
  }
}

}  // namespace
