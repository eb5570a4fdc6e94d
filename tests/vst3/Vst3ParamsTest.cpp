// The controller's parameters as a host lists and shows them: the nine in the LV2 ports' units
// and ranges with their steps and defaults, cutoff and rate spread logarithmically over the
// normalised range, every stored value there and back unchanged, texts both ways; the bypass and
// the program change; the presets as the program list, a program choosing the nine values.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "core/ParameterUnits.h"
#include "core/Presets.h"
#include "effect/ParameterTable.h"
#include "tests/vst3/Vst3Host.h"

namespace {

using namespace vst3test;

// Calls the edit controller through its C function table, as a host does, passing the object
// pointer as the first argument each time. GoogleTest builds the fixture anew for each test, so no
// value set in one test reaches the next. Info and Shown record a failure and still return their
// zeroed buffer, while Read turns a refusal into an empty optional, so a test can expect one. The
// controller speaks normalised values from 0 to 1; plugin.Plain and plugin.Normalised convert to
// and from plain units, and most checks compare the two scales.
class Vst3Params : public ::testing::Test {
 protected:
  v3_edit_controller& C() { return plugin.ControllerCalls(); }
  v3_edit_controller** Self() { return plugin.Controller(); }
  // Takes the position in the host's list, not the parameter id. It uses EXPECT because ASSERT
  // cannot be used in a function that returns a value.
  v3_param_info Info(std::int32_t index) {
    v3_param_info info{};
    EXPECT_EQ(C().get_parameter_info(Self(), index, &info), V3_OK);
    return info;
  }
  std::string Shown(v3_param_id id, double normalised) {
    v3_str_128 text{};
    EXPECT_EQ(C().get_parameter_string_for_value(Self(), id, normalised, text), V3_OK);
    return Text(text);
  }
  std::optional<double> Read(v3_param_id id, const std::string& text) {
    v3_str_128 wide{};
    // Widens character by character, so the text must be ASCII and shorter than the 128-unit
    // array; the zeroed remainder then ends the string.
    for (std::size_t i = 0; i < text.size(); ++i) wide[i] = static_cast<std::int16_t>(text[i]);
    // Starts outside the normalised range, so a call that reports success without writing a value
    // shows up in the comparison.
    double value = -1;
    if (C().get_parameter_value_for_string(Self(), id, wide, &value) != V3_OK) return std::nullopt;
    return value;
  }

