/*
 * Runs the render command: options become render settings, the file arguments become a checked
 * list of input and output pairs, and worker threads take pairs from that list until none are
 * left. Everything that can be refused from the options or the plan is refused before the first
 * render starts. The workers share an atomic job counter, an atomic failure count and one mutex
 * over the printed report and the totals. A file that fails is reported and counted while the
 * others go on, and the exit status is 1 if there was any failure.
 */
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>

#include "host/Commands.h"
#include "host/InputChannel.h"
#include "host/OptionValues.h"
#include "host/OutputFormat.h"
#include "host/Presets.h"
#include "host/ProgressBar.h"
#include "host/RenderReport.h"
#include "host/Renderer.h"
#include "host/UsageError.h"

namespace quorvel {
namespace {

struct TJob {
  std::filesystem::path In;
  std::filesystem::path Out;
};

// Returns at least one job or throws: with an output folder there is one job per input, named
// after it, otherwise exactly one pair.
std::vector<TJob> PlanJobs(const TRenderCommandOptions& options) {
  std::vector<TJob> jobs;
  if (options.OutDir) {
    if (options.Files.empty()) {
      throw TUsageError("render needs at least one input file");
    }
    for (const auto& in : options.Files) {
      if (in == "-") {
        throw TUsageError("-: standard input has no file name for --out-dir; give IN OUT");
      }
      // --type names the outputs' container, and so their extension.
      const std::filesystem::path name =
          options.Type.empty() ? in.filename()
                               : WithTypeExtension(in.filename(), ContainerByName(options.Type));
      // Only the file name is kept, so a/x.wav and b/x.wav both become x.wav in the output folder;
      // the check for shared outputs below refuses that pair.
      jobs.push_back({in, *options.OutDir / name});
    }
  } else {
    if (options.Files.size() != 2) {
      throw TUsageError("render takes IN OUT, or IN... --out-dir DIR");
    }
    jobs.push_back({options.Files[0], options.Files[1]});
  }

  // Refuse plans that would overwrite an input or write one output twice, before any work.
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    // With an error code, is_directory answers false for an output that does not exist yet instead
    // of throwing.
    std::error_code error;
    if (jobs[i].Out != "-" && std::filesystem::is_directory(jobs[i].Out, error)) {
      throw TUsageError(jobs[i].Out.string() + ": is a folder; name the output file, or use " +
                        "--out-dir");
    }
    // Each output is compared with every input, not just its own, because one job could overwrite
    // a file another job has still to read.
    for (std::size_t j = 0; j < jobs.size(); ++j) {
      if (SameFile(jobs[i].Out, jobs[j].In)) {
        throw TUsageError(jobs[i].Out.string() +
                          (jobs.size() == 1 ? ": is the input file itself" : ": is an input file") +
                          "; choose another output");
      }
      // i < j looks at each pair of outputs once and never compares a job with itself.
      if (i < j && SameFile(jobs[i].Out, jobs[j].Out)) {
        throw TUsageError(jobs[i].Out.string() + ": would be written by two inputs (" +
                          jobs[i].In.string() + ", " + jobs[j].In.string() + ")");
      }
    }
  }
  // The folder is made only after the checks above, so a plan they refuse leaves no new folder
  // behind.
  if (options.OutDir) {
    std::error_code error;
    std::filesystem::create_directories(*options.OutDir, error);
    if (error || !std::filesystem::is_directory(*options.OutDir)) {
      throw TUsageError(options.OutDir->string() + ": cannot use as the output folder (" +
                        (error ? error.message() : "not a folder") + ")");
    }
  }
  return jobs;
}

// Only regular files are looked into ahead: opening a pipe would take its data away.
double SecondsOf(const std::filesystem::path& path) {
  std::error_code error;
  if (path == "-" || !std::filesystem::is_regular_file(path, error)) {
    return 0;
  }
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) {
    return 0;
  }
  sf_close(file);
  return info.samplerate > 0 ? double(info.frames) / info.samplerate : 0.0;
}

// The line that gives the render again: every setting that changes the output, as one --set
// and the options, when they are not their defaults.
std::string SettingsLine(const TRenderOptions& render) {
  std::string line = "--set " + render.Settings.Summary(",");
  if (render.GainDb != 0) line += " --gain " + ShortestNumber(render.GainDb) + "dB";
  if (render.TailSeconds) line += " --tail " + ShortestNumber(*render.TailSeconds) + "s";
  if (render.InputChannel != TInputChannel::Mix) {
    line += " --input-channel " + std::string(InputChannelName(render.InputChannel));
  }
  if (render.OutputSubtype) line += " --format " + std::string(SubtypeName(*render.OutputSubtype));
  return line;
}

}  // namespace

TParameterSettings TSettingsOptions::Build() const {
  // A preset supplies every value, so a second one would wipe out the first; more than one is
  // refused rather than letting the last win.
  if (Presets.size() > 1) {
    std::string given;
    for (const auto& name : Presets) given += (given.empty() ? "" : ", ") + name;
    throw TUsageError("--preset given " + std::to_string(Presets.size()) + " times (" + given +
                      "): settings start from one preset; change its values with --set");
  }
  TParameterSettings settings =
      Presets.empty() ? TParameterSettings{} : PresetSettings(PresetByName(Presets[0]));
  // Applied after the preset, so a --set value overrides the preset's.
  settings.Apply(std::span(Sets));
  return settings;
}

