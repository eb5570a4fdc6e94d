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

struct TBiquadSlot {
  std::atomic<float> B0{0}, B1{0}, B2{0}, A1{0}, A2{0};
  float X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
  std::atomic<TFilterType> LastType{ftGain};
  float LastFreq = 0, LastQ = 0, LastGain = 0;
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

  std::int32_t FilterSampleRate() const { return FFilterSampleRate; }
  TBiquadCoefficients Coefficients(int slot) const;
  TBiquadHistory History(int slot) const;
  TFilterType LastType(int slot) const {
    return FSlots[slot].LastType.load(std::memory_order_relaxed);
  }

 private:
  std::int32_t FFilterSampleRate = 0;
  std::array<TBiquadSlot, SlotCount> FSlots{};
};

inline float TBiquadFilterBank::RunFilter(int slot, float x) {
  constexpr auto relaxed = std::memory_order_relaxed;
  TBiquadSlot& s = FSlots[slot];
  // Every product of two singles is exact in double; the sum runs left to right in double and
  // is rounded to single once.
  const double xd = x, x1 = s.X1, x2 = s.X2, y1 = s.Y1, y2 = s.Y2;
  double y = 0.0;
  switch (s.LastType.load(relaxed)) {
    case ftGain:
      y = static_cast<double>(s.B0.load(relaxed)) * xd;
      break;
    case ftLowPass:
    case ftHighPass:
    case ftNotch: {
      const double b0 = s.B0.load(relaxed);
      y = b0 * xd + static_cast<double>(s.B1.load(relaxed)) * x1 + b0 * x2 -
          static_cast<double>(s.A1.load(relaxed)) * y1 - static_cast<double>(s.A2.load(relaxed)) * y2;
      break;
    }
    case ftBandPass: {
      const double b0 = s.B0.load(relaxed);
      y = b0 * xd - b0 * x2 - static_cast<double>(s.A1.load(relaxed)) * y1 -
          static_cast<double>(s.A2.load(relaxed)) * y2;
      break;
    }
    case ftLowShelf:
    case ftHighShelf:
      y = static_cast<double>(s.B0.load(relaxed)) * xd + static_cast<double>(s.B1.load(relaxed)) * x1 +
          static_cast<double>(s.B2.load(relaxed)) * x2 - static_cast<double>(s.A1.load(relaxed)) * y1 -
          static_cast<double>(s.A2.load(relaxed)) * y2;
      break;
    case ftPeaking: {
      const double a1 = s.A1.load(relaxed);
      y = static_cast<double>(s.B0.load(relaxed)) * xd + a1 * x1 +
          static_cast<double>(s.B2.load(relaxed)) * x2 - a1 * y1 -
          static_cast<double>(s.A2.load(relaxed)) * y2;
      break;
    }
    default:
      break;  // an undesignable type outputs 0
  }
  const float out = static_cast<float>(y);
  s.Y2 = s.Y1;
  s.Y1 = out;
  s.X2 = s.X1;
  s.X1 = x;
  return out;
}
