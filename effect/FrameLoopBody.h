#pragma once
// The frame loop written once over the lane operations (LanePairs.h), one instance per
// combination of the settings that shape it. Included only by the files that instantiate
// RunFrames for one lane implementation.
#include <cmath>

#include "effect/FrameLoop.h"

namespace frameloop::body {

// Ring indices are unsigned sums taken modulo the ring length.
inline constexpr std::uint32_t RingMask = DelayLineLength - 1;

// One bad sample from the host must not poison the delay lines and the filter histories: a NaN
// or an infinity counts as silence, and finite samples are held within the input bound. A stereo
// input is fed to the effect as its mix, (L + R) / 2 (core/StereoInput.h), each side made safe
// first: in single for floats; for 16-bit samples the half of their sum is exact in double. What
// feeds the effect of `count` frames, widened into both lanes of dst (four at a time where four are
// left).
template <class L, int InStride>
inline void StageInput(const float* in, int count, lanes::TDoublePair* dst) {
  int k = 0;
  for (; k + 4 <= count; k += 4)
    L::template ReadFour<InStride>(in + k * InStride, dst + k, InputBound);
  for (; k < count; ++k) {
    const float left = L::Clamp(L::FiniteOrZero(in[k * InStride]), -InputBound, InputBound);
    if constexpr (InStride == 2) {
      const float right = L::Clamp(L::FiniteOrZero(in[k * 2 + 1]), -InputBound, InputBound);
      dst[k] = lanes::Both(L::MixSingles(left, right));
    } else {
      dst[k] = lanes::Both(left);
    }
  }
}
template <class L, int InStride>
inline void StageInput(const std::int16_t* in, int count, lanes::TDoublePair* dst) {
  int k = 0;
  for (; k + 4 <= count; k += 4) L::template ReadFour<InStride>(in + k * InStride, dst + k);
  for (; k < count; ++k) {
    if constexpr (InStride == 2) {
      dst[k] = lanes::Both((int{in[k * 2]} + int{in[k * 2 + 1]}) * 0.5);
    } else {
      dst[k] = lanes::Both(in[k]);
    }
  }
}

// Both output samples of a frame, from lane 0 (left) and lane 1 (right).
template <class L>
inline void WriteFrame(float* p, typename L::Doubles v) {
  L::StoreSingles(p, v);
}
// 16-bit output saturates: a wrapped overload would be a full-scale click. The store saturates
// below, and what lies above 32767 is held to it first, since beyond 32 bits the conversion gives
// the integer indefinite. The minimum takes v second, so that NaN stays NaN and gives -32768, as it
// does held within the range as a maximum and then a minimum.
template <class L>
inline void WriteFrame(std::int16_t* p, typename L::Doubles v) {
  L::StoreNearest16(p, L::Min(L::Splat(32767.0), v));
}

// The triangle 0, 1, ..., top, ..., 1, 0, ... one frame on. (A template like everything here,
// so that each instruction set's loop has its own.)
template <class L>
inline void AdvanceOscillator(std::int32_t& pos, std::int32_t& step, std::int32_t top) {
  pos += step;
  if (pos <= 0) {
    step = -step;
    pos = 0;
  } else if (pos >= top) {
    step = -step;
    pos = top;
  }
}

// Frames whose sweep is worked out ahead at a time (even, for the pairs below).
inline constexpr int SweepChunkFrames = 64;

// A chunk worked out ahead of its frames: the input, sanitised and widened (frame k's at k + 2,
// after the two inputs before the chunk, which the crossover reads from here), and the sweep: for
// each frame the ring slot of the left tap and of the right one (in the right ring), and how far
// between a slot and the next each tap lies (lane 0 left, lane 1 right; lane 0 is 0 where the taps
// are not interpolated).
struct TChunk {
  lanes::TDoublePair Input[SweepChunkFrames + 2];
  alignas(16) std::uint32_t Left[SweepChunkFrames];
  alignas(16) std::uint32_t Right[SweepChunkFrames];
  lanes::TDoublePair Frac[SweepChunkFrames];
};

// The sweep position t of two frames, one a lane, from their oscillator positions: rounded to
// single and held in double for what follows.
template <class L>
inline typename L::Doubles SweepPositions(const TFrameSettings& s, typename L::Ints positions) {
  return L::ToSingle(L::Mul(L::Div(L::ToDoubles(positions), L::Load(s.Half)), L::Load(s.Depth)));
}

// The taps of frames k and k + 1 of a chunk, one frame a lane, from their sweep positions t.
// `base` holds each frame's ring index of the tap at no sweep (before the wrap).
template <class L, int Mode, bool Interpolate>
inline void SweepPair(const TFrameSettings& s, TChunk& sweep, int k, typename L::Doubles t,
                      typename L::Ints base) {
  using Doubles = typename L::Doubles;
  using Ints = typename L::Ints;
  constexpr bool ReadsRight = Mode == cmStereo || Mode == cmDual;
  constexpr std::uint32_t RightRing = RingStride;
  const Ints mask = L::SplatInt(RingMask);
  Ints left, right;
  if constexpr (Interpolate) {
    // t is never negative, so truncation gives its integer part, and frac is never negative
    // either: "not a whole number" is frac > 0. Where t is whole, the same slots are the nearest
    // ones and both fractions are 0.
    const Ints whole = L::TruncateInts(t);
    const Doubles frac = L::Sub(t, L::ToDoubles(whole));
    left = L::Add(base, whole);
    Doubles fracRight = frac;
    right = left;
    if constexpr (Mode == cmDual) {
      // The right tap sweeps the mirror image: delay offset + depth - t.
      const Doubles mirrored = L::ToSingle(L::Sub(L::Load(s.Depth), t));
      const Ints mirroredWhole = L::TruncateInts(mirrored);
      right = L::Add(base, mirroredWhole);
      fracRight = L::Sub(mirrored, L::ToDoubles(mirroredWhole));
    }
    L::Store(&sweep.Frac[k].Lane0, L::Lanes0(frac, fracRight));
    L::Store(&sweep.Frac[k + 1].Lane0, L::Lanes1(frac, fracRight));
  } else {
    const Ints n = L::NearestInts(t);
    left = L::Add(base, n);
    right = Mode == cmDual
                ? L::Sub(L::Add(base, L::SplatInt(static_cast<std::uint32_t>(s.DepthInt))), n)
                : left;
  }
  L::StoreInts(sweep.Left + k, L::And(left, mask));
  if constexpr (ReadsRight)
    L::StoreInts(sweep.Right + k, L::Add(L::And(right, mask), L::SplatInt(RightRing)));
}

// Bass: 0 no crossover, 1 the crossover in registers, 2 the crossover run in the bank frame by
// frame (a slot on another row, which only a transient state of the bank gives), 3 no crossover
// and the loop through the DC blocker (TFrameSettings::Blocked).
template <class L, typename Sample, int InStride, int Mode, bool Interpolate, int Bass>
const Sample* RunFramesOf(const TFrameSettings& s, TFrameState& state, const TFrameTargets& targets,
                          const Sample* in, const Sample* end, Sample*& outRef) {
  static_assert(HighBandSlot == LowBandSlot + 1);
  static_assert(SweepChunkFrames % 2 == 0);
  using Doubles = typename L::Doubles;
  using Singles = typename L::Singles;
  // Mono and Haas read the left line only.
  constexpr bool ReadsRight = Mode == cmStereo || Mode == cmDual;
  // The right ring sits right behind the left one: R[i] is lines[RightRing + i]. The slot after
  // each ring's last holds a copy of its first.
  float* const lines = targets.Lines;
  constexpr std::uint32_t RightRing = RingStride;
  // Read once: the loads of the counter below are acquisitions, after which the compiler would
  // read anything left in memory again.
  const std::atomic<std::uint32_t>& generation = targets.Generation;
  const std::uint32_t ownGeneration = s.Generation;
  const Doubles feedback = L::Load(s.Feedback);
  const Doubles oneMinusFeedback = L::Load(s.OneMinusFeedback);
  const Doubles mix = L::Load(s.Mix);
  const Doubles dry = L::Load(s.Dry);
  constexpr bool Blocked = Bass == 3;
  const Doubles dcPole = L::Load(s.DcPole);
  const Doubles dcPoleSquared = L::Load(s.DcPoleSquared);
  const Doubles blockedFeedback = L::Load(s.BlockedFeedback);
  Doubles dcIn = L::Make(state.DcInLeft, state.DcInRight);
  Doubles dcStep = L::Make(state.DcStepLeft, state.DcStepRight);
  Doubles dcOut = L::Make(state.DcOutLeft, state.DcOutRight);
  Doubles dcOut2 = L::Make(state.DcOut2Left, state.DcOut2Right);
  std::uint32_t writePos = state.WritePos;
  std::int32_t lfoStep = state.LFOStep;
  std::int32_t lfoPos = state.LFOPos;
  Singles wet = L::MakeSingles(state.WetLeft, state.WetRight);
  // The set keeps its coefficients across runs; the histories are the bank's as they are now.
  TFilterPairRun<L> crossover(s.Crossover);
  if constexpr (Bass == 1) targets.Bank.LoadPairHistories(LowBandSlot, crossover);
  // The crossover's last two inputs, which each chunk puts in front of its own.
  Doubles x1 = crossover.InputHistory1(), x2 = crossover.InputHistory2();
  Sample* out = outRef;
  const std::int32_t top = s.HalfInt - 1;

  // The sweep of a chunk of frames is worked out ahead of the frames themselves: it depends only
  // on the oscillator and the ring position, so its long chain (a divide and three conversions)
  // leaves the per-frame path, and it is worked two frames at a time.
  TChunk sweep;
  for (;;) {
    const std::ptrdiff_t left = (end - in) / InStride;
    const int count = left < SweepChunkFrames ? static_cast<int>(left) : SweepChunkFrames;
    const std::int32_t chunkLfoStep = lfoStep;
    const std::int32_t chunkLfoPos = lfoPos;
    L::Store(&sweep.Input[0].Lane0, x2);
    L::Store(&sweep.Input[1].Lane0, x1);
    StageInput<L, InStride>(in, count, sweep.Input + 2);
    {
      // The oscillator's positions of frames k and k + 1, into the register as they are worked
      // out: a load of both from memory would wait for the two stores to be written through,
      // which small calls feel. An odd count leaves the last pair's second frame unused.
      const auto positions = [&](int k) {
        AdvanceOscillator<L>(lfoPos, lfoStep, top);
        const std::int32_t position = lfoPos;
        if (k + 1 < count) AdvanceOscillator<L>(lfoPos, lfoStep, top);
        return L::MakeInts(static_cast<std::uint32_t>(position),
                           static_cast<std::uint32_t>(lfoPos));
      };
      const std::uint32_t first = writePos - 1 + s.DelayOffset;
      typename L::Ints base = L::MakeInts(first, first - 1);
      if (count <= 2) {
        // One pair: nothing to overlap, and the pass below would only add its round trip.
        SweepPair<L, Mode, Interpolate>(s, sweep, 0, SweepPositions<L>(s, positions(0)), base);
      } else {
        // In two passes: the positions first, whose divides then overlap one another, and the
        // taps from them. A pass of both at once holds few pairs in flight, each waiting on its
        // divide. A pair's positions wait in its first Frac slot until the taps overwrite it.
        for (int k = 0; k < count; k += 2)
          L::Store(&sweep.Frac[k].Lane0, SweepPositions<L>(s, positions(k)));
        for (int k = 0; k < count; k += 2) {
          SweepPair<L, Mode, Interpolate>(s, sweep, k, L::Load(sweep.Frac[k]), base);
          base = L::Sub(base, L::SplatInt(2));
        }
      }
    }

    int k = 0;
    bool current = true;
    do {
      // What feeds the effect: the input, or a stereo input's mix.
      const Doubles x = L::Load(sweep.Input[k + 2]);
      // The bands in both lanes, as singles and widened. The high band enters with inverted
      // polarity: a low-pass and a high-pass of Q 0.5 at one frequency sum to a notch there,
      // while low minus high is an all-pass of flat magnitude, so the dry bass keeps every
      // frequency and the low band the input's polarity.
      Doubles lowV = L::Splat(0.0);
      Singles highs;
      Doubles h;
      if constexpr (Bass == 1) {
        const Singles bands =
            crossover.StepGiven(x, L::Load(sweep.Input[k + 1]), L::Load(sweep.Input[k]));
        lowV = L::BroadcastFirst(crossover.LastOutputs());
        highs = L::Negate(L::BroadcastLane1(bands));
        h = L::Widen(highs);
      } else if constexpr (Bass == 2) {
        // Out of line: this path is rare (the bank's state between two designs), and the bank's
        // inline functions must not be compiled into the builds for other instruction sets.
        const TFilterPairOutput bands =
            targets.Bank.RunFilterPairOutOfLine(LowBandSlot, L::Lane0(L::Round(x)));
        lowV = L::Splat(bands.First);
        highs = L::SplatSingle(-bands.Second);
        h = L::Widen(highs);
      } else {
        highs = L::Round(x);
        h = x;  // a single, widened
      }

      writePos = (writePos - 1) & RingMask;

      // Both taps side by side, lane 0 the left line and lane 1 the right; each is
      // a + frac (b - a) in double, rounded to single.
      Singles taps;
      const std::uint32_t j = sweep.Left[k];
      if (Interpolate && sweep.Frac[k].Lane0 > 0.0) {
        // Each tap's slot and the next (past a ring's last slot, its copy of the first), in one
        // load a line.
        if constexpr (ReadsRight) {
          const Doubles leftPair = L::WidenPair(lines + j);
          const Doubles rightPair = L::WidenPair(lines + sweep.Right[k]);
          const Doubles a = L::Lanes0(leftPair, rightPair);
          const Doubles b = L::Lanes1(leftPair, rightPair);
          taps = L::Round(L::Add(a, L::Mul(L::Load(sweep.Frac[k]), L::Sub(b, a))));
        } else {
          const double a = lines[j];
          taps = L::FirstOnly(static_cast<float>(a + sweep.Frac[k].Lane0 * (lines[j + 1] - a)));
        }
      } else {
        const float leftTap = lines[j];
        if constexpr (ReadsRight) {
          taps = L::MakeSingles(leftTap, lines[sweep.Right[k]]);
        } else {
          taps = L::FirstOnly(leftTap);
        }
      }

      // The wet pair by mode; sums of two singles rounded to single.
      if constexpr (Mode == cmMono) {
        wet = L::Add(highs, L::BroadcastLane0(taps));  // both lanes high + tapL
      } else if constexpr (Mode == cmStereo) {
        wet = L::Add(highs, L::NegateLane1(taps));  // high - tapR
      } else if constexpr (Mode == cmDual) {
        wet = L::Add(highs, taps);
      } else {
        // The right output is the delayed left line; nothing recirculates through the left.
        wet = L::Lane0s(highs, taps);  // high, tapL
      }
      const Doubles wetD = L::Widen(wet);

      // Line inputs (1 - fb) high + fb w, in double, stored as single; through the DC blocker
      // (FrameLoop.h) (1 - fb) high + fb (1 + R) / 2 y, whose products are not exact, so no fused
      // multiply-add. Mono writes the left value to both lines.
      Singles lineIn;
      if constexpr (Blocked) {
        const Doubles step = L::Sub(wetD, dcIn);
        const Doubles blockedOut =
            L::Add(L::Add(step, L::Mul(dcPole, dcStep)), L::Mul(dcPoleSquared, dcOut2));
        dcIn = wetD;
        dcStep = step;
        dcOut2 = dcOut;
        dcOut = blockedOut;
        lineIn = L::Round(L::Add(L::Mul(oneMinusFeedback, h), L::Mul(blockedFeedback, dcOut)));
      } else {
        lineIn = L::Round(L::AddProduct(L::Mul(oneMinusFeedback, h), feedback, wetD));
      }
      const float lineInRight = Mode == cmMono ? L::Lane0(lineIn) : L::Lane1(lineIn);
      lines[writePos] = L::Lane0(lineIn);
      lines[RightRing + writePos] = lineInRight;
      if (writePos == 0) {  // and each ring's copy of its first slot
        lines[DelayLineLength] = L::Lane0(lineIn);
        lines[RightRing + DelayLineLength] = lineInRight;
      }

      // Output m w + low + dry gain * high, summed in that order in double.
      WriteFrame<L>(out + 2 * k, L::AddProduct(L::AddProduct(lowV, mix, wetD), dry, h));
      ++k;
      current = generation.load(std::memory_order_acquire) == ownGeneration;
    } while (k != count && current);

    in += k * InStride;
    out += 2 * k;
    x1 = L::Load(sweep.Input[k + 1]);
    x2 = L::Load(sweep.Input[k]);
    if (k != count) {
      // The run ends inside the chunk: the oscillator stands where the last frame done left it.
      lfoStep = chunkLfoStep;
      lfoPos = chunkLfoPos;
      for (int i = 0; i < k; ++i) AdvanceOscillator<L>(lfoPos, lfoStep, top);
      break;
    }
    if (in == end || !current) break;
  }

  if constexpr (Bass == 1) {
    crossover.SetInputHistory(x1, x2);
    targets.Bank.StorePairHistories(LowBandSlot, crossover);
  }
  state.WritePos = writePos;
  state.LFOStep = lfoStep;
  state.LFOPos = lfoPos;
  state.WetLeft = L::Lane0(wet);
  state.WetRight = L::Lane1(wet);
  state.DcRunning = Blocked;
  if constexpr (Blocked) {
    const auto keep = [](Doubles v, double& left, double& right) {
      lanes::TDoublePair pair;
      L::Store(&pair.Lane0, v);
      left = pair.Lane0;
      right = pair.Lane1;
    };
    keep(dcIn, state.DcInLeft, state.DcInRight);
    keep(dcStep, state.DcStepLeft, state.DcStepRight);
    keep(dcOut, state.DcOutLeft, state.DcOutRight);
    keep(dcOut2, state.DcOut2Left, state.DcOut2Right);
  }
  outRef = out;
  return in;
}

// The run of frames for one combination of the settings that shape the loop.
template <class L, typename Sample, int InStride>
struct TFrameRuns {
  template <int Mode, bool Interpolate>
  static constexpr auto Pick(int bass) {
    switch (bass) {
      case 0: return &RunFramesOf<L, Sample, InStride, Mode, Interpolate, 0>;
      case 1: return &RunFramesOf<L, Sample, InStride, Mode, Interpolate, 1>;
      case 2: return &RunFramesOf<L, Sample, InStride, Mode, Interpolate, 2>;
      default:  // Haas feeds nothing back
        return Mode == cmHaas ? &RunFramesOf<L, Sample, InStride, Mode, Interpolate, 0>
                              : &RunFramesOf<L, Sample, InStride, Mode, Interpolate, 3>;
    }
  }
  template <int Mode>
  static constexpr auto Pick(bool interpolate, int bass) {
    return interpolate ? Pick<Mode, true>(bass) : Pick<Mode, false>(bass);
  }
  static constexpr auto Pick(TChannelMode mode, bool interpolate, int bass) {
    switch (mode) {
      case cmMono: return Pick<cmMono>(interpolate, bass);
      case cmStereo: return Pick<cmStereo>(interpolate, bass);
      case cmDual: return Pick<cmDual>(interpolate, bass);
      case cmHaas:
      default:  // the settings clamp the mode to 0..3
        return Pick<cmHaas>(interpolate, bass);
    }
  }
};

}  // namespace frameloop::body

template <class Lanes, typename Sample, int InStride>
const Sample* RunFrames(const TFrameSettings& s, TFrameState& state, const TFrameTargets& targets,
                        const Sample* in, const Sample* end, Sample*& out) {
  const int bass = !s.BassSplit ? (s.Blocked ? 3 : 0) : s.PairRun ? 1 : 2;
  const auto run =
      frameloop::body::TFrameRuns<Lanes, Sample, InStride>::Pick(s.Mode, s.Interpolate, bass);
  return run(s, state, targets, in, end, out);
}
