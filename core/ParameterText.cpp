/*
 * Turns text into stored parameter values and back. ParseValue tries a choice name first, then a
 * number; a bare number is taken on the 0..1 scale, one with a unit is converted by TUnitOf to the
 * row's unit and by FromUser to the stored value. ValueText goes the other way and calls
 * ParseValue on each candidate text, so a change to how text is read also changes what is shown.
 * Refusals travel as TValueError, which PluginValueOfText turns into nullopt.
 */
#include "core/ParameterText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "effect/ParameterTable.h"

namespace units {
namespace {

std::string Name(const TParamInfo& info) { return std::string(info.CommandLineName); }

[[noreturn]] void Unreadable(const TParamInfo& info, std::string_view value) {
  throw TValueError("cannot read '" + std::string(value) + "' as a value for " + Name(info) + " (" +
                    UnitHint(info) + ")");
}

// A little slack at the ends, for a range end given in another unit.
bool InRange(double number, double low, double high) {
  const double slack = 1e-9 * (high - low);
  return number >= low - slack && number <= high + slack;
}

// What a bare number beyond 0..1 most likely meant: the number in the first unit whose range
// holds it ("cutoff=200Hz"), or the choice at that position ("channel-mode=dual").
std::optional<std::string> Suggestion(const TParamInfo& info, const TQuantity& quantity,
                                      std::span<const float> values) {
  const double n = quantity.Number;
  if (info.Kind != TParamKind::Continuous) {
    // ParseValue asks only about numbers outside 0..1, so 2, the third choice, is the first
    // position that can match here.
    if (n == std::floor(n) && n >= 0 && n < static_cast<double>(info.Choices.size())) {
      return Name(info) + "=" + std::string(info.Choices[static_cast<std::size_t>(n)]);
    }
    return std::nullopt;
  }
  // The order is the preference: the row's own unit, then its aliases, then the units linked to
  // another parameter.
  std::vector<std::string_view> units{info.Unit};
  for (const TUnitAlias& alias : info.Aliases) units.push_back(alias.Unit);
  for (const TLinkedUnit& linked : info.LinkedUnits) units.push_back(linked.Unit);
  for (const std::string_view name : units) {
    // The names come from the row's own lists, so Find is taken to succeed.
    const auto range = TUnitOf::Find(info, name)->Range(values);
    if (range && InRange(n, (*range)[0], (*range)[1])) {
      return Name(info) + "=" + std::string(quantity.Digits) + std::string(name);
    }
  }
  return std::nullopt;
}

// For a unit whose range hangs on another parameter: how far it reaches at that parameter's ends.
std::string WidestRange(const TUnitOf& unit, TParamIndex other, std::span<const float> values) {
  // A copy, so that only the other parameter moves while the rest keep their current values.
  std::vector<float> at(values.begin(), values.end());
  std::optional<std::array<double, 2>> widest;
  float widestAt = 0;
  for (const float end : {0.0f, 1.0f}) {
    at[std::size_t(other)] = end;
    const auto range = unit.Range(at);
    // An end at which the unit has no range is passed over; of two ranges the one with the higher
    // upper end wins.
    if (range && (!widest || (*range)[1] > (*widest)[1])) {
      widest = range;
      widestAt = end;
    }
  }
  // The empty text lets ParseValue append the result without a test.
  if (!widest) return "";
  return " (up to " + ShortNumber((*widest)[1]) + " " + std::string(unit.Name()) + " at " +
         Name(ParamInfo(other)) + "=" + ValueText(ParamInfo(other), widestAt) + ")";
}

// `number` with `decimals` places at most, without trailing zeros.
std::string Decimals(double number, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, number);
  std::string result = text;
  // Zeros are dropped only behind a point: 2.50 becomes 2.5 and 3.00 becomes 3, but 100 stays 100.
  if (result.find('.') != std::string::npos) {
    while (result.back() == '0') result.pop_back();
    if (result.back() == '.') result.pop_back();
  }
  // A small negative number can round to nothing: -0.001 at two decimals prints as -0.00, is cut
  // to -0 and comes back as 0.
  return result == "-0" ? "0" : result;
}

}  // namespace

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

// Splits "12 ms" into 12, its digits and the unit "ms". The two views point into the caller's
// text, which has to outlive the result.
std::optional<TQuantity> ParseQuantity(std::string_view text) {
  text = Trim(text);
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // from_chars also reads "inf" and "nan" as numbers, so they are refused here by the finite test.
  if (error != std::errc{} || !std::isfinite(number)) {
    return std::nullopt;
  }
  const auto digits = static_cast<std::size_t>(end - text.data());
  return TQuantity{number, text.substr(0, digits), Trim(text.substr(digits))};
}

bool NamesLinkedUnit(const TParamInfo& info, std::string_view value) {
  const auto quantity = ParseQuantity(value);
  if (!quantity || quantity->Unit.empty()) return false;
  const auto unit = TUnitOf::Find(info, quantity->Unit);
  return unit && unit->Given();
}

