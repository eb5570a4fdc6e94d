/*
 * Finds a preset by name, answering a miss with an error that lists the known names, and turns a
 * preset's stored values into a settings object.
 */
#include "host/Presets.h"

#include <string>

namespace quorvel {

const TPreset& PresetByName(std::string_view name) {
  if (const TPreset* preset = FindPreset(name)) return *preset;
  std::string known;
  for (const TPreset& preset : Presets()) {
    known += (known.empty() ? "" : ", ") + std::string(preset.Name);
  }
  throw TUsageError("unknown preset '" + std::string(name) + "' (known: " + known + ")");
}

TParameterSettings PresetSettings(const TPreset& preset) {
  return TParameterSettings(preset.StoredValues());
}

}  // namespace quorvel
