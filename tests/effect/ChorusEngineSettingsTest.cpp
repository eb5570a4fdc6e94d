// Construction, parameters, the sample rate and the settings derived from them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "effect/ParameterMapping.h"
#include "tests/effect/EngineTestSupport.h"

namespace {

using enginetest::MakeEngine;

// Ordinary comparisons with NaN are false, so a clamp built on them needs a case of its own for
// it. The tests below expect NaN to count as 0.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Default values turned into samples at 44100 Hz. The delay is 11.2 ms, so 11.2 * 44.1 + 1 =
// 494.92, which rounds to 495. The sweep is half of 7.5 ms at a period of 1 s, so 0.5 * 0.0075 *
// 44100 = 165.375, which rounds to 165. A dry gain of 0 goes with full mix.
void ExpectDefaultSettingsAt44100(const TChorusEngine& q) {
  EXPECT_TRUE(q.BassSplit());
  EXPECT_EQ(q.CutoffFreq(), 100.0f);
  EXPECT_EQ(q.DelayOffset(), 495);
  EXPECT_EQ(q.LFOPeriod(), 44100);
  EXPECT_EQ(q.LFOHalf(), 22050);
  EXPECT_EQ(q.DepthSamples(), 165);
  EXPECT_EQ(q.ChanMode(), cmDual);
  EXPECT_TRUE(q.Interpolate());
  EXPECT_EQ(q.DryGain(), 0.0f);
}

// The engine is const and never prepared, so these values come from the constructor alone. The
// oscillator starts at position 0 and counts upwards.
TEST(ChorusEngineSettingsTest, ConstructionSetsDefaults) {
  const TChorusEngine q;
  EXPECT_EQ(q.SampleRate(), 44100);
  for (const TParamInfo& p : QuorvelParams) EXPECT_EQ(q.Parameter(p.Index), p.Default) << p.Symbol;
  EXPECT_EQ(q.WritePos(), 0);
  EXPECT_EQ(q.LFOPos(), 0);
  EXPECT_EQ(q.LFOStep(), 1);
}

// A new engine is consistent before anyone sets a rate: default settings, and the crossover
// designed for 44100 Hz exactly as preparing for 44100 Hz designs it.
TEST(ChorusEngineSettingsTest, NewEngineHasDefaultSettingsAndCrossover) {
  TChorusEngine fresh;
  ExpectDefaultSettingsAt44100(fresh);
  EXPECT_EQ(fresh.FilterBank().FilterSampleRate(), 44100);
  // Slot 0 holds the low band and slot 1 the high band; the comparison below relies on the same
  // order in both engines.
  EXPECT_EQ(fresh.FilterBank().LastType(0), ftLowPass);
  EXPECT_EQ(fresh.FilterBank().LastType(1), ftHighPass);

  const auto configured = MakeEngine();
  ExpectDefaultSettingsAt44100(*configured);
  for (int slot : {0, 1}) {
    const TBiquadCoefficients a = fresh.FilterBank().Coefficients(slot);
    const TBiquadCoefficients b = configured->FilterBank().Coefficients(slot);
    // Compared exactly, without a tolerance: the same cutoff and rate have to give the same design
    // down to the last bit.
    EXPECT_EQ(a.B0, b.B0);
    EXPECT_EQ(a.B1, b.B1);
    EXPECT_EQ(a.A1, b.A1);
    EXPECT_EQ(a.A2, b.A2);
  }
}

// The same defaults scale with the rate: 11.2 * 48 + 1 = 538.6 gives 539, and 0.5 * 0.0075 * 48000
// gives 180.
TEST(ChorusEngineSettingsTest, DefaultsAt48000) {
  const auto q = MakeEngine({}, 48000);
  EXPECT_EQ(q->DelayOffset(), 539);
  EXPECT_EQ(q->DepthSamples(), 180);
  EXPECT_EQ(q->LFOPeriod(), 48000);
  EXPECT_EQ(q->FilterBank().FilterSampleRate(), 48000);
}

// Only preparing resets the crossover and recalculates; a rate set alone waits for the next
// recalculation, which leaves the crossover's rate alone.
TEST(ChorusEngineSettingsTest, SampleRateAloneDoesNotRecalculate) {
  TChorusEngine q;
  q.SetSampleRate(48000);
  EXPECT_EQ(q.SampleRate(), 48000);
  EXPECT_EQ(q.DelayOffset(), 495);
  // Mix is already 1 by default, so the value does not change here. The call matters because
  // SetParameter recalculates, and that picks up the waiting 48000 Hz and moves the delay from 495
  // to 539.
  q.SetParameter(piMix, 1.0f);
  EXPECT_EQ(q.DelayOffset(), 539);
  EXPECT_EQ(q.FilterBank().FilterSampleRate(), 44100);
  q.Prepare(48000);
  EXPECT_EQ(q.DelayOffset(), 539);
  EXPECT_EQ(q.FilterBank().FilterSampleRate(), 48000);
}

// One parameter change and the settings it should lead to. Rows are filled by position, so the
// order of the fields matters. Name also becomes the test's name, so it must be unique within its
// suite and made of characters that are valid in an identifier.
struct TSettingCase {
  std::string Name;
  TParamIndex Index;
  float Value;
  float Cutoff;  // expected derived values at 44100 Hz, -1 where not checked
  int DelayOffset, LFOPeriod, LFOHalf, DepthSamples, Mode;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the same namespace
// as the struct. Failures then show the case's name instead of its raw bytes.
void PrintTo(const TSettingCase& c, std::ostream* os) { *os << c.Name; }

class DerivedSettingTest : public ::testing::TestWithParam<TSettingCase> {};

TEST_P(DerivedSettingTest, FollowsTheParameter) {
  const TSettingCase& c = GetParam();
  const auto q = MakeEngine();
  q->SetParameter(c.Index, c.Value);
  const float stored = q->Parameter(c.Index);
  // NaN is unequal to itself, so a stored NaN needs the second half of this condition.
  EXPECT_TRUE(stored == c.Value || (std::isnan(stored) && std::isnan(c.Value)))
      << "the value is stored as given";
  if (c.Cutoff >= 0) {
    EXPECT_FLOAT_EQ(q->CutoffFreq(), c.Cutoff);
  }
  if (c.DelayOffset >= 0) {
    EXPECT_EQ(q->DelayOffset(), c.DelayOffset);
  }
  if (c.LFOPeriod >= 0) {
    EXPECT_EQ(q->LFOPeriod(), c.LFOPeriod);
  }
  if (c.LFOHalf >= 0) {
    EXPECT_EQ(q->LFOHalf(), c.LFOHalf);
  }
  if (c.DepthSamples >= 0) {
    EXPECT_EQ(q->DepthSamples(), c.DepthSamples);
  }
  // cmMono is 0 and so still counts as checked; only the negative marker skips the comparison.
  if (c.Mode >= 0) {
    EXPECT_EQ(q->ChanMode(), c.Mode);
  }
}

// Cutoff follows 50 * 16^value Hz, so 0.5 gives 200. Delay spans 0 to 20 ms plus one sample: 20 *
// 44.1 + 1 = 883. Rate runs from a 10 s period at 0 to 0.1 s at 1, and the sweep shrinks along
// with the period: 0.5 * 0.0075 * 44100 * 0.1 = 16.54 gives 17, while 10 s gives 1653.75, so 1654.
INSTANTIATE_TEST_SUITE_P(
    InRange, DerivedSettingTest,
    ::testing::Values(
        TSettingCase{"Cutoff0", piCutoff, 0.0f, 50, -1, -1, -1, -1, -1},
        TSettingCase{"CutoffHalf", piCutoff, 0.5f, 200, -1, -1, -1, -1, -1},
        TSettingCase{"Cutoff1", piCutoff, 1.0f, 800, -1, -1, -1, -1, -1},
        TSettingCase{"Delay0", piDelay, 0.0f, -1, 1, -1, -1, -1, -1},
        TSettingCase{"Delay1", piDelay, 1.0f, -1, 883, -1, -1, -1, -1},
        TSettingCase{"Rate1", piRate, 1.0f, -1, -1, 4410, 2205, 17, -1},
        TSettingCase{"Rate0", piRate, 0.0f, -1, -1, 441000, 220500, 1654, -1},
        TSettingCase{"ModeHalfIsDual", piChannelMode, 0.5f, -1, -1, -1, -1, -1, cmDual},
        TSettingCase{"Mode0", piChannelMode, 0.0f, -1, -1, -1, -1, -1, cmMono},
        TSettingCase{"ModeThird", piChannelMode, 1.0f / 3.0f, -1, -1, -1, -1, -1, cmStereo},
        TSettingCase{"ModeTwoThirds", piChannelMode, 2.0f / 3.0f, -1, -1, -1, -1, -1, cmDual},
        TSettingCase{"Mode1", piChannelMode, 1.0f, -1, -1, -1, -1, -1, cmHaas}),
    [](const auto& info) { return info.param.Name; });

// Out of range values stay stored as given but are used clamped to 0..1, NaN as 0.
INSTANTIATE_TEST_SUITE_P(
    Clamped, DerivedSettingTest,
    ::testing::Values(TSettingCase{"CutoffAbove", piCutoff, 3.0f, 800, -1, -1, -1, -1, -1},
                      TSettingCase{"CutoffNaN", piCutoff, NaN, 50, -1, -1, -1, -1, -1},
                      TSettingCase{"DelayBelow", piDelay, -2.0f, -1, 1, -1, -1, -1, -1},
                      TSettingCase{"DelayAbove", piDelay, 40.0f, -1, 883, -1, -1, -1, -1},
                      TSettingCase{"RateAbove", piRate, 10.0f, -1, -1, 4410, 2205, -1, -1},
                      TSettingCase{"RateNaN", piRate, NaN, -1, -1, 441000, 220500, -1, -1},
                      TSettingCase{"ModeAbove", piChannelMode, 5.0f, -1, -1, -1, -1, -1, cmHaas},
                      TSettingCase{"ModeBelow", piChannelMode, -1.0f, -1, -1, -1, -1, -1, cmMono},
                      TSettingCase{"ModeNaN", piChannelMode, NaN, -1, -1, -1, -1, -1, cmMono}),
    [](const auto& info) { return info.param.Name; });

// Twice the default depth at a 0.1 s period: 0.0075 * 44100 * 0.1 = 33.075, which rounds to 33.
TEST(ChorusEngineSettingsTest, FullDepthAtTheFastestRate) {
  const auto q = MakeEngine({{piRate, 1.0f}, {piDepth, 1.0f}});
  EXPECT_EQ(q->DepthSamples(), 33);
}

TEST(ChorusEngineSettingsTest, SwitchesAndMix) {
  // A switch stored as exactly 0.5 still reads as off. Dry gain is one minus the clamped mix, so
  // 0.25 leaves 0.75, and both -3 and NaN count as mix 0 and give 1.
  const auto q = MakeEngine({{piBassMode, 0.5f}, {piHiFi, 0.4f}, {piMix, 0.25f}});
  EXPECT_FALSE(q->BassSplit());
  EXPECT_FALSE(q->Interpolate());
  EXPECT_EQ(q->DryGain(), 0.75f);
  q->SetParameter(piMix, -3.0f);
  EXPECT_EQ(q->DryGain(), 1.0f);
  q->SetParameter(piMix, NaN);
  EXPECT_EQ(q->DryGain(), 1.0f);
  q->SetParameter(piBassMode, NaN);
  EXPECT_FALSE(q->BassSplit());
  EXPECT_TRUE(std::isnan(q->Parameter(piMix)));
}

// An absurd sample rate still leaves an oscillator that never divides by zero.
TEST(ChorusEngineSettingsTest, TinySampleRateKeepsTheOscillatorUsable) {
  // A period of 0.1 s at 10 Hz is a single sample, and half of that has no usable whole number,
  // hence the lower bound of 2. The default delay comes to 0.112 + 1 samples, which rounds to 1.
  const auto q = MakeEngine({{piRate, 1.0f}}, 10);
  EXPECT_EQ(q->LFOPeriod(), 1);
  EXPECT_GE(q->LFOHalf(), 2);
  EXPECT_GE(q->DelayOffset(), 1);
}

// Hosts may run at any rate (a validator at 1,234,567.8 Hz): where the longest delay and sweep
// would not fit the lines, the taps still reach no further back than the lines hold, while at the
// highest rate that fits nothing is cut.
TEST(ChorusEngineSettingsTest, AtRatesBeyondTheLinesTheTapsReachOnlyAsFarAsTheyHold) {
  // An initializer_list only refers to its elements, which live as long as this variable; copies
  // handed to MakeEngine must not be kept beyond the test.
  const enginetest::TParamSettings longest{{piDelay, 1.0f}, {piDepth, 1.0f}, {piRate, 0.0f}};
  const auto fits = MakeEngine(longest, 600000);
  EXPECT_EQ(fits->DepthSamples(), 45000);  // 0.0075 * 600000 * 10 s, untouched
  for (const std::int32_t rate : {1234568, 3500000, 10000000}) {
    const auto q = MakeEngine(longest, rate);
    // Uncut, 1234568 Hz would ask for a delay of 24692 samples and a sweep of 92593. The sum
    // includes one more sample past the deepest point of the sweep, and that has to fit too.
    EXPECT_LE(q->DelayOffset() + q->DepthSamples() + 1, TChorusEngine::DelayLineLength - 1) << rate;
    // At 10000000 Hz the delay alone would be 200001 samples, so the room left for the sweep could
    // run out; the depth must then stop at 0 and not turn negative.
    EXPECT_GE(q->DepthSamples(), 0) << rate;
  }
}

// Each engine has its own crossover: another engine's cutoff or sample rate changes nothing.
TEST(ChorusEngineSettingsTest, ObjectsDoNotShareTheCrossover) {
  const auto a = MakeEngine();
  const auto b = MakeEngine();
  // A copy taken before the other engine changes, so it still holds the old design if the two
  // banks were ever to share state.
  const TBiquadCoefficients before = b->FilterBank().Coefficients(0);
  a->SetParameter(piCutoff, 1.0f);
  a->Prepare(96000);
  EXPECT_NE(a->FilterBank().Coefficients(0).A1, before.A1);
  EXPECT_EQ(b->FilterBank().Coefficients(0).A1, before.A1);
  EXPECT_EQ(b->FilterBank().Coefficients(0).B1, before.B1);
  EXPECT_EQ(b->FilterBank().FilterSampleRate(), 44100);
  EXPECT_EQ(b->CutoffFreq(), 100.0f);
}

// An index outside the table stores nothing and reads 0.
TEST(ChorusEngineSettingsTest, IndexOutsideTheTableChangesNothing) {
  const auto q = MakeEngine();
  // Just below the table, the first index past its end, and one more fixed value. Both ways of
  // writing are tried, with and without recalculation.
  for (const std::int32_t index : {-1, QuorvelParamCount, 15}) {
    q->SetParameter(index, 0.0f);
    q->StoreParameter(index, 0.0f);
    EXPECT_EQ(q->Parameter(index), 0.0f) << index;
  }
  // Looks for a write that landed in some other row; the derived settings after it must be
  // unchanged as well.
  for (const TParamInfo& p : QuorvelParams) EXPECT_EQ(q->Parameter(p.Index), p.Default) << p.Symbol;
  ExpectDefaultSettingsAt44100(*q);
}

// Values stored together take effect with one recalculation.
TEST(ChorusEngineSettingsTest, StoredValuesWaitForTheRecalculation) {
  const auto q = MakeEngine();
  // StoreParameter changes only the stored value. Until RecalcSettings runs, readers keep seeing
  // settings derived from the old values.
  q->StoreParameter(piDelay, 0.0f);
  q->StoreParameter(piChannelMode, 0.0f);
  EXPECT_EQ(q->DelayOffset(), 495);
  EXPECT_EQ(q->ChanMode(), cmDual);
  q->RecalcSettings();
  EXPECT_EQ(q->DelayOffset(), 1);
  EXPECT_EQ(q->ChanMode(), cmMono);
}

// Ties go to the even neighbour, so 1.5 and 2.5 both give 2. The inputs 494.92 and 165.375 are the
// default delay and sweep at 44100 Hz. A value too large for 32 bits is held at the maximum, and
// NaN gives 0.
TEST(ParameterMappingTest, NearestRoundsHalvesToEven) {
  struct TCase {
    double In;
    std::int32_t Out;
  };
  for (const TCase c : {TCase{0.5, 0},
                        {1.5, 2},
                        {2.5, 2},
                        {-0.5, 0},
                        {-1.5, -2},
                        {494.92, 495},
                        {165.375, 165},
                        {-2.6, -3},
                        {1e12, std::numeric_limits<std::int32_t>::max()}})
    EXPECT_EQ(mapping::NearestInt(c.In), c.Out) << c.In;
  EXPECT_EQ(mapping::NearestInt(std::nan("")), 0);
}

// Going to units and back must return the stored value; for cutoff, 0.5 becomes 200 Hz and then
// 0.5 again. The tolerance allows for float rounding.
TEST(ParameterMappingTest, UnitMappingsInvert) {
  for (float v : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) {
    EXPECT_NEAR(mapping::CutoffValue(mapping::CutoffHz(v)), v, 1e-6);
    EXPECT_NEAR(mapping::RateValue(mapping::LFOPeriodSeconds(v)), v, 1e-6);
    EXPECT_NEAR(mapping::DelayValue(mapping::DelayMs(v)), v, 1e-6);
  }
  // Counting through the modes relies on their enumerators being consecutive from cmMono to
  // cmHaas.
  for (int mode = cmMono; mode <= cmHaas; ++mode) {
    const auto m = static_cast<TChannelMode>(mode);
    EXPECT_EQ(mapping::ChannelModeOf(mapping::ChannelModeValue(m)), m);
  }
  // The float nearest to one third, compared exactly because this is the value that gets stored
  // for the mode.
  EXPECT_EQ(mapping::ChannelModeValue(cmStereo), 0.33333334f);
}

}  // namespace
