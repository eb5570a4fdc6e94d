/*
 * Sends a sine or a constant through a fresh core and planar stream, changes one control on the
 * way where a change is asked for, and reduces the output to one figure. Everything goes through
 * Render, whose callback ahead of each block carries the change, so a change can land only on a
 * block boundary. For clicks, the output is high-passed and its energy compared window by window
 * with the unfiltered output; for dips, the tone's level is followed across the switch. Each
 * render builds its own core and stream, so no measurement affects the next.
 */
#include "bench/ClickMeasure.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "core/PlanarStream.h"
#include "core/QuorvelCore.h"
#include "effect/ParameterMapping.h"
#include "effect/ParameterTable.h"

namespace clicks {

namespace {

constexpr double Pi = 3.14159265358979323846;
// Where a change comes: after the lines have filled and the feedback has settled, on a boundary
// of every block size measured.
constexpr std::size_t ChangeAt = 65536;
// How long after it the measure looks: the slowest glide has ended well before.
constexpr std::size_t Listen = 66150;      // 1.5 s
// The 220 Hz tone has a period of about 200.5 frames, so a window holds at least one whole cycle
// wherever it starts.
constexpr std::size_t WindowFrames = 220;  // 5 ms
constexpr double ToneHz = 220.0;
constexpr float ToneAmplitude = 0.5f;

struct TRender {
  std::vector<float> Left, Right;
};

// Calls before(frame) ahead of each block of `block` frames, then processes it through the stream
// as a plug-in's run does.
TRender Render(const std::vector<float>& in, const std::vector<std::pair<TParamIndex, float>>& set,
               std::uint32_t block, bool startBypassed,
               const std::function<void(std::size_t, TQuorvelCore&, TPlanarStream&)>& before) {
  TQuorvelCore core;
  core.Prepare(Rate);
  // Applied in list order, so where a parameter appears twice the later value is set last.
  // StartSettings and DeepestDip append to the list with this in mind.
  for (const auto& [index, value] : set) core.SetValue(index, value);
  TPlanarStream stream(Rate);
  stream.Start();
  stream.SetEnabled(!startBypassed);
  TRender out{std::vector<float>(in.size()), std::vector<float>(in.size())};
  // `block` must be above 0 or the loop would not advance. The last block is cut to what is left
  // of the input: 131686 frames in blocks of 64 end with one of 38.
  for (std::size_t at = 0; at < in.size(); at += block) {
    const std::size_t n = std::min<std::size_t>(block, in.size() - at);
    before(at, core, stream);
    stream.Process(core, in.data() + at, nullptr, out.Left.data() + at, out.Right.data() + at, n);
  }
  return out;
}

std::vector<float> Tone(std::size_t frames, double hz, float amplitude) {
  std::vector<float> v(frames);
  for (std::size_t n = 0; n < frames; ++n)
    v[n] = static_cast<float>(amplitude * std::sin(2 * Pi * hz * static_cast<double>(n) / Rate));
  return v;
}

// An eighth-order Butterworth high-pass at 8 kHz, four biquads in double: 250 dB down at 220 Hz.
class THighPass {
 public:
  THighPass() {
    const double w = 2 * Pi * 8000.0 / Rate, cs = std::cos(w), sn = std::sin(w);
    for (int k = 0; k < 4; ++k) {
      // The four Q values of an eighth-order Butterworth response, from about 0.51 for k = 0 to
      // 2.56 for k = 3. Only together do the sections give the flat passband.
      const double q = 1.0 / (2.0 * std::cos((2 * k + 1) * Pi / 16.0));
      const double alpha = sn / (2 * q), a0 = 1 + alpha;
      FStages[k] = {(1 + cs) / 2 / a0, -(1 + cs) / a0, (1 + cs) / 2 / a0, -2 * cs / a0,
                    (1 - alpha) / a0};
    }
  }
  // Filters the whole signal in place one stage after another, each stage reading the previous
  // one's output. The histories are local and start at zero, so one filter can serve both
  // channels.
  std::vector<double> Run(const std::vector<float>& x) const {
    std::vector<double> y(x.begin(), x.end());
    for (const TStage& s : FStages) {
      double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
      for (double& v : y) {
        const double out = s.B0 * v + s.B1 * x1 + s.B2 * x2 - s.A1 * y1 - s.A2 * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = out;
        v = out;
      }
    }
    return y;
  }

