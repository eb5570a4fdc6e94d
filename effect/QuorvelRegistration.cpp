// The effect unit's part of loading: registers the library's one effect and editor.
// A stand-in effect that answers with silence until the chorus engine takes its place.
#include <cstring>
#include <memory>

#include "plugin/EffectRegistration.h"
#include "plugin/PluginBase.h"

namespace {

class TSilentEffect final : public TDelphiDirectXPluginBase {
 public:
  TSilentEffect() {
    SetChannelConfigs(SetOf(ccMonoToStereo) | SetOf(ccStereoToStereo));
    SetSampleFormats(SetOf(sfFloat32) | SetOf(sfPCM16));
  }

  std::int32_t Transform(const void* /*input*/, std::int32_t frames, void* output,
                         std::int32_t /*passThrough*/, std::int32_t* outCount) override {
    const std::int32_t in = InChannels();
    const std::int32_t out = OutChannels();
    const std::size_t sampleSize = SampleFormat() == sfPCM16 ? 2 : 4;
    if (frames > 0 && out > 0) {
      std::memset(output, 0, static_cast<std::size_t>(frames) * static_cast<std::size_t>(out) * sampleSize);
    }
    *outCount = in == 0 ? 0 : frames * out / in;
    return 0;
  }
};

std::unique_ptr<TDelphiDirectXPluginBase> CreateSilentEffect() {
  return std::make_unique<TSilentEffect>();
}

}  // namespace

void InitializeEffectUnit() {
  RegisterEffect("Quorvel", "Quorvil", "quorvel.htm", "Quorvel_Settings",
                 "{5D2A7C40-93F1-4B6E-8A15-2C6E0F9B3D70}", "{5D2A7C41-93F1-4B6E-8A15-2C6E0F9B3D70}",
                 CreateSilentEffect, nullptr);
}
