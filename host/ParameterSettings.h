#pragma once
// The nine parameter values a render or a snapshot uses, set from NAME=VALUE texts in the units
// people think in and shown back the same way.
#include <array>
#include <string>
#include <string_view>

#include "effect/ParameterTable.h"
#include "host/UsageError.h"

namespace quorvel {

class TParameterSettings {
 public:
  TParameterSettings();  // the effect's defaults

  // "cutoff=200Hz", "lo-fi=on", "mix=50%", "depth=0.3"; throws TUsageError.
  void Apply(std::string_view assignment);
  // NAME and VALUE apart; throws TUsageError.
  void Set(std::string_view name, std::string_view value);

  float Value(TParamIndex index) const { return FValues[index]; }
  const std::array<float, QuorvelParamCount>& Values() const { return FValues; }

  // The value in units, e.g. "200 Hz", "on", "dual", "50 %".
  static std::string Describe(TParamIndex index, float value);
  // All nine as "name=described" pairs on one line.
  std::string Summary() const;

 private:
  std::array<float, QuorvelParamCount> FValues{};
};

// Index of a command-line name; throws TUsageError naming the known ones.
TParamIndex ParameterByName(std::string_view name);

}  // namespace quorvel
