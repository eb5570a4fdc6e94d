// Changes glide: the tap never jumps, its speed stays within the vibrato-sized limit while the
// delay or the depth moves, the sweep keeps its phase when the rate changes, and values set
// before the first frame or after a new rate, or set again unchanged, take effect at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/effect/EngineTestSupport.h"

namespace {

using namespace enginetest;

// Mono, hi-fi, bass mode off, full mix, no feedback: the output is x[k] + x[k - delay], so fed a
// ramp x[k] = start + k it gives each frame's tap delay as 2 x[k] - out.
constexpr TParamSettings TapProbe{
    {piBassMode, 0.0f}, {piMix, 1.0f}, {piFeedback, 0.0f}, {piHiFi, 1.0f}, {piChannelMode, 0.0f}};

// The tap's delay at each frame of `frames` (the left one, or the right), a ramp centred on 0 so
// that the taps keep a fine resolution, in calls of `call` frames; `between(frame)` runs before
// each call.
template <typename F>
std::vector<double> TapDelays(TChorusEngine& q, std::size_t frames, std::size_t call, F between,
                              int channel = 0) {
  const double start = -static_cast<double>(frames) / 2;
  std::vector<double> delays;
  for (std::size_t at = 0; at < frames; at += call) {
    between(at);
    std::vector<float> in(call);
    for (std::size_t i = 0; i < call; ++i) in[i] = static_cast<float>(start + double(at + i));
    const TOutput<float> out = Process(q, in);
    for (std::size_t i = 0; i < call; ++i)
      delays.push_back(2.0 * in[i] - (channel == 0 ? out.Left(i) : out.Right(i)));
  }
  return delays;
}

double LargestStep(const std::vector<double>& v, std::size_t from, std::size_t to) {
  double largest = 0;
  for (std::size_t k = from + 1; k < to; ++k)
    largest = std::max(largest, std::fabs(v[k] - v[k - 1]));
  return largest;
}

// Frames read before the first measured one: the ramp must have reached the tap.
constexpr std::size_t Warm = 4096;

TEST(ChorusEngineGlideTest, TheDelayGlidesNoFasterThanTheTapSpeedLimitAndLandsOnTheNewDelay) {
  const auto q = MakeEngine(TapProbe);
  Apply(*q, {{piDepth, 0.0f}, {piDelay, 0.56f}});
  const double before = q->DelayOffset();
  const std::size_t changeAt = Warm + 64 * 10;
  const std::vector<double> delays = TapDelays(*q, 24000, 64, [&](std::size_t at) {
    if (at == changeAt) q->SetParameter(piDelay, 0.1f);
  });
  const double after = q->DelayOffset();
  ASSERT_EQ(delays[changeAt - 1], before);
  EXPECT_LE(LargestStep(delays, changeAt - 1, delays.size()), glide::TapSpeed + 2e-3);
  // 406 samples at the limit take about 14300 frames, with the speed's ramps on either side.
  const std::size_t frames = static_cast<std::size_t>((before - after) / glide::TapSpeed);
  EXPECT_GT(delays[changeAt + frames - 1000], after + 1.0);
  for (std::size_t k = changeAt + frames + 1000; k < delays.size(); ++k)
    ASSERT_EQ(delays[k], after) << k;
}

// A new rate moves the oscillator on from where it is, at the new speed: the tap's delay moves
// smoothly through the change (and the depth the rate scales glides to its new size), where it
// once jumped by the difference between the two sweeps' positions.
// Both taps of dual, which sweep in opposite directions, for a rate faster and slower.
TEST(ChorusEngineGlideTest, ANewRateKeepsTheSweepsPhase) {
  for (const int channel : {0, 1}) {
    for (const float rate : {0.1f, 0.74f, 1.0f}) {
      const auto q = MakeEngine(TapProbe);
      Apply(*q, {{piDepth, 1.0f}, {piDelay, 0.2f}, {piRate, 0.5f}, {piChannelMode, 2.0f / 3}});
      const std::size_t changeAt = Warm + 64 * 100;
      const std::vector<double> delays = TapDelays(
          *q, 30000, 64,
          [&](std::size_t at) {
            if (at == changeAt) q->SetParameter(piRate, rate);
          },
          channel);
      // The sweep moves the tap by at most 0.015 samples a frame at full depth whatever the
      // rate, and the depth's glide by at most the limit on top.
      EXPECT_LE(LargestStep(delays, changeAt - 1, delays.size()),
                0.015 * 1.01 + glide::TapSpeed + 2e-3)
          << "rate " << rate << " channel " << channel;
      // And it ends on the new rate's sweep.
      EXPECT_EQ(q->LFOHalf(), mapping::LFOHalfSamples(mapping::LFOPeriodSamples(
                                  mapping::LFOPeriodSeconds(rate), 44100)));
    }
  }
}

TEST(ChorusEngineGlideTest, TheDepthGlidesAroundTheSweep) {
  const auto q = MakeEngine(TapProbe);
  Apply(*q, {{piDepth, 0.1f}, {piDelay, 0.2f}, {piRate, 0.8f}});
  const std::size_t changeAt = Warm + 64 * 30;
  const std::vector<double> delays = TapDelays(*q, 30000, 64, [&](std::size_t at) {
    if (at == changeAt) q->SetParameter(piDepth, 1.0f);
  });
  EXPECT_LE(LargestStep(delays, changeAt - 1, delays.size()),
            0.015 * 1.01 + glide::TapSpeed + 2e-3);
  // The sweep then covers the new depth.
  const auto [low, high] = std::minmax_element(delays.end() - 12000, delays.end());
  EXPECT_GT(*high - *low, q->DepthSamples() - 2.0);
}

// Before the first frame, and after a new rate, values are taken at once: the first frame has the
// new delay already.
TEST(ChorusEngineGlideTest, ValuesBeforeTheFirstFrameAndAfterANewRateTakeEffectAtOnce) {
  const auto q = MakeEngine(TapProbe);
  Apply(*q, {{piDepth, 0.0f}, {piDelay, 0.1f}});
  std::vector<double> delays = TapDelays(*q, 6000, 500, [](std::size_t) {});
  EXPECT_EQ(delays[5999], q->DelayOffset());
  q->SetParameter(piDelay, 0.9f);
  q->Prepare(48000);
  delays = TapDelays(*q, 3000, 500, [](std::size_t) {});
  EXPECT_EQ(delays[2999], q->DelayOffset());
  EXPECT_EQ(q->DelayOffset(), mapping::DelayOffsetSamples(0.9f, 48000));
}

// A host that sends the values it already set (many send all of them with every change) hears
// nothing: the same bits as when nothing was sent.
TEST(ChorusEngineGlideTest, ValuesSetAgainUnchangedChangeNothing) {
  const TParamSettings settings{{piChannelMode, 0.34f}, {piFeedback, 0.6f}, {piMix, 0.7f},
                                {piDepth, 0.8f},        {piRate, 0.6f},     {piDelay, 0.3f}};
  const auto quiet = MakeEngine(settings), busy = MakeEngine(settings);
  const std::vector<float> in = Noise(6000, 0.8f, 9);
  std::vector<float> a, b;
  for (std::size_t at = 0; at < in.size(); at += 300) {
    const std::vector<float> piece(in.begin() + at, in.begin() + at + 300);
    Apply(*busy, settings);
    const TOutput<float> x = Process(*quiet, piece), y = Process(*busy, piece);
    a.insert(a.end(), x.Samples.begin(), x.Samples.end());
    b.insert(b.end(), y.Samples.begin(), y.Samples.end());
  }
  EXPECT_EQ(a, b);
}

// Every glide and crossfade comes to an end, within the time its distance takes, and the steady
// loop takes over again.
TEST(ChorusEngineGlideTest, EveryGlideEnds) {
  struct TCase {
    TParamIndex Index;
    float From, To;
    double Seconds;  // by when it has ended
  };
  const TCase cases[] = {{piDelay, 0.0f, 1.0f, 1.4},     {piDepth, 1.0f, 0.0f, 0.3},
                         {piRate, 0.0f, 1.0f, 3.0},      {piRate, 1.0f, 0.0f, 3.0},
                         {piMix, 0.0f, 1.0f, 0.01},      {piFeedback, 1.0f, 0.0f, 0.01},
                         {piCutoff, 0.0f, 1.0f, 0.03},   {piBassMode, 1.0f, 0.0f, 0.03},
                         {piBassMode, 0.0f, 1.0f, 0.03}, {piChannelMode, 0.0f, 1.0f, 0.01},
                         {piHiFi, 1.0f, 0.0f, 0.01}};
  for (const TCase& c : cases) {
    const auto q = MakeEngine({{c.Index, c.From}});
    const std::vector<float> in = Noise(4410, 0.5f, 3);
    (void)Process(*q, in);
    EXPECT_FALSE(q->Gliding());
    q->SetParameter(c.Index, c.To);
    (void)Process(*q, std::vector<float>(in.begin(), in.begin() + 1));
    EXPECT_TRUE(q->Gliding()) << c.Index << ": " << c.From << " to " << c.To;
    for (double t = 0; t < c.Seconds; t += 0.1) (void)Process(*q, in);
    EXPECT_FALSE(q->Gliding()) << c.Index << ": " << c.From << " to " << c.To;
  }
}

// Glides and crossfades move frame by frame: how the host splits its buffers changes nothing.
TEST(ChorusEngineGlideTest, SplittingTheBufferDuringGlidesChangesNothing) {
  const std::vector<float> in = Noise(12000, 0.8f, 13);
  struct TAt {
    std::size_t Frame;
    TParamIndex Index;
    float Value;
  };
  const TAt changes[] = {{1000, piDelay, 0.1f},       {1000, piMix, 0.3f},
                         {2100, piChannelMode, 0.0f}, {3000, piBassMode, 0.0f},
                         {5000, piRate, 0.9f},        {5000, piHiFi, 0.0f},
                         {7000, piBassMode, 1.0f},    {7100, piFeedback, 0.9f}};
  auto render = [&](std::size_t call) {
    const auto q = MakeEngine();
    std::vector<float> out;
    for (std::size_t at = 0; at < in.size();) {
      for (const TAt& c : changes)
        if (c.Frame == at) q->SetParameter(c.Index, c.Value);
      std::size_t next = std::min(in.size(), at + call);
      for (const TAt& c : changes)
        if (c.Frame > at && c.Frame < next) next = c.Frame;
      const TOutput<float> o = Process(*q, std::vector<float>(in.begin() + at, in.begin() + next));
      out.insert(out.end(), o.Samples.begin(), o.Samples.end());
      at = next;
    }
    return out;
  };
  const std::vector<float> whole = render(in.size());
  for (const std::size_t call : {1, 7, 64, 333}) EXPECT_EQ(render(call), whole) << call;
}

}  // namespace
