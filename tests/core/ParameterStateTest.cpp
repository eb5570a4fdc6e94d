// The saved state every format writes: the values back exactly, and anything else refused with
// the instance left as it was.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "core/ParameterState.h"

namespace {

void Fill(TParameterValues& values, std::initializer_list<float> v) {
  int i = 0;
  for (const float x : v) values.Set(i++, x);
}

TEST(ParameterState, ReadsBackTheSameBitsOfEveryValue) {
  TParameterValues saved, loaded;
  // Stored as given, so also out of range and a negative zero.
  Fill(saved, {1.0f, 0.1f, -0.0f, 1.5f, 1e-30f, 0.25f, 2.0f / 3.0f, 0.0f, -3.0f});
  const state::TBytes bytes = state::Save(saved);
  ASSERT_TRUE(state::Load(bytes, loaded));
  for (int i = 0; i < QuorvelParamCount; ++i) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(loaded.Get(i)),
              std::bit_cast<std::uint32_t>(saved.Get(i)))
        << i;
  }
  EXPECT_EQ(state::Save(loaded), bytes);
}

// Rewrites the checksum (CRC-32, reflected, polynomial 0xEDB88320), so that only the damage named
// is wrong.
std::vector<std::uint8_t> Resealed(std::vector<std::uint8_t> bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i + 4 < bytes.size(); ++i) {
    crc ^= bytes[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc = ~crc;
  for (int i = 0; i < 4; ++i)
    bytes[bytes.size() - 4 + std::size_t(i)] = std::uint8_t(crc >> (8 * i));
  return bytes;
}

TEST(ParameterState, RefusesWhatIsNotAWholeStateOfThisVersionAndChangesNothing) {
  TParameterValues source;
  Fill(source, {0.0f, 0.9f, 0.2f, 0.3f, 0.4f, 0.5f, 0.0f, 0.0f, 0.6f});
  const state::TBytes good = state::Save(source);
  const std::vector<std::uint8_t> whole(good.begin(), good.end());
  struct TCase {
    const char* What;
    std::function<std::vector<std::uint8_t>()> Make;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const TCase cases[] = {
      {"empty", [] { return std::vector<std::uint8_t>{}; }},
      {"cut short", [&] { return std::vector<std::uint8_t>(whole.begin(), whole.end() - 1); }},
      {"one byte more",
       [&] {
         auto b = whole;
         b.push_back(0);
         return b;
       }},
      {"another format",
       [&] {
         auto b = whole;
         b[0] = 'X';
         return Resealed(b);
       }},
      {"a later version",
       [&] {
         auto b = whole;
         b[4] = 2;
         return Resealed(b);
       }},
      {"another count",
       [&] {
         auto b = whole;
         b[6] = 8;
         return Resealed(b);
       }},
      {"a flipped bit",
       [&] {
         auto b = whole;
         b[20] ^= 0x10;
         return b;
       }},
      {"not a number",
       [&] {
         auto b = whole;
         const auto bits = std::bit_cast<std::uint32_t>(nan);
         for (int i = 0; i < 4; ++i) b[8 + std::size_t(i)] = std::uint8_t(bits >> (8 * i));
         return Resealed(b);
       }},
  };
  for (const TCase& c : cases) {
    TParameterValues target;
    Fill(target, {1.0f, 0.25f, 0.56f, 0.5f, 0.5f, 0.25f, 0.6f, 1.0f, 1.0f});
    target.TakeChanges();
    const state::TBytes before = state::Save(target);
    EXPECT_FALSE(state::Load(c.Make(), target)) << c.What;
    EXPECT_EQ(state::Save(target), before) << c.What;
    EXPECT_EQ(target.Changes(), 0u) << c.What;
  }
  // The resealing itself makes a state that loads: the cases fail for their damage alone.
  TParameterValues target;
  EXPECT_TRUE(state::Load(Resealed(whole), target));
}

}  // namespace
