// The engine's cost per frame against the in-register crossover pair, self-timed: the engine
// benchmark of the 32-bit Windows build, which has no Google Benchmark, run under wine; natively
// it gives the same table from the same code. tools/bench-report.sh runs it on every processor.
//
//   quorvel_engine_ratios [--all] [--rounds N] [--case NAME]... [LIBRARY]
//
// Each row runs N rounds (default 101), a round being one batch of the row's work followed by
// one batch of the pair, each timed; it prints the median cost ratio of the rounds and their
// 10th and 90th percentiles, which show the noise. The row "pair" measures the pair against
// itself: how far from 1 it strays is the noise floor. --all adds every combination of the
// settings at 512 frames. --case keeps only the rows named (repeatable), e.g. for a profiler.
// With the rows default and frames-1 it also prints the fixed cost of a call: what a 1-frame call
// costs beyond a frame of a 512-frame call, in ns and in frames of the pair.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "bench/EngineRig.h"

namespace {

struct TRow {
  double NsPerFrame, Median, Low, High;
};

template <typename TRunCase>
TRow Measure(TRunCase&& runCase, double caseFrames, bench::TCrossoverRig& pair, int rounds,
             std::vector<double>& pairNs) {
  const auto runPair = [&pair] { pair.RunBatch(); };
  for (int i = 0; i < 8; ++i) bench::TimeRound(runCase, runPair);  // fill the lines, settle
  std::vector<double> ratios, caseNs;
  for (int i = 0; i < rounds; ++i) {
    const bench::TRound r = bench::TimeRound(runCase, runPair);
    ratios.push_back(
        bench::CostRatio(r.CaseSeconds, caseFrames, r.ReferenceSeconds, pair.Frames()));
    caseNs.push_back(1e9 * r.CaseSeconds / caseFrames);
    pairNs.push_back(1e9 * r.ReferenceSeconds / pair.Frames());
  }
  const auto at = [](std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
  };
  return {at(caseNs, 0.5), at(ratios, 0.5), at(ratios, 0.1), at(ratios, 0.9)};
}

void Print(const std::string& name, int frames, const TRow& row) {
  std::printf("%-34s %6d %9.2f %7.3f %7.3f %7.3f\n", name.c_str(), frames, row.NsPerFrame,
              row.Median, row.Low, row.High);
  std::fflush(stdout);
}

int Run(int argc, char** argv) {
  bool all = false;
  int rounds = 101;
  std::vector<std::string> only;
  std::string path = QUORVEL_LIBRARY_PATH;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--all") {
      all = true;
    } else if (arg == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--case" && i + 1 < argc) {
      only.emplace_back(argv[++i]);
    } else if (!arg.empty() && arg[0] != '-') {
      path = arg;
    } else {
      std::fprintf(stderr, "usage: %s [--all] [--rounds N] [--case NAME]... [LIBRARY]\n", argv[0]);
      return 2;
    }
  }

  const auto wanted = [&only](const std::string& name) {
    return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
  };

  const TLoadedLibrary library(path);
  const THostExports x(library);
  bench::TCrossoverRig pair;
  std::vector<double> pairNs;

  std::printf("# cost per frame against the in-register crossover pair, %d rounds of %d frames\n",
              rounds, bench::BatchFrames);
  std::printf("%-34s %6s %9s %7s %7s %7s\n", "case", "frames", "ns/frame", "x_pair", "p10", "p90");
  const int refFrames = bench::ReferenceBufferFrames;
  if (wanted("pair"))
    Print("pair", refFrames,
          Measure([&] { pair.RunBatch(); }, pair.Frames(), pair, rounds, pairNs));

  bench::TReferenceRig copy;
  if (wanted("copy"))
    Print("copy", refFrames,
          Measure([&] { copy.RunBatch(MonoToStereoCopy); }, copy.Frames(), pair, rounds, pairNs));

  // The filter bank's own per-sample call, one slot at a time, as the engine once ran it.
  TBiquadFilterBank bank;
  bench::DesignDefaultCrossover(bank);
  bench::TReferenceRig perSample;
  const auto runFilter = [&bank](const float* in, float* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      out[2 * i] = bank.RunFilter(0, in[i]);
      out[2 * i + 1] = bank.RunFilter(1, in[i]);
    }
  };
  if (wanted("bank-run-filter"))
    Print(
        "bank-run-filter", refFrames,
        Measure([&] { perSample.RunBatch(runFilter); }, perSample.Frames(), pair, rounds, pairNs));

  std::vector<bench::TEngineCase> cases = bench::ReportCases();
  if (all) {
    for (bench::TEngineCase& c : bench::AllSettings()) cases.push_back(std::move(c));
  }
  std::vector<std::pair<std::string, TRow>> rows;
  for (const bench::TEngineCase& c : cases) {
    if (!wanted(c.Name)) continue;
    bench::TEngineRig rig(x, c.Settings);
    const TRow row = Measure([&] { rig.RunBatch(); }, rig.Frames(), pair, rounds, pairNs);
    Print(c.Name, c.Settings.Frames, row);
    rows.emplace_back(c.Name, row);
  }
  const auto row = [&rows](const std::string& name) -> const TRow* {
    for (const auto& [n, r] : rows)
      if (n == name) return &r;
    return nullptr;
  };
  if (const TRow* one = row("frames-1"), *full = row("default"); one != nullptr && full != nullptr)
    std::printf(
        "# fixed cost of a call: %.2f ns, %.3f pair frames (frames-1 less a default frame)\n",
        one->NsPerFrame - full->NsPerFrame, one->Median - full->Median);

  // The builds of the frame loop this processor runs, in an engine of this process.
  static constexpr std::pair<TFrameKernel, const char*> Kernels[] = {
      {TFrameKernel::Plain, "kernel-plain"},
      {TFrameKernel::Sse2, "kernel-sse2"},
      {TFrameKernel::Avx2Fma, "kernel-avx2-fma"}};
  for (const auto& [kernel, name] : Kernels) {
    if (!FrameKernelAvailable(kernel) || !wanted(name)) continue;
    bench::TKernelRig rig(kernel);
    Print(name, bench::TKernelRig::CallFrames,
          Measure([&] { rig.RunBatch(); }, rig.Frames(), pair, rounds, pairNs));
  }
  if (pairNs.empty()) return 0;
  std::sort(pairNs.begin(), pairNs.end());
  std::printf("# pair: %.2f ns a frame (median of every round)\n", pairNs[pairNs.size() / 2]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvel_engine_ratios: %s\n", e.what());
    return 1;
  }
}
