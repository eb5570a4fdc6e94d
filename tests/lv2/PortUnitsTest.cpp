// The ports speak musicians' units on the parameter table's mappings: the defaults read as the
// effect's documented values, the range ends are the stored ends, and the generated Turtle files
// describe exactly the table's defaults and the command-line host's presets.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "effect/ParameterTable.h"
#include "core/Presets.h"
#include "lv2/PluginUris.h"
#include "core/ParameterUnits.h"

namespace {

const TParamInfo& Row(TParamIndex index) { return QuorvelParams[static_cast<std::size_t>(index)]; }

TEST(PortUnits, DefaultsReadInMusiciansUnits) {
  const struct {
    TParamIndex Index;
    std::string_view Unit;
    double Port;
  } cases[] = {
      {piBassMode, "", 1}, {piCutoff, "Hz", 100}, {piDelay, "ms", 11.2},  {piDepth, "%", 50},
      {piRate, "Hz", 1},   {piFeedback, "%", 25}, {piChannelMode, "", 2},  // dual
      {piHiFi, "", 0},                                                     // lo-fi off
      {piMix, "%", 100},
  };
  for (const auto& c : cases) {
    const TParamInfo& row = Row(c.Index);
    EXPECT_EQ(units::PluginUnit(row), c.Unit) << row.Symbol;
    EXPECT_NEAR(units::ToPlugin(row, row.Default), c.Port, 1e-5) << row.Symbol;
  }
}

TEST(PortUnits, TheRangesEndsAreTheStoredEnds) {
  const struct {
    TParamIndex Index;
    double Minimum, Maximum;
    float AtMinimum, AtMaximum;
  } cases[] = {
      {piCutoff, 50, 800, 0, 1},
      {piDelay, 0, 20, 0, 1},
      // The rate as the sweep's frequency: 0.1 Hz is the slowest (stored 0), 10 Hz the fastest.
      {piRate, 0.1, 10, 0, 1},
      {piMix, 0, 100, 0, 1},
      {piHiFi, 0, 1, 1, 0},  // lo-fi on is hi-fi off
      {piChannelMode, 0, 3, 0, 1},
  };
  for (const auto& c : cases) {
    const TParamInfo& row = Row(c.Index);
    const units::TPluginRange range = units::PluginRange(row);
    EXPECT_NEAR(range.Minimum, c.Minimum, 1e-12) << row.Symbol;
    EXPECT_NEAR(range.Maximum, c.Maximum, 1e-12) << row.Symbol;
    EXPECT_NEAR(units::FromPlugin(row, c.Minimum), c.AtMinimum, 1e-7) << row.Symbol;
    EXPECT_NEAR(units::FromPlugin(row, c.Maximum), c.AtMaximum, 1e-7) << row.Symbol;
  }
}

std::string ReadFile(const std::string& name) {
  std::ifstream file(std::string(QUORVEL_LV2_BUNDLE) + "/" + name);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// symbol -> number, for the ports of one resource's text.
std::map<std::string, double> PortValues(const std::string& text, const std::string& property) {
  std::map<std::string, double> values;
  const std::regex port("lv2:symbol \"([a-z_]+)\" ;[^\\]]*?" + property + " ([-0-9.e]+)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), port); it != std::sregex_iterator();
       ++it) {
    values[(*it)[1]] = std::stod((*it)[2]);
  }
  return values;
}

// A knob's port value converts back to exactly the stored value; a switch or choice shows the
// same position.
void ExpectStandsFor(const TParamInfo& row, double port, float stored) {
  const float back = units::FromPlugin(row, port);
  if (row.Kind == TParamKind::Continuous) {
    EXPECT_EQ(back, stored) << row.Symbol << " " << port;
  } else {
    EXPECT_EQ(row.ToUser(back), row.ToUser(stored)) << row.Symbol << " " << port;
  }
}

TEST(GeneratedTurtle, TheDefaultsAreTheTables) {
  const std::string text = ReadFile("quorvel.ttl");
  const std::size_t stereo = text.find("<" + std::string(lv2uri::Stereo) + ">");
  ASSERT_NE(stereo, std::string::npos);
  for (const std::string& plugin : {text.substr(0, stereo), text.substr(stereo)}) {
    const auto defaults = PortValues(plugin, "lv2:default");
    for (const TParamInfo& row : QuorvelParams) {
      ASSERT_EQ(defaults.count(std::string(row.Symbol)), 1u) << row.Symbol;
      ExpectStandsFor(row, defaults.at(std::string(row.Symbol)), row.Default);
    }
    EXPECT_EQ(defaults.at("enabled"), 1.0);
  }
}

TEST(GeneratedTurtle, ThePresetsAreTheCoresExactly) {
  const std::string text = ReadFile("presets.ttl");
  for (const TPreset& preset : Presets()) {
    SCOPED_TRACE(std::string(preset.Name));
    const std::string uri = "<" + lv2uri::PresetOf(preset.Name) + ">";
    const std::size_t begin = text.find(uri);
    ASSERT_NE(begin, std::string::npos);
    const std::size_t end = text.find("\n\n", begin);
    const auto values = PortValues(text.substr(begin, end - begin), "pset:value");
    const std::array<float, QuorvelParamCount> stored = preset.StoredValues();
    EXPECT_EQ(values.size(), QuorvelParams.size());
    for (const TParamInfo& row : QuorvelParams) {
      ASSERT_EQ(values.count(std::string(row.Symbol)), 1u) << row.Symbol;
      ExpectStandsFor(row, values.at(std::string(row.Symbol)), stored[std::size_t(row.Index)]);
    }
  }
}

}  // namespace