 private:
  struct TStage {
    double B0, B1, B2, A1, A2;
  };
  TStage FStages[4];
};

// The worst window from `from` on: its energy above 8 kHz over its energy, both channels.
double WorstWindowDb(const TRender& r, std::size_t from) {
  const THighPass hp;
  const std::vector<double> hl = hp.Run(r.Left), hr = hp.Run(r.Right);
  // Running sums with a leading zero: the energy of frames n to n + WindowFrames - 1 is the
  // difference of two entries, which lets the window slide by one frame without being summed
  // again.
  std::vector<double> high(r.Left.size() + 1), all(r.Left.size() + 1);
  for (std::size_t n = 0; n < r.Left.size(); ++n) {
    high[n + 1] = high[n] + hl[n] * hl[n] + hr[n] * hr[n];
    all[n + 1] = all[n] + double(r.Left[n]) * r.Left[n] + double(r.Right[n]) * r.Right[n];
  }
  double worst = 0;
  for (std::size_t n = from; n + WindowFrames <= r.Left.size(); ++n) {
    const double e = all[n + WindowFrames] - all[n];
    // A wholly silent window has no ratio and is skipped. If none counts, the floor below makes
    // the result -300 dB instead of the logarithm of zero.
    if (e > 0) worst = std::max(worst, (high[n + WindowFrames] - high[n]) / e);
  }
  return 10 * std::log10(std::max(worst, 1e-30));
}

// Applies a value of a change: a parameter to the core, the bypass as a plug-in's port would.
void Apply(const TChange& change, float value, TQuorvelCore& core, TPlanarStream& stream) {
  // The bypass is no parameter of the core: its value 1 means bypassed, the opposite of the
  // stream's enabled flag.
  if (change.Index == TChange::Bypass) {
    stream.SetEnabled(!(value > 0.5f));
  } else {
    core.SetValue(change.Index, value);
  }
}

std::vector<std::pair<TParamIndex, float>> StartSettings(const TChange& change) {
  std::vector<std::pair<TParamIndex, float>> set = change.Settings;
  // The starting value goes last, after the change's own settings. Bypass is left out because its
  // index, -1, names no parameter; the callers pass that state to Render separately.
  if (change.Index != TChange::Bypass)
    set.emplace_back(static_cast<TParamIndex>(change.Index), change.From);
  return set;
}

}  // namespace

// Values are on the parameters' own scale, not in the units of the names. The four channel modes
// lie a third apart, and lo-fi on means piHiFi going from 1 to 0. Entries without the final true
// are knobs, which ClickDb may sweep.
std::vector<TChange> ReportChanges() {
  const float third = 1.0f / 3.0f, twoThirds = 2.0f / 3.0f;
  return {
      {"rate 1 -> 3 Hz", {}, piRate, 0.5f, mapping::RateValue(1.0 / 3.0)},
      {"delay 11.2 -> 5 ms", {}, piDelay, 0.56f, mapping::DelayValue(5.0)},
      {"depth 50 -> 100 %", {}, piDepth, 0.5f, 1.0f},
      {"mix 100 -> 30 %", {}, piMix, 1.0f, 0.3f},
      {"feedback 25 -> 75 %", {}, piFeedback, 0.25f, 0.75f},
      {"cutoff 100 -> 400 Hz", {}, piCutoff, 0.25f, 0.75f},
      {"bass mode on -> off", {}, piBassMode, 1.0f, 0.0f, true},
      {"bass mode off -> on", {}, piBassMode, 0.0f, 1.0f, true},
      {"channel mode dual -> haas", {}, piChannelMode, twoThirds, 1.0f, true},
      {"channel mode mono -> stereo", {}, piChannelMode, 0.0f, third, true},
      {"lo-fi off -> on", {}, piHiFi, 1.0f, 0.0f, true},
      {"bypass on", {}, TChange::Bypass, 0.0f, 1.0f, true},
      {"bypass off", {}, TChange::Bypass, 1.0f, 0.0f, true},
  };
}

double ClickDb(const TChange& change, const THostMove& move) {
  const std::vector<float> in = Tone(ChangeAt + Listen, ToneHz, ToneAmplitude);
  const auto block = static_cast<std::uint32_t>(move.BlockFrames);
  const bool startBypassed = change.Index == TChange::Bypass && change.From > 0.5f;
  // A sweep of 0.1 s in blocks of 64 is 4410 / 64 = 68.9, rounded up to 69 steps. A switch takes
  // one step even when a sweep is asked for.
  const std::size_t steps =
      move.Sweep && !change.Switch
          ? static_cast<std::size_t>(std::ceil(THostMove::SweepSeconds * Rate / block))
          : 1;
  const TRender r = Render(
      in, StartSettings(change), block, startBypassed,
      [&](std::size_t frame, TQuorvelCore& core, TPlanarStream& stream) {
        if (frame == 0 && change.Index == TChange::Bypass) Apply(change, change.From, core, stream);
        if (frame < ChangeAt) return;
        const std::size_t k = (frame - ChangeAt) / block;
        if (k >= steps) return;
        // k + 1 makes the first block already move and the last land on To: with 69 steps, k = 68
        // gives 69 / 69 of the way.
        const float value =
            steps == 1 ? change.To
                       : static_cast<float>(change.From + (change.To - change.From) *
                                                              static_cast<double>(k + 1) / steps);
        Apply(change, value, core, stream);
      });
  // The first window ends right before the change and the next takes in its first frame, while the
  // lines' filling at the start stays out of the measure.
  return WorstWindowDb(r, ChangeAt - WindowFrames);
}

double SteadyDb(const std::vector<std::pair<TParamIndex, float>>& settings) {
  const std::vector<float> in = Tone(ChangeAt + Listen, ToneHz, ToneAmplitude);
  const TRender r =
      Render(in, settings, 64, false, [](std::size_t, TQuorvelCore&, TPlanarStream&) {});
  // The same tone, length and starting window as in ClickDb, so the two figures compare directly.
  return WorstWindowDb(r, ChangeAt - WindowFrames);
}

double DcGain(float feedback) {
  constexpr std::size_t Frames = 8 * Rate;
  constexpr float Offset = 0.01f;
  const TRender r =
      Render(std::vector<float>(Frames, Offset),
             {{piBassMode, 0.0f}, {piMix, 1.0f}, {piDepth, 0.0f}, {piFeedback, feedback}}, 512,
             false, [](std::size_t, TQuorvelCore&, TPlanarStream&) {});
  double sum = 0;
  // Averages the left channel over the last of the eight seconds, leaving seven for the loop to
  // settle. A mean of 0.02 for the 0.01 offset gives a gain of 2.
  for (std::size_t n = Frames - Rate; n < Frames; ++n) sum += r.Left[n];
  return sum / Rate / Offset;
}

namespace {

// The tone's level around each frame: the RMS over a window centred there of a whole number of
// its periods (at least one and 1 ms), times the square root of 2, its amplitude. Unlike a fit to
// the tone's own frequency it reads the level right while an all-pass that moves shifts the
// tone's phase.
class TToneLevel {
 public:
  TToneLevel(const std::vector<float>& y, double hz) : FSums(y.size() + 1) {
    const double periods = std::ceil(0.001 * hz);
    // Half the window, in frames: one period at 100 Hz gives 220.5, rounded to 221, and twenty
    // periods at 20 kHz give 22.
    FHalf =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(periods * Rate / hz / 2)));
    for (std::size_t n = 0; n < y.size(); ++n) FSums[n + 1] = FSums[n] + double(y[n]) * y[n];
  }
  // Needs n to be at least Half() and n + Half() no more than the signal's length, as nothing is
  // checked here. A sine of amplitude 0.5 has a mean square of 0.125, and the root of twice that
  // is 0.5 again.
  double At(std::size_t n) const {
    const double energy = FSums[n + FHalf] - FSums[n - FHalf];
    return std::sqrt(2 * energy / static_cast<double>(2 * FHalf));
  }
  std::size_t Half() const { return FHalf; }

