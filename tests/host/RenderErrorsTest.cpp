// What quorvel render does with bad input: one line naming the problem, a non-zero status, and
// nothing left behind in the output folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <thread>

#include "tests/host/HostTestSupport.h"

namespace quorvel::test {
namespace {

// The stream is a temporary, closed at the end of the statement, so the text is on disk before a
// quorvel process can look for it. Opening it truncates, so a file already at the path is
// replaced.
void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path) << text;
}

// The rate goes both into the header and into the signal, so the partials keep their pitch at odd
// rates such as 1000 or 768000 Hz. The default 4000 frames are about 0.09 s at 44100 Hz, enough
// where the render is to be refused.
void Mono16(const std::filesystem::path& path, int rate = 44100, std::int64_t frames = 4000) {
  WriteAudio(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, rate, TestSignal(1, rate, frames));
}

// Shared by the table cases and the write failure test. The ASSERT leaves only this helper, not
// the calling test, so a caller's check of the folder still runs after a failure here.
void ExpectOneLine(const TRunResult& run, const std::string& mentions) {
  EXPECT_NE(run.ExitCode, 0);
  EXPECT_NE(run.Err.find(mentions), std::string::npos) << run.Err;
  // Must come before the newline check: with empty text, find gives npos and size() - 1 wraps
  // round to the same value, so silence would pass as one line.
  ASSERT_FALSE(run.Err.empty());
  // The first newline has to be the last character: "bad\n" has size 4 and its newline at 3. A
  // second line or a missing final newline both fail.
  EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << "exactly one line: " << run.Err;
}

// One row of the table. Args follow the word render and are resolved in the temporary folder,
// which Prepare has filled; Mentions is a part of standard error, not the whole line. Name becomes
// the test's suffix, so it has to be unique and made of letters, digits or underscores.
struct TErrorCase {
  const char* Name;
  std::function<void(const TTempDir&)> Prepare;
  std::vector<std::string> Args;
  const char* Mentions;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const TErrorCase& c, std::ostream* os) { *os << c.Name; }

class RenderErrors : public testing::TestWithParam<TErrorCase> {};

TEST_P(RenderErrors, OneLineNonZeroAndNoOutput) {
  const TErrorCase& c = GetParam();
  TTempDir dir;
  c.Prepare(dir);
  // Taken after Prepare, so the case's own inputs and folders count as expected and only what the
  // render adds or removes makes a difference.
  const auto before = dir.Entries();
  std::vector<std::string> args{"render"};
  args.insert(args.end(), c.Args.begin(), c.Args.end());
  ExpectOneLine(RunQuorvel(args, dir.Path()), c.Mentions);
  EXPECT_EQ(dir.Entries(), before);
}

