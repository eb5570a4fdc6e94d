#pragma once
// Four second-order recursive filter slots with cookbook designs: the chorus's bass crossover.
// Each effect object owns one bank, so two instances never share a crossover or a filter history.
//
// Threads: designs run inside parameter and format calls, RunFilter inside processing, possibly on
// different threads. The coefficients and the type are therefore relaxed atomics (seen whole,
// read afresh per sample); the histories belong to the processing side alone and the design cache
// to the parameter side alone.
#include <emmintrin.h>

#include <array>
#include <atomic>
#include <cstdint>

enum TFilterType : std::uint8_t {
  ftGain = 0,
  ftLowPass = 1,
  ftHighPass = 2,
  ftBandPass = 3,
  ftNotch = 4,
  ftLowShelf = 5,
  ftHighShelf = 6,
  ftPeaking = 7,
};

struct TBiquadCoefficients {
  float B0, B1, B2, A1, A2;
};

struct TBiquadHistory {
  float X1, X2, Y1, Y2;
};

// Every coefficient and history value is a single-precision value; they are held at double width
// so that the per-sample recursion, which works in double, converts nothing.
struct TBiquadSlot {
  std::atomic<double> B0{0}, B1{0}, B2{0}, A1{0}, A2{0};
  std::atomic<TFilterType> LastType{ftGain};
  float LastFreq = 0, LastQ = 0, LastGain = 0;
};

// The two outputs of a pair of neighbouring slots fed the same sample.
struct TFilterPairOutput {
  float First, Second;
};

class TBiquadFilterBank {
 public:
  static constexpr int SlotCount = 4;

  // Empties the design cache of every slot and sets the rate; coefficients and histories stay.
  void ResetFilters(std::int32_t sampleRate);
  // Designs one slot unless the request equals the last one exactly. Types above ftPeaking are
  // remembered and design nothing; the slot then outputs 0.
  void DesignFilter(int slot, TFilterType filterType, float freq, float q, float gainDB);
  // One sample through one slot; the history shifts for every type.
  inline float RunFilter(int slot, float x);
  // RunFilter(slot, x) and RunFilter(slot + 1, x), with the same results; both slots are worked
  // side by side when both run the low-pass, high-pass and notch row (the crossover's case).
  inline TFilterPairOutput RunFilterPair(int slot, float x);

  std::int32_t FilterSampleRate() const { return FFilterSampleRate; }
  TBiquadCoefficients Coefficients(int slot) const;
  TBiquadHistory History(int slot) const;
  TFilterType LastType(int slot) const {
    return FSlots[slot].LastType.load(std::memory_order_relaxed);
  }

 private:
  static constexpr bool SymmetricRow(TFilterType type) {
    return type == ftLowPass || type == ftHighPass || type == ftNotch;
  }
  inline double RunOtherRow(int slot, TFilterType type, double xd) const;
  // Out of line, so that the side-by-side case stays small enough to inline.
  TFilterPairOutput RunFilterPairOneByOne(int slot, float x);

  std::int32_t FFilterSampleRate = 0;
  std::array<TBiquadSlot, SlotCount> FSlots{};
  // Histories by slot, so that neighbouring slots load and store as pairs.
  alignas(16) double FX1[SlotCount]{}, FX2[SlotCount]{}, FY1[SlotCount]{}, FY2[SlotCount]{};
};

