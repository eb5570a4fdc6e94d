// The presets as values, against the settings as a musician types them: the values in the table's
// units read back as the command line reads that text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/ParameterText.h"
#include "core/Presets.h"

namespace {

// Checks the preset table against a second copy of each preset, written as command-line words. One
// test builds a full array of values from each text, starting at the parameter defaults, and
// compares it exactly with what the preset stores. The other looks presets up by name, with near
// misses that must find nothing.
struct TPresetText {
  std::string_view Name;
  std::string_view Settings;
};

const TPresetText Texts[] = {
    {"default", ""},
    {"classic-chorus",
     "bass-mode=on cutoff=120Hz delay=12ms depth=45% rate=0.7Hz feedback=10% "
     "channel-mode=stereo lo-fi=off mix=55%"},
    {"jet-flanger",
     "bass-mode=on cutoff=80Hz delay=1ms depth=80% rate=0.16Hz feedback=75% "
     "channel-mode=mono lo-fi=off mix=50%"},
    {"wide-dual",
     "bass-mode=on cutoff=150Hz delay=15ms depth=40% rate=0.3Hz feedback=20% "
     "channel-mode=dual lo-fi=off mix=70%"},
    {"haas-widener",
     "bass-mode=on cutoff=150Hz delay=15ms depth=0% feedback=0% "
     "channel-mode=haas lo-fi=off mix=100%"},
};

TEST(Presets, EachSetsTheValuesItsSettingsTextReadsAs) {
  // Only names in Texts are looked up below, so a preset added to the table without a text here is
  // caught by this count.
  ASSERT_EQ(Presets().size(), std::size(Texts));
  for (const TPresetText& text : Texts) {
    SCOPED_TRACE(std::string(text.Name));
    const TPreset* preset = FindPreset(text.Name);
    ASSERT_NE(preset, nullptr);
    std::array<float, QuorvelParamCount> expected{};
    // Parameters a text leaves out keep their defaults: "default" expects nothing else, and
    // haas-widener, which names no rate, expects the default rate.
    for (const TParamInfo& row : QuorvelParams) expected[std::size_t(row.Index)] = row.Default;
    std::istringstream words{std::string(text.Settings)};
    for (std::string word; words >> word;) {
      const std::size_t equals = word.find('=');
      const std::string name = word.substr(0, equals);
      const TParamInfo* row = nullptr;
      for (const TParamInfo& r : QuorvelParams) {
        if (r.CommandLineName == name) row = &r;
      }
      ASSERT_NE(row, nullptr) << name;
      // "cutoff=120Hz" arrives here as the cutoff row and "120Hz". The array passed along holds
      // the words read so far and defaults for the rest.
      expected[std::size_t(row->Index)] =
          units::ParseValue(*row, word.substr(equals + 1), expected);
    }
    EXPECT_EQ(preset->StoredValues(), expected);
  }
}

TEST(Presets, AreFoundByNameInAnyCaseAndNothingElseIs) {
  EXPECT_EQ(FindPreset("JET-Flanger"), FindPreset("jet-flanger"));
  EXPECT_NE(FindPreset("jet-flanger"), nullptr);
  for (const std::string_view name : {"", "jet", "jet-flanger ", "spacey"}) {
    EXPECT_EQ(FindPreset(name), nullptr) << name;
  }
}

}  // namespace
