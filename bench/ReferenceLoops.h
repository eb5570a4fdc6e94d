#pragma once
// The loops that bound the effect's frame loop, for its benchmarks to be measured against.
//
// TInRegisterCrossover: the crossover's low-pass and high-pass at the cutoff, designed by the
// filter bank, run over a buffer with coefficients and histories held in registers (the two
// recursions side by side, one a lane). Every frame
// of the effect must run this recursion (widen, multiply, subtract, round to single, once per
// band), so its cost per frame is the floor of the frame loop's. MonoToStereoCopy: the frame
// loop's memory traffic alone.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "effect/BiquadFilterBank.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Slot 0 a low-pass and slot 1 a high-pass at the cutoff: the crossover as the effect designs it.
inline void DesignCrossover(TBiquadFilterBank& bank, std::int32_t sampleRate, float cutoffHz,
                            float q, float gainDB) {
  bank.ResetFilters(sampleRate);
  bank.DesignFilter(0, ftLowPass, cutoffHz, q, gainDB);
  bank.DesignFilter(1, ftHighPass, cutoffHz, q, gainDB);
}

class TInRegisterCrossover {
 public:
  TInRegisterCrossover(std::int32_t sampleRate, float cutoffHz, float q, float gainDB) {
    TBiquadFilterBank bank;
    DesignCrossover(bank, sampleRate, cutoffHz, q, gainDB);
    FLow = bank.Coefficients(0);
    FHigh = bank.Coefficients(1);
  }

  // The low and the high band of each of `frames` input samples, interleaved into `out`. The
  // histories run on from one call to the next, as the filter bank's do.
  void Run(const float* in, float* out, std::size_t frames) {
#if defined(__SSE2__)
    // One band a lane, as an SSE2 kernel runs the pair. Written out rather than left to the
    // compiler: GCC 12's SLP vectorizer turns the scalar loop below into one that feeds back the
    // unrounded double, which MatchesFilterBank catches.
    const __m128d b0 = _mm_set_pd(FHigh.B0, FLow.B0), b1 = _mm_set_pd(FHigh.B1, FLow.B1);
    const __m128d a1 = _mm_set_pd(FHigh.A1, FLow.A1), a2 = _mm_set_pd(FHigh.A2, FLow.A2);
    __m128d x1 = _mm_set1_pd(FX1), x2 = _mm_set1_pd(FX2);
    __m128d y1 = _mm_set_pd(FHighY1, FLowY1), y2 = _mm_set_pd(FHighY2, FLowY2);
    for (std::size_t i = 0; i < frames; ++i) {
      const __m128d x = _mm_set1_pd(in[i]);
      __m128d y = _mm_add_pd(_mm_mul_pd(b0, x), _mm_mul_pd(b1, x1));
      y = _mm_add_pd(y, _mm_mul_pd(b0, x2));
      y = _mm_sub_pd(y, _mm_mul_pd(a1, y1));
      y = _mm_sub_pd(y, _mm_mul_pd(a2, y2));
      const __m128 bands = _mm_cvtpd_ps(y);
      _mm_storel_pi(reinterpret_cast<__m64*>(out + 2 * i), bands);
      y2 = y1;
      y1 = _mm_cvtps_pd(bands);
      x2 = x1;
      x1 = x;
    }
    FX1 = _mm_cvtsd_f64(x1);
    FX2 = _mm_cvtsd_f64(x2);
    FLowY1 = _mm_cvtsd_f64(y1);
    FHighY1 = _mm_cvtsd_f64(_mm_unpackhi_pd(y1, y1));
    FLowY2 = _mm_cvtsd_f64(y2);
    FHighY2 = _mm_cvtsd_f64(_mm_unpackhi_pd(y2, y2));
#else
    // The same sums, in the same order, as the bank's low-pass and high-pass row: products of
    // two singles (exact in double) summed left to right and rounded to single once.
    const double lb0 = FLow.B0, lb1 = FLow.B1, la1 = FLow.A1, la2 = FLow.A2;
    const double hb0 = FHigh.B0, hb1 = FHigh.B1, ha1 = FHigh.A1, ha2 = FHigh.A2;
    double x1 = FX1, x2 = FX2, ly1 = FLowY1, ly2 = FLowY2, hy1 = FHighY1, hy2 = FHighY2;
    for (std::size_t i = 0; i < frames; ++i) {
      const double x = in[i];
      const float low = static_cast<float>(lb0 * x + lb1 * x1 + lb0 * x2 - la1 * ly1 - la2 * ly2);
      const float high = static_cast<float>(hb0 * x + hb1 * x1 + hb0 * x2 - ha1 * hy1 - ha2 * hy2);
      x2 = x1;
      x1 = x;
      ly2 = ly1;
      ly1 = low;
      hy2 = hy1;
      hy1 = high;
      out[2 * i] = low;
      out[2 * i + 1] = high;
    }
    FX1 = x1;
    FX2 = x2;
    FLowY1 = ly1;
    FLowY2 = ly2;
    FHighY1 = hy1;
    FHighY2 = hy2;
#endif
  }

  // Whether a fresh crossover of this design gives, sample for sample and bit for bit, what the
  // filter bank's RunFilter gives for slots 0 and 1 on `in`: the reference is the engine's
  // recursion and nothing less.
  static bool MatchesFilterBank(std::int32_t sampleRate, float cutoffHz, float q, float gainDB,
                                const std::vector<float>& in) {
    TInRegisterCrossover pair(sampleRate, cutoffHz, q, gainDB);
    std::vector<float> out(2 * in.size());
    pair.Run(in.data(), out.data(), in.size());
    TBiquadFilterBank bank;
    DesignCrossover(bank, sampleRate, cutoffHz, q, gainDB);
    for (std::size_t i = 0; i < in.size(); ++i) {
      const float low = bank.RunFilter(0, in[i]);
      const float high = bank.RunFilter(1, in[i]);
      if (!SameBits(low, out[2 * i]) || !SameBits(high, out[2 * i + 1])) return false;
    }
    return true;
  }

 private:
  static bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
  }

  TBiquadCoefficients FLow{}, FHigh{};
  double FX1 = 0, FX2 = 0, FLowY1 = 0, FLowY2 = 0, FHighY1 = 0, FHighY2 = 0;
};

// One mono sample to both sides of a stereo frame.
inline void MonoToStereoCopy(const float* in, float* out, std::size_t frames) {
  for (std::size_t i = 0; i < frames; ++i) out[2 * i] = out[2 * i + 1] = in[i];
}
