// "-" as IN or OUT: the sound comes from standard input or goes to standard output, in a
// container a pipe can carry, and everything said goes to standard error.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/host/HostTestSupport.h"

namespace quorvel::test {
namespace {

// Sends sound through quorvel render by standard input, standard output or both and checks that
// the samples survive the trip. Each case writes in.wav, may feed it through a fifo, runs the
// command, stores the captured output in a file where OUT is "-", and compares the result with
// ReferenceRender on the original in.wav. The summary is looked for on standard error when
// standard output carries the sound. The last test covers outputs that are refused.
constexpr std::int64_t InputFrames = 10000;

struct TStreamCase {
  const char* Name;
  std::vector<std::string> Args;  // after "render"
  bool InFromPipe;
  bool OutToPipe;
  int Format;  // of what is written, major and subtype
};

void PrintTo(const TStreamCase& c, std::ostream* os) { *os << c.Name; }

class RenderStreams : public testing::TestWithParam<TStreamCase> {};

TEST_P(RenderStreams, SoundThroughTheStandardStreams) {
  const TStreamCase& c = GetParam();
  TTempDir dir;
  const auto in = dir / "in.wav";
  WriteAudio(in, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, TestSignal(1, 44100, InputFrames));
  // Stays empty unless the row reads from a pipe. Being declared after dir, it is destroyed before
  // it, so the feeder is gone before the directory object that holds its fifo.
  std::optional<TPipeFeeder> feeder;
  TRunOptions options;
  options.PipedStdout = c.OutToPipe;
  if (c.InFromPipe) {
    feeder.emplace(dir / "fifo", FileBytes(in), 4096, std::chrono::milliseconds(0));
    options.Stdin = dir / "fifo";
  }
  std::vector<std::string> args{"render"};
  args.insert(args.end(), c.Args.begin(), c.Args.end());
  const TRunResult run = RunQuorvel(args, dir.Path(), options);
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_FALSE(std::filesystem::exists(dir / "-")) << "no file named -";

  // Args begins with IN and OUT in each row, with the options after them, so index 1 is the output
  // name.
  const bool toStdout = c.Args[1] == "-";
  std::filesystem::path written = dir / "out.wav";
  if (toStdout) {
    if (c.OutToPipe && (c.Format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV) {
      // A pipe cannot take the lengths back at the end: they say "to the end of the stream".
      ASSERT_GT(run.Out.size(), 44u);
      EXPECT_EQ(run.Out.substr(4, 4), std::string(4, '\xff')) << "RIFF length";
      // The chunk is searched for instead of read at a fixed place, because the float row comes
      // through here too and its header may be longer. The length follows the four letters of the
      // name.
      const auto data = run.Out.find("data");
      ASSERT_NE(data, std::string::npos);
      EXPECT_EQ(run.Out.substr(data + 4, 4), std::string(4, '\xff')) << "data length";
    }
    written = dir / "stdout.bin";
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // ReadAudio opens the file.
    std::ofstream(written, std::ios::binary) << run.Out;
    EXPECT_NE(run.Err.find(" -> -: 10000 frames"), std::string::npos) << "summary: " << run.Err;
  } else {
    EXPECT_NE(run.Out.find("- -> out.wav: 10000 frames"), std::string::npos) << run.Out;
  }
  const TAudio out = ReadAudio(written);
  EXPECT_EQ(out.Format & (SF_FORMAT_TYPEMASK | SF_FORMAT_SUBMASK), c.Format);
  // Also guards the subtraction below, which would give a negative tail for a short file.
  ASSERT_GE(out.Frames(), InputFrames);
  // A 16-bit input goes through the effect's 16-bit processing only into 16-bit samples.
  ExpectSamplesEqual(
      out.Samples,
      ReferenceRender(in, {.Params = Defaults(),
                           .TailFrames = out.Frames() - InputFrames,
                           .Float = (c.Format & SF_FORMAT_SUBMASK) != SF_FORMAT_PCM_16}),
      0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderStreams,
    testing::Values(
        TStreamCase{
            "PipeInToFile", {"-", "out.wav"}, true, false, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        TStreamCase{"WavIntoAPipe", {"in.wav", "-"}, false, true, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        TStreamCase{
            "WavIntoAFile", {"in.wav", "-"}, false, false, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        TStreamCase{"AuIntoAPipe",
                    {"in.wav", "-", "--type", "au"},
                    false,
                    true,
                    SF_FORMAT_AU | SF_FORMAT_PCM_16},
        TStreamCase{"FlacIntoAPipe",
                    {"in.wav", "-", "-t", "flac"},
                    false,
                    true,
                    SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        TStreamCase{"PipeToPipeAsFloat",
                    {"-", "-", "--format", "float"},
                    true,
                    true,
                    SF_FORMAT_WAV | SF_FORMAT_FLOAT}),
    [](const testing::TestParamInfo<TStreamCase>& info) { return info.param.Name; });

// What other programs make of quorvel's standard output, read from a pipe as people write it:
// they guess the type from their first read, and a FLAC stream must pass `flac -t` although its
// summary could not be rewritten. Each gives the samples of the same render into a file.
struct TPipelineCase {
  const char* Name;
  const char* Script;   // $QUORVEL renders in.wav (24-bit stereo, 2 s) into the pipe
  const char* Decoded;  // the file the pipeline leaves, read back
};

void PrintTo(const TPipelineCase& c, std::ostream* os) { *os << c.Name; }

class RenderIntoPipes : public testing::TestWithParam<TPipelineCase> {};

TEST_P(RenderIntoPipes, OtherToolsReadTheStream) {
  const TPipelineCase& c = GetParam();
  TTempDir dir;
  WriteAudio(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 44100,
             TestSignal(2, 44100, 88200));
  const TRunResult reference = RunQuorvel({"-q", "render", "in.wav", "ref.wav"}, dir.Path());
  ASSERT_EQ(reference.ExitCode, 0) << reference.Err;
  const TRunResult run = RunShell(c.Script, dir.Path());
  ASSERT_EQ(run.ExitCode, 0) << c.Script << "\n" << run.Err;
  EXPECT_EQ(run.Err.find("FAIL"), std::string::npos) << run.Err;
  const TAudio expected = ReadAudio(dir / "ref.wav");
  const TAudio decoded = ReadAudio(dir / c.Decoded);
  EXPECT_EQ(decoded.Channels, 2);
  ExpectSamplesEqual(decoded.Samples, expected.Samples, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, RenderIntoPipes,
    testing::Values(
        TPipelineCase{"SoxGuessesWav", "$QUORVEL -q render in.wav - | sox - out.flac", "out.flac"},
        TPipelineCase{"SoxReadsAu", "$QUORVEL -q render in.wav - -t au | sox -t au - out.wav",
                      "out.wav"},
        TPipelineCase{"FlacTestsTheStream",
                      "$QUORVEL -q render in.wav - --type flac | cat > p.flac && flac -s -t p.flac",
                      "p.flac"},
        TPipelineCase{"FlacDecodesThePipe",
                      "$QUORVEL -q render in.wav - --type flac | flac -s -d -o out.wav -",
                      "out.wav"}),
    [](const testing::TestParamInfo<TPipelineCase>& info) { return info.param.Name; });

// Lossy streams, read back by libsndfile: the length a decoder finds.
TEST(RenderIntoPipes, LossyStreamsKeepTheirLength) {
  TTempDir dir;
  WriteAudio(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000,
             TestSignal(1, 48000, 96000));
  for (const char* type : {"ogg", "mp3"}) {
    const TRunResult run =
        RunShell(std::string("$QUORVEL -q render in.wav - --tail 0 -t ") + type + " > p." + type,
                 dir.Path());
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const TRunResult piped = RunShell(
        std::string("$QUORVEL -q render in.wav - --tail 0 -t ") + type + " | cat > q." + type,
        dir.Path());
    ASSERT_EQ(piped.ExitCode, 0) << piped.Err;
    const TAudio file = ReadAudio(dir / (std::string("p.") + type));
    const TAudio pipe = ReadAudio(dir / (std::string("q.") + type));
    EXPECT_NEAR(double(pipe.Frames()), 96000.0, 2400.0) << type;
    EXPECT_NEAR(double(pipe.Frames()), double(file.Frames()), 2400.0) << type;
  }
}

TEST(RenderStreamRefusals, WhatAPipeOrATerminalCannotTake) {
  TTempDir dir;
  WriteAudio(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100,
             TestSignal(1, 44100, 1000));
  const TRunResult caf = RunQuorvel({"render", "in.wav", "-", "--type", "caf"}, dir.Path(),
                                    {.MaxFileBytes = 0, .Stdin = {}, .PipedStdout = true});
  EXPECT_NE(caf.ExitCode, 0);
  // Not one byte may reach the pipe, so the refusal has to come before a header is written.
  EXPECT_EQ(caf.Out, "");
  EXPECT_NE(caf.Err.find("cannot be streamed into a pipe"), std::string::npos) << caf.Err;

  // The same command succeeds with a pipe or a file behind standard output; on a terminal it has
  // to fail. The message is looked for in Out here, where the piped run above uses Err.
  const TRunResult terminal = RunQuorvelOnTerminal({"render", "in.wav", "-"}, dir.Path());
  EXPECT_NE(terminal.ExitCode, 0);
  EXPECT_NE(terminal.Out.find("standard output is a terminal"), std::string::npos) << terminal.Out;
}

}  // namespace
}  // namespace quorvel::test
