// The processing of TChorusEngine: the call around the frame loop, and the frame loop itself:
// band split, swept delay taps, channel modes with feedback, mix.
#include <emmintrin.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "effect/ChorusEngine.h"
#include "effect/FlushToZeroScope.h"
#include "effect/ParameterMapping.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;
// Ring indices are unsigned sums taken modulo the ring length.
constexpr std::uint32_t RingMask = TChorusEngine::DelayLineLength - 1;

// Under TFlushToZeroScope this rounds to nearest, halves to even.
inline std::int32_t Nearest(double v) { return _mm_cvtsd_si32(_mm_set_sd(v)); }
// Toward zero.
inline std::int32_t Truncate(double v) { return _mm_cvttsd_si32(_mm_set_sd(v)); }

// One bad sample from the host must not poison the delay lines and the filter histories: a NaN
// or an infinity counts as silence, and finite samples are held within the input bound.
inline float ReadSample(const float* p) {
  const float x = *p;
  const __m128 finite = _mm_set_ss(std::isfinite(x) ? x : 0.0f);
  const __m128 bound = _mm_set_ss(TChorusEngine::InputBound);
  return _mm_cvtss_f32(_mm_min_ss(_mm_max_ss(finite, _mm_xor_ps(bound, _mm_set_ss(-0.0f))), bound));
}
inline float ReadSample(const std::int16_t* p) { return *p; }

// Both output samples of a frame, from lane 0 (left) and lane 1 (right).
inline void WriteFrame(float* p, __m128d v) { _mm_storel_pi(reinterpret_cast<__m64*>(p), _mm_cvtpd_ps(v)); }
// 16-bit output saturates: a wrapped overload would be a full-scale click.
inline void WriteFrame(std::int16_t* p, __m128d v) {
  v = _mm_min_pd(_mm_max_pd(v, _mm_set1_pd(-32768.0)), _mm_set1_pd(32767.0));
  const __m128i n = _mm_cvtpd_epi32(v);
  p[0] = static_cast<std::int16_t>(_mm_cvtsi128_si32(n));
  p[1] = static_cast<std::int16_t>(_mm_cvtsi128_si32(_mm_srli_si128(n, 4)));
}

// The parameters' 0..1 clamp (NaN as 0) as one max and one min.
inline double ClampedParam(const std::atomic<float>& param) {
  const __m128 v = _mm_set_ss(param.load(relaxed));
  return _mm_cvtss_f32(_mm_min_ss(_mm_max_ss(v, _mm_setzero_ps()), _mm_set_ss(1.0f)));
}

// Two single-precision values as lanes 0 and 1.
inline __m128 Pair(float first, float second) { return _mm_unpacklo_ps(_mm_set_ss(first), _mm_set_ss(second)); }

}  // namespace

namespace {

// Where the frame loop reads the input from. Input and output may share memory, as in-place
// hosts pass them; the loop writes two samples per frame while reading one or two, so output
// written early would overwrite input not yet read. The input is then first moved to the end of
// the output buffer: from there each frame's writes stay below the next frame's input, whatever
// the overlap was. Nothing outside the output buffer is written.
const void* UnsharedInput(const void* input, std::size_t inBytes, void* output, std::size_t outBytes) {
  const auto in = reinterpret_cast<std::uintptr_t>(input);
  const auto out = reinterpret_cast<std::uintptr_t>(output);
  if (in >= out + outBytes || out >= in + inBytes) return input;
  unsigned char* moved = static_cast<unsigned char*>(output) + (outBytes - inBytes);
  if (moved != input) std::memmove(moved, input, inBytes);
  return moved;
}

// Whether [p, p + bytes) is an address range at all.
bool Addressable(const void* p, std::uint64_t bytes) {
  return bytes <= std::numeric_limits<std::uintptr_t>::max() - reinterpret_cast<std::uintptr_t>(p);
}

}  // namespace

