#pragma once
// The VST3 plug-in's parameters: the nine controls under their indices as ids, in the units the
// LV2 ports show (Hz, ms, %, a switch's 0 or 1, a channel mode's position) as the plain values,
// with the host's 0..1 normalised value spread over that range (logarithmically for cutoff and
// rate, as the LV2 ports are drawn); the designated bypass; and the program change that selects
// one of the presets. A switch, the channel mode, the bypass and the program change have steps:
// step k of n is the normalised k / n, and a normalised value v is step min(n, floor(v (n + 1))),
// the format's own rule. Main-thread and audio-thread safe: nothing here keeps state.
#include <travesty/base.h>
#include <travesty/edit_controller.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/PlanarStream.h"
#include "effect/ParameterTable.h"

namespace vst3params {

// Beside the nine, whose ids are their indices.
inline constexpr v3_param_id BypassId = 100;
inline constexpr v3_param_id ProgramId = 101;
inline constexpr std::int32_t Count = QuorvelParamCount + 2;
// The root unit and its one program list, the presets.
inline constexpr std::int32_t RootUnit = 0;
inline constexpr std::int32_t ProgramList = 1;

// The row of a parameter id; nullptr for the bypass, the program change and unknown ids.
const TParamInfo* Row(v3_param_id id);
bool Known(v3_param_id id);

// By the host's index, 0 .. Count - 1: the nine in table order, then bypass, then program.
bool Info(std::int32_t index, v3_param_info& info);

// The plain value (as the host shows it) of a stored one, and back; one beyond the range counts
// as its nearest end.
double PlainOfStored(const TParamInfo& row, float stored);
float StoredOfPlain(const TParamInfo& row, double plain);
// The normalised value of a stored one, and back. Nullopt for a normalised value that is not a
// number; one outside 0..1 counts as the nearest end.
double NormalisedOfStored(const TParamInfo& row, float stored);
std::optional<float> StoredOfNormalised(const TParamInfo& row, double normalised);

// For any id: normalised to plain and back (for the bypass and the program change, their steps).
double PlainOfNormalised(v3_param_id id, double normalised);
double NormalisedOfPlain(v3_param_id id, double plain);

// The step of a normalised value among `steps` + 1; 0 for one that is not a number.
std::int32_t Step(double normalised, std::int32_t steps);
// The preset a program change's normalised value selects.
std::size_t ProgramOf(double normalised);
inline constexpr std::int32_t ProgramSteps = 4;  // five presets

// The text a host shows for a normalised value, and the normalised value of a host's text
// (a number in the unit, with or without it, a switch's or mode's or preset's name); `values` are
// the nine stored values, for a text in a linked unit. Nullopt for a text that names no value.
std::optional<std::string> Text(v3_param_id id, double normalised);
std::optional<double> NormalisedOfText(v3_param_id id, std::string_view text,
                                       std::span<const float> values);

// A change of the host's queue as the core's stream applies it: a control's stored value, or the
// bypass (above 0.5: bypassed). The program change is not one: it is its preset's nine values.
std::optional<TTimedChange> ChangeOf(v3_param_id id, std::uint32_t frame, double normalised);

// The host's text type (UTF-16) and ours, for the ASCII that every text of ours is.
void CopyText(std::string_view text, v3_str_128 to);
std::string TextOf(const std::int16_t* text, std::size_t max = 128);

}  // namespace vst3params
