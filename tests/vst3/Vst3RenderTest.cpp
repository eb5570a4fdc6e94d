// The plug-in's sound against the library's exports for the same settings: in host blocks of any
// size, a stereo input as its mix, the host's changes at their frames inside the blocks (also a
// program change, and more changes in one block than the plug-in takes at once), and the bypass
// fading to the input and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "core/BypassFade.h"
#include "effect/FrameGlide.h"
#include "effect/ParameterTable.h"
#include "tests/vst3/Vst3Host.h"
#include "tests/vst3/Vst3Reference.h"

namespace {

using namespace vst3test;

long FirstDifference(const std::vector<float>& a, const std::vector<float>& b) {
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) return long(i);
  }
  return a.size() == b.size() ? -1 : long(std::min(a.size(), b.size()));
}

void ExpectSame(const TStereo& got, const TStereo& want) {
  EXPECT_EQ(FirstDifference(got.Left, want.Left), -1) << "left";
  EXPECT_EQ(FirstDifference(got.Right, want.Right), -1) << "right";
}

// Settings away from every default, set at the start.
const std::vector<TChange> Away = {{0, piBassMode, 1},    {0, piCutoff, 180}, {0, piDelay, 4.5},
                                   {0, piDepth, 70},      {0, piRate, 2.5},   {0, piFeedback, 60},
                                   {0, piChannelMode, 2}, {0, piHiFi, 1},     {0, piMix, 80}};

std::vector<std::uint32_t> RandomBlocks(unsigned seed, std::size_t count) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::uint32_t> size(1, 3000);
  std::vector<std::uint32_t> blocks(count);
  for (auto& b : blocks) b = size(random);
  return blocks;
}

TEST(Vst3Render, SoundsAsTheLibraryInBlocksOfAnySize) {
  const std::vector<float> in = Bass(30000);
  const TStereo defaults = LibraryRender(in);
  const TStereo away = LibraryRender(in, Away);
  for (const std::uint32_t block : {1u, 64u, 1024u, 1025u, 4096u}) {
    SCOPED_TRACE(block);
    if (block != 1) ExpectSame(TPlugin().Run(in, block), defaults);
    ExpectSame(TPlugin().Run(in, block, Away), away);
  }
  const std::vector<std::uint32_t> blocks = RandomBlocks(7, 200);
  ExpectSame(TPlugin().Run(in, {}, blocks, Away), away);
}

TEST(Vst3Render, AStereoInputIsFedAsItsMix) {
  const std::vector<float> left = Bass(20000), right = Bass(20000, 777);
  const std::vector<std::uint32_t> blocks = RandomBlocks(11, 100);
  TPlugin plugin({.Stereo = true});
  ExpectSame(plugin.Run(left, right, blocks, Away), LibraryRender(Mix(left, right), Away));
}

TEST(Vst3Render, ChangesTakeEffectAtTheirFramesInsideTheBlocks) {
  const std::vector<float> in = Bass(40000);
  std::vector<TChange> changes = Away;
  // Every parameter moving, several in one block, two of them at one frame, a preset among them.
  const std::vector<TChange> later = {
      {1000, piMix, 20},        {1000, piDelay, 15},   {3333, piChannelMode, 3},
      {7001, piCutoff, 60},     {7002, piCutoff, 700}, {9000, piBassMode, 0},
      {12000, ProgramId, 2},    {12500, piRate, 0.3},  {20001, piHiFi, 0},
      {25000, piFeedback, 95},  {30000, ProgramId, 4}, {30001, piDepth, 10},
      {33000, piChannelMode, 1}};
  changes.insert(changes.end(), later.begin(), later.end());
  const TStereo want = LibraryRender(in, changes);
  for (const std::uint32_t block : {512u, 4096u}) {
    SCOPED_TRACE(block);
    ExpectSame(TPlugin().Run(in, block, changes), want);
  }
  ExpectSame(TPlugin().Run(in, {}, RandomBlocks(3, 100), changes), want);
}

// More points in one block than the plug-in's list holds: taken in turns, each still at its frame.
TEST(Vst3Render, AFloodOfPointsInOneBlockLandsEachOnItsFrame) {
  const std::vector<float> in = Bass(4096);
  std::vector<TChange> changes;
  for (std::uint32_t frame = 0; frame < 4096; frame += 2) {
    changes.push_back({frame, piMix, 50.0 + 50.0 * std::sin(frame * 0.01)});
    changes.push_back({frame, piDelay, 10.0 + 9.0 * std::cos(frame * 0.003)});
  }
  std::stable_sort(changes.begin(), changes.end(),
                   [](const TChange& a, const TChange& b) { return a.Frame < b.Frame; });
  ExpectSame(TPlugin().Run(in, 4096, changes), LibraryRender(in, changes));
}

TEST(Vst3Render, TheBypassFadesToTheInputAndBack) {
  constexpr std::uint32_t Rate = 48000;
  const auto fade = static_cast<std::uint32_t>(Rate * TBypassFade::FadeSeconds);
  // Each way the effect first carries its output to the input, then the fade runs.
  const auto carry = static_cast<std::uint32_t>(glide::RatesAt(Rate).TransparentFrames());
  const std::vector<float> in = Bass(20000);
  const std::vector<TChange> changes = {{5000, BypassId, 1}, {12000, BypassId, 0}};
  TPlugin plugin({.Rate = Rate});
  const TStereo out = plugin.Run(in, 700, changes);
  const TStereo effect = LibraryRender(in, {}, Rate);
  for (std::size_t i = 0; i < in.size(); ++i) {
    SCOPED_TRACE(i);
    if (i < 5000) {
      ASSERT_EQ(out.Left[i], effect.Left[i]);
    } else if (i >= 5000 + carry + fade && i < 12000 + carry) {
      ASSERT_EQ(out.Left[i], in[i]);
      ASSERT_EQ(out.Right[i], in[i]);
    } else if (i >= 12000 + carry + fade + carry) {
      // The engine ran all along: back on, its output is as if never bypassed, to within
      // rounding of the way back.
      ASSERT_NEAR(out.Left[i], effect.Left[i], 1e-5f);
      ASSERT_NEAR(out.Right[i], effect.Right[i], 1e-5f);
    }
  }
  // Within the fade, a step between the two, no jump.
  const std::size_t mid = 5000 + carry + fade / 2;
  EXPECT_NE(out.Left[mid], in[mid]);
  EXPECT_NE(out.Left[mid], effect.Left[mid]);
}

// A stream that starts bypassed is the input from its first frame, not a fade from the effect.
TEST(Vst3Render, AStartBypassedIsTheInputAtOnce) {
  const std::vector<float> in = Bass(3000);
  TPlugin plugin;
  const std::vector<TChange> bypassed = {{0, BypassId, 1}};
  const TStereo out = plugin.Run(in, 512, bypassed);
  EXPECT_EQ(out.Left, in);
  EXPECT_EQ(out.Right, in);
}

}  // namespace
