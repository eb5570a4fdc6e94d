/*
 * Holds the built-in presets as a constant table and turns an entry into the stored values an
 * effect takes. A preset lists values in the rows' own units; StoredValues lays them over the
 * parameter table's defaults, converting each through its row. Callers reach entries through
 * Presets or FindPreset, and both hand out references into the static table, so nothing has to be
 * freed.
 */
#include "core/Presets.h"

#include <algorithm>
#include <cctype>

namespace {

// Positions of the switches and channel modes, as the rows count them.
constexpr double Off = 0, On = 1;
constexpr double Mono = cmMono, Stereo = cmStereo, Dual = cmDual, Haas = cmHaas;

constexpr TPresetValue ClassicChorus[] = {
    {piBassMode, On}, {piCutoff, 120},         {piDelay, 12}, {piDepth, 45}, {piRate, 0.7},
    {piFeedback, 10}, {piChannelMode, Stereo}, {piHiFi, Off}, {piMix, 55}};
constexpr TPresetValue JetFlanger[] = {{piBassMode, On},      {piCutoff, 80}, {piDelay, 1},
                                       {piDepth, 80},         {piRate, 0.16}, {piFeedback, 75},
                                       {piChannelMode, Mono}, {piHiFi, Off},  {piMix, 50}};
constexpr TPresetValue WideDual[] = {{piBassMode, On},      {piCutoff, 150}, {piDelay, 15},
                                     {piDepth, 40},         {piRate, 0.3},   {piFeedback, 20},
                                     {piChannelMode, Dual}, {piHiFi, Off},   {piMix, 70}};
// No sweep, so no rate.
constexpr TPresetValue HaasWidener[] = {{piBassMode, On}, {piCutoff, 150}, {piDelay, 15},
                                        {piDepth, 0},     {piFeedback, 0}, {piChannelMode, Haas},
                                        {piHiFi, Off},    {piMix, 100}};

// The entries only view the arrays above, which therefore need static lifetime. The empty list of
// the first one makes StoredValues return the plain defaults.
constexpr TPreset PresetTable[] = {
    {"default", "the effect's own defaults", {}},
    {"classic-chorus", "slow, gentle stereo chorus above a dry low end", ClassicChorus},
    {"jet-flanger", "strong feedback and a slow, deep sweep from 1 ms up to about 37 ms",
     JetFlanger},
    {"wide-dual", "two taps sweeping in opposite directions, wide and thick", WideDual},
    {"haas-widener",
     "no sweep: the right side is the left delayed by 15 ms, the bass stays centred", HaasWidener},
};

// Names of different lengths never match, so a prefix such as "wide" does not find "wide-dual".
// The casts to unsigned char matter because tolower is undefined for negative char values other
// than EOF.
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::array<float, QuorvelParamCount> TPreset::StoredValues() const {
  std::array<float, QuorvelParamCount> values{};
  for (const TParamInfo& row : QuorvelParams) values[std::size_t(row.Index)] = row.Default;
  for (const TPresetValue& v : Values) {
    // The row is fetched by position, so the parameter table must keep each row at the position
    // its Index gives. If a preset lists a parameter twice, the later value wins.
    const TParamInfo& row = QuorvelParams[std::size_t(v.Index)];
    values[std::size_t(v.Index)] = row.FromUser(v.User);
  }
  return values;
}

// Turns every hyphen into a space and raises only the first letter: "jet-flanger" becomes "Jet
// flanger".
std::string TPreset::Title() const {
  std::string title(Name);
  std::replace(title.begin(), title.end(), '-', ' ');
  if (!title.empty())
    title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
  return title;
}

std::span<const TPreset> Presets() { return PresetTable; }

const TPreset* FindPreset(std::string_view name) {
  // Compares names, not titles: "JET-FLANGER" is found, "Jet flanger" with its space is not.
  for (const TPreset& preset : PresetTable) {
    if (SameName(preset.Name, name)) return &preset;
  }
  return nullptr;
}
