// The chorus as a plug-in object: its formats and defaults, the parameter slots and the engine
// they feed, the negotiated stream deciding what is processed, and the output count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "tests/effect/EngineTestSupport.h"
#include "tests/plugin/QuorvelTestSupport.h"

namespace {

using enginetest::Noise;
using quorveltest::MakeQuorvel;

// Runs one Transform over the whole input and returns the stereo output. The frame count is the
// sample count divided by the input channels: 6000 stereo samples are 3000 frames and give 6000
// output samples. The return value and count are dropped, so if nothing is processed the result is
// all zeros.
template <typename Sample>
std::vector<Sample> Transformed(TQuorvel& q, const std::vector<Sample>& in, int inChannels) {
  const auto frames = static_cast<std::int32_t>(in.size() / static_cast<std::size_t>(inChannels));
  std::vector<Sample> out(2 * static_cast<std::size_t>(frames));
  std::int32_t count = 0;
  q.Transform(in.data(), frames, out.data(), 0, &count);
  return out;
}

// The channel set differs from the base class's default of 6: this effect takes mono or stereo in
// and gives stereo out. Slots and engine are compared separately because each holds its own copy
// of the parameters.
TEST(QuorvelPluginTest, ConstructionSetsFormatsAndDefaults) {
  const TQuorvel q;
  EXPECT_EQ(q.GetChannelConfigs(), 20);
  EXPECT_EQ(q.GetSampleFormats(), 6);
  EXPECT_EQ(q.SampleRate(), 44100);
  EXPECT_EQ(q.Engine().SampleRate(), 44100);
  for (const TParamInfo& p : QuorvelParams) {
    EXPECT_EQ(q.GetParamValue(p.Index), p.Default) << p.Symbol;
    EXPECT_EQ(q.Engine().Parameter(p.Index), p.Default) << p.Symbol;
  }
  EXPECT_EQ(q.Engine().WritePos(), 0);
  EXPECT_EQ(q.Engine().ChanMode(), cmDual);
}

TEST(QuorvelPluginTest, FactoryMakesAChorus) {
  const auto effect = TQuorvel::Create();
  // ASSERT stops the test here if the factory gives null or another type, before the pointer is
  // used below.
  ASSERT_NE(dynamic_cast<TQuorvel*>(effect.get()), nullptr);
  EXPECT_EQ(effect->GetParamValue(piChannelMode), 0.6f);
}

// Only the output format resets the crossover and recalculates.
TEST(QuorvelPluginTest, InputFormatAloneDoesNotRecalculate) {
  TQuorvel q;
  q.SetInputFormat(Float32(1, 48000).data());
  EXPECT_EQ(q.SampleRate(), 48000);
  // The object already reports 48000, but the engine still works at 44100. Once the output format
  // arrives, the offset grows with the rate: 495 * 48000 / 44100 is about 538.8, and 539 is
  // expected.
  EXPECT_EQ(q.Engine().DelayOffset(), 495);
  EXPECT_EQ(q.Engine().FilterBank().FilterSampleRate(), 44100);
  q.SetOutputFormat(Float32(2, 48000).data());
  EXPECT_EQ(q.Engine().DelayOffset(), 539);
  EXPECT_EQ(q.Engine().FilterBank().FilterSampleRate(), 48000);
}

// Every slot the host sets reads back as given; the nine of the table reach the engine as given,
// and the settings follow.
TEST(QuorvelPluginTest, ParametersReachTheEngine) {
  const auto q = MakeQuorvel();
  struct TCase {
    std::int32_t Index;
    float Value;
  };
  // 7.0 and -1.0 are stored unclamped in both the slot and the engine. Limits apply only to the
  // settings derived from them, checked at the end: delay 0 still gives an offset of 1, mode 7
  // gives cmHaas and mix -1 gives a dry gain of 1.
  for (const TCase c : {TCase{piDelay, 0.0f}, {piChannelMode, 7.0f}, {piMix, -1.0f}, {12, 0.3f}}) {
    q->SetParameter(c.Index, c.Value);
    EXPECT_EQ(q->GetParameter(c.Index), c.Value) << c.Index;
  }
  for (const TParamInfo& p : QuorvelParams)
    EXPECT_EQ(q->Engine().Parameter(p.Index), q->GetParamValue(p.Index)) << p.Symbol;
  EXPECT_EQ(q->Engine().DelayOffset(), 1);
  EXPECT_EQ(q->Engine().ChanMode(), cmHaas);
  EXPECT_EQ(q->Engine().DryGain(), 1.0f);
}

// The plug-in adds nothing to the sound: its output is the engine's, bit for bit, for both sample
// kinds and both input layouts.
TEST(QuorvelPluginTest, OutputIsTheEngines) {
  for (const bool pcm : {false, true}) {
    for (const std::uint16_t channels : {1, 2}) {
      SCOPED_TRACE(testing::Message() << (pcm ? "16-bit" : "float") << ", " << channels << " in");
      const auto q = MakeQuorvel({{piFeedback, 0.6f}, {piMix, 0.8f}}, pcm, channels, 48000);
      TChorusEngine engine;
      engine.Prepare(48000);
      engine.SetParameter(piFeedback, 0.6f);
      engine.SetParameter(piMix, 0.8f);
      const std::vector<float> in = Noise(3000 * channels, 0.7f, 31);
      if (pcm) {
        std::vector<std::int16_t> in16;
        for (const float x : in) in16.push_back(static_cast<std::int16_t>(x * 30000));
        std::vector<std::int16_t> expected(6000);
        ASSERT_EQ(engine.Process(in16.data(), channels, expected.data(), 3000),
                  TProcessOutcome::Processed);
        EXPECT_EQ(Transformed(*q, in16, channels), expected);
      } else {
        std::vector<float> expected(6000);
        ASSERT_EQ(engine.Process(in.data(), channels, expected.data(), 3000),
                  TProcessOutcome::Processed);
        EXPECT_EQ(Transformed(*q, in, channels), expected);
      }
    }
  }
}

// A stereo input is heard whole, as every other format and the command line feed it: the effect
// sounds as it does fed the input's mix, (L + R) / 2, and a signal on the right alone is heard.
TEST(QuorvelPluginTest, AStereoInputIsHeardWhole) {
  for (const bool pcm : {false, true}) {
    SCOPED_TRACE(pcm ? "16-bit" : "float");
    const auto stereo = MakeQuorvel({}, pcm, 2, 48000), mono = MakeQuorvel({}, pcm, 1, 48000);
    const auto rightOnly = MakeQuorvel({}, pcm, 2, 48000);
    const std::vector<float> left = Noise(3000, 0.7f, 41), right = Noise(3000, 0.7f, 42);
    if (pcm) {
      std::vector<std::int16_t> both, mix, alone;
      for (std::size_t i = 0; i < left.size(); ++i) {
        const auto l = static_cast<std::int16_t>(left[i] * 30000);
        // Even sums, so that the mix is a 16-bit sample too (the engine's tests show odd ones).
        const auto r =
            static_cast<std::int16_t>((static_cast<int>(right[i] * 30000) & ~1) | (l & 1));
        both.insert(both.end(), {l, r});
        mix.push_back(static_cast<std::int16_t>((l + r) / 2));
        alone.insert(alone.end(), {0, r});
      }
      EXPECT_EQ(Transformed(*stereo, both, 2), Transformed(*mono, mix, 1));
      const std::vector<std::int16_t> heard = Transformed(*rightOnly, alone, 2);
      EXPECT_GT(*std::max_element(heard.begin(), heard.end()), 3000);
    } else {
      std::vector<float> both, mix, alone;
      for (std::size_t i = 0; i < left.size(); ++i) {
        both.insert(both.end(), {left[i], right[i]});
        mix.push_back(0.5f * (left[i] + right[i]));
        alone.insert(alone.end(), {0.0f, right[i]});
      }
      EXPECT_EQ(Transformed(*stereo, both, 2), Transformed(*mono, mix, 1));
      const std::vector<float> heard = Transformed(*rightOnly, alone, 2);
      EXPECT_GT(*std::max_element(heard.begin(), heard.end()), 0.1f);
    }
  }
}

// Before any output format or parameter call an object already sounds like its defaults.
TEST(QuorvelPluginTest, NewObjectProcessesWithTheDefaultSound) {
  TQuorvel fresh;
  // An input format alone makes the stream acceptable, so this object processes without ever
  // having had the recalculation that an output format brings. The configured one has had it, and
  // the two must still match exactly.
  fresh.SetInputFormat(Float32(1).data());
  const auto configured = MakeQuorvel();
  const std::vector<float> in = Noise(3000, 0.7f, 5);
  EXPECT_EQ(Transformed(fresh, in, 1), Transformed(*configured, in, 1));
}

// No input format yet, or one the effect cannot take: nothing is processed or written.
TEST(QuorvelPluginTest, UnusableInputChannelCountProcessesNothing) {
  // 0 stands for never setting an input format.
  for (const int channels : {0, 3}) {
    TQuorvel q;
    if (channels > 0) q.SetInputFormat(Float32(static_cast<std::uint16_t>(channels)).data());
    q.SetOutputFormat(Float32(2).data());
    // The input has room for 64 frames of 3 channels, so reading it stays in bounds whatever count
    // is used. The -5 fill and the count of 99 are marks that show whether anything was written.
    std::vector<float> in(64 * 3, 1.0f), out(128, -5.0f);
    std::int32_t count = 99;
    EXPECT_EQ(q.Transform(in.data(), 64, out.data(), 0, &count), 0);
    EXPECT_EQ(count, 0) << channels;
    EXPECT_EQ(out, std::vector<float>(128, -5.0f)) << channels;
    EXPECT_EQ(q.Engine().WritePos(), 0) << channels;
  }
}

TEST(QuorvelPluginTest, OutputCountAndFramesWritten) {
  struct TCase {
    bool Pcm;
    std::uint16_t In;
    std::int32_t Frames, Count;
  };
  for (const TCase c : {TCase{false, 1, 512, 1024},
                        {false, 2, 512, 512},
                        {false, 1, 0, 0},
                        {false, 2, 0, 0},
                        {true, 2, 4000, 4000}}) {
    SCOPED_TRACE(testing::Message()
                 << c.In << " channels, " << c.Frames << " frames" << (c.Pcm ? ", 16-bit" : ""));
    const auto q = MakeQuorvel({}, c.Pcm, c.In);
    const std::size_t inSamples = static_cast<std::size_t>(c.Frames) * c.In + 2;
    const std::size_t outSamples = static_cast<std::size_t>(c.Frames) * 2 + 2;
    std::vector<float> in(inSamples, 0.5f), out(outSamples, -9.0f);
    std::vector<std::int16_t> in16(inSamples, 1000), out16(outSamples, -9);
    std::int32_t count = -1;
    if (c.Pcm) {
      EXPECT_EQ(q->Transform(in16.data(), c.Frames, out16.data(), 0, &count), 0);
      EXPECT_EQ(out16[outSamples - 2], -9) << "wrote past the frames";
    } else {
      EXPECT_EQ(q->Transform(in.data(), c.Frames, out.data(), 0, &count), 0);
      EXPECT_EQ(out[outSamples - 2], -9.0f) << "wrote past the frames";
      if (c.Frames > 0) {
        EXPECT_NE(out[outSamples - 3], -9.0f);
      }
    }
    EXPECT_EQ(count, c.Count);
    if (c.Frames == 0) {
      EXPECT_EQ(q->Engine().WritePos(), 0) << "a zero-frame call processes nothing";
    }
  }
}

}  // namespace
