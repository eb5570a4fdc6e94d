// The LV2 entry point: the two plug-ins (mono input, and stereo input fed as its channels' mix),
// each a TQuorvelLv2 behind the C interface. No exception leaves the library.
#include <lv2/core/lv2.h>

#include <memory>

#include "lv2/PluginUris.h"
#include "lv2/QuorvelLv2.h"

namespace {

TQuorvelLv2& Instance(LV2_Handle handle) { return *static_cast<TQuorvelLv2*>(handle); }

template <TInputLayout Layout>
LV2_Handle Instantiate(const LV2_Descriptor*, double sampleRate, const char*,
                       const LV2_Feature* const*) {
  try {
    return TQuorvelLv2::Create(Layout, sampleRate).release();  // the host owns it until cleanup
  } catch (...) {
    return nullptr;
  }
}

void ConnectPort(LV2_Handle handle, std::uint32_t port, void* data) {
  Instance(handle).ConnectPort(port, data);
}

void Activate(LV2_Handle handle) { Instance(handle).Activate(); }

void Run(LV2_Handle handle, std::uint32_t frames) { Instance(handle).Run(frames); }

void Deactivate(LV2_Handle) {}

void Cleanup(LV2_Handle handle) { std::unique_ptr<TQuorvelLv2>(static_cast<TQuorvelLv2*>(handle)); }

const void* ExtensionData(const char*) { return nullptr; }

// The URIs are literals, so their views end in a terminating zero.
const LV2_Descriptor Descriptors[] = {
    {lv2uri::Mono.data(), Instantiate<TInputLayout::Mono>, ConnectPort, Activate, Run, Deactivate,
     Cleanup, ExtensionData},
    {lv2uri::Stereo.data(), Instantiate<TInputLayout::Stereo>, ConnectPort, Activate, Run,
     Deactivate, Cleanup, ExtensionData},
};

}  // namespace

// LV2_SYMBOL_EXPORT is extern "C" and visible.
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(std::uint32_t index) {
  return index < std::size(Descriptors) ? &Descriptors[index] : nullptr;
}
