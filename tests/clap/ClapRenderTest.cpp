// The CLAP plug-ins, driven in host blocks of random size from one frame up with parameter events
// at random frames inside the blocks, sound exactly as the library's exports do with the same
// changes set at the same frames (processing split there): both variants, on separate and on
// shared input and output buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/clap/ClapHost.h"
#include "tests/clap/ClapReference.h"

namespace {

using namespace claptest;

struct TCase {
  const char* Id;
  std::uint32_t Seed;
  bool InPlace;
};

TEST(ClapRender, TimedChangesInRandomBlocksSoundAsTheLibrarySplitAtTheirFrames) {
  constexpr std::size_t Frames = 60000;
  const std::vector<float> left = Bass(Frames), right = Bass(Frames, 40000);
  for (const TCase& c : {TCase{MonoId, 1, false}, TCase{MonoId, 2, true}, TCase{StereoId, 3, false},
                         TCase{StereoId, 4, true}}) {
    SCOPED_TRACE(std::string(c.Id) + " seed " + std::to_string(c.Seed) +
                 (c.InPlace ? " in place" : ""));
    TInstance instance(c.Id);
    ASSERT_TRUE(instance.Activate(44100));
    ASSERT_TRUE(instance.StartProcessing());
    const std::vector<TTimedParam> changes = RandomChanges(instance, c.Seed, Frames, 400);
    const std::vector<std::uint32_t> blocks = RandomBlocks(c.Seed);
    const TStereo got = Render(instance, left, right, blocks, changes, c.InPlace);
    const bool stereo = instance.InputChannels() == 2;
    const TStereo want = LibraryRender(stereo ? Mix(left, right) : left, changes);
    EXPECT_EQ(FirstDifference(got.Left, want.Left), -1);
    EXPECT_EQ(FirstDifference(got.Right, want.Right), -1);
    // What the host reads back afterwards is the last value each parameter was given.
    for (clap_id id = 0; id < 9; ++id) {
      const auto last = std::find_if(changes.rbegin(), changes.rend(),
                                     [&](const TTimedParam& t) { return t.Id == id; });
      clap_param_info_t info{};
      instance.Params().get_info(&instance.Plugin(), id, &info);
      const double grain = 1e-6 * (info.max_value - info.min_value);
      if (last != changes.rend()) {
        EXPECT_NEAR(instance.Value(id), last->Value, grain) << id;
      }
    }
  }
}

// A change at the last frame of one block and another at the first of the next: each applies at
// its own frame, not at the block's start or end.
TEST(ClapRender, AChangeAtABlocksEdgeAppliesAtItsFrame) {
  constexpr std::size_t Frames = 3000;
  const std::vector<float> in = Bass(Frames);
  const std::vector<TTimedParam> changes = {
      {999, 8, 20.0}, {1000, 6, 3.0}, {1000, 5, 90.0}, {1999, 2, 1.5}, {2999, 8, 0.0}};
  const std::uint32_t blocks[] = {1000};
  TInstance instance(MonoId);
  ASSERT_TRUE(instance.Activate(44100));
  ASSERT_TRUE(instance.StartProcessing());
  const TStereo got = Render(instance, in, {}, blocks, changes);
  const TStereo want = LibraryRender(in, changes);
  EXPECT_EQ(FirstDifference(got.Left, want.Left), -1);
  EXPECT_EQ(FirstDifference(got.Right, want.Right), -1);
  // And the change at frame 999 is heard from there: the mix falls at once.
  EXPECT_EQ(FirstDifference(got.Left, LibraryRender(in, {}).Left), 999);
}

}  // namespace