template <typename Sample>
TProcessOutcome TChorusEngine::ProcessBuffer(const Sample* input, std::int32_t inChannels,
                                             Sample* output, std::int32_t frames) {
  if (FProcessing.exchange(true, std::memory_order_acquire)) return TProcessOutcome::Busy;

  TProcessOutcome outcome = TProcessOutcome::Refused;
  if ((inChannels == 1 || inChannels == 2) && frames > 0 && input != nullptr && output != nullptr) {
    const std::uint64_t inBytes = static_cast<std::uint64_t>(frames) * inChannels * sizeof(Sample);
    const std::uint64_t outBytes = static_cast<std::uint64_t>(frames) * 2 * sizeof(Sample);
    if (Addressable(input, inBytes) && Addressable(output, outBytes)) {
      outcome = TProcessOutcome::Processed;
      const auto* in = static_cast<const Sample*>(UnsharedInput(
          input, static_cast<std::size_t>(inBytes), output, static_cast<std::size_t>(outBytes)));
      TFlushToZeroScope floatScope;
      const bool finite = inChannels == 2 ? ProcessFrames<Sample, 2>(in, output, frames)
                                          : ProcessFrames<Sample, 1>(in, output, frames);
      if (!finite) RecoverFromNonFiniteState(output, frames);
    }
  }

  FProcessing.store(false, std::memory_order_release);
  return outcome;
}

TProcessOutcome TChorusEngine::Process(const float* input, std::int32_t inChannels, float* output,
                                       std::int32_t frames) {
  return ProcessBuffer(input, inChannels, output, frames);
}

TProcessOutcome TChorusEngine::Process(const std::int16_t* input, std::int32_t inChannels,
                                       std::int16_t* output, std::int32_t frames) {
  return ProcessBuffer(input, inChannels, output, frames);
}

template <typename Sample>
void TChorusEngine::RecoverFromNonFiniteState(Sample* out, std::int32_t frames) {
  std::fill_n(FDelayLineL, 2 * DelayLineLength, 0.0f);
  FFilterBank.ClearHistories();
  if constexpr (std::is_same_v<Sample, float>) {
    // This call's output may carry the fault already; the host gets silence in its place.
    for (std::int64_t i = 0; i < 2 * static_cast<std::int64_t>(frames); ++i)
      if (!std::isfinite(out[i])) out[i] = 0.0f;
  }
}

// What carries over from one run of frames to the next within a call.
struct TChorusEngine::TFrameState {
  std::uint32_t WritePos;
  std::int32_t LFOStep, LFOPos;
  // The wet pair (left, right) persists from frame to frame within a call.
  __m128 Wet;
};

bool TChorusEngine::TryReadFrameSettings(TFrameSettings& s) const {
  const std::uint32_t generation = FSettingsGeneration.load(std::memory_order_acquire);
  if ((generation & 1) != 0) return false;  // a recalculation is writing
  TFrameSettings f;
  f.Generation = generation;
  f.BassSplit = FBassSplit.load(relaxed);
  f.Mode = FChanMode.load(relaxed);
  f.Interpolate = FInterpolate.load(relaxed);
  f.PairRun = f.BassSplit && FFilterBank.BeginPairRun(LowBandSlot, f.Crossover);
  f.HalfInt = FLFOHalf.load(relaxed);
  f.DepthInt = FDepthSamples.load(relaxed);
  f.Half = f.HalfInt;
  f.Depth = f.DepthInt;
  f.DelayOffset = static_cast<std::uint32_t>(FDelayOffset.load(relaxed));
  const double fb = ClampedParam(FParams[piFeedback]);
  f.Feedback = _mm_set1_pd(fb);
  f.OneMinusFeedback = _mm_set1_pd(1.0 - fb);
  f.Mix = _mm_set1_pd(ClampedParam(FParams[piMix]));
  f.Dry = _mm_set1_pd(FDryGain.load(relaxed));
  // Everything above is read before the counter is looked at again.
  std::atomic_thread_fence(std::memory_order_acquire);
  if (FSettingsGeneration.load(relaxed) != generation) return false;
  s = f;
  return true;
}

