// The plug-ins' parameters as a host sees them: one id per parameter, its value read back in its
// unit, texts both ways in that unit (what a host shows reads back as the same value, also typed
// with another unit the parameter takes), and values set through params.flush while nothing is
// processed, heard from the first frame on. Hostile values: beyond the range as its nearest end,
// not a number as no change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "tests/clap/ClapHost.h"
#include "tests/clap/ClapReference.h"

namespace {

using namespace claptest;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

clap_param_info_t Info(const TInstance& instance, std::uint32_t index) {
  clap_param_info_t info{};
  EXPECT_TRUE(instance.Params().get_info(&instance.Plugin(), index, &info)) << index;
  return info;
}

std::string Text(const TInstance& instance, clap_id id, double value) {
  char text[64];
  std::memset(text, 'x', sizeof text);
  if (!instance.Params().value_to_text(&instance.Plugin(), id, value, text, sizeof text)) {
    return "(refused)";
  }
  return text;
}

double ValueOf(const TInstance& instance, clap_id id, const char* text) {
  double value = NaN;
  if (!instance.Params().text_to_value(&instance.Plugin(), id, text, &value)) return NaN;
  return value;
}

TEST(ClapParams, EachParameterHasItsIndexAsIdAndReadsItsDefaultUntilChanged) {
  for (const char* id : {MonoId, StereoId}) {
    TInstance instance(id);
    ASSERT_EQ(instance.Params().count(&instance.Plugin()), 9u);
    for (std::uint32_t i = 0; i < 9; ++i) {
      const clap_param_info_t info = Info(instance, i);
      EXPECT_EQ(info.id, i);
      EXPECT_TRUE(info.flags & CLAP_PARAM_IS_AUTOMATABLE) << info.name;
      EXPECT_LE(info.min_value, info.default_value) << info.name;
      EXPECT_GE(info.max_value, info.default_value) << info.name;
      EXPECT_EQ(instance.Value(info.id), info.default_value) << info.name;
    }
    clap_param_info_t beyond{};
    EXPECT_FALSE(instance.Params().get_info(&instance.Plugin(), 9, &beyond));
    double value = 0;
    EXPECT_FALSE(instance.Params().get_value(&instance.Plugin(), 9, &value));
    EXPECT_EQ(Text(instance, 9, 0.0), "(refused)");
  }
}

// What the host shows for a value reads back as a value that shows the same, at the ends, the
// default and between them; a switch or mode by its name.
TEST(ClapParams, TheTextOfAValueReadsBackAsTheSameValue) {
  TInstance instance(MonoId);
  for (std::uint32_t i = 0; i < 9; ++i) {
    const clap_param_info_t info = Info(instance, i);
    SCOPED_TRACE(info.name);
    const double span = info.max_value - info.min_value;
    for (const double value :
         {info.min_value, info.default_value, info.max_value, info.min_value + 0.37 * span}) {
      const double v = (info.flags & CLAP_PARAM_IS_STEPPED) ? std::round(value) : value;
      const std::string text = Text(instance, i, v);
      const double back = ValueOf(instance, i, text.c_str());
      ASSERT_FALSE(std::isnan(back)) << "'" << text << "' does not read back";
      // As closely as the text shows it: a hundredth of the range at most.
      EXPECT_NEAR(back, v, span / 100) << text;
      EXPECT_EQ(Text(instance, i, back), text);
    }
  }
}

TEST(ClapParams, TextsInTheUnitsAndNamesAHostUserTypes) {
  TInstance instance(MonoId);
  const struct {
    clap_id Id;
    const char* Text;
    double Value;
  } cases[] = {{1, "200", 200},   {1, "200 Hz", 200}, {1, "0.2 kHz", 200}, {2, "7.5 ms", 7.5},
               {2, "0.005 s", 5}, {3, "40 %", 40},    {4, "2 Hz", 2},      {4, "500 ms", 2},
               {6, "haas", 3},    {6, "Stereo", 1},   {6, "2", 2},         {0, "off", 0},
               {0, "on", 1},      {7, "on", 1},       {8, "35%", 35}};
  for (const auto& c : cases) {
    // As closely as a value is stored (in single precision).
    EXPECT_NEAR(ValueOf(instance, c.Id, c.Text), c.Value, 1e-6 * c.Value)
        << c.Id << " '" << c.Text << "'";
  }
  EXPECT_EQ(Text(instance, 6, 3), "haas");
  EXPECT_EQ(Text(instance, 7, 1), "on");
  EXPECT_EQ(Text(instance, 1, 200), "200 Hz");
  for (const char* nonsense : {"", "loud", "5 parsecs", "nan"}) {
    EXPECT_TRUE(std::isnan(ValueOf(instance, 2, nonsense))) << "'" << nonsense << "'";
  }
  EXPECT_EQ(Text(instance, 2, NaN), "(refused)");
  // A buffer too short for the text: refused, and what was written is terminated inside it.
  char shortText[4] = {'x', 'x', 'x', 'x'};
  EXPECT_FALSE(instance.Params().value_to_text(&instance.Plugin(), 1, 123, shortText, 4));
  EXPECT_NE(std::memchr(shortText, '\0', sizeof shortText), nullptr);
}

// A host sets values by params.flush while the plug-in is not processing (a preset loaded before
// playback, or a change while stopped): they are read back at once and heard from the first frame
// of the next block, as if set there.
TEST(ClapParams, AFlushWhileNotProcessingSetsTheValuesHeardFromTheNextFrameOn) {
  const std::vector<TTimedParam> settings = {{0, 1, 240}, {0, 2, 4.5}, {0, 3, 80}, {0, 4, 3},
                                             {0, 5, 55},  {0, 6, 1},   {0, 8, 70}};
  std::vector<TParamEvent> events;
  for (const TTimedParam& s : settings) events.push_back({0, s.Id, s.Value});
  const std::vector<float> in = Bass(5000);
  const std::uint32_t blocks[] = {333};

  // Before activation, and while active between two processing runs.
  TInstance before(MonoId), between(MonoId);
  before.Flush(events);
  for (const TTimedParam& s : settings) EXPECT_NEAR(before.Value(s.Id), s.Value, 1e-4) << s.Id;
  ASSERT_TRUE(before.Activate(44100));
  ASSERT_TRUE(before.StartProcessing());
  const TStereo got = Render(before, in, {}, blocks, {});
  const TStereo want = LibraryRender(in, settings);
  EXPECT_EQ(FirstDifference(got.Left, want.Left), -1);
  EXPECT_EQ(FirstDifference(got.Right, want.Right), -1);

  ASSERT_TRUE(between.Activate(44100));
  ASSERT_TRUE(between.StartProcessing());
  const TStereo first = Render(between, std::span(in).first(2000), {}, blocks, {});
  between.StopProcessing();
  between.Flush(events);
  ASSERT_TRUE(between.StartProcessing());
  const TStereo second = Render(between, std::span(in).subspan(2000), {}, blocks, {});
  std::vector<TTimedParam> atFrame2000 = settings;
  for (TTimedParam& s : atFrame2000) s.Frame = 2000;
  const TStereo whole = LibraryRender(in, atFrame2000);
  TStereo joined = first;
  joined.Left.insert(joined.Left.end(), second.Left.begin(), second.Left.end());
  joined.Right.insert(joined.Right.end(), second.Right.begin(), second.Right.end());
  EXPECT_EQ(FirstDifference(joined.Left, whole.Left), -1);
  EXPECT_EQ(FirstDifference(joined.Right, whole.Right), -1);
}

// Values beyond a range count as its nearest end; NaN, or an event for no parameter, changes
// nothing; in flush and in process alike.
TEST(ClapParams, ValuesBeyondTheRangeCountAsItsEndsAndNaNChangesNothing) {
  const struct {
    clap_id Id;
    double Given, Held;
  } cases[] = {{1, 1e9, 800},  {1, -5, 50},    {4, 0, 0.1},
               {8, -1e300, 0}, {2, 1e300, 20}, {6, 7, 3},
               {6, -2, 0},     {0, 4, 1},      {5, std::numeric_limits<double>::infinity(), 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Id) + " " + std::to_string(c.Given));
    TInstance flushed(MonoId);
    const TParamEvent given[] = {{0, c.Id, c.Given}};
    flushed.Flush(given);
    EXPECT_NEAR(flushed.Value(c.Id), c.Held, 1e-4);
  }
  TInstance instance(MonoId);
  const TParamEvent mix[] = {{0, 8, 40}};
  instance.Flush(mix);
  const TParamEvent hostile[] = {{0, 8, NaN}, {0, 9, 10}, {0, 0xFFFFFFFFu, 1}};
  instance.Flush(hostile);
  EXPECT_NEAR(instance.Value(8), 40, 1e-4);

  // In a block: the output is the library's with the same values held at the ends, and the NaN
  // left out.
  const std::vector<float> in = Bass(4000);
  std::vector<TTimedParam> changes, held;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    changes.push_back({100 * i, cases[i].Id, cases[i].Given});
    held.push_back({100 * i, cases[i].Id, cases[i].Held});
  }
  changes.push_back({2000, 8, NaN});
  const std::uint32_t blocks[] = {512};
  TInstance played(MonoId);
  ASSERT_TRUE(played.Activate(44100));
  ASSERT_TRUE(played.StartProcessing());
  const TStereo got = Render(played, in, {}, blocks, changes);
  EXPECT_EQ(FirstDifference(got.Left, LibraryRender(in, held).Left), -1);
  EXPECT_EQ(FirstDifference(got.Right, LibraryRender(in, held).Right), -1);
}

}  // namespace
