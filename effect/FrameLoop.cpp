// The frame loop, one instance per combination of the settings that shape it.
#include "effect/FrameLoop.h"

#include <emmintrin.h>

#include <cmath>

namespace {

using namespace frameloop;

// Ring indices are unsigned sums taken modulo the ring length.
constexpr std::uint32_t RingMask = DelayLineLength - 1;

// Under the processing's control scope this rounds to nearest, halves to even.
inline std::int32_t Nearest(double v) { return _mm_cvtsd_si32(_mm_set_sd(v)); }
// Toward zero.
inline std::int32_t Truncate(double v) { return _mm_cvttsd_si32(_mm_set_sd(v)); }

// One bad sample from the host must not poison the delay lines and the filter histories: a NaN
// or an infinity counts as silence, and finite samples are held within the input bound.
inline float ReadSample(const float* p) {
  const float x = *p;
  const __m128 finite = _mm_set_ss(std::isfinite(x) ? x : 0.0f);
  const __m128 bound = _mm_set_ss(InputBound);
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

// Two single-precision values as lanes 0 and 1.
inline __m128 Pair(float first, float second) { return _mm_unpacklo_ps(_mm_set_ss(first), _mm_set_ss(second)); }

// Bass: 0 no crossover, 1 the crossover in registers, 2 the crossover run in the bank frame by
// frame (a slot on another row, which only a transient state of the bank gives).
template <typename Sample, int InStride, int Mode, bool Interpolate, int Bass>
const Sample* RunFramesOf(const TFrameSettings& s, TFrameState& state, const TFrameTargets& targets,
                          const Sample* in, const Sample* end, Sample*& outRef) {
  static_assert(HighBandSlot == LowBandSlot + 1);
  constexpr bool ModeKnown = Mode <= cmHaas;
  // Mono and Haas read the left line only.
  constexpr bool ReadsRight = Mode == cmStereo || Mode == cmDual;
  // The right ring sits right behind the left one: R[i] is lines[RightRing + i].
  float* const lines = targets.Lines;
  constexpr std::uint32_t RightRing = DelayLineLength;
  std::uint32_t writePos = state.WritePos;
  std::int32_t lfoStep = state.LFOStep;
  std::int32_t lfoPos = state.LFOPos;
  __m128 wet = state.Wet;
  // The set keeps its coefficients across runs; the histories are the bank's as they are now.
  TFilterPairRun crossover = s.Crossover;
  if constexpr (Bass == 1) targets.Bank.LoadPairHistories(LowBandSlot, crossover);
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
      const TFilterPairOutput bands = targets.Bank.RunFilterPair(LowBandSlot, x);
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
  } while (in != end && targets.Generation.load(std::memory_order_acquire) == s.Generation);

  if constexpr (Bass == 1) targets.Bank.EndPairRun(LowBandSlot, crossover);
  state.WritePos = writePos;
  state.LFOStep = lfoStep;
  state.LFOPos = lfoPos;
  state.Wet = wet;
  outRef = out;
  return in;
}

// The run of frames for one combination of the settings that shape the loop.
struct TFrameRuns {
  template <typename Sample, int InStride, int Mode, bool Interpolate>
  static constexpr auto Pick(int bass) {
    switch (bass) {
      case 0:
        return &RunFramesOf<Sample, InStride, Mode, Interpolate, 0>;
      case 1:
        return &RunFramesOf<Sample, InStride, Mode, Interpolate, 1>;
      default:
        return &RunFramesOf<Sample, InStride, Mode, Interpolate, 2>;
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

}  // namespace

template <typename Sample, int InStride>
const Sample* RunFrames(const TFrameSettings& s, TFrameState& state, const TFrameTargets& targets,
                        const Sample* in, const Sample* end, Sample*& out) {
  const int bass = !s.BassSplit ? 0 : s.PairRun ? 1 : 2;
  const auto run = TFrameRuns::Pick<Sample, InStride>(s.Mode, s.Interpolate, bass);
  return run(s, state, targets, in, end, out);
}

template const float* RunFrames<float, 1>(const TFrameSettings&, TFrameState&, const TFrameTargets&,
                                          const float*, const float*, float*&);
template const float* RunFrames<float, 2>(const TFrameSettings&, TFrameState&, const TFrameTargets&,
                                          const float*, const float*, float*&);
template const std::int16_t* RunFrames<std::int16_t, 1>(const TFrameSettings&, TFrameState&,
                                                        const TFrameTargets&, const std::int16_t*,
                                                        const std::int16_t*, std::int16_t*&);
template const std::int16_t* RunFrames<std::int16_t, 2>(const TFrameSettings&, TFrameState&,
                                                        const TFrameTargets&, const std::int16_t*,
                                                        const std::int16_t*, std::int16_t*&);
