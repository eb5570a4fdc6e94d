// NAME=VALUE parsing: units to the effect's 0..1 values, and the one-line errors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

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
        TParseCase{"cutoff=0.3", piCutoff, 0.3}, TParseCase{"delay=10ms", piDelay, 0.5},
        TParseCase{"delay=20ms", piDelay, 1}, TParseCase{"rate=1s", piRate, 0.5},
        TParseCase{"rate=10s", piRate, 0}, TParseCase{"rate=100ms", piRate, 1},
        TParseCase{"rate=0.1Hz", piRate, 0}, TParseCase{"rate=1Hz", piRate, 0.5},
        TParseCase{"mix=50%", piMix, 0.5}, TParseCase{"feedback=0%", piFeedback, 0},
        TParseCase{"depth=100%", piDepth, 1}, TParseCase{"depth=.25", piDepth, 0.25},
        TParseCase{"channel-mode=mono", piChannelMode, 0},
        TParseCase{"channel-mode=stereo", piChannelMode, 1.0 / 3},
        TParseCase{"channel-mode=Dual", piChannelMode, 2.0 / 3},
        TParseCase{"channel-mode=haas", piChannelMode, 1},
        TParseCase{"bass-mode=off", piBassMode, 0}, TParseCase{"bass-mode=on", piBassMode, 1},
        // lo-fi is the inverse of the hi-fi parameter, in words and in numbers
        TParseCase{"lo-fi=on", piHiFi, 0}, TParseCase{"lo-fi=off", piHiFi, 1},
        TParseCase{"lo-fi=0.25", piHiFi, 0.75}));

TEST(ParseValues, UnitsComeBackAsGiven) {
  const struct {
    const char* Assignment;
    TParamIndex Index;
    const char* Shown;
  } cases[] = {
      {"cutoff=200Hz", piCutoff, "200 Hz"},
      {"delay=5ms", piDelay, "5 ms"},
      {"rate=2s", piRate, "2 s"},
      {"mix=40%", piMix, "40 %"},
      {"channel-mode=haas", piChannelMode, "haas"},
      {"lo-fi=on", piHiFi, "on"},
      {"bass-mode=off", piBassMode, "off"},
  };
  for (const auto& c : cases) {
    TParameterSettings settings;
    settings.Apply(c.Assignment);
    EXPECT_EQ(TParameterSettings::Describe(c.Index, settings.Value(c.Index)), c.Shown)
        << c.Assignment;
  }
}

TEST(ParseValues, StartsFromTheEffectsDefaults) {
  const TParameterSettings settings;
  for (const auto& info : QuorvelParams) {
    EXPECT_EQ(settings.Value(info.Index), info.Default) << info.Symbol;
  }
}

TEST(ParseErrors, EachMistakeIsNamedInOneLine) {
  const struct {
    const char* Assignment;
    const char* Mentions;
  } cases[] = {
      {"volume=1", "unknown parameter 'volume'"},
      {"hi-fi=1", "unknown parameter 'hi-fi'"},  // the command line speaks of lo-fi
      {"cutoff", "expected NAME=VALUE"},
      {"cutoff=", "cannot read '' as a value for cutoff"},
      {"cutoff=abc", "cannot read 'abc' as a value for cutoff"},
      {"cutoff=200ms", "cannot read '200ms' as a value for cutoff"},
      {"cutoff=2000Hz", "cutoff=2000Hz is outside 50..800 Hz"},
      {"cutoff=1.5", "is outside 0..1"},
      {"delay=-1ms", "is outside 0..20 ms"},
      {"rate=0Hz", "is outside 0.1..10 s"},
      {"rate=20s", "is outside 0.1..10 s"},
      {"mix=150%", "is outside 0..100 %"},
      {"depth=nan", "cannot read 'nan'"},
      {"channel-mode=quad", "cannot read 'quad' as a value for channel-mode"},
      {"bass-mode=maybe", "cannot read 'maybe' as a value for bass-mode"},
  };
  for (const auto& c : cases) {
    TParameterSettings settings;
    try {
      settings.Apply(c.Assignment);
      ADD_FAILURE() << c.Assignment << " was accepted";
    } catch (const TUsageError& error) {
      const std::string text = error.what();
      EXPECT_NE(text.find(c.Mentions), std::string::npos) << c.Assignment << ": " << text;
      EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    }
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
