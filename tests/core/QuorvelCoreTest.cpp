// The effect instance every format drives: values that reach the engine together, once, and
// sound as each set on its own would; a restart that sounds as a fresh instance.
#include <gtest/gtest.h>

#include <vector>

#include "core/QuorvelCore.h"
#include "hostlib/NoiseSource.h"

namespace {

// Feeds noise through the effect instance and checks when stored values reach its engine and how
// it sounds then. Values set between blocks wait in the core until the next block. The tests
// either count the filter designs the engine asked for, or compare the output sample for sample
// with a reference: a bare engine or a fresh core.
constexpr std::int32_t Rate = 48000;

struct TSetting {
  TParamIndex Index;
  float Value;
};
const TSetting Preset[] = {{piCutoff, 0.6f}, {piDelay, 0.05f},    {piDepth, 0.8f},
                           {piRate, 0.2f},   {piFeedback, 0.75f}, {piChannelMode, 0.0f},
                           {piMix, 0.5f}};

// Runs one block of mono input and returns two output samples for each frame. A block with any
// other outcome fails the calling test.
std::vector<float> Processed(TQuorvelCore& core, const std::vector<float>& in) {
  std::vector<float> out(2 * in.size());
  EXPECT_EQ(core.Process(in.data(), 1, out.data(), static_cast<std::int32_t>(in.size())),
            TProcessOutcome::Processed);
  return out;
}

TEST(QuorvelCore, ValuesStoredTogetherReachTheEngineInOneRecalculationBeforeTheBlock) {
  TQuorvelCore core;
  core.Prepare(Rate);
  const std::vector<float> in = NoiseBuffer(256, 0.5f, 7);
  Processed(core, in);
  // Counted after a first block, so that the designs made while preparing and starting do not
  // enter the difference below.
  const std::uint32_t designs = core.Engine().FilterBank().DesignRequests();
  for (const TSetting& s : Preset) core.SetValue(s.Index, s.Value);
  // Stored, not yet applied: the engine runs on what it had until the next block.
  EXPECT_EQ(core.Engine().Parameter(piMix), 1.0f);
  Processed(core, in);
  for (const TSetting& s : Preset) EXPECT_EQ(core.Engine().Parameter(s.Index), s.Value);
  // Seven values were set, yet the count rises by 2 in all; recalculating after each value would
  // add more.
  EXPECT_EQ(core.Engine().FilterBank().DesignRequests() - designs, 2u);
}

TEST(QuorvelCore, SoundsAsAnEngineGivenEachValueOnItsOwn) {
  TQuorvelCore core;
  core.Prepare(Rate);
  TChorusEngine engine;
  engine.Prepare(Rate);
  const std::vector<float> first = NoiseBuffer(3000, 0.5f, 1), second = NoiseBuffer(3000, 0.5f, 2);
  std::vector<float> a(6000), b(6000);
  // Both sides play the same block before any setting, so they enter the second block with the
  // same past sound.
  EXPECT_EQ(Processed(core, first), [&] {
    (void)engine.Process(first.data(), 1, a.data(), 3000);
    return a;
  }());
  for (const TSetting& s : Preset) {
    core.SetValue(s.Index, s.Value);
    // The engine takes each value at once, while the core holds all seven until its next block;
    // the sound must not differ.
    engine.SetParameter(s.Index, s.Value);
  }
  (void)engine.Process(second.data(), 1, b.data(), 3000);
  EXPECT_EQ(Processed(core, second), b);
}

TEST(QuorvelCore, ASlotTheEngineHasNoParameterForRecalculatesNothing) {
  TQuorvelCore core;
  core.Prepare(Rate);
  const std::uint32_t designs = core.Engine().FilterBank().DesignRequests();
  // Slot 12 exists in the value store but belongs to no engine parameter, so the value is kept and
  // no filter is designed.
  core.SetValue(12, 0.3f);
  core.ApplyChanges();
  EXPECT_EQ(core.Engine().FilterBank().DesignRequests(), designs);
  EXPECT_EQ(core.Value(12), 0.3f);
}

TEST(QuorvelCore, ARestartSoundsAsAFreshInstanceWithTheSameValues) {
  const std::vector<float> warm = NoiseBuffer(5000, 0.8f, 3), in = NoiseBuffer(4000, 0.5f, 4);
  TQuorvelCore used, fresh;
  for (TQuorvelCore* core : {&used, &fresh}) {
    core->Prepare(Rate);
    for (const TSetting& s : Preset) core->SetValue(s.Index, s.Value);
  }
  // Only this instance has played, so any sound left over after the restart would make the two
  // outputs differ.
  Processed(used, warm);
  used.Restart();
  EXPECT_EQ(used.SampleRate(), Rate);
  EXPECT_EQ(Processed(used, in), Processed(fresh, in));
}

}  // namespace
