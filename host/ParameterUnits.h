#pragma once
// The command line's words for parameter values, on the parameter table: which unit a text names,
// what a parameter accepts (for error messages), and the words of a switch.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "effect/ParameterTable.h"

namespace quorvel {

inline const TParamInfo& ParamInfo(TParamIndex index) {
  return QuorvelParams[static_cast<std::size_t>(index)];
}

inline bool SameWord(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// A number in `unit` as a number in the row's own unit; nullopt when the row takes no such unit.
inline std::optional<double> InRowUnit(const TParamInfo& info, std::string_view unit,
                                       double number) {
  if (info.Kind != TParamKind::Continuous) return std::nullopt;
  if (SameWord(unit, info.Unit)) return number;
  for (const TUnitAlias& alias : info.Aliases) {
    if (SameWord(unit, alias.Unit)) return alias.ToRowUnit(number);
  }
  return std::nullopt;
}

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
  for (std::size_t i = 0; i < info.Aliases.size(); ++i) {
    hint += (i == 0 ? ", or in " : " or ") + std::string(info.Aliases[i].Unit);
  }
  return hint;
}

}  // namespace quorvel