  TPlugin plugin{{.Activate = false}};
};

TEST_F(Vst3Params, TheNineInTheirUnitsStepsAndDefaultsThenBypassAndProgram) {
  struct TRow {
    const char* Title;
    const char* Units;
    std::int32_t Steps;
    double Default;
  };
  // Rows stand in id order, because row i is checked against id i. Steps is the number of choices
  // less one: 1 for a switch, 3 for four modes, 0 for continuous. Defaults are normalised, so 0.25
  // for Cutoff means 100 Hz and 2/3 for Channel mode means step 2 of 3.
  const TRow rows[] = {
      {"Bass mode", "", 1, 1.0},
      {"Cutoff", "Hz", 0, 0.25},
      {"Delay", "ms", 0, 0.56},
      {"Depth", "%", 0, 0.5},
      {"Rate", "Hz", 0, 0.5},
      {"Feedback", "%", 0, 0.25},
      {"Channel mode", "", 3, 2.0 / 3.0},
      {"Lo-fi", "", 1, 0.0},
      {"Mix", "%", 0, 1.0},
  };
  ASSERT_EQ(C().get_parameter_count(Self()), QuorvelParamCount + 2);
  for (std::int32_t i = 0; i < QuorvelParamCount; ++i) {
    SCOPED_TRACE(rows[i].Title);
    const v3_param_info info = Info(i);
    EXPECT_EQ(info.param_id, v3_param_id(i));
    EXPECT_EQ(Text(info.title), rows[i].Title);
    EXPECT_EQ(Text(info.units), rows[i].Units);
    EXPECT_EQ(info.step_count, rows[i].Steps);
    EXPECT_NEAR(info.default_normalised_value, rows[i].Default, 1e-6);
    EXPECT_EQ(info.flags & V3_PARAM_CAN_AUTOMATE, V3_PARAM_CAN_AUTOMATE);
    // Channel mode alone among the nine is flagged as a list; the on/off parameters are stepped
    // but must not carry the flag.
    EXPECT_EQ((info.flags & V3_PARAM_IS_LIST) != 0, i == piChannelMode);
    EXPECT_EQ(info.unit_id, 0);
    // What the controller holds at first is the default it lists.
    EXPECT_NEAR(C().get_parameter_normalised(Self(), info.param_id), info.default_normalised_value,
                1e-12);
  }
  const v3_param_info bypass = Info(QuorvelParamCount);
  EXPECT_EQ(bypass.param_id, BypassId);
  EXPECT_EQ(bypass.step_count, 1);
  EXPECT_EQ(bypass.default_normalised_value, 0.0);
  // Masking first lets the controller set further flags without failing the test.
  EXPECT_EQ(bypass.flags & (V3_PARAM_IS_BYPASS | V3_PARAM_CAN_AUTOMATE),
            V3_PARAM_IS_BYPASS | V3_PARAM_CAN_AUTOMATE);
  const v3_param_info program = Info(QuorvelParamCount + 1);
  EXPECT_EQ(program.param_id, ProgramId);
  // Four steps give five programs, one for each preset.
  EXPECT_EQ(program.step_count, 4);
  EXPECT_EQ(program.flags & (V3_PARAM_PROGRAM_CHANGE | V3_PARAM_IS_LIST),
            V3_PARAM_PROGRAM_CHANGE | V3_PARAM_IS_LIST);
  // One past the last position and a negative one must both be refused.
  v3_param_info none{};
  EXPECT_NE(C().get_parameter_info(Self(), QuorvelParamCount + 2, &none), V3_OK);
  EXPECT_NE(C().get_parameter_info(Self(), -1, &none), V3_OK);
}

TEST_F(Vst3Params, NormalisedSpreadsOverTheRangeLogarithmicallyForCutoffAndRate) {
  struct TCase {
    v3_param_id Id;
    double Normalised, Plain;
  };
  // Cutoff follows 50 * 16^v, so 0.25 gives 100 and 0.5 gives 200; rate follows 0.1 * 100^v. Delay
  // is linear, 20 ms at the top. For the steps, channel mode at 0.74 gives floor(2.96) = 2 and at
  // 0.75 exactly 3, while at 1 the min keeps floor(4) down to 3.
  const TCase cases[] = {
      {piCutoff, 0, 50},
      {piCutoff, 0.5, 200},
      {piCutoff, 1, 800},
      {piCutoff, 0.25, 100},
      {piRate, 0, 0.1},
      {piRate, 0.5, 1},
      {piRate, 1, 10},
      {piDelay, 0.5, 10},
      {piDepth, 0.3, 30},
      {piMix, 1, 100},
      {piFeedback, 0, 0},
      // Steps: k / n is step k, and v is step min(n, floor(v (n + 1))).
      {piChannelMode, 0, 0},
      {piChannelMode, 1.0 / 3, 1},
      {piChannelMode, 0.74, 2},
      {piChannelMode, 0.75, 3},
      {piBassMode, 0.49, 0},
      {piBassMode, 0.5, 1},
      {piHiFi, 1, 1},
      {BypassId, 0.5, 1},
      {ProgramId, 0.25, 1},
      {ProgramId, 0.99, 4},
      // Beyond the range: the nearest end.
      {piCutoff, -3, 50},
      {piCutoff, 7, 800},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Id << " at " << c.Normalised);
    // The plain value of the stored one, a single-precision number.
    EXPECT_NEAR(plugin.Plain(c.Id, c.Normalised), c.Plain, 1e-6 * std::max(1.0, c.Plain));
  }
  // The inverse of the curve: log(200 / 50) / log(800 / 50) = 0.5.
  EXPECT_NEAR(plugin.Normalised(piCutoff, 200), 0.5, 1e-12);
  EXPECT_NEAR(plugin.Normalised(piRate, 1), 0.5, 1e-12);
  EXPECT_NEAR(plugin.Normalised(piChannelMode, 2), 2.0 / 3.0, 1e-12);
  EXPECT_EQ(plugin.Normalised(ProgramId, 3), 0.75);
}

