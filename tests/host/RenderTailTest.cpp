// The tail: after the input, the delayed taps and the feedback ring out until the output has
// stayed below -90 dBFS for the longest delay in use, or for as long as --tail says.
#include <gtest/gtest.h>

#include <cmath>

#include "effect/ParameterMapping.h"
#include "tests/host/HostTestSupport.h"

namespace quorvel::test {
namespace {

constexpr std::int64_t InputFrames = 20000;
constexpr int Rate = 44100;

// How far back the taps reach with these parameters, and one more sample for interpolation.
std::int64_t DelayInUse(const std::vector<float>& params) {
  return mapping::DelayOffsetSamples(params[piDelay], Rate) +
         mapping::DepthSamples(params[piDepth], Rate, mapping::LFOPeriodSeconds(params[piRate])) +
         1;
}

struct TTailCase {
  const char* Name;
  std::vector<std::string> Args;
  std::vector<float> Params;
  std::int64_t TailFrames;  // -1: until quiet
};

void PrintTo(const TTailCase& c, std::ostream* os) { *os << c.Name; }

class RenderTail : public testing::TestWithParam<TTailCase> {};

TEST_P(RenderTail, LengthAndContent) {
  const TTailCase& c = GetParam();
  TTempDir dir;
  WriteAudio(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, Rate,
             TestSignal(1, Rate, InputFrames));
  std::vector<std::string> args{"render", "in.wav", "out.wav"};
  args.insert(args.end(), c.Args.begin(), c.Args.end());
  const TRunResult run = RunQuorvel(args, dir.Path());
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const TAudio out = ReadAudio(dir / "out.wav");

  if (c.TailFrames >= 0) {
    EXPECT_EQ(out.Frames(), InputFrames + c.TailFrames);
  } else {
    // It ends as soon as the output has been quiet for the longest delay after the input.
    const double quiet = std::pow(10.0, -90.0 / 20);
    std::int64_t lastLoud = -1;
    for (std::int64_t i = 0; i < out.Frames(); ++i) {
      if (std::fabs(out.Samples[2 * i]) >= quiet || std::fabs(out.Samples[2 * i + 1]) >= quiet) {
        lastLoud = i;
      }
    }
    EXPECT_GT(lastLoud, InputFrames) << "the taps ring on past the input";
    EXPECT_EQ(out.Frames(), std::max(lastLoud + 1, InputFrames) + DelayInUse(c.Params));
  }
  ExpectSamplesEqual(out.Samples,
                     ReferenceRender(dir / "in.wav", {c.Params, 4096, out.Frames() - InputFrames}),
                     0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderTail,
    testing::Values(TTailCase{"UntilQuietByDefault", {}, Defaults(), -1},
                    TTailCase{"LongFeedbackRingsLonger",
                              {"--set", "feedback=90%,delay=20ms"},
                              With(Defaults(), {{piFeedback, 0.9f}, {piDelay, 1.0f}}),
                              -1},
                    TTailCase{"NoneAsked", {"--tail", "0"}, Defaults(), 0},
                    TTailCase{"SecondsAsked", {"--tail", "0.25"}, Defaults(), Rate / 4}),
    [](const testing::TestParamInfo<TTailCase>& info) { return info.param.Name; });

TEST(RenderTailLimit, EndlessFeedbackStopsAtThirtySecondsAndSaysSo) {
  TTempDir dir;
  WriteAudio(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 8000, TestSignal(1, 8000, 4000));
  const TRunResult run =
      RunQuorvel({"render", "in.wav", "out.wav", "--set",
                  "feedback=100%,bass-mode=off,lo-fi=on,delay=20ms,depth=100%,rate=0.1Hz"},
                 dir.Path());
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(ReadAudio(dir / "out.wav").Frames(), 4000 + 30 * 8000);
  EXPECT_NE(run.Out.find("the tail was cut at 30 s"), std::string::npos) << run.Out;
}

}  // namespace
}  // namespace quorvel::test
