// The CLAP plug-ins' process, and params.flush while active (an audio-thread call), are as safe
// on a host's audio thread as Transform: with parameter events at frames inside every block, every
// parameter moving through its range and beyond, blocks from one frame to more than the plug-in's
// own pieces, they allocate nothing, take no lock and make no system call. The module is loaded
// as CLAP hosts load it.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "tests/clap/ClapHost.h"
#include "tests/reliability/RealTimeChecks.h"
#include "tests/reliability/ReliabilityHost.h"

namespace {

using namespace claptest;
using namespace reliability;

constexpr std::uint32_t MaxBlock = 5000;
constexpr std::uint32_t Blocks[] = {1, 64, 1000, MaxBlock};

// For each block size, events at its first, a middle and its last frame: all nine parameters
// over their ranges, beyond them, and NaN.
std::vector<TParamEvent> EventsFor(std::uint32_t block, int round) {
  static constexpr double Values[4][9] = {{0, 50, 0, 0, 0.1, 0, 0, 0, 0},
                                          {1, 800, 20, 100, 10, 100, 1, 1, 100},
                                          {0, 1e9, -4, 70, 2, 40, 7, 0, 60},
                                          {1, 120, 12, 45, 0.66, 10, 3, 1, 55}};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<TParamEvent> events;
  for (const std::uint32_t frame : {0u, block / 2, block - 1}) {
    for (clap_id id = 0; id < 9; ++id) {
      const double v = Values[(std::size_t(round) + frame + id) % 4][id];
      events.push_back({frame, id, (frame + id) % 11 == 5 ? nan : v});
    }
  }
  return events;
}

// Both plug-ins, active and processing, with their buffers and a round's event lists made
// beforehand: what a host prepares before its audio thread runs.
class TClapRig {
 public:
  TClapRig() {
    for (const char* id : {MonoId, StereoId}) {
      auto instance = std::make_unique<TInstance>(id);
      if (!instance->Activate(44100, MaxBlock) || !instance->StartProcessing()) {
        throw std::runtime_error("not activated");
      }
      FInstances.push_back(std::move(instance));
    }
    for (int round = 0; round < 4; ++round) {
      for (const std::uint32_t block : Blocks) {
        FEvents.push_back(std::make_unique<TInputEvents>(EventsFor(block, round)));
      }
    }
    for (std::vector<float>& channel : FIn) {
      channel.assign(reliability::BassLoop().begin(), reliability::BassLoop().begin() + MaxBlock);
    }
    for (std::vector<float>& channel : FOut) channel.resize(MaxBlock);
  }

  void Round(int round) {
    const float* in[] = {FIn[0].data(), FIn[1].data()};
    float* out[] = {FOut[0].data(), FOut[1].data()};
    for (const auto& instance : FInstances) {
      for (std::size_t b = 0; b < std::size(Blocks); ++b) {
        const TInputEvents& events = *FEvents[std::size_t(round % 4) * std::size(Blocks) + b];
        instance->Process(in, out, Blocks[b], events.Get(), FOutEvents.Get());
      }
      // A flush while active is an audio-thread call too.
      const clap_plugin_t& p = instance->Plugin();
      instance->Params().flush(&p, FEvents[std::size_t(round % 4)]->Get(), FOutEvents.Get());
    }
  }

 private:
  std::vector<std::unique_ptr<TInstance>> FInstances;
  std::vector<std::unique_ptr<TInputEvents>> FEvents;
  TOutputEvents FOutEvents;
  std::vector<float> FIn[2], FOut[2];
};

TEST(ClapRealTimeSafetyTest, ProcessAndFlushAllocateNothingAndTakeNoLock) {
  // Creating an instance allocates inside the module: the counters see it.
  EXPECT_GE(AllocationsIn([] { const TInstance probe(MonoId); }), 2u);
  TClapRig rig;
  rig.Round(0);  // the host's own first-call set-up (its static lists) out of the count
  EXPECT_TRUE(AllocatesNothingAndTakesNoLock([&] {
    for (int round = 1; round < 12; ++round) rig.Round(round);
  }));
}

// Strict seccomp, as for Transform.
TEST(ClapRealTimeSafetyTest, ProcessAndFlushMakeNoSystemCall) {
  TClapRig rig;
  EXPECT_TRUE(MakesNoSystemCall([&] { rig.Round(0); },
                                [&] {
                                  for (int round = 1; round < 20; ++round) rig.Round(round);
                                  return true;
                                },
                                "process"));
}

}  // namespace
