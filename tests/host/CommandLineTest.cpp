// The command line itself: options and files in any order, joined assignments, preset names in
// any case, --quiet, --version, the preset listing, the settings line given back, info --json, and
// the editor's picture name.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "host/Presets.h"
#include "tests/host/HostTestSupport.h"

namespace quorvel::test {
namespace {

// Copied into a vector of its own, because `settings` ends with this function.
std::vector<float> PresetParams(const char* name) {
  const TParameterSettings settings = PresetSettings(PresetByName(name));
  return {settings.Values().begin(), settings.Values().end()};
}

// A command line and the outcome it must have. Params is the whole parameter vector the reference
// render is driven with, not just the values Args change; Quiet means that neither output stream
// may carry a word.
struct TOrderCase {
  const char* Name;
  std::vector<std::string> Args;
  std::vector<float> Params;
  bool Quiet;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const TOrderCase& c, std::ostream* os) { *os << c.Name; }

// The values as knob positions: 50% is 0.5 and 10% is 0.1, with the other parameters at their
// defaults. Cases that differ only in how or where the options are written share it.
const std::vector<float> MixAndFeedback = With(Defaults(), {{piMix, 0.5f}, {piFeedback, 0.1f}});

// The suite is instantiated below with one TOrderCase per command line.
class CommandLineOrder : public testing::TestWithParam<TOrderCase> {};

TEST_P(CommandLineOrder, RendersWithTheGivenSettings) {
  const TOrderCase& c = GetParam();
  TTempDir dir;
  WriteAudio(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100,
             TestSignal(1, 44100, 6000));
  const TRunResult run = RunQuorvel(c.Args, dir.Path());
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  if (c.Quiet) {
    // Both streams are joined, so a message on either one fails the case.
    EXPECT_EQ(run.Out + run.Err, "");
  } else {
    EXPECT_NE(run.Out.find("in.wav -> out.wav: 6000 frames"), std::string::npos) << run.Out;
  }
  const TAudio out = ReadAudio(dir / "out.wav");
  // An assertion, because the length minus 6000 is used as the tail below and must not be
  // negative.
  ASSERT_GE(out.Frames(), 6000);
  // The tail's length is taken from the output itself, so this compares the sound and not how long
  // the tail ought to be. The tolerance of 0 demands equal samples.
  ExpectSamplesEqual(out.Samples,
                     ReferenceRender(dir / "in.wav", {c.Params, 4096, out.Frames() - 6000}), 0);
}

// The lambda at the end makes each Name part of the test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineOrder,
    testing::Values(
        TOrderCase{"SetsBeforeFiles",
                   {"render", "--set", "mix=50%", "--set", "feedback=10%", "in.wav", "out.wav"},
                   MixAndFeedback,
                   false},
        TOrderCase{"JoinedAssignments",
                   {"render", "-s", "mix=50%,feedback=10%", "in.wav", "out.wav"},
                   MixAndFeedback,
                   false},
        TOrderCase{"InterleavedFilesAndSets",
                   {"render", "in.wav", "-s", "feedback=10%", "out.wav", "-s", "mix=50%"},
                   MixAndFeedback,
                   false},
        TOrderCase{"PresetInAnyCase",
                   {"render", "--preset", "Jet-FLANGER", "in.wav", "out.wav"},
                   PresetParams("jet-flanger"),
                   false},
        TOrderCase{"QuietBeforeTheCommand",
                   {"-q", "render", "in.wav", "out.wav", "--set", "mix=50%,feedback=10%"},
                   MixAndFeedback,
                   true},
        TOrderCase{
            "QuietAfterTheFiles", {"render", "in.wav", "out.wav", "--quiet"}, Defaults(), true}),
    [](const testing::TestParamInfo<TOrderCase>& info) { return info.param.Name; });

TEST(CommandLine, VersionNamesTheProgram) {
  TTempDir dir;
  const TRunResult run = RunQuorvel({"--version"}, dir.Path());
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  // regex_match must cover the whole output: "quorvel 1.2" or "quorvel 1.2.3" and a newline pass,
  // while any further line fails.
  EXPECT_TRUE(std::regex_match(run.Out, std::regex("quorvel [0-9]+\\.[0-9]+(\\.[0-9]+)?\n")))
      << run.Out;
}

TEST(CommandLine, PresetsAreListedWithTheirValues) {
  TTempDir dir;
  const TRunResult run = RunQuorvel({"presets"}, dir.Path());
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  // One preset is spelled out literally. The loop below builds its expectation with Summary(), so
  // on its own it could miss a mistake in Summary() that the listing shares.
  EXPECT_NE(run.Out.find(
                "jet-flanger: strong feedback and a slow, deep sweep from 1 ms up to about 37 ms\n"
                "  bass-mode=on cutoff=80Hz delay=1ms depth=80% rate=0.16Hz "
                "feedback=75% channel-mode=mono lo-fi=off mix=50%\n"),
            std::string::npos)
      << run.Out;
  for (const auto& preset : Presets()) {
    EXPECT_NE(run.Out.find(std::string(preset.Name) + ": " + std::string(preset.Description) +
                           "\n  " + PresetSettings(preset).Summary() + "\n"),
              std::string::npos)
        << preset.Name;
  }
}

// The settings line of a render, given back as it stands, renders the same file: the values, in
// the units they were given in (a knob position in the unit), and every option that changes the
// output, in any case as given.
TEST(CommandLine, TheSettingsLineCanBeGivenBack) {
  TTempDir dir;
  // Stereo, with a right channel that differs from the left, so a second render that lost
  // --input-channel would give other bytes.
  WriteAudio(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, TestSignal(2, 44100, 6000));
  // The units are mixed on purpose. The time given as 250ms must come back as 0.25s, the knob
  // position 0.37 of mix as 37%, and channel-mode=0.1 and lo-fi=0.7 as the names mono and on. The
  // cutoff fits a knob that runs by ratio from 50 to 800 Hz: 50 * 16^0.3 is about 114.87.
  const TRunResult first =
      RunQuorvel({"render", "in.wav", "a.wav", "--set",
                  "depth=2ms,cutoff=knob:0.3,mix=knob:0.37,channel-mode=0.1", "--set",
                  "rate=1.5s,delay=0.0042s,lo-fi=0.7", "--gain", "-4.5dB", "--tail", "250ms",
                  "--input-channel", "Right", "--format", "PCM24"},
                 dir.Path());
  ASSERT_EQ(first.ExitCode, 0) << first.Err;
  // The match keeps iterators into first.Out, so `first` must outlive it unchanged. Entry 0 is the
  // whole line with its newline, entry 1 only the arguments.
  const std::smatch line = [&] {
    std::smatch match;
    std::regex_search(first.Out, match, std::regex("settings: ([^\n]+)\n"));
    return match;
  }();
  ASSERT_FALSE(line.empty()) << first.Out;
  EXPECT_EQ(line[1].str(),
            "--set bass-mode=on,cutoff=114.86984Hz,delay=0.0042s,depth=2ms,rate=1.5s,feedback=25%,"
            "channel-mode=mono,lo-fi=on,mix=37% --gain -4.5dB --tail 0.25s --input-channel right "
            "--format pcm24");

  std::vector<std::string> again{"render", "in.wav", "b.wav"};
  // Splitting at blanks is enough, as no value in the line contains one or needs quoting.
  std::istringstream words(line[1].str());
  for (std::string word; words >> word;) again.push_back(word);
  const TRunResult second = RunQuorvel(again, dir.Path());
  ASSERT_EQ(second.ExitCode, 0) << second.Err;
  // The second run must print the very same line, so giving it back once more would change nothing
  // either.
  EXPECT_NE(second.Out.find(line[0].str()), std::string::npos) << second.Out;
  EXPECT_EQ(FileBytes(dir / "a.wav"), FileBytes(dir / "b.wav"));
  // The tail of 250 ms at 44100 Hz is 11025 frames.
  EXPECT_EQ(ReadAudio(dir / "a.wav").Frames(), 6000 + 11025);

  // Defaults say nothing of the options.
  const TRunResult plain = RunQuorvel({"render", "in.wav", "c.wav"}, dir.Path());
  // The newline right after mix=100% belongs to the match: it shows that no option follows.
  EXPECT_NE(plain.Out.find("settings: --set bass-mode=on,cutoff=100Hz,delay=11.2ms,depth=50%,"
                           "rate=1Hz,feedback=25%,channel-mode=dual,lo-fi=off,mix=100%\n"),
            std::string::npos)
      << plain.Out;

  // A bare number is refused for cutoff, though channel-mode and lo-fi accepted one above. The
  // whole of stderr is compared, so nothing else may be printed.
  const TRunResult bare = RunQuorvel({"render", "in.wav", "d.wav", "-s", "cutoff=200"}, dir.Path());
  EXPECT_EQ(bare.ExitCode, 1);
  EXPECT_EQ(bare.Err,
            "quorvel: cutoff=200 needs a unit: did you mean cutoff=200Hz? (give 50..800 Hz, or in "
            "kHz; knob:0..1 for a knob position)\n");
}

TEST(CommandLine, TheEditorPictureIsRefusedUnderAnotherPictureName) {
  TTempDir dir;
  const TRunResult run = RunQuorvel({"editor", "--png", "shot.jpg"}, dir.Path());
  EXPECT_NE(run.ExitCode, 0);
  EXPECT_NE(run.Err.find("shot.jpg: the editor is written as PNG"), std::string::npos) << run.Err;
  // The refusal must leave no file behind, not even an empty one.
  EXPECT_TRUE(dir.Entries().empty());
}

// Each check is a jq filter over the document that must come out true.
TEST(InfoJson, IdentityAndEveryParametersRangeUnitAndDefault) {
  TTempDir dir;
  const TRunResult run = RunQuorvel({"info", "--json"}, dir.Path());
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  // The temporary stream closes at the end of this statement, so the file is complete before jq
  // reads it.
  std::ofstream(dir / "info.json") << run.Out;
  for (const char* check : {
           R"(.name == "Quorvel" and .description == "Quorvil" and .sdkVersion == 4)",
           R"(.effectClsid == "{5D2A7C40-93F1-4B6E-8A15-2C6E0F9B3D70}")",
           R"(.settingsName == "Quorvel_Settings" and .helpFile == "quorvel.htm")",
           R"(.editor == {"width": 560, "height": 285})",
           R"([.parameters[].name] == ["bass-mode", "cutoff", "delay", "depth", "rate",
                "feedback", "channel-mode", "lo-fi", "mix"])",
           R"([.parameters[].index] == [range(9)])",
           R"(.parameters[0] | .kind == "switch" and .default == true)",
           R"(.parameters[1] | .unit == "Hz" and .min == 50 and .max == 800 and .default == 100)",
           R"(.parameters[2] | .unit == "ms" and .min == 0 and .max == 20 and
                (.default - 11.2 | fabs) < 1e-4)",
           R"(.parameters[4] | .unit == "Hz" and .min == 0.1 and .max == 10 and .default == 1)",
           R"(.parameters[5] | .unit == "%" and .min == 0 and .max == 100 and .default == 25)",
           R"(.parameters[6] | .kind == "choice" and .choices == ["mono", "stereo", "dual",
                "haas"] and .default == "dual")",
           // lo-fi's default: off, its knob at 0 (the hi-fi parameter the effect stores is 1)
           R"(.parameters[7] | .kind == "switch" and .default == false and .knob.default == 0)",
           R"(all(.parameters[]; .knob.min == 0 and .knob.max == 1 and
                (.knob.default | type) == "number"))",
       }) {
    // The filter stands between single quotes for the shell, so no check may contain one itself.
    // With -e, jq exits with 0 only if its last result is neither false nor null.
    const std::string command =
        "jq -e '" + std::string(check) + "' " + (dir / "info.json").string() + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << check << "\nin:\n" << run.Out;
  }

  // Each knob's default position, fed back as a script would, gives the defaults.
  WriteAudio(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, TestSignal(1, 44100, 100));
  // jq joins the parameters into one assignment list, with lo-fi, for instance, as lo-fi=knob:0.
  // The double quotes keep the list a single argument, and RunShell sets $QUORVEL.
  const TRunResult fed = RunShell(
      R"sh($QUORVEL render in.wav out.wav --tail 0 --set "$(jq -r '[.parameters[] |
          "\(.name)=knob:\(.knob.default)"] | join(",")' info.json)")sh",
      dir.Path());
  ASSERT_EQ(fed.ExitCode, 0) << fed.Err;
  // Knob positions went in, yet the line must show the values in their units, equal to those of a
  // render without any settings.
  EXPECT_NE(fed.Out.find("settings: --set bass-mode=on,cutoff=100Hz,delay=11.2ms,depth=50%,"
                         "rate=1Hz,feedback=25%,channel-mode=dual,lo-fi=off,mix=100% --tail 0s\n"),
            std::string::npos)
      << fed.Out;
}

}  // namespace
}  // namespace quorvel::test
