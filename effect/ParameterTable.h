#pragma once
// The chorus parameters, one row each: what code and plug-in formats call it, what the command
// line and the editor show, its kind, default and unit, and how a 0..1 value reads in that unit
// and back. The engine's and the plug-ins' defaults, the editor binding, the command-line host and
// plug-in descriptions read this table; a new parameter is a row here (and an index in
// ParameterIds.h) plus its processing (and, to show on the editor, its control).
#include <array>
#include <span>
#include <string_view>

#include "effect/ParameterIds.h"
#include "effect/ParameterMapping.h"

enum class TParamKind : std::uint8_t {
  Continuous,  // a knob: a number in Unit between Minimum and Maximum
  Switch,      // off or on: user value 0 or 1, named by Choices
  Choice,      // one of Choices: user value is its position
};

// Another unit a value may be given in, converted to the row's own unit and back.
struct TUnitAlias {
  std::string_view Unit;
  double (*ToRowUnit)(double value);
  // And back, so that a value or a range can be told in this unit too.
  double (*FromRowUnit)(double rowValue) = nullptr;
};

// A unit whose size hangs on another parameter: the depth's sweep in ms grows with the period of
// the rate. The conversions take that parameter's stored value.
struct TLinkedUnit {
  std::string_view Unit;
  TParamIndex Given;
  double (*ToRowUnit)(double value, float given);
  double (*FromRowUnit)(double rowValue, float given);
};

struct TParamInfo {
  TParamIndex Index;
  std::string_view Symbol;           // for code and plug-in formats: "bass_mode", "cutoff", ...
  std::string_view CommandLineName;  // "bass-mode", "cutoff", ...
  std::string_view Label;            // the control's name for people: "Bass mode", "Lo-fi", ...
  TParamKind Kind;
  float Default;  // the stored 0..1 value
  // The user's 0..1 runs the other way to the stored value (lo-fi shows hi-fi inverted).
  bool Inverted;
  std::string_view Unit;           // "Hz", "ms", "s", "%"; empty for switches and choices
  double Minimum, Maximum;         // range of the user value, in Unit
  int ShownDecimals;               // how finely a value in Unit is worth showing
  double (*ToUser)(float value);   // the stored value in Unit, or the choice's position
  float (*FromUser)(double user);  // and back
  std::span<const std::string_view> Choices;
  std::span<const TUnitAlias> Aliases;
  std::span<const TLinkedUnit> LinkedUnits = {};
  // The unit plug-in formats show the value in, when it is one of Aliases rather than Unit (the
  // rate as the sweep's frequency, as musicians read it).
  std::string_view PluginUnit = {};
  // The user value grows exponentially with the stored one: a host should draw it on a
  // logarithmic scale.
  bool Logarithmic = false;
};

// The conversions of the rows, to the user's units and back, on the engine's own mappings.
namespace user_units {

inline double SwitchPosition(float value) { return mapping::SwitchOn(value) ? 1.0 : 0.0; }
inline float SwitchValue(double position) { return position > 0.5 ? 1.0f : 0.0f; }
inline double InvertedSwitchPosition(float value) { return mapping::SwitchOn(value) ? 0.0 : 1.0; }
inline float InvertedSwitchValue(double position) { return position > 0.5 ? 0.0f : 1.0f; }

// In double precision, so that a value shown in Hz reads back as the same stored value (the
// engine's own mapping rounds the frequency to single).
inline double CutoffHz(float value) {
  return 50.0 * std::pow(2.0, 4.0 * mapping::ClampUnit(value));
}
inline double DelayMs(float value) { return mapping::DelayMs(value); }
// The sweep's frequency, one over its period.
inline double RateHz(float value) { return 1.0 / mapping::LFOPeriodSeconds(value); }
inline float RateValueOfHz(double hz) { return mapping::RateValue(1.0 / hz); }
inline double Percent(float value) { return 100.0 * mapping::ClampUnit(value); }
inline float PercentValue(double percent) { return static_cast<float>(percent / 100.0); }

inline double ModePosition(float value) { return mapping::ChannelModeOf(value); }
inline float ModeValue(double position) {
  return mapping::ChannelModeValue(static_cast<TChannelMode>(mapping::NearestInt(position)));
}

inline double KiloToUnit(double kilo) { return kilo * 1000.0; }
inline double UnitToKilo(double unit) { return unit / 1000.0; }
inline double MilliToUnit(double milli) { return milli / 1000.0; }
inline double UnitToMilli(double unit) { return unit * 1000.0; }
// A sweep's frequency as its period; no frequency (or a negative one) has no period.
inline double FrequencyToPeriod(double hz) { return hz > 0.0 ? 1.0 / hz : 0.0; }
// The same inverse the other way round.
inline double PeriodToFrequency(double seconds) { return FrequencyToPeriod(seconds); }
inline double PeriodMsToFrequency(double ms) { return FrequencyToPeriod(ms / 1000.0); }
inline double FrequencyToPeriodMs(double hz) { return 1000.0 * FrequencyToPeriod(hz); }

// How far the delay sweeps in ms for a depth in %, at the period the rate's stored value gives,
// and back: the engine's sweep at full depth, in proportion. Unclamped, so that a sweep too wide
// for the rate reads as more than 100 %.
inline double FullDepthMs(float rate) {
  return 1000.0 * mapping::DepthSeconds(1.0f, mapping::LFOPeriodSeconds(rate));
}
inline double DepthPercentToMs(double percent, float rate) {
  return percent / 100.0 * FullDepthMs(rate);
}
inline double DepthMsToPercent(double ms, float rate) { return 100.0 * ms / FullDepthMs(rate); }

inline constexpr std::string_view SwitchNames[] = {"off", "on"};
inline constexpr std::string_view ChannelModeNames[] = {"mono", "stereo", "dual", "haas"};
inline constexpr TUnitAlias CutoffAliases[] = {{"kHz", KiloToUnit, UnitToKilo}};
inline constexpr TUnitAlias DelayAliases[] = {{"s", UnitToMilli, MilliToUnit}};
// The rate as the sweep's period, in s or ms.
inline constexpr TUnitAlias RateAliases[] = {{"s", PeriodToFrequency, FrequencyToPeriod},
                                             {"ms", PeriodMsToFrequency, FrequencyToPeriodMs}};
inline constexpr TLinkedUnit DepthLinkedUnits[] = {
    {"ms", piRate, DepthMsToPercent, DepthPercentToMs}};

}  // namespace user_units

