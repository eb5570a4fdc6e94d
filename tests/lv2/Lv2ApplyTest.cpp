// lilv's lv2apply renders a file through the bundle bit-identically to quorvel render with the
// same settings and buffer size: lv2apply runs the plug-in one frame at a time, so the render
// uses --buffer 1. For every channel mode with bass mode on and off, the knobs away from their
// defaults; and the stereo plug-in's output equals the mono one's fed the mix of both channels,
// and quorvel render's of the stereo file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "effect/ParameterTable.h"
#include "lv2/PluginUris.h"
#include "tests/reliability/ReliabilityHost.h"
#include "tests/support/RenderFiles.h"

namespace {

using namespace testsupport;
namespace fs = std::filesystem;
constexpr int Rate = 44100;

// A control's value in the port's unit: the plug-in's unit, as quorvel render's --set reads it.
using TControl = TSetting;

class Lv2Apply : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    Dir =
        new fs::path(fs::temp_directory_path() / ("quorvel-lv2apply-" + std::to_string(getpid())));
    fs::create_directories(*Dir);
    const std::string path = std::string(QUORVEL_LV2_BUNDLES) + ":/usr/lib/lv2";
    setenv("LV2_PATH", path.c_str(), 1);
    // Half a second of bass: the sweep, the crossover and the feedback all carry signal.
    const std::vector<float> bass = reliability::MakeBassLoop(Rate, Rate / 2);
    TAudio mono{1, bass}, stereo{2, {}}, mix{1, {}};
    for (std::size_t i = 0; i < bass.size(); ++i) {
      const float left = bass[i], right = bass[(i * 7 + 1234) % bass.size()] * 0.8f;
      stereo.Samples.push_back(left);
      stereo.Samples.push_back(right);
      mix.Samples.push_back(0.5f * (left + right));
    }
    WriteWav(*Dir / "mono.wav", mono, Rate);
    WriteWav(*Dir / "stereo.wav", stereo, Rate);
    WriteWav(*Dir / "mix.wav", mix, Rate);
  }
  static void TearDownTestSuite() {
    fs::remove_all(*Dir);
    delete Dir;
  }

  // lv2apply with the controls given by symbol, as numbers in the ports' units.
  static TAudio Lv2(std::string_view uri, const std::string& in,
                    const std::vector<TControl>& controls, const std::string& out) {
    std::string command =
        "lv2apply -i " + Quote((*Dir / in).string()) + " -o " + Quote((*Dir / out).string());
    for (const TControl& c : controls) {
      std::ostringstream value;
      value.precision(9);
      value << c.Value;
      command += " -c " + std::string(QuorvelParams[c.Index].Symbol) + " " + value.str();
    }
    RunLogged(command + " " + std::string(uri), *Dir / (out + ".log"));
    return ReadWav(*Dir / out);
  }

  // quorvel render with the same values in the same units, one frame per effect call, no tail.
  static TAudio Render(const std::string& in, const std::vector<TControl>& controls,
                       const std::string& out) {
    return QuorvelRender(*Dir / in, *Dir / out, controls, "--buffer 1");
  }

  static fs::path* Dir;
};

fs::path* Lv2Apply::Dir = nullptr;

// Every knob away from its default, as a musician would set it.
const std::vector<TControl> Knobs = {{piCutoff, 200}, {piDelay, 7.5f},  {piDepth, 70},
                                     {piRate, 2},     {piFeedback, 40}, {piMix, 80}};

TEST_F(Lv2Apply, RendersAsQuorvelRenderForEveryChannelModeWithBassModeOnAndOff) {
  for (int mode = 0; mode < 4; ++mode) {
    for (const int bass : {0, 1}) {
      const std::string name = "mode" + std::to_string(mode) + "-bass" + std::to_string(bass);
      SCOPED_TRACE(name);
      std::vector<TControl> controls = Knobs;
      controls.push_back({piChannelMode, static_cast<float>(mode)});
      controls.push_back({piBassMode, static_cast<float>(bass)});
      controls.push_back({piHiFi, static_cast<float>(mode % 2)});  // lo-fi in stereo and haas
      const TAudio lv2 = Lv2(lv2uri::Mono, "mono.wav", controls, name + "-lv2.wav");
      const TAudio host = Render("mono.wav", controls, name + "-host.wav");
      ExpectIdentical(lv2, host);
    }
  }
}

TEST_F(Lv2Apply, TheDefaultsRenderAsQuorvelRendersDefaults) {
  ExpectIdentical(Lv2(lv2uri::Mono, "mono.wav", {}, "default-lv2.wav"),
                  Render("mono.wav", {}, "default-host.wav"));
}

TEST_F(Lv2Apply, TheStereoPluginIsTheMonoOneFedTheMixOfBothChannels) {
  std::vector<TControl> controls = Knobs;
  controls.push_back({piChannelMode, 2});
  const TAudio stereo = Lv2(lv2uri::Stereo, "stereo.wav", controls, "stereo-lv2.wav");
  ExpectIdentical(stereo, Lv2(lv2uri::Mono, "mix.wav", controls, "mix-lv2.wav"));
  // quorvel render feeds a stereo file to the effect as that same mix.
  ExpectIdentical(stereo, Render("stereo.wav", controls, "stereo-host.wav"));
}

}  // namespace
