#include "effect/BiquadFilterBank.h"

#include <bit>
#include <cmath>

namespace {

constexpr double TwoPi = 6.283185307179586477;
constexpr double ShelfSlope = 1.0;
constexpr auto relaxed = std::memory_order_relaxed;

// Every named quantity of a design is rounded to single as soon as it is formed; each
// coefficient is formed in double from those singles and rounded once when stored.
constexpr float Single(double v) { return static_cast<float>(v); }
constexpr double D(float v) { return v; }

// Writes one slot's half of a shared coefficient word. Compare-and-swap, so that designs of the
// two slots of a word never undo each other.
void StoreLane(std::atomic<std::uint64_t>& word, int slot, float value) {
  const int shift = 32 * (slot & 1);
  const std::uint64_t mask = std::uint64_t{0xFFFFFFFF} << shift;
  const std::uint64_t bits = std::uint64_t{std::bit_cast<std::uint32_t>(value)} << shift;
  std::uint64_t old = word.load(relaxed);
  while (!word.compare_exchange_weak(old, (old & ~mask) | bits, relaxed)) {
  }
}

// One slot's view of the shared coefficient words.
struct TLane {
  std::atomic<std::uint64_t>& Word;
  int Slot;
  void store(float value) const { StoreLane(Word, Slot, value); }
};

struct TSlotCoefficients {
  TLane B0, B1, B2, A1, A2;
};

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
  // Floating-point exceptions are masked by the caller (a plug-in format masks on every entry):
  // a degenerate design gives non-finite coefficients, never a trap.
  FDesignRequests.fetch_add(1, std::memory_order_relaxed);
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
  const bool usesAlpha =
      filterType != ftGain && filterType != ftLowShelf && filterType != ftHighShelf;
  const float alpha = usesAlpha ? Single(D(sn) / (2.0 * D(q))) : 0.0f;

  TBiquadCoefficientWords& words = FCoefficients[slot / 2];
  const TSlotCoefficients c{
      {words.B0, slot}, {words.B1, slot}, {words.B2, slot}, {words.A1, slot}, {words.A2, slot}};
  auto store = [](const TLane& lane, double value) { lane.store(Single(value)); };
  switch (filterType) {
    case ftGain: c.B0.store(A); break;
    case ftLowPass:
    case ftHighPass:
    case ftBandPass:
    case ftNotch: {
      const float k = Single(1.0 / (1.0 + D(alpha)));
      const float a1 = Single(-2.0 * D(cs) * D(k));
      c.A1.store(a1);
      store(c.A2, (1.0 - D(alpha)) * D(k));
      if (filterType == ftLowPass) {
        const float b1 = Single((1.0 - D(cs)) * D(k) * D(A));
        c.B1.store(b1);
        store(c.B0, 0.5 * D(b1));
      } else if (filterType == ftHighPass) {
        const float b1 = Single(-(1.0 + D(cs)) * D(k) * D(A));
        c.B1.store(b1);
        store(c.B0, -0.5 * D(b1));
      } else if (filterType == ftBandPass) {
        store(c.B0, D(alpha) * D(k) * D(A));
      } else {
        store(c.B0, D(k) * D(A));
        store(c.B1, D(a1) * D(A));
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
        store(c.A1, -2.0 * (D(M) + D(Pc)) * D(k));
        store(c.A2, (D(P) + D(Mc) - D(beta)) * D(k));
        store(c.B0, D(A) * (D(P) - D(Mc) + D(beta)) * D(k));
        store(c.B1, 2.0 * D(A) * (D(M) - D(Pc)) * D(k));
        store(c.B2, D(A) * (D(P) - D(Mc) - D(beta)) * D(k));
      } else {
        const float k = Single(1.0 / (D(P) - D(Mc) + D(beta)));
        store(c.A1, 2.0 * (D(M) - D(Pc)) * D(k));
        store(c.A2, (D(P) - D(Mc) - D(beta)) * D(k));
        store(c.B0, D(A) * (D(P) + D(Mc) + D(beta)) * D(k));
        store(c.B1, -2.0 * D(A) * (D(M) + D(Pc)) * D(k));
        store(c.B2, D(A) * (D(P) + D(Mc) - D(beta)) * D(k));
      }
      break;
    }
    case ftPeaking: {
      const float alphaA = Single(D(alpha) * D(A));
      const float alphaOverA = Single(D(alpha) / D(A));
      const float k = Single(1.0 / (1.0 + D(alphaOverA)));
      store(c.A1, -2.0 * D(cs) * D(k));
      store(c.A2, (1.0 - D(alphaOverA)) * D(k));
      store(c.B0, (1.0 + D(alphaA)) * D(k));
      store(c.B2, (1.0 - D(alphaA)) * D(k));
      break;
    }
  }
  s.LastType.store(filterType, relaxed);
}

TBiquadCoefficients TBiquadFilterBank::Coefficients(int slot) const {
  const TBiquadCoefficientWords& c = FCoefficients[slot / 2];
  return {Lane(c.B0, slot), Lane(c.B1, slot), Lane(c.B2, slot), Lane(c.A1, slot), Lane(c.A2, slot)};
}

TBiquadHistory TBiquadFilterBank::History(int slot) const {
  return {Single(FX1[slot]), Single(FX2[slot]), Single(FY1[slot]), Single(FY2[slot])};
}

bool TBiquadFilterBank::HistoriesFinite() const {
  // A sum times zero is zero for finite values and NaN once any of them is not. Summed as a tree,
  // so that the verdict comes a few additions after the loads rather than sixteen.
  static_assert(SlotCount == 4);
  const double x1 = (FX1[0] + FX1[1]) + (FX1[2] + FX1[3]);
  const double x2 = (FX2[0] + FX2[1]) + (FX2[2] + FX2[3]);
  const double y1 = (FY1[0] + FY1[1]) + (FY1[2] + FY1[3]);
  const double y2 = (FY2[0] + FY2[1]) + (FY2[2] + FY2[3]);
  return ((x1 + x2) + (y1 + y2)) * 0.0 == 0.0;
}

void TBiquadFilterBank::ClearHistories() {
  for (int i = 0; i < SlotCount; ++i) FX1[i] = FX2[i] = FY1[i] = FY2[i] = 0.0;
}

TFilterPairOutput TBiquadFilterBank::RunFilterPairOneByOne(int slot, float x) {
  const float first = RunFilter(slot, x);
  return {first, RunFilter(slot + 1, x)};
}

TFilterPairOutput TBiquadFilterBank::RunFilterPairOutOfLine(int slot, float x) {
  return RunFilterPair(slot, x);
}
