// The saved state: the bytes every format writes (the CLAP plug-in's), then the bypass; into a
// fresh processor it gives the same sound and into a fresh controller the same values, through
// streams that hand over a few bytes at a time; a state of another version, a damaged, short or
// long one is refused and changes nothing.
#include <gtest/gtest.h>

#include <vector>

#include "core/ParameterState.h"
#include "core/ParameterUnits.h"
#include "effect/ParameterTable.h"
#include "tests/vst3/Vst3Host.h"
#include "tests/vst3/Vst3Reference.h"

namespace {

using namespace vst3test;

const std::vector<TChange> Settings = {
    {0, piBassMode, 0}, {0, piCutoff, 310},  {0, piDelay, 7.25},    {0, piDepth, 33},
    {0, piRate, 0.45},  {0, piFeedback, 41}, {0, piChannelMode, 3}, {0, piHiFi, 1},
    {0, piMix, 64},     {0, BypassId, 1}};

// The format's bytes for the stored values the settings stand for, as the CLAP plug-in saves them.
std::vector<std::uint8_t> FormatBytes(const std::vector<TChange>& settings) {
  TParameterValues values;
  for (const TParamInfo& row : QuorvelParams) values.Set(row.Index, row.Default);
  for (const TChange& c : settings) {
    if (c.Id < std::uint32_t(QuorvelParamCount)) {
      values.Set(std::int32_t(c.Id), units::FromPlugin(QuorvelParams[c.Id], c.Plain));
    }
  }
  const state::TBytes bytes = state::Save(values);
  return {bytes.begin(), bytes.end()};
}

TEST(Vst3State, TheFormatsBytesThenTheBypass) {
  TPlugin plugin;
  const std::vector<float> in = Bass(256);
  (void)plugin.Run(in, 256, Settings);
  std::vector<std::uint8_t> want = FormatBytes(Settings);
  want.push_back(1);
  EXPECT_EQ(plugin.ProcessorState(), want);

  // The controller, told the processor's state as hosts tell it, saves the same.
  TStream stream(plugin.ProcessorState());
  ASSERT_EQ(plugin.ControllerCalls().set_component_state(plugin.Controller(), stream.Get()), V3_OK);
  EXPECT_EQ(plugin.ControllerState(), want);
  EXPECT_EQ(plugin.ControllerCalls().get_parameter_normalised(plugin.Controller(), BypassId), 1.0);
}

TEST(Vst3State, IntoAFreshProcessorItSoundsTheSameAndIntoAControllerShowsTheSame) {
  TPlugin saved;
  const std::vector<float> in = Bass(12000);
  std::vector<TChange> settings(Settings.begin(), Settings.end() - 1);  // not bypassed
  (void)saved.Run(in, 512, settings);
  const std::vector<std::uint8_t> bytes = saved.ProcessorState();

  TPlugin loaded;
  TStream slowly(bytes, 3);  // a stream that hands over three bytes at a time
  ASSERT_EQ(loaded.ComponentCalls().set_state(loaded.Component(), slowly.Get()), V3_OK);
  const TStereo out = loaded.Run(in, 1000);
  const TStereo want = LibraryRender(in, settings);
  EXPECT_EQ(out, want);

  TStream again(bytes, 5);
  ASSERT_EQ(loaded.ControllerCalls().set_state(loaded.Controller(), again.Get()), V3_OK);
  for (const TChange& c : settings) {
    const TParamInfo& row = QuorvelParams[c.Id];
    EXPECT_EQ(loaded.Plain(c.Id, loaded.ControllerCalls().get_parameter_normalised(
                                     loaded.Controller(), c.Id)),
              units::ToPlugin(row, units::FromPlugin(row, c.Plain)))
        << row.Label;
  }
}

TEST(Vst3State, TheFormatsBytesAloneReadAsNotBypassed) {
  TPlugin plugin;
  TStream clap(FormatBytes(Settings));
  ASSERT_EQ(plugin.ComponentCalls().set_state(plugin.Component(), clap.Get()), V3_OK);
  std::vector<std::uint8_t> want = FormatBytes(Settings);
  want.push_back(0);
  EXPECT_EQ(plugin.ProcessorState(), want);
}

TEST(Vst3State, RefusesWhatIsNoStateOfItsAndChangesNothing) {
  std::vector<std::uint8_t> good = FormatBytes(Settings);
  good.push_back(1);
  const auto changed = [&](auto change) {
    std::vector<std::uint8_t> bytes = good;
    change(bytes);
    return bytes;
  };
  const std::vector<std::vector<std::uint8_t>> bad = {
      {},
      changed([](auto& b) { b.resize(b.size() - 2); }),  // short
      changed([](auto& b) { b.push_back(0); }),          // long
      changed([](auto& b) { b[4] = 2; }),                // a later version
      changed([](auto& b) { b[13] ^= 0x10; }),           // damaged
      changed([](auto& b) { b[state::Size] = 2; }),      // a bypass of neither
      changed([](auto& b) { b[0] = 'X'; }),              // another's
  };
  for (std::size_t i = 0; i < bad.size(); ++i) {
    SCOPED_TRACE(i);
    TPlugin plugin;
    const std::vector<std::uint8_t> processorBefore = plugin.ProcessorState();
    const std::vector<std::uint8_t> controllerBefore = plugin.ControllerState();
    TStream one(bad[i]), two(bad[i]), three(bad[i]);
    EXPECT_NE(plugin.ComponentCalls().set_state(plugin.Component(), one.Get()), V3_OK);
    EXPECT_NE(plugin.ControllerCalls().set_component_state(plugin.Controller(), two.Get()), V3_OK);
    EXPECT_NE(plugin.ControllerCalls().set_state(plugin.Controller(), three.Get()), V3_OK);
    EXPECT_EQ(plugin.ProcessorState(), processorBefore);
    EXPECT_EQ(plugin.ControllerState(), controllerBefore);
  }
  TPlugin plugin;
  EXPECT_NE(plugin.ComponentCalls().set_state(plugin.Component(), nullptr), V3_OK);
  EXPECT_NE(plugin.ComponentCalls().get_state(plugin.Component(), nullptr), V3_OK);
}

}  // namespace
