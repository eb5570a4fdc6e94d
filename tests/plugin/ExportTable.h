/*
 * Pairs export names with their ordinals in a table fixed at compile time, so that code including
 * it can walk the entries or compare them with a real library without any set-up. The entries run
 * in ordinal order without gaps, so index i holds ordinal i + 1.
 */
#pragma once
// The library's 23 exports with their ordinals, as the host side expects them.
#include <array>
#include <string_view>

struct TExportEntry {
  int Ordinal;
  std::string_view Name;
};

inline constexpr std::array<TExportEntry, 23> ExpectedExports{{
    {1, "DelphiTransform"},        {2, "DelphiDestroyEditor"},     {3, "DelphiFocusEditor"},
    {4, "DelphiConnectEditor"},    {5, "DelphiCreateEditor"},      {6, "DelphiGetEditorSize"},
    {7, "DelphiGetParameter"},     {8, "DelphiSetParameter"},      {9, "DelphiFreeEffect"},
    {10, "DelphiCreateEffect"},    {11, "DelphiGetMaxBufferSize"}, {12, "DelphiSetOutputFormat"},
    {13, "DelphiSetInputFormat"},  {14, "DelphiCheckTransform"},   {15, "DelphiCheckOutputFormat"},
    {16, "DelphiCheckInputFormat"}, {17, "DelphiPropertiesName"},  {18, "DelphiEffectHelpFile"},
    {19, "DelphiEffectDesc"},      {20, "DelphiEffectName"},       {21, "DelphiPropertiesCLSID"},
    {22, "DelphiEffectCLSID"},     {23, "DelphiDDXSDKVersion"},
}};
