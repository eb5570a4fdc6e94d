#pragma once
// Two-lane arithmetic for the frame loop and the crossover pair: lane 0 is the left channel (or
// the first filter slot), lane 1 the right (or the second). The loop is written once against
// these operations and compiled for implementations with the same roundings in the same order:
// SSE registers where the target has them, and plain doubles and floats everywhere.
// `TNativeLanes` is the target's own (SSE2 where it has it); the frame loop picks among its builds
// at run time (FrameLoop.h).
//
// Every operation rounds as the SSE2 instruction does: sums and products of doubles in double,
// of singles in single, conversions to single to nearest under the processing's control scope,
// minimum and maximum as the instructions define them (the second operand when either is NaN).
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lanes {

// What the x86 conversions give for NaN or a value out of range, the "integer indefinite".
inline constexpr std::int32_t Indefinite = std::numeric_limits<std::int32_t>::min();

// Round to nearest, halves to the even neighbour, whatever rounding mode is loaded.
inline std::int32_t NearestOrIndefinite(double v) {
  if (!(v >= -2147483648.5 && v < 2147483647.5)) return Indefinite;
  double whole = std::floor(v);
  const double rest = v - whole;  // exact for every double
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return static_cast<std::int32_t>(whole);
}

// Toward zero.
inline std::int32_t TruncateOrIndefinite(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return Indefinite;
  return static_cast<std::int32_t>(v);
}

// The two singles of a 64-bit word, the low half first.
inline float LowSingle(std::uint64_t word) {
  return std::bit_cast<float>(static_cast<std::uint32_t>(word));
}
inline float HighSingle(std::uint64_t word) {
  return std::bit_cast<float>(static_cast<std::uint32_t>(word >> 32));
}

// Two doubles as the frame loop's settings hold them, aligned so that SSE2 code can take them
// straight from memory as operands.
struct alignas(16) TDoublePair {
  double Lane0, Lane1;
};
constexpr TDoublePair Both(double v) { return {v, v}; }

}  // namespace lanes

// Plain C++: compiled on every target. Single-precision sums must be rounded as they are done,
// as they are wherever floats are evaluated in their own type.
struct TPlainLanes {
  static_assert(FLT_EVAL_METHOD == 0, "single and double sums must round in their own type");

  using Doubles = lanes::TDoublePair;
  struct Singles {
    float Lane0, Lane1;
  };

  static Doubles Splat(double v) { return {v, v}; }
  static Doubles Make(double lane0, double lane1) { return {lane0, lane1}; }
  static Doubles Add(Doubles a, Doubles b) { return {a.Lane0 + b.Lane0, a.Lane1 + b.Lane1}; }
  static Doubles Sub(Doubles a, Doubles b) { return {a.Lane0 - b.Lane0, a.Lane1 - b.Lane1}; }
  static Doubles Mul(Doubles a, Doubles b) { return {a.Lane0 * b.Lane0, a.Lane1 * b.Lane1}; }
  static Doubles Min(Doubles a, Doubles b) {
    return {Lesser(a.Lane0, b.Lane0), Lesser(a.Lane1, b.Lane1)};
  }
  static Doubles Max(Doubles a, Doubles b) {
    return {Greater(a.Lane0, b.Lane0), Greater(a.Lane1, b.Lane1)};
  }
  static Doubles Negate(Doubles a) { return {-a.Lane0, -a.Lane1}; }
  static Doubles BroadcastFirst(Doubles a) { return {a.Lane0, a.Lane0}; }
  static Doubles BroadcastSecond(Doubles a) { return {a.Lane1, a.Lane1}; }
  static Doubles Load(const double* p) { return {p[0], p[1]}; }
  static Doubles Load(const lanes::TDoublePair& p) { return p; }
  static void Store(double* p, Doubles v) {
    p[0] = v.Lane0;
    p[1] = v.Lane1;
  }
  // Both singles of a word (the low half in lane 0), widened.
  static Doubles WidenWord(std::uint64_t word) {
    return {lanes::LowSingle(word), lanes::HighSingle(word)};
  }

