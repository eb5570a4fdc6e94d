// The plug-ins' saved state as hosts use it: written and read through streams that move any
// number of bytes a call, loaded into a fresh instance of either variant it gives back every value
// exactly and the same sound; a state that is damaged, cut short, too long or of a later version
// is refused and leaves the instance as it was.
#include <gtest/gtest.h>
#include <zlib.h>

#include <bit>
#include <cstring>
#include <string>

#include "tests/clap/ClapHost.h"
#include "tests/clap/ClapReference.h"

namespace {

using namespace claptest;

// Settings away from every default, set as a host sets them.
const TParamEvent Settings[] = {{0, 0, 0},  {0, 1, 321.5}, {0, 2, 3.25}, {0, 3, 66},  {0, 4, 4.2},
                                {0, 5, 47}, {0, 6, 3},     {0, 7, 1},    {0, 8, 61.5}};

// The bit patterns are compared instead of the doubles, so even 0.0 against -0.0 counts as a
// difference.
std::array<std::uint64_t, 9> Bits(const TInstance& instance) {
  std::array<std::uint64_t, 9> bits{};
  for (clap_id id = 0; id < 9; ++id) bits[id] = std::bit_cast<std::uint64_t>(instance.Value(id));
  return bits;
}

// Runs one whole cycle from activation to deactivation, so the instance must be inactive when
// passed in and is inactive again afterwards. The same signal goes to both inputs, which lets
// either variant be played. An instance that does not start gives an empty result.
TStereo Play(TInstance& instance, const std::vector<float>& in) {
  const std::uint32_t blocks[] = {257, 1, 1024};
  if (!instance.Activate(48000) || !instance.StartProcessing()) return {};
  TStereo out = Render(instance, in, in, blocks, {});
  instance.StopProcessing();
  instance.Deactivate();
  return out;
}

TEST(ClapState, AFreshInstanceLoadsEveryValueExactlyAndSoundsTheSame) {
  const std::vector<float> in = Bass(6000);
  for (const char* from : {MonoId, StereoId}) {
    for (const char* to : {MonoId, StereoId}) {
      // With 7 bytes a call the 48-byte state takes six full pieces and a last one of 6; with 1 <<
      // 20 it fits into a single call.
      for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
        SCOPED_TRACE(std::string(from) + " to " + to + " in pieces of " + std::to_string(piece));
        TInstance saved(from), loaded(to);
        saved.Flush(Settings);
        const std::vector<std::uint8_t> bytes = saved.Save(piece);
        ASSERT_EQ(bytes.size(), 48u);
        ASSERT_TRUE(loaded.Load(bytes, piece));
        EXPECT_EQ(Bits(loaded), Bits(saved));
        EXPECT_EQ(loaded.Save(), bytes);
        if (std::strcmp(from, to) == 0) {
          EXPECT_EQ(Play(loaded, in), Play(saved, in));
        }
      }
    }
  }
}

// Loaded while active, between processing runs: heard from the next block on.
TEST(ClapState, LoadedWhileActiveItIsHeardFromTheNextBlock) {
  TInstance source(MonoId);
  source.Flush(Settings);
  const std::vector<std::uint8_t> bytes = source.Save();
  const std::vector<float> in = Bass(4000);
  TInstance instance(MonoId);
  ASSERT_TRUE(instance.Activate(44100));
  ASSERT_TRUE(instance.StartProcessing());
  const std::uint32_t blocks[] = {500};
  // Three blocks of 500 end exactly at frame 1500, so the load falls between two blocks and the
  // remaining 2500 frames continue the same run.
  TStereo out = Render(instance, std::span(in).first(1500), {}, blocks, {});
  ASSERT_TRUE(instance.Load(bytes));
  const TStereo rest = Render(instance, std::span(in).subspan(1500), {}, blocks, {});
  out.Left.insert(out.Left.end(), rest.Left.begin(), rest.Left.end());
  out.Right.insert(out.Right.end(), rest.Right.begin(), rest.Right.end());
  std::vector<TTimedParam> changes;
  // The load must sound like all nine parameters changing together at frame 1500, the first frame
  // rendered after it.
  for (const TParamEvent& s : Settings) changes.push_back({1500, s.Id, s.Value});
  const TStereo want = LibraryRender(in, changes);
  EXPECT_EQ(FirstDifference(out.Left, want.Left), -1);
  EXPECT_EQ(FirstDifference(out.Right, want.Right), -1);
}

