#include "host/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "host/AudioReader.h"
#include "host/AudioWriter.h"
#include "host/OutputFormat.h"
#include "host/ParameterUnits.h"
#include "host/UsageError.h"

namespace quorvel {
namespace {

constexpr int DelayLineLength = 65536;

// The longest delay the effect can reach at a rate (delay and depth at 1, slowest sweep), plus
// the one sample an interpolated tap reads beyond it.
std::int64_t LongestDelayFrames(int sampleRate) {
  const std::int64_t offset = mapping::DelayOffsetSamples(1.0f, sampleRate);
  const std::int64_t depth =
      mapping::DepthSamples(1.0f, sampleRate, mapping::LFOPeriodSeconds(0.0f));
  return offset + depth + 1;
}

double Peak(const std::int16_t* samples, std::size_t count) {
  int peak = 0;
  for (std::size_t i = 0; i < count; ++i) {
    peak = std::max(peak, std::abs(int{samples[i]}));
  }
  return peak / 32768.0;
}

double Peak(const float* samples, std::size_t count) {
  float peak = 0;
  for (std::size_t i = 0; i < count; ++i) {
    peak = std::max(peak, std::fabs(samples[i]));
  }
  return peak;
}

template <typename Sample>
void Process(TAudioReader& reader, TQuorvelEffect& effect, TAudioWriter& writer,
             std::int32_t bufferFrames, TRenderStats& stats, const TProgressFn& progress) {
  const int channels = reader.Channels();
  std::vector<Sample> input(std::size_t(bufferFrames) * channels);
  std::vector<Sample> output(std::size_t(bufferFrames) * 2);
  const std::int64_t total = reader.Frames();
  for (;;) {
    const auto frames = static_cast<std::int32_t>(reader.Read(input.data(), bufferFrames));
    if (frames <= 0) {
      break;
    }
    stats.PeakIn = std::max(stats.PeakIn, Peak(input.data(), std::size_t(frames) * channels));
    const std::int32_t outCount = effect.Transform(input.data(), frames, output.data());
    if (outCount != frames * 2 / channels) {
      throw std::runtime_error("the effect reported " + std::to_string(outCount) +
                               " output samples for " + std::to_string(frames) + " frames");
    }
    stats.PeakOut = std::max(stats.PeakOut, Peak(output.data(), std::size_t(frames) * 2));
    writer.Write(output.data(), frames);
    stats.Frames += frames;
    if (progress) {
      progress(stats.Frames, total);
    }
  }
}

}  // namespace

int MaxSampleRate() {
  static const int rate = [] {
    int r = DelayLineLength * 11;  // safely above the answer
    while (LongestDelayFrames(r) >= DelayLineLength) {
      --r;
    }
    return r;
  }();
  return rate;
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  if (std::filesystem::equivalent(a, b, error)) {
    return true;
  }
  const auto ca = std::filesystem::weakly_canonical(a, error);
  const auto cb = std::filesystem::weakly_canonical(b, error);
  return !error && ca == cb;
}

TRenderStats RenderFile(const TQuorvelLibrary& library, const std::filesystem::path& in,
                        const std::filesystem::path& out, const TRenderOptions& options,
                        const TProgressFn& progress) {
  const auto started = std::chrono::steady_clock::now();
  if (SameFile(in, out)) {
    throw TUsageError(out.string() + ": is the input file itself; choose another output");
  }
  TAudioReader reader(in);
  const std::string name = in.string();
  const int channels = reader.Channels();
  const int rate = reader.SampleRate();
  const TSampleKind kind = reader.Kind();

  TQuorvelEffect effect(library);
  const TWaveFormat inFormat = MakeWaveFormat(kind, channels, rate);
  const TWaveFormat outFormat = MakeWaveFormat(kind, 2, rate);
  if (!effect.CheckInputFormat(inFormat)) {
    throw TUsageError(name + ": " + std::to_string(channels) +
                      " channels refused by the effect (it takes mono or stereo)");
  }
  if (!effect.CheckOutputFormat(outFormat) || !effect.CheckTransform(inFormat, outFormat)) {
    throw TUsageError(name + ": the effect refuses to turn this format into stereo");
  }
  if (rate < MinSampleRate || rate > MaxSampleRate()) {
    throw TUsageError(name + ": sample rate " + std::to_string(rate) + " Hz refused (the effect " +
                      "runs from " + std::to_string(MinSampleRate) + " to " +
                      std::to_string(MaxSampleRate()) + " Hz)");
  }
  const SF_INFO outInfo = OutputInfo(out, reader.Info(), options.OutputSubtype);

  effect.SetInputFormat(inFormat);
  effect.SetOutputFormat(outFormat);
  for (int i = 0; i < QuorvelParamCount; ++i) {
    effect.SetParameter(i, options.Settings.Values()[i]);
  }
  std::int32_t bufferFrames = std::max(1, options.BufferFrames);
  const std::int32_t offered = effect.MaxBufferSize(bufferFrames);
  if (offered > 0) {
    bufferFrames = std::min(bufferFrames, offered);
  }

  TRenderStats stats;
  stats.SampleRate = rate;
  stats.InputChannels = channels;
  TAudioWriter writer(out, outInfo);
  if (kind == TSampleKind::Pcm16) {
    Process<std::int16_t>(reader, effect, writer, bufferFrames, stats, progress);
  } else {
    Process<float>(reader, effect, writer, bufferFrames, stats, progress);
  }
  writer.Commit();
  stats.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return stats;
}

}  // namespace quorvel