// The rows of the recursion other than the low-pass, high-pass and notch row.
inline double TBiquadFilterBank::RunOtherRow(int slot, TFilterType type, double xd) const {
  constexpr auto relaxed = std::memory_order_relaxed;
  const TBiquadSlot& s = FSlots[slot];
  const double x1 = FX1[slot], x2 = FX2[slot], y1 = FY1[slot], y2 = FY2[slot];
  switch (type) {
    case ftGain:
      return s.B0.load(relaxed) * xd;
    case ftBandPass: {
      const double b0 = s.B0.load(relaxed);
      return b0 * xd - b0 * x2 - s.A1.load(relaxed) * y1 - s.A2.load(relaxed) * y2;
    }
    case ftLowShelf:
    case ftHighShelf:
      return s.B0.load(relaxed) * xd + s.B1.load(relaxed) * x1 + s.B2.load(relaxed) * x2 -
             s.A1.load(relaxed) * y1 - s.A2.load(relaxed) * y2;
    case ftPeaking: {
      const double a1 = s.A1.load(relaxed);
      return s.B0.load(relaxed) * xd + a1 * x1 + s.B2.load(relaxed) * x2 - a1 * y1 -
             s.A2.load(relaxed) * y2;
    }
    default:
      return 0.0;  // an undesignable type outputs 0
  }
}

inline float TBiquadFilterBank::RunFilter(int slot, float x) {
  constexpr auto relaxed = std::memory_order_relaxed;
  // Every product of two singles is exact in double; the sum runs left to right in double and
  // is rounded to single once.
  const double xd = x;
  double y;
  const TFilterType type = FSlots[slot].LastType.load(relaxed);
  if (SymmetricRow(type)) {
    const TBiquadSlot& s = FSlots[slot];
    const double b0 = s.B0.load(relaxed);
    y = b0 * xd + s.B1.load(relaxed) * FX1[slot] + b0 * FX2[slot] - s.A1.load(relaxed) * FY1[slot] -
        s.A2.load(relaxed) * FY2[slot];
  } else {
    y = RunOtherRow(slot, type, xd);
  }
  const float out = static_cast<float>(y);
  FY2[slot] = FY1[slot];
  FY1[slot] = out;
  FX2[slot] = FX1[slot];
  FX1[slot] = xd;
  return out;
}

inline TFilterPairOutput TBiquadFilterBank::RunFilterPair(int slot, float x) {
  constexpr auto relaxed = std::memory_order_relaxed;
  const TBiquadSlot& a = FSlots[slot];
  const TBiquadSlot& b = FSlots[slot + 1];
  if (!SymmetricRow(a.LastType.load(relaxed)) || !SymmetricRow(b.LastType.load(relaxed)))
    return RunFilterPairOneByOne(slot, x);
  // The same operations in the same order as RunFilter, one lane per slot.
  const __m128d b0 = _mm_set_pd(b.B0.load(relaxed), a.B0.load(relaxed));
  const __m128d b1 = _mm_set_pd(b.B1.load(relaxed), a.B1.load(relaxed));
  const __m128d a1 = _mm_set_pd(b.A1.load(relaxed), a.A1.load(relaxed));
  const __m128d a2 = _mm_set_pd(b.A2.load(relaxed), a.A2.load(relaxed));
  const __m128d xd = _mm_set1_pd(x);
  const __m128d x1 = _mm_loadu_pd(FX1 + slot);
  const __m128d x2 = _mm_loadu_pd(FX2 + slot);
  const __m128d y1 = _mm_loadu_pd(FY1 + slot);
  const __m128d y2 = _mm_loadu_pd(FY2 + slot);
  __m128d y = _mm_add_pd(_mm_mul_pd(b0, xd), _mm_mul_pd(b1, x1));
  y = _mm_add_pd(y, _mm_mul_pd(b0, x2));
  y = _mm_sub_pd(y, _mm_mul_pd(a1, y1));
  y = _mm_sub_pd(y, _mm_mul_pd(a2, y2));
  const __m128 out = _mm_cvtpd_ps(y);
  _mm_storeu_pd(FY2 + slot, y1);
  _mm_storeu_pd(FY1 + slot, _mm_cvtps_pd(out));
  _mm_storeu_pd(FX2 + slot, x1);
  _mm_storeu_pd(FX1 + slot, xd);
  return {_mm_cvtss_f32(out), _mm_cvtss_f32(_mm_shuffle_ps(out, out, 1))};
}
