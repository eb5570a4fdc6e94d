#pragma once
// Four second-order recursive filter slots with cookbook designs: the chorus's bass crossover.
// Each effect object owns one bank, so two instances never share a crossover or a filter history.
//
// Threads: designs run inside parameter and format calls, RunFilter inside processing, possibly on
// different threads. The coefficients and the type are therefore relaxed atomics (seen whole,
// read afresh per sample); the histories belong to the processing side alone and the design cache
// to the parameter side alone.
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>

#include "effect/LanePairs.h"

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

// The type and the design cache of one slot.
struct TBiquadSlot {
  std::atomic<TFilterType> LastType{ftGain};
  float LastFreq = 0, LastQ = 0, LastGain = 0;
};

// The coefficients of slots 2k and 2k + 1: each word holds one coefficient of both slots, two
// singles side by side (slot 2k in the low half), so that a pair of slots reads each coefficient
// with one load.
struct TBiquadCoefficientWords {
  std::atomic<std::uint64_t> B0{0}, B1{0}, B2{0}, A1{0}, A2{0};
};

// The two outputs of a pair of neighbouring slots fed the same sample.
struct TFilterPairOutput {
  float First, Second;
};

// The coefficients of a pair of neighbouring slots, read whole from the bank: each word holds one
// coefficient of both slots, the first slot in the low half.
struct TFilterPairWords {
  std::uint64_t B0 = 0, B1 = 0, A1 = 0, A2 = 0;
};

// A pair of neighbouring slots that both run the low-pass, high-pass and notch row, taken out of
// the bank for a run of samples: coefficients and histories stay in registers between samples,
// and the histories go back into the bank at the end of the run. Each Step gives exactly what
// RunFilterPair would, with either lane implementation.
template <class Lanes>
class TFilterPairRun {
 public:
  using Doubles = typename Lanes::Doubles;
  using Singles = typename Lanes::Singles;

  // The coefficients as given; the histories come from the bank (LoadPairHistories). Always
  // inline: a call from the frame loop would spill every register the loop has loaded.
  [[gnu::always_inline]] explicit TFilterPairRun(const TFilterPairWords& words)
      : FB0(Lanes::WidenWord(words.B0)),
        FB1(Lanes::WidenWord(words.B1)),
        FA1(Lanes::WidenWord(words.A1)),
        FA2(Lanes::WidenWord(words.A2)) {}

  // New coefficients for the steps to come, the histories kept: a crossover whose design moves
  // from frame to frame.
  void SetCoefficients(const TFilterPairWords& words) {
    FB0 = Lanes::WidenWord(words.B0);
    FB1 = Lanes::WidenWord(words.B1);
    FA1 = Lanes::WidenWord(words.A1);
    FA2 = Lanes::WidenWord(words.A2);
  }
  // Both outputs as singles, the first slot in lane 0 and the second in lane 1.
  inline Singles Step(float x);
  // The same where the caller keeps the inputs: x, and the last two before it (x1 the newer), all
  // widened in both lanes. The run's own input history is left as it is (see SetInputHistory).
  inline Singles StepGiven(Doubles xd, Doubles x1, Doubles x2);
  // The last two inputs, for a run whose caller kept them; and the newer of them.
  void SetInputHistory(Doubles x1, Doubles x2) {
    FX1 = x1;
    FX2 = x2;
  }
  Doubles InputHistory1() const { return FX1; }
  Doubles InputHistory2() const { return FX2; }
  // The outputs of the last step, widened to double.
  Doubles LastOutputs() const { return FY1; }

 private:
  friend class TBiquadFilterBank;
  Doubles FB0, FB1, FA1, FA2;
  Doubles FX1{}, FX2{}, FY1{}, FY2{};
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
  template <class Lanes = TNativeLanes>
  inline TFilterPairOutput RunFilterPair(int slot, float x);
  // RunFilterPair out of line, for code built for another instruction set: an inline function
  // compiled there could stand in for this file's own.
  TFilterPairOutput RunFilterPairOutOfLine(int slot, float x);
  // The coefficients of slots `slot` (even) and `slot` + 1 as they are now, for a run of
  // TFilterPairRun::Step; false, reading nothing, unless both run the low-pass, high-pass and
  // notch row.
  inline bool ReadPairWords(int slot, TFilterPairWords& words) const;
  // The histories of the pair into a run, and back at its end; in between the slots must not run
  // here.
  template <class Lanes>
  [[gnu::always_inline]] inline void LoadPairHistories(int slot, TFilterPairRun<Lanes>& run) const;
  template <class Lanes>
  [[gnu::always_inline]] inline void StorePairHistories(int slot, const TFilterPairRun<Lanes>& run);

  // Whether every history value is finite, and clearing them all: a recursion that has taken in a
  // non-finite value keeps it for good otherwise.
  bool HistoriesFinite() const;
  void ClearHistories();

  std::int32_t FilterSampleRate() const { return FFilterSampleRate; }
  // How many designs were asked for (met from the cache or not), so that a caller can tell how
  // often its changes reach the crossover.
  std::uint32_t DesignRequests() const { return FDesignRequests.load(std::memory_order_relaxed); }
  TBiquadCoefficients Coefficients(int slot) const;
  TBiquadHistory History(int slot) const;
  TFilterType LastType(int slot) const {
    return FSlots[slot].LastType.load(std::memory_order_relaxed);
  }