  static Doubles Div(Doubles a, Doubles b) { return {a.Lane0 / b.Lane0, a.Lane1 / b.Lane1}; }
  // acc + a b and acc - a b, for products that are exact in double (of two singles widened):
  // one rounding either way, so a fused multiply-add gives the same.
  static Doubles AddProduct(Doubles acc, Doubles a, Doubles b) { return Add(acc, Mul(a, b)); }
  static Doubles SubProduct(Doubles acc, Doubles a, Doubles b) { return Sub(acc, Mul(a, b)); }
  // Lanes 0 of a and b, and lanes 1.
  static Doubles Lanes0(Doubles a, Doubles b) { return {a.Lane0, b.Lane0}; }
  static Doubles Lanes1(Doubles a, Doubles b) { return {a.Lane1, b.Lane1}; }
  // Each lane rounded to single and widened again.
  static Doubles ToSingle(Doubles a) {
    return {static_cast<float>(a.Lane0), static_cast<float>(a.Lane1)};
  }

  // Two 32-bit integers, lane 0 first.
  struct Ints {
    std::uint32_t Lane0, Lane1;
  };
  static Ints SplatInt(std::uint32_t v) { return {v, v}; }
  static Ints MakeInts(std::uint32_t lane0, std::uint32_t lane1) { return {lane0, lane1}; }
  static void StoreInts(std::uint32_t* p, Ints v) {
    p[0] = v.Lane0;
    p[1] = v.Lane1;
  }
  static Ints Add(Ints a, Ints b) { return {a.Lane0 + b.Lane0, a.Lane1 + b.Lane1}; }
  static Ints Sub(Ints a, Ints b) { return {a.Lane0 - b.Lane0, a.Lane1 - b.Lane1}; }
  static Ints And(Ints a, Ints b) { return {a.Lane0 & b.Lane0, a.Lane1 & b.Lane1}; }
  // The signed integers as doubles.
  static Doubles ToDoubles(Ints a) {
    return {static_cast<double>(static_cast<std::int32_t>(a.Lane0)),
            static_cast<double>(static_cast<std::int32_t>(a.Lane1))};
  }
  static Ints TruncateInts(Doubles a) {
    return {static_cast<std::uint32_t>(lanes::TruncateOrIndefinite(a.Lane0)),
            static_cast<std::uint32_t>(lanes::TruncateOrIndefinite(a.Lane1))};
  }
  static Ints NearestInts(Doubles a) {
    return {static_cast<std::uint32_t>(lanes::NearestOrIndefinite(a.Lane0)),
            static_cast<std::uint32_t>(lanes::NearestOrIndefinite(a.Lane1))};
  }

  // Two neighbouring singles, widened: p[0] in lane 0, p[1] in lane 1.
  static Doubles WidenPair(const float* p) { return {p[0], p[1]}; }

  // Four input frames of `Stride` samples (1, or 2 mixed as (L + R) / 2 in single), NaN and
  // infinities as 0 and finite samples held within -bound..bound before the mix, each widened into
  // both lanes of its pair.
  template <int Stride>
  static void ReadFour(const float* p, lanes::TDoublePair* dst, float bound) {
    for (int i = 0; i < 4; ++i) {
      const float left = Clamp(FiniteOrZero(p[i * Stride]), -bound, bound);
      if constexpr (Stride == 2) {
        dst[i] = lanes::Both(MixSingles(left, Clamp(FiniteOrZero(p[i * 2 + 1]), -bound, bound)));
      } else {
        dst[i] = lanes::Both(left);
      }
    }
  }

  // Four 16-bit input frames (a stereo one mixed as (L + R) / 2, exact in double), each
  // widened into both lanes of its pair.
  template <int Stride>
  static void ReadFour(const std::int16_t* p, lanes::TDoublePair* dst) {
    for (int i = 0; i < 4; ++i) {
      if constexpr (Stride == 2) {
        dst[i] = lanes::Both((int{p[i * 2]} + int{p[i * 2 + 1]}) * 0.5);
      } else {
        dst[i] = lanes::Both(p[i]);
      }
    }
  }

  // A stereo input's mix in single.
  static float MixSingles(float left, float right) { return 0.5f * (left + right); }

