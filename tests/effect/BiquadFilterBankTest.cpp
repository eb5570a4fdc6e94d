// The crossover's filter bank: designs against the cookbook, the design cache, and the per-type
// recursion.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "effect/BiquadFilterBank.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// A bank reset to a sample rate, as the effect uses it.
struct TBankAt : TBiquadFilterBank {
  // ResetFilters fixes the rate that later designs use and empties the design cache, so a test
  // starts from a known state before its first DesignFilter.
  explicit TBankAt(int rate) { ResetFilters(rate); }
};

// Feeds the samples in order through one slot and returns one output per input. The slot's history
// carries on from whatever ran before and stays in the bank afterwards, so a second call continues
// the same signal.
std::vector<float> RunAll(TBiquadFilterBank& bank, int slot, const std::vector<float>& input) {
  std::vector<float> out;
  for (float x : input) out.push_back(bank.RunFilter(slot, x));
  return out;
}

// Compares bit-exact values rather than near ones, and reports each differing coefficient
// separately without stopping the test.
void ExpectSameCoefficients(const TBiquadCoefficients& a, const TBiquadCoefficients& b) {
  EXPECT_EQ(a.B0, b.B0);
  EXPECT_EQ(a.B1, b.B1);
  EXPECT_EQ(a.B2, b.B2);
  EXPECT_EQ(a.A1, b.A1);
  EXPECT_EQ(a.A2, b.A2);
}

// Returns a plain bool so that a test can assert a difference: one differing coefficient is enough
// to make it false.
bool SameCoefficients(const TBiquadCoefficients& a, const TBiquadCoefficients& b) {
  return a.B0 == b.B0 && a.B1 == b.B1 && a.B2 == b.B2 && a.A1 == b.A1 && a.A2 == b.A2;
}

// The Audio EQ Cookbook in double precision, normalised by a0: the reference the bank's
// single-precision designs must approach.
struct TReference {
  // a0 has no field because it is divided out. a1 and a2 keep the cookbook's sign, so the
  // recursion must subtract them.
  double b0, b1, b2, a1, a2;
};

// Computes the unnormalised cookbook coefficients per type and divides by a0 at the end. The gain
// scales the numerator for the types before ftLowShelf; the shelves and the peaking filter work it
// into both numerator and denominator.
TReference Cookbook(TFilterType type, double freq, double q, double gainDB, double rate) {
  const double w = 2 * Pi * freq / rate, sn = std::sin(w), cs = std::cos(w);
  const double alpha = sn / (2 * q);
  // Depends on the order of TFilterType: ftLowShelf and what follows it divide by 40, because
  // there A enters the final response squared. For 6 dB the divisor 20 gives A = 1.9953, while 40
  // gives 1.4125, whose square is again 1.9953.
  const double A = std::pow(10.0, gainDB / (type >= ftLowShelf ? 40.0 : 20.0));
  const double beta = sn * std::sqrt(2 * A);  // 2 sqrt(A) alpha with shelf slope 1
  // The defaults are part of the result: ftGain sets only b0 and needs a0 = 1 for the final
  // division, and ftBandPass leaves b1 at 0.
  double b0 = 0, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
  switch (type) {
    case ftGain: b0 = A; break;
    case ftLowPass:
      // At DC the numerator sums to 2A(1 - cs) and the denominator to 2(1 - cs), so the passband
      // gain is exactly A.
      b0 = A * (1 - cs) / 2;
      b1 = A * (1 - cs);
      b2 = b0;
      a0 = 1 + alpha;
      a1 = -2 * cs;
      a2 = 1 - alpha;
      break;
    case ftHighPass:
      b0 = A * (1 + cs) / 2;
      b1 = -A * (1 + cs);
      b2 = b0;
      a0 = 1 + alpha;
      a1 = -2 * cs;
      a2 = 1 - alpha;
      break;
    case ftBandPass:
      b0 = A * alpha;
      b2 = -b0;
      a0 = 1 + alpha;
      a1 = -2 * cs;
      a2 = 1 - alpha;
      break;
    case ftNotch:
      // The numerator's zeros lie on the unit circle at the angle w, so the response is zero at
      // freq and A at DC.
      b0 = A;
      b1 = -2 * cs * A;
      b2 = A;
      a0 = 1 + alpha;
      a1 = -2 * cs;
      a2 = 1 - alpha;
      break;
    case ftLowShelf:
      b0 = A * ((A + 1) - (A - 1) * cs + beta);
      b1 = 2 * A * ((A - 1) - (A + 1) * cs);
      b2 = A * ((A + 1) - (A - 1) * cs - beta);
      a0 = (A + 1) + (A - 1) * cs + beta;
      a1 = -2 * ((A - 1) + (A + 1) * cs);
      a2 = (A + 1) + (A - 1) * cs - beta;
      break;
    case ftHighShelf:
      b0 = A * ((A + 1) + (A - 1) * cs + beta);
      b1 = -2 * A * ((A - 1) + (A + 1) * cs);
      b2 = A * ((A + 1) + (A - 1) * cs - beta);
      a0 = (A + 1) - (A - 1) * cs + beta;
      a1 = 2 * ((A - 1) - (A + 1) * cs);
      a2 = (A + 1) - (A - 1) * cs - beta;
      break;
    case ftPeaking:
      // At 0 dB A is 1, numerator and denominator coincide, and the filter passes its input
      // unchanged.
      b0 = 1 + alpha * A;
      b1 = -2 * cs;
      b2 = 1 - alpha * A;
      a0 = 1 + alpha / A;
      a1 = -2 * cs;
      a2 = 1 - alpha / A;
      break;
  }
  return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

// Runs the difference equation from rest on a single 1 followed by zeros. The first outputs are
// y[0] = b0 and y[1] = b1 - a1 * b0.
std::vector<double> ReferenceImpulse(const TReference& c, std::size_t n) {
  std::vector<double> y(n);
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double x = i == 0 ? 1.0 : 0.0;
    y[i] = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
    // The older values move first; assigning x1 or y1 earlier would overwrite what x2 and y2 still
    // need.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y[i];
  }
  return y;
}

