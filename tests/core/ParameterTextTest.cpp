// Values as plug-in hosts show them and as a user types them back into a host's field.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "core/ParameterText.h"

namespace {

// Places each default by the row's own index rather than by its position in the table. The result
// stands for the current values of all parameters, which the text parser takes alongside the text.
std::array<float, QuorvelParamCount> Defaults() {
  std::array<float, QuorvelParamCount> values{};
  for (const TParamInfo& row : QuorvelParams) values[std::size_t(row.Index)] = row.Default;
  return values;
}

TEST(ParameterText, AHostShowsEachDefaultInItsUnit) {
  const std::pair<TParamIndex, std::string> shown[] = {
      {piBassMode, "on"},      {piCutoff, "100 Hz"}, {piDelay, "11.2 ms"},
      {piDepth, "50 %"},       {piRate, "1 Hz"},     {piFeedback, "25 %"},
      {piChannelMode, "dual"}, {piHiFi, "off"},      {piMix, "100 %"}};
  for (const auto& [index, text] : shown) {
    // Looking a row up this way relies on the table being in the order of the parameter indices.
    const TParamInfo& row = QuorvelParams[std::size_t(index)];
    EXPECT_EQ(units::DisplayText(row, row.Default), text) << row.Symbol;
  }
}

TEST(ParameterText, TypedTextBecomesAValueInTheRangeAndOnAStep) {
  struct TCase {
    TParamIndex Index;
    const char* Text;
    std::optional<double> Value;  // as the host shows values
  };
  // Numbers outside the range go to its nearest end: 12.5 Hz becomes 50, 1e9 becomes 800 and mode
  // 7 becomes 3. A unit is converted, so 0.12kHz gives 120, and a rate typed as a period is
  // inverted: 2s gives 1/2 = 0.5 Hz. Stepped parameters round, 2.4 to 2 and 0.7 to 1. Unknown
  // words and empty text give no value at all.
  const TCase cases[] = {{piCutoff, "120", 120},
                         {piCutoff, "120 Hz", 120},
                         {piCutoff, "0.12kHz", 120},
                         {piCutoff, "12.5", 50},
                         {piCutoff, "1e9", 800},
                         {piDelay, "11.2 ms", 11.2},
                         {piRate, "2s", 0.5},
                         {piMix, "-5", 0},
                         {piChannelMode, "haas", 3},
                         {piChannelMode, "2.4", 2},
                         {piChannelMode, "7", 3},
                         {piBassMode, "off", 0},
                         {piBassMode, "0.7", 1},
                         {piHiFi, "on", 1},
                         {piCutoff, "loud", std::nullopt},
                         {piChannelMode, "wide", std::nullopt},
                         {piDelay, "", std::nullopt}};
  for (const TCase& c : cases) {
    const TParamInfo& row = QuorvelParams[std::size_t(c.Index)];
    const std::optional<double> value = units::PluginValueOfText(row, c.Text, Defaults());
    // Stops the test on a mismatch, so the expected value below is read only when there is one.
    ASSERT_EQ(value.has_value(), c.Value.has_value()) << row.Symbol << " '" << c.Text << "'";
    if (value) {
      EXPECT_NEAR(*value, *c.Value, 1e-4) << row.Symbol << " '" << c.Text << "'";
    }
  }
}

TEST(ParameterText, WhatAHostShowsReadsBackAsTheSameValue) {
  for (const TParamInfo& row : QuorvelParams) {
    // Both ends of the stored 0 to 1 range, the middle, and two uneven points whose shown text may
    // have been rounded.
    for (const float stored : {0.0f, 0.13f, 0.5f, 0.87f, 1.0f}) {
      const std::string text = units::DisplayText(row, stored);
      const std::optional<double> back = units::PluginValueOfText(row, text, Defaults());
      ASSERT_TRUE(back) << row.Symbol << " '" << text << "'";
      // Shown to the row's decimals: back within half of its last place.
      const double place = std::pow(10.0, -row.ShownDecimals);
      // With one decimal shown, the last place is 0.1 and the value may be off by 0.05. The extra
      // 1e-9 absorbs floating-point error when a value lies right at that limit.
      EXPECT_NEAR(*back, units::ToPlugin(row, stored), place / 2 + 1e-9) << row.Symbol << text;
    }
  }
}

}  // namespace