inline constexpr std::array QuorvelParams{
    // clang-format off
    TParamInfo{piBassMode, "bass_mode", "bass-mode", "Bass mode", TParamKind::Switch, 1.0f,
               false, "", 0, 1, 0, user_units::SwitchPosition, user_units::SwitchValue,
               user_units::SwitchNames, {}},
    TParamInfo{piCutoff, "cutoff", "cutoff", "Cutoff", TParamKind::Continuous, 0.25f,
               false, "Hz", 50, 800, 0, user_units::CutoffHz, mapping::CutoffValue,
               {}, user_units::CutoffAliases, {}, "", true},
    TParamInfo{piDelay, "delay", "delay", "Delay", TParamKind::Continuous, 0.56f,
               false, "ms", 0, 20, 2, user_units::DelayMs, mapping::DelayValue,
               {}, user_units::DelayAliases},
    // Also in ms: how far the delay sweeps, 7.5 ms at full depth and a 1 s period.
    TParamInfo{piDepth, "depth", "depth", "Depth", TParamKind::Continuous, 0.5f,
               false, "%", 0, 100, 1, user_units::Percent, user_units::PercentValue, {}, {},
               user_units::DepthLinkedUnits},
    // The sweep's frequency, 0.1 Hz at 0 up to 10 Hz at 1; also as its period in s or ms.
    TParamInfo{piRate, "rate", "rate", "Rate", TParamKind::Continuous, 0.5f,
               false, "Hz", 0.1, 10, 3, user_units::RateHz, user_units::RateValueOfHz,
               {}, user_units::RateAliases, {}, "", true},
    TParamInfo{piFeedback, "feedback", "feedback", "Feedback", TParamKind::Continuous, 0.25f,
               false, "%", 0, 100, 1, user_units::Percent, user_units::PercentValue, {}, {}},
    TParamInfo{piChannelMode, "channel_mode", "channel-mode", "Channel mode", TParamKind::Choice,
               0.6f, false, "", 0, 3, 0, user_units::ModePosition, user_units::ModeValue,
               user_units::ChannelModeNames, {}},
    // Stored as hi-fi (interpolation on), shown as the lo-fi switch.
    TParamInfo{piHiFi, "lo_fi", "lo-fi", "Lo-fi", TParamKind::Switch, 1.0f,
               true, "", 0, 1, 0, user_units::InvertedSwitchPosition,
               user_units::InvertedSwitchValue, user_units::SwitchNames, {}},
    TParamInfo{piMix, "mix", "mix", "Mix", TParamKind::Continuous, 1.0f,
               false, "%", 0, 100, 1, user_units::Percent, user_units::PercentValue, {}, {}},
    // clang-format on
};

inline constexpr int QuorvelParamCount = static_cast<int>(QuorvelParams.size());

// Each row sits at its own index, so QuorvelParams[index] is that parameter's row.
static_assert([] {
  for (int i = 0; i < QuorvelParamCount; ++i) {
    if (QuorvelParams[static_cast<std::size_t>(i)].Index != i) return false;
  }
  return true;
}());
