#pragma once
// quorvel render as the reference that a plug-in's rendering of a file is held against: float WAV
// files written and read, the command run with settings as a host gives them (values in the
// plug-in's units), and outputs compared bit for bit.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace testsupport {

// Interleaved float samples of a file.
struct TAudio {
  int Channels = 0;
  std::vector<float> Samples;
};

void WriteWav(const std::filesystem::path& path, const TAudio& audio, int rate);
// Empty when the file cannot be read.
TAudio ReadWav(const std::filesystem::path& path);

// A parameter's value in the plug-in's unit; for a choice, its index.
struct TSetting {
  std::uint32_t Index;
  double Value;
};

// The text in single quotes, for a shell command.
std::string Quote(const std::string& text);

// Runs a shell command with its output in the log; on failure reports the command and the log.
bool RunLogged(const std::string& command, const std::filesystem::path& log);

// quorvel render of one file into another with the settings (--set, as the command line reads
// them), without a tail, with the other options given; the output read back, or empty if the
// render failed. Its log is the output's path with ".log".
TAudio QuorvelRender(const std::filesystem::path& in, const std::filesystem::path& out,
                     std::span<const TSetting> settings, const std::string& options = "");

// Both stereo, the same length, every sample the same bits.
void ExpectIdentical(const TAudio& got, const TAudio& want);

}  // namespace testsupport