 private:
  std::size_t FHalf;
  std::vector<double> FSums;
};

}  // namespace

TDip DeepestDip(const TChange& change, const std::vector<std::pair<TParamIndex, float>>& settings) {
  constexpr std::size_t SwitchAt = 22016;                             // 0.5 s, on a block boundary
  constexpr std::size_t Before = 1102, After = 3528, Settled = 4410;  // 25, 80, 100 ms
  TDip deepest;
  std::vector<double> tones;
  // Gives 46 tones, the highest about 18.1 kHz; 20 kHz is added after the loop to close the range.
  for (int i = 0; 100.0 * std::pow(2.0, i / 6.0) < 20000.0; ++i)
    tones.push_back(100.0 * std::pow(2.0, i / 6.0));
  tones.push_back(20000.0);
  for (const double hz : tones) {
    // The spare 2048 frames keep the last level windows, up to 221 frames to either side, inside
    // the signal.
    const std::vector<float> in = Tone(SwitchAt + Settled + 2048, hz, ToneAmplitude);
    std::vector<std::pair<TParamIndex, float>> set = StartSettings(change);
    // These come after the change's starting value and could replace it, but the callback sets
    // From once more at frame 0.
    set.insert(set.end(), settings.begin(), settings.end());
    const bool startBypassed = change.Index == TChange::Bypass && change.From > 0.5f;
    const TRender r = Render(in, set, 64, startBypassed,
                             [&](std::size_t frame, TQuorvelCore& core, TPlanarStream& stream) {
                               if (frame == 0 || frame == SwitchAt)
                                 Apply(change, frame == 0 ? change.From : change.To, core, stream);
                             });
    for (const std::vector<float>* channel : {&r.Left, &r.Right}) {
      const TToneLevel level(*channel, hz);
      const std::size_t h = level.Half();
      double before = std::numeric_limits<double>::max(), after = before, lowest = before;
      // Stops while the window still ends ahead of the switch, so the level before it holds none
      // of the transition.
      for (std::size_t n = SwitchAt - Before; n + h < SwitchAt; ++n)
        before = std::min(before, level.At(n));
      for (std::size_t n = SwitchAt + After; n < SwitchAt + Settled; ++n)
        after = std::min(after, level.At(n));
      // Starts with the window that ends exactly at the switch and runs on to where the settled
      // stretch begins.
      for (std::size_t n = SwitchAt - h; n < SwitchAt + After; ++n)
        lowest = std::min(lowest, level.At(n));
      // Measured against the lower end, so a switch to a quieter setting is no dip by itself: from
      // 0.5 to 0.25 through a low of 0.125 reads -6 dB, not -12. With no dip at any tone the
      // result stays 0 dB at 0 Hz.
      const double db = 20 * std::log10(lowest / std::min(before, after));
      if (db < deepest.Db) deepest = {db, hz};
    }
  }
  return deepest;
}

}  // namespace clicks
