/*
 * Reads the numbers of --tail and --gain through one shared parser and writes a number back in its
 * shortest form. ParseOption tries the units an option accepts, scales the number to the option's
 * own unit and checks the range, throwing TUsageError with the limits in the message.
 */
#include "host/OptionValues.h"

#include <array>
#include <charconv>
#include <cmath>

#include "core/ParameterText.h"
#include "core/ParameterUnits.h"
#include "host/UsageError.h"

namespace quorvel {
namespace {

struct TScaledUnit {
  std::string_view Name;
  double Scale;  // to the option's own unit
};

double ParseOption(std::string_view option, std::string_view text,
                   std::span<const TScaledUnit> accepted, double low, double high) {
  std::string takes;
  for (const TScaledUnit& unit : accepted)
    takes += (takes.empty() ? "" : " or ") + std::string(unit.Name);
  const std::string range = units::ShortNumber(low) + " to " + units::ShortNumber(high) + " " +
                            std::string(accepted[0].Name);
  const std::string given = std::string(option) + " " + std::string(units::Trim(text));
  const auto quantity = units::ParseQuantity(text);
  if (quantity) {
    for (const TScaledUnit& unit : accepted) {
      // A bare number matches the first entry, so that must be the option's own unit with scale 1:
      // "5" for --tail is 5 s.
      if (quantity->Unit.empty() || units::SameWord(quantity->Unit, unit.Name)) {
        // The limits apply after scaling: 500ms becomes 500 * 0.001 = 0.5 s, checked against 0 to
        // 3600.
        const double value = quantity->Number * unit.Scale;
        if (value < low || value > high) {
          throw TUsageError(given + ": beyond " + range);
        }
        return value;
      }
    }
  }
  throw TUsageError(given + ": give a number, bare or in " + takes + " (" + range + ")");
}

}  // namespace

double ParseTailSeconds(std::string_view text) {
  constexpr std::array units{TScaledUnit{"s", 1.0}, TScaledUnit{"ms", 0.001}};
  return ParseOption("--tail", text, units, 0.0, 3600.0);
}

double ParseGainDb(std::string_view text) {
  constexpr std::array units{TScaledUnit{"dB", 1.0}};
  return ParseOption("--gain", text, units, -120.0, 60.0);
}

std::string ShortestNumber(double value) {
  char digits[32];
  // to_chars writes no terminator, so the string is cut at the returned end; the longest double
  // takes 24 characters, within the 32.
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return std::string(digits, end);
}

}  // namespace quorvel