// Bass: 0 no crossover, 1 the crossover in registers, 2 the crossover run in the bank frame by
// frame (a slot on another row, which only a transient state of the bank gives).
template <typename Sample, int InStride, int Mode, bool Interpolate, int Bass>
const Sample* TChorusEngine::RunFrames(const TFrameSettings& s, TFrameState& state, const Sample* in,
                                  const Sample* end, Sample*& outRef) {
  static_assert(HighBandSlot == LowBandSlot + 1);
  constexpr bool ModeKnown = Mode <= cmHaas;
  // Mono and Haas read the left line only.
  constexpr bool ReadsRight = Mode == cmStereo || Mode == cmDual;
  // The right ring sits right behind the left one: R[i] is lines[RightRing + i].
  float* const lines = FDelayLineL;
  constexpr std::uint32_t RightRing = DelayLineLength;
  std::uint32_t writePos = state.WritePos;
  std::int32_t lfoStep = state.LFOStep;
  std::int32_t lfoPos = state.LFOPos;
  __m128 wet = state.Wet;
  TFilterPairRun crossover = s.Crossover;
  Sample* out = outRef;
  const std::int32_t top = s.HalfInt - 1;

  // Called with at least one frame to go, so that every run makes progress however often the
  // settings change.
  do {
    // Only the first channel of a frame feeds the effect.
    const float x = ReadSample(in);
    __m128d lowV = _mm_setzero_pd();
    float high = x;
    if constexpr (Bass == 1) {
      const __m128 bands = crossover.Step(x);
      lowV = _mm_cvtps_pd(_mm_shuffle_ps(bands, bands, 0));
      high = _mm_cvtss_f32(_mm_shuffle_ps(bands, bands, 1));
    } else if constexpr (Bass == 2) {
      const TFilterPairOutput bands = FFilterBank.RunFilterPair(LowBandSlot, x);
      lowV = _mm_set1_pd(bands.First);
      high = bands.Second;
    }

    writePos = (writePos - 1) & RingMask;

    // Triangle 0, 1, ..., half - 1, ..., 1, 0, ...
    lfoPos += lfoStep;
    if (lfoPos <= 0) {
      lfoStep = -lfoStep;
      lfoPos = 0;
    } else if (lfoPos >= top) {
      lfoStep = -lfoStep;
      lfoPos = top;
    }

    const __m128 highs = _mm_set1_ps(high);
    if constexpr (ModeKnown) {
      // The sweep position t, rounded to single and held in double for what follows.
      const double t = static_cast<float>(static_cast<double>(lfoPos) / s.Half * s.Depth);
      const std::uint32_t base = writePos + s.DelayOffset;

      // Both taps side by side, lane 0 the left line and lane 1 the right; each is
      // a + frac (b - a) in double, rounded to single. t is never negative, so truncation gives
      // its integer part.
      __m128 taps;
      const std::int32_t whole = Truncate(t);
      const double frac = t - whole;
      // frac is never negative either: "not a whole number" is frac > 0.
      if (Interpolate && frac > 0.0) {
        const std::uint32_t j = (base + static_cast<std::uint32_t>(whole)) & RingMask;
        std::uint32_t jR = j;
        double fracR = frac;
        if constexpr (Mode == cmDual) {
          // The right tap sweeps the mirror image: delay offset + depth - t.
          const double mirrored = static_cast<float>(s.Depth - t);
          const std::int32_t mirroredWhole = Truncate(mirrored);
          jR = (base + static_cast<std::uint32_t>(mirroredWhole)) & RingMask;
          fracR = mirrored - mirroredWhole;
        }
        const std::uint32_t j1 = (j + 1) & RingMask;
        if constexpr (ReadsRight) {
          const __m128d a = _mm_cvtps_pd(Pair(lines[j], lines[RightRing + jR]));
          const __m128d b = _mm_cvtps_pd(Pair(lines[j1], lines[RightRing + ((jR + 1) & RingMask)]));
          const __m128d f = _mm_set_pd(fracR, frac);
          taps = _mm_cvtpd_ps(_mm_add_pd(a, _mm_mul_pd(f, _mm_sub_pd(b, a))));
        } else {
          const double a = lines[j];
          taps = _mm_set_ss(static_cast<float>(a + frac * (lines[j1] - a)));
        }
      } else {
        const std::int32_t n = Nearest(t);
        const float left = lines[(base + static_cast<std::uint32_t>(n)) & RingMask];
        if constexpr (ReadsRight) {
          const std::int32_t nR = Mode == cmDual ? s.DepthInt - n : n;
          taps = Pair(left, lines[RightRing + ((base + static_cast<std::uint32_t>(nR)) & RingMask)]);
        } else {
          taps = _mm_set_ss(left);
        }
      }

      // The wet pair by mode; sums of two singles rounded to single.
      if constexpr (Mode == cmMono) {
        wet = _mm_add_ps(highs, _mm_shuffle_ps(taps, taps, 0));  // both lanes high + tapL
      } else if constexpr (Mode == cmStereo) {
        wet = _mm_add_ps(highs, _mm_xor_ps(taps, _mm_set_ps(0.0f, 0.0f, -0.0f, 0.0f)));  // high - tapR
      } else if constexpr (Mode == cmDual) {
        wet = _mm_add_ps(highs, taps);
      } else {
        // The right output is the delayed left line; nothing recirculates through the left.
        wet = _mm_unpacklo_ps(highs, taps);  // high, tapL
      }
    }
    // Any other mode leaves the wet pair as it was and writes no line.
    const __m128d wetD = _mm_cvtps_pd(wet);
    const __m128d h = _mm_cvtps_pd(highs);

    // Line inputs (1 - fb) high + fb w, in double, stored as single; Mono writes the left value
    // to both lines.
    if constexpr (ModeKnown) {
      const __m128 lineIn =
          _mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(s.OneMinusFeedback, h), _mm_mul_pd(s.Feedback, wetD)));
      lines[writePos] = _mm_cvtss_f32(lineIn);
      lines[RightRing + writePos] =
          _mm_cvtss_f32(Mode == cmMono ? lineIn : _mm_shuffle_ps(lineIn, lineIn, 1));
    }

    // Output m w + low + dry gain * high, summed in that order in double.
    WriteFrame(out, _mm_add_pd(_mm_add_pd(_mm_mul_pd(s.Mix, wetD), lowV), _mm_mul_pd(s.Dry, h)));
    in += InStride;
    out += 2;
  } while (in != end && FSettingsGeneration.load(std::memory_order_acquire) == s.Generation);

  if constexpr (Bass == 1) FFilterBank.EndPairRun(LowBandSlot, crossover);
  state.WritePos = writePos;
  state.LFOStep = lfoStep;
  state.LFOPos = lfoPos;
  state.Wet = wet;
  outRef = out;
  return in;
}

