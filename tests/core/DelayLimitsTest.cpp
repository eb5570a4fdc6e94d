// How far the taps reach, and the rates the engine can run at.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "core/DelayLimits.h"
#include "effect/ChorusEngine.h"

namespace {

TEST(DelayLimits, TheHighestRateIsTheLastWhoseLongestDelayFitsTheLines) {
  const std::int32_t top = delays::MaxSampleRate();
  EXPECT_LT(delays::LongestDelayFrames(top), TChorusEngine::DelayLineLength);
  EXPECT_GE(delays::LongestDelayFrames(top + 1), TChorusEngine::DelayLineLength);
  EXPECT_GT(top, 192000);  // the studio rates all run
}

TEST(DelayLimits, TheDelayInUseIsTheLongestAtTheSlowestFullSweep) {
  std::array<float, QuorvelParamCount> values{};
  values[piDelay] = 1.0f;
  values[piDepth] = 1.0f;
  values[piRate] = 0.0f;
  EXPECT_EQ(delays::DelayInUseFrames(values, 48000), delays::LongestDelayFrames(48000));
  values[piDepth] = 0.0f;
  values[piDelay] = 0.0f;
  // No delay and no sweep still reads one sample back, and one beyond for the interpolation.
  EXPECT_EQ(delays::DelayInUseFrames(values, 48000), 2);
}

TEST(DelayLimits, AStreamRunsAtTheNearestWholeRateItsLinesHold) {
  struct TCase {
    double Host;
    std::optional<std::int32_t> Stream;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const TCase cases[] = {{44100.4, 44100},
                         {47999.6, 48000},
                         {1.0, 1},
                         {0.0, std::nullopt},
                         {-48000, std::nullopt},
                         {nan, std::nullopt},
                         {1e12, std::nullopt},
                         {double(delays::MaxSampleRate()), delays::MaxSampleRate()},
                         {double(delays::MaxSampleRate()) + 1, std::nullopt}};
  for (const TCase& c : cases) EXPECT_EQ(delays::StreamRate(c.Host), c.Stream) << c.Host;
}

}  // namespace
