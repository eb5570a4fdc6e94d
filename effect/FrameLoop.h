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
};

// What carries over from one run of frames to the next within a call.
struct TFrameState {
  std::uint32_t WritePos = 0;
  std::int32_t LFOStep = 1, LFOPos = 0;
  // The wet pair persists from frame to frame within a call.
  float WetLeft = 0, WetRight = 0;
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
