// Throughput of the chorus frame loop, in frames per second, against two reference loops: the
// crossover filter pair alone (the recursion that bounds the frame loop) and a plain mono to
// stereo copy. Linked against the engine alone:
//   build/native/bench/quorvel_engine_bench
// Targets: the default settings (Dual, bass mode, interpolation, float, 512 frames) at no more
// than twice the filter pair's cost per frame, no setting above three times, and the denormal
// case within 10 % of the same settings on normal signal.
// On a shared machine the absolute figures drift, so every Transform benchmark also runs the
// filter pair on as many frames right after each timed buffer and reports the cost ratio as the
// counter x_filter_pair; the denormal case likewise reports x_normal against normal signal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "effect/BiquadFilterBank.h"
#include "effect/ChorusEngine.h"
#include "effect/ParameterTable.h"

namespace {

constexpr std::int32_t Rate = 44100;

std::vector<float> Noise(std::size_t n, float amplitude) {
  std::vector<float> v(n);
  std::uint32_t seed = 12345;
  for (float& s : v) {
    seed = seed * 1664525u + 1013904223u;
    s = amplitude * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
  }
  return v;
}

struct TSettings {
  int Mode = cmDual;
  bool Bass = true;
  bool Interpolate = true;
  bool Pcm16 = false;
  std::uint16_t InChannels = 1;
  float Feedback = 0.25f;
};

// An engine prepared for the rate, its input buffer and an output buffer.
struct TRig {
  std::unique_ptr<TChorusEngine> Effect = std::make_unique<TChorusEngine>();
  std::vector<float> InFloat, OutFloat;
  std::vector<std::int16_t> InPcm, OutPcm;
  std::int32_t Frames;
  std::int32_t InChannels;
  bool Pcm16;

  TRig(const TSettings& s, std::int32_t frames, float amplitude = 0.5f)
      : Frames(frames), InChannels(s.InChannels), Pcm16(s.Pcm16) {
    Effect->Prepare(Rate);
    Effect->SetParameter(piChannelMode, static_cast<float>(s.Mode) / 3.0f);
    Effect->SetParameter(piBassMode, s.Bass ? 1.0f : 0.0f);
    Effect->SetParameter(piHiFi, s.Interpolate ? 1.0f : 0.0f);
    Effect->SetParameter(piFeedback, s.Feedback);
    const std::size_t samples = static_cast<std::size_t>(frames) * s.InChannels;
    InFloat = Noise(samples, amplitude);
    OutFloat.resize(2 * static_cast<std::size_t>(frames));
    for (float x : InFloat) InPcm.push_back(static_cast<std::int16_t>(x * 32000.0f));
    OutPcm.resize(OutFloat.size());
  }

  void Run() {
    const TProcessOutcome outcome =
        Pcm16 ? Effect->Process(InPcm.data(), InChannels, OutPcm.data(), Frames)
              : Effect->Process(InFloat.data(), InChannels, OutFloat.data(), Frames);
    benchmark::DoNotOptimize(outcome);
    benchmark::ClobberMemory();
  }
};

// The crossover filter pair alone over a buffer: the recursion that bounds the frame loop.
struct TFilterPair {
  TBiquadFilterBank Bank;
  std::vector<float> In, Out;

