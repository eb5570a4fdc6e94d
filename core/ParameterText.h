#pragma once
// Parameter values as text in their units, both ways: "200Hz", "12ms", "0.7Hz", "2s", "45%",
// "on", "dual", or a plain 0..1 number, read into a stored value; and a stored value shown as the
// shortest such text that reads back as the same value. A value in a unit whose size hangs on
// another parameter ("depth=3ms" on the rate) is read and shown at that parameter's value.
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/ParameterUnits.h"

namespace units {

// A text that names no value of the parameter; its message is one line for people.
class TValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string_view Trim(std::string_view text);

// A number followed by what stands after it.
struct TQuantity {
  double Number;
  std::string_view Digits;  // the number as given
  std::string_view Unit;    // empty for a plain number
};
std::optional<TQuantity> ParseQuantity(std::string_view text);

// Whether the text gives the value in a unit whose size hangs on another parameter.
bool NamesLinkedUnit(const TParamInfo& info, std::string_view text);

// The stored value a text stands for; `values` are all stored values (for a linked unit).
// Throws TValueError naming what the parameter takes.
float ParseValue(const TParamInfo& info, std::string_view text, std::span<const float> values);

// The shortest text of a stored value in `unit` that reads back as that value.
std::string ValueText(const TParamInfo& info, float value, const TUnitOf& unit,
                      std::span<const float> values);
// In the row's own unit, at the other parameters' defaults.
std::string ValueText(const TParamInfo& info, float value);

// A stored value as a plug-in host shows it, in the unit plug-in formats show it in (see
// PluginUnit): "120 Hz", "11.2 ms", "25 %", "on", "dual".
std::string DisplayText(const TParamInfo& info, float value);
// A host's text for a value, back to the value plug-in formats show: a number in that unit, bare
// or with a unit the row takes ("120", "120 Hz", "0.12 kHz"), or a switch's or choice's name; a
// number beyond the range is its nearest end, a switch or mode the nearest step. Nullopt for a
// text that names no value.
std::optional<double> PluginValueOfText(const TParamInfo& info, std::string_view text,
                                        std::span<const float> values);

}  // namespace units
