// Several effects processed on several audio threads (one effect by two of them at once) while a
// control thread per effect changes its parameters and its stream's rate, and one of them keeps
// the first effect's editor open, repainted and clicked. Run under ThreadSanitizer as well: no
// race may be reported, and no output sample may be anything but finite.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "effect/ParameterTable.h"
#include "platform/headless/HeadlessWindow.h"
#include "tests/reliability/ReliabilityHost.h"

namespace {

using namespace reliability;

// About a minute of audio per thread; under a sanitizer, where a frame costs many times more,
// ten seconds.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int BuffersPerThread = 2000;
#elif defined(__has_feature)
constexpr int BuffersPerThread =
    __has_feature(thread_sanitizer) || __has_feature(address_sanitizer) ? 2000 : 10000;
#else
constexpr int BuffersPerThread = 10000;
#endif
constexpr std::int32_t Frames = 256;

const TStream Streams[] = {{false, 1, 44100}, {false, 2, 48000}, {true, 1, 44100}};
constexpr int EffectCount = 3;
// Which effect each audio thread processes: the first effect has two.
constexpr int AudioLanes[] = {0, 0, 1, 2};

struct TAudioResult {
  std::atomic<std::int64_t> Processed{0}, Skipped{0}, NonFinite{0}, WrongCounts{0}, Touched{0};
};

void Audio(TEffect& effect, const TStream& stream, TAudioResult& result) {
  const std::vector<float>& bass = BassLoop();
  const std::size_t inSamples = static_cast<std::size_t>(Frames) * stream.InChannels;
  std::vector<float> inFloat(inSamples), outFloat(2 * Frames);
  std::vector<std::int16_t> in16(inSamples), out16(2 * Frames);
  constexpr float Untouched = -12345.0f;
  for (int b = 0; b < BuffersPerThread; ++b) {
    for (std::size_t i = 0; i < inSamples; ++i) {
      const float x = bass[(static_cast<std::size_t>(b) * inSamples + i) % bass.size()];
      inFloat[i] = x;
      in16[i] = static_cast<std::int16_t>(x * 30000);
    }
    std::fill(outFloat.begin(), outFloat.end(), Untouched);
    std::fill(out16.begin(), out16.end(), std::int16_t{-12345});
    const std::int32_t count = stream.Pcm16
                                   ? effect.Transform(in16.data(), Frames, out16.data())
                                   : effect.Transform(inFloat.data(), Frames, outFloat.data());
    if (count == -1) {
      // The other audio thread held the effect: nothing may have been written.
      ++result.Skipped;
      for (std::size_t i = 0; i < outFloat.size(); ++i)
        result.Touched += stream.Pcm16 ? out16[i] != -12345 : outFloat[i] != Untouched;
      continue;
    }
    ++result.Processed;
    result.WrongCounts += count != 2 * Frames / stream.InChannels;
    if (!stream.Pcm16)
      for (float s : outFloat) result.NonFinite += !std::isfinite(s);
  }
}

// The first effect's editor, when the library builds one: created into a headless window,
// connected, repainted and clicked from the control thread, destroyed before the effect is freed.
class TEditorUnderLoad {
 public:
  explicit TEditorUnderLoad(void* effect) : FEffect(effect), FPixels(600 * 320) {
    FWindow.Width = 600;
    FWindow.Height = 320;
    FWindow.Pixels = FPixels.data();
    std::int32_t w = 0, h = 0;
    Exports().GetEditorSize(&w, &h);
    std::intptr_t handle = 0;
    Exports().CreateEditor(0, reinterpret_cast<std::intptr_t>(&FWindow), &handle, &FForm);
    if (FForm != nullptr) Exports().ConnectEditor(FEffect, FForm);
  }
  ~TEditorUnderLoad() {
    if (FForm != nullptr) Exports().DestroyEditor(FEffect);
  }
  TEditorUnderLoad(const TEditorUnderLoad&) = delete;
  TEditorUnderLoad& operator=(const TEditorUnderLoad&) = delete;