  static Singles SplatSingle(float v) { return {v, v}; }
  static Singles MakeSingles(float lane0, float lane1) { return {lane0, lane1}; }
  // Lane 0 alone; lane 1 is 0.
  static Singles FirstOnly(float lane0) { return {lane0, 0.0f}; }
  static Singles Add(Singles a, Singles b) { return {a.Lane0 + b.Lane0, a.Lane1 + b.Lane1}; }
  static Singles Negate(Singles a) { return {-a.Lane0, -a.Lane1}; }
  static Singles NegateLane1(Singles a) { return {a.Lane0, -a.Lane1}; }
  static Singles BroadcastLane0(Singles a) { return {a.Lane0, a.Lane0}; }
  static Singles BroadcastLane1(Singles a) { return {a.Lane1, a.Lane1}; }
  // Lane 0 of each: (a.Lane0, b.Lane0).
  static Singles Lane0s(Singles a, Singles b) { return {a.Lane0, b.Lane0}; }
  static float Lane0(Singles a) { return a.Lane0; }
  static float Lane1(Singles a) { return a.Lane1; }

  static Doubles Widen(Singles a) { return {a.Lane0, a.Lane1}; }
  static Singles Round(Doubles a) {
    return {static_cast<float>(a.Lane0), static_cast<float>(a.Lane1)};
  }
  // Both lanes rounded to single, stored side by side.
  static void StoreSingles(float* p, Doubles v) {
    p[0] = static_cast<float>(v.Lane0);
    p[1] = static_cast<float>(v.Lane1);
  }
  // Each lane rounded to the nearest integer, halves to even, and held within -32768..32767 (NaN
  // and what does not fit 32 bits, the integer indefinite, give -32768).
  static void StoreNearest16(std::int16_t* p, Doubles v) {
    p[0] = Saturated16(lanes::NearestOrIndefinite(v.Lane0));
    p[1] = Saturated16(lanes::NearestOrIndefinite(v.Lane1));
  }

  // v held within lo..hi as a maximum and then a minimum (NaN gives lo).
  static float Clamp(float v, float lo, float hi) { return Lesser(Greater(v, lo), hi); }
  // v, or 0 for NaN and infinities.
  static float FiniteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

  static std::int32_t Nearest(double v) { return lanes::NearestOrIndefinite(v); }
  static std::int32_t Truncate(double v) { return lanes::TruncateOrIndefinite(v); }

 private:
  static std::int16_t Saturated16(std::int32_t v) {
    return static_cast<std::int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
  }
  template <typename T>
  static T Lesser(T a, T b) {
    return a < b ? a : b;
  }
  template <typename T>
  static T Greater(T a, T b) {
    return a > b ? a : b;
  }
};

#if defined(__SSE2__)
namespace lanes {
// SSE registers, two doubles or the low two of four singles. A template, so that each instruction
// set it is compiled for (Tag) has functions of its own: an inline function compiled for AVX in
// one file must never stand in for the SSE2 one elsewhere.
template <class Tag>
struct TSseLanesOf {
  using Doubles = __m128d;
  using Singles = __m128;

  static Doubles Splat(double v) { return _mm_set1_pd(v); }
  static Doubles Make(double lane0, double lane1) { return _mm_set_pd(lane1, lane0); }
  static Doubles Add(Doubles a, Doubles b) { return _mm_add_pd(a, b); }
  static Doubles Sub(Doubles a, Doubles b) { return _mm_sub_pd(a, b); }
  static Doubles Mul(Doubles a, Doubles b) { return _mm_mul_pd(a, b); }
  static Doubles Min(Doubles a, Doubles b) { return _mm_min_pd(a, b); }
  static Doubles Max(Doubles a, Doubles b) { return _mm_max_pd(a, b); }
  static Doubles Negate(Doubles a) { return _mm_xor_pd(a, _mm_set1_pd(-0.0)); }
  static Doubles BroadcastFirst(Doubles a) { return _mm_unpacklo_pd(a, a); }
  static Doubles BroadcastSecond(Doubles a) { return _mm_unpackhi_pd(a, a); }
  static Doubles Load(const double* p) { return _mm_loadu_pd(p); }
  static Doubles Load(const lanes::TDoublePair& p) { return _mm_load_pd(&p.Lane0); }
  static void Store(double* p, Doubles v) { _mm_storeu_pd(p, v); }
  static Doubles WidenWord(std::uint64_t word) {
    return _mm_cvtps_pd(_mm_castsi128_ps(_mm_set_epi64x(0, static_cast<long long>(word))));
  }

