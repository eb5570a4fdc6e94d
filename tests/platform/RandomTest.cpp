#include <gtest/gtest.h>

#include <cstdint>

#include "platform/Random.h"

namespace {

struct Draw {
  std::int32_t n;
  std::uint32_t seedAfter;
  std::int32_t result;
};

// Worked out apart from the code: seed' = seed * 134775813 + 1 (mod 2^32), result = seed' * n
// >> 32. The second row by hand: seed 1 -> 134775814, and 134775814 * 100 / 2^32 = 3.14.
constexpr Draw kFirstDraws[] = {
    {100, 1u, 0},
    {100, 134775814u, 3},
    {100, 3698175007u, 86},
    {15, 870078620u, 3},
    {101, 1172187917u, 27},
    {1, 2884733762u, 0},
    {2147483647, 1368768587u, 684384293},
    {7, 694906232u, 1},
};

TEST(Random, FirstDrawsFromSeedZero) {
  SetRandSeed(0);
  for (const Draw& d : kFirstDraws) {
    SCOPED_TRACE(d.seedAfter);
    EXPECT_EQ(Random(d.n), d.result);
    EXPECT_EQ(RandSeed(), d.seedAfter);
  }
}

TEST(Random, ResultDependsOnlyOnSeedAndRange) {
  SetRandSeed(134775814u);
  EXPECT_EQ(Random(100), 86);
  SetRandSeed(134775814u);
  EXPECT_EQ(Random(1000), 861);  // 3698175007 * 1000 >> 32
}

TEST(Random, StaysBelowRangeAcrossTheSeedSpace) {
  // The largest seed shows whether the product is formed in 64 bits.
  SetRandSeed(0xFFFFFFFFu);  // next seed: 0xFFFFFFFF * 134775813 + 1 = -134775812 mod 2^32
  EXPECT_EQ(Random(15), 14);
  EXPECT_EQ(RandSeed(), 4160191484u);
  SetRandSeed(0);
  for (int i = 0; i < 1000; ++i) {
    const std::int32_t r = Random(101);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 101);
  }
}

}  // namespace