// Nothing is for the case where the input itself is absent. OneInput gives a valid in.wav, so that
// the refusal can come only from the arguments or the output path.
const auto Nothing = [](const TTempDir&) {};
const auto OneInput = [](const TTempDir& d) { Mono16(d / "in.wav"); };

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderErrors,
    testing::Values(
        TErrorCase{"MissingFile", Nothing, {"nothere.wav", "out.wav"}, "nothere.wav: no such file"},
        TErrorCase{"Folder",
                   [](const TTempDir& d) { std::filesystem::create_directory(d / "dir"); },
                   {"dir", "out.wav"},
                   "dir: is a folder"},
        TErrorCase{"NotAudio",
                   [](const TTempDir& d) { WriteText(d / "notes.wav", "just text\n"); },
                   {"notes.wav", "out.wav"},
                   "notes.wav: not an audio file"},
        TErrorCase{"ThreeChannels",
                   [](const TTempDir& d) {
                     // The channel count is given twice and must agree: TestSignal makes 3 x 1000
                     // interleaved samples, which the header then describes as 1000 frames of
                     // three channels.
                     WriteAudio(d / "three.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 44100,
                                TestSignal(3, 44100, 1000));
                   },
                   {"three.wav", "out.wav"},
                   "three.wav: 3 channels refused by the effect"},
        TErrorCase{"RateBeyondTheDelayLines",
                   [](const TTempDir& d) { Mono16(d / "fast.wav", 768000, 2000); },
                   {"fast.wav", "out.wav"},
                   "fast.wav: sample rate 768000 Hz refused"},
        TErrorCase{"RateTooLow",
                   [](const TTempDir& d) { Mono16(d / "slow.wav", 1000, 500); },
                   {"slow.wav", "out.wav"},
                   "slow.wav: sample rate 1000 Hz refused"},
        TErrorCase{"UnknownParameter",
                   OneInput,
                   {"in.wav", "out.wav", "--set", "volume=1"},
                   "unknown parameter 'volume'"},
        TErrorCase{"UnparsableValue",
                   OneInput,
                   {"in.wav", "out.wav", "--set", "rate=fast"},
                   "cannot read 'fast' as a value for rate"},
        TErrorCase{"UnknownPreset",
                   OneInput,
                   {"in.wav", "out.wav", "--preset", "spacey"},
                   "unknown preset 'spacey'"},
        TErrorCase{"OutIsIn", OneInput, {"in.wav", "in.wav"}, "in.wav: is the input file"},
        TErrorCase{"OutIsInSpelledOtherwise",
                   OneInput,
                   {"in.wav", "./sub/../in.wav"},
                   "is the input file"},
        TErrorCase{"OutDirHoldsTheInput",
                   OneInput,
                   {"in.wav", "--out-dir", "."},
                   "in.wav: is the input file"},
        TErrorCase{"TwoInputsOneOutput",
                   [](const TTempDir& d) {
                     // Two different inputs with the same file name: under --out-dir both would
                     // become in.wav in folder z, so the second would overwrite the first.
                     std::filesystem::create_directory(d / "x");
                     std::filesystem::create_directory(d / "y");
                     Mono16(d / "x" / "in.wav");
                     Mono16(d / "y" / "in.wav");
                   },
                   {"x/in.wav", "y/in.wav", "--out-dir", "x/../z"},
                   "would be written by two inputs"},
        TErrorCase{"OutIsAFolder",
                   [](const TTempDir& d) {
                     // The input is valid, which leaves the existing folder at the output path as
                     // the one thing to refuse.
                     Mono16(d / "in.wav");
                     std::filesystem::create_directory(d / "renders");
                   },
                   {"in.wav", "renders"},
                   "renders: is a folder"},
        TErrorCase{"NoSuchOutputFolder",
                   OneInput,
                   {"in.wav", "missing/out.wav"},
                   "missing/out.wav: cannot create"},
        TErrorCase{"FlacCannotHoldFloat",
                   OneInput,
                   {"in.wav", "out.flac", "--format", "float"},
                   "out.flac: FLAC"},
        TErrorCase{"UnknownSampleFormat",
                   OneInput,
                   {"in.wav", "out.wav", "--format", "pcm12"},
                   "unknown sample format 'pcm12'"},
        TErrorCase{"JpgIsNoAudioType",
                   OneInput,
                   {"in.wav", "out.jpg"},
                   "out.jpg: the extension .jpg names no audio file type"},
        TErrorCase{"NoExtension", OneInput, {"in.wav", "take"}, "take: no extension"},
        TErrorCase{"Mp3HasItsOwnCodec",
                   OneInput,
                   {"in.wav", "out.mp3", "--format", "float"},
                   "out.mp3: mp3 is coded by its own codec, which --format does not choose"},
        TErrorCase{"OpusHasItsOwnCodec",
                   OneInput,
                   {"in.wav", "out.opus", "--format", "float"},
                   "out.opus: opus is coded by its own codec, which --format does not choose"},
        TErrorCase{"UnknownType",
                   OneInput,
                   {"in.wav", "out.wav", "--type", "mp4"},
                   "unknown file type 'mp4'"},
        TErrorCase{"TypeContradictsTheExtension",
                   OneInput,
                   {"in.wav", "out.wav", "--type", "mp3"},
                   "out.wav: the extension .wav names another file type than --type"},
        TErrorCase{"StandardInputWithOutDir",
                   OneInput,
                   {"-", "--out-dir", "."},
                   "-: standard input has no file name for --out-dir"},
        TErrorCase{"UnknownInputChannel",
                   OneInput,
                   {"in.wav", "out.wav", "--input-channel", "middle"},
                   "--input-channel middle: unknown (known: mix, left, right)"},
        TErrorCase{"NegativeTail",
                   OneInput,
                   {"in.wav", "out.wav", "--tail", "-1"},
                   "--tail -1: beyond 0 to 3600 s"},
        // The options' own mistakes are named for what they are.
        TErrorCase{"TailInAUnitItDoesNotTake",
                   OneInput,
                   {"in.wav", "out.wav", "--tail", "2min"},
                   "--tail 2min: give a number, bare or in s or ms (0 to 3600 s)"},
        TErrorCase{"GainBeyondItsRange",
                   OneInput,
                   {"in.wav", "out.wav", "--gain", "70dB"},
                   "--gain 70dB: beyond -120 to 60 dB"},
        TErrorCase{"LongOptionAfterOneDash",
                   OneInput,
                   {"in.wav", "out.wav", "-set", "mix=50%"},
                   "unknown option -set: did you mean --set?"},
        TErrorCase{"TwoPresets",
                   OneInput,
                   {"in.wav", "out.wav", "--preset", "jet-flanger", "--preset", "wide-dual"},
                   "--preset given 2 times (jet-flanger, wide-dual): settings start from one "
                   "preset; change its values with --set"},
        TErrorCase{"BareNumberForAUnit",
                   OneInput,
                   {"in.wav", "out.wav", "--set", "rate=1"},
                   "rate=1 needs a unit: did you mean rate=1Hz?"},
        TErrorCase{"WrongArgumentCount", OneInput, {"in.wav"}, "render takes IN OUT"},
        TErrorCase{"BadBufferSize", OneInput, {"in.wav", "out.wav", "--buffer", "0"}, "--buffer"}),
    [](const testing::TestParamInfo<TErrorCase>& info) { return info.param.Name; });

