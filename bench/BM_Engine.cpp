// Throughput of the chorus frame loop in the built library, driven through its exports as a host
// drives it, against the loop's bound: the crossover pair run in registers over the buffer (the
// recursion every frame must run; bench/ReferenceLoops.h). Every timed batch of a case is
// followed by a batch of the pair, and the counter x_pair is the case's cost per frame over the
// pair's in the same run; ns_frame is the case's own cost. Run:
//   build/native/bench/quorvel_engine_bench
// or, pinned on every processor with the quietest one's figures, tools/bench-report.sh.
// Targets: the default settings (Dual, bass mode, interpolation, float, mono in, 512 frames) at
// no more than 1.5 times the pair, no setting above 2.0; the denormal case within 10 % of the same
// settings on normal signal (x_normal).
#include <benchmark/benchmark.h>

#include <exception>
#include <string>

#include "bench/EngineRig.h"

namespace {

const THostExports& Library() {
  static const TLoadedLibrary library(QUORVEL_LIBRARY_PATH);
  static const THostExports exports(library);
  return exports;
}

// Times `runCase` (a batch of `caseFrames`) per iteration and `reference` right after it;
// reports the cost ratio per frame under the counter `name`.
template <typename TRunCase, typename TRunReference>
void MeasureAgainst(benchmark::State& state, double caseFrames, TRunCase&& runCase,
                    double referenceFrames, TRunReference&& reference, const char* name) {
  for (int i = 0; i < 8; ++i) bench::TimeRound(runCase, reference);  // fill the lines, settle
  double caseTime = 0, referenceTime = 0;
  for (auto _ : state) {
    const bench::TRound r = bench::TimeRound(runCase, reference);
    state.SetIterationTime(r.CaseSeconds);
    caseTime += r.CaseSeconds;
    referenceTime += r.ReferenceSeconds;
  }
  const double frames = static_cast<double>(state.iterations()) * caseFrames;
  state.SetItemsProcessed(static_cast<std::int64_t>(frames));
  state.counters["ns_frame"] = 1e9 * caseTime / frames;
  state.counters[name] =
      bench::CostRatio(caseTime, frames, referenceTime, state.iterations() * referenceFrames);
}

template <typename TRunCase>
void MeasureAgainstPair(benchmark::State& state, double caseFrames, TRunCase&& runCase) {
  try {
    bench::TCrossoverRig pair;
    MeasureAgainst(
        state, caseFrames, runCase, pair.Frames(), [&] { pair.RunBatch(); }, "x_pair");
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

void BM_EngineTransform(benchmark::State& state, const bench::TEngineSettings& settings) {
  try {
    bench::TEngineRig rig(Library(), settings);
    MeasureAgainstPair(state, rig.Frames(), [&] { rig.RunBatch(); });
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

// The reference loops themselves, against the pair: the pair (its ratio to itself shows the
// noise), the mono-to-stereo copy, and the filter bank's per-sample calls.
void BM_EngineReferencePair(benchmark::State& state) {
  bench::TCrossoverRig self;
  MeasureAgainstPair(state, self.Frames(), [&] { self.RunBatch(); });
}
BENCHMARK(BM_EngineReferencePair)->UseManualTime();

void BM_EngineReferenceCopy(benchmark::State& state) {
  bench::TReferenceRig copy;
  MeasureAgainstPair(state, copy.Frames(), [&] { copy.RunBatch(MonoToStereoCopy); });
}
BENCHMARK(BM_EngineReferenceCopy)->UseManualTime();

// RunFilterPair per sample: both slots side by side, coefficients and histories loaded and
// stored every sample.
void BM_EngineReferenceRunFilterPair(benchmark::State& state) {
  TBiquadFilterBank bank;
  bench::DesignDefaultCrossover(bank);
  bench::TReferenceRig rig;
  const auto loop = [&bank](const float* in, float* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      const TFilterPairOutput bands = bank.RunFilterPair(0, in[i]);
      out[2 * i] = bands.First;
      out[2 * i + 1] = bands.Second;
    }
  };
  MeasureAgainstPair(state, rig.Frames(), [&] { rig.RunBatch(loop); });
}
BENCHMARK(BM_EngineReferenceRunFilterPair)->UseManualTime();

// RunFilter per sample and slot.
void BM_EngineReferenceRunFilter(benchmark::State& state) {
  TBiquadFilterBank bank;
  bench::DesignDefaultCrossover(bank);
  bench::TReferenceRig rig;
  const auto loop = [&bank](const float* in, float* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      out[2 * i] = bank.RunFilter(0, in[i]);
      out[2 * i + 1] = bank.RunFilter(1, in[i]);
    }
  };
  MeasureAgainstPair(state, rig.Frames(), [&] { rig.RunBatch(loop); });
}
BENCHMARK(BM_EngineReferenceRunFilter)->UseManualTime();

// Feedback near 1: normal signal, and silence after the tail has decayed to the bottom of the
// single-precision range, where unflushed subnormals cost many times a normal frame on many CPUs
// (the tail measured here is wholly subnormal when nothing flushes it). One call a batch, and an
// iteration count that keeps the whole measurement inside the stretch the tail spends there.
constexpr float NearOne = 0.999f;
constexpr int TailIterations = 10000;

bench::TEngineSettings FeedbackNearOne() {
  bench::TEngineSettings s;
  s.Feedback = NearOne;
  return s;
}

void BM_EngineFeedbackNormal(benchmark::State& state) {
  try {
    bench::TEngineRig rig(Library(), FeedbackNearOne(), 0.5f, 512);
    MeasureAgainstPair(state, rig.Frames(), [&] { rig.RunBatch(); });
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_EngineFeedbackNormal)->Iterations(TailIterations)->UseManualTime();

// Reports x_normal: the cost per frame against the same settings on normal signal, measured
// alternately in the same run.
void BM_EngineFeedbackDenormal(benchmark::State& state) {
  try {
    bench::TEngineRig rig(Library(), FeedbackNearOne(), 1e-30f, 512);  // a loud note's quiet end
    rig.RunBatch();
    std::fill(rig.InFloat.begin(), rig.InFloat.end(), 0.0f);
    // Silence until the tail's peak reaches the subnormal boundary.
    for (int guard = 0; guard < 200000 && rig.OutputPeak() >= 1e-37f; ++guard) rig.RunBatch();
    bench::TEngineRig normal(Library(), FeedbackNearOne(), 0.5f, 512);
    MeasureAgainst(
        state, rig.Frames(), [&] { rig.RunBatch(); }, normal.Frames(), [&] { normal.RunBatch(); },
        "x_normal");
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_EngineFeedbackDenormal)->Iterations(TailIterations)->UseManualTime();

// The report's cases, the default settings over buffer sizes, and every combination of the
// settings at 512 frames.
[[maybe_unused]] const bool registered = [] {
  const auto add = [](const std::string& name, const bench::TEngineSettings& s) {
    benchmark::RegisterBenchmark(name.c_str(), BM_EngineTransform, s)->UseManualTime();
  };
  for (const bench::TEngineCase& c : bench::ReportCases()) add("BM_Engine/" + c.Name, c.Settings);
  for (std::int32_t frames : {64, 4096, 8192}) {
    bench::TEngineSettings s;
    s.Frames = frames;
    add("BM_EngineDefault/frames:" + std::to_string(frames), s);
  }
  for (const bench::TEngineCase& c : bench::AllSettings())
    add("BM_EngineSettings/" + c.Name, c.Settings);
  return true;
}();

}  // namespace
