#pragma once
// One audio file through one effect object: read, check the formats with the effect, transform
// in host-sized buffers, ring out the tail, write stereo.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "host/InputChannel.h"
#include "host/ParameterSettings.h"
#include "host/QuorvelLibrary.h"

namespace quorvel {

// The automatic tail ends once the output has stayed below this for the longest delay in use,
// or at the limit.
inline constexpr double TailQuietDbfs = -90.0;
inline constexpr double TailLimitSeconds = 30.0;

struct TRenderOptions {
  TParameterSettings Settings;
  std::int32_t BufferFrames = 4096;
  std::optional<int> OutputSubtype;    // libsndfile SF_FORMAT_* subtype; the input's when empty
  std::optional<int> OutputContainer;  // libsndfile SF_FORMAT_* major; from OUT's name when empty
  TInputChannel InputChannel = TInputChannel::Mix;
  std::optional<double> TailSeconds;  // empty: until the output has gone quiet
  double GainDb = 0;
};

struct TRenderStats {
  std::int64_t Frames = 0;      // of the input
  std::int64_t TailFrames = 0;  // written after the input's end
  bool TailLimited = false;     // the automatic tail reached its limit still ringing
  int SampleRate = 0;
  int InputChannels = 0;
  TInputChannel InputChannel = TInputChannel::Mix;
  double PeakIn = 0;            // full scale is 1
  double PeakOut = 0;           // as written
  double PeakWanted = 0;        // the output before an integer file saturated it
  bool PeakWantedKnown = true;  // not when the effect's 16-bit output saturated on a stream
  bool OutputSaturates = true;
  double GainDb = 0;
  std::int64_t NonFiniteSamples = 0;  // NaN or infinite input samples
  std::int64_t FirstNonFiniteFrame = -1;
  std::optional<std::int64_t> DeclaredFrames;  // set when the input ended before them
  std::string ReadError;                       // why reading stopped early, if it did
  std::string OutputNote;  // what the file could not keep of the input (its samples, its rate)
  double Seconds = 0;      // wall time of the render

  std::int64_t OutputFrames() const { return Frames + TailFrames; }
  double AudioSeconds() const { return SampleRate > 0 ? double(Frames) / SampleRate : 0.0; }
  double TimesRealTime() const {
    return Seconds > 0 && SampleRate > 0 ? double(OutputFrames()) / SampleRate / Seconds : 0.0;
  }
};

// Called after each block with the seconds of audio written so far.
using TProgressFn = std::function<void(double seconds)>;

// The sample rates the host offers the effect: up to where its longest delay still fits the
// 65536-sample lines, and high enough for the crossover's top of 800 Hz.
inline constexpr int MinSampleRate = 1600;
int MaxSampleRate();

// Throws TUsageError with one line naming the file and the problem; OUT is untouched then.
// "-" as IN or OUT is standard input or output.
TRenderStats RenderFile(const TQuorvelLibrary& library, const std::filesystem::path& in,
                        const std::filesystem::path& out, const TRenderOptions& options,
                        const TProgressFn& progress = {});

// True when both name the same file (or would, once OUT exists).
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace quorvel
