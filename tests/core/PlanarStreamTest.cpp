// Host buffers over the core: timed changes take effect at their frame, however the host splits
// its blocks, and no block is too long to count.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/PlanarStream.h"
#include "hostlib/NoiseSource.h"

namespace {

constexpr double Rate = 48000;

struct TOut {
  std::vector<float> Left, Right;
  bool operator==(const TOut&) const = default;
};

class TStream {
 public:
  TStream() : FStream(Rate) {
    FCore.Prepare(static_cast<std::int32_t>(Rate));
    FStream.Start();
    FStream.SetEnabled(true);
  }
  // Processes in at [from, to) with the changes, frames counted from `from`.
  void Run(const std::vector<float>& in, std::size_t from, std::size_t to, TOut& out,
           std::span<const TTimedChange> changes = {}) {
    FStream.Process(FCore, in.data() + from, nullptr, out.Left.data() + from,
                    out.Right.data() + from, to - from, changes);
  }
  TQuorvelCore& Core() { return FCore; }
  const TPlanarStream& Stream() const { return FStream; }

 private:
  TQuorvelCore FCore;
  TPlanarStream FStream;
};

TOut Silence(std::size_t n) { return {std::vector<float>(n), std::vector<float>(n)}; }

TEST(PlanarStream, AChangeTimedToAFrameSoundsAsTheBlockSplitThere) {
  const std::vector<float> in = NoiseBuffer(4000, 0.5f, 11);
  const TTimedChange changes[] = {
      {1234, piDelay, 0.1f}, {1234, piMix, 0.4f}, {3001, piChannelMode, 1.0f}};
  TStream timed, split;
  TOut a = Silence(in.size()), b = Silence(in.size());
  timed.Run(in, 0, in.size(), a, changes);
  split.Run(in, 0, 1234, b);
  split.Core().SetValue(piDelay, 0.1f);
  split.Core().SetValue(piMix, 0.4f);
  split.Run(in, 1234, 3001, b);
  split.Core().SetValue(piChannelMode, 1.0f);
  split.Run(in, 3001, in.size(), b);
  EXPECT_EQ(a, b);
  EXPECT_NE(a.Left[1233 + 600], 0.0f);
}

TEST(PlanarStream, TheSameChangesInBlocksOfAnySizeSoundTheSame) {
  const std::vector<float> in = NoiseBuffer(6000, 0.5f, 12);
  struct TAt {
    std::size_t Frame;
    TParamIndex Index;
    float Value;
  };
  const TAt timeline[] = {{0, piRate, 0.8f},
                          {700, piFeedback, 0.7f},
                          {2047, piDepth, 0.1f},
                          {2048, piCutoff, 0.9f},
                          {5999, piMix, 0.2f}};
  TStream whole;
  TOut reference = Silence(in.size());
  std::vector<TTimedChange> all;
  for (const TAt& t : timeline) all.push_back({std::uint32_t(t.Frame), t.Index, t.Value});
  whole.Run(in, 0, in.size(), reference, all);

  std::mt19937 random(5);
  for (int trial = 0; trial < 4; ++trial) {
    TStream pieces;
    TOut out = Silence(in.size());
    for (std::size_t from = 0; from < in.size();) {
      const std::size_t to = std::min(in.size(), from + 1 + random() % 900);
      std::vector<TTimedChange> these;
      for (const TAt& t : timeline) {
        if (t.Frame >= from && t.Frame < to)
          these.push_back({std::uint32_t(t.Frame - from), t.Index, t.Value});
      }
      pieces.Run(in, from, to, out, these);
      from = to;
    }
    EXPECT_EQ(out, reference) << "trial " << trial;
  }
}

// The bypass switched on and off at random frames, in blocks of random sizes: the stream's count
// of the effect's transparency keeps step with the effect's own after every block, so each fade
// starts on the frame the effect is ready, and the output is the same however the blocks fall.
TEST(PlanarStream, TheBypassSoundsTheSameInBlocksOfAnySize) {
  const std::vector<float> in = NoiseBuffer(30000, 0.5f, 21);
  const std::size_t switches[] = {2000, 2100, 2500, 5000, 5600, 9000, 9001, 16000, 22000};
  auto render = [&](std::uint32_t seed) {
    TStream stream;
    TOut out = Silence(in.size());
    std::mt19937 random(seed);
    bool enabled = true;
    std::size_t next = 0;
    for (std::size_t from = 0; from < in.size();) {
      std::size_t to = seed == 0 ? in.size() : std::min(in.size(), from + 1 + random() % 700);
      std::vector<TTimedChange> these;
      for (; next < std::size(switches) && switches[next] < to; ++next) {
        enabled = !enabled;
        these.push_back(
            {std::uint32_t(switches[next] - from), TTimedChange::Bypass, enabled ? 0.0f : 1.0f});
      }
      stream.Run(in, from, to, out, these);
      EXPECT_EQ(stream.Stream().Bypass().Transparent(), stream.Core().Engine().TransparentStep())
          << "after frame " << to;
      from = to;
    }
    return out;
  };
  const TOut whole = render(0);
  for (std::uint32_t seed = 1; seed <= 3; ++seed) EXPECT_EQ(render(seed), whole) << seed;
  // Bypassed from the last switch on: the input, exactly.
  EXPECT_EQ(whole.Left.back(), in.back());
}

TEST(PlanarStream, CountsEveryFrameOfTheLongestBlockAHostCanHand) {
  // The largest 32-bit frame count: a 32-bit offset would wrap to 0 in the last piece.
  const std::uint64_t frames = 0xFFFFFFFFu;
  std::uint64_t pieces = 0, covered = 0, next = 0;
  bool inOrder = true;
  TPlanarStream::ForEachChunk(frames, [&](std::uint64_t offset, std::uint32_t n) {
    inOrder = inOrder && offset == next;
    next = offset + n;
    covered += n;
    ++pieces;
  });
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(covered, frames);
  EXPECT_EQ(pieces, (frames + TPlanarStream::ChunkFrames - 1) / TPlanarStream::ChunkFrames);
}

}  // namespace