  static Doubles Div(Doubles a, Doubles b) { return _mm_div_pd(a, b); }
  static Doubles AddProduct(Doubles acc, Doubles a, Doubles b) { return Add(acc, Mul(a, b)); }
  static Doubles SubProduct(Doubles acc, Doubles a, Doubles b) { return Sub(acc, Mul(a, b)); }
  static Doubles Lanes0(Doubles a, Doubles b) { return _mm_unpacklo_pd(a, b); }
  static Doubles Lanes1(Doubles a, Doubles b) { return _mm_unpackhi_pd(a, b); }
  static Doubles ToSingle(Doubles a) { return _mm_cvtps_pd(_mm_cvtpd_ps(a)); }

  // Two 32-bit integers in the low lanes.
  using Ints = __m128i;
  static Ints SplatInt(std::uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
  static Ints MakeInts(std::uint32_t lane0, std::uint32_t lane1) {
    return _mm_set_epi32(0, 0, static_cast<int>(lane1), static_cast<int>(lane0));
  }
  static void StoreInts(std::uint32_t* p, Ints v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
  }
  static Ints Add(Ints a, Ints b) { return _mm_add_epi32(a, b); }
  static Ints Sub(Ints a, Ints b) { return _mm_sub_epi32(a, b); }
  static Ints And(Ints a, Ints b) { return _mm_and_si128(a, b); }
  static Doubles ToDoubles(Ints a) { return _mm_cvtepi32_pd(a); }
  static Ints TruncateInts(Doubles a) { return _mm_cvttpd_epi32(a); }
  static Ints NearestInts(Doubles a) { return _mm_cvtpd_epi32(a); }

  static Doubles WidenPair(const float* p) {
    return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
  }

  template <int Stride>
  static void ReadFour(const float* p, lanes::TDoublePair* dst, float bound) {
    __m128 x;
    if constexpr (Stride == 1) {
      x = Safe(_mm_loadu_ps(p), bound);
    } else {
      static_assert(Stride == 2);
      const __m128 a = _mm_loadu_ps(p), b = _mm_loadu_ps(p + 4);
      const __m128 left = Safe(_mm_shuffle_ps(a, b, 0x88), bound);
      const __m128 right = Safe(_mm_shuffle_ps(a, b, 0xDD), bound);
      x = _mm_mul_ps(_mm_set1_ps(0.5f), _mm_add_ps(left, right));
    }
    StoreSplats(dst, _mm_cvtps_pd(x), _mm_cvtps_pd(_mm_movehl_ps(x, x)));
  }

  template <int Stride>
  static void ReadFour(const std::int16_t* p, lanes::TDoublePair* dst) {
    __m128i x;
    if constexpr (Stride == 1) {
      const __m128i four = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
      x = _mm_srai_epi32(_mm_unpacklo_epi16(four, four), 16);
    } else {
      static_assert(Stride == 2);
      // Both samples of each 32-bit pair, sign-extended and summed; halved in double, exactly.
      const __m128i pairs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      x = _mm_add_epi32(_mm_srai_epi32(_mm_slli_epi32(pairs, 16), 16), _mm_srai_epi32(pairs, 16));
      const __m128d half = _mm_set1_pd(0.5);
      StoreSplats(dst, _mm_mul_pd(half, _mm_cvtepi32_pd(x)),
                  _mm_mul_pd(half, _mm_cvtepi32_pd(_mm_shuffle_epi32(x, 0xEE))));
      return;
    }
    StoreSplats(dst, _mm_cvtepi32_pd(x), _mm_cvtepi32_pd(_mm_shuffle_epi32(x, 0xEE)));
  }

  // NaN and infinities as 0, finite samples held within -bound..bound.
  static __m128 Safe(__m128 x, float bound) {
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), x);
    const __m128 finite =
        _mm_and_ps(_mm_cmplt_ps(magnitude, _mm_set1_ps(std::numeric_limits<float>::infinity())), x);
    return _mm_min_ps(_mm_max_ps(finite, _mm_set1_ps(-bound)), _mm_set1_ps(bound));
  }
  static float MixSingles(float left, float right) {
    return _mm_cvtss_f32(
        _mm_mul_ss(_mm_set_ss(0.5f), _mm_add_ss(_mm_set_ss(left), _mm_set_ss(right))));
  }

