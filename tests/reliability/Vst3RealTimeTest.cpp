// The VST3 plug-in's process is as safe on a host's audio thread as Transform: with every
// parameter moving at frames inside the blocks (program changes among them), the bypass switching,
// parameter flushes without audio and host blocks longer than the core's pieces, it allocates
// nothing, takes no lock and makes no system call. The module is loaded as a VST3 host loads it.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "effect/ParameterTable.h"
#include "tests/reliability/RealTimeChecks.h"
#include "tests/reliability/ReliabilityHost.h"
#include "tests/vst3/Vst3Host.h"

namespace {

using namespace reliability;
using namespace vst3test;

constexpr std::int32_t Blocks[] = {1, 64, 1000, 4096};
constexpr std::int32_t MaxBlock = 4096;

// One instance with its buffers and, for each block size, queues with every parameter changing
// inside the block: made before any counting starts, only read by the plug-in.
class TVst3Rig {
 public:
  explicit TVst3Rig(bool stereo) : FPlugin({.Stereo = stereo}), FStereo(stereo) {
    for (auto& channel : FIn) {
      channel.assign(reliability::BassLoop().begin(), reliability::BassLoop().begin() + MaxBlock);
    }
    for (auto& channel : FOut) channel.resize(MaxBlock);
    for (std::size_t b = 0; b < std::size(Blocks); ++b) {
      const std::int32_t n = Blocks[b];
      for (auto& changes : FChanges[b]) changes = std::make_unique<TParamChanges>();
      for (int variant = 0; variant < 2; ++variant) {
        TParamChanges& changes = *FChanges[b][variant];
        for (int i = 0; i < QuorvelParamCount; ++i) {
          changes.Add(v3_param_id(i), (i * n) / QuorvelParamCount, variant == 0 ? 0.1 * i : 0.9);
          changes.Add(v3_param_id(i), n - 1, variant == 0 ? 1.0 - 0.1 * i : 0.2);
        }
        changes.Add(BypassId, n / 2, variant);
        changes.Add(ProgramId, n / 3, 0.25 * (b + 1));
      }
    }
  }

  void Round(int round) {
    float* in[] = {FIn[0].data(), FIn[1].data()};
    float* out[] = {FOut[0].data(), FOut[1].data()};
    for (std::size_t b = 0; b < std::size(Blocks); ++b) {
      FPlugin.Process(in, FStereo ? 2 : 1, out, 2, Blocks[b],
                      FChanges[b][std::size_t(round + int(b)) % 2].get());
    }
    // A flush of parameters without audio, as hosts make while stopped.
    FPlugin.Process(nullptr, 0, nullptr, 0, 0, FChanges[0][std::size_t(round) % 2].get());
  }

 private:
  TPlugin FPlugin;
  bool FStereo;
  std::array<std::vector<float>, 2> FIn, FOut;
  std::array<std::array<std::unique_ptr<TParamChanges>, 2>, std::size(Blocks)> FChanges;
};

using TRigs = std::vector<std::unique_ptr<TVst3Rig>>;

TRigs BothLayouts() {
  TRigs rigs;
  rigs.push_back(std::make_unique<TVst3Rig>(false));
  rigs.push_back(std::make_unique<TVst3Rig>(true));
  return rigs;
}

TEST(Vst3RealTimeSafetyTest, ProcessAllocatesNothingAndTakesNoLock) {
  // Making an instance allocates inside the loaded module: the counters see it.
  EXPECT_GE(AllocationsIn([] { const TVst3Rig probe(false); }), 2u);
  const TRigs rigs = BothLayouts();
  // From the very first block: a host may start processing at any moment.
  EXPECT_TRUE(AllocatesNothingAndTakesNoLock([&] { Rounds(rigs, 0, 8); }));
}

// Strict seccomp, as for Transform.
TEST(Vst3RealTimeSafetyTest, ProcessMakesNoSystemCall) {
  const TRigs rigs = BothLayouts();
  EXPECT_TRUE(RoundsMakeNoSystemCall(rigs, "process"));
}

}  // namespace
