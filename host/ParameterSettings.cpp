#include "host/ParameterSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "host/ParameterUnits.h"

namespace quorvel {
namespace {

std::string Lower(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

struct TQuantity {
  double Number;
  std::string Unit;  // lower case, empty for a plain number
};

std::optional<TQuantity> ParseQuantity(std::string_view text) {
  text = Trim(text);
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{} || !std::isfinite(number)) {
    return std::nullopt;
  }
  return TQuantity{number, Lower(Trim(std::string_view(end, text.data() + text.size() - end)))};
}

[[noreturn]] void Unreadable(const TParamInfo& info, std::string_view value) {
  throw TUsageError("cannot read '" + std::string(value) + "' as a value for " +
                    std::string(info.CommandLineName) + " (" + UnitHint(info) + ")");
}

void CheckRange(const TParamInfo& info, std::string_view value, double number, double low,
                double high, std::string_view unit) {
  if (!(number >= low && number <= high)) {
    throw TUsageError(std::string(info.CommandLineName) + "=" + std::string(value) +
                      " is outside " + ShortNumber(low) + ".." + ShortNumber(high) +
                      (unit.empty() ? "" : " ") + std::string(unit));
  }
}

// A value given as a word, a plain 0..1 number in the user's sense, or a number in one of the
// row's units, converted to the parameter's stored 0..1 scale.
float ParseValue(const TParamInfo& info, std::string_view value) {
  if (const auto choice = ChoiceOf(info, Trim(value))) {
    return info.FromUser(*choice);
  }
  const auto quantity = ParseQuantity(value);
  if (!quantity) {
    Unreadable(info, value);
  }
  const double n = quantity->Number;
  if (quantity->Unit.empty()) {
    CheckRange(info, value, n, 0.0, 1.0, "");
    return static_cast<float>(info.Inverted ? 1.0 - n : n);
  }
  const auto user = InRowUnit(info, quantity->Unit, n);
  if (!user) {
    Unreadable(info, value);
  }
  CheckRange(info, value, *user, std::min(info.Minimum, info.Maximum),
             std::max(info.Minimum, info.Maximum), info.Unit);
  return info.FromUser(*user);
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

void TParameterSettings::Apply(std::string_view assignment) {
  const auto equals = assignment.find('=');
  if (equals == std::string_view::npos) {
    throw TUsageError("expected NAME=VALUE, got '" + std::string(assignment) + "'");
  }
  Set(assignment.substr(0, equals), assignment.substr(equals + 1));
}

void TParameterSettings::Set(std::string_view name, std::string_view value) {
  const TParamIndex index = ParameterByName(name);
  FValues[index] = ParseValue(ParamInfo(index), value);
}

std::string TParameterSettings::Describe(TParamIndex index, float value) {
  const TParamInfo& info = ParamInfo(index);
  const double user = info.ToUser(value);
  if (info.Kind != TParamKind::Continuous) {
    const auto position = static_cast<std::size_t>(user);
    return position < info.Choices.size() ? std::string(info.Choices[position])
                                          : ShortNumber(user);
  }
  const double scale = std::pow(10.0, info.ShownDecimals);
  return ShortNumber(std::round(user * scale) / scale) + " " + std::string(info.Unit);
}

std::string TParameterSettings::Summary() const {
  std::string text;
  for (const TParamInfo& info : QuorvelParams) {
    text += (text.empty() ? "" : " ") + std::string(info.CommandLineName) + "=" +
            Describe(info.Index, FValues[info.Index]);
  }
  return text;
}

}  // namespace quorvel
