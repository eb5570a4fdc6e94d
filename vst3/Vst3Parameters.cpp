/*
 * Converts parameter values between the host's normalised 0..1, the plain value it displays and
 * the stored float of the core. For a table control the units functions do the scaling between
 * plain and stored, and this code maps plain onto 0..1. Text, PlainOfNormalised and ChangeOf all
 * go through StoredOfNormalised, so display and sound agree on one value. The bypass and the
 * program change have no table row and are handled as bare steps through Step.
 */
#include "vst3/Vst3Parameters.h"

#include <algorithm>
#include <cmath>

#include "core/ParameterText.h"
#include "core/ParameterUnits.h"
#include "core/Presets.h"

namespace vst3params {
namespace {

// The number of steps, one less than the number of positions: a range of 0 to 2 gives 2 steps and
// three positions.
std::int32_t StepsOf(const TParamInfo& row) {
  const units::TPluginRange range = units::PluginRange(row);
  return static_cast<std::int32_t>(range.Maximum - range.Minimum);
}

// A NaN passes through the clamp unchanged, so Step and StoredOfNormalised test for it before they
// call this.
double Unit(double normalised) { return std::clamp(normalised, 0.0, 1.0); }

// A plain step of `steps`, rounded to the nearest and kept in range; 0 for one that is not a
// number.
std::int32_t PlainStep(double plain, std::int32_t steps) {
  // Clamping keeps a NaN, and converting one to an integer is undefined, so it has to leave here.
  // With 4 steps, 2.6 becomes 3, -1 becomes 0 and 9 becomes 4.
  if (std::isnan(plain)) return 0;
  return static_cast<std::int32_t>(std::clamp(std::round(plain), 0.0, double(steps)));
}

bool SameWord(std::string_view text, std::initializer_list<std::string_view> words) {
  const std::string_view trimmed = units::Trim(text);
  return std::any_of(words.begin(), words.end(),
                     [&](std::string_view word) { return units::SameWord(trimmed, word); });
}

}  // namespace

const TParamInfo* Row(v3_param_id id) {
  // The id is unsigned, so one comparison covers both ends of the table.
  return id < std::uint32_t(QuorvelParamCount) ? &QuorvelParams[id] : nullptr;
}

bool Known(v3_param_id id) { return Row(id) != nullptr || id == BypassId || id == ProgramId; }

bool Info(std::int32_t index, v3_param_info& info) {
  if (index < 0 || index >= Count) return false;
  // Clearing first leaves the bypass and the preset with empty units and a normalised default of
  // 0: not bypassed, first preset.
  info = {};
  info.unit_id = RootUnit;
  if (index < QuorvelParamCount) {
    const TParamInfo& row = QuorvelParams[std::size_t(index)];
    info.param_id = static_cast<v3_param_id>(index);
    CopyText(row.Label, info.title);
    CopyText(row.Label, info.short_title);
    CopyText(units::PluginUnit(row), info.units);
    // A step count of 0 tells the host that the parameter is continuous.
    info.step_count = row.Kind == TParamKind::Continuous ? 0 : StepsOf(row);
    info.default_normalised_value = NormalisedOfStored(row, row.Default);
    info.flags = V3_PARAM_CAN_AUTOMATE | (row.Kind == TParamKind::Choice ? V3_PARAM_IS_LIST : 0);
  } else if (index == QuorvelParamCount) {
    info.param_id = BypassId;
    CopyText("Bypass", info.title);
    CopyText("Bypass", info.short_title);
    info.step_count = 1;
    info.flags = V3_PARAM_CAN_AUTOMATE | V3_PARAM_IS_BYPASS;
  } else {
    info.param_id = ProgramId;
    CopyText("Preset", info.title);
    CopyText("Preset", info.short_title);
    info.step_count = ProgramSteps;
    info.flags = V3_PARAM_PROGRAM_CHANGE | V3_PARAM_IS_LIST;
  }
  return true;
}

double PlainOfStored(const TParamInfo& row, float stored) { return units::ToPlugin(row, stored); }

float StoredOfPlain(const TParamInfo& row, double plain) {
  const units::TPluginRange range = units::PluginRange(row);
  // A NaN is replaced by the range's minimum before the conversion sees it.
  return units::FromPlugin(row, std::isnan(plain) ? range.Minimum : plain);
}

double NormalisedOfStored(const TParamInfo& row, float stored) {
  const double plain = PlainOfStored(row, stored);
  const units::TPluginRange range = units::PluginRange(row);
  // Stepped plain values count from 0, so the division alone normalises them: position 1 of 2
  // steps is 0.5.
  if (row.Kind != TParamKind::Continuous) return plain / StepsOf(row);
  if (row.Logarithmic) {
    // Needs a minimum above 0. Over a range of 1 to 100, a plain 10 gives log 10 / log 100 = 0.5.
    return Unit(std::log(plain / range.Minimum) / std::log(range.Maximum / range.Minimum));
  }
  return Unit((plain - range.Minimum) / (range.Maximum - range.Minimum));
}

std::optional<float> StoredOfNormalised(const TParamInfo& row, double normalised) {
  if (std::isnan(normalised)) return std::nullopt;
  const double n = Unit(normalised);
  const units::TPluginRange range = units::PluginRange(row);
  if (row.Kind != TParamKind::Continuous) return units::FromPlugin(row, Step(n, StepsOf(row)));
  // The inverse of the mapping in NormalisedOfStored: over 1 to 100, 0.5 gives 1 * 100^0.5 = 10.
  const double plain = row.Logarithmic ? range.Minimum * std::pow(range.Maximum / range.Minimum, n)
                                       : range.Minimum + n * (range.Maximum - range.Minimum);
  return units::FromPlugin(row, plain);
}

std::int32_t Step(double normalised, std::int32_t steps) {
  if (std::isnan(normalised)) return 0;
  // With 4 steps, 0.5 gives 2.5 and so step 2. Exactly 1.0 gives 5, which the minimum brings back
  // to 4.
  return std::min(steps, static_cast<std::int32_t>(Unit(normalised) * (steps + 1)));
}

std::size_t ProgramOf(double normalised) {
  return static_cast<std::size_t>(Step(normalised, ProgramSteps));
}

double PlainOfNormalised(v3_param_id id, double normalised) {
  if (const TParamInfo* row = Row(id)) {
    // Going through the stored value shows what the core will hold; a NaN shows the row's default.
    return PlainOfStored(*row, StoredOfNormalised(*row, normalised).value_or(row->Default));
  }
  return Step(normalised, id == BypassId ? 1 : ProgramSteps);
}

double NormalisedOfPlain(v3_param_id id, double plain) {
  if (const TParamInfo* row = Row(id)) return NormalisedOfStored(*row, StoredOfPlain(*row, plain));
  const std::int32_t steps = id == BypassId ? 1 : ProgramSteps;
  return static_cast<double>(PlainStep(plain, steps)) / steps;
}

std::optional<std::string> Text(v3_param_id id, double normalised) {
  if (std::isnan(normalised)) return std::nullopt;
  if (const TParamInfo* row = Row(id)) {
    // The dereference relies on the NaN test above, the one case in which StoredOfNormalised is
    // empty.
    return units::DisplayText(*row, *StoredOfNormalised(*row, normalised));
  }
  if (id == BypassId) return Step(normalised, 1) == 1 ? "on" : "off";
  if (id == ProgramId) return Presets()[ProgramOf(normalised)].Title();
  return std::nullopt;
}

std::optional<double> NormalisedOfText(v3_param_id id, std::string_view text,
                                       std::span<const float> values) {
  if (const TParamInfo* row = Row(id)) {
    // The stored values are passed along because a text in a linked unit can only be resolved with
    // them.
    const std::optional<double> plain = units::PluginValueOfText(*row, text, values);
    if (!plain) return std::nullopt;
    return NormalisedOfPlain(id, *plain);
  }
  if (id == BypassId) {
    if (SameWord(text, {"on", "true", "yes", "1"})) return 1.0;
    if (SameWord(text, {"off", "false", "no", "0"})) return 0.0;
    return std::nullopt;
  }
  if (id == ProgramId) {
    const std::span<const TPreset> presets = Presets();
    for (std::size_t i = 0; i < presets.size(); ++i) {
      if (SameWord(text, {presets[i].Name, presets[i].Title()})) {
        // Step undoes this division: preset 2 becomes 0.5, which selects 2 again.
        return static_cast<double>(i) / ProgramSteps;
      }
    }
  }
  return std::nullopt;
}

std::optional<TTimedChange> ChangeOf(v3_param_id id, std::uint32_t frame, double normalised) {
  if (std::isnan(normalised)) return std::nullopt;  // the last value stays
  if (const TParamInfo* row = Row(id)) {
    return TTimedChange{frame, row->Index, *StoredOfNormalised(*row, normalised)};
  }
  if (id == BypassId) {
    return TTimedChange{frame, TTimedChange::Bypass, Step(normalised, 1) == 1 ? 1.0f : 0.0f};
  }
  // A program change ends here as well, since it yields no single change.
  return std::nullopt;
}

void CopyText(std::string_view text, v3_str_128 to) {
  // Every text of ours is ASCII; what does not fit is left off, and the text is always ended.
  const std::size_t n = std::min<std::size_t>(text.size(), 127);
  for (std::size_t i = 0; i < n; ++i) {
    // Unsigned, so that a byte above 0x7F can't turn negative and pass the test below.
    const auto c = static_cast<unsigned char>(text[i]);
    to[i] = static_cast<std::int16_t>(c < 0x80 ? c : '?');
  }
  // At most 127 characters are copied, so the terminator fits the 128 places.
  to[n] = 0;
}

std::string TextOf(const std::int16_t* text, std::size_t max) {
  // A character beyond ASCII is in no text a value is read from.
  std::string out;
  // The bound is tested before the character, so a text without a terminator is read no further
  // than max.
  for (std::size_t i = 0; i < max && text[i] != 0; ++i) {
    const auto c = static_cast<std::uint16_t>(text[i]);
    out += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return out;
}

}  // namespace vst3params
