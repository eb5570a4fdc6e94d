// An hour of bass at 44.1 kHz through the exports, with the host changing parameters at every
// buffer: the output stays finite and bounded, Transform never touches the heap, and the heap
// holds as much after the hour as before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "effect/ParameterTable.h"
#include "tests/reliability/AllocationCounter.h"
#include "tests/reliability/ReliabilityHost.h"

namespace {

using namespace reliability;

constexpr std::uint32_t Rate = 44100;
constexpr std::int32_t BufferFrames = 512;

// The full hour in every build: even under AddressSanitizer it takes seconds.
constexpr double SoakSeconds = 3600.0;

// With the input within -1..1, the crossover's 1 dB and its overshoot keep either band within
// about 2; a feedback f lets a delay line hold at most 2 / (1 - f), 200 at the 0.99 used here.
constexpr float MaxFeedback = 0.99f;
constexpr float OutputBound = 2.0f + 2.0f / (1.0f - MaxFeedback) + 2.0f + 2.0f;

struct TSoakFigures {
  std::int64_t Buffers = 0;
  std::int64_t ParameterChanges = 0;
  std::uint64_t TransformAllocations = 0;
  std::int64_t NonFinite = 0;
  std::int64_t WrongCounts = 0;
  float Peak = 0;
};

// One random change of one parameter: mostly in range, sometimes outside it or not a number,
// the feedback kept below MaxFeedback so that the bound above holds.
void RandomChange(TEffect& effect, std::mt19937& rng) {
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const auto index = static_cast<TParamIndex>(rng() % QuorvelParamCount);
  float value = unit(rng);
  switch (rng() % 16) {
    case 0: value = -value; break;
    case 1: value = 1.0f + value; break;
    case 2: value = std::nanf(""); break;
    default: break;
  }
  if (index == piFeedback) value = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, MaxFeedback);
  effect.Set(index, value);
}

template <typename Sample>
TSoakFigures Soak(bool pcm16, std::uint32_t seed) {
  TEffect effect({pcm16, 1, Rate});
  const std::vector<float>& bass = BassLoop();
  const float scale = pcm16 ? 32767.0f : 1.0f;
  std::vector<Sample> in(BufferFrames), out(2 * BufferFrames);
  std::mt19937 rng(seed);
  TSoakFigures figures;

  const auto totalBuffers = static_cast<std::int64_t>(SoakSeconds * Rate / BufferFrames);
  const std::int64_t heapBefore = heapcount::LiveBytes();
  std::size_t cursor = 0;
  for (std::int64_t b = 0; b < totalBuffers; ++b) {
    const int changes = 1 + static_cast<int>(rng() % 3);
    for (int c = 0; c < changes; ++c) RandomChange(effect, rng);
    figures.ParameterChanges += changes;
    for (Sample& s : in) {
      s = static_cast<Sample>(bass[cursor] * scale);
      cursor = (cursor + 1) % bass.size();
    }

    const heapcount::TScope heap;
    const std::int32_t count = effect.Transform(in.data(), BufferFrames, out.data());
    figures.TransformAllocations += heap.Count();
    figures.WrongCounts += count != 2 * BufferFrames;

    for (const Sample s : out) {
      const float v = static_cast<float>(s) / scale;
      if (!std::isfinite(v))
        ++figures.NonFinite;
      else
        figures.Peak = std::max(figures.Peak, std::fabs(v));
    }
    ++figures.Buffers;
  }
  EXPECT_EQ(heapcount::LiveBytes(), heapBefore) << "the heap grew or shrank during the soak";
  return figures;
}

template <typename Sample>
void RunSoak(const char* name, bool pcm16, std::uint32_t seed) {
  const auto start = std::chrono::steady_clock::now();
  const TSoakFigures f = Soak<Sample>(pcm16, seed);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double audio = static_cast<double>(f.Buffers) * BufferFrames / Rate;
  std::printf(
      "soak %s: %.0f s of audio in %.1f s (%.0fx real time), %lld buffers, %lld parameter "
      "changes, peak %.3g, %lld non-finite, %llu allocations in Transform\n",
      name, audio, wall, audio / wall, static_cast<long long>(f.Buffers),
      static_cast<long long>(f.ParameterChanges), f.Peak, static_cast<long long>(f.NonFinite),
      static_cast<unsigned long long>(f.TransformAllocations));
  EXPECT_EQ(f.NonFinite, 0);
  EXPECT_EQ(f.WrongCounts, 0);
  EXPECT_LE(f.Peak, OutputBound);
  EXPECT_EQ(f.TransformAllocations, 0u);
}

TEST(SoakTest, FloatStreamForAnHourWithParametersChangingEveryBuffer) {
  RunSoak<float>("float", false, 20261222);
}

// The 16-bit path saturates instead of wrapping; an hour of it with the same host behaviour.
TEST(SoakTest, SixteenBitStreamForAnHourWithParametersChangingEveryBuffer) {
  RunSoak<std::int16_t>("16-bit", true, 20261223);
}

}  // namespace
