#pragma once
// The effect's presets as the command line names and applies them.
#include <string_view>

#include "core/Presets.h"
#include "host/ParameterSettings.h"

namespace quorvel {

// The preset of that name in any case; throws TUsageError naming the known ones.
const TPreset& PresetByName(std::string_view name);

// The effect's defaults with the preset applied.
TParameterSettings PresetSettings(const TPreset& preset);

}  // namespace quorvel