// The limit of 65536 bytes is met after roughly 16000 of the 88200 frames, at 4 bytes per stereo
// frame. Exceeding it raises SIGXFSZ, which by default kills the process without a word, so the
// expected message also shows that the failed write came back as an ordinary error.
TEST(RenderFailure, WriteFailingHalfwayLeavesNoFile) {
  TTempDir dir;
  Mono16(dir / "in.wav", 44100, 88200);  // 2 s; the stereo output needs about 350 kB
  const auto before = dir.Entries();
  const TRunResult run = RunQuorvel({"render", "in.wav", "out.wav"}, dir.Path(),
                                    {.MaxFileBytes = 64 * 1024, .Stdin = {}});
  ExpectOneLine(run, "out.wav: writing failed");
  EXPECT_EQ(dir.Entries(), before) << "neither out.wav nor its temporary file";
}

TEST(RenderFailure, AnExistingOutputSurvivesAFailedRender) {
  TTempDir dir;
  Mono16(dir / "in.wav", 44100, 88200);
  // Text rather than audio, so the final comparison notices if the render so much as truncates the
  // old file before it has a complete new one.
  WriteText(dir / "out.wav", "previous result");
  const TRunResult run = RunQuorvel({"render", "in.wav", "out.wav"}, dir.Path(),
                                    {.MaxFileBytes = 64 * 1024, .Stdin = {}});
  EXPECT_NE(run.ExitCode, 0);
  std::ifstream kept(dir / "out.wav");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "previous result");
}

