// Transform is safe to call from a host's audio thread: it allocates nothing, takes no lock and
// makes no system call, in every stream layout and every processing path. So is setting a
// parameter there while the editor is open on another thread.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "effect/ParameterTable.h"
#include "platform/headless/HeadlessWindow.h"
#include "tests/reliability/AllocationCounter.h"
#include "tests/reliability/LockCounter.h"
#include "tests/reliability/RealTimeChecks.h"
#include "tests/reliability/ReliabilityHost.h"

namespace {

using namespace reliability;

struct TPath {
  TStream Stream;
  float ChannelMode;
  float BassMode;
  float HiFi;
  std::string Name() const {
    return std::string(Stream.Pcm16 ? "16-bit" : "float") +
           (Stream.InChannels == 2 ? " stereo" : " mono") + " mode " + std::to_string(ChannelMode) +
           " bass " + std::to_string(BassMode) + " hi-fi " + std::to_string(HiFi);
  }
};

// Every layout with every channel mode, bass mode on and off, interpolated and lo-fi taps.
std::vector<TPath> AllPaths() {
  std::vector<TPath> paths;
  for (bool pcm : {false, true})
    for (std::uint16_t in : {1, 2})
      for (float mode : {0.0f, 1.0f / 3, 2.0f / 3, 1.0f})
        for (float bass : {0.0f, 1.0f})
          for (float hifi : {0.0f, 1.0f}) paths.push_back({{pcm, in, 44100}, mode, bass, hifi});
  return paths;
}

// An effect on one path with buffers for `frames`, swept and fed back so that every tap is read.
struct TRig {
  TRig(const TPath& path, std::int32_t frames)
      : Effect(path.Stream),
        Frames(frames),
        ExpectedCount(frames * 2 / path.Stream.InChannels),
        In(static_cast<std::size_t>(frames) * path.Stream.InChannels * 4),
        Out(static_cast<std::size_t>(frames) * 2 * 4) {
    Effect.Set(piChannelMode, path.ChannelMode);
    Effect.Set(piBassMode, path.BassMode);
    Effect.Set(piHiFi, path.HiFi);
    Effect.Set(piFeedback, 0.7f);
    Effect.Set(piDepth, 0.8f);
    Effect.Set(piRate, 0.9f);
    const std::vector<float>& bass = BassLoop();
    const std::size_t samples = static_cast<std::size_t>(frames) * path.Stream.InChannels;
    for (std::size_t i = 0; i < samples; ++i) {
      if (path.Stream.Pcm16) {
        reinterpret_cast<std::int16_t*>(In.data())[i] =
            static_cast<std::int16_t>(bass[i % bass.size()] * 30000);
      } else {
        reinterpret_cast<float*>(In.data())[i] = bass[i % bass.size()];
      }
    }
  }
  std::int32_t Run() { return Effect.Transform(In.data(), Frames, Out.data()); }

