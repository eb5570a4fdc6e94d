// The frame loop under the glides (FrameGlide.h): frame by frame in plain doubles and floats,
// built once for every processor and, like the plain steady loop, without the vectoriser (see
// effect/CMakeLists.txt), so that it gives the same bits on every target.
#include "effect/FrameGlide.h"

#include <bit>
#include <cmath>

#include "effect/FrameLoopBody.h"
#include "effect/ParameterMapping.h"

namespace glide {

namespace {

using L = TPlainLanes;
using frameloop::body::RingMask;

// Where a tap may reach at most: the lines' length less the slot being written and the copy
// after the last.
constexpr double Reach = frameloop::DelayLineLength - 2;

}  // namespace

TGlideRates RatesAt(std::int32_t sampleRate) {
  const double rate = sampleRate >= 1 ? sampleRate : 44100.0;
  TGlideRates r;
  r.TapAccel = TapSpeed / (TapRampSeconds * rate);
  r.GainSpeed = 1.0 / (GainSeconds * rate);
  r.GainAccel = r.GainSpeed / (GainRampSeconds * rate);
  const std::int32_t fade = mapping::NearestInt(FadeSeconds * rate);
  r.FadeFrames = fade < 1 ? 1 : fade;
  std::int32_t half = 16;
  while (half < 4096 && 2.0 * half <= OpenHalfSeconds * rate) half *= 2;
  r.OpenHalf = half;
  return r;
}

namespace {

// One frame of a glide towards `target`: it speeds up and slows down by at most `accel` a frame,
// moves by at most `speed`, and brakes in time to land on the target, where it stops exactly.
// A target that moves on meanwhile is followed from where the glide is, at the speed it has.
void Step(TGlide& g, double target, double speed, double accel) {
  const double error = target - g.Value;
  const double distance = std::fabs(error);
  if (distance <= accel && std::fabs(g.Velocity) <= accel) {
    g.Value = target;
    g.Velocity = 0;
    return;
  }
  // The speed from which braking at `accel` stops at the target, and no faster than reaches it
  // in one frame.
  double wanted = std::sqrt(2.0 * accel * distance);
  if (wanted > speed) wanted = speed;
  if (wanted > distance) wanted = distance;
  if (error < 0) wanted = -wanted;
  double change = wanted - g.Velocity;
  if (change > accel) change = accel;
  if (change < -accel) change = -accel;
  g.Velocity += change;
  g.Value += g.Velocity;
}

bool AtRest(const TGlide& g, double target) { return g.Value == target && g.Velocity == 0; }

// The crossover in the bilinear transform's terms: with K = tan(pi f / rate) and Q 0.5 both bands
// have their double pole at p = (1 - K) / (1 + K); the low band's numerator is K^2 q (1, 2, 1)
// and the high band's q (1, -2, 1), q = 1 / (1 + K)^2, each times the bands' gain. The same
// designs as the cookbook's, in arithmetic alone, so that every target computes the same bits.
double KOfWords(const TFilterPairWords& words) {
  const double p = -0.5 * static_cast<double>(lanes::LowSingle(words.A1));
  return (1.0 - p) / (1.0 + p);
}

std::uint64_t Word(float low, float high) {
  return std::uint64_t{std::bit_cast<std::uint32_t>(low)} |
         std::uint64_t{std::bit_cast<std::uint32_t>(high)} << 32;
}

TFilterPairWords WordsOfK(double k) {
  const double q = 1.0 / ((1.0 + k) * (1.0 + k));
  const double p = (1.0 - k) / (1.0 + k);
  const auto lowB0 = static_cast<float>(BandGain * (k * k * q));
  const auto highB0 = static_cast<float>(BandGain * q);
  const auto a1 = static_cast<float>(-2.0 * p);
  const auto a2 = static_cast<float>(p * p);
  TFilterPairWords w;
  w.B0 = Word(lowB0, highB0);
  w.B1 = Word(2.0f * lowB0, -2.0f * highB0);
  w.A1 = Word(a1, a1);
  w.A2 = Word(a2, a2);
  return w;
}

// The opening's path: K moves from the design's K0 to OpenedK by the factor ratio^v at the v-th
// step of 2 M - 1, v = 1, 2, ..., M, M - 1, ..., 1 (its speed rising and falling evenly), which
// adds up to ratio^(M^2): ratio is the (M^2)-th root of OpenedK / K0, 2 log2 M square roots.
double OpenRatio(double k0, std::int32_t half) {
  double ratio = OpenedK / k0;
  for (std::int32_t m = half * half; m > 1; m /= 2) ratio = std::sqrt(ratio);
  return ratio;
}

// Steps taken up to position `open` of the path: how many factors of the ratio K has moved by.
std::int64_t PathSteps(std::int32_t open, std::int32_t half) {
  const std::int64_t t = open;
  if (t <= half) return t * (t + 1) / 2;
  const std::int64_t rest = 2 * std::int64_t{half} - 1 - t;
  return std::int64_t{half} * half - rest * (rest + 1) / 2;
}

double Power(double base, std::int64_t exponent) {
  double result = 1.0;
  for (; exponent > 0; exponent /= 2) {
    if ((exponent & 1) != 0) result *= base;
    base *= base;
  }
  return result;
}

// The crossover's design as it stands: the settings', on the way to it, or the opened one where
// the settings give none usable.
double DesignedK(const TFrameSettings& s, const TGlideState& g) {
  if (g.CutoffMoving) return g.CutoffK.Value;
  return s.CrossoverWords ? KOfWords(s.Crossover) : OpenedK;
}
const TFilterPairWords& DesignedWords(const TFrameSettings& s, const TGlideState& g) {
  return g.CutoffMoving ? g.CutoffWords : s.Crossover;
}

// Moves an opening to `steps` along its path, which leaving either end is laid afresh from the
// design as it is now.
void OpenTo(const TFrameSettings& s, const TGlideState& g, TOpening& o, std::int32_t steps) {
  const TGlideRates& r = g.Rates;
  const std::int32_t frames = r.OpenFrames();
  if ((o.Steps == 0 && steps > 0) || (o.Steps == frames && steps < frames))
    o.Ratio = OpenRatio(DesignedK(s, g), r.OpenHalf);
  o.Steps = steps;
  if (steps == 0) return;
  const double k =
      steps == frames
          ? OpenedK
          : OpenedK / Power(o.Ratio, PathSteps(frames, r.OpenHalf) - PathSteps(steps, r.OpenHalf));
  o.Words = WordsOfK(k);
}

// One step of an opening towards `goal`.
void StepOpening(const TFrameSettings& s, const TGlideState& g, TOpening& o, std::int32_t goal) {
  if (o.Steps < goal) OpenTo(s, g, o, o.Steps + 1);
  if (o.Steps > goal) OpenTo(s, g, o, o.Steps - 1);
}

// The coefficients of a crossover opened this far.
const TFilterPairWords& WordsAt(const TFrameSettings& s, const TGlideState& g, const TOpening& o) {
  return o.Steps > 0 ? o.Words : DesignedWords(s, g);
}

// One frame of the cutoff's glide, at a speed in proportion to K, so even in octaves.
void StepCutoff(TGlideState& g) {
  if (!g.CutoffMoving) return;
  const double rate = g.RatesFor >= 1 ? g.RatesFor : 44100.0;
  const double speed = g.CutoffK.Value * (0.69314718055994531 * CutoffOctavesPerSecond / rate);
  Step(g.CutoffK, g.DesignK, speed, speed / (CutoffRampSeconds * rate));
  if (AtRest(g.CutoffK, g.DesignK)) {
    g.CutoffMoving = false;
  } else {
    g.CutoffWords = WordsOfK(g.CutoffK.Value);
  }
}

TShape TargetShape(const TFrameSettings& s) { return {s.Mode, s.Interpolate, s.BassSplit}; }

// 0 to 1 with no slope at either end.
double Smooth(double x) { return x * x * (3.0 - 2.0 * x); }

// Whether the crossover is heard, or soon will be: in the shape, faded to or from, or running
// unheard before it is faded in.
bool CrossoverRuns(const TGlideState& g) {
  return g.Shape.BassSplit || (g.Fading && g.FadeTo.BassSplit) || g.Preroll > 0;
}

// How far the transparency has moved the output's dry part to its own crossover (0 to 1, while
// the wet signal fades out), and how far it has opened that crossover since.
double TransparentShare(const TGlideState& g) {
  const std::int32_t fade = g.Rates.FadeFrames;
  return g.Transparent < fade ? static_cast<double>(g.Transparent) / fade : 1.0;
}
std::int32_t TransparentOpening(const TGlideState& g) {
  const std::int32_t open = g.Transparent - g.Rates.FadeFrames;
  return open < 0 ? 0 : open;
}

void StartFade(TGlideState& g, const TShape& to) {
  g.Fading = true;
  g.FadeTo = to;
  g.FadeStep = 1;
}

// The transparency, the crossfades and the crossover's opening, one frame on; `crossover` is the
// crossover as it stands, which a transparency that begins copies.
void StepControls(const TFrameSettings& s, TGlideState& g, const TFilterPairRun<L>& crossover) {
  const TGlideRates& r = g.Rates;
  const std::int32_t frames = r.OpenFrames();
  if (g.TransparentWanted) {
    if (g.Transparent == 0) {
      g.DryCrossover = crossover;
      g.DryOpen = {};
    }
    if (g.Transparent < r.TransparentFrames()) ++g.Transparent;
  } else if (g.Transparent > 0) {
    --g.Transparent;
  }
  StepOpening(s, g, g.DryOpen, TransparentOpening(g));

  const TShape target = TargetShape(s);
  if (g.Fading) {
    ++g.FadeStep;
  } else if (g.Shape != target) {
    if (g.Shape.BassSplit == target.BassSplit) {
      StartFade(g, target);
    } else if (g.Shape.BassSplit) {
      // Bass mode off: once the crossover is opened, all of the input is in the low band, in
      // phase with the input, and fades into the high band's place.
      if (g.Open.Steps == frames) StartFade(g, target);
    } else if (g.Preroll == 0) {
      // Bass mode on: the crossover opened at once and run unheard until its histories hold
      // the input, then faded in.
      OpenTo(s, g, g.Open, frames);
      g.Preroll = r.OpenHalf;
    } else if (--g.Preroll == 0) {
      StartFade(g, target);
    }
  }
  if (!g.Fading && g.Shape.BassSplit == target.BassSplit) g.Preroll = 0;

  if (!CrossoverRuns(g)) return;
  const bool bassMoves = (g.Fading && g.FadeTo.BassSplit != g.Shape.BassSplit) ||
                         g.Shape.BassSplit != target.BassSplit || g.Preroll > 0;
  StepOpening(s, g, g.Open, bassMoves ? frames : 0);
}

// One line read at a delay of `delay` frames from the slot just written: interpolated between
// the two slots around it, or the nearest slot (halves to the even one).
float Tap(const float* ring, std::uint32_t writePos, double delay, bool interpolate) {
  if (!interpolate) {
    const auto n = static_cast<std::uint32_t>(mapping::NearestInt(delay));
    return ring[(writePos + n) & RingMask];
  }
  const auto whole = static_cast<std::uint32_t>(delay);
  const double frac = delay - static_cast<double>(whole);
  const std::uint32_t j = (writePos + whole) & RingMask;
  const double a = ring[j];
  return static_cast<float>(a + frac * (ring[j + 1] - a));
}

// What a frame gives under one shape.
struct TShapeFrame {
  float High;  // what the lines are fed of the input
  float WetLeft, WetRight;
  double OutLeft, OutRight;
};

struct TFrameInputs {
  float Input;    // the input sample, a single
  double Low;     // the low band, when the crossover runs
  float High;     // the high band, inverted, which the lines are fed
  double DryLow;  // the bands of the output's dry part
  double DryHigh;
  double DelayLeft;  // the left tap's delay, and in dual the right one's
  double DelayRight;
  float Mix, Dry, Feedback;
};

TShapeFrame Evaluate(const TShape& shape, const TFrameInputs& f, const float* lines,
                     std::uint32_t writePos) {
  const float* right = lines + frameloop::RingStride;
  const float h = shape.BassSplit ? f.High : f.Input;
  const float tapLeft = Tap(lines, writePos, f.DelayLeft, shape.Interpolate);
  TShapeFrame r{};
  switch (shape.Mode) {
    case cmMono: r.WetLeft = r.WetRight = h + tapLeft; break;
    case cmStereo:
      r.WetLeft = h + tapLeft;
      r.WetRight = h - Tap(right, writePos, f.DelayLeft, shape.Interpolate);
      break;
    case cmDual:
      r.WetLeft = h + tapLeft;
      r.WetRight = h + Tap(right, writePos, f.DelayRight, shape.Interpolate);
      break;
    default:
      r.WetLeft = h;
      r.WetRight = tapLeft;
      break;
  }
  r.High = h;
  const double mix = f.Mix, dry = f.Dry;
  const double dryLow = shape.BassSplit ? f.DryLow : 0.0;
  const double dryHigh = shape.BassSplit ? f.DryHigh : static_cast<double>(h);
  r.OutLeft = (dryLow + mix * r.WetLeft) + dry * dryHigh;
  r.OutRight = (dryLow + mix * r.WetRight) + dry * dryHigh;
  return r;
}

// Whether a shape feeds its lines back through the DC blocker (TFrameSettings::Blocked).
bool Blocks(const TShape& shape, float feedback) {
  return feedback > 0 && shape.Mode != cmHaas && !shape.BassSplit;
}

// The line inputs of a shape's frame, (1 - fb) high + fb w, or through the DC blocker's output
// y where the shape closes the loop; Mono feeds both lines the left one.
void LineInputs(const TShape& shape, const TShapeFrame& e, float feedback, double blocked,
                double dcLeft, double dcRight, double& left, double& right) {
  const double fb = feedback, oneMinus = 1.0 - fb, h = e.High;
  if (Blocks(shape, feedback)) {
    left = static_cast<float>(oneMinus * h + blocked * dcLeft);
    right = static_cast<float>(oneMinus * h + blocked * dcRight);
  } else {
    left = static_cast<float>(oneMinus * h + fb * e.WetLeft);
    right = static_cast<float>(oneMinus * h + fb * e.WetRight);
  }
  if (shape.Mode == cmMono) right = left;
}

}  // namespace

bool Settled(const TFrameSettings& s, const TGlideState& g) {
  if (g.PhaseLive || g.CutoffMoving || g.Fading || g.Preroll > 0 || g.Shape != TargetShape(s))
    return false;
  // A transparency runs here for as long as it lasts.
  if (g.TransparentWanted || g.Transparent > 0) return false;
  if (s.BassSplit && g.Open.Steps != 0) return false;
  return AtRest(g.Offset, s.DelayOffset) && AtRest(g.Depth, s.DepthInt) &&
         AtRest(g.Mix, s.Mix.Lane0) && AtRest(g.Feedback, s.Feedback.Lane0);
}

void Snap(const TFrameSettings& s, TGlideState& g, TFrameState& state) {
  if (g.PhaseLive) {
    const std::int32_t pos = mapping::NearestInt(g.Phase * s.HalfInt);
    state.LFOPos = pos < 0 ? 0 : pos > s.HalfInt - 1 ? s.HalfInt - 1 : pos;
    state.LFOStep = g.PhaseStep;
    g.PhaseLive = false;
  }
  g.Started = true;
  g.SnapEpoch = s.SnapEpoch;
  g.Offset = {static_cast<double>(s.DelayOffset), 0};
  g.Depth = {static_cast<double>(s.DepthInt), 0};
  g.Mix = {s.Mix.Lane0, 0};
  g.Feedback = {s.Feedback.Lane0, 0};
  g.Shape = TargetShape(s);
  g.Fading = false;
  g.FadeStep = 0;
  g.Preroll = 0;
  g.Transparent = 0;
  g.DryOpen = {};
  g.Open = {};
  g.CutoffMoving = false;
  g.DesignK = s.CrossoverWords ? KOfWords(s.Crossover) : OpenedK;
}

void Follow(const TFrameSettings& s, TGlideState& g, TFrameState& state) {
  if (g.RatesFor != s.Rate) {
    g.Rates = RatesAt(s.Rate);
    g.RatesFor = s.Rate;
    if (g.Transparent > g.Rates.TransparentFrames()) g.Transparent = g.Rates.TransparentFrames();
    if (g.Open.Steps > g.Rates.OpenFrames()) g.Open.Steps = g.Rates.OpenFrames();
    if (g.DryOpen.Steps > g.Rates.OpenFrames()) g.DryOpen.Steps = g.Rates.OpenFrames();
  }
  const bool snap = !g.Started || s.SnapEpoch != g.SnapEpoch;
  if (!snap && s.Generation == g.Generation) return;
  g.Generation = s.Generation;
  const double halfBefore = g.PhaseLive ? g.LiveHalf : g.HalfInt;
  if (s.HalfInt != g.HalfInt) {
    if (!snap) {
      // The oscillator goes on from its phase (StepPhase moves it on).
      if (!g.PhaseLive) {
        g.Phase = state.LFOPos / static_cast<double>(g.HalfInt);
        g.PhaseStep = state.LFOStep;
        g.LiveHalf = g.HalfInt;
        g.PhaseLive = true;
      }
    } else if (!g.PhaseLive) {
      // The same phase of the new period, at once.
      const std::int64_t oldHalf = g.HalfInt, newHalf = s.HalfInt;
      std::int64_t pos = (2 * std::int64_t{state.LFOPos} * newHalf + oldHalf) / (2 * oldHalf);
      state.LFOPos = static_cast<std::int32_t>(pos > newHalf - 1 ? newHalf - 1 : pos);
    }
    g.HalfInt = s.HalfInt;
  }
  if (snap) {
    Snap(s, g, state);
    return;
  }
  const double sweepNow = g.Depth.Value / halfBefore, sweepThen = s.DepthInt / double(s.HalfInt);
  g.SweepLimit = sweepNow > sweepThen ? sweepNow : sweepThen;
  // A new cutoff glides there from the design as it stands, while bass mode runs the crossover.
  const double designK = s.CrossoverWords ? KOfWords(s.Crossover) : OpenedK;
  if (designK != g.DesignK && s.BassSplit && g.Shape.BassSplit && s.CrossoverWords) {
    if (!g.CutoffMoving) {
      g.CutoffK = {g.DesignK, 0};
      g.CutoffWords = WordsOfK(g.DesignK);
      g.CutoffMoving = true;
    }
  } else if (!g.CutoffMoving || !s.BassSplit) {
    g.CutoffMoving = false;
  }
  g.DesignK = designK;
}

namespace {

// One frame of the oscillator on its own phase while the half period follows the depth's glide
// (TGlideState::PhaseLive); back on the whole-number oscillator once it has reached the
// settings' own. Returns the sweep's phase, 0 to 1.
double StepPhase(const TFrameSettings& s, TGlideState& g, TFrameState& state) {
  const double target = s.HalfInt;
  double half = target;
  if (g.SweepLimit > 0) {
    const double following = g.Depth.Value / g.SweepLimit;
    if (following > half) half = following;
  }
  g.LiveHalf = half;
  if (half <= target * (1 + 1e-12)) {
    const std::int32_t pos = mapping::NearestInt(g.Phase * target);
    state.LFOPos = pos < 0 ? 0 : pos > s.HalfInt - 1 ? s.HalfInt - 1 : pos;
    state.LFOStep = g.PhaseStep;
    g.PhaseLive = false;
    frameloop::body::AdvanceOscillator<L>(state.LFOPos, state.LFOStep, s.HalfInt - 1);
    return state.LFOPos / target;
  }
  const double top = (half - 1) / half;
  g.Phase += g.PhaseStep / half;
  if (g.Phase <= 0) {
    g.PhaseStep = -g.PhaseStep;
    g.Phase = 0;
  } else if (g.Phase >= top) {
    g.PhaseStep = -g.PhaseStep;
    g.Phase = top;
  }
  return g.Phase;
}

}  // namespace

}  // namespace glide

