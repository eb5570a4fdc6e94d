/*
 * Prints each preset's name and description, then, indented, a summary of the effect's defaults
 * with that preset applied.
 */
#include <cstdio>
#include <string>

#include "host/Commands.h"
#include "host/Presets.h"

namespace quorvel {

int RunPresets() {
  for (const auto& preset : Presets()) {
    std::printf("%s: %s\n  %s\n", std::string(preset.Name).c_str(),
                std::string(preset.Description).c_str(), PresetSettings(preset).Summary().c_str());
  }
  return 0;
}

}  // namespace quorvel