float ParseValue(const TParamInfo& info, std::string_view value, std::span<const float> values) {
  // Choice names come first, since a word such as "on" would fail as a number.
  if (const auto choice = ChoiceOf(info, Trim(value))) {
    return info.FromUser(*choice);
  }
  const auto quantity = ParseQuantity(value);
  if (!quantity) {
    Unreadable(info, value);
  }
  const double n = quantity->Number;
  const std::string given = Name(info) + "=" + std::string(Trim(value));
  if (quantity->Unit.empty()) {
    if (!(n >= 0.0 && n <= 1.0)) {
      const auto meant = Suggestion(info, *quantity, values);
      throw TValueError(given + " is outside 0..1" +
                        (meant ? "; did you mean " + *meant + "?" : " (" + UnitHint(info) + ")"));
    }
    // On an inverted row the bare number runs against the stored value: 0.2 is stored as 0.8.
    return static_cast<float>(info.Inverted ? 1.0 - n : n);
  }
  const auto unit = TUnitOf::Find(info, quantity->Unit);
  if (!unit) {
    Unreadable(info, value);
  }
  const double user = unit->ToRowUnit(n, values);
  // An inverted row may have its Minimum above its Maximum, so the ends are put in order before
  // the range test and the clamp.
  const double low = std::min(info.Minimum, info.Maximum);
  const double high = std::max(info.Minimum, info.Maximum);
  if (!InRange(user, low, high)) {
    // The message gives the range in the unit that was typed. Without a range at these values,
    // both the numbers and the name fall back to the row's unit.
    const auto range = unit->Range(values);
    std::string text = given + " is outside " + ShortNumber(range ? (*range)[0] : low) + ".." +
                       ShortNumber(range ? (*range)[1] : high) + " " +
                       std::string(range ? unit->Name() : info.Unit);
    if (const auto other = unit->Given()) {
      text += " at " + Name(ParamInfo(*other)) + "=" +
              ValueText(ParamInfo(*other), values[std::size_t(*other)]) +
              WidestRange(*unit, *other, values);
    }
    throw TValueError(text);
  }
  // InRange lets a number through slightly beyond an end; the clamp brings it back before the
  // conversion.
  return info.FromUser(std::clamp(user, low, high));
}

std::string ValueText(const TParamInfo& info, float value, const TUnitOf& unit,
                      std::span<const float> values) {
  if (info.Kind != TParamKind::Continuous) {
    const double position = info.ToUser(value);
    return position >= 0 && position < static_cast<double>(info.Choices.size())
               ? std::string(info.Choices[static_cast<std::size_t>(position)])
               : ShortNumber(position);
  }
  const double user = info.ToUser(value);
  const auto inUnit = unit.FromRowUnit(user, values);
  // When the unit cannot express the value, number and name fall back to the row's unit together,
  // so that the text stays consistent.
  const double number = inUnit.value_or(user);
  const std::string name(inUnit ? unit.Name() : info.Unit);
  // The comparison is exact, on the stored float. Rounding can push a candidate past the end of
  // the range, where ParseValue throws; that counts as not reading back, and the next decimal is
  // tried.
  auto readsBack = [&](const std::string& text) {
    try {
      return ParseValue(info, text, values) == value;
    } catch (const TValueError&) {
      return false;
    }
  };
  // Fewest decimals first, so the first hit is the shortest: a value that "0.7Hz" stands for is
  // tried as "1Hz", which reads back as another value, and then found at one decimal.
  for (int decimals = 0; decimals <= 9; ++decimals) {
    const std::string text = Decimals(number, decimals) + name;
    if (readsBack(text)) return text;
  }
  // Every double has a shortest text that reads back as itself.
  char digits[32];
  // The shortest form of a double takes at most 24 characters, so the buffer is large enough and
  // the error code is not looked at.
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  return std::string(digits, end) + name;
}

std::string DisplayText(const TParamInfo& info, float value) {
  if (info.Kind != TParamKind::Continuous) return ValueText(info, value);
  // Rounded to ShownDecimals places at most, so unlike ValueText's this text need not read back as
  // the same stored value.
  const std::string number = Decimals(ToPlugin(info, value), info.ShownDecimals);
  return number + " " + std::string(PluginUnit(info));
}

std::optional<double> PluginValueOfText(const TParamInfo& info, std::string_view text,
                                        std::span<const float> values) {
  const std::optional<TQuantity> quantity = ParseQuantity(text);
  // A bare number is already in the unit the host shows (a switch's 0 or 1, a mode's position);
  // it comes back as the value it stands for, within the range and on a step.
  if (quantity && quantity->Unit.empty()) return ToPlugin(info, FromPlugin(info, quantity->Number));
  try {
    return ToPlugin(info, ParseValue(info, text, values));
  } catch (const TValueError&) {
    return std::nullopt;
  }
}

std::string ValueText(const TParamInfo& info, float value) {
  std::array<float, QuorvelParamCount> defaults{};
  // Placed by each row's Index, so the order of the table does not matter.
  for (const TParamInfo& row : QuorvelParams) defaults[std::size_t(row.Index)] = row.Default;
  return ValueText(info, value, TUnitOf(info), defaults);
}

}  // namespace units
