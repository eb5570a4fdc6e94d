/*
 * Translates between the core's stored values and what a host shows or lets the user type. Row
 * turns an id into its table row, and the other functions work from that row. A host's value
 * passes through StoredValue before it becomes text, so the text shows what the core would hold.
 */
#include "clap/ClapParameters.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/ParameterText.h"
#include "core/ParameterUnits.h"

namespace clapparams {
namespace {

// Needs a size of at least 1, as size - 1 would wrap at 0. With size 4, "Depth" becomes "Dep" and
// the terminator.
void Copy(char* to, std::size_t size, std::string_view text) {
  const std::size_t n = std::min(size - 1, text.size());
  std::memcpy(to, text.data(), n);
  to[n] = '\0';
}

}  // namespace

const TParamInfo* Row(clap_id id) { return id < Count ? &QuorvelParams[id] : nullptr; }

bool Info(std::uint32_t index, clap_param_info_t& info) {
  const TParamInfo* row = Row(index);
  if (row == nullptr) return false;
  info = {};
  info.id = index;
  info.flags = CLAP_PARAM_IS_AUTOMATABLE;
  if (row->Kind != TParamKind::Continuous) info.flags |= CLAP_PARAM_IS_STEPPED;
  Copy(info.name, sizeof info.name, row->Label);
  Copy(info.module, sizeof info.module, "");
  const units::TPluginRange range = units::PluginRange(*row);
  info.min_value = range.Minimum;
  info.max_value = range.Maximum;
  // The table keeps the default in stored form; the host wants it in the unit of the range above.
  info.default_value = PluginValue(*row, row->Default);
  return true;
}

double PluginValue(const TParamInfo& row, float stored) { return units::ToPlugin(row, stored); }

std::optional<float> StoredValue(const TParamInfo& row, double value) {
  if (std::isnan(value)) return std::nullopt;
  return units::FromPlugin(row, value);
}

bool ValueToText(const TParamInfo& row, double value, char* display, std::uint32_t size) {
  if (display == nullptr || size == 0) return false;
  const std::optional<float> stored = StoredValue(row, value);
  if (!stored) return false;
  const std::string text = units::DisplayText(row, *stored);
  Copy(display, size, text);
  // The terminator takes one byte: 8 characters into 8 bytes leave 7, and the answer is false.
  return text.size() < size;
}

std::optional<double> TextToValue(const TParamInfo& row, const char* display,
                                  std::span<const float> values) {
  if (display == nullptr) return std::nullopt;
  return units::PluginValueOfText(row, display, values);
}

}  // namespace clapparams
