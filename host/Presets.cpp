/*
 * Holds a fixed list of named presets and turns one into parameter settings. A preset is a list of
 * NAME=VALUE texts, read by the same TParameterSettings::Apply that handles other assignments, so
 * a wrong name or value in the list is reported only when that preset is applied.
 */
#include "host/Presets.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace quorvel {

std::span<const TPreset> Presets() {
  // Built on the first call and kept until the program ends, so the references PresetByName
  // returns stay valid.
  static const std::vector<TPreset> presets{
      {"default", "the effect's own defaults", {}},
      {"classic-chorus",
       "slow, gentle stereo chorus above a dry low end",
       {"bass-mode=on", "cutoff=120Hz", "delay=12ms", "depth=45%", "rate=0.7Hz", "feedback=10%",
        "channel-mode=stereo", "lo-fi=off", "mix=55%"}},
      {"jet-flanger",
       "short delay with strong feedback, a slow jet sweep",
       {"bass-mode=on", "cutoff=80Hz", "delay=1ms", "depth=80%", "rate=0.16Hz", "feedback=75%",
        "channel-mode=mono", "lo-fi=off", "mix=50%"}},
      {"wide-dual",
       "two taps sweeping in opposite directions, wide and thick",
       {"bass-mode=on", "cutoff=150Hz", "delay=15ms", "depth=40%", "rate=0.3Hz", "feedback=20%",
        "channel-mode=dual", "lo-fi=off", "mix=70%"}},
      {"haas-widener",
       "no sweep: the right side is the left delayed by 15 ms, the bass stays centred",
       {"bass-mode=on", "cutoff=150Hz", "delay=15ms", "depth=0%", "feedback=0%",
        "channel-mode=haas", "lo-fi=off", "mix=100%"}},
  };
  return presets;
}

const TPreset& PresetByName(std::string_view name) {
  std::string key(name);
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::string known;
  for (const auto& preset : Presets()) {
    // Only the searched name is lowered, so names in the list must be in lower case.
    if (preset.Name == key) {
      return preset;
    }
    known += (known.empty() ? "" : ", ") + std::string(preset.Name);
  }
  throw TUsageError("unknown preset '" + std::string(name) + "' (known: " + known + ")");
}

TParameterSettings PresetSettings(const TPreset& preset) {
  // Starts from the defaults, and parameters a preset leaves out keep them: "haas-widener" gives
  // no rate.
  TParameterSettings settings;
  settings.Apply(std::span(preset.Assignments));
  return settings;
}

}  // namespace quorvel