int RunRender(const TQuorvelLibrary& library, const TRenderCommandOptions& options) {
  TRenderOptions render;
  // Settings and option texts are parsed before PlanJobs, which may create the output folder, so a
  // mistyped value stops the command before anything is made on disk.
  render.Settings = options.Settings.Build();
  render.BufferFrames = options.BufferFrames;
  if (!options.Format.empty()) {
    render.OutputSubtype = SubtypeByName(options.Format);
  }
  if (!options.Type.empty()) {
    render.OutputContainer = ContainerByName(options.Type);
  }
  render.InputChannel = InputChannelByName(options.InputChannel);
  if (!options.Tail.empty()) {
    render.TailSeconds = ParseTailSeconds(options.Tail);
  }
  if (!options.Gain.empty()) {
    render.GainDb = ParseGainDb(options.Gain);
  }
  const std::vector<TJob> jobs = PlanJobs(options);
  // With the sound on standard output, what is said goes to standard error.
  const bool toStdout =
      std::any_of(jobs.begin(), jobs.end(), [](const TJob& job) { return job.Out == "-"; });
  FILE* const report = toStdout ? stderr : stdout;
  const bool quiet = options.Quiet;

  // A length is known ahead only when every input is a file.
  double totalSeconds = 0;
  if (!quiet && TProgressBar::Enabled()) {
    for (const auto& job : jobs) {
      const double seconds = SecondsOf(job.In);
      // One input of unknown length makes the whole total unknown. It goes back to 0, which the
      // bar shows as seconds done and speed instead of a percentage.
      if (seconds <= 0) {
        totalSeconds = 0;
        break;
      }
      totalSeconds += seconds;
    }
  }
  TProgressBar bar(
      jobs.size() == 1 ? "rendering" : "rendering " + std::to_string(jobs.size()) + " files",
      totalSeconds);

  // Guards settingsShown, total and the printed lines, so that reports from several workers do not
  // mix.
  std::mutex reporting;
  std::atomic<std::size_t> next{0};
  std::atomic<int> failed{0};
  bool settingsShown = false;
  TRenderStats total;
  auto worker = [&] {
    // The atomic increment hands each index to one worker only. With 3 jobs and 2 workers, indexes
    // 0, 1 and 2 are rendered, and the workers that draw 3 and 4 stop.
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      double reported = 0;
      TProgressFn progress;
      if (!quiet) {
        progress = [&](double done) {
          // `done` counts from the start of this file while the bar adds up all files, so only the
          // difference is passed on: reports of 1.5 and then 2.0 advance the bar by 1.5 and 0.5.
          bar.Advance(done - reported);
          reported = done;
        };
      }
      try {
        const TRenderStats stats = RenderFile(library, jobs[i].In, jobs[i].Out, render, progress);
        std::lock_guard lock(reporting);
        // Clears the bar first, or the report would be printed onto its line.
        bar.Erase();
        if (!quiet) {
          if (!settingsShown) {
            // To be given again as it stands.
            std::fprintf(report, "settings: %s\n", SettingsLine(render).c_str());
            settingsShown = true;
          }
          std::fprintf(report, "%s\n", DescribeRender(jobs[i].In, jobs[i].Out, stats).c_str());
          std::fflush(report);
        }
        // Reached only when RenderFile returned, so the totals leave out failed files.
        total.Frames += stats.OutputFrames();
        total.PeakIn = std::max(total.PeakIn, stats.PeakIn);
        total.PeakOut = std::max(total.PeakOut, stats.PeakOut);
      } catch (const std::exception& error) {
        // Caught inside the loop, so this worker goes on to the next file; an exception leaving a
        // thread's function would end the whole program.
        std::lock_guard lock(reporting);
        bar.Erase();
        std::fprintf(stderr, "quorvel: %s\n", error.what());
        ++failed;
      }
    }
  };

  const auto started = std::chrono::steady_clock::now();
  // At least one thread and no more than there are files: 8 asked for 3 files gives 3, and 0 gives
  // 1. The upper bound is never below 1, as clamp needs, because PlanJobs never returns an empty
  // list.
  const int threads = std::clamp<int>(options.Jobs, 1, static_cast<int>(jobs.size()));
  if (threads == 1) {
    worker();
  } else {
    // A jthread joins when destroyed, so the end of this block waits for all workers. The time and
    // the totals below are read after that, which is why they need no lock.
    std::vector<std::jthread> pool;
    for (int t = 0; t < threads; ++t) {
      pool.emplace_back(worker);
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (jobs.size() > 1 && !quiet) {
    std::fprintf(report, "%zu files rendered, %d failed: %lld frames, peak in %s, out %s, %.3f s\n",
                 jobs.size() - failed, failed.load(), static_cast<long long>(total.Frames),
                 Decibels(total.PeakIn).c_str(), Decibels(total.PeakOut).c_str(), seconds);
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace quorvel
