// Sample rates no real stream has (0, a rate whose top bit is set and so reads as negative, a
// rate below twice the crossover frequency) reach the crossover design through the output
// format. Whatever the effect makes of such a rate, its float output must stay finite (the
// feedback here is the default 0.25), and a later usable format must bring it back: a single bad
// format call must not leave NaN in the filter histories and delay lines for the whole session.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effect/ParameterTable.h"
#include "tests/reliability/ReliabilityHost.h"

namespace {

using namespace reliability;

struct TRateCase {
  const char* Name;
  std::uint32_t Rate;
  float Cutoff;  // the parameter: 0 is 50 Hz, 1 is 800 Hz
};

constexpr TRateCase RateCases[] = {
    {"rate 0", 0, 0.25f},
    {"rate 0x80000000 and up, read as negative", static_cast<std::uint32_t>(-44100), 0.25f},
    {"1000 Hz with the crossover at 800 Hz", 1000, 1.0f},
};

std::int64_t NonFiniteOutputs(TEffect& effect, int buffers) {
  const std::vector<float>& bass = BassLoop();
  std::vector<float> out(2 * 1024);
  std::int64_t bad = 0;
  for (int b = 0; b < buffers; ++b) {
    effect.Transform(bass.data() + 1024 * b, 1024, out.data());
    for (float s : out) bad += !std::isfinite(s);
  }
  return bad;
}

TEST(CrossoverRateTest, FloatOutputStaysFiniteAtUnusableRatesAndRecovers) {
  for (const TRateCase& c : RateCases) {
    SCOPED_TRACE(c.Name);
    TEffect effect({false, 1, c.Rate});
    effect.Set(piBassMode, 1.0f);
    effect.Set(piCutoff, c.Cutoff);
    EXPECT_EQ(NonFiniteOutputs(effect, 20), 0) << "at the unusable rate";
    effect.SetStream({false, 1, 44100});
    EXPECT_EQ(NonFiniteOutputs(effect, 20), 0) << "after a usable format";
  }
}

}  // namespace
