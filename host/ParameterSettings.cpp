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

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

[[noreturn]] void Unreadable(std::string_view name, std::string_view value, const char* hint) {
  throw TUsageError("cannot read '" + std::string(value) + "' as a value for " + std::string(name) +
                    " (" + hint + ")");
}

void CheckRange(std::string_view name, std::string_view value, double number, double low,
                double high, const char* unit) {
  if (!(number >= low && number <= high)) {
    throw TUsageError(std::string(name) + "=" + std::string(value) + " is outside " + Number(low) +
                      ".." + Number(high) + (*unit != 0 ? " " : "") + unit);
  }
}

std::optional<bool> ParseSwitch(const std::string& word) {
  if (word == "on" || word == "true" || word == "yes") return true;
  if (word == "off" || word == "false" || word == "no") return false;
  return std::nullopt;
}

// A value given in units, converted to the parameter's 0..1 scale; nullopt for a plain number.
float ParseValue(TParamIndex index, std::string_view name, std::string_view value) {
  const std::string word = Lower(Trim(value));
  switch (index) {
    case piBassMode:
    case piHiFi:
      if (const auto on = ParseSwitch(word)) {
        // The command line's lo-fi is the inverse of the hi-fi parameter.
        const bool parameterOn = index == piHiFi ? !*on : *on;
        return parameterOn ? 1.0f : 0.0f;
      }
      break;
    case piChannelMode:
      for (int mode = cmMono; mode <= cmHaas; ++mode) {
        if (word == ChannelModeName(static_cast<TChannelMode>(mode))) {
          return ChannelModeValue(static_cast<TChannelMode>(mode));
        }
      }
      break;
    default:
      break;
  }

  const auto quantity = ParseQuantity(value);
  const char* hint = UnitHint(index);
  if (!quantity) {
    Unreadable(name, value, hint);
  }
  const double n = quantity->Number;
  const std::string& unit = quantity->Unit;
  if (unit.empty()) {
    CheckRange(name, value, n, 0.0, 1.0, "");
    return static_cast<float>(index == piHiFi ? 1.0 - n : n);
  }
  switch (index) {
    case piCutoff:
      if (unit == "hz" || unit == "khz") {
        const double hz = unit == "khz" ? n * 1000.0 : n;
        CheckRange(name, value, hz, CutoffHz(0.0f), CutoffHz(1.0f), "Hz");
        return CutoffValue(hz);
      }
      break;
    case piDelay:
      if (unit == "ms") {
        CheckRange(name, value, n, DelayMs(0.0f), DelayMs(1.0f), "ms");
        return DelayValue(n);
      }
      break;
    case piRate:
      if (unit == "s" || unit == "ms" || unit == "hz") {
        const double seconds = unit == "s" ? n : unit == "ms" ? n / 1000.0 : (n > 0 ? 1.0 / n : 0);
        CheckRange(name, value, seconds, RatePeriodSeconds(1.0f), RatePeriodSeconds(0.0f), "s");
        return RateValue(seconds);
      }
      break;
    case piDepth:
    case piFeedback:
    case piMix:
      if (unit == "%") {
        CheckRange(name, value, n, 0.0, 100.0, "%");
        return static_cast<float>(n / 100.0);
      }
      break;
    default:
      break;
  }
  Unreadable(name, value, hint);
}

}  // namespace

TParamIndex ParameterByName(std::string_view name) {
  const std::string key = Lower(Trim(name));
  for (int i = 0; i < QuorvelParamCount; ++i) {
    if (key == CommandLineNames[i]) {
      return static_cast<TParamIndex>(i);
    }
  }
  std::string known;
  for (const auto& n : CommandLineNames) {
    known += (known.empty() ? "" : ", ") + std::string(n);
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
  FValues[index] = ParseValue(index, CommandLineNames[index], value);
}

std::string TParameterSettings::Describe(TParamIndex index, float value) {
  switch (index) {
    case piBassMode:
      return SwitchOn(value) ? "on" : "off";
    case piHiFi:
      return SwitchOn(value) ? "off" : "on";  // shown as lo-fi
    case piChannelMode: {
      const auto mode = ChannelModeOf(value);
      return mode <= cmHaas ? std::string(ChannelModeName(mode)) : "mode " + Number(mode);
    }
    case piCutoff:
      return Number(std::round(CutoffHz(value))) + " Hz";
    case piDelay:
      return Number(std::round(DelayMs(value) * 100) / 100) + " ms";
    case piRate:
      return Number(std::round(RatePeriodSeconds(value) * 1000) / 1000) + " s";
    default:
      return Number(std::round(value * 1000) / 10) + " %";
  }
}

std::string TParameterSettings::Summary() const {
  std::string text;
  for (int i = 0; i < QuorvelParamCount; ++i) {
    const auto index = static_cast<TParamIndex>(i);
    text +=
        (i == 0 ? "" : " ") + std::string(CommandLineNames[i]) + "=" + Describe(index, FValues[i]);
  }
  return text;
}

}  // namespace quorvel
