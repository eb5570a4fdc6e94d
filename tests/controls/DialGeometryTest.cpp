#include "controls/DialGeometry.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <cstdint>

namespace {

const float kWedge = std::bit_cast<float>(std::uint32_t{0x3E124925});  // the knob's default 1/7

TEST(DialGeometry, ElevenTicksOfA104Knob) {
  const TPoint expected[] = {{39, 79}, {27, 69}, {22, 53}, {26, 38}, {37, 26}, {52, 22},
                             {67, 26}, {78, 38}, {82, 53}, {77, 69}, {65, 79}};
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(DialPoint(52, 52, 30, kWedge, 11, i, false), expected[i]);
  }
}

TEST(DialGeometry, TextAnchorsStretchOnlyHorizontally) {
  // A scale with no gap, five positions: position 1 is straight left, 2 straight up.
  const TPoint plainLeft = DialPoint(50, 50, 100, 0.0f, 5, 1.0, false);
  const TPoint textLeft = DialPoint(50, 50, 100, 0.0f, 5, 1.0, true);
  EXPECT_EQ(plainLeft, (TPoint{-50, 50}));
  EXPECT_EQ(textLeft, (TPoint{-53, 50}));
  const TPoint top = DialPoint(50, 50, 100, 0.0f, 5, 2.0, true);
  EXPECT_EQ(top, (TPoint{50, -50}));
}

TEST(DialGeometry, ASinglePositionSitsAtTheTop) {
  EXPECT_EQ(DialPoint(52, 52, 30, kWedge, 1, 0, false), (TPoint{52, 22}));
  EXPECT_EQ(DialPoint(52, 52, 39, kWedge, 1, 0, true), (TPoint{52, 13}));
}

TEST(DialGeometry, WholeSumIsRoundedWithTiesToEven) {
  // Half-pixel offsets: the whole coordinate goes to the even neighbour, not the offset alone.
  EXPECT_EQ(TurnPoint(10, 10, 3, 0.0f, 0.5f), (TPoint{12, 10}));  // 11.5 -> 12
  EXPECT_EQ(TurnPoint(11, 10, 3, 0.0f, 0.5f), (TPoint{12, 10}));  // 12.5 -> 12
}

struct PointerCase {
  const char* name;
  int x, y;
  float expected;
};

TEST(DialGeometry, PointerAnglesAndTheGap) {
  const PointerCase cases[] = {
      {"above", 52, 10, 0.5f},
      {"left", 10, 52, 0.208333313f},
      {"right", 90, 52, 0.791666627f},
      {"below", 52, 90, 0.0f},
      {"gap, right of straight down", 53, 90, 1.0f},
      {"gap, left of straight down", 51, 90, 0.0f},
      {"lower left, beyond the scale's start", 32, 112, 0.0f},
      {"above left, 45 degrees", 22, 22, 0.354166657f},
  };
  for (const PointerCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(PointToValue(52, 52, kWedge, c.x, c.y, 0.3f), c.expected, 1e-7);
  }
}

TEST(DialGeometry, CentreKeepsTheCurrentValue) {
  EXPECT_EQ(PointToValue(52, 52, kWedge, 52, 52, 0.37f), 0.37f);
  EXPECT_EQ(PointToValue(52, 52, kWedge, 52, 52, 1.5f, 5), 1.5f);  // not quantised either
}

TEST(DialGeometry, QuantisingSnapsWithTiesToTheEvenStep) {
  struct Case {
    const char* name;
    float wedge;
    int x, y, steps;
    float expected;
  };
  // With a half-turn gap the top is exactly value 0.5, a tie on scales of 2 and 4 steps.
  const Case cases[] = {
      {"2 steps, tie at 0.5 goes to index 0", 0.5f, 52, 10, 2, 0.0f},
      {"4 steps, tie at 1.5 goes to index 2", 0.5f, 52, 10, 4, 2.0f / 3.0f},
      {"3 steps, exact middle step", 0.5f, 52, 10, 3, 0.5f},
      {"5 steps, left of centre snaps to 0.25", kWedge, 10, 52, 5, 0.25f},
      {"5 steps, right of centre snaps to 0.75", kWedge, 90, 52, 5, 0.75f},
      {"one step leaves the value unquantised", kWedge, 10, 52, 1, 0.208333313f},
      {"no quantising", kWedge, 10, 52, 0, 0.208333313f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(PointToValue(52, 52, c.wedge, c.x, c.y, 0.0f, c.steps), c.expected);
  }
}

TEST(DialGeometry, QuantisedValuesAreAlwaysSteps) {
  for (int x = 0; x < 104; x += 3) {
    for (int y = 0; y < 104; y += 3) {
      const float v = PointToValue(52, 52, kWedge, x, y, 0.0f, 5);
      const float scaled = v * 4;
      EXPECT_EQ(scaled, static_cast<float>(static_cast<int>(scaled))) << x << "," << y;
      EXPECT_GE(v, 0.0f);
      EXPECT_LE(v, 1.0f);
    }
  }
}

TEST(DialGeometry, ValuePointsFollowTheScale) {
  // The dot runs on the same scale as ticks: its ends and its middle fall on the tick points.
  EXPECT_EQ(ValuePoint(52, 52, 30, kWedge, 0.0f), DialPoint(52, 52, 30, kWedge, 11, 0, false));
  EXPECT_EQ(ValuePoint(52, 52, 30, kWedge, 0.5f), DialPoint(52, 52, 30, kWedge, 11, 5, false));
  EXPECT_EQ(ValuePoint(52, 52, 30, kWedge, 1.0f), DialPoint(52, 52, 30, kWedge, 11, 10, false));
}

TEST(DialGeometry, ValuesOutsideTheRangeRunOnAroundTheCircle) {
  const TPoint end = ValuePoint(52, 52, 22, kWedge, 1.0f);
  const TPoint past = ValuePoint(52, 52, 22, kWedge, 1.1f);
  EXPECT_EQ(end, (TPoint{62, 72}));
  EXPECT_EQ(past, (TPoint{50, 74}));  // in the gap, just past straight down
  // One full turn more brings the dot back to where it was.
  const float turn = 1.0f / (1.0f - kWedge);
  EXPECT_EQ(ValuePoint(52, 52, 22, kWedge, 0.25f + turn), ValuePoint(52, 52, 22, kWedge, 0.25f));
  EXPECT_EQ(ValuePoint(52, 52, 22, kWedge, 0.25f - turn), ValuePoint(52, 52, 22, kWedge, 0.25f));
}

// Hosts can store any float in a parameter, and the effect shows it on its knob as it is.
TEST(DialGeometry, ValuesWithNoPlaceOnTheDialGiveAPointOnIt) {
  const TPoint minimum = ValuePoint(52, 52, 22, kWedge, 0.0f);
  constexpr float inf = std::numeric_limits<float>::infinity();
  for (float v : {std::numeric_limits<float>::quiet_NaN(), inf, -inf})
    EXPECT_EQ(ValuePoint(52, 52, 22, kWedge, v), minimum) << v;
  for (float v : {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 1e30f}) {
    const TPoint p = ValuePoint(52, 52, 22, kWedge, v);
    EXPECT_NEAR(std::hypot(p.X - 52, p.Y - 52), 22.0, 1.0) << v;
  }
}

}  // namespace
