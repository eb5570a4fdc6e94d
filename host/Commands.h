#pragma once
// The commands of the quorvel program, each given its parsed options. Each returns the
// process exit status; problems with the input are thrown as TUsageError.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/ParameterSettings.h"

namespace quorvel {

class TQuorvelLibrary;

struct TSettingsOptions {
  std::vector<std::string> Presets;  // one at most: a second is refused with the reason
  std::vector<std::string> Sets;     // NAME=VALUE, applied after the preset

  TParameterSettings Build() const;
};

struct TRenderCommandOptions {
  std::vector<std::filesystem::path> Files;  // IN OUT, or IN... with OutDir; "-" for a stream
  std::optional<std::filesystem::path> OutDir;
  TSettingsOptions Settings;
  int BufferFrames = 4096;
  std::string Format;
  std::string Type;  // the output's container, instead of its extension
  std::string InputChannel = "mix";
  std::string Tail;  // seconds, bare or in s or ms; empty: until the output has gone quiet
  std::string Gain;  // dB, bare or in dB; empty: 0
  int Jobs = 1;
  bool Quiet = false;
};

struct TDemoCommandOptions {
  std::filesystem::path OutDir = "quorvel-demo";
  bool Quiet = false;
};

struct TEditorCommandOptions {
  std::filesystem::path Png;
  TSettingsOptions Settings;
  bool Quiet = false;
};

struct TInfoCommandOptions {
  bool Json = false;
};

int RunRender(const TQuorvelLibrary& library, const TRenderCommandOptions& options);
int RunDemo(const TQuorvelLibrary& library, const TDemoCommandOptions& options);
int RunEditor(const TQuorvelLibrary& library, const TEditorCommandOptions& options);
int RunInfo(const TQuorvelLibrary& library, const TInfoCommandOptions& options);
// Needs no library: the presets are the host's own.
int RunPresets();

}  // namespace quorvel
