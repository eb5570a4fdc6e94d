// The frame loop of TQuorvel: band split, swept delay taps, channel modes with feedback, mix.
#include <emmintrin.h>

#include <cmath>
#include <cstdint>

#include "effect/ParameterMapping.h"
#include "effect/Quorvel.h"
#include "effect/SseControlScope.h"
#include "plugin/FloatingPointMask.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;
// Ring indices are unsigned sums taken modulo the ring length.
constexpr std::uint32_t RingMask = TQuorvel::DelayLineLength - 1;

// Under TSseControlScope this rounds to nearest, halves to even.
inline std::int32_t Nearest(double v) { return _mm_cvtsd_si32(_mm_set_sd(v)); }
// Toward zero.
inline std::int32_t Truncate(double v) { return _mm_cvttsd_si32(_mm_set_sd(v)); }

// One bad sample from the host must not poison the delay lines and the filter histories.
inline float ReadSample(const float* p) {
  const float x = *p;
  return std::isfinite(x) ? x : 0.0f;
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

std::int32_t TQuorvel::Transform(const void* input, std::int32_t frames, void* output,
                                 std::int32_t /*passThrough*/, std::int32_t* outCount) {
  fpu::MaskExceptions();
  if (FProcessing.exchange(true, std::memory_order_acquire)) return 0;

  // Without a usable input format (none set yet, or more than two channels) nothing is
  // processed, and no division by zero forms the count.
  const std::int32_t inChannels = FInChannels.load(relaxed);
  std::int32_t count = 0;
  if (inChannels == 1 || inChannels == 2) {
    if (frames > 0) {
      TSseControlScope sseScope;
      const bool stereoIn = inChannels == 2;
      if (FSampleFormat.load(relaxed) == sfPCM16) {
        auto* in = static_cast<const std::int16_t*>(input);
        auto* out = static_cast<std::int16_t*>(output);
        stereoIn ? ProcessFrames<std::int16_t, 2>(in, out, frames)
                 : ProcessFrames<std::int16_t, 1>(in, out, frames);
      } else {
        auto* in = static_cast<const float*>(input);
        auto* out = static_cast<float*>(output);
        stereoIn ? ProcessFrames<float, 2>(in, out, frames) : ProcessFrames<float, 1>(in, out, frames);
      }
    }
    count = static_cast<std::int32_t>(static_cast<std::int64_t>(frames) *
                                      FOutChannels.load(relaxed) / inChannels);
  }

  FProcessing.store(false, std::memory_order_release);
  *outCount = count;
  return 0;
}

template <typename Sample, int InStride>
void TQuorvel::ProcessFrames(const Sample* in, Sample* out, std::int32_t frames) {
  // The right ring sits right behind the left one: R[i] is lines[RightRing + i].
  float* const lines = FDelayLineL;
  constexpr std::uint32_t RightRing = DelayLineLength;
  std::uint32_t writePos = static_cast<std::uint32_t>(FWritePos);
  std::int32_t lfoStep = FLFOStep;
  std::int32_t lfoPos = FLFOPos;
  // The wet pair (left, right) persists from frame to frame within a call.
  __m128 wet = _mm_setzero_ps();

  for (const Sample* const end = in + static_cast<std::ptrdiff_t>(frames) * InStride; in != end;
       in += InStride, out += 2) {
    // The settings are read afresh for every frame. Hiding where `self` points from the
    // compiler keeps it from hoisting each field's address out of the loop into spilled
    // registers; every read stays one load relative to the object.
    TQuorvel* self = this;
    asm("" : "+r"(self));
    // Only the first channel of a frame feeds the effect.
    const float x = ReadSample(in);
    float low = 0.0f;
    float high = x;
    if (self->FBassSplit.load(relaxed)) {
      static_assert(HighBandSlot == LowBandSlot + 1);
      const TFilterPairOutput bands = self->FFilterBank.RunFilterPair(LowBandSlot, x);
      low = bands.First;
      high = bands.Second;
    }

    writePos = (writePos - 1) & RingMask;

    // Triangle 0, 1, ..., half - 1, ..., 1, 0, ...
    const std::int32_t half = self->FLFOHalf.load(relaxed);
    lfoPos += lfoStep;
    if (lfoPos <= 0) {
      lfoStep = -lfoStep;
      lfoPos = 0;
    } else if (lfoPos >= half - 1) {
      lfoStep = -lfoStep;
      lfoPos = half - 1;
    }

    // The sweep position t, rounded to single and held in double for what follows.
    const double depth = self->FDepthSamples.load(relaxed);
    const double t = static_cast<float>(static_cast<double>(lfoPos) / half * depth);
    const std::uint32_t base = writePos + static_cast<std::uint32_t>(self->FDelayOffset.load(relaxed));
    const TChannelMode mode = self->FChanMode.load(relaxed);
    const bool dual = mode == cmDual;

    // Both taps side by side, lane 0 the left line and lane 1 the right; each is
    // a + frac (b - a) in double, rounded to single. t is never negative, so truncation gives its
    // integer part.
    const std::int32_t whole = Truncate(t);
    const double frac = t - whole;
    __m128 taps;
    // frac is never negative either: "not a whole number" is frac > 0.
    if (self->FInterpolate.load(relaxed) && frac > 0.0) {
      const std::uint32_t j = (base + static_cast<std::uint32_t>(whole)) & RingMask;
      std::uint32_t jR = j;
      double fracR = frac;
      if (dual) {
        // The right tap sweeps the mirror image: delay offset + depth - t.
        const double mirrored = static_cast<float>(depth - t);
        const std::int32_t mirroredWhole = Truncate(mirrored);
        jR = (base + static_cast<std::uint32_t>(mirroredWhole)) & RingMask;
        fracR = mirrored - mirroredWhole;
      }
      const __m128d a = _mm_cvtps_pd(Pair(lines[j], lines[RightRing + jR]));
      const __m128d b = _mm_cvtps_pd(
          Pair(lines[(j + 1) & RingMask], lines[RightRing + ((jR + 1) & RingMask)]));
      const __m128d f = _mm_set_pd(fracR, frac);
      taps = _mm_cvtpd_ps(_mm_add_pd(a, _mm_mul_pd(f, _mm_sub_pd(b, a))));
    } else {
      const std::int32_t n = Nearest(t);
      const std::int32_t nR = dual ? static_cast<std::int32_t>(depth) - n : n;
      taps = Pair(lines[(base + static_cast<std::uint32_t>(n)) & RingMask],
                  lines[RightRing + ((base + static_cast<std::uint32_t>(nR)) & RingMask)]);
    }

    // The wet pair by mode; sums of two singles rounded to single.
    const __m128 highs = _mm_set1_ps(high);
    switch (mode) {
      case cmMono:
        wet = _mm_add_ps(highs, _mm_shuffle_ps(taps, taps, 0));  // both lanes high + tapL
        break;
      case cmStereo:
        wet = _mm_add_ps(highs, _mm_xor_ps(taps, _mm_set_ps(0.0f, 0.0f, -0.0f, 0.0f)));  // high - tapR
        break;
      case cmDual:
        wet = _mm_add_ps(highs, taps);
        break;
      case cmHaas:
        // The right output is the delayed left line; nothing recirculates through the left.
        wet = _mm_unpacklo_ps(highs, taps);  // high, tapL
        break;
    }
    const __m128d wetD = _mm_cvtps_pd(wet);

    // Line inputs (1 - fb) high + fb w, in double, stored as single; Mono writes the left value
    // to both lines.
    const double fb = ClampedParam(self->FParams[piFeedback]);
    const double h = high;
    if (mode <= cmHaas) {
      const __m128 lineIn = _mm_cvtpd_ps(
          _mm_add_pd(_mm_set1_pd((1.0 - fb) * h), _mm_mul_pd(_mm_set1_pd(fb), wetD)));
      lines[writePos] = _mm_cvtss_f32(lineIn);
      lines[RightRing + writePos] =
          _mm_cvtss_f32(mode == cmMono ? lineIn : _mm_shuffle_ps(lineIn, lineIn, 1));
    }

    // Output m w + low + dry gain * high, summed in that order in double.
    const double mix = ClampedParam(self->FParams[piMix]);
    const double dry = self->FDryGain.load(relaxed) * h;
    WriteFrame(out, _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_set1_pd(mix), wetD), _mm_set1_pd(low)),
                               _mm_set1_pd(dry)));
  }

  FWritePos = static_cast<std::int32_t>(writePos);
  FLFOStep = lfoStep;
  FLFOPos = lfoPos;
}