  explicit TFilterPair(std::size_t frames) : In(Noise(frames, 0.5f)), Out(2 * frames) {
    Bank.ResetFilters(Rate);
    Bank.DesignFilter(0, ftLowPass, 100, 0.5f, 1);
    Bank.DesignFilter(1, ftHighPass, 100, 0.5f, 1);
  }
  void Run() {
    // As the frame loop runs it: both slots side by side.
    for (std::size_t i = 0; i < In.size(); ++i) {
      const TFilterPairOutput bands = Bank.RunFilterPair(0, In[i]);
      Out[2 * i] = bands.First;
      Out[2 * i + 1] = bands.Second;
    }
    benchmark::DoNotOptimize(Out.data());
    benchmark::ClobberMemory();
  }
};

using TClock = std::chrono::steady_clock;

double Seconds(TClock::time_point from, TClock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Times `run` per iteration and, untimed right after it, `reference`; reports the cost ratio of
// the two under the counter `name`.
template <typename TRun, typename TReference>
void MeasureAgainst(benchmark::State& state, std::int32_t frames, TRun&& run, TReference&& reference,
                    const char* name) {
  for (int i = 0; i < 64; ++i) {  // fill the lines, settle the filters
    run();
    reference();
  }
  double timed = 0, referenceTime = 0;
  for (auto _ : state) {
    const auto t0 = TClock::now();
    run();
    const auto t1 = TClock::now();
    reference();
    const auto t2 = TClock::now();
    state.SetIterationTime(Seconds(t0, t1));
    timed += Seconds(t0, t1);
    referenceTime += Seconds(t1, t2);
  }
  state.SetItemsProcessed(state.iterations() * frames);
  state.counters[name] = timed / referenceTime;
}

void Measure(benchmark::State& state, TRig& rig) {
  TFilterPair pair(static_cast<std::size_t>(rig.Frames));
  MeasureAgainst(state, rig.Frames, [&] { rig.Run(); }, [&] { pair.Run(); }, "x_filter_pair");
}

void BM_EngineFilterPair(benchmark::State& state) {
  TFilterPair pair(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) pair.Run();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EngineFilterPair)->Arg(64)->Arg(512)->Arg(8192);

// The same pair as two plain one-slot calls, for comparison.
void BM_EngineFilterPairOneByOne(benchmark::State& state) {
  TFilterPair pair(512);
  for (auto _ : state) {
    for (std::size_t i = 0; i < pair.In.size(); ++i) {
      pair.Out[2 * i] = pair.Bank.RunFilter(0, pair.In[i]);
      pair.Out[2 * i + 1] = pair.Bank.RunFilter(1, pair.In[i]);
    }
    benchmark::DoNotOptimize(pair.Out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_EngineFilterPairOneByOne);

void BM_EngineMonoToStereoCopy(benchmark::State& state) {
  const auto frames = static_cast<std::size_t>(state.range(0));
  const std::vector<float> in = Noise(frames, 0.5f);
  std::vector<float> out(2 * frames);
  for (auto _ : state) {
    for (std::size_t i = 0; i < frames; ++i) out[2 * i] = out[2 * i + 1] = in[i];
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EngineMonoToStereoCopy)->Arg(512);

// The default settings over buffer sizes.
void BM_EngineDefault(benchmark::State& state) {
  TRig rig(TSettings{}, static_cast<std::int32_t>(state.range(0)));
  Measure(state, rig);
}
BENCHMARK(BM_EngineDefault)->Arg(64)->Arg(512)->Arg(4096)->Arg(8192)->UseManualTime();

// Channel mode x bass mode x interpolation, float mono, 512 frames.
void BM_EngineSettings(benchmark::State& state) {
  TSettings s;
  s.Mode = static_cast<int>(state.range(0));
  s.Bass = state.range(1) != 0;
  s.Interpolate = state.range(2) != 0;
  TRig rig(s, 512);
  Measure(state, rig);
}
BENCHMARK(BM_EngineSettings)
    ->ArgNames({"mode", "bass", "hifi"})
    ->ArgsProduct({{cmMono, cmStereo, cmDual, cmHaas}, {0, 1}, {0, 1}})
    ->UseManualTime();

// Sample format x input channels at the default settings, 512 frames.
void BM_EngineFormat(benchmark::State& state) {
  TSettings s;
  s.Pcm16 = state.range(0) != 0;
  s.InChannels = static_cast<std::uint16_t>(state.range(1));
  TRig rig(s, 512);
  Measure(state, rig);
}
BENCHMARK(BM_EngineFormat)->ArgNames({"pcm16", "in"})->ArgsProduct({{0, 1}, {1, 2}})->UseManualTime();

// Feedback near 1: normal signal, and silence after the tail has decayed to the bottom of the
// single-precision range, where unflushed subnormals cost many times a normal frame on many CPUs
// (the tail measured here is wholly subnormal when nothing flushes it). The
// iteration count keeps the whole measurement inside the stretch the tail would spend there.
constexpr float NearOne = 0.999f;
constexpr int TailIterations = 10000;

TSettings FeedbackNearOne() {
  TSettings s;
  s.Feedback = NearOne;
  return s;
}

void BM_EngineFeedbackNormal(benchmark::State& state) {
  TRig rig(FeedbackNearOne(), 512);
  Measure(state, rig);
}
BENCHMARK(BM_EngineFeedbackNormal)->Iterations(TailIterations)->UseManualTime();

// Reports x_normal: the cost per frame against the same settings on normal signal, measured
// alternately in the same run.
void BM_EngineFeedbackDenormal(benchmark::State& state) {
  TRig rig(FeedbackNearOne(), 512, 1e-30f);  // the quiet end of a loud note
  rig.Run();
  std::fill(rig.InFloat.begin(), rig.InFloat.end(), 0.0f);
  // Silence until the tail's peak reaches the subnormal boundary.
  for (int guard = 0; guard < 200000; ++guard) {
    rig.Run();
    float peak = 0;
    for (float v : rig.OutFloat) peak = std::max(peak, std::fabs(v));
    if (peak < 1e-37f) break;
  }
  TRig normal(FeedbackNearOne(), 512);
  MeasureAgainst(state, rig.Frames, [&] { rig.Run(); }, [&] { normal.Run(); }, "x_normal");
}
BENCHMARK(BM_EngineFeedbackDenormal)->Iterations(TailIterations)->UseManualTime();

}  // namespace
