#pragma once
// The nine controls as CLAP parameters: the id is the parameter's index, the value is in the unit
// plug-in formats show (Hz, ms, %, a switch's 0 or 1, a channel mode's position), with the range,
// default and texts of the core's units. Main-thread and audio-thread safe: nothing here keeps
// state.
#include <clap/ext/params.h>

#include <optional>
#include <span>

#include "effect/ParameterTable.h"

namespace clapparams {

constexpr std::uint32_t Count = QuorvelParamCount;

// The row of a parameter id; nullptr for an id of no parameter.
const TParamInfo* Row(clap_id id);
bool Info(std::uint32_t index, clap_param_info_t& info);
// The value the host sees for a stored one, and the stored value a host's value stands for (one
// beyond the range counts as its nearest end; nullopt for one that is not a number).
double PluginValue(const TParamInfo& row, float stored);
std::optional<float> StoredValue(const TParamInfo& row, double value);
// Into `display`, always terminated; false when it does not fit.
bool ValueToText(const TParamInfo& row, double value, char* display, std::uint32_t size);
std::optional<double> TextToValue(const TParamInfo& row, const char* display,
                                  std::span<const float> values);

}  // namespace clapparams
