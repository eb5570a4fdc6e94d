// NAME=VALUE parsing: units (or a knob position, knob:0..1) to the effect's 0..1 values and back in
// the same syntax, exactly, and the one-line errors with what a bare number most likely meant.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "host/ParameterSettings.h"
#include "host/Presets.h"

namespace quorvel {
namespace {

struct TParseCase {
  const char* Assignment;
  TParamIndex Index;
  double Expected;  // the stored parameter value
};

class ParseValues : public testing::TestWithParam<TParseCase> {};

TEST_P(ParseValues, StoresTheEffectsValue) {
  const TParseCase& c = GetParam();
  TParameterSettings settings;
  settings.Apply(c.Assignment);
  EXPECT_NEAR(settings.Value(c.Index), c.Expected, 1e-6) << c.Assignment;
}

INSTANTIATE_TEST_SUITE_P(
    Units, ParseValues,
    testing::Values(
        TParseCase{"cutoff=200Hz", piCutoff, 0.5}, TParseCase{"cutoff=50Hz", piCutoff, 0},
        TParseCase{"cutoff=0.8kHz", piCutoff, 1}, TParseCase{"CUTOFF = 100 hz", piCutoff, 0.25},
        TParseCase{"cutoff=knob:0.3", piCutoff, 0.3}, TParseCase{"delay=10ms", piDelay, 0.5},
        TParseCase{"delay=20ms", piDelay, 1}, TParseCase{"delay=0.005s", piDelay, 0.25},
        TParseCase{"rate=1Hz", piRate, 0.5}, TParseCase{"rate=0.1Hz", piRate, 0},
        TParseCase{"rate=10Hz", piRate, 1}, TParseCase{"rate=1s", piRate, 0.5},
        TParseCase{"rate=10s", piRate, 0}, TParseCase{"rate=100ms", piRate, 1},
        TParseCase{"rate=500ms", piRate, 1 - (std::log10(0.5) + 1) / 2},
        TParseCase{"mix=50%", piMix, 0.5}, TParseCase{"feedback=0%", piFeedback, 0},
        TParseCase{"feedback=75%", piFeedback, 0.75}, TParseCase{"depth=100%", piDepth, 1},
        TParseCase{"depth=KNOB: .25", piDepth, 0.25},
        // at the default rate of 1 Hz, full depth sweeps 7.5 ms
        TParseCase{"depth=3.75ms", piDepth, 0.5}, TParseCase{"depth=7.5ms", piDepth, 1},
        TParseCase{"channel-mode=mono", piChannelMode, 0},
        TParseCase{"channel-mode=stereo", piChannelMode, 1.0 / 3},
        TParseCase{"channel-mode=Dual", piChannelMode, 2.0 / 3},
        TParseCase{"channel-mode=haas", piChannelMode, 1},
        TParseCase{"bass-mode=off", piBassMode, 0}, TParseCase{"bass-mode=on", piBassMode, 1},
        // lo-fi is the inverse of the hi-fi parameter, in words and in numbers
        TParseCase{"lo-fi=on", piHiFi, 0}, TParseCase{"lo-fi=off", piHiFi, 1},
        TParseCase{"lo-fi=0.25", piHiFi, 0.75}, TParseCase{"lo-fi=knob:1", piHiFi, 0},
        // a switch takes 0 and 1 as off and on
        TParseCase{"bass-mode=1", piBassMode, 1}));

// Shown in the --set syntax, in the unit each was given in.
TEST(ParseValues, UnitsComeBackAsGiven) {
  const struct {
    const char* Assignment;
    const char* Shown;
  } cases[] = {
      {"cutoff=200Hz", "cutoff=200Hz"},
      {"cutoff=0.3kHz", "cutoff=0.3kHz"},
      {"cutoff=knob:0.5", "cutoff=200Hz"},  // a knob position is shown in the unit
      {"delay=5ms", "delay=5ms"},
      {"delay=0.004s", "delay=0.004s"},
      {"rate=2Hz", "rate=2Hz"},
      {"rate=2s", "rate=2s"},
      {"rate=250ms", "rate=250ms"},
      {"depth=3ms", "depth=3ms"},
      {"depth=knob:0.4", "depth=40%"},
      {"mix=40%", "mix=40%"},
      {"feedback=knob:0.125", "feedback=12.5%"},
      {"channel-mode=haas", "channel-mode=haas"},
      {"lo-fi=on", "lo-fi=on"},
      {"bass-mode=off", "bass-mode=off"},
  };
  for (const auto& c : cases) {
    TParameterSettings settings;
    settings.Apply(c.Assignment);
    const std::string line = " " + settings.Summary() + " ";
    EXPECT_NE(line.find(" " + std::string(c.Shown) + " "), std::string::npos)
        << c.Assignment << " in " << line;
  }
  EXPECT_EQ(TParameterSettings{}.Summary(","),
            "bass-mode=on,cutoff=100Hz,delay=11.2ms,depth=50%,rate=1Hz,feedback=25%,"
            "channel-mode=dual,lo-fi=off,mix=100%");
}

TEST(ParseValues, StartsFromTheEffectsDefaults) {
  const TParameterSettings settings;
  for (const auto& info : QuorvelParams) {
    EXPECT_EQ(settings.Value(info.Index), info.Default) << info.Symbol;
  }
}

// A depth in ms is taken at the rate the whole line gives, wherever the rate stands in it; the
// last value of a parameter wins, in whatever unit.
TEST(ParseValues, DepthInMsFollowsTheRateOfTheWholeLine) {
  const struct {
    std::vector<std::string> Assignments;
    double Depth;
  } cases[] = {
      {{"depth=3ms"}, 0.4},                // of 7.5 ms at 1 Hz
      {{"depth=3ms", "rate=0.5Hz"}, 0.2},  // of 15 ms at a 2 s period
      {{"rate=0.5Hz", "depth=3ms"}, 0.2},
      {{"depth=30ms", "rate=0.1Hz"}, 0.4},  // beyond 7.5 ms, fine at the rate given
      {{"depth=6ms", "depth=10%"}, 0.1},
      {{"depth=10%", "depth=6ms", "rate=2s"}, 0.4},
  };
  for (const auto& c : cases) {
    TParameterSettings settings;
    settings.Apply(std::span(c.Assignments));
    EXPECT_NEAR(settings.Value(piDepth), c.Depth, 1e-6) << testing::PrintToString(c.Assignments);
  }
}

TEST(ParseErrors, EachMistakeIsNamedInOneLine) {
  const struct {
    std::vector<std::string> Assignments;
    const char* Mentions;
  } cases[] = {
      {{"volume=1"}, "unknown parameter 'volume'"},
      {{"hi-fi=1"}, "unknown parameter 'hi-fi'"},  // the command line speaks of lo-fi
      {{"cutoff"}, "expected NAME=VALUE"},
      {{"cutoff="}, "cannot read '' as a value for cutoff"},
      {{"cutoff=abc"}, "cannot read 'abc' as a value for cutoff"},
      {{"cutoff=200ms"}, "cannot read '200ms' as a value for cutoff"},
      {{"cutoff=2000Hz"}, "cutoff=2000Hz is outside 50..800 Hz"},
      {{"cutoff=2kHz"}, "cutoff=2kHz is outside 0.05..0.8 kHz"},
      // a bare number is a value in the unit people mean, which it needs; or a knob position
      {{"cutoff=1.5"},
       "cutoff=1.5 needs a unit (give 50..800 Hz, or in kHz; knob:0..1 for a knob position)"},
      {{"cutoff=1"}, "cutoff=1 needs a unit (give 50..800 Hz"},
      {{"rate=1"}, "rate=1 needs a unit: did you mean rate=1Hz?"},
      {{"delay=1"}, "delay=1 needs a unit: did you mean delay=1ms?"},
      {{"mix=0"}, "did you mean mix=0%?"},
      {{"rate=knob:2"}, "rate=knob:2: a knob position is a number from 0 to 1"},
      {{"rate=knob:1Hz"}, "a knob position is a number from 0 to 1"},
      {{"delay=-1ms"}, "is outside 0..20 ms"},
      {{"rate=0Hz"}, "is outside 0.1..10 Hz"},
      {{"rate=20s"}, "is outside 0.1..10 s"},
      {{"rate=50ms"}, "is outside 100..10000 ms"},
      {{"mix=150%"}, "is outside 0..100 %"},
      {{"depth=nan"}, "cannot read 'nan'"},
      {{"channel-mode=quad"}, "cannot read 'quad' as a value for channel-mode"},
      {{"bass-mode=maybe"}, "cannot read 'maybe' as a value for bass-mode"},
      {{"bass-mode=2"}, "bass-mode=2 is outside 0..1 (give off, on or 0..1)"},
      {{"feedback=150"}, "feedback=150 needs a unit (give 0..100 %; knob:0..1 for a knob"},
      // the sweep a depth in ms can reach hangs on the rate
      {{"depth=10ms"}, "depth=10ms is outside 0..7.5 ms at rate=1Hz (up to 75 ms at rate=0.1Hz)"},
      {{"depth=6ms", "rate=2Hz"}, "depth=6ms is outside 0..3.75 ms at rate=2Hz"},
      // a bare number that fits one of the units
      {{"cutoff=200"}, "cutoff=200 needs a unit: did you mean cutoff=200Hz?"},
      {{"delay=5"}, "did you mean delay=5ms?"},
      {{"depth=30"}, "did you mean depth=30%?"},
      {{"rate=5"}, "did you mean rate=5Hz?"},
      {{"rate=500"}, "did you mean rate=500ms?"},
      {{"feedback=40"}, "did you mean feedback=40%?"},
      {{"mix= 50"}, "mix=50 needs a unit: did you mean mix=50%?"},
      {{"channel-mode=3"}, "did you mean channel-mode=haas?"},
  };
  for (const auto& c : cases) {
    const std::string given = testing::PrintToString(c.Assignments);
    TParameterSettings settings;
    try {
      settings.Apply(std::span(c.Assignments));
      ADD_FAILURE() << given << " was accepted";
    } catch (const TUsageError& error) {
      const std::string text = error.what();
      EXPECT_NE(text.find(c.Mentions), std::string::npos) << given << ": " << text;
      EXPECT_EQ(text.find('\n'), std::string::npos) << text;
      // What is suggested is accepted.
      const auto meant = text.find("did you mean ");
      if (meant != std::string::npos) {
        const std::string suggestion = text.substr(meant + 13, text.find('?') - meant - 13);
        EXPECT_NO_THROW(TParameterSettings{}.Apply(suggestion)) << suggestion;
      }
    }
  }
}

// The round trip: a stored value shown in a unit its parameter takes reads back as exactly that
// value, for every parameter and unit of the table, at the ends, the default and values between.
struct TRoundTripCase {
  TParamIndex Index;
  float Value;
  std::string Unit;  // empty: the row's own
  float Rate;        // what a unit linked to the rate is taken at
};

void PrintTo(const TRoundTripCase& c, std::ostream* os) {
  *os << QuorvelParams[c.Index].CommandLineName << "=" << c.Value << " in '" << c.Unit
      << "' at rate " << c.Rate;
}

std::vector<TRoundTripCase> RoundTripCases() {
  std::vector<TRoundTripCase> cases;
  for (const TParamInfo& info : QuorvelParams) {
    if (info.Kind != TParamKind::Continuous) {
      for (std::size_t position = 0; position < info.Choices.size(); ++position) {
        cases.push_back({info.Index, info.FromUser(double(position)), "", 0.5f});
      }
      continue;
    }
    std::vector<std::pair<std::string, float>> units{{"", 0.5f}};
    for (const TUnitAlias& alias : info.Aliases) units.push_back({std::string(alias.Unit), 0.5f});
    for (const TLinkedUnit& linked : info.LinkedUnits) {
      for (const float rate : {0.0f, 0.37f, 1.0f})
        units.push_back({std::string(linked.Unit), rate});
    }
    for (const auto& [unit, rate] : units) {
      for (const float value : {0.0f, 1.0f, info.Default, 0.3f, 0.123456f, 0.987654f, 1e-5f}) {
        cases.push_back({info.Index, value, unit, rate});
      }
    }
  }
  return cases;
}

std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);  // enough for a single to read back exactly
  return text;
}

