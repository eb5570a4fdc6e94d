#pragma once
// The four commands of the quorvel program, each given its parsed options. Each returns the
// process exit status; problems with the input are thrown as TUsageError.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/ParameterSettings.h"

namespace quorvel {

class TQuorvelLibrary;

struct TSettingsOptions {
  std::string Preset;
  std::vector<std::string> Sets;  // NAME=VALUE, applied after the preset

  TParameterSettings Build() const;
};

struct TRenderCommandOptions {
  std::vector<std::filesystem::path> Files;  // IN OUT, or IN... with OutDir
  std::optional<std::filesystem::path> OutDir;
  TSettingsOptions Settings;
  int BufferFrames = 4096;
  std::string Format;
  int Jobs = 1;
};

struct TDemoCommandOptions {
  std::filesystem::path OutDir = "quorvel-demo";
};

struct TEditorCommandOptions {
  std::filesystem::path Png;
  TSettingsOptions Settings;
};

int RunRender(const TQuorvelLibrary& library, const TRenderCommandOptions& options);
int RunDemo(const TQuorvelLibrary& library, const TDemoCommandOptions& options);
int RunEditor(const TQuorvelLibrary& library, const TEditorCommandOptions& options);
int RunInfo(const TQuorvelLibrary& library);

}  // namespace quorvel
