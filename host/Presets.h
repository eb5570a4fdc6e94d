#pragma once
// A few named settings, each a list of the same NAME=VALUE texts a user would type.
#include <span>
#include <string_view>
#include <vector>

#include "host/ParameterSettings.h"

namespace quorvel {

struct TPreset {
  std::string_view Name;
  std::string_view Description;
  std::vector<std::string_view> Assignments;
};

std::span<const TPreset> Presets();

// The preset of that name in any case; throws TUsageError naming the known ones.
const TPreset& PresetByName(std::string_view name);

// The effect's defaults with the preset applied.
TParameterSettings PresetSettings(const TPreset& preset);

}  // namespace quorvel