class UnitsRoundTrip : public testing::TestWithParam<TRoundTripCase> {};

TEST_P(UnitsRoundTrip, ShownValueReadsBackExactly) {
  const TRoundTripCase& c = GetParam();
  const TParamInfo& info = QuorvelParams[c.Index];
  const std::string name(info.CommandLineName);
  TParameterSettings settings;
  settings.Apply("rate=knob:" + Number(c.Rate));
  settings.Apply(name + "=knob:" + Number(info.Inverted ? 1.0f - c.Value : c.Value));
  ASSERT_EQ(settings.Value(c.Index), c.Value);

  const std::string shown = settings.Describe(c.Index, c.Unit);
  if (!c.Unit.empty()) {
    EXPECT_TRUE(shown.ends_with(c.Unit)) << shown;
  }
  TParameterSettings back;
  back.Apply("rate=knob:" + Number(c.Rate));
  back.Apply(name + "=" + shown);
  EXPECT_EQ(back.Value(c.Index), c.Value) << shown;

  // The whole line as one --set gives back all nine: a switch or a choice as the step it is on
  // (the default channel mode's 0.6 comes back as dual's 2/3).
  settings.Apply(name + "=" + shown);
  std::vector<std::string> line;
  const std::string summary = settings.Summary(",");
  for (std::size_t start = 0, comma = 0; comma != std::string::npos; start = comma + 1) {
    comma = summary.find(',', start);
    line.push_back(summary.substr(start, comma - start));
  }
  TParameterSettings pasted;
  pasted.Apply(std::span(line));
  for (const TParamInfo& p : QuorvelParams) {
    if (p.Kind == TParamKind::Continuous) {
      EXPECT_EQ(pasted.Value(p.Index), settings.Value(p.Index)) << p.Symbol << " in " << summary;
    } else {
      EXPECT_EQ(p.ToUser(pasted.Value(p.Index)), p.ToUser(settings.Value(p.Index)))
          << p.Symbol << " in " << summary;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryParameterAndUnit, UnitsRoundTrip,
                         testing::ValuesIn(RoundTripCases()));

// A value between a switch's or a choice's steps is shown as the step it selects.
TEST(UnitsRoundTripBetweenSteps, ShownAsTheSettingItSelects) {
  const struct {
    const char* Given;
    const char* Shown;
    TParamIndex Index;
    float Back;
  } cases[] = {
      {"channel-mode=0.6", "channel-mode=dual", piChannelMode, 2.0f / 3},  // the default's value
      {"channel-mode=0.1", "channel-mode=mono", piChannelMode, 0},
      {"lo-fi=0.75", "lo-fi=on", piHiFi, 0},
      {"bass-mode=0.4", "bass-mode=off", piBassMode, 0},
  };
  for (const auto& c : cases) {
    TParameterSettings settings;
    settings.Apply(c.Given);
    const std::string line = " " + settings.Summary() + " ";
    EXPECT_NE(line.find(" " + std::string(c.Shown) + " "), std::string::npos) << line;
    TParameterSettings back;
    back.Apply(c.Shown);
    EXPECT_FLOAT_EQ(back.Value(c.Index), c.Back) << c.Shown;
  }
}

TEST(PresetTable, EveryPresetAppliesAndUnknownOnesAreRefused) {
  for (const auto& preset : Presets()) {
    EXPECT_NO_THROW(PresetSettings(preset)) << preset.Name;
  }
  EXPECT_EQ(PresetSettings(PresetByName("haas-widener")).Value(piChannelMode), 1.0f);
  EXPECT_THROW(PresetByName("spacey"), TUsageError);
}

}  // namespace
}  // namespace quorvel
