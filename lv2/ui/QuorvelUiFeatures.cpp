/*
 * Turns the host's null-terminated feature list into one plain struct. The walk picks entries by
 * URI and keeps their data pointers as given; the options array and the URID map are only set
 * aside, because the scale factor needs both and they may come in either order. What the host
 * leaves out keeps its default, and Missing() then reports an absent parent window.
 */
#include "lv2/ui/QuorvelUiFeatures.h"

#include <cmath>
#include <cstring>

#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

namespace {

bool Is(const LV2_Feature& feature, const char* uri) { return std::strcmp(feature.URI, uri) == 0; }

// ui:scaleFactor among the host's options, when it is a positive number.
float ScaleFactorOf(const LV2_Options_Option* options, const LV2_URID_Map* map) {
  // Option keys and types are numbers that the host assigns to URIs, so without the map none can
  // be recognised.
  if (!options || !map) return 1.0f;
  const LV2_URID key = map->map(map->handle, LV2_UI__scaleFactor);
  const LV2_URID floatType = map->map(map->handle, LV2_ATOM__Float);
  const LV2_URID doubleType = map->map(map->handle, LV2_ATOM__Double);
  // The list ends where key and value are both zero; one of them alone does not end it.
  for (const LV2_Options_Option* o = options; o->key != 0 || o->value != nullptr; ++o) {
    if (o->key != key || !o->value) continue;
    double factor = 0;
    if (o->type == floatType && o->size == sizeof(float))
      factor = *static_cast<const float*>(o->value);
    else if (o->type == doubleType && o->size == sizeof(double))
      factor = *static_cast<const double*>(o->value);
    // A value of another type or size has left factor at 0 and fails here, and the search goes on.
    if (std::isfinite(factor) && factor > 0) return static_cast<float>(factor);
  }
  return 1.0f;
}

}  // namespace

std::string_view TQuorvelUiFeatures::Missing() const {
  if (!Parent) return LV2_UI__parent;
  return {};
}

TQuorvelUiFeatures ReadUiFeatures(const LV2_Feature* const* features) {
  TQuorvelUiFeatures f;
  const LV2_Options_Option* options = nullptr;
  const LV2_URID_Map* map = nullptr;
  for (const LV2_Feature* const* p = features; p && *p; ++p) {
    const LV2_Feature& feature = **p;
    if (!feature.URI) continue;
    if (Is(feature, LV2_UI__parent))
      f.Parent = reinterpret_cast<std::uintptr_t>(feature.data);
    else if (Is(feature, LV2_UI__resize))
      f.Resize = static_cast<const LV2UI_Resize*>(feature.data);
    else if (Is(feature, LV2_UI__touch))
      f.Touch = static_cast<const LV2UI_Touch*>(feature.data);
    else if (Is(feature, LV2_UI__portMap))
      f.PortMap = static_cast<const LV2UI_Port_Map*>(feature.data);
    else if (Is(feature, LV2_OPTIONS__options))
      options = static_cast<const LV2_Options_Option*>(feature.data);
    else if (Is(feature, LV2_URID__map))
      map = static_cast<const LV2_URID_Map*>(feature.data);
  }
  f.ScaleFactor = ScaleFactorOf(options, map);
  return f;
}