template <typename Sample, int InStride>
const Sample* GlideFrames(const TFrameSettings& s, TGlideState& g, TFrameState& state,
                          const TFrameTargets& targets, const Sample* in, const Sample* end,
                          Sample*& out) {
  using L = TPlainLanes;
  using namespace glide;
  float* const lines = targets.Lines;
  const glide::TGlideRates& rates = g.Rates;
  const std::int32_t top = s.HalfInt - 1;
  const double half = s.HalfInt;
  TFilterPairRun<L> crossover(s.Crossover);
  targets.Bank.LoadPairHistories(frameloop::LowBandSlot, crossover);
  std::uint32_t writePos = state.WritePos;
  std::int32_t lfoPos = state.LFOPos, lfoStep = state.LFOStep;
  float wetLeft = state.WetLeft, wetRight = state.WetRight;
  double dcInLeft = state.DcInLeft, dcInRight = state.DcInRight;
  double dcStepLeft = state.DcStepLeft, dcStepRight = state.DcStepRight;
  double dcOutLeft = state.DcOutLeft, dcOutRight = state.DcOutRight;
  double dcOut2Left = state.DcOut2Left, dcOut2Right = state.DcOut2Right;
  bool dcRunning = state.DcRunning;

  while (in != end) {
    lanes::TDoublePair x;
    frameloop::body::StageInput<L, InStride>(in, 1, &x);
    in += InStride;

    Step(g.Offset, s.DelayOffset, TapSpeed, rates.TapAccel);
    // The two glides share the tap's speed limit.
    const double depthSpeed = TapSpeed - std::fabs(g.Offset.Velocity);
    Step(g.Depth, s.DepthInt, depthSpeed > 0 ? depthSpeed : 0, rates.TapAccel);
    Step(g.Mix, s.Mix.Lane0, rates.GainSpeed, rates.GainAccel);
    Step(g.Feedback, s.Feedback.Lane0, rates.GainSpeed, rates.GainAccel);
    StepCutoff(g);
    StepControls(s, g, crossover);

    TFrameInputs f{};
    f.Input = static_cast<float>(x.Lane0);
    const double share = Smooth(TransparentShare(g));
    if (CrossoverRuns(g)) {
      TFilterPairOutput bands;
      if (g.Open.Steps > 0 || g.CutoffMoving || s.CrossoverWords) {
        crossover.SetCoefficients(WordsAt(s, g, g.Open));
        const L::Singles both = crossover.Step(f.Input);
        bands = {both.Lane0, both.Lane1};
      } else {
        // The bank between two designs: slot by slot, in the bank's own histories.
        targets.Bank.StorePairHistories(frameloop::LowBandSlot, crossover);
        bands = targets.Bank.RunFilterPairOutOfLine(frameloop::LowBandSlot, f.Input);
        targets.Bank.LoadPairHistories(frameloop::LowBandSlot, crossover);
      }
      f.Low = bands.First;
      f.High = -bands.Second;
      f.DryLow = f.Low;
      f.DryHigh = f.High;
      if (g.Transparent > 0) {
        // The output's dry part moves over to the transparency's own crossover.
        g.DryCrossover.SetCoefficients(WordsAt(s, g, g.DryOpen));
        const L::Singles dry = g.DryCrossover.Step(f.Input);
        f.DryLow = (1.0 - share) * f.Low + share * dry.Lane0;
        f.DryHigh = (1.0 - share) * f.High - share * dry.Lane1;
      }
    }

    writePos = (writePos - 1) & RingMask;
    double phase;
    if (g.PhaseLive) {
      state.LFOPos = lfoPos;
      state.LFOStep = lfoStep;
      phase = StepPhase(s, g, state);
      lfoPos = state.LFOPos;
      lfoStep = state.LFOStep;
    } else {
      frameloop::body::AdvanceOscillator<L>(lfoPos, lfoStep, top);
      phase = lfoPos / half;
    }
    const double offset = g.Offset.Value, depth = g.Depth.Value;
    const double sweep = phase * depth;
    f.DelayLeft = offset + sweep;
    f.DelayRight = offset + (depth - sweep);
    // Within the lines: from the slot after the one written, as far back as they reach (a new
    // rate can carry the glides' sum of offset and depth past either end for a while).
    f.DelayLeft = f.DelayLeft < 1 ? 1 : f.DelayLeft > Reach ? Reach : f.DelayLeft;
    f.DelayRight = f.DelayRight < 1 ? 1 : f.DelayRight > Reach ? Reach : f.DelayRight;
    f.Mix = static_cast<float>(g.Mix.Value * (1.0 - share));
    f.Dry = static_cast<float>(1.0 - f.Mix);
    f.Feedback = static_cast<float>(g.Feedback.Value);

    const TShapeFrame a = Evaluate(g.Shape, f, lines, writePos);
    TShapeFrame b{};
    double to = 0;
    const TShape shapeA = g.Shape, shapeB = g.FadeTo;
    const bool fading = g.Fading;
    if (fading) {
      b = Evaluate(g.FadeTo, f, lines, writePos);
      to = Smooth(static_cast<double>(g.FadeStep) / rates.FadeFrames);
      if (g.FadeStep >= rates.FadeFrames) {
        g.Shape = g.FadeTo;
        g.Fading = false;
        g.FadeStep = 0;
      }
    }
    const double from = 1.0 - to;
    const auto blend = [&](double x, double y) { return fading ? from * x + to * y : x; };
    const auto wetL = static_cast<float>(blend(a.WetLeft, b.WetLeft));
    const auto wetR = static_cast<float>(blend(a.WetRight, b.WetRight));
    // The DC blocker on the wet pair heard, as in the steady loop, where either shape needs it;
    // one that comes into the loop starts as if it had passed all of the wet signal so far.
    const bool blocking = Blocks(shapeA, f.Feedback) || (fading && Blocks(shapeB, f.Feedback));
    const double dcPole = s.DcPole.Lane0, dcPoleSquared = s.DcPoleSquared.Lane0;
    if (blocking && !dcRunning) {
      dcInLeft = dcOutLeft = dcOut2Left = wetL;
      dcInRight = dcOutRight = dcOut2Right = wetR;
      dcStepLeft = dcStepRight = 0;
    } else if (blocking) {
      const double stepLeft = wetL - dcInLeft, stepRight = wetR - dcInRight;
      const double outLeft = (stepLeft + dcPole * dcStepLeft) + dcPoleSquared * dcOut2Left;
      const double outRight = (stepRight + dcPole * dcStepRight) + dcPoleSquared * dcOut2Right;
      dcInLeft = wetL;
      dcInRight = wetR;
      dcStepLeft = stepLeft;
      dcStepRight = stepRight;
      dcOut2Left = dcOutLeft;
      dcOut2Right = dcOutRight;
      dcOutLeft = outLeft;
      dcOutRight = outRight;
    }
    dcRunning = blocking;
    const double blocked = f.Feedback * ((1.0 + dcPole) / 2.0);
    double lineAL, lineAR, lineBL = 0, lineBR = 0;
    LineInputs(shapeA, a, f.Feedback, blocked, dcOutLeft, dcOutRight, lineAL, lineAR);
    if (fading) LineInputs(shapeB, b, f.Feedback, blocked, dcOutLeft, dcOutRight, lineBL, lineBR);
    TShapeFrame r = a;
    r.WetLeft = wetL;
    r.WetRight = wetR;
    r.OutLeft = blend(a.OutLeft, b.OutLeft);
    r.OutRight = blend(a.OutRight, b.OutRight);
    const auto lineLeft = static_cast<float>(blend(lineAL, lineBL));
    const auto lineRight = static_cast<float>(blend(lineAR, lineBR));

    lines[writePos] = lineLeft;
    lines[frameloop::RingStride + writePos] = lineRight;
    if (writePos == 0) {
      lines[frameloop::DelayLineLength] = lineLeft;
      lines[frameloop::RingStride + frameloop::DelayLineLength] = lineRight;
    }
    wetLeft = r.WetLeft;
    wetRight = r.WetRight;
    frameloop::body::WriteFrame<L>(out, L::Make(r.OutLeft, r.OutRight));
    out += 2;

    if (targets.Generation.load(std::memory_order_acquire) != s.Generation || Settled(s, g)) break;
  }

  targets.Bank.StorePairHistories(frameloop::LowBandSlot, crossover);
  state.WritePos = writePos;
  state.LFOPos = lfoPos;
  state.LFOStep = lfoStep;
  state.WetLeft = wetLeft;
  state.WetRight = wetRight;
  state.DcInLeft = dcInLeft;
  state.DcInRight = dcInRight;
  state.DcStepLeft = dcStepLeft;
  state.DcStepRight = dcStepRight;
  state.DcOutLeft = dcOutLeft;
  state.DcOutRight = dcOutRight;
  state.DcOut2Left = dcOut2Left;
  state.DcOut2Right = dcOut2Right;
  state.DcRunning = dcRunning;
  return in;
}

template const float* GlideFrames<float, 1>(const TFrameSettings&, TGlideState&, TFrameState&,
                                            const TFrameTargets&, const float*, const float*,
                                            float*&);
template const float* GlideFrames<float, 2>(const TFrameSettings&, TGlideState&, TFrameState&,
                                            const TFrameTargets&, const float*, const float*,
                                            float*&);
template const std::int16_t* GlideFrames<std::int16_t, 1>(const TFrameSettings&, TGlideState&,
                                                          TFrameState&, const TFrameTargets&,
                                                          const std::int16_t*, const std::int16_t*,
                                                          std::int16_t*&);
template const std::int16_t* GlideFrames<std::int16_t, 2>(const TFrameSettings&, TGlideState&,
                                                          TFrameState&, const TFrameTargets&,
                                                          const std::int16_t*, const std::int16_t*,
                                                          std::int16_t*&);