// A host that sets a value and reads it back, as automation does, gets what it set; and every
// stored value the editor or a state gives survives the way to normalised and back.
TEST_F(Vst3Params, EveryStoredValueSurvivesTheWayThroughNormalised) {
  for (const TParamInfo& row : QuorvelParams) {
    SCOPED_TRACE(row.Label);
    int differ = 0;
    for (int k = 0; k <= 4000; ++k) {
      // Continuous rows walk 4001 stored values from 0 to 1. Stepped rows may only hold whole
      // steps, so k is scaled to the row's maximum and rounded: with a maximum of 3, k = 667 gives
      // 0.50025 and so step 1.
      const float stored = row.Kind == TParamKind::Continuous
                               ? static_cast<float>(k) / 4000.0f
                               : row.FromUser(std::round(row.Maximum * k / 4000.0));
      const double plain = units::ToPlugin(row, stored);
      const double normalised = plugin.Normalised(row.Index, plain);
      ASSERT_EQ(C().set_parameter_normalised(Self(), row.Index, normalised), V3_OK);
      const double back = plugin.Plain(row.Index, C().get_parameter_normalised(Self(), row.Index));
      // Compares bit patterns, so even a last-digit rounding error or a changed sign of zero
      // counts. Counting gives one failure per parameter instead of thousands.
      if (std::bit_cast<std::uint64_t>(back) != std::bit_cast<std::uint64_t>(plain)) ++differ;
    }
    EXPECT_EQ(differ, 0);
  }
}

TEST_F(Vst3Params, TextsBothWays) {
  struct TCase {
    v3_param_id Id;
    double Normalised;
    const char* Shown;
  };
  const TCase cases[] = {
      {piCutoff, 0.5, "200 Hz"},
      {piDelay, 0.56, "11.2 ms"},
      {piMix, 0.25, "25 %"},
      {piRate, 0.5, "1 Hz"},
      {piBassMode, 1, "on"},
      {piHiFi, 0, "off"},
      {piChannelMode, 2.0 / 3, "dual"},
      {BypassId, 1, "on"},
      {ProgramId, 0.25, "Classic chorus"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Shown);
    EXPECT_EQ(Shown(c.Id, c.Normalised), c.Shown);
    const std::optional<double> back = Read(c.Id, c.Shown);
    // Must stop the test here, since the next line dereferences the optional.
    ASSERT_TRUE(back);
    EXPECT_NEAR(*back, c.Normalised, 1e-6);
  }
  // A host's own spellings: a bare number in the unit shown, another unit, a name in any case.
  EXPECT_NEAR(*Read(piCutoff, "120"), plugin.Normalised(piCutoff, 120), 1e-12);
  EXPECT_NEAR(*Read(piCutoff, "0.12 kHz"), plugin.Normalised(piCutoff, 120), 1e-12);
  // Haas is the last of the four modes, 3 / 3 = 1.
  EXPECT_NEAR(*Read(piChannelMode, "HAAS"), 1.0, 1e-12);
  // Program 2 of 0 to 4 gives 0.5; the hyphen must match the space in the preset's name.
  EXPECT_NEAR(*Read(ProgramId, "jet-flanger"), 0.5, 1e-12);
  EXPECT_EQ(*Read(BypassId, "off"), 0.0);
  // Words that are no number or no known choice are refused. In the last pair the text is fine and
  // the id belongs to no parameter.
  for (const auto& [id, text] :
       std::vector<std::pair<v3_param_id, const char*>>{{piCutoff, "loud"},
                                                        {piChannelMode, "quad"},
                                                        {ProgramId, "none"},
                                                        {BypassId, "maybe"},
                                                        {77, "1"}}) {
    EXPECT_FALSE(Read(id, text)) << text;
  }
  v3_str_128 text{};
  EXPECT_NE(C().get_parameter_string_for_value(Self(), piCutoff, std::nan(""), text), V3_OK);
  EXPECT_NE(C().get_parameter_string_for_value(Self(), 77, 0.5, text), V3_OK);
}

