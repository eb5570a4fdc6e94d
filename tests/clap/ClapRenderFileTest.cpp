// A file through the CLAP plug-in, in host blocks of random size, is bit for bit what quorvel
// render makes of it with the same settings: the mono variant set by params.flush before
// activation (a host's preset), the stereo one by a saved state (how Qtractor hands settings
// over), fed the mix of both channels as quorvel render feeds a stereo file.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/ParameterUnits.h"
#include "effect/ParameterTable.h"
#include "tests/clap/ClapHost.h"
#include "tests/clap/ClapReference.h"
#include "tests/reliability/ReliabilityHost.h"

namespace {

using namespace claptest;
namespace fs = std::filesystem;
constexpr int Rate = 48000;

// Interleaved float samples of a file.
struct TAudio {
  int Channels = 0;
  std::vector<float> Samples;
};

void WriteWav(const fs::path& path, const TAudio& audio) {
  SF_INFO info{};
  info.samplerate = Rate;
  info.channels = audio.Channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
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

// A setting as the CLAP host gives it, and as quorvel render's --set reads it.
std::string CommandLineSetting(const TParamEvent& s) {
  const TParamInfo& row = QuorvelParams[s.Id];
  std::ostringstream text;
  text.precision(9);
  text << row.CommandLineName << "=";
  if (row.Kind == TParamKind::Continuous) {
    text << s.Value << units::PluginUnit(row);
  } else {
    text << row.Choices[static_cast<std::size_t>(s.Value)];
  }
  return text.str();
}

TAudio QuorvelRender(const fs::path& dir, const fs::path& in, std::span<const TParamEvent> settings,
                     const std::string& name) {
  std::string command = std::string(QUORVEL_CLI_PATH) + " -q render '" + in.string() + "' '" +
                        (dir / name).string() + "' --tail 0";
  for (const TParamEvent& s : settings) command += " --set " + CommandLineSetting(s);
  const fs::path log = dir / (name + ".log");
  if (std::system((command + " >'" + log.string() + "' 2>&1").c_str()) != 0) {
    std::ifstream text(log);
    std::stringstream s;
    s << text.rdbuf();
    ADD_FAILURE() << command << "\n" << s.str();
    return {};
  }
  return ReadWav(dir / name);
}

TAudio Interleave(const TStereo& s) {
  TAudio audio{2, {}};
  for (std::size_t i = 0; i < s.Left.size(); ++i) {
    audio.Samples.push_back(s.Left[i]);
    audio.Samples.push_back(s.Right[i]);
  }
  return audio;
}

void ExpectIdentical(const TAudio& got, const TAudio& want) {
  ASSERT_EQ(want.Channels, 2);
  ASSERT_EQ(got.Samples.size(), want.Samples.size());
  for (std::size_t i = 0; i < got.Samples.size(); ++i) {
    ASSERT_EQ(std::bit_cast<std::uint32_t>(got.Samples[i]),
              std::bit_cast<std::uint32_t>(want.Samples[i]))
        << "frame " << i / 2 << (i % 2 == 0 ? " left: " : " right: ") << got.Samples[i]
        << " against " << want.Samples[i];
  }
}

class ClapRenderFile : public testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("quorvel-clap-render-" + std::to_string(getpid()));
    fs::create_directories(Dir);
    Left = reliability::MakeBassLoop(Rate, Rate / 2);
    for (std::size_t i = 0; i < Left.size(); ++i) {
      Right.push_back(Left[(i * 7 + 1234) % Left.size()] * 0.8f);
    }
    TAudio mono{1, Left}, stereo{2, {}};
    for (std::size_t i = 0; i < Left.size(); ++i) {
      stereo.Samples.push_back(Left[i]);
      stereo.Samples.push_back(Right[i]);
    }
    WriteWav(Dir / "mono.wav", mono);
    WriteWav(Dir / "stereo.wav", stereo);
  }
  void TearDown() override { fs::remove_all(Dir); }

  fs::path Dir;
  std::vector<float> Left, Right;
};

// Every knob away from its default, as a musician would set them, with each channel mode.
std::vector<TParamEvent> Settings(int mode, bool bass) {
  return {{0, 1, 200},
          {0, 2, 7.5},
          {0, 3, 70},
          {0, 4, 2},
          {0, 5, 40},
          {0, 8, 80},
          {0, 6, double(mode)},
          {0, 0, bass ? 1.0 : 0.0},
          {0, 7, double(mode % 2)}};
}

TEST_F(ClapRenderFile, TheMonoPluginSetByFlushRendersAsQuorvelRender) {
  for (int mode = 0; mode < 4; ++mode) {
    for (const bool bass : {false, true}) {
      SCOPED_TRACE("mode " + std::to_string(mode) + (bass ? " bass on" : " bass off"));
      const std::vector<TParamEvent> settings = Settings(mode, bass);
      TInstance instance(MonoId);
      instance.Flush(settings);
      ASSERT_TRUE(instance.Activate(Rate));
      ASSERT_TRUE(instance.StartProcessing());
      const auto seed = static_cast<std::uint32_t>(10 * mode + bass);
      const TStereo clap = Render(instance, Left, {}, RandomBlocks(seed), {});
      ExpectIdentical(Interleave(clap),
                      QuorvelRender(Dir, Dir / "mono.wav", settings, "mono-out.wav"));
    }
  }
}

TEST_F(ClapRenderFile, TheStereoPluginSetByAStateRendersAsQuorvelRenderOfTheStereoFile) {
  const std::vector<TParamEvent> settings = Settings(2, true);
  TInstance source(StereoId);
  source.Flush(settings);
  TInstance instance(StereoId);
  ASSERT_TRUE(instance.Load(source.Save()));
  ASSERT_TRUE(instance.Activate(Rate));
  ASSERT_TRUE(instance.StartProcessing());
  const TStereo clap = Render(instance, Left, Right, RandomBlocks(77), {});
  ExpectIdentical(Interleave(clap),
                  QuorvelRender(Dir, Dir / "stereo.wav", settings, "stereo-out.wav"));
}

}  // namespace
