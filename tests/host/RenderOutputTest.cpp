// What quorvel render writes: the effect's samples in the file's own sample type at the asked
// gain, a summary whose peaks are those of the file, and the container the name asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/host/HostTestSupport.h"

namespace quorvel::test {
namespace {

struct TSampleCase {
  const char* Name;
  int InSubtype;
  double Level;  // of the test signal; above 1 in a float file drives the output past full scale
  std::vector<std::string> Args;
  int OutSubtype;
  double Gain;  // linear, as the --gain in Args
};

void PrintTo(const TSampleCase& c, std::ostream* os) { *os << c.Name; }

// The largest value an integer file holds, and its step; a float file has no ceiling.
struct TScale {
  double Bottom, Top, Step;
};
TScale ScaleOf(int subtype) {
  switch (subtype) {
    case SF_FORMAT_PCM_16:
      return {-1.0, 1.0 - 1.0 / 32768, 1.0 / 32768};
    case SF_FORMAT_PCM_24:
      return {-1.0, 1.0 - 1.0 / (1 << 23), 1.0 / (1 << 23)};
    case SF_FORMAT_PCM_32:
      return {-1.0, 1.0 - 1.0 / 2147483648.0, 1.0 / 2147483648.0};
    default:
      return {-HUGE_VAL, HUGE_VAL, 0};
  }
}

class RenderSamples : public testing::TestWithParam<TSampleCase> {};

TEST_P(RenderSamples, FileHoldsTheEffectsOutputAndTheSummaryItsPeak) {
  const TSampleCase& c = GetParam();
  TTempDir dir;
  auto signal = TestSignal(1, 44100, 12000);
  for (auto& s : signal) s *= c.Level;
  WriteAudio(dir / "in.wav", SF_FORMAT_WAV | c.InSubtype, 1, 44100, signal);
  std::vector<std::string> args{"render", "in.wav", "out.wav"};
  args.insert(args.end(), c.Args.begin(), c.Args.end());
  const TRunResult run = RunQuorvel(args, dir.Path());
  ASSERT_EQ(run.ExitCode, 0) << run.Err;

  const TAudio out = ReadAudio(dir / "out.wav");
  EXPECT_EQ(out.Format & SF_FORMAT_SUBMASK, c.OutSubtype);
  const TScale scale = ScaleOf(c.OutSubtype);
  auto expected = ReferenceRender(dir / "in.wav", {Defaults(), 4096, out.Frames() - 12000});
  for (auto& s : expected) s = std::clamp(s * c.Gain, scale.Bottom, scale.Top);
  // Rounding to the file's step, and float arithmetic for a gain.
  ExpectSamplesEqual(out.Samples, expected, scale.Step + (c.Gain != 1.0 ? 1e-6 : 0.0));
  EXPECT_EQ(SummaryPeaks(run.Out).Out, Dbfs(PeakOf(out.Samples))) << run.Out;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, RenderSamples,
    testing::Values(
        TSampleCase{
            "Pcm16ToFloat", SF_FORMAT_PCM_16, 0.9, {"--format", "float"}, SF_FORMAT_FLOAT, 1.0},
        TSampleCase{
            "Pcm16ToDouble", SF_FORMAT_PCM_16, 0.9, {"--format", "double"}, SF_FORMAT_DOUBLE, 1.0},
        TSampleCase{
            "Pcm16ToPcm24", SF_FORMAT_PCM_16, 0.9, {"--format", "pcm24"}, SF_FORMAT_PCM_24, 1.0},
        TSampleCase{"LoudFloatToPcm16Saturates",
                    SF_FORMAT_FLOAT,
                    1.6,
                    {"--format", "pcm16"},
                    SF_FORMAT_PCM_16,
                    1.0},
        TSampleCase{"LoudFloatStaysAboveFullScale", SF_FORMAT_FLOAT, 1.6, {}, SF_FORMAT_FLOAT, 1.0},
        TSampleCase{"Pcm16AtMinus6dB",
                    SF_FORMAT_PCM_16,
                    0.9,
                    {"--gain", "-6"},
                    SF_FORMAT_PCM_16,
                    std::pow(10.0, -6.0 / 20)},
        TSampleCase{"FloatToPcm32AtPlus3dB",
                    SF_FORMAT_FLOAT,
                    0.5,
                    {"--gain", "3", "--format", "pcm32"},
                    SF_FORMAT_PCM_32,
                    std::pow(10.0, 3.0 / 20)}),
    [](const testing::TestParamInfo<TSampleCase>& info) { return info.param.Name; });

TEST(RenderGain, TheClippingNoteNamesAGainThatAvoidsIt) {
  TTempDir dir;
  auto signal = TestSignal(1, 44100, 12000);
  for (auto& s : signal) s *= 1.6;
  WriteAudio(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100, signal);
  const TRunResult loud =
      RunQuorvel({"render", "in.wav", "loud.wav", "--format", "pcm16"}, dir.Path());
  ASSERT_EQ(loud.ExitCode, 0) << loud.Err;
  const auto at = loud.Out.find("reached full scale, --gain ");
  ASSERT_NE(at, std::string::npos) << loud.Out;
  const std::string gain = loud.Out.substr(at + 27, loud.Out.find(' ', at + 27) - at - 27);
  EXPECT_LT(std::stod(gain), 0) << loud.Out;

  const TRunResult fitted = RunQuorvel(
      {"render", "in.wav", "fitted.wav", "--format", "pcm16", "--gain", gain}, dir.Path());
  ASSERT_EQ(fitted.ExitCode, 0) << fitted.Err;
  EXPECT_EQ(fitted.Out.find("full scale"), std::string::npos) << fitted.Out;
  const double peak = PeakOf(ReadAudio(dir / "fitted.wav").Samples);
  EXPECT_LT(peak, 32767.0 / 32768);
  EXPECT_GT(peak, 0.95) << "not much more than needed";
}

struct TContainerCase {
  const char* Name;
  std::vector<std::string> Args;  // after IN
  const char* Written;
  int SampleRate;
  int Format;  // major and subtype read back
};

void PrintTo(const TContainerCase& c, std::ostream* os) { *os << c.Name; }

class RenderContainers : public testing::TestWithParam<TContainerCase> {};

TEST_P(RenderContainers, TheFileIsWhatItsNameSays) {
  const TContainerCase& c = GetParam();
  TTempDir dir;
  WriteAudio(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, c.SampleRate,
             TestSignal(1, c.SampleRate, c.SampleRate / 2));
  std::vector<std::string> args{"render", "in.wav"};
  args.insert(args.end(), c.Args.begin(), c.Args.end());
  const TRunResult run = RunQuorvel(args, dir.Path());
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const TAudio out = ReadAudio(dir / c.Written);
  EXPECT_EQ(out.Format & (SF_FORMAT_TYPEMASK | SF_FORMAT_SUBMASK), c.Format);
  EXPECT_EQ(out.Channels, 2);
  EXPECT_GT(out.Frames(), c.SampleRate / 2 - 2000) << "the whole input, give or take a codec";
  EXPECT_GT(PeakOf(out.Samples), 0.1) << "sound, not silence";
}

INSTANTIATE_TEST_SUITE_P(
    Names, RenderContainers,
    testing::Values(
        TContainerCase{
            "Mp3", {"out.mp3"}, "out.mp3", 44100, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
        TContainerCase{
            "OggVorbis", {"out.ogg"}, "out.ogg", 44100, SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        TContainerCase{"Opus", {"out.opus"}, "out.opus", 48000, SF_FORMAT_OGG | SF_FORMAT_OPUS},
        TContainerCase{
            "AuInCapitals", {"OUT.AU"}, "OUT.AU", 44100, SF_FORMAT_AU | SF_FORMAT_PCM_16},
        TContainerCase{"Caf", {"out.caf"}, "out.caf", 44100, SF_FORMAT_CAF | SF_FORMAT_PCM_16},
        TContainerCase{"AiffFloat",
                       {"out.aiff", "--format", "float"},
                       "out.aiff",
                       44100,
                       SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
        TContainerCase{"TypeWithoutExtension",
                       {"take", "--type", "flac"},
                       "take",
                       44100,
                       SF_FORMAT_FLAC | SF_FORMAT_PCM_16}),
    [](const testing::TestParamInfo<TContainerCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace quorvel::test
