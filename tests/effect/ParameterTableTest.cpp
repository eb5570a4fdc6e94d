// The parameter table: every row's conversions land on its range and undo each other, defaults
// read as the documented values in units, and the names hosts look parameters up by are unique.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string>

#include "effect/ParameterTable.h"

// A row in a failure message is its symbol (found by argument-dependent lookup, so outside the
// anonymous namespace).
void PrintTo(const TParamInfo& p, std::ostream* os) { *os << p.Symbol; }

namespace {

class ParameterRow : public testing::TestWithParam<TParamInfo> {};

TEST_P(ParameterRow, StoredEndsLandOnTheRangeEnds) {
  const TParamInfo& p = GetParam();
  const double atZero = p.ToUser(0.0f), atOne = p.ToUser(1.0f);
  const double tolerance = 1e-6 * std::max(1.0, std::abs(p.Maximum));
  EXPECT_NEAR(std::min(atZero, atOne), p.Minimum, tolerance);
  EXPECT_NEAR(std::max(atZero, atOne), p.Maximum, tolerance);
  if (p.Kind == TParamKind::Continuous) {
    EXPECT_FALSE(p.Unit.empty());
    EXPECT_TRUE(p.Choices.empty());
  } else {
    EXPECT_TRUE(p.Unit.empty());
    EXPECT_EQ(p.Maximum, static_cast<double>(p.Choices.size() - 1));
  }
}

TEST_P(ParameterRow, FromUserUndoesToUser) {
  const TParamInfo& p = GetParam();
  if (p.Kind == TParamKind::Continuous) {
    for (const float value : {0.0f, 0.1f, 0.25f, 0.5f, 0.56f, 0.75f, 1.0f}) {
      EXPECT_NEAR(p.FromUser(p.ToUser(value)), value, 1e-6) << value;
    }
  } else {
    for (std::size_t position = 0; position < p.Choices.size(); ++position) {
      EXPECT_EQ(p.ToUser(p.FromUser(static_cast<double>(position))), static_cast<double>(position))
          << p.Choices[position];
    }
  }
}

TEST_P(ParameterRow, AliasesConvertBothWaysAndThePluginUnitIsOne) {
  const TParamInfo& p = GetParam();
  for (const TUnitAlias& alias : p.Aliases) {
    for (const double user : {p.Minimum, p.Maximum, 0.5 * (p.Minimum + p.Maximum)}) {
      if (user <= 0) continue;  // a period of 0 has no frequency
      EXPECT_NEAR(alias.ToRowUnit(alias.FromRowUnit(user)), user, 1e-9 * user) << alias.Unit;
    }
  }
  if (!p.PluginUnit.empty()) {
    EXPECT_TRUE(std::any_of(p.Aliases.begin(), p.Aliases.end(),
                            [&](const TUnitAlias& a) { return a.Unit == p.PluginUnit; }))
        << p.PluginUnit << " is none of the row's aliases";
  }
  if (p.Logarithmic) {
    // Evenly spread on a logarithmic scale: the middle of the stored range is the geometric mean.
    EXPECT_NEAR(p.ToUser(0.5f), std::sqrt(p.ToUser(0.0f) * p.ToUser(1.0f)), 1e-9 * p.Maximum);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, ParameterRow, testing::ValuesIn(QuorvelParams),
                         [](const auto& info) { return std::string(info.param.Symbol); });

TEST(ParameterTable, DefaultsReadAsTheirValuesInUnits) {
  const struct {
    TParamIndex Index;
    double Shown;  // in the row's unit, or the position of the choice
  } cases[] = {
      {piBassMode, 1},                                         // on
      {piCutoff, 100},                                         // Hz
      {piDelay, 11.2},                                         // ms
      {piDepth, 50},                                           // %
      {piRate, 1},                                             // Hz
      {piFeedback, 25}, {piChannelMode, cmDual}, {piHiFi, 0},  // lo-fi off
      {piMix, 100},
  };
  for (const auto& c : cases) {
    const TParamInfo& p = QuorvelParams[c.Index];
    EXPECT_NEAR(p.ToUser(p.Default), c.Shown, 1e-5) << p.Symbol;
  }
}

// Every other unit a row takes converts to the row's unit and back to where it started.
TEST_P(ParameterRow, OtherUnitsConvertBothWays) {
  const TParamInfo& p = GetParam();
  for (const TUnitAlias& alias : p.Aliases) {
    ASSERT_NE(alias.FromRowUnit, nullptr) << alias.Unit;
    for (const double user : {p.Minimum, p.Maximum, (p.Minimum + p.Maximum) / 3}) {
      const double inAlias = alias.FromRowUnit(user);
      EXPECT_NEAR(alias.ToRowUnit(inAlias), user, 1e-12 * std::abs(user)) << alias.Unit;
    }
  }
  for (const TLinkedUnit& linked : p.LinkedUnits) {
    for (const float given : {0.0f, 0.3f, 1.0f}) {
      for (const double user : {p.Minimum, p.Maximum, (p.Minimum + p.Maximum) / 3}) {
        const double inLinked = linked.FromRowUnit(user, given);
        EXPECT_NEAR(linked.ToRowUnit(inLinked, given), user, 1e-12 * std::abs(user))
            << linked.Unit << " at " << given;
      }
    }
  }
}

// The depth in ms is how far the engine's sweep reaches: its depth in samples over the rate.
TEST(ParameterTable, DepthInMsIsTheEnginesSweep) {
  const TLinkedUnit& ms = QuorvelParams[piDepth].LinkedUnits[0];
  ASSERT_EQ(ms.Unit, "ms");
  ASSERT_EQ(ms.Given, piRate);
  EXPECT_DOUBLE_EQ(ms.FromRowUnit(50, 0.5f), 3.75);  // the defaults: half of 7.5 ms at 1 s
  EXPECT_DOUBLE_EQ(ms.FromRowUnit(100, 0.0f), 75);   // full depth at the slowest sweep
  constexpr int Rate = 48000;
  for (const float rate : {0.0f, 0.25f, 0.5f, 1.0f}) {
    for (const float depth : {0.1f, 0.5f, 1.0f}) {
      const double samples = mapping::DepthSamples(depth, Rate, mapping::LFOPeriodSeconds(rate));
      EXPECT_NEAR(ms.FromRowUnit(100.0 * depth, rate), samples * 1000.0 / Rate, 0.5 * 1000.0 / Rate)
          << "depth " << depth << ", rate " << rate;
    }
  }
}

TEST(ParameterTable, NamesAreUniqueAndSymbolsAreIdentifiers) {
  std::set<std::string_view> symbols, commandLineNames, labels;
  for (const TParamInfo& p : QuorvelParams) {
    EXPECT_TRUE(symbols.insert(p.Symbol).second) << p.Symbol;
    EXPECT_TRUE(commandLineNames.insert(p.CommandLineName).second) << p.CommandLineName;
    EXPECT_TRUE(labels.insert(p.Label).second) << p.Label;
    ASSERT_FALSE(p.Symbol.empty());
    EXPECT_TRUE(std::islower(static_cast<unsigned char>(p.Symbol.front()))) << p.Symbol;
    EXPECT_TRUE(std::all_of(p.Symbol.begin(), p.Symbol.end(), [](char c) {
      return std::islower(static_cast<unsigned char>(c)) ||
             std::isdigit(static_cast<unsigned char>(c)) || c == '_';
    })) << p.Symbol;
  }
}

}  // namespace
