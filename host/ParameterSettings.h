#pragma once
// The nine parameter values a render or a snapshot uses, set from NAME=VALUE texts in the units
// people think in and shown back in the same syntax, so that a shown line can be given again.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "effect/ParameterTable.h"
#include "host/UsageError.h"

namespace quorvel {

// A knob's position from 0 to 1 is written NAME=knob:0.5: a bare number is a value in the unit a
// musician means (rate=1 is not the knob's end), so it is refused for a parameter with a unit.
inline constexpr std::string_view KnobPrefix = "knob:";

class TParameterSettings {
 public:
  TParameterSettings();  // the effect's defaults
  // Those stored values, each shown in its row's own unit.
  explicit TParameterSettings(const std::array<float, QuorvelParamCount>& values)
      : FValues(values) {}

  // "cutoff=200Hz", "lo-fi=on", "mix=50%", "depth=knob:0.3", "bass-mode=1"; throws TUsageError.
  void Apply(std::string_view assignment);
  // Several at once, as from one command line: later ones win, and a value in a unit that hangs
  // on another parameter ("depth=3ms" on the rate) is taken at that parameter's value after all
  // of them, wherever it was given.
  void Apply(std::span<const std::string> assignments);
  void Apply(std::span<const std::string_view> assignments);

  float Value(TParamIndex index) const { return FValues[index]; }
  const std::array<float, QuorvelParamCount>& Values() const { return FValues; }

  // A stored value as it is given on the command line, in the row's own unit: "200Hz", "on",
  // "dual", "50%". Read back, it gives the same value (a switch or a choice: the same setting).
  static std::string Describe(TParamIndex index, float value);
  // This setting's value in a unit the parameter takes ("rate" in "s", "depth" in "ms"), read
  // back the same way; the row's own unit when empty; throws TUsageError for one it does not take.
  std::string Describe(TParamIndex index, std::string_view unit) const;
  // All nine as NAME=VALUE, joined by `separator`: " " to read, "," for one --set. Each is in the
  // unit it was last given in ("rate=2s" stays in seconds), else in its row's own.
  std::string Summary(std::string_view separator = " ") const;

 private:
  void ApplyAll(std::span<const std::string_view> assignments);
  void Store(TParamIndex index, std::string_view value);

  std::array<float, QuorvelParamCount> FValues{};
  std::array<std::string_view, QuorvelParamCount> FUnits{};  // the table's spelling; empty: own
};

// Index of a command-line name; throws TUsageError naming the known ones.
TParamIndex ParameterByName(std::string_view name);

}  // namespace quorvel
