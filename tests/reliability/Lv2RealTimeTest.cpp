// The LV2 plug-ins' run is as safe on a host's audio thread as Transform: with every control
// moving, the bypass switching and host blocks longer than the plug-in's own pieces, it allocates
// nothing, takes no lock and makes no system call. The bundle's library is loaded as an LV2 host
// loads it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lv2/core/lv2.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/reliability/RealTimeChecks.h"
#include "tests/reliability/ReliabilityHost.h"

namespace {

using namespace reliability;

constexpr std::uint32_t Controls = 9, Enabled = 9, FirstAudio = 10;
constexpr std::uint32_t MaxBlock = 4096;

const LV2_Descriptor* Descriptor(std::uint32_t index) {
  static void* const library = [] {
    void* handle = dlopen(QUORVEL_LV2_DSP_PATH, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) throw std::runtime_error(dlerror());
    return handle;
  }();
  const auto entry = reinterpret_cast<LV2_Descriptor_Function>(dlsym(library, "lv2_descriptor"));
  return entry != nullptr ? entry(index) : nullptr;
}

// One instance of a plug-in with its ports connected, fed the bass loop.
class TLv2Rig {
 public:
  explicit TLv2Rig(std::uint32_t which)
      : FDescriptor(Descriptor(which)), FInputs(which == 1 ? 2 : 1) {
    if (FDescriptor == nullptr) throw std::runtime_error("no descriptor");
    FHandle = FDescriptor->instantiate(FDescriptor, 44100, QUORVEL_LV2_BUNDLE, nullptr);
    if (FHandle == nullptr) throw std::runtime_error("not instantiated");
    for (std::uint32_t i = 0; i < Controls; ++i)
      FDescriptor->connect_port(FHandle, i, &FControls[i]);
    FDescriptor->connect_port(FHandle, Enabled, &FEnabled);
    for (std::uint32_t c = 0; c < FInputs; ++c) {
      FIn[c].assign(reliability::BassLoop().begin(), reliability::BassLoop().begin() + MaxBlock);
      FDescriptor->connect_port(FHandle, FirstAudio + c, FIn[c].data());
    }
    for (std::uint32_t c = 0; c < 2; ++c) {
      FOut[c].resize(MaxBlock);
      FDescriptor->connect_port(FHandle, FirstAudio + FInputs + c, FOut[c].data());
    }
    FDescriptor->activate(FHandle);
  }
  ~TLv2Rig() {
    FDescriptor->deactivate(FHandle);
    FDescriptor->cleanup(FHandle);
  }
  TLv2Rig(const TLv2Rig&) = delete;
  TLv2Rig& operator=(const TLv2Rig&) = delete;

  // A round of host blocks with every control set to new values (switches and modes through all
  // their states, knobs over their ranges) and the bypass switched in between.
  void Round(int round) {
    static constexpr std::array<std::array<float, Controls>, 4> settings{{
        {0, 50, 0, 0, 0.1f, 0, 0, 0, 0},
        {1, 800, 20, 100, 10, 100, 1, 1, 100},
        {0, 200, 5, 70, 2, 40, 2, 0, 60},
        {1, 120, 12, 45, 0.6666667f, 10, 3, 1, 55},
    }};
    for (const std::uint32_t block : {1u, 64u, 1000u, MaxBlock}) {
      FControls =
          settings[static_cast<std::size_t>(round + static_cast<int>(block)) % settings.size()];
      FEnabled = (block == 64u) ? 0.0f : 1.0f;
      FDescriptor->run(FHandle, block);
    }
  }

 private:
  const LV2_Descriptor* FDescriptor;
  LV2_Handle FHandle = nullptr;
  std::uint32_t FInputs;
  std::array<float, Controls> FControls{1, 100, 11.2f, 50, 1, 25, 2, 0, 100};
  float FEnabled = 1;
  std::array<std::vector<float>, 2> FIn, FOut;
};

using TRigs = std::vector<std::unique_ptr<TLv2Rig>>;

TRigs BothPlugins() {
  TRigs rigs;
  rigs.push_back(std::make_unique<TLv2Rig>(0));
  rigs.push_back(std::make_unique<TLv2Rig>(1));
  return rigs;
}

TEST(Lv2RealTimeSafetyTest, RunAllocatesNothingAndTakesNoLock) {
  // Instantiating allocates inside the loaded library: the counters see it.
  EXPECT_GE(AllocationsIn([] { const TLv2Rig probe(0); }), 2u);
  const TRigs rigs = BothPlugins();
  // From the very first run: a host may start its stream at any moment.
  EXPECT_TRUE(AllocatesNothingAndTakesNoLock([&] { Rounds(rigs, 0, 8); }));
}

// Strict seccomp, as for Transform.
TEST(Lv2RealTimeSafetyTest, RunMakesNoSystemCall) {
  const TRigs rigs = BothPlugins();
  EXPECT_TRUE(RoundsMakeNoSystemCall(rigs, "run"));
}

}  // namespace
