#pragma once
// The units of the parameter values, on the parameter table's conversions, for every format and
// host: which unit a text names and how a number in it becomes the row's own unit and back, what a
// parameter accepts (for messages), the words of a switch, and the unit plug-in formats show each
// value in (a host's port or parameter value) with its range.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "effect/ParameterTable.h"

namespace units {

inline const TParamInfo& ParamInfo(TParamIndex index) {
  return QuorvelParams[static_cast<std::size_t>(index)];
}

inline bool SameWord(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// One unit a continuous row takes: its own, an alias, or a unit linked to another parameter.
class TUnitOf {
 public:
  // The unit `unit` names for the row, spelled as the table spells it; nullopt if none.
  static std::optional<TUnitOf> Find(const TParamInfo& info, std::string_view unit) {
    if (info.Kind != TParamKind::Continuous) return std::nullopt;
    if (SameWord(unit, info.Unit)) return TUnitOf(info);
    for (const TUnitAlias& alias : info.Aliases) {
      if (SameWord(unit, alias.Unit)) return TUnitOf(info, &alias, nullptr);
    }
    for (const TLinkedUnit& linked : info.LinkedUnits) {
      if (SameWord(unit, linked.Unit)) return TUnitOf(info, nullptr, &linked);
    }
    return std::nullopt;
  }
  explicit TUnitOf(const TParamInfo& info) : FInfo(&info) {}

  std::string_view Name() const {
    return FAlias ? FAlias->Unit : FLinked ? FLinked->Unit : FInfo->Unit;
  }
  // The parameter whose stored value this unit's size hangs on, if any.
  std::optional<TParamIndex> Given() const {
    return FLinked ? std::optional(FLinked->Given) : std::nullopt;
  }
  // `values` are all stored values, for a linked unit's other parameter.
  double ToRowUnit(double number, std::span<const float> values) const {
    if (FAlias) return FAlias->ToRowUnit(number);
    if (FLinked) return FLinked->ToRowUnit(number, values[std::size_t(FLinked->Given)]);
    return number;
  }
  // Nullopt for an alias the table gives no way back.
  std::optional<double> FromRowUnit(double rowValue, std::span<const float> values) const {
    if (FAlias) {
      if (FAlias->FromRowUnit == nullptr) return std::nullopt;
      return FAlias->FromRowUnit(rowValue);
    }
    if (FLinked) return FLinked->FromRowUnit(rowValue, values[std::size_t(FLinked->Given)]);
    return rowValue;
  }
  // The row's range in this unit, low end first.
  std::optional<std::array<double, 2>> Range(std::span<const float> values) const {
    const auto a = FromRowUnit(FInfo->Minimum, values), b = FromRowUnit(FInfo->Maximum, values);
    if (!a || !b) return std::nullopt;
    return std::array{std::min(*a, *b), std::max(*a, *b)};
  }

 private:
  TUnitOf(const TParamInfo& info, const TUnitAlias* alias, const TLinkedUnit* linked)
      : FInfo(&info), FAlias(alias), FLinked(linked) {}

  const TParamInfo* FInfo;
  const TUnitAlias* FAlias = nullptr;
  const TLinkedUnit* FLinked = nullptr;
};

// The position among the row's Choices that a word names (a switch also takes the usual
// synonyms); nullopt when it names none.
inline std::optional<int> ChoiceOf(const TParamInfo& info, std::string_view word) {
  if (info.Kind == TParamKind::Switch) {
    if (SameWord(word, "true") || SameWord(word, "yes")) return 1;
    if (SameWord(word, "false") || SameWord(word, "no")) return 0;
  }
  for (std::size_t i = 0; i < info.Choices.size(); ++i) {
    if (SameWord(word, info.Choices[i])) return static_cast<int>(i);
  }
  return std::nullopt;
}

inline std::string ShortNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// What a parameter accepts besides a plain 0..1 number, for error messages.
inline std::string UnitHint(const TParamInfo& info) {
  std::string hint = "give ";
  if (info.Kind != TParamKind::Continuous) {
    for (const std::string_view choice : info.Choices) hint += std::string(choice) + ", ";
    hint.resize(hint.size() - 2);
    return hint + " or 0..1";
  }
  hint += "0..1 or " + ShortNumber(info.Minimum) + ".." + ShortNumber(info.Maximum) + " " +
          std::string(info.Unit);
  std::string others;
  for (const TUnitAlias& alias : info.Aliases) {
    others += (others.empty() ? ", or in " : " or ") + std::string(alias.Unit);
  }
  for (const TLinkedUnit& linked : info.LinkedUnits) {
    others += (others.empty() ? ", or in " : " or ") + std::string(linked.Unit);
  }
  return hint + others;
}

// What plug-in formats show.

// The alias a row is shown in by plug-in formats; nullptr when that is the row's own unit.
inline const TUnitAlias* PluginAlias(const TParamInfo& info) {
  for (const TUnitAlias& alias : info.Aliases) {
    if (!info.PluginUnit.empty() && alias.Unit == info.PluginUnit) return &alias;
  }
  return nullptr;
}

// "Hz", "ms", "%"; empty for switches and choices.
inline std::string_view PluginUnit(const TParamInfo& info) {
  return PluginAlias(info) != nullptr ? info.PluginUnit : info.Unit;
}

// The value a plug-in format shows for a stored value.
inline double ToPlugin(const TParamInfo& info, float value) {
  const double user = info.ToUser(value);
  const TUnitAlias* alias = PluginAlias(info);
  return alias != nullptr ? alias->FromRowUnit(user) : user;
}

struct TPluginRange {
  double Minimum, Maximum;
};

inline TPluginRange PluginRange(const TParamInfo& info) {
  const TUnitAlias* alias = PluginAlias(info);
  if (alias == nullptr) return {info.Minimum, info.Maximum};
  const double a = alias->FromRowUnit(info.Minimum), b = alias->FromRowUnit(info.Maximum);
  return {std::min(a, b), std::max(a, b)};
}

// The stored value a plug-in format's value stands for. A value outside the range (hosts are
// asked, not forced, to keep to it) counts as the nearest end.
inline float FromPlugin(const TParamInfo& info, double shown) {
  const TPluginRange range = PluginRange(info);
  const double held = std::clamp(shown, range.Minimum, range.Maximum);
  const TUnitAlias* alias = PluginAlias(info);
  return info.FromUser(alias != nullptr ? alias->ToRowUnit(held) : held);
}

}  // namespace units