  // Repaints and clicks the editor; false when the library built none.
  bool Exercise(std::mt19937& rng) {
    if (FForm == nullptr) return false;
    Exports().FocusEditor(FEffect);
    if (FWindow.Pump != nullptr) FWindow.Pump(&FWindow);
    if (FWindow.Mouse != nullptr) {
      const int x = static_cast<int>(rng() % 560), y = static_cast<int>(rng() % 285);
      FWindow.Mouse(&FWindow, QUORVEL_MOUSE_DOWN, QUORVEL_BUTTON_LEFT, x, y);
      FWindow.Mouse(&FWindow, QUORVEL_MOUSE_MOVE, QUORVEL_BUTTON_LEFT, x,
                    y - static_cast<int>(rng() % 60));
      FWindow.Mouse(&FWindow, QUORVEL_MOUSE_UP, QUORVEL_BUTTON_LEFT, x, y);
    }
    return true;
  }

 private:
  void* FEffect;
  std::vector<std::uint32_t> FPixels;
  QuorvelHeadlessWindow FWindow{};
  void* FForm = nullptr;
};

void Control(TEffect& effect, const TStream& stream, std::uint32_t seed, bool withEditor,
             const std::atomic<bool>& stop, std::atomic<std::int64_t>& changes,
             std::atomic<std::int64_t>& editorSteps) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> unit(-0.25f, 1.25f);
  const std::uint32_t rates[] = {22050, 44100, 48000, 96000};
  std::optional<TEditorUnderLoad> editor;
  if (withEditor) editor.emplace(effect.Handle());
  for (std::int64_t i = 0; !stop.load(std::memory_order_relaxed); ++i) {
    const auto index = static_cast<std::int32_t>(rng() % 16);
    // Not-a-number only where no editor shows it: what the knobs make of it is checked apart.
    const bool nan = !withEditor && rng() % 32 == 0;
    const float value = nan ? std::numeric_limits<float>::quiet_NaN() : unit(rng);
    effect.Set(index, value);
    Exports().GetParameter(effect.Handle(), static_cast<std::int32_t>(rng() % 16));
    if (i % 16 == 0) {
      TStream s = stream;
      s.Rate = rates[rng() % 4];
      effect.SetStream(s);
    }
    if (editor && i % 8 == 0 && editor->Exercise(rng)) ++editorSteps;
    ++changes;
    if (i % 4 == 0) std::this_thread::yield();
  }
}

TEST(ThreadStressTest, EffectsProcessWhileOtherThreadsChangeThem) {
  std::vector<std::unique_ptr<TEffect>> effects;
  for (const TStream& s : Streams) effects.push_back(std::make_unique<TEffect>(s));

  std::atomic<bool> stop{false};
  std::atomic<std::int64_t> changes{0}, editorSteps{0};
  std::vector<TAudioResult> results(std::size(AudioLanes));
  {
    std::vector<std::thread> control;
    for (int e = 0; e < EffectCount; ++e)
      control.emplace_back(Control, std::ref(*effects[e]), std::cref(Streams[e]), 1000u + e, e == 0,
                           std::cref(stop), std::ref(changes), std::ref(editorSteps));
    std::vector<std::thread> audio;
    for (std::size_t a = 0; a < std::size(AudioLanes); ++a)
      audio.emplace_back(Audio, std::ref(*effects[AudioLanes[a]]),
                         std::cref(Streams[AudioLanes[a]]), std::ref(results[a]));
    for (std::thread& t : audio) t.join();
    stop = true;
    for (std::thread& t : control) t.join();
  }

  std::int64_t processed = 0, skipped = 0;
  for (std::size_t a = 0; a < results.size(); ++a) {
    SCOPED_TRACE(a);
    EXPECT_EQ(results[a].NonFinite.load(), 0);
    EXPECT_EQ(results[a].WrongCounts.load(), 0);
    EXPECT_EQ(results[a].Touched.load(), 0);
    EXPECT_EQ(results[a].Processed + results[a].Skipped, BuffersPerThread);
    processed += results[a].Processed;
    skipped += results[a].Skipped;
  }
  // The effects that only one thread processes never find themselves busy.
  EXPECT_EQ(results[2].Skipped.load(), 0);
  EXPECT_EQ(results[3].Skipped.load(), 0);
  EXPECT_GT(changes.load(), 0);
  std::printf(
      "thread stress: %lld buffers processed, %lld found the effect busy, %lld control "
      "steps on other threads, %lld editor repaints and clicks among them\n",
      static_cast<long long>(processed), static_cast<long long>(skipped),
      static_cast<long long>(changes.load()), static_cast<long long>(editorSteps.load()));
}

}  // namespace