  TEffect Effect;
  std::int32_t Frames;
  std::int32_t ExpectedCount;
  std::vector<unsigned char> In, Out;
};

TEST(RealTimeSafetyTest, CountersSeeTheLibrarysAllocationsAndLocks) {
  // Without this the zero counts below would prove nothing.
  heapcount::TScope heap;
  const TEffect effect({});  // allocates its delay lines inside the library
  EXPECT_GE(heap.Count(), 2u);
  // The loaded library's calls are bound by name through the global scope, as this lookup is.
  using TLock = int (*)(pthread_mutex_t*);
  const auto lock = reinterpret_cast<TLock>(dlsym(RTLD_DEFAULT, "pthread_mutex_lock"));
  ASSERT_NE(lock, nullptr);
  lockcount::TScope locks;
  pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
  lock(&m);
  pthread_mutex_unlock(&m);
  EXPECT_EQ(locks.Count(), 1u);
}

TEST(RealTimeSafetyTest, TransformAllocatesNothingAndTakesNoLock) {
  for (const TPath& path : AllPaths()) {
    SCOPED_TRACE(path.Name());
    for (std::int32_t frames : {1, 64, 4096}) {
      SCOPED_TRACE(std::to_string(frames) + " frames");
      TRig rig(path, frames);
      // From the very first call: a host may start its stream at any moment.
      EXPECT_TRUE(AllocatesNothingAndTakesNoLock([&] {
        for (int i = 0; i < 4; ++i) ASSERT_EQ(rig.Run(), rig.ExpectedCount);
      }));
    }
  }
}

// A child process processes every path in strict seccomp mode, with the right counts.
TEST(RealTimeSafetyTest, TransformMakesNoSystemCall) {
  std::vector<std::unique_ptr<TRig>> rigs;
  for (const TPath& path : AllPaths()) rigs.push_back(std::make_unique<TRig>(path, 512));
  EXPECT_TRUE(MakesNoSystemCall(
      [&] {
        for (auto& rig : rigs) rig->Run();
      },
      [&] {
        long wrong = 0;
        for (int round = 0; round < 20; ++round)
          for (auto& rig : rigs) wrong += rig->Run() != rig->ExpectedCount;
        return wrong == 0;
      },
      "Transform"));
}

// An editor opened, connected and kept on a thread of its own until the rig goes, as a host's
// window thread holds it while the audio thread sets parameters.
class TEditorOnItsThread {
 public:
  explicit TEditorOnItsThread(void* effect) : FEffect(effect) {
    FThread = std::thread([this] {
      FWindow.Width = 560;
      FWindow.Height = 285;
      FWindow.Pixels = FPixels.data();
      std::intptr_t handle = 0;
      void* form = nullptr;
      Exports().CreateEditor(0, reinterpret_cast<std::intptr_t>(&FWindow), &handle, &form);
      if (form != nullptr) Exports().ConnectEditor(FEffect, form);
      std::unique_lock<std::mutex> lock(FLock);
      FOpen = form != nullptr;
      FReady = true;
      FChanged.notify_all();
      FChanged.wait(lock, [this] { return FClose; });
      Exports().DestroyEditor(FEffect);
    });
    std::unique_lock<std::mutex> lock(FLock);
    FChanged.wait(lock, [this] { return FReady; });
  }
  ~TEditorOnItsThread() {
    {
      const std::lock_guard<std::mutex> lock(FLock);
      FClose = true;
    }
    FChanged.notify_all();
    FThread.join();
  }
  TEditorOnItsThread(const TEditorOnItsThread&) = delete;
  TEditorOnItsThread& operator=(const TEditorOnItsThread&) = delete;

  bool Open() const { return FOpen; }

 private:
  void* FEffect;
  std::vector<std::uint32_t> FPixels = std::vector<std::uint32_t>(560 * 285);
  QuorvelHeadlessWindow FWindow{};
  std::mutex FLock;
  std::condition_variable FChanged;
  bool FReady = false, FOpen = false, FClose = false;
  std::thread FThread;
};

// Every parameter, several values each, switches included (their derived states differ).
void SetEveryParameter(TEffect& effect) {
  for (const float value : {0.1f, 0.9f, 0.4f, 0.6f})
    for (std::int32_t index = 0; index < QuorvelParamCount; ++index) effect.Set(index, value);
}

TEST(RealTimeSafetyTest, SettingParametersBesideAnOpenEditorAllocatesNothingAndTakesNoLock) {
  TEffect effect({false, 2, 44100});
  const TEditorOnItsThread editor(effect.Handle());
  ASSERT_TRUE(editor.Open());
  EXPECT_TRUE(AllocatesNothingAndTakesNoLock([&] { SetEveryParameter(effect); }));
}

TEST(RealTimeSafetyTest, SettingParametersBesideAnOpenEditorMakesNoSystemCall) {
  TEffect effect({false, 2, 44100});
  const TEditorOnItsThread editor(effect.Handle());
  ASSERT_TRUE(editor.Open());
  EXPECT_TRUE(MakesNoSystemCall([&] { SetEveryParameter(effect); },
                                [&] {
                                  for (int round = 0; round < 20; ++round)
                                    SetEveryParameter(effect);
                                  return true;
                                },
                                "setting a parameter"));
}

}  // namespace