TEST(RenderFailure, InterruptedRenderLeavesNoFile) {
  // The input comes through a pipe that stalls part-way, so the render is caught mid-write.
  TTempDir source;
  // A minute of mono is about 5.3 MB, of which the feeder lets through 400000 bytes, some 4.5 s.
  // It lies in a folder of its own to keep it out of the listing checked at the end.
  Mono16(source / "long.wav", 44100, 44100 * 60);
  TTempDir dir;
  // Declared before the process and so destroyed after it: quorvel is gone by the time the
  // destructor releases the remaining bytes and joins the thread.
  TPipeFeeder feeder(dir / "in.wav", FileBytes(source / "long.wav"), 65536,
                     std::chrono::milliseconds(0), 400000);
  TRunningQuorvel quorvel({"render", "in.wav", "out.wav"}, dir.Path());

  // rfind with position 0 can match only at the start, so this is a prefix test. The leading dot
  // tells the temporary file from a finished out.wav.
  auto writing = [&] {
    for (const auto& name : dir.Entries()) {
      if (name.rfind(".out.wav.", 0) == 0) return true;
    }
    return false;
  };
  // Polling ends as soon as the temporary file shows up; the 20 s bound only keeps a render that
  // never writes from hanging the test. A steady clock is unaffected by changes of the system
  // time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!writing() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // EXPECT rather than ASSERT, so that the process is still signalled and waited for when this
  // fails.
  EXPECT_TRUE(writing()) << "the render never started writing";
  quorvel.Signal(SIGTERM);
  const TRunResult run = quorvel.Wait();

  // SIGTERM is 15, so the code is 143. The stalled pipe keeps the render from finishing before the
  // signal arrives.
  EXPECT_EQ(run.ExitCode, 128 + SIGTERM);
  // The named pipe is itself an entry of the folder and stays; neither out.wav nor its temporary
  // file may.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"in.wav"});
}

// SIGKILL cannot be caught, so the dying process has no chance to tidy up and the removal falls to
// a later render in the same folder.
TEST(RenderFailure, AKilledRendersTemporaryFileIsRemovedByTheNextRender) {
  TTempDir source;
  Mono16(source / "long.wav", 44100, 44100 * 60);
  TTempDir dir;
  Mono16(dir / "short.wav");
  {
    // The inner scope ends both the process and the feeder thread before the pipe is removed and
    // the second render starts.
    TPipeFeeder feeder(dir / "in.wav", FileBytes(source / "long.wav"), 65536,
                       std::chrono::milliseconds(0), 400000);
    TRunningQuorvel quorvel({"render", "in.wav", "out.wav"}, dir.Path());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto parts = [&] {
      std::vector<std::string> found;
      for (const auto& name : dir.Entries()) {
        if (name.rfind(".out.wav.part-", 0) == 0) found.push_back(name);
      }
      return found;
    };
    while (parts().empty() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    quorvel.Signal(SIGKILL);
    // Waiting also reaps the child, so its process id no longer belongs to a running process when
    // the next render meets the leftover.
    EXPECT_EQ(quorvel.Wait().ExitCode, 128 + SIGKILL);
    ASSERT_EQ(parts().size(), 1u) << "a killed process leaves its temporary file";
  }
  std::filesystem::remove(dir / "in.wav");
  // One of a process still running (this one), and a file that only looks similar.
  const std::string live = ".other.wav.part-" + std::to_string(getpid()) + "-0";
  WriteText(dir / live, "being written");
  WriteText(dir / ".notes.part", "not ours");

  // The output is next.wav while the leftover belongs to out.wav, so the clean-up must reach
  // beyond temporary files of the name being written.
  const TRunResult run = RunQuorvel({"render", "short.wav", "next.wav"}, dir.Path());
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  // An exact list in byte order, where the dot sorts before letters: the killed render's file is
  // gone, and both decoys are still there.
  EXPECT_EQ(dir.Entries(),
            (std::vector<std::string>{".notes.part", live, "next.wav", "short.wav"}));
}

}  // namespace
}  // namespace quorvel::test
