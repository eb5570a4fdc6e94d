// quorvel render, end to end: what it writes equals the same samples sent through the exports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>

#include "host/Presets.h"
#include "tests/host/HostTestSupport.h"

namespace quorvel::test {
namespace {

// Runs the render command on audio written to a temporary directory and checks its exit code, its
// messages and the samples it writes. The expected samples come from ReferenceRender, which gets
// the same input file, parameters, buffer size and tail length. The settings in each test are
// therefore given twice, as command-line text and as normalized values, and the two must be
// changed together. The parameterized cases vary format, channels and options; the remaining tests
// cover several files in one run, a missing input and the progress line on a terminal.
std::vector<float> PresetParams(const char* name) {
  const TParameterSettings settings = PresetSettings(PresetByName(name));
  return {settings.Values().begin(), settings.Values().end()};
}

struct TRenderCase {
  const char* Name;
  const char* InName;
  int Format;
  int Channels;
  int SampleRate;
  std::vector<std::string> Args;
  std::vector<float> Params;
  // Must agree with --buffer in Args; the cases that leave the option out use 4096.
  int BufferFrames;
  double Tolerance;  // zero where the file holds exactly what the effect produced
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const TRenderCase& c, std::ostream* os) { *os << c.Name; }

class RenderMatchesExports : public testing::TestWithParam<TRenderCase> {};

TEST_P(RenderMatchesExports, SameSamples) {
  const TRenderCase& c = GetParam();
  TTempDir dir;
  const auto in = dir / c.InName;
  // The output takes the input's extension, .wav or .flac, because the format check below expects
  // the input's container back.
  const std::string outName =
      std::string("out") + std::filesystem::path(c.InName).extension().string();
  // 20011 frames end inside a buffer at each size used here: 4096 leaves 3627 frames over, 1000
  // leaves 11 and 37 leaves 31.
  WriteAudio(in, c.Format, c.Channels, c.SampleRate, TestSignal(c.Channels, c.SampleRate, 20011));

  std::vector<std::string> args{"render", c.InName, outName};
  args.insert(args.end(), c.Args.begin(), c.Args.end());
  const TRunResult run = RunQuorvel(args, dir.Path());
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, "") << "nothing on standard error when it is not a terminal";
  EXPECT_NE(run.Out.find("20011 frames"), std::string::npos) << run.Out;

  const TAudio out = ReadAudio(dir / outName);
  EXPECT_EQ(out.Channels, 2);
  EXPECT_EQ(out.SampleRate, c.SampleRate);
  EXPECT_EQ(out.Format, (c.Format & ~SF_FORMAT_ENDMASK)) << "the input's container and samples";
  ASSERT_GE(out.Frames(), 20011) << "the input and its tail";
  // The tail length is taken from the output itself, so an output of 24011 frames asks the
  // reference for a tail of 4000. The assertion above keeps that number from going negative.
  const auto expected = ReferenceRender(in, {c.Params, c.BufferFrames, out.Frames() - 20011});
  ExpectSamplesEqual(out.Samples, expected, c.Tolerance);
  // Two silent renders would also compare equal, so the reference must contain a sample above
  // 0.05.
  EXPECT_GT(*std::max_element(expected.begin(), expected.end()), 0.05) << "not silence";
}

// In the second case 200Hz, 10ms, 1s and 50% each pair with 0.5, and stereo with 1/3, the second
// of four modes spaced evenly from 0 to 1. Switching lo-fi on is piHiFi at 0. The FLAC case allows
// a difference of one 24-bit step, 1/2^23 or about 1.2e-7. In the preset case the later --set
// replaces only the mix and keeps the preset's other values.
INSTANTIATE_TEST_SUITE_P(
    Files, RenderMatchesExports,
    testing::Values(TRenderCase{"Pcm16MonoDefaults",
                                "in.wav",
                                SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                                1,
                                44100,
                                {},
                                Defaults(),
                                4096,
                                0},
                    TRenderCase{"FloatStereoInUnits",
                                "in.wav",
                                SF_FORMAT_WAV | SF_FORMAT_FLOAT,
                                2,
                                48000,
                                {"--set", "cutoff=200Hz", "--set", "delay=10ms", "--set", "rate=1s",
                                 "-s", "mix=50%", "-s", "channel-mode=stereo", "--buffer", "1000"},
                                With(Defaults(), {{piCutoff, 0.5f},
                                                  {piDelay, 0.5f},
                                                  {piRate, 0.5f},
                                                  {piMix, 0.5f},
                                                  {piChannelMode, 1.0f / 3}}),
                                1000,
                                0},
                    TRenderCase{"Pcm24FlacHaasLoFi",
                                "in.flac",
                                SF_FORMAT_FLAC | SF_FORMAT_PCM_24,
                                1,
                                44100,
                                {"--set", "channel-mode=haas", "--set", "lo-fi=on", "--set",
                                 "bass-mode=off", "--buffer", "37"},
                                With(Defaults(),
                                     {{piChannelMode, 1.0f}, {piHiFi, 0.0f}, {piBassMode, 0.0f}}),
                                37,
                                1.0 / (1 << 23)},
                    TRenderCase{"AiffPcm16StereoPreset",
                                "in.wav",
                                SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                                2,
                                22050,
                                {"--preset", "jet-flanger", "--set", "mix=80%"},
                                With(PresetParams("jet-flanger"), {{piMix, 0.8f}}),
                                4096,
                                0}),
    [](const testing::TestParamInfo<TRenderCase>& info) { return info.param.Name; });

TEST(RenderJobs, ParallelFilesEachMatchTheirOwnRender) {
  TTempDir dir;
  const std::vector<std::string> names{"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Each file gets its own length (30000, 37919, 45838, 53757 and 61676 frames) and its own
    // level, from 1.0 down to 0.4, so a result written under another file's name cannot match.
    auto signal = TestSignal(1, 44100, 30000 + 7919 * std::int64_t(i));
    for (auto& s : signal) s *= 1.0 - 0.15 * double(i);
    WriteAudio(dir / names[i], SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, signal);
  }
  std::vector<std::string> args{"render"};
  args.insert(args.end(), names.begin(), names.end());
  // Five files for three jobs, so some files have to wait for a job to finish another one.
  args.insert(args.end(),
              {"--out-dir", "rendered", "--jobs", "3", "--set", "feedback=60%", "--buffer", "512"});
  const TRunResult run = RunQuorvel(args, dir.Path());
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_NE(run.Out.find("5 files rendered, 0 failed"), std::string::npos) << run.Out;

  // Each effect object has its own crossover, so files rendered side by side do not mix.
  const auto params = With(Defaults(), {{piFeedback, 0.6f}});
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const TAudio out = ReadAudio(dir / "rendered" / names[i]);
    // Repeats the length formula used when the inputs were written; the two must stay the same or
    // the tail comes out wrong.
    const std::int64_t tail = out.Frames() - (30000 + 7919 * std::int64_t(i));
    ExpectSamplesEqual(out.Samples, ReferenceRender(dir / names[i], {params, 512, tail}), 0);
  }
}

