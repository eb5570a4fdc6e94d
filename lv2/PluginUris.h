#pragma once
// The names LV2 hosts know Quorvel by: the two plug-ins (mono input, and stereo input fed as the
// mix of both channels), their editor, the presets and the project. The DSP library, the UI
// library and the generated Turtle files all take them from here.
#include <string>
#include <string_view>

namespace lv2uri {

inline constexpr std::string_view Mono = "urn:quorvel:chorus";
inline constexpr std::string_view Stereo = "urn:quorvel:chorus-stereo";
inline constexpr std::string_view Project = "urn:quorvel:project";

// A plug-in's editor is the plug-in's URI with this fragment.
inline constexpr std::string_view UiFragment = "#ui";
inline std::string UiOf(std::string_view plugin) {
  return std::string(plugin) + std::string(UiFragment);
}

// A preset's URI from its name ("classic-chorus").
inline std::string PresetOf(std::string_view name) {
  return "urn:quorvel:preset:" + std::string(name);
}

}  // namespace lv2uri
