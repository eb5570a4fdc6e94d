/*
 * Prints what the library says of itself: names, CLSIDs, SDK version, editor size and the
 * parameters with their defaults, as aligned text or as one JSON object. RunInfo picks the form,
 * and PrintJson writes the JSON by hand, passing strings through the Json overload that quotes and
 * escapes them. Both read the defaults from a newly made TQuorvelEffect instead of the
 * QuorvelParams table, so the output shows what the loaded library holds.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "host/Commands.h"
#include "host/ParameterSettings.h"
#include "host/QuorvelLibrary.h"

namespace quorvel {
namespace {

// Continuous leaves the switch by break and gets the final return, so the function returns a name
// whatever value it is given.
const char* KindName(TParamKind kind) {
  switch (kind) {
    case TParamKind::Switch: return "switch";
    case TParamKind::Choice: return "choice";
    case TParamKind::Continuous: break;
  }
  return "number";
}

std::string Json(const std::string& text) {
  std::string quoted = "\"";
  // Taken as unsigned, since with a signed char the bytes from 0x80 up would be negative and fall
  // into the control branch.
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      quoted += escape;
    } else {
      quoted += static_cast<char>(c);
    }
  }
  return quoted + "\"";
}

// Seven significant digits hide the tail a float shows once widened to double: 0.1f is about
// 0.10000000149 and prints as 0.1.
std::string Json(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", value);
  return text;
}

int PrintJson(const TQuorvelLibrary& library) {
  // A size the library does not fill in is printed as -1, where the text form drops the line.
  std::int32_t width = -1, height = -1;
  library.Exports().GetEditorSize(&width, &height);
  std::printf("{\n");
  std::printf("  \"name\": %s,\n", Json(library.EffectName()).c_str());
  std::printf("  \"description\": %s,\n", Json(library.EffectDescription()).c_str());
  std::printf("  \"helpFile\": %s,\n", Json(library.HelpFile()).c_str());
  std::printf("  \"settingsName\": %s,\n", Json(library.PropertiesName()).c_str());
  std::printf("  \"effectClsid\": %s,\n", Json(GuidText(library.EffectClsid())).c_str());
  std::printf("  \"settingsClsid\": %s,\n", Json(GuidText(library.PropertiesClsid())).c_str());
  std::printf("  \"sdkVersion\": %d,\n", library.SdkVersion());
  std::printf("  \"library\": %s,\n", Json(library.Path().string()).c_str());
  std::printf("  \"editor\": {\"width\": %d, \"height\": %d},\n", width, height);
  std::printf("  \"parameters\": [\n");
  TQuorvelEffect effect(library);
  for (const auto& info : QuorvelParams) {
    const float value = effect.GetParameter(info.Index);
    std::string fields = "\"index\": " + std::to_string(info.Index) +
                         ", \"name\": " + Json(std::string(info.CommandLineName)) +
                         ", \"kind\": " + Json(std::string(KindName(info.Kind)));
    if (info.Kind == TParamKind::Continuous) {
      fields += ", \"unit\": " + Json(std::string(info.Unit)) + ", \"min\": " + Json(info.Minimum) +
                ", \"max\": " + Json(info.Maximum) + ", \"default\": " + Json(info.ToUser(value));
    } else if (info.Kind == TParamKind::Choice) {
      std::string choices;
      for (const std::string_view choice : info.Choices) {
        choices += (choices.empty() ? "" : ", ") + Json(std::string(choice));
      }
      fields += ", \"choices\": [" + choices +
                "], \"default\": " + Json(TParameterSettings::Describe(info.Index, value));
    } else {
      fields += std::string(", \"default\": ") + (info.ToUser(value) > 0.5 ? "true" : "false");
    }
    // The knob's position, as --set NAME=knob:POSITION takes it (lo-fi's, not that of the hi-fi
    // parameter the effect stores), so that feeding it back gives the default.
    const float position = info.Inverted ? 1.0f - value : value;
    fields += ", \"knob\": {\"default\": " + Json(double(position)) + ", \"min\": 0, \"max\": 1}";
    // The comma is left out after the entry with the highest index, so the table must be in index
    // order with its last entry at QuorvelParamCount - 1.
    std::printf("    {%s}%s\n", fields.c_str(), info.Index + 1 < QuorvelParamCount ? "," : "");
  }
  std::printf("  ]\n}\n");
  return 0;
}

}  // namespace

int RunInfo(const TQuorvelLibrary& library, const TInfoCommandOptions& options) {
  if (options.Json) {
    return PrintJson(library);
  }
  std::printf("%s (%s)\n", library.EffectName().c_str(), library.EffectDescription().c_str());
  std::printf("  help file       %s\n", library.HelpFile().c_str());
  std::printf("  settings name   %s\n", library.PropertiesName().c_str());
  std::printf("  effect CLSID    %s\n", GuidText(library.EffectClsid()).c_str());
  std::printf("  settings CLSID  %s\n", GuidText(library.PropertiesClsid()).c_str());
  std::printf("  SDK version     %d\n", library.SdkVersion());
  std::printf("  library         %s\n", library.Path().c_str());
  std::int32_t width = -1, height = -1;
  library.Exports().GetEditorSize(&width, &height);
  if (width > 0 && height > 0) {
    std::printf("  editor          %d x %d pixels\n", width, height);
  }

  // The defaults as a fresh effect object reports them.
  TQuorvelEffect effect(library);
  std::printf("parameters (name, default, in units):\n");
  for (const auto& info : QuorvelParams) {
    const float value = effect.GetParameter(info.Index);
    // A parameter is shown as the user sets it: lo-fi is the inverse of the hi-fi parameter.
    const float shown = info.Inverted ? 1.0f - value : value;
    // Describe gets the value as stored, not the inverted one: for an inverted parameter stored as
    // 0.25 the number column shows 0.75 and the text is made from 0.25.
    std::printf("  %-13s %-6g %s\n", std::string(info.CommandLineName).c_str(), shown,
                TParameterSettings::Describe(info.Index, value).c_str());
  }
  return 0;
}

}  // namespace quorvel