struct TDesignCase {
  // Becomes the suffix of the test's name, so it must be unique in the suite and hold only
  // letters, digits or underscores.
  std::string Name;
  TFilterType Type;
  float Freq, Q, GainDB;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TDesignCase; without it a failure would show the parameter as raw bytes.
void PrintTo(const TDesignCase& c, std::ostream* os) { *os << c.Name; }

class CookbookDesignTest : public ::testing::TestWithParam<TDesignCase> {};

// The design and the recursion together must give the cookbook filter: a wrong coefficient, a
// wrong row of the recursion or a wrong gain scaling all show up in the impulse response.
TEST_P(CookbookDesignTest, ImpulseResponseMatchesTheCookbook) {
  const TDesignCase& c = GetParam();
  TBankAt bank(44100);
  // The same slot must be designed and run, and its history must still be zero, since the
  // reference starts from rest.
  bank.DesignFilter(2, c.Type, c.Freq, c.Q, c.GainDB);
  const std::vector<double> ref =
      ReferenceImpulse(Cookbook(c.Type, c.Freq, c.Q, c.GainDB, 44100), 300);
  std::vector<float> input(ref.size(), 0.0f);
  input[0] = 1.0f;
  const std::vector<float> out = RunAll(bank, 2, input);
  // The tolerance follows the largest reference sample. For the 6 dB gain case the peak is about
  // 1.995, which allows about 4e-5; the small constant keeps a floor under it.
  double peak = 0;
  for (double v : ref) peak = std::max(peak, std::fabs(v));
  for (std::size_t i = 0; i < ref.size(); ++i)
    ASSERT_NEAR(out[i], ref[i], 2e-5 * peak + 1e-7) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(AllTypes, CookbookDesignTest,
                         ::testing::Values(TDesignCase{"Gain", ftGain, 1000, 0.7f, 6},
                                           TDesignCase{"LowPass", ftLowPass, 1000, 0.7f, 3},
                                           TDesignCase{"HighPass", ftHighPass, 2500, 1.5f, -4},
                                           TDesignCase{"BandPass", ftBandPass, 1000, 2, 2},
                                           TDesignCase{"Notch", ftNotch, 3000, 0.8f, 1},
                                           TDesignCase{"LowShelf", ftLowShelf, 400, 0.7f, 9},
                                           TDesignCase{"HighShelf", ftHighShelf, 5000, 0.7f, -6},
                                           TDesignCase{"Peaking", ftPeaking, 1200, 1.2f, 8}),
                         [](const auto& info) { return info.param.Name; });

// The crossover at its default settings, to single precision.
TEST(BiquadFilterBankTest, DefaultCrossoverCoefficients) {
  TBankAt bank(44100);
  bank.DesignFilter(0, ftLowPass, 100, 0.5f, 1);
  bank.DesignFilter(1, ftHighPass, 100, 0.5f, 1);
  const TBiquadCoefficients lp = bank.Coefficients(0);
  const TBiquadCoefficients hp = bank.Coefficients(1);
  // With Q = 0.5 alpha equals sin(w), about 0.014247 here, so A1 is -2 * 0.9998985 / 1.014247 =
  // -1.971706 and A2 is 0.985753 / 1.014247 = 0.971906.
  EXPECT_NEAR(lp.A1, -1.971706f, 1e-6);
  EXPECT_NEAR(lp.A2, 0.9719061f, 1e-7);
  EXPECT_NEAR(lp.B1, 1.122926e-4f, 1e-10);
  EXPECT_NEAR(lp.B0, 5.614628e-5f, 1e-11);
  // Exact equality holds because doubling a float only changes its exponent. The next two checks
  // are exact too: both types share one denominator at equal frequency and Q.
  EXPECT_EQ(lp.B0 * 2, lp.B1);
  EXPECT_EQ(hp.A1, lp.A1);
  EXPECT_EQ(hp.A2, lp.A2);
  EXPECT_NEAR(hp.B1, -2.212403f, 1e-6);
  EXPECT_NEAR(hp.B0, 1.106201f, 1e-6);
}

// Both bands carry 1 dB: the low-pass passes DC with gain 10^(1/20), the high-pass Nyquist.
TEST(BiquadFilterBankTest, CrossoverBandsCarryOneDecibel) {
  TBankAt bank(44100);
  bank.DesignFilter(0, ftLowPass, 100, 0.5f, 1);
  bank.DesignFilter(1, ftHighPass, 100, 0.5f, 1);
  float low = 0, high = 0;
  // The loop is long enough for the start-up transient to die away, so only the last outputs
  // count. A constant input is DC; a sign change on each sample is Nyquist.
  for (int i = 0; i < 20000; ++i) {
    low = bank.RunFilter(0, 1.0f);
    high = bank.RunFilter(1, (i % 2) ? -1.0f : 1.0f);
  }
  // Single-precision coefficients put the DC gain within about 0.03 % of the ideal.
  EXPECT_NEAR(low, 1.122018f, 1e-3);
  // The last input is -1, as i ends at the odd 19999, so the high-pass output is negative and its
  // magnitude is compared.
  EXPECT_NEAR(std::fabs(high), 1.122018f, 1e-3);
}

TEST(BiquadFilterBankTest, IdenticalRequestIsSkippedAndLeavesTheHistory) {
  TBankAt bank(44100);
  bank.DesignFilter(0, ftLowPass, 100, 0.5f, 1);
  const TBiquadCoefficients before = bank.Coefficients(0);
  // Puts nonzero values in the history first, with X1 ending at 1.0; comparing zeros would also
  // pass if the history had been cleared.
  RunAll(bank, 0, {0.5f, -0.25f, 1.0f});
  const TBiquadHistory history = bank.History(0);
  bank.DesignFilter(0, ftLowPass, 100, 0.5f, 1);
  ExpectSameCoefficients(bank.Coefficients(0), before);
  const TBiquadHistory after = bank.History(0);
  EXPECT_EQ(after.X1, history.X1);
  EXPECT_EQ(after.Y1, history.Y1);
  EXPECT_EQ(after.Y2, history.Y2);
}

TEST(BiquadFilterBankTest, ChangingAnyArgumentRedesigns) {
  struct TChange {
    const char* What;
    TFilterType Type;
    float Freq, Q, Gain;
  };
  // Each row differs from the base request, a low-pass at 100 Hz with Q 0.5 and 1 dB, in exactly
  // one argument, so a cache key lacking that argument fails on its row.
  const TChange changes[] = {{"type", ftHighPass, 100, 0.5f, 1},
                             {"freq", ftLowPass, 101, 0.5f, 1},
                             {"q", ftLowPass, 100, 0.6f, 1},
                             {"gain", ftLowPass, 100, 0.5f, 2}};
  for (const TChange& c : changes) {
    TBankAt bank(44100);
    bank.DesignFilter(0, ftLowPass, 100, 0.5f, 1);
    const TBiquadCoefficients before = bank.Coefficients(0);
    bank.DesignFilter(0, c.Type, c.Freq, c.Q, c.Gain);
    EXPECT_FALSE(SameCoefficients(bank.Coefficients(0), before)) << c.What;
    EXPECT_EQ(bank.LastType(0), c.Type) << c.What;
  }
}

// A redesign keeps the history, so the output runs on continuously into the new filter.
TEST(BiquadFilterBankTest, RedesignKeepsTheHistory) {
  TBankAt bank(44100);
  bank.DesignFilter(0, ftLowPass, 100, 0.5f, 1);
  // 500 ones bring the output close to its final 1.122, so the step into the new design is small.
  RunAll(bank, 0, std::vector<float>(500, 1.0f));
  const TBiquadHistory before = bank.History(0);
  bank.DesignFilter(0, ftLowPass, 120, 0.5f, 1);
  const TBiquadHistory after = bank.History(0);
  EXPECT_EQ(after.X1, before.X1);
  EXPECT_EQ(after.X2, before.X2);
  EXPECT_EQ(after.Y1, before.Y1);
  EXPECT_EQ(after.Y2, before.Y2);
  // From a cleared history this sample would be just B0, about 8e-5, instead of a value near 1.12.
  EXPECT_NEAR(bank.RunFilter(0, 1.0f), before.Y1, 0.01f);
}

// After a reset the cache is empty: the all-zero gain request matches it and is skipped, so the
// slot keeps its old coefficients and now runs them as a plain gain.
TEST(BiquadFilterBankTest, ZeroGainRequestAfterResetIsSkipped) {
  TBiquadFilterBank fresh;
  // Shows that the request is skipped: a computed 0 dB gain would have B0 = 1 and give 0.75.
  fresh.DesignFilter(0, ftGain, 0, 0, 0);
  EXPECT_EQ(fresh.RunFilter(0, 0.75f), 0.0f) << "at construction every coefficient is 0";

  TBankAt bank(44100);
  bank.DesignFilter(0, ftHighPass, 100, 0.5f, 1);
  const TBiquadCoefficients designed = bank.Coefficients(0);
  bank.ResetFilters(48000);
  EXPECT_EQ(bank.FilterSampleRate(), 48000);
  EXPECT_EQ(bank.LastType(0), ftGain);
  bank.DesignFilter(0, ftGain, 0, 0, 0);
  ExpectSameCoefficients(bank.Coefficients(0), designed);
  // The type is now ftGain, so only B0 acts, and neither the high-pass's other coefficients nor
  // the history affect the output.
  EXPECT_EQ(bank.RunFilter(0, 2.0f), 2.0f * designed.B0);
}

// The rate is not an argument of DesignFilter, so an unchanged request could not reveal a new
// rate. Only the reset's emptying of the cache keeps the 44100 Hz coefficients from being reused.
TEST(BiquadFilterBankTest, ResetThenSameRequestRecomputesForTheNewRate) {
  TBankAt bank(44100);
  bank.DesignFilter(0, ftLowPass, 100, 0.5f, 1);
  const TBiquadCoefficients at44 = bank.Coefficients(0);
  bank.ResetFilters(48000);
  bank.DesignFilter(0, ftLowPass, 100, 0.5f, 1);
  EXPECT_FALSE(SameCoefficients(bank.Coefficients(0), at44));
}

TEST(BiquadFilterBankTest, GainMultipliesAndShiftsTheHistory) {
  TBankAt bank(44100);
  bank.DesignFilter(0, ftGain, 1000, 1, 6);
  EXPECT_NEAR(bank.Coefficients(0).B0, 1.995262f, 1e-6);
  const float y = bank.RunFilter(0, 0.5f);
  EXPECT_EQ(y, 0.5f * bank.Coefficients(0).B0);
  // The second sample pushes the first down one place: 0.5 moves to X2 and its output to Y2.
  bank.RunFilter(0, -1.0f);
  const TBiquadHistory h = bank.History(0);
  EXPECT_EQ(h.X1, -1.0f);
  EXPECT_EQ(h.X2, 0.5f);
  EXPECT_EQ(h.Y2, y);
}

// Such a type is recorded, but no coefficients are computed for it. Running it gives 0 while the
// inputs still shift, so after 1, -3 and 0.25 the history holds X1 = 0.25 and X2 = -3.
TEST(BiquadFilterBankTest, TypeAboveSevenOutputsZeroAndKeepsCoefficients) {
  TBankAt bank(44100);
  bank.DesignFilter(0, ftPeaking, 1000, 1, 6);
  const TBiquadCoefficients designed = bank.Coefficients(0);
  bank.DesignFilter(0, static_cast<TFilterType>(8), 1000, 1, 6);
  EXPECT_EQ(bank.LastType(0), 8);
  ExpectSameCoefficients(bank.Coefficients(0), designed);
  for (float x : {1.0f, -3.0f, 0.25f}) EXPECT_EQ(bank.RunFilter(0, x), 0.0f);
  const TBiquadHistory h = bank.History(0);
  EXPECT_EQ(h.X1, 0.25f);
  EXPECT_EQ(h.X2, -3.0f);
  EXPECT_EQ(h.Y1, 0.0f);
}

// The shelf slope is fixed at 1, so Q does not enter the formula. Two banks are used so that each
// Q is designed from an empty cache.
TEST(BiquadFilterBankTest, ShelvesIgnoreQ) {
  for (TFilterType type : {ftLowShelf, ftHighShelf}) {
    TBankAt a(44100), b(44100);
    a.DesignFilter(0, type, 300, 0.5f, 6);
    b.DesignFilter(0, type, 300, 7.0f, 6);
    ExpectSameCoefficients(a.Coefficients(0), b.Coefficients(0));
  }
}

// Slots are independent: designing and running one leaves another's state alone.
TEST(BiquadFilterBankTest, SlotsAreIndependent) {
  TBankAt bank(44100);
  bank.DesignFilter(0, ftLowPass, 100, 0.5f, 1);
  bank.DesignFilter(1, ftHighPass, 100, 0.5f, 1);
  const TBiquadCoefficients low = bank.Coefficients(0);
  // Only slot 1 runs in this test, so slot 0's X1 must still be 0 at the end.
  RunAll(bank, 1, {1.0f, 2.0f});
  bank.DesignFilter(1, ftHighPass, 300, 0.5f, 1);
  ExpectSameCoefficients(bank.Coefficients(0), low);
  EXPECT_EQ(bank.History(0).X1, 0.0f);
}

}  // namespace

namespace {

// Running two neighbouring slots side by side gives exactly what running them one by one gives,
// for the crossover's row and for any other pairing of types.
TEST(BiquadFilterBankTest, PairOfSlotsMatchesOneByOne) {
  struct TPairCase {
    TFilterType First, Second;
  };
  // The last row pairs a plain gain with a type outside the known ones, whose output must be 0
  // through the pair call as well.
  const TPairCase cases[] = {{ftLowPass, ftHighPass},
                             {ftNotch, ftLowPass},
                             {ftLowPass, ftPeaking},
                             {ftLowShelf, ftHighPass},
                             {ftGain, static_cast<TFilterType>(9)}};
  std::vector<float> input(400);
  for (std::size_t i = 0; i < input.size(); ++i)
    input[i] = std::sin(0.05f * i) + (i % 13 == 0 ? 1.0f : 0.0f);
  for (const TPairCase& c : cases) {
    // Two banks are needed because running a slot advances its history; each must see the input
    // exactly once.
    TBankAt pair(44100), single(44100);
    for (TBiquadFilterBank* bank :
         {static_cast<TBiquadFilterBank*>(&pair), static_cast<TBiquadFilterBank*>(&single)}) {
      bank->DesignFilter(0, c.First, 150, 0.7f, 2);
      bank->DesignFilter(1, c.Second, 300, 0.9f, -3);
    }
    for (float x : input) {
      // The argument names the first of the two neighbours, so 0 runs slots 0 and 1 on the same
      // sample.
      const TFilterPairOutput both = pair.RunFilterPair(0, x);
      ASSERT_EQ(both.First, single.RunFilter(0, x)) << int(c.First) << "/" << int(c.Second);
      ASSERT_EQ(both.Second, single.RunFilter(1, x)) << int(c.First) << "/" << int(c.Second);
    }
    // Equal outputs do not prove equal histories: a gain's output ignores its history, so the
    // stored values are compared as well.
    for (int slot : {0, 1}) {
      EXPECT_EQ(pair.History(slot).Y1, single.History(slot).Y1);
      EXPECT_EQ(pair.History(slot).X2, single.History(slot).X2);
    }
  }
}

}  // namespace
