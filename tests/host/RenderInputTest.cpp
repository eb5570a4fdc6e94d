// What quorvel render makes of its input: both sides of a stereo file, and a word about samples
// that are not numbers and files that end before their header says.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "tests/host/HostTestSupport.h"

namespace quorvel::test {
namespace {

// With a silent left side the mix (0+R)/2 is half of the right channel, the left alone is 0 and
// the right alone is R, which gives the shares 0.5, 0 and 1.
struct TChannelCase {
  const char* Name;
  std::vector<std::string> Args;
  double RightShare;  // of the right channel in what the effect is fed; the left is silent
  const char* Says;
};

void PrintTo(const TChannelCase& c, std::ostream* os) { *os << c.Name; }

class RenderInputChannel : public testing::TestWithParam<TChannelCase> {};

// The stereo file is rendered by quorvel, and a mono file holding what the effect should have been
// fed goes through the reference render. Both must agree exactly.
TEST_P(RenderInputChannel, StereoIsFedAsTheMixOrOneSide) {
  const TChannelCase& c = GetParam();
  TTempDir dir;
  constexpr std::int64_t Frames = 8000;
  // Even 16-bit steps on the right, so that half of them is exact.
  const auto right = TestSignal(1, 44100, Frames);
  std::vector<std::int16_t> stereo, fed;
  for (const double r : right) {
    // For r = 0.3 this gives 2 * 4915 = 9830, whose half, 4915, is again a whole 16-bit value. The
    // cast two lines down therefore drops nothing for any of the three shares.
    const auto even = static_cast<std::int16_t>(2 * std::lround(r * 16384));
    stereo.insert(stereo.end(), {0, even});
    fed.push_back(static_cast<std::int16_t>(even * c.RightShare));
  }
  WritePcm16(dir / "in.wav", 2, 44100, stereo);
  WritePcm16(dir / "fed.wav", 1, 44100, fed);

  std::vector<std::string> args{"render", "in.wav", "out.wav"};
  args.insert(args.end(), c.Args.begin(), c.Args.end());
  const TRunResult run = RunQuorvel(args, dir.Path());
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_NE(run.Out.find(c.Says), std::string::npos) << run.Out;
  const TAudio out = ReadAudio(dir / "out.wav");
  // The output may run on past the input, and the reference is asked for the same number of extra
  // frames. This check keeps that difference from going negative.
  ASSERT_GE(out.Frames(), Frames);
  ExpectSamplesEqual(
      out.Samples, ReferenceRender(dir / "fed.wav", {Defaults(), 4096, out.Frames() - Frames}), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, RenderInputChannel,
    testing::Values(
        TChannelCase{"MixByDefault", {}, 0.5, "stereo, fed to the effect as the mix (L+R)/2"},
        TChannelCase{"Mix", {"--input-channel", "mix"}, 0.5, "as the mix (L+R)/2"},
        TChannelCase{
            "Left", {"--input-channel", "left"}, 0.0, "stereo, its left channel fed to the effect"},
        TChannelCase{"Right",
                     {"--input-channel", "right"},
                     1.0,
                     "stereo, its right channel fed to the effect"}),
    [](const testing::TestParamInfo<TChannelCase>& info) { return info.param.Name; });

// Counts overlapping matches too, as the search resumes one character after each hit.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Only the end of the file is cut off; the header keeps announcing the original length. A failure
// throws and so fails the test.
void Truncate(const std::filesystem::path& path, std::uintmax_t bytes) {
  std::filesystem::resize_file(path, bytes);
}

struct TDamageCase {
  const char* Name;
  std::function<void(const TTempDir&)> Prepare;  // writes in.wav (or the fifo source)
  bool ThroughAPipe;
  const char* Says;
};

void PrintTo(const TDamageCase& c, std::ostream* os) { *os << c.Name; }

class RenderDamagedInput : public testing::TestWithParam<TDamageCase> {};

// Damage is reported but is no error: the status stays 0, the output is written, and the notice
// appears exactly once however many samples or reads it concerns.
TEST_P(RenderDamagedInput, RendersAndSaysSoOnce) {
  const TDamageCase& c = GetParam();
  TTempDir source, dir;
  c.Prepare(source);
  // Declared outside the if, so that the feeder lives until quorvel has finished reading.
  std::optional<TPipeFeeder> feeder;
  std::filesystem::path in = source / "in.wav";
  if (c.ThroughAPipe) {
    // The bytes are taken from the source file before in is pointed at the pipe. A pipe has no
    // size to ask for, so the early end shows only when the data stops.
    feeder.emplace(dir / "in.wav", FileBytes(in), 4096, std::chrono::milliseconds(0));
    in = dir / "in.wav";
  }
  const TRunResult run = RunQuorvel({"render", in.string(), "out.wav"}, dir.Path());
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(Count(run.Out, c.Says), 1u) << run.Out;
  EXPECT_TRUE(std::filesystem::exists(dir / "out.wav"));
}

// Keeps the 44-byte header and 4000 frames of 2 bytes, 8044 of 20044 bytes. 4000 / 44100 is
// 0.0907, hence the 0.09 s in the message.
const auto CutWav = [](const TTempDir& d) {
  WriteAudio(d / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, TestSignal(1, 44100, 10000));
  Truncate(d / "in.wav", 44 + 2 * 4000);
};

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderDamagedInput,
    testing::Values(
        TDamageCase{"NanAndInfinity",
                    [](const TTempDir& d) {
                      // A float file is needed because PCM cannot hold NaN or infinity. The three
                      // bad samples are spread over two places, so the total of 3 and the first
                      // frame, 1000, are checked separately.
                      auto samples = TestSignal(1, 44100, 5000);
                      samples[1000] = std::numeric_limits<double>::quiet_NaN();
                      samples[1001] = HUGE_VAL;
                      samples[3000] = -HUGE_VAL;
                      WriteAudio(d / "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100, samples);
                    },
                    false, "3 input samples were NaN or infinite (the first in frame 1000)"},
        TDamageCase{"CutWav", CutWav, false,
                    "the input ends early, after 4000 of the 10000 frames its header announces "
                    "(at 0.09 s)"},
        TDamageCase{"CutWavThroughAPipe", CutWav, true,
                    "the input ends early, after 4000 of the 10000 frames"},
        TDamageCase{"CutStereoAiff",
                    [](const TTempDir& d) {
                      WriteAudio(d / "in.wav", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2, 44100,
                                 TestSignal(2, 44100, 6000));
                      // A stereo frame of 24-bit samples takes 6 bytes, so 1000 of the 6000 frames
                      // go. Counting from the end avoids relying on the size of the AIFF header.
                      Truncate(d / "in.wav", std::filesystem::file_size(d / "in.wav") - 6 * 1000);
                    },
                    false, "after 5000 of the 6000 frames"},
        TDamageCase{"CutFlac",
                    [](const TTempDir& d) {
                      WriteAudio(d / "in.wav", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 44100,
                                 TestSignal(1, 44100, 30000));
                      // FLAC is compressed, so half the bytes do not correspond to a known number
                      // of frames; the expected text leaves out how many were read.
                      Truncate(d / "in.wav", std::filesystem::file_size(d / "in.wav") / 2);
                    },
                    false, " of the 30000 frames its header announces"}),
    [](const testing::TestParamInfo<TDamageCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace quorvel::test