TEST_F(Vst3Params, ThePresetsAreTheProgramListAndAProgramSetsTheNine) {
  // The query hands over a reference, given back by the Release near the end.
  auto** units = Query<v3_unit_information>(Self(), v3_unit_information_iid);
  ASSERT_NE(units, nullptr);
  auto& u = Calls<v3_unit_information>(units);
  ASSERT_EQ(u.get_unit_count(units), 1);
  v3_unit_info unit{};
  ASSERT_EQ(u.get_unit_info(units, 0, &unit), V3_OK);
  EXPECT_EQ(unit.id, 0);
  EXPECT_EQ(unit.parent_unit_id, -1);
  ASSERT_EQ(u.get_program_list_count(units), 1);
  v3_program_list_info list{};
  ASSERT_EQ(u.get_program_list_info(units, 0, &list), V3_OK);
  EXPECT_EQ(list.id, unit.program_list_id);
  ASSERT_EQ(list.programCount, 5);
  const char* names[] = {"Default", "Classic chorus", "Jet flanger", "Wide dual", "Haas widener"};
  for (std::int32_t i = 0; i < 5; ++i) {
    v3_str_128 name{};
    ASSERT_EQ(u.get_program_name(units, list.id, i, name), V3_OK);
    EXPECT_EQ(Text(name), names[i]);
  }
  v3_str_128 name{};
  // Refused once for an index past the end and once for an unknown list id.
  EXPECT_NE(u.get_program_name(units, list.id, 5, name), V3_OK);
  EXPECT_NE(u.get_program_name(units, list.id + 1, 0, name), V3_OK);

  THandler handler;
  ASSERT_EQ(C().set_component_handler(Self(), handler.Get()), V3_OK);
  for (std::size_t p = 0; p < Presets().size(); ++p) {
    SCOPED_TRACE(Presets()[p].Name);
    // Five programs lie on quarters, which doubles hold exactly, so the read-back can be compared
    // with EXPECT_EQ.
    ASSERT_EQ(C().set_parameter_normalised(Self(), ProgramId, double(p) / 4), V3_OK);
    EXPECT_EQ(C().get_parameter_normalised(Self(), ProgramId), double(p) / 4);
    const auto values = Presets()[p].StoredValues();
    for (const TParamInfo& row : QuorvelParams) {
      // Exact equality relies on the lossless way through normalised that the stored-value test
      // checks.
      EXPECT_EQ(plugin.Plain(row.Index, C().get_parameter_normalised(Self(), row.Index)),
                units::ToPlugin(row, values[std::size_t(row.Index)]))
          << row.Label;
    }
    // The host hears that the values moved, and reads them again.
    const std::vector<TEdit> told = handler.Take();
    // One restart announces all nine changes, with no edit per parameter. The size is 1 on each
    // pass, so Take must also empty the record.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].Kind, TEdit::TKind::Restart);
    EXPECT_EQ(int(told[0].Value) & V3_RESTART_PARAM_VALUES_CHANGED,
              V3_RESTART_PARAM_VALUES_CHANGED);
  }
  Release(units);
  // The handler is a local and is destroyed before the fixture's plug-in, so the controller must
  // drop its reference here.
  EXPECT_EQ(C().set_component_handler(Self(), nullptr), V3_OK);
  EXPECT_EQ(handler.References(), 0) << "the controller lets go of the host's handler";
}

TEST_F(Vst3Params, RefusesValuesThatAreNotNumbersAndIdsOfNoParameter) {
  const double before = C().get_parameter_normalised(Self(), piMix);
  EXPECT_NE(C().set_parameter_normalised(Self(), piMix, std::nan("")), V3_OK);
  EXPECT_EQ(C().get_parameter_normalised(Self(), piMix), before);
  EXPECT_NE(C().set_parameter_normalised(Self(), 77, 0.5), V3_OK);
  // Unlike NaN, a finite value out of range is accepted and clamped: 4.0 is stored as 1.0.
  ASSERT_EQ(C().set_parameter_normalised(Self(), piMix, 4.0), V3_OK);
  EXPECT_EQ(C().get_parameter_normalised(Self(), piMix), 1.0) << "beyond the range: its end";
}

TEST_F(Vst3Params, OffersTheEditorViewAndNoOther) {
  v3_plugin_view** view = C().create_view(Self(), "editor");
  ASSERT_NE(view, nullptr);
  auto& v = Calls<v3_plugin_view>(view);
  EXPECT_EQ(v.is_platform_type_supported(view, V3_VIEW_PLATFORM_TYPE_X11), V3_OK);
  EXPECT_NE(v.is_platform_type_supported(view, V3_VIEW_PLATFORM_TYPE_HWND), V3_OK);
  v3_view_rect rect{};
  ASSERT_EQ(v.get_size(view, &rect), V3_OK);
  EXPECT_EQ(rect.right - rect.left, 560);
  EXPECT_EQ(rect.bottom - rect.top, 285);
  EXPECT_NE(v.can_resize(view), V3_OK);
  v3_view_rect wish{0, 0, 900, 900};
  // The view refuses resizing yet answers a size request with success, rewriting the wished 900 by
  // 900 to its fixed 560 by 285.
  EXPECT_EQ(v.check_size_constraint(view, &wish), V3_OK);
  EXPECT_EQ(wish.right, 560);
  EXPECT_EQ(wish.bottom, 285);
  // A count of zero shows that the caller held the only reference.
  EXPECT_EQ(Release(view), 0u);
  EXPECT_EQ(C().create_view(Self(), "other"), nullptr);
  EXPECT_EQ(C().create_view(Self(), nullptr), nullptr);
}

}  // namespace
