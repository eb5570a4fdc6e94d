#include <cstdio>

#include "host/Commands.h"
#include "host/QuorvelLibrary.h"

namespace quorvel {

int RunInfo(const TQuorvelLibrary& library) {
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
    std::printf("  %-13s %-6g %s\n", std::string(info.CommandLineName).c_str(), shown,
                TParameterSettings::Describe(info.Index, value).c_str());
  }
  return 0;
}

}  // namespace quorvel
