#pragma once
// One audio file through one effect object: read, check the formats with the effect, transform
// in host-sized buffers, write stereo.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "host/ParameterSettings.h"
#include "host/QuorvelLibrary.h"

namespace quorvel {

struct TRenderOptions {
  TParameterSettings Settings;
  std::int32_t BufferFrames = 4096;
  std::optional<int> OutputSubtype;  // libsndfile SF_FORMAT_* subtype; the input's when empty
};

struct TRenderStats {
  std::int64_t Frames = 0;
  int SampleRate = 0;
  int InputChannels = 0;
  double PeakIn = 0;  // full scale is 1
  double PeakOut = 0;
  double Seconds = 0;  // wall time of the render

  double AudioSeconds() const { return SampleRate > 0 ? double(Frames) / SampleRate : 0.0; }
  double TimesRealTime() const { return Seconds > 0 ? AudioSeconds() / Seconds : 0.0; }
};

// Called after each buffer with the frames done so far and the total.
using TProgressFn = std::function<void(std::int64_t done, std::int64_t total)>;

// The sample rates the host offers the effect: up to where its longest delay still fits the
// 65536-sample lines, and high enough for the crossover's top of 800 Hz.
inline constexpr int MinSampleRate = 1600;
int MaxSampleRate();

// Throws TUsageError with one line naming the file and the problem; OUT is untouched then.
TRenderStats RenderFile(const TQuorvelLibrary& library, const std::filesystem::path& in,
                        const std::filesystem::path& out, const TRenderOptions& options,
                        const TProgressFn& progress = {});

// True when both name the same file (or would, once OUT exists).
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace quorvel
