// The processing of TChorusEngine: the call around the frame loop (effect/FrameLoop.h): the
// buffer checks, in-place buffers, the settings read under the sequence counter for each run of
// frames, and recovery from a non-finite state.
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "effect/ChorusEngine.h"
#include "effect/FloatControlScope.h"
#include "effect/ParameterMapping.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

// The parameters' 0..1 clamp (NaN as 0).
inline double ClampedParam(const std::atomic<float>& param) {
  return mapping::ClampUnit(param.load(relaxed));
}

// The move UnsharedInput makes when the buffers overlap. Out of line: overlap is the exception,
// and the call to memmove would otherwise cost every call the registers it needs saved.
[[gnu::noinline, gnu::cold]] const void* MovedInput(const void* input, std::size_t inBytes,
                                                    void* output, std::size_t outBytes) {
  unsigned char* moved = static_cast<unsigned char*>(output) + (outBytes - inBytes);
  if (moved != input) std::memmove(moved, input, inBytes);
  return moved;
}

// Where the frame loop reads the input from. Input and output may share memory, as in-place
// hosts pass them; the loop writes two samples per frame while reading one or two, so output
// written early would overwrite input not yet read. The input is then first moved to the end of
// the output buffer: from there each frame's writes stay below the next frame's input, whatever
// the overlap was. Nothing outside the output buffer is written.
inline const void* UnsharedInput(const void* input, std::size_t inBytes, void* output,
                                 std::size_t outBytes) {
  const auto in = reinterpret_cast<std::uintptr_t>(input);
  const auto out = reinterpret_cast<std::uintptr_t>(output);
  if (in >= out + outBytes || out >= in + inBytes) return input;
  return MovedInput(input, inBytes, output, outBytes);
}

// Whether [p, p + bytes) is an address range at all.
bool Addressable(const void* p, std::uint64_t bytes) {
  return bytes <= std::numeric_limits<std::uintptr_t>::max() - reinterpret_cast<std::uintptr_t>(p);
}

}  // namespace

template <typename Sample>
TProcessOutcome TChorusEngine::ProcessBuffer(const Sample* input, std::int32_t inChannels,
                                             Sample* output, std::int32_t frames,
                                             TSseExceptions exceptions) {
  const bool maskExceptions = exceptions == TSseExceptions::Masked;
  if (FProcessing.exchange(true, std::memory_order_acquire)) {
    if (maskExceptions) MaskSseExceptions();
    return TProcessOutcome::Busy;
  }

  TProcessOutcome outcome = TProcessOutcome::Refused;
  const std::uint64_t inBytes = static_cast<std::uint64_t>(frames) * inChannels * sizeof(Sample);
  const std::uint64_t outBytes = static_cast<std::uint64_t>(frames) * 2 * sizeof(Sample);
  if ((inChannels == 1 || inChannels == 2) && frames > 0 && input != nullptr && output != nullptr &&
      Addressable(input, inBytes) && Addressable(output, outBytes)) {
    outcome = TProcessOutcome::Processed;
    const auto* in = static_cast<const Sample*>(UnsharedInput(
        input, static_cast<std::size_t>(inBytes), output, static_cast<std::size_t>(outBytes)));
    const TFloatControlScope floatScope(maskExceptions);
    const bool finite = inChannels == 2 ? ProcessFrames<Sample, 2>(in, output, frames)
                                        : ProcessFrames<Sample, 1>(in, output, frames);
    if (!finite) RecoverFromNonFiniteState(output, frames);
  } else if (maskExceptions) {
    MaskSseExceptions();
  }

  FProcessing.store(false, std::memory_order_release);
  return outcome;
}

TProcessOutcome TChorusEngine::Process(const float* input, std::int32_t inChannels, float* output,
                                       std::int32_t frames, TSseExceptions exceptions) {
  return ProcessBuffer(input, inChannels, output, frames, exceptions);
}

TProcessOutcome TChorusEngine::Process(const std::int16_t* input, std::int32_t inChannels,
                                       std::int16_t* output, std::int32_t frames,
                                       TSseExceptions exceptions) {
  return ProcessBuffer(input, inChannels, output, frames, exceptions);
}