  static Singles SplatSingle(float v) { return _mm_set1_ps(v); }
  static Singles MakeSingles(float lane0, float lane1) {
    return _mm_unpacklo_ps(_mm_set_ss(lane0), _mm_set_ss(lane1));
  }
  static Singles FirstOnly(float lane0) { return _mm_set_ss(lane0); }
  static Singles Add(Singles a, Singles b) { return _mm_add_ps(a, b); }
  static Singles Negate(Singles a) { return _mm_xor_ps(a, _mm_set1_ps(-0.0f)); }
  static Singles NegateLane1(Singles a) {
    return _mm_xor_ps(a, _mm_set_ps(0.0f, 0.0f, -0.0f, 0.0f));
  }
  static Singles BroadcastLane0(Singles a) { return _mm_shuffle_ps(a, a, 0); }
  static Singles BroadcastLane1(Singles a) { return _mm_shuffle_ps(a, a, 0x55); }
  static Singles Lane0s(Singles a, Singles b) { return _mm_unpacklo_ps(a, b); }
  static float Lane0(Singles a) { return _mm_cvtss_f32(a); }
  static float Lane1(Singles a) { return _mm_cvtss_f32(_mm_shuffle_ps(a, a, 1)); }

  static Doubles Widen(Singles a) { return _mm_cvtps_pd(a); }
  static Singles Round(Doubles a) { return _mm_cvtpd_ps(a); }
  static void StoreSingles(float* p, Doubles v) {
    _mm_storel_pi(reinterpret_cast<__m64*>(p), _mm_cvtpd_ps(v));
  }
  // The pack saturates; both 16-bit results go in one store.
  static void StoreNearest16(std::int16_t* p, Doubles v) {
    const __m128i n = _mm_cvtpd_epi32(v);
    const std::int32_t both = _mm_cvtsi128_si32(_mm_packs_epi32(n, n));
    std::memcpy(p, &both, sizeof both);
  }

  static float Clamp(float v, float lo, float hi) {
    return _mm_cvtss_f32(_mm_min_ss(_mm_max_ss(_mm_set_ss(v), _mm_set_ss(lo)), _mm_set_ss(hi)));
  }
  // In the register: a magnitude below infinity (false for NaN) keeps v, anything else gives +0.
  static float FiniteOrZero(float v) {
    const __m128 x = _mm_set_ss(v);
    const __m128 magnitude = _mm_andnot_ps(_mm_set_ss(-0.0f), x);
    return _mm_cvtss_f32(
        _mm_and_ps(_mm_cmplt_ss(magnitude, _mm_set_ss(std::numeric_limits<float>::infinity())), x));
  }

  // Four values, two a register, each into both lanes of its pair.
  static void StoreSplats(lanes::TDoublePair* dst, __m128d first, __m128d second) {
    _mm_store_pd(&dst[0].Lane0, _mm_unpacklo_pd(first, first));
    _mm_store_pd(&dst[1].Lane0, _mm_unpackhi_pd(first, first));
    _mm_store_pd(&dst[2].Lane0, _mm_unpacklo_pd(second, second));
    _mm_store_pd(&dst[3].Lane0, _mm_unpackhi_pd(second, second));
  }

  // These two round as the control scope says (to nearest); out of range gives Indefinite.
  static std::int32_t Nearest(double v) { return _mm_cvtsd_si32(_mm_set_sd(v)); }
  static std::int32_t Truncate(double v) { return _mm_cvttsd_si32(_mm_set_sd(v)); }
};
}  // namespace lanes
using TSse2Lanes = lanes::TSseLanesOf<struct TSse2Tag>;
using TNativeLanes = TSse2Lanes;
#else
using TNativeLanes = TPlainLanes;
#endif
