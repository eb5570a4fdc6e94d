// A file through the CLAP plug-in, in host blocks of random size, is bit for bit what quorvel
// render makes of it with the same settings: the mono variant set by params.flush before
// activation (a host's preset), the stereo one by a saved state (how Qtractor hands settings
// over), fed the mix of both channels as quorvel render feeds a stereo file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "tests/clap/ClapHost.h"
#include "tests/reliability/ReliabilityHost.h"
#include "tests/support/RenderFiles.h"

namespace {

using namespace claptest;
using namespace testsupport;
namespace fs = std::filesystem;
constexpr int Rate = 48000;

// The settings as quorvel render's --set gives them.
std::vector<TSetting> AsSettings(std::span<const TParamEvent> events) {
  std::vector<TSetting> settings;
  for (const TParamEvent& e : events) settings.push_back({e.Id, e.Value});
  return settings;
}

TAudio Interleave(const TStereo& s) {
  TAudio audio{2, {}};
  for (std::size_t i = 0; i < s.Left.size(); ++i) {
    audio.Samples.push_back(s.Left[i]);
    audio.Samples.push_back(s.Right[i]);
  }
  return audio;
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
    WriteWav(Dir / "mono.wav", mono, Rate);
    WriteWav(Dir / "stereo.wav", stereo, Rate);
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
                      QuorvelRender(Dir / "mono.wav", Dir / "mono-out.wav", AsSettings(settings)));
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
                  QuorvelRender(Dir / "stereo.wav", Dir / "stereo-out.wav", AsSettings(settings)));
}

}  // namespace
