/*
 * Parses NAME=VALUE assignments into the effect's parameter values and writes those values back as
 * text. The Apply overloads lead to ApplyAll, which splits the assignments and passes them to
 * Store; Store reads one value, refuses a bare number where a unit is needed, and updates FValues
 * and FUnits together. FUnits remembers the unit a value was given in, so Summary can show it the
 * same way. Values in linked units are stored last, because they are read against the current
 * values of the parameters.
 */
#include "host/ParameterSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "core/ParameterText.h"
#include "core/ParameterUnits.h"

namespace quorvel {
namespace {

using units::ParseQuantity;
using units::SameWord;
using units::Trim;
using units::TUnitOf;

std::string Name(const TParamInfo& info) { return std::string(info.CommandLineName); }

// A value the parameter does not take is the user's mistake.
template <typename F>
auto AsUsage(F f) -> decltype(f()) {
  try {
    return f();
  } catch (const units::TValueError& error) {
    throw TUsageError(error.what());
  }
}

// What a parameter with a unit takes on the command line, for messages.
std::string Hint(const TParamInfo& info) {
  std::string hint = "give " + units::ShortNumber(info.Minimum) + ".." +
                     units::ShortNumber(info.Maximum) + " " + std::string(info.Unit);
  std::string others;
  for (const TUnitAlias& alias : info.Aliases) {
    others += (others.empty() ? ", or in " : " or ") + std::string(alias.Unit);
  }
  for (const TLinkedUnit& linked : info.LinkedUnits) {
    others += (others.empty() ? ", or in " : " or ") + std::string(linked.Unit);
  }
  return hint + others + "; " + std::string(KnobPrefix) + "0..1 for a knob position";
}

// The first of the parameter's units whose range holds the number, as NAME=NUMBERUNIT.
std::optional<std::string> Suggestion(const TParamInfo& info, const units::TQuantity& quantity,
                                      std::span<const float> values) {
  // The parameter's own unit comes first, then aliases, then linked units, so a number that fits
  // several is suggested in its own unit.
  std::vector<std::string_view> names{info.Unit};
  for (const TUnitAlias& alias : info.Aliases) names.push_back(alias.Unit);
  for (const TLinkedUnit& linked : info.LinkedUnits) names.push_back(linked.Unit);
  for (const std::string_view unit : names) {
    // The names come from info itself, so Find has a result here. Range is worked out from the
    // current values and may be empty, which passes the unit over.
    const auto range = TUnitOf::Find(info, unit)->Range(values);
    // Tolerance for rounding at the limits: a range of 0 to 100 accepts numbers up to 1e-7 outside
    // it.
    const double slack = range ? 1e-9 * ((*range)[1] - (*range)[0]) : 0;
    if (range && quantity.Number >= (*range)[0] - slack && quantity.Number <= (*range)[1] + slack) {
      return Name(info) + "=" + std::string(quantity.Digits) + std::string(unit);
    }
  }
  return std::nullopt;
}

// "knob:0.5" without its prefix; nullopt for any other text.
std::optional<std::string_view> KnobPosition(std::string_view text) {
  if (text.size() < KnobPrefix.size() || !SameWord(text.substr(0, KnobPrefix.size()), KnobPrefix)) {
    return std::nullopt;
  }
  return Trim(text.substr(KnobPrefix.size()));
}

}  // namespace

TParamIndex ParameterByName(std::string_view name) {
  const std::string_view key = Trim(name);
  std::string known;
  for (const TParamInfo& info : QuorvelParams) {
    if (SameWord(key, info.CommandLineName)) {
      return info.Index;
    }
    known += (known.empty() ? "" : ", ") + std::string(info.CommandLineName);
  }
  throw TUsageError("unknown parameter '" + std::string(name) + "' (known: " + known + ")");
}

TParameterSettings::TParameterSettings() {
  for (const auto& info : QuorvelParams) {
    FValues[info.Index] = info.Default;
  }
}

void TParameterSettings::Apply(std::string_view assignment) { ApplyAll(std::span(&assignment, 1)); }

void TParameterSettings::Apply(std::span<const std::string> assignments) {
  const std::vector<std::string_view> views(assignments.begin(), assignments.end());
  ApplyAll(views);
}

void TParameterSettings::Apply(std::span<const std::string_view> assignments) {
  ApplyAll(assignments);
}

// Works in two passes. Plain values are stored as they come; a value in a linked unit waits until
// the loop is done, so it is read against the final plain values wherever it stood in the list.
// Waiting values are then stored in table order, not in the order given. An error part way throws
// with earlier assignments already stored.
void TParameterSettings::ApplyAll(std::span<const std::string_view> assignments) {
  // The last value given in a linked unit, per parameter, unless a later one replaced it.
  std::array<std::optional<std::string_view>, QuorvelParamCount> linked{};
  for (const std::string_view assignment : assignments) {
    // The first equals sign splits the text, so a later one belongs to the value.
    const auto equals = assignment.find('=');
    if (equals == std::string_view::npos) {
      throw TUsageError("expected NAME=VALUE, got '" + std::string(assignment) + "'");
    }
    const TParamIndex index = ParameterByName(assignment.substr(0, equals));
    const std::string_view value = assignment.substr(equals + 1);
    if (units::NamesLinkedUnit(units::ParamInfo(index), value)) {
      linked[index] = value;
    } else {
      Store(index, value);
      // A later plain value cancels an earlier linked one, which would otherwise overwrite it in
      // the second pass.
      linked[index].reset();
    }
  }
  for (const TParamInfo& info : QuorvelParams) {
    if (linked[info.Index]) {
      Store(info.Index, *linked[info.Index]);
    }
  }
}

// Stores one value after checking it. The text is tried as a knob position, then, for a continuous
// parameter, as a named choice or a number with a unit. FValues and FUnits change after parsing
// succeeds, so a refused value leaves both as they were.
void TParameterSettings::Store(TParamIndex index, std::string_view value) {
  const TParamInfo& info = units::ParamInfo(index);
  const std::string given = Name(info) + "=" + std::string(Trim(value));
  if (const auto position = KnobPosition(Trim(value))) {
    const auto quantity = ParseQuantity(*position);
    if (!quantity || !quantity->Unit.empty() || quantity->Number < 0 || quantity->Number > 1) {
      throw TUsageError(given + ": a knob position is a number from 0 to 1");
    }
    FValues[index] = AsUsage([&] { return units::ParseValue(info, *position, FValues); });
    FUnits[index] = {};
    return;
  }
  // Switches and choices skip this block, and so does a word that ChoiceOf recognises for a
  // continuous parameter; ParseValue handles them below.
  if (info.Kind == TParamKind::Continuous && !units::ChoiceOf(info, Trim(value))) {
    // A musician's bare number means the unit, not the knob: it is refused with the unit it needs.
    const auto quantity = ParseQuantity(value);
    if (!quantity || (!quantity->Unit.empty() && !TUnitOf::Find(info, quantity->Unit))) {
      throw TUsageError("cannot read '" + std::string(value) + "' as a value for " + Name(info) +
                        " (" + Hint(info) + ")");
    }
    if (quantity->Unit.empty()) {
      const auto meant = Suggestion(info, *quantity, FValues);
      throw TUsageError(given + " needs a unit" + (meant ? ": did you mean " + *meant + "?" : "") +
                        " (" + Hint(info) + ")");
    }
  }
  FValues[index] = AsUsage([&] { return units::ParseValue(info, value, FValues); });
  const auto quantity = ParseQuantity(value);
  const auto unit = quantity && !units::ChoiceOf(info, Trim(value)) && !quantity->Unit.empty()
                        ? TUnitOf::Find(info, quantity->Unit)
                        : std::nullopt;
  // Keeps the unit's own Name() instead of the text as typed; empty for named choices and for
  // values without a unit.
  FUnits[index] = unit ? unit->Name() : std::string_view{};
}

std::string TParameterSettings::Describe(TParamIndex index, float value) {
  return units::ValueText(units::ParamInfo(index), value);
}

std::string TParameterSettings::Describe(TParamIndex index, std::string_view unit) const {
  const TParamInfo& info = units::ParamInfo(index);
  // An empty unit means the parameter's own. FValues goes along below because a value in a linked
  // unit depends on other parameters.
  const auto found = unit.empty() ? std::optional(TUnitOf(info)) : TUnitOf::Find(info, unit);
  if (!found) {
    throw TUsageError(Name(info) + " is not given in " + std::string(unit) + " (" +
                      units::UnitHint(info) + ")");
  }
  return units::ValueText(info, FValues[index], *found, FValues);
}

std::string TParameterSettings::Summary(std::string_view separator) const {
  std::string text;
  for (const TParamInfo& info : QuorvelParams) {
    // Where Find gives nothing, value_or falls back to the parameter's own unit.
    const auto unit = TUnitOf::Find(info, FUnits[info.Index]);
    text += (text.empty() ? "" : std::string(separator)) + Name(info) + "=" +
            units::ValueText(info, FValues[info.Index], unit.value_or(TUnitOf(info)), FValues);
  }
  return text;
}

}  // namespace quorvel