template <typename Sample>
void TChorusEngine::RecoverFromNonFiniteState(Sample* out, std::int32_t frames) {
  std::fill_n(FDelayLineL, frameloop::RingBlockLength, 0.0f);
  FFilterBank.ClearHistories();
  FState.DcInLeft = FState.DcInRight = FState.DcStepLeft = FState.DcStepRight = 0;
  FState.DcOutLeft = FState.DcOutRight = FState.DcOut2Left = FState.DcOut2Right = 0;
  if constexpr (std::is_same_v<Sample, float>) {
    // This call's output may carry the fault already; the host gets silence in its place.
    for (std::int64_t i = 0; i < 2 * static_cast<std::int64_t>(frames); ++i)
      if (!std::isfinite(out[i])) out[i] = 0.0f;
  }
}

bool TChorusEngine::TryReadFrameSettings(TFrameSettings& s) const {
  const std::uint32_t generation = FSettingsGeneration.load(std::memory_order_acquire);
  if ((generation & 1) != 0) return false;  // a recalculation is writing
  TFrameSettings f;
  f.Generation = generation;
  f.BassSplit = FBassSplit.load(relaxed);
  f.Mode = FChanMode.load(relaxed);
  f.Interpolate = FInterpolate.load(relaxed);
  f.CrossoverWords = FFilterBank.ReadPairWords(LowBandSlot, f.Crossover);
  f.PairRun = f.BassSplit && f.CrossoverWords;
  f.HalfInt = FLFOHalf.load(relaxed);
  f.DepthInt = FDepthSamples.load(relaxed);
  f.Half = lanes::Both(f.HalfInt);
  f.Depth = lanes::Both(f.DepthInt);
  f.DelayOffset = static_cast<std::uint32_t>(FDelayOffset.load(relaxed));
  const double fb = std::min(ClampedParam(FParams[piFeedback]), static_cast<double>(MaxFeedback));
  f.Feedback = lanes::Both(fb);
  f.OneMinusFeedback = lanes::Both(1.0 - fb);
  f.Mix = lanes::Both(ClampedParam(FParams[piMix]));
  f.Dry = lanes::Both(FDryGain.load(relaxed));
  f.Rate = FSettingsRate.load(relaxed);
  f.SnapEpoch = FSnapEpoch.load(relaxed);
  const double pole = frameloop::DcBlockerPole(f.Rate);
  f.DcPole = lanes::Both(pole);
  f.DcPoleSquared = lanes::Both(pole * pole);
  f.BlockedFeedback = lanes::Both(fb * ((1.0 + pole) / 2.0));
  f.Blocked = fb > 0 && f.Mode != cmHaas && !f.BassSplit;
  // Everything above is read before the counter is looked at again.
  std::atomic_thread_fence(std::memory_order_acquire);
  if (FSettingsGeneration.load(relaxed) != generation) return false;
  s = f;
  return true;
}

template <typename Sample, int InStride>
bool TChorusEngine::ProcessFrames(const Sample* in, Sample* out, std::int32_t frames) {
  TFrameState& state = FState;
  state.WetLeft = state.WetRight = 0.0f;
  const Sample* const end = in + static_cast<std::ptrdiff_t>(frames) * InStride;
  TFrameSettings& s = FLastSettings;
  TGlideState& g = FGlide;
  const TFrameTargets targets{FDelayLineL, FFilterBank, FSettingsGeneration};
  const TRunFrames<Sample> run = FrameKernelRun<Sample, InStride>(FFrameKernel);
  while (in != end) {
    // The settings are read afresh whenever a recalculation has run since they were last read;
    // while one is still writing, the last whole set goes on, with the histories as they are now.
    if (s.Generation != FSettingsGeneration.load(relaxed) && TryReadFrameSettings(s))
      g.Quiet = false;
    // The steady loop whenever nothing moves; the glides' loop, frame by frame, until they have
    // settled.
    if (!g.Quiet) {
      glide::Follow(s, g, state);
      if (!glide::Settled(s, g))
        in = GlideFrames<Sample, InStride>(s, g, state, targets, in, end, out);
      g.Quiet = glide::Settled(s, g);
      continue;
    }
    in = run(s, state, targets, in, end, out);
  }
  // A non-finite value stays in a recursion for good, so the histories, the wet pair and the
  // line values just written show whether any entered during the call.
  const double probe =
      (state.WetLeft + static_cast<double>(state.WetRight) + state.DcOutLeft + state.DcOutRight +
       FDelayLineL[state.WritePos] + FDelayLineR[state.WritePos]) *
      0.0;
  return probe == 0.0 && FFilterBank.HistoriesFinite();
}