// Recomputes the CRC-32 over the first 44 bytes and stores it in the last four, lowest byte first.
// Without it an edited state could be refused for its checksum alone, and the check meant to be
// tested would not be reached.
void Sign(std::vector<std::uint8_t>& bytes) {
  const auto crc = static_cast<std::uint32_t>(crc32(0, bytes.data(), 44));
  for (int i = 0; i < 4; ++i)
    bytes[44 + std::size_t(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
}

TEST(ClapState, ADamagedShortLongOrLaterStateIsRefusedAndChangesNothing) {
  TInstance source(MonoId);
  // This state holds a fresh instance's values, while the instances below are set to Settings, so
  // a refused load that still applied something would show.
  const std::vector<std::uint8_t> good = source.Save();
  ASSERT_EQ(good.size(), 48u);
  struct TCase {
    const char* What;
    std::vector<std::uint8_t> Bytes;
  };
  std::vector<TCase> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"cut short", {good.begin(), good.end() - 1}});
  auto longer = good;
  longer.push_back(0);
  cases.push_back({"a byte too long", longer});
  auto flipped = good;
  // Byte 20 begins the fourth value (8 + 3 * 4). The state is not signed again, so the stored
  // checksum no longer fits.
  flipped[20] ^= 0x10;
  cases.push_back({"a bit of a value flipped", flipped});
  auto later = good;
  later[4] = 2;
  Sign(later);
  cases.push_back({"a later version", later});
  auto nan = good;
  const auto bits = std::bit_cast<std::uint32_t>(std::numeric_limits<float>::quiet_NaN());
  // Overwrites the last of the nine values, bytes 40 to 43. A load that applied values while
  // reading would already have changed the eight before it.
  for (int i = 0; i < 4; ++i) nan[8 + 4 * 8 + std::size_t(i)] = std::uint8_t(bits >> (8 * i));
  Sign(nan);
  cases.push_back({"a value that is not a number", nan});
  auto other = good;
  other[0] = 'X';
  Sign(other);
  cases.push_back({"another plug-in's", other});

  const std::vector<float> in = Bass(3000);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TInstance instance(MonoId), untouched(MonoId);
    // The second instance gets the same settings but no load, so it gives the sound the first must
    // still make after the refusal.
    for (TInstance* i : {&instance, &untouched}) i->Flush(Settings);
    const auto before = Bits(instance);
    EXPECT_FALSE(instance.Load(c.Bytes));
    EXPECT_EQ(Bits(instance), before);
    EXPECT_EQ(Play(instance, in), Play(untouched, in));
  }
  // A stream that fails: nothing read, nothing changed.
  TInstance instance(MonoId);
  instance.Flush(Settings);
  const auto before = Bits(instance);
  const clap_istream_t failing{
      nullptr, [](const clap_istream_t*, void*, std::uint64_t) { return std::int64_t{-1}; }};
  EXPECT_FALSE(instance.State().load(&instance.Plugin(), &failing));
  EXPECT_EQ(Bits(instance), before);
  // A stream that accepts no bytes must make save report failure.
  const clap_ostream_t full{
      nullptr, [](const clap_ostream_t*, const void*, std::uint64_t) { return std::int64_t{-1}; }};
  EXPECT_FALSE(instance.State().save(&instance.Plugin(), &full));
}

}  // namespace