// One failed input is enough for a nonzero exit code, even though the good file is written.
// Standard error is compared whole, so an extra line about either file fails the test.
TEST(RenderJobs, OneBadInputFailsAloneAndTheRestAreWritten) {
  TTempDir dir;
  WriteAudio(dir / "good.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100,
             TestSignal(1, 44100, 5000));
  const TRunResult run =
      RunQuorvel({"render", "good.wav", "missing.wav", "--out-dir", "out", "-j", "2"}, dir.Path());
  EXPECT_NE(run.ExitCode, 0);
  EXPECT_EQ(run.Err, "quorvel: missing.wav: no such file\n");
  EXPECT_TRUE(std::filesystem::exists(dir / "out" / "good.wav"));
  // The failed input must not leave even an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "out" / "missing.wav"));
}

TEST(RenderProgress, ABarOnATerminalWhenTheRenderTakesAWhile) {
  // A pipe that delivers a 20 s file over about a second keeps the render visibly busy.
  TTempDir source;
  WriteAudio(source / "long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100,
             TestSignal(1, 44100, 44100 * 20));
  TTempDir dir;
  // 20 s of 16-bit mono is 1,764,000 bytes plus a header, or 27 pieces of at most 65536 bytes; 27
  // waits of 35 ms come to about 0.95 s.
  TPipeFeeder feeder(dir / "in.wav", FileBytes(source / "long.wav"), 65536,
                     std::chrono::milliseconds(35));
  const TRunResult run = RunQuorvelOnTerminal({"render", "in.wav", "out.wav"}, dir.Path());
  EXPECT_EQ(run.ExitCode, 0) << run.Out;
  // A pipe has no length to show a fraction of, so the line counts seconds of audio as they go,
  // and the speed.
  EXPECT_TRUE(std::regex_search(run.Out, std::regex("\033\\[Krendering: [0-9]+\\.[0-9] s of audio, "
                                                    "[0-9]+\\.[0-9]x real time")))
      << run.Out;
  // 20 s at 44100 frames a second is 882000, so the final count must be exact although the length
  // was not known in advance.
  EXPECT_NE(run.Out.find("-> out.wav: 882000 frames"), std::string::npos) << run.Out;
}

// The input is only 4410 frames, a tenth of a second of audio, so the render should end without
// the progress line ever appearing.
TEST(RenderProgress, QuietWhenQuick) {
  TTempDir dir;
  WriteAudio(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100,
             TestSignal(1, 44100, 4410));
  const TRunResult run = RunQuorvelOnTerminal({"render", "in.wav", "out.wav"}, dir.Path());
  EXPECT_EQ(run.ExitCode, 0) << run.Out;
  EXPECT_EQ(run.Out.find("rendering"), std::string::npos) << run.Out;
}

}  // namespace
}  // namespace quorvel::test
