// The plug-in as hosts really drive it, and as careless ones do: bus arrangements it takes and
// refuses, every rate from 1 Hz to 10 MHz, call orders the format allows (and some it does not),
// activation churn, in-place buffers, values that are not numbers or beyond the range, points
// outside the block, parameter flushes without audio.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/DelayLimits.h"
#include "effect/ParameterTable.h"
#include "tests/vst3/Vst3Host.h"
#include "tests/vst3/Vst3Reference.h"

namespace {

using namespace vst3test;

// Sends bus layouts, rates, call orders and parameter queues through the plug-in's C tables and
// checks the result codes or the sound. Where sound is judged it has to match sample for sample,
// mostly against LibraryRender, which gets the same input and a list of changes, and for in-place
// buffers against a second instance. Changes in a TChange list carry plain values and frames of
// the whole run, while points given to TParamChanges carry normalised values and offsets within
// one block. Tests that call Process directly therefore state the same change twice, once in each
// form.
constexpr v3_speaker_arrangement Mono = V3_SPEAKER_M, Left = V3_SPEAKER_L, Centre = V3_SPEAKER_C,
                                 Stereo = V3_SPEAKER_L | V3_SPEAKER_R,
                                 Surround = Stereo | V3_SPEAKER_C | V3_SPEAKER_LFE | V3_SPEAKER_LS |
                                            V3_SPEAKER_RS;

// Stops at the first NaN or infinity on either side; an output with no frames counts as finite.
bool Finite(const TStereo& out) {
  for (const auto* side : {&out.Left, &out.Right}) {
    for (const float v : *side) {
      if (!std::isfinite(v)) return false;
    }
  }
  return true;
}

// Each case gets an instance of its own, so the input bus seen after a refusal is the one-channel
// bus the plug-in was made with, not what an earlier case left.
TEST(Vst3Hostile, TakesAMonoOrStereoInputAndAStereoOutputOnly) {
  struct TCase {
    std::vector<v3_speaker_arrangement> In, Out;
    bool Taken;
    // Stays 1 after every refusal, even for stereo in with mono out: an arrangement is taken whole
    // or not at all.
    std::int32_t Channels;  // the input bus's after
  };
  const TCase cases[] = {
      {{Mono}, {Stereo}, true, 1},
      {{Left}, {Stereo}, true, 1},
      {{Centre}, {Stereo}, true, 1},
      {{Stereo}, {Stereo}, true, 2},
      {{Stereo}, {Mono}, false, 1},
      {{Mono}, {Mono}, false, 1},
      {{Surround}, {Stereo}, false, 1},
      {{Stereo}, {Surround}, false, 1},
      {{}, {Stereo}, false, 1},
      {{Mono, Mono}, {Stereo}, false, 1},
      {{Mono}, {Stereo, Stereo}, false, 1},
  };
  for (const TCase& c : cases) {
    TPlugin plugin({.Activate = false});
    // The call takes pointers to arrangements that are not const, so the const case is copied
    // first.
    auto in = c.In, out = c.Out;
    const v3_result result = plugin.ProcessorCalls().set_bus_arrangements(
        plugin.Processor(), in.data(), std::int32_t(in.size()), out.data(),
        std::int32_t(out.size()));
    EXPECT_EQ(result == V3_OK, c.Taken) << c.In.size() << " in, " << c.Out.size() << " out";
    v3_bus_info info{};
    ASSERT_EQ(
        plugin.ComponentCalls().get_bus_info(plugin.Component(), V3_AUDIO, V3_INPUT, 0, &info),
        V3_OK);
    EXPECT_EQ(info.channel_count, c.Channels);
    v3_speaker_arrangement arrangement = 0;
    ASSERT_EQ(
        plugin.ProcessorCalls().get_bus_arrangement(plugin.Processor(), V3_INPUT, 0, &arrangement),
        V3_OK);
    // A single left or centre speaker is taken, but the bus then reports Mono, not the speaker
    // that was asked for.
    EXPECT_EQ(arrangement, c.Channels == 2 ? Stereo : Mono);
  }
  TPlugin plugin({.Activate = false});
  v3_bus_info info{};
  EXPECT_EQ(plugin.ComponentCalls().get_bus_count(plugin.Component(), V3_AUDIO, V3_OUTPUT), 1);
  EXPECT_EQ(plugin.ComponentCalls().get_bus_count(plugin.Component(), V3_EVENT, V3_INPUT), 0);
  ASSERT_EQ(plugin.ComponentCalls().get_bus_info(plugin.Component(), V3_AUDIO, V3_OUTPUT, 0, &info),
            V3_OK);
  EXPECT_EQ(info.channel_count, 2);
  EXPECT_EQ(info.bus_type, V3_MAIN);
  // Index 1 is the first past the only output bus, and there is no event input at all, so both
  // queries must fail.
  EXPECT_NE(plugin.ComponentCalls().get_bus_info(plugin.Component(), V3_AUDIO, V3_OUTPUT, 1, &info),
            V3_OK);
  EXPECT_NE(plugin.ComponentCalls().get_bus_info(plugin.Component(), V3_EVENT, V3_INPUT, 0, &info),
            V3_OK);
}

TEST(Vst3Hostile, RunsAtEveryRateFromOneHertzToTenMegahertz) {
  for (const double rate : {1.0, 22050.0, 44100.0, 192000.0, 1234567.8, 1e7}) {
    SCOPED_TRACE(rate);
    TPlugin plugin({.Rate = rate});
    const std::vector<float> in = Bass(5000);
    EXPECT_TRUE(Finite(plugin.Run(in, 1000)));
    // Dereferenced unchecked, so each rate in the list above must be one that WholeRate accepts.
    const auto whole = *delays::WholeRate(rate);
    // Filled by each row's Index, not by its place in the table. No change was sent to the
    // plug-in, so its tail must be the one that follows from the default values.
    std::array<float, QuorvelParamCount> defaults{};
    for (const TParamInfo& row : QuorvelParams) defaults[std::size_t(row.Index)] = row.Default;
    EXPECT_EQ(plugin.ProcessorCalls().get_tail_samples(plugin.Processor()),
              std::uint32_t(delays::TailFrames(defaults, whole)));
    EXPECT_EQ(plugin.ProcessorCalls().get_latency_samples(plugin.Processor()), 0u);
  }
  // 0.4 and 1.1e7 lie just outside the accepted span, whose ends 1 and 1e7 are run above.
  for (const double rate :
       {0.0, -44100.0, 0.4, 1.1e7, std::nan(""), std::numeric_limits<double>::infinity()}) {
    TPlugin plugin({.Activate = false});
    EXPECT_NE(plugin.Setup(rate), V3_OK) << rate;
  }
  TPlugin plugin({.Activate = false});
  // The rate is one that is accepted with 32-bit samples, so only the sample size can cause this
  // refusal.
  EXPECT_NE(plugin.Setup(44100, V3_SAMPLE_64), V3_OK);
  EXPECT_NE(plugin.ProcessorCalls().can_process_sample_size(plugin.Processor(), V3_SAMPLE_64),
            V3_OK);
}

TEST(Vst3Hostile, CallOrdersAndActivationChurn) {
  const std::vector<float> in = Bass(3000);
  {
    // Processing before any activation: silence, and the changes still count.
    TPlugin plugin({.Activate = false});
    const std::vector<TChange> mix = {{0, piMix, 0}};
    const TStereo out = plugin.Run(in, 512, mix);
    EXPECT_EQ(out.Left, std::vector<float>(in.size(), 0.0f));
    ASSERT_EQ(plugin.Setup(44100), V3_OK);
    ASSERT_EQ(plugin.SetActive(true), V3_OK);
    // This run sends no changes, yet the reference has the mix at 0 from frame 0: the value sent
    // while inactive must survive both Setup and the activation.
    EXPECT_EQ(plugin.Run(in, 512), LibraryRender(in, mix));
  }
  {
    // Activated over and over, at changing rates, processing between: each activation starts
    // afresh, as a new instance would.
    TPlugin plugin;
    // Rounds 0, 3, 6 and so on run at 96000 and the others at 44100, so some activations change
    // the rate and some repeat it. Setup comes only between deactivation and activation, and a
    // repeated SetActive must still answer V3_OK.
    for (int round = 0; round < 50; ++round) {
      const double rate = round % 3 == 0 ? 96000 : 44100;
      ASSERT_EQ(plugin.SetActive(false), V3_OK);
      ASSERT_EQ(plugin.SetActive(false), V3_OK);
      ASSERT_EQ(plugin.Setup(rate), V3_OK);
      ASSERT_EQ(plugin.SetActive(true), V3_OK);
      ASSERT_EQ(plugin.SetActive(true), V3_OK);
      (void)plugin.Run(in, 333);
    }
    ASSERT_EQ(plugin.SetActive(false), V3_OK);
    ASSERT_EQ(plugin.Setup(44100), V3_OK);
    ASSERT_EQ(plugin.SetActive(true), V3_OK);
    // The reference knows nothing of the 50 rounds, so any sound left in the delay from them would
    // show here as a difference.
    EXPECT_EQ(plugin.Run(in, 512), LibraryRender(in));
  }
  {
    // Terminated while active and processing: the destructor's order is the host's mistake.
    TPlugin plugin;
    (void)plugin.Run(in, 100);
    (*reinterpret_cast<v3_component_cpp**>(plugin.Component()))->base.terminate(plugin.Component());
  }
}

TEST(Vst3Hostile, InPlaceBuffersSoundAsSeparateOnes) {
  const std::vector<float> left = Bass(6000), right = Bass(6000, 4321);
  for (const bool stereo : {false, true}) {
    SCOPED_TRACE(stereo);
    TPlugin separate({.Stereo = stereo});
    // Uses the same 700-frame blocks as the in-place loop below, so the buffers are the only
    // difference between the two instances.
    const TStereo want =
        separate.Run(left, stereo ? std::span<const float>(right) : std::span<const float>(),
                     std::vector<std::uint32_t>{700});
    TPlugin shared({.Stereo = stereo});
    // For a mono input r is output only: the channel count of 1 keeps its pointer in the input
    // list from being read, and its first contents don't matter.
    std::vector<float> l = left, r = stereo ? right : left;
    // 6000 frames make eight blocks of 700 and a last one of 400. Each block overwrites its own
    // input, so after the loop l and r hold the output.
    for (std::size_t done = 0; done < l.size(); done += 700) {
      const auto n = std::int32_t(std::min<std::size_t>(700, l.size() - done));
      float* in[] = {l.data() + done, r.data() + done};
      float* out[] = {l.data() + done, r.data() + done};
      ASSERT_EQ(shared.Process(in, stereo ? 2 : 1, out, 2, n, nullptr), V3_OK);
    }
    EXPECT_EQ(l, want.Left);
    EXPECT_EQ(r, want.Right);
  }
}

TEST(Vst3Hostile, ValuesThatAreNotNumbersOrBeyondTheRange) {
  const std::vector<float> in = Bass(8000);
  TPlugin plugin;
  TParamChanges changes;
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  // Every parameter gets four points on one queue: NaN at 0, a value beyond one end at 10,
  // infinity at 20 and NaN again at 30. At 10 even indices go below the range (-5) and odd ones
  // above it (9).
  for (const TParamInfo& row : QuorvelParams) {
    changes.Add(row.Index, 0, nan);
    changes.Add(row.Index, 10, row.Index % 2 == 0 ? -5.0 : 9.0);
    changes.Add(row.Index, 20, inf);
    changes.Add(row.Index, 30, nan);
  }
  changes.Add(BypassId, 40, nan);
  changes.Add(ProgramId, 50, nan);
  changes.Add(12345, 0, 0.5);  // no parameter
  std::vector<float> l = in, r(in.size()), outL(in.size()), outR(in.size());
  float* ins[] = {l.data()};
  float* outs[] = {outL.data(), outR.data()};
  ASSERT_EQ(plugin.Process(ins, 1, outs, 2, 4000, &changes), V3_OK);
  // Beyond the range counts as the nearest end (infinity too); what is not a number changes
  // nothing.
  std::vector<TChange> ends;
  // Even indices land on normalised 0 and odd ones on 1, then all go to 1 at frame 20. Two loops
  // keep the list in frame order. The NaN points, the bypass, the program and the id 12345 have no
  // entry, since they must leave the sound alone.
  for (const TParamInfo& row : QuorvelParams) {
    const double normalised = row.Index % 2 == 0 ? 0.0 : 1.0;
    ends.push_back({10, std::uint32_t(row.Index), plugin.Plain(row.Index, normalised)});
  }
  for (const TParamInfo& row : QuorvelParams) {
    ends.push_back({20, std::uint32_t(row.Index), plugin.Plain(row.Index, 1.0)});
  }
  const TStereo want = LibraryRender(std::span(in).first(4000), ends);
  // The buffers hold 8000 frames but only 4000 were processed, so the comparison stops there.
  EXPECT_EQ(std::vector<float>(outL.begin(), outL.begin() + 4000), want.Left);
  EXPECT_EQ(std::vector<float>(outR.begin(), outR.begin() + 4000), want.Right);
}

TEST(Vst3Hostile, PointsOutsideTheBlockAndOutOfOrder) {
  const std::vector<float> in = Bass(2048);
  TPlugin plugin;
  TParamChanges changes;
  changes.Add(piMix, -50, 0.2);                         // before the block: at its start
  changes.AddQueue(piDelay, {{900, 0.1}, {300, 0.9}});  // out of order: where processing is
  changes.Add(piFeedback, 5000, 0.0);                   // after its end: after its last frame
  std::vector<float> l = in, outL(2048), outR(2048);
  float* ins[] = {l.data()};
  float* outs[] = {outL.data(), outR.data()};
  ASSERT_EQ(plugin.Process(ins, 1, outs, 2, 1024, &changes), V3_OK);
  // What the queues should amount to: the mix point at -50 moves to frame 0, the delay point at
  // 300 is applied at 900 because processing has already got there, and the feedback point at 5000
  // lands on 1024, the end of the block.
  const std::vector<TChange> want = {{0, piMix, 20},
                                     {900, piDelay, plugin.Plain(piDelay, 0.1)},
                                     {900, piDelay, plugin.Plain(piDelay, 0.9)},
                                     {1024, piFeedback, 0}};
  float* ins2[] = {l.data() + 1024};
  float* outs2[] = {outL.data() + 1024, outR.data() + 1024};
  // Sends no changes of its own, so the feedback change can only be heard here if the first call
  // kept it.
  ASSERT_EQ(plugin.Process(ins2, 1, outs2, 2, 1024, nullptr), V3_OK);
  const TStereo reference = LibraryRender(in, want);
  EXPECT_EQ(outL, reference.Left);
  EXPECT_EQ(outR, reference.Right);
}

TEST(Vst3Hostile, FlushesWithoutAudioKeepTheirChanges) {
  const std::vector<float> in = Bass(3000);
  TPlugin plugin;
  struct TFlush {
    bool Buffers;
    std::int32_t Frames, InChannels;
  };
  // No buffers; buffers of no frames; a bus of no channels.
  const TFlush flushes[] = {{false, 0, 1}, {true, 0, 1}, {true, 128, 0}};
  // The outputs start at 9 so that silence has to be written: only the third flush has frames, and
  // it must overwrite all 128 of them.
  std::vector<float> l(128), outL(128, 9.0f), outR(128, 9.0f);
  for (const TFlush& f : flushes) {
    TParamChanges changes;
    changes.Add(piMix, 0, 0.3);
    changes.Add(piChannelMode, 0, 0.0);
    float* ins[] = {l.data()};
    float* outs[] = {outL.data(), outR.data()};
    ASSERT_EQ(plugin.Process(f.Buffers ? ins : nullptr, f.InChannels, f.Buffers ? outs : nullptr, 2,
                             f.Frames, &changes),
              V3_OK);
  }
  EXPECT_EQ(outL, std::vector<float>(128, 0.0f)) << "outputs without input are silent";
  // The reference starts at frame 0 although the third flush spanned 128 frames: the flushes may
  // carry over their parameter values (0.3 is a mix of 30) but must not move the effect's own
  // state.
  const std::vector<TChange> set = {{0, piMix, 30}, {0, piChannelMode, 0}};
  EXPECT_EQ(plugin.Run(in, 500), LibraryRender(in, set));
}

}  // namespace