// The run of frames for one combination of the settings that shape the loop.
struct TChorusEngine::TFrameRuns {
  template <typename Sample, int InStride, int Mode, bool Interpolate>
  static constexpr auto Pick(int bass) {
    switch (bass) {
      case 0:
        return &TChorusEngine::RunFrames<Sample, InStride, Mode, Interpolate, 0>;
      case 1:
        return &TChorusEngine::RunFrames<Sample, InStride, Mode, Interpolate, 1>;
      default:
        return &TChorusEngine::RunFrames<Sample, InStride, Mode, Interpolate, 2>;
    }
  }
  template <typename Sample, int InStride, int Mode>
  static constexpr auto Pick(bool interpolate, int bass) {
    return interpolate ? Pick<Sample, InStride, Mode, true>(bass)
                       : Pick<Sample, InStride, Mode, false>(bass);
  }
  template <typename Sample, int InStride>
  static constexpr auto Pick(TChannelMode mode, bool interpolate, int bass) {
    switch (mode) {
      case cmMono:
        return Pick<Sample, InStride, cmMono>(interpolate, bass);
      case cmStereo:
        return Pick<Sample, InStride, cmStereo>(interpolate, bass);
      case cmDual:
        return Pick<Sample, InStride, cmDual>(interpolate, bass);
      case cmHaas:
        return Pick<Sample, InStride, cmHaas>(interpolate, bass);
      default:
        return Pick<Sample, InStride, cmHaas + 1>(interpolate, bass);
    }
  }
};

template <typename Sample, int InStride>
bool TChorusEngine::ProcessFrames(const Sample* in, Sample* out, std::int32_t frames) {
  TFrameState state{static_cast<std::uint32_t>(FWritePos), FLFOStep, FLFOPos, _mm_setzero_ps()};
  const Sample* const end = in + static_cast<std::ptrdiff_t>(frames) * InStride;
  TFrameSettings& s = FLastSettings;
  while (in != end) {
    // The settings are read afresh whenever a recalculation has run since they were last read;
    // while one is still writing, the last whole set goes on, with the histories as they are now.
    if (s.Generation != FSettingsGeneration.load(relaxed)) TryReadFrameSettings(s);
    if (s.PairRun) FFilterBank.LoadPairHistories(LowBandSlot, s.Crossover);
    const int bass = !s.BassSplit ? 0 : s.PairRun ? 1 : 2;
    const auto run = TFrameRuns::Pick<Sample, InStride>(s.Mode, s.Interpolate, bass);
    in = (this->*run)(s, state, in, end, out);
  }
  FWritePos = static_cast<std::int32_t>(state.WritePos);
  FLFOStep = state.LFOStep;
  FLFOPos = state.LFOPos;
  // A non-finite value stays in a recursion for good, so the histories, the wet pair and the
  // line values just written show whether any entered during the call.
  alignas(16) float wet[4];
  _mm_store_ps(wet, state.Wet);
  const double probe = (wet[0] + static_cast<double>(wet[1]) + FDelayLineL[state.WritePos] +
                        FDelayLineR[state.WritePos]) * 0.0;
  return probe == 0.0 && FFilterBank.HistoriesFinite();
}
