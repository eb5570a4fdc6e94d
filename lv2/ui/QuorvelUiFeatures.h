#pragma once
// What an LV2 host hands the editor at instantiation, read from its feature list.
#include <cstdint>
#include <string_view>

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

struct TQuorvelUiFeatures {
  // ui:parent, the X window to embed in. The one feature required: ui:idleInterface is not, as
  // hosts (Qtractor) call the idle function from the extension data without passing it.
  std::uintptr_t Parent = 0;
  const LV2UI_Resize* Resize = nullptr;     // ui:resize
  const LV2UI_Touch* Touch = nullptr;       // ui:touch
  const LV2UI_Port_Map* PortMap = nullptr;  // ui:portMap
  float ScaleFactor = 1.0f;                 // ui:scaleFactor among the options, through urid:map

  // The first required feature that is missing, or empty when all are there.
  std::string_view Missing() const;
};

TQuorvelUiFeatures ReadUiFeatures(const LV2_Feature* const* features);
