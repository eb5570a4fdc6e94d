#include "effect/BiquadFilterBank.h"

#include <cmath>

#include "plugin/FloatingPointMask.h"

namespace {

constexpr double TwoPi = 6.283185307179586477;
constexpr double ShelfSlope = 1.0;
constexpr auto relaxed = std::memory_order_relaxed;

// Every named quantity of a design is rounded to single as soon as it is formed; each
// coefficient is formed in double from those singles and rounded once when stored.
constexpr float Single(double v) { return static_cast<float>(v); }
constexpr double D(float v) { return v; }

}  // namespace

void TBiquadFilterBank::ResetFilters(std::int32_t sampleRate) {
  for (TBiquadSlot& s : FSlots) {
    s.LastType.store(ftGain, relaxed);
    s.LastFreq = 0;
    s.LastQ = 0;
    s.LastGain = 0;
  }
  FFilterSampleRate = sampleRate;
}

void TBiquadFilterBank::DesignFilter(int slot, TFilterType filterType, float freq, float q,
                                     float gainDB) {
  fpu::MaskExceptions();
  TBiquadSlot& s = FSlots[slot];
  if (freq == s.LastFreq && q == s.LastQ && gainDB == s.LastGain &&
      filterType == s.LastType.load(relaxed))
    return;
  s.LastFreq = freq;
  s.LastQ = q;
  s.LastGain = gainDB;
  if (filterType > ftPeaking) {
    s.LastType.store(filterType, relaxed);
    return;
  }

  const bool shelfOrPeak = filterType >= ftLowShelf;
  const float A = Single(std::pow(10.0, D(gainDB) / (shelfOrPeak ? 40.0 : 20.0)));
  const float w = Single(TwoPi * D(freq) / static_cast<double>(FFilterSampleRate));
  const float sn = Single(std::sin(D(w)));
  const float cs = Single(std::cos(D(w)));
  const bool usesAlpha = filterType != ftGain && filterType != ftLowShelf && filterType != ftHighShelf;
  const float alpha = usesAlpha ? Single(D(sn) / (2.0 * D(q))) : 0.0f;

  auto store = [](std::atomic<double>& field, double value) { field.store(Single(value), relaxed); };
  switch (filterType) {
    case ftGain:
      s.B0.store(A, relaxed);
      break;
    case ftLowPass:
    case ftHighPass:
    case ftBandPass:
    case ftNotch: {
      const float k = Single(1.0 / (1.0 + D(alpha)));
      const float a1 = Single(-2.0 * D(cs) * D(k));
      s.A1.store(a1, relaxed);
      store(s.A2, (1.0 - D(alpha)) * D(k));
      if (filterType == ftLowPass) {
        const float b1 = Single((1.0 - D(cs)) * D(k) * D(A));
        s.B1.store(b1, relaxed);
        store(s.B0, 0.5 * D(b1));
      } else if (filterType == ftHighPass) {
        const float b1 = Single(-(1.0 + D(cs)) * D(k) * D(A));
        s.B1.store(b1, relaxed);
        store(s.B0, -0.5 * D(b1));
      } else if (filterType == ftBandPass) {
        store(s.B0, D(alpha) * D(k) * D(A));
      } else {
        store(s.B0, D(k) * D(A));
        store(s.B1, D(a1) * D(A));
      }
      break;
    }
    case ftLowShelf:
    case ftHighShelf: {
      const float P = Single(D(A) + 1.0);
      const float M = Single(D(A) - 1.0);
      const float Pc = Single(D(P) * D(cs));
      const float Mc = Single(D(M) * D(cs));
      const float beta = Single(D(sn) * std::sqrt((D(A) * D(A) + 1.0) / ShelfSlope - D(M) * D(M)));
      if (filterType == ftLowShelf) {
        const float k = Single(1.0 / (D(P) + D(Mc) + D(beta)));
        store(s.A1, -2.0 * (D(M) + D(Pc)) * D(k));
        store(s.A2, (D(P) + D(Mc) - D(beta)) * D(k));
        store(s.B0, D(A) * (D(P) - D(Mc) + D(beta)) * D(k));
        store(s.B1, 2.0 * D(A) * (D(M) - D(Pc)) * D(k));
        store(s.B2, D(A) * (D(P) - D(Mc) - D(beta)) * D(k));
      } else {
        const float k = Single(1.0 / (D(P) - D(Mc) + D(beta)));
        store(s.A1, 2.0 * (D(M) - D(Pc)) * D(k));
        store(s.A2, (D(P) - D(Mc) - D(beta)) * D(k));
        store(s.B0, D(A) * (D(P) + D(Mc) + D(beta)) * D(k));
        store(s.B1, -2.0 * D(A) * (D(M) + D(Pc)) * D(k));
        store(s.B2, D(A) * (D(P) + D(Mc) - D(beta)) * D(k));
      }
      break;
    }
    case ftPeaking: {
      const float alphaA = Single(D(alpha) * D(A));
      const float alphaOverA = Single(D(alpha) / D(A));
      const float k = Single(1.0 / (1.0 + D(alphaOverA)));
      store(s.A1, -2.0 * D(cs) * D(k));
      store(s.A2, (1.0 - D(alphaOverA)) * D(k));
      store(s.B0, (1.0 + D(alphaA)) * D(k));
      store(s.B2, (1.0 - D(alphaA)) * D(k));
      break;
    }
  }
  s.LastType.store(filterType, relaxed);
}

TBiquadCoefficients TBiquadFilterBank::Coefficients(int slot) const {
  const TBiquadSlot& s = FSlots[slot];
  auto single = [](const std::atomic<double>& field) { return Single(field.load(relaxed)); };
  return {single(s.B0), single(s.B1), single(s.B2), single(s.A1), single(s.A2)};
}

TBiquadHistory TBiquadFilterBank::History(int slot) const {
  return {Single(FX1[slot]), Single(FX2[slot]), Single(FY1[slot]), Single(FY2[slot])};
}

TFilterPairOutput TBiquadFilterBank::RunFilterPairOneByOne(int slot, float x) {
  const float first = RunFilter(slot, x);
  return {first, RunFilter(slot + 1, x)};
}
