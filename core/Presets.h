#pragma once
// The effect's named settings, for every format and host: each a name, a line for people and the
// values it sets in the parameter table's own units (cutoff in Hz, delay in ms, rate in Hz, depth,
// feedback and mix in %, a switch or choice by its position); what a preset leaves out stays at
// its default.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "effect/ParameterTable.h"

struct TPresetValue {
  TParamIndex Index;
  double User;  // in the row's own unit
};

struct TPreset {
  std::string_view Name;  // lower case, as hosts and the command line name it
  std::string_view Description;
  std::span<const TPresetValue> Values;

  // The nine stored values: the table's defaults with the preset's values set.
  std::array<float, QuorvelParamCount> StoredValues() const;
  // The name as a host's preset menu shows it: "Classic chorus".
  std::string Title() const;
};

std::span<const TPreset> Presets();

// The preset of that name in any case; nullptr for none.
const TPreset* FindPreset(std::string_view name);
