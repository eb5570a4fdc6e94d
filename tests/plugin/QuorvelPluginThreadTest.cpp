// The chorus plug-in object called from several threads at once. Meant to run under
// ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <thread>
#include <vector>

#include "tests/effect/EngineTestSupport.h"
#include "tests/plugin/QuorvelTestSupport.h"

namespace {

using quorveltest::MakeQuorvel;

// Two threads calling Transform on one object: each call either processes the whole buffer or,
// finding the object busy, touches nothing, not even the output count.
TEST(QuorvelPluginThreadTest, ConcurrentTransformsAreExclusive) {
  const auto q = MakeQuorvel();
  constexpr std::int32_t frames = 512;
  const std::vector<float> in = enginetest::Noise(frames, 0.5f, 8);
  std::atomic<int> processed{0}, skipped{0};
  auto worker = [&] {
    std::vector<float> out(2 * frames);
    for (int i = 0; i < 200; ++i) {
      std::fill(out.begin(), out.end(), -100.0f);
      std::int32_t count = -1;
      EXPECT_EQ(q->Transform(in.data(), frames, out.data(), 0, &count), 0);
      if (count == -1) {
        for (float s : out) ASSERT_EQ(s, -100.0f);
        skipped.fetch_add(1);
      } else {
        ASSERT_EQ(count, 2 * frames);
        for (float s : out) ASSERT_NE(s, -100.0f);
        processed.fetch_add(1);
      }
    }
  };
  std::thread a(worker), b(worker);
  a.join();
  b.join();
  EXPECT_EQ(processed.load() + skipped.load(), 400);
  EXPECT_GT(processed.load(), 0);
}

// The host and the editor's thread setting the same parameters at once: whatever the order, the
// engine ends up running on the values the slots hold.
TEST(QuorvelPluginThreadTest, SlotsAndEngineAgreeAfterRacingChanges) {
  for (int round = 0; round < 20; ++round) {
    const auto q = MakeQuorvel();
    auto setter = [&](float base) {
      for (int i = 0; i < 500; ++i) {
        q->SetParameter(piFeedback, base + static_cast<float>(i) * 1e-4f);
        q->SetParameter(piDelay, base + static_cast<float>(i) * 1e-4f);
      }
    };
    std::thread a(setter, 0.1f), b(setter, 0.6f);
    a.join();
    b.join();
    for (const TParamIndex index : {piFeedback, piDelay}) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(q->Engine().Parameter(index)),
                std::bit_cast<std::uint32_t>(q->GetParamValue(index)))
          << "round " << round << ", parameter " << index;
    }
  }
}

}  // namespace
