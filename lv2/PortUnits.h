#pragma once
// A control port holds its value in the unit musicians read (Hz, ms, %, a switch's 0 or 1, a
// channel mode's number); the effect stores 0..1. Both directions come from the parameter table's
// own conversions, so what the Turtle files describe and what the plug-in applies are the table's
// mappings exactly.
#include <algorithm>
#include <string_view>

#include "effect/ParameterTable.h"

namespace lv2units {

// The alias a row is shown in by plug-in formats; nullptr when that is the row's own unit.
inline const TUnitAlias* PluginAlias(const TParamInfo& info) {
  for (const TUnitAlias& alias : info.Aliases) {
    if (!info.PluginUnit.empty() && alias.Unit == info.PluginUnit) return &alias;
  }
  return nullptr;
}

// "Hz", "ms", "%"; empty for switches and choices.
inline std::string_view Unit(const TParamInfo& info) {
  return PluginAlias(info) != nullptr ? info.PluginUnit : info.Unit;
}

// The port value that shows a stored value.
inline double ToPort(const TParamInfo& info, float value) {
  const double user = info.ToUser(value);
  const TUnitAlias* alias = PluginAlias(info);
  return alias != nullptr ? alias->FromRowUnit(user) : user;
}

struct TPortRange {
  double Minimum, Maximum;
};

inline TPortRange Range(const TParamInfo& info) {
  const TUnitAlias* alias = PluginAlias(info);
  if (alias == nullptr) return {info.Minimum, info.Maximum};
  const double a = alias->FromRowUnit(info.Minimum), b = alias->FromRowUnit(info.Maximum);
  return {std::min(a, b), std::max(a, b)};
}

// The stored value a port value stands for. A value outside the port's range (hosts are asked,
// not forced, to keep to it) counts as the nearest end.
inline float FromPort(const TParamInfo& info, double port) {
  const TPortRange range = Range(info);
  const double held = std::clamp(port, range.Minimum, range.Maximum);
  const TUnitAlias* alias = PluginAlias(info);
  return info.FromUser(alias != nullptr ? alias->ToRowUnit(held) : held);
}

}  // namespace lv2units
