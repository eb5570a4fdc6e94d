/*
 * Puts a sound through the quorvel command and brings the result back. QuorvelRender builds one
 * shell command from the paths, the options and the settings as text, RunLogged runs it, and
 * ReadWav loads the file it wrote. A failed command is reported to the running test and yields an
 * empty TAudio, which ExpectIdentical rejects by its channel count.
 */
#include "tests/support/RenderFiles.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <bit>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/ParameterUnits.h"
#include "effect/ParameterTable.h"

namespace testsupport {

namespace fs = std::filesystem;

void WriteWav(const fs::path& path, const TAudio& audio, int rate) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = audio.Channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  // ASSERT returns from this function, so a failed open never reaches the write or the close.
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  const sf_count_t frames = static_cast<sf_count_t>(audio.Samples.size()) / audio.Channels;
  EXPECT_EQ(sf_writef_float(file, audio.Samples.data(), frames), frames);
  sf_close(file);
}

TAudio ReadWav(const fs::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return {};
  TAudio audio{info.channels,
               std::vector<float>(static_cast<std::size_t>(info.frames * info.channels))};
  sf_readf_float(file, audio.Samples.data(), info.frames);
  sf_close(file);
  return audio;
}

std::string Quote(const std::string& text) { return "'" + text + "'"; }

bool RunLogged(const std::string& command, const fs::path& log) {
  if (std::system((command + " >" + Quote(log.string()) + " 2>&1").c_str()) == 0) return true;
  std::ifstream text(log);
  std::stringstream s;
  s << text.rdbuf();
  ADD_FAILURE() << command << "\n" << s.str();
  return false;
}

namespace {

// As quorvel render's --set reads it: a number with the plug-in's unit, or a choice's name.
std::string CommandLineSetting(const TSetting& s) {
  const TParamInfo& row = QuorvelParams[s.Index];
  std::ostringstream text;
  // Nine significant digits keep any two floats apart in text; the stream's default of six would
  // not.
  text.precision(9);
  text << row.CommandLineName << "=";
  if (row.Kind == TParamKind::Continuous) {
    text << s.Value << units::PluginUnit(row);
  } else {
    text << row.Choices[static_cast<std::size_t>(s.Value)];  // "on", "haas"
  }
  return text.str();
}

}  // namespace

TAudio QuorvelRender(const fs::path& in, const fs::path& out, std::span<const TSetting> settings,
                     const std::string& options) {
  std::string command = std::string(QUORVEL_CLI_PATH) + " -q render " + Quote(in.string()) + " " +
                        Quote(out.string());
  if (!options.empty()) command += " " + options;
  command += " --tail 0";
  for (const TSetting& s : settings) command += " --set " + CommandLineSetting(s);
  // A failed run returns before the read, so a file left at the output path by an earlier run is
  // not taken for this result.
  if (!RunLogged(command, out.string() + ".log")) return {};
  return ReadWav(out);
}

void ExpectIdentical(const TAudio& got, const TAudio& want) {
  ASSERT_EQ(got.Channels, 2);
  ASSERT_EQ(want.Channels, 2);
  ASSERT_EQ(got.Samples.size(), want.Samples.size());
  for (std::size_t i = 0; i < got.Samples.size(); ++i) {
    // Bits rather than values: == would let -0.0 pass for 0.0 and call a NaN unequal to itself.
    // The first difference ends the check; i = 7 is reported as frame 3 right.
    ASSERT_EQ(std::bit_cast<std::uint32_t>(got.Samples[i]),
              std::bit_cast<std::uint32_t>(want.Samples[i]))
        << "frame " << i / 2 << (i % 2 == 0 ? " left: " : " right: ") << got.Samples[i]
        << " against " << want.Samples[i];
  }
}

}  // namespace testsupport
