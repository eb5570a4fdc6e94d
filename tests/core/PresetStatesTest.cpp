// The presets as the build writes them for CLAP hosts: each file is the plug-in's state of that
// preset's values.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/ParameterState.h"
#include "core/Presets.h"

namespace {

TEST(PresetStates, EachFileLoadsAsItsPresetsValues) {
  for (const TPreset& preset : Presets()) {
    SCOPED_TRACE(std::string(preset.Name));
    std::ifstream file(std::string(QUORVEL_CLAP_PRESETS) + "/" + std::string(preset.Name) + ".qrvl",
                       std::ios::binary);
    ASSERT_TRUE(file) << "no state file";
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    TParameterValues values;
    ASSERT_TRUE(state::Load(bytes, values));
    const auto stored = preset.StoredValues();
    for (int i = 0; i < QuorvelParamCount; ++i)
      EXPECT_EQ(values.Get(i), stored[std::size_t(i)]) << i;
  }
}

}  // namespace