 private:
  static float Lane(const std::atomic<std::uint64_t>& word, int slot) {
    const std::uint64_t bits = word.load(std::memory_order_relaxed) >> (32 * (slot & 1));
    return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
  }
  static constexpr bool SymmetricRow(TFilterType type) {
    return type == ftLowPass || type == ftHighPass || type == ftNotch;
  }
  inline double RunOtherRow(int slot, TFilterType type, double xd) const;
  // Out of line, so that the side-by-side case stays small enough to inline.
  TFilterPairOutput RunFilterPairOneByOne(int slot, float x);

  std::int32_t FFilterSampleRate = 0;
  std::array<TBiquadSlot, SlotCount> FSlots{};
  std::atomic<std::uint32_t> FDesignRequests{0};
  std::array<TBiquadCoefficientWords, SlotCount / 2> FCoefficients{};
  // Single-precision histories held at double width, by slot, so that neighbouring slots load
  // and store as pairs and the recursion, which works in double, converts nothing.
  alignas(16) double FX1[SlotCount]{}, FX2[SlotCount]{}, FY1[SlotCount]{}, FY2[SlotCount]{};
};

// The rows of the recursion other than the low-pass, high-pass and notch row.
inline double TBiquadFilterBank::RunOtherRow(int slot, TFilterType type, double xd) const {
  const TBiquadCoefficientWords& c = FCoefficients[slot / 2];
  const double x1 = FX1[slot], x2 = FX2[slot], y1 = FY1[slot], y2 = FY2[slot];
  switch (type) {
    case ftGain: return Lane(c.B0, slot) * xd;
    case ftBandPass: {
      const double b0 = Lane(c.B0, slot);
      return b0 * xd - b0 * x2 - Lane(c.A1, slot) * y1 - Lane(c.A2, slot) * y2;
    }
    case ftLowShelf:
    case ftHighShelf:
      return Lane(c.B0, slot) * xd + Lane(c.B1, slot) * x1 + Lane(c.B2, slot) * x2 -
             Lane(c.A1, slot) * y1 - Lane(c.A2, slot) * y2;
    case ftPeaking: {
      const double a1 = Lane(c.A1, slot);
      return Lane(c.B0, slot) * xd + a1 * x1 + Lane(c.B2, slot) * x2 - a1 * y1 -
             Lane(c.A2, slot) * y2;
    }
    default: return 0.0;  // an undesignable type outputs 0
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
    const TBiquadCoefficientWords& c = FCoefficients[slot / 2];
    const double b0 = Lane(c.B0, slot);
    y = b0 * xd + Lane(c.B1, slot) * FX1[slot] + b0 * FX2[slot] - Lane(c.A1, slot) * FY1[slot] -
        Lane(c.A2, slot) * FY2[slot];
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

template <class Lanes>
inline typename Lanes::Singles TFilterPairRun<Lanes>::StepGiven(Doubles xd, Doubles x1,
                                                                Doubles x2) {
  // The same operations in the same order as RunFilter, one lane per slot. Every product is of
  // two singles, exact in double.
  using L = Lanes;
  Doubles y = L::AddProduct(L::Mul(FB0, xd), FB1, x1);
  y = L::AddProduct(y, FB0, x2);
  y = L::SubProduct(y, FA1, FY1);
  y = L::SubProduct(y, FA2, FY2);
  const Singles out = L::Round(y);
  FY2 = FY1;
  FY1 = L::Widen(out);
  return out;
}

template <class Lanes>
inline typename Lanes::Singles TFilterPairRun<Lanes>::Step(float x) {
  const Doubles xd = Lanes::Splat(x);
  const Singles out = StepGiven(xd, FX1, FX2);
  FX2 = FX1;
  FX1 = xd;
  return out;
}

inline bool TBiquadFilterBank::ReadPairWords(int slot, TFilterPairWords& words) const {
  constexpr auto relaxed = std::memory_order_relaxed;
  if (slot % 2 != 0 || !SymmetricRow(FSlots[slot].LastType.load(relaxed)) ||
      !SymmetricRow(FSlots[slot + 1].LastType.load(relaxed)))
    return false;
  const TBiquadCoefficientWords& c = FCoefficients[slot / 2];
  words.B0 = c.B0.load(relaxed);
  words.B1 = c.B1.load(relaxed);
  words.A1 = c.A1.load(relaxed);
  words.A2 = c.A2.load(relaxed);
  return true;
}

template <class Lanes>
inline void TBiquadFilterBank::LoadPairHistories(int slot, TFilterPairRun<Lanes>& run) const {
  run.FX1 = Lanes::Load(FX1 + slot);
  run.FX2 = Lanes::Load(FX2 + slot);
  run.FY1 = Lanes::Load(FY1 + slot);
  run.FY2 = Lanes::Load(FY2 + slot);
}

template <class Lanes>
inline void TBiquadFilterBank::StorePairHistories(int slot, const TFilterPairRun<Lanes>& run) {
  Lanes::Store(FX1 + slot, run.FX1);
  Lanes::Store(FX2 + slot, run.FX2);
  Lanes::Store(FY1 + slot, run.FY1);
  Lanes::Store(FY2 + slot, run.FY2);
}

template <class Lanes>
inline TFilterPairOutput TBiquadFilterBank::RunFilterPair(int slot, float x) {
  TFilterPairWords words;
  if (!ReadPairWords(slot, words)) return RunFilterPairOneByOne(slot, x);
  TFilterPairRun<Lanes> run(words);
  LoadPairHistories(slot, run);
  const typename Lanes::Singles out = run.Step(x);
  StorePairHistories(slot, run);
  return {Lanes::Lane0(out), Lanes::Lane1(out)};
}
