// The LV2 entry point of the editor library: one ui:X11UI per plug-in (mono and stereo input),
// each at its plug-in's URI with "#ui".
#include <exception>
#include <memory>
#include <string>

#include "lv2/PluginUris.h"
#include "lv2/ui/QuorvelLv2Ui.h"

namespace {

LV2UI_Handle Instantiate(const LV2UI_Descriptor*, const char* /*pluginUri*/,
                         const char* /*bundlePath*/, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features) {
  // Nothing unwinds into the host: a UI that cannot open says so by being null.
  try {
    auto ui = std::make_unique<TQuorvelLv2Ui>(ReadUiFeatures(features), write, controller);
    if (widget) *widget = reinterpret_cast<LV2UI_Widget>(ui->Widget());
    return ui.release();
  } catch (...) {
    return nullptr;
  }
}

TQuorvelLv2Ui& Ui(LV2UI_Handle handle) { return *static_cast<TQuorvelLv2Ui*>(handle); }

void Cleanup(LV2UI_Handle handle) {
  try {
    delete &Ui(handle);
  } catch (...) {
  }
}

void PortEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format,
               const void* buffer) {
  try {
    Ui(handle).PortEvent(port, size, format, buffer);
  } catch (...) {
  }
}

int Idle(LV2UI_Handle handle) {
  try {
    return Ui(handle).Idle();
  } catch (...) {
    return 1;  // a UI that cannot go on is closed
  }
}

const void* ExtensionData(const char* uri) {
  static const LV2UI_Idle_Interface idle{Idle};
  if (uri && std::string_view(uri) == LV2_UI__idleInterface) return &idle;
  return nullptr;
}

const LV2UI_Descriptor* DescriptorAt(uint32_t index) {
  static const std::string uris[] = {lv2uri::UiOf(lv2uri::Mono), lv2uri::UiOf(lv2uri::Stereo)};
  static const LV2UI_Descriptor descriptors[] = {
      {uris[0].c_str(), Instantiate, Cleanup, PortEvent, ExtensionData},
      {uris[1].c_str(), Instantiate, Cleanup, PortEvent, ExtensionData},
  };
  return index < std::size(descriptors) ? &descriptors[index] : nullptr;
}

}  // namespace

// LV2_SYMBOL_EXPORT is extern "C" and visible.
LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
  return DescriptorAt(index);
}
