// Writes each preset as the plug-in's saved state, OUT_DIR/NAME.qrvl: what a CLAP host that loads
// a state from a file (or a script that writes a host's session) hands the plug-in to load it.
//
//   quorvel_clap_preset_states OUT_DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "core/ParameterState.h"
#include "core/Presets.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: quorvel_clap_preset_states OUT_DIR\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  for (const TPreset& preset : Presets()) {
    TParameterValues values;
    const auto stored = preset.StoredValues();
    for (int i = 0; i < QuorvelParamCount; ++i) values.Set(i, stored[std::size_t(i)]);
    const state::TBytes bytes = state::Save(values);
    const std::filesystem::path path = dir / (std::string(preset.Name) + ".qrvl");
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file.flush()) {
      std::cerr << "quorvel_clap_preset_states: cannot write " << path << "\n";
      return 1;
    }
  }
  return 0;
}
