#pragma once
// The chorus's frame loop: band split, swept delay taps, channel modes with feedback, mix, for a
// run of frames under one whole set of settings. It knows the settings set, the frame state, the
// two rings and the crossover, nothing of the effect object around them.
//
// The loop comes in builds with bit-identical results: over plain doubles and floats
// (TPlainLanes, on every target), over SSE2 registers (TSse2Lanes, where the target has SSE2) and,
// on x86-64, over the same registers in AVX2 form with fused multiply-adds (TAvx2Lanes, for
// processors that have them). FrameKernelRun picks one at run time.
#include <atomic>
#include <cstdint>

#include "effect/BiquadFilterBank.h"
#include "effect/LanePairs.h"
#include "effect/ParameterIds.h"

namespace frameloop {

inline constexpr std::int32_t DelayLineLength = 65536;
// Each ring is followed by a copy of its first slot, so that a tap between its last slot and the
// next reads the two side by side. The right ring starts RingStride after the left one.
inline constexpr std::int32_t RingStride = DelayLineLength + 1;
inline constexpr std::int32_t RingBlockLength = 2 * RingStride;
// The crossover's slots in the bank: low-pass, and high-pass right after it.
inline constexpr int LowBandSlot = 0;
inline constexpr int HighBandSlot = 1;
// Finite float input is held within +-InputBound, 2^64 (about 385 dB above full scale). The
// crossover's bands stay within a few times their input, and a line fed back at up to 1 can
// build up to about 2^25 times what it is fed before a new sample no longer moves it in
// single precision, so no state can pass about 2^93, far below the largest float (2^128).
inline constexpr float InputBound = 18446744073709551616.0f;

// The feedback loop holds no DC: with bass mode off (on, the crossover's high band, which feeds
// the loop, has none), what the lines are fed back is the wet signal through a first-order DC
// blocker at 2 Hz, y[n] = w[n] - w[n-1] + R y[n-1] with R = 1 - 2 pi 2 / rate
// (0 at rates below 13 Hz), scaled by (1 + R) / 2 so that its gain is 1 at half the rate and
// below everywhere else. It is worked out two frames at a time, in double: with
// d[n] = w[n] - w[n-1], y[n] = (d[n] + R d[n-1]) + R^2 y[n-2] (R^2 = R R rounded to double), so
// that the recursion waits on its result of two frames back, not one. Where the feedback would
// build DC up to 1 / (1 - fb) times (x100 at full feedback), DC now goes round once only. 2 Hz lies
// far below the lowest bass string (31 Hz); what the blocker leaves of the DC tooth of the comb
// rings at about sqrt(2 / (2 pi delay)) Hz, below 18 Hz for delays of 1 ms and more.
inline constexpr double DcBlockerHz = 2.0;
inline double DcBlockerPole(std::int32_t rate) {
  const double r = 1.0 - 2.0 * 3.14159265358979323846 * DcBlockerHz / (rate >= 1 ? rate : 44100);
  return r > 0 ? r : 0.0;
}

}  // namespace frameloop

// One whole set of everything the frame loop reads from the parameter side, in the form the loop
// uses it.
struct TFrameSettings {
  std::uint32_t Generation = 0;
  bool BassSplit = false;
  TChannelMode Mode = cmMono;
  bool Interpolate = false;
  // The crossover runs in registers (both slots on the symmetric row), with these coefficients;
  // otherwise the bank runs it frame by frame.
  bool PairRun = false;
  TFilterPairWords Crossover;
  // The oscillator's half period and the depth in samples, in both lanes.
  lanes::TDoublePair Half = lanes::Both(2), Depth{};
  std::int32_t HalfInt = 2, DepthInt = 0;
  std::uint32_t DelayOffset = 1;
  // The feedback and the mix clamped to 0..1, and the dry gain, in both lanes. Each is a single
  // (widened), so that its products with the loop's singles are exact, which the fused
  // multiply-adds of the AVX2 build rely on for the same bits.
  lanes::TDoublePair Feedback{}, OneMinusFeedback{}, Mix{}, Dry{};
  // The DC blocker in the loop (DcBlockerPole), and the feedback through it, fb (1 + R) / 2; it
  // is in the loop wherever the loop is (feedback above 0, a mode that feeds the lines back) and
  // bass mode is off.
  lanes::TDoublePair DcPole{}, DcPoleSquared{}, BlockedFeedback{};
  bool Blocked = false;
  // The crossover's coefficients are in Crossover, both slots on the symmetric row, whether or
  // not bass mode runs it.
  bool CrossoverWords = false;
  // The stream's rate, and a count that moves on when values must be taken at once (a new rate
  // or format): the glides' business (FrameGlide.h).
  std::int32_t Rate = 44100;
  std::uint32_t SnapEpoch = 0;
};

// What carries over from one run of frames to the next within a call.
struct TFrameState {
  std::uint32_t WritePos = 0;
  std::int32_t LFOStep = 1, LFOPos = 0;
  // The wet pair persists from frame to frame within a call.
  float WetLeft = 0, WetRight = 0;
  // The DC blocker's last input (the wet pair) and its difference from the one before, and its
  // last two outputs, left and right.
  double DcInLeft = 0, DcInRight = 0, DcStepLeft = 0, DcStepRight = 0;
  double DcOutLeft = 0, DcOutRight = 0, DcOut2Left = 0, DcOut2Right = 0;
  // Whether the blocker ran in the last frame: one that comes into the loop starts from the wet
  // signal as it is, as if it had passed all of it.
  bool DcRunning = false;
};

// Where a run works: both rings in one block, left then right (R[i] is Lines[RingStride + i]),
// the bank holding the crossover, and the settings' sequence counter, which ends a run at the
// first frame that finds it moved on from the settings' generation.
struct TFrameTargets {
  float* Lines;
  TBiquadFilterBank& Bank;
  const std::atomic<std::uint32_t>& Generation;
};

// The lanes of the AVX2 build (effect/Avx2Lanes.h), defined only where that build is compiled.
struct TAvx2Lanes;

// Frames from `in` up to `end` (at least one) under `s`, in the loop the settings shape; returns
// where it stopped, at `end` or at the first frame that finds the generation moved on, and leaves
// `out` after the last frame written. Runs under the processing's control scope
// (FloatControlScope.h), which the roundings rely on.
template <class Lanes, typename Sample, int InStride>
const Sample* RunFrames(const TFrameSettings& s, TFrameState& state, const TFrameTargets& targets,
                        const Sample* in, const Sample* end, Sample*& out);

// The builds of the frame loop, all with the same bits.
enum class TFrameKernel : std::uint8_t { Plain, Sse2, Avx2Fma };
// Whether this build and processor can run a kernel (Plain always can).
bool FrameKernelAvailable(TFrameKernel kernel);
// AVX2 with FMA where the processor has them (x86-64), else SSE2 where the target has it, else
// plain.
TFrameKernel FastestFrameKernel();
template <typename Sample>
using TRunFrames = const Sample* (*)(const TFrameSettings&, TFrameState&, const TFrameTargets&,
                                     const Sample*, const Sample*, Sample*&);
// RunFrames of a kernel, or of the plain one where that kernel is not available.
template <typename Sample, int InStride>
TRunFrames<Sample> FrameKernelRun(TFrameKernel kernel);
