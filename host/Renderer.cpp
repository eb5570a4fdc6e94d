#include "host/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "effect/ParameterMapping.h"
#include "host/AudioReader.h"
#include "host/AudioWriter.h"
#include "host/BlockQueue.h"
#include "host/OutputFormat.h"
#include "host/UsageError.h"
#include "plugin/WaveFormat.h"

namespace quorvel {
namespace {

TWaveFormat StreamFormat(TSampleKind kind, int channels, int rate) {
  const auto count = static_cast<std::uint16_t>(channels);
  const auto perSecond = static_cast<std::uint32_t>(rate);
  return kind == TSampleKind::Pcm16 ? Pcm16(count, perSecond) : Float32(count, perSecond);
}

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
struct TBlock {
  std::unique_ptr<Sample[]> Samples;  // not zeroed: every use fills it first
  std::int64_t Frames = 0;
};

// Reading, the effect and writing run on three threads, so that the effect (which has to run
// in order on one thread) never waits for the disk. Blocks go round between the three and are
// never reallocated. The effect still sees exactly the calls of a plain loop: bufferFrames per
// Transform, the last one shorter.
template <typename Sample>
void Process(TAudioReader& reader, TQuorvelEffect& effect, TAudioWriter& writer,
             std::int32_t bufferFrames, TRenderStats& stats, const TProgressFn& progress) {
  const int channels = reader.Channels();
  const std::int64_t total = reader.Frames();
  // Disk blocks hold a whole number of effect buffers.
  constexpr std::int64_t DiskFrames = 65536;
  const std::int64_t blockFrames =
      bufferFrames * std::max<std::int64_t>(1, (DiskFrames + bufferFrames - 1) / bufferFrames);
  constexpr std::size_t BlocksEach = 4;
  TBlockQueue<TBlock<Sample>> freeIn(BlocksEach), toEffect(BlocksEach);
  TBlockQueue<TBlock<Sample>> freeOut(BlocksEach), toDisk(BlocksEach);
  for (std::size_t i = 0; i < BlocksEach; ++i) {
    freeIn.Push({std::make_unique_for_overwrite<Sample[]>(std::size_t(blockFrames) * channels)});
    freeOut.Push({std::make_unique_for_overwrite<Sample[]>(std::size_t(blockFrames) * 2)});
  }
  auto closeAll = [&] {
    for (auto* queue : {&freeIn, &toEffect, &freeOut, &toDisk}) queue->Close();
  };
  std::exception_ptr writeFailure;

  std::jthread readThread([&] {
    while (auto block = freeIn.Pop()) {
      block->Frames = reader.Read(block->Samples.get(), blockFrames);
      if (block->Frames <= 0) {
        break;
      }
      stats.PeakIn =
          std::max(stats.PeakIn, Peak(block->Samples.get(), std::size_t(block->Frames) * channels));
      if (!toEffect.Push(std::move(*block))) {
        break;
      }
    }
    toEffect.Close();
  });
  std::jthread writeThread([&] {
    try {
      while (auto block = toDisk.Pop()) {
        stats.PeakOut =
            std::max(stats.PeakOut, Peak(block->Samples.get(), std::size_t(block->Frames) * 2));
        writer.Write(block->Samples.get(), block->Frames);
        freeOut.Push(std::move(*block));
      }
    } catch (...) {
      writeFailure = std::current_exception();
      closeAll();
    }
  });

  try {
    while (auto in = toEffect.Pop()) {
      auto out = freeOut.Pop();
      if (!out) {
        break;  // the writer failed; its error is reported below
      }
      for (std::int64_t done = 0; done < in->Frames; done += bufferFrames) {
        const auto frames =
            static_cast<std::int32_t>(std::min<std::int64_t>(bufferFrames, in->Frames - done));
        const std::int32_t outCount = effect.Transform(in->Samples.get() + done * channels,
                                                       frames, out->Samples.get() + done * 2);
        if (outCount != frames * 2 / channels) {
          throw std::runtime_error("the effect reported " + std::to_string(outCount) +
                                   " output samples for " + std::to_string(frames) + " frames");
        }
      }
      out->Frames = in->Frames;
      stats.Frames += in->Frames;
      freeIn.Push(std::move(*in));
      if (!toDisk.Push(std::move(*out))) {
        break;
      }
      if (progress) {
        progress(stats.Frames, total);
      }
    }
  } catch (...) {
    closeAll();
    throw;  // the jthreads join on the way out
  }
  // What is queued still goes to disk; then the reader, if still waiting, is let go.
  toDisk.Close();
  writeThread.join();
  closeAll();
  readThread.join();
  if (writeFailure) {
    std::rethrow_exception(writeFailure);
  }
}

}  // namespace

int MaxSampleRate() {
  // The longest delay grows with the rate: the highest rate whose delay fits, by bisection.
  static const int rate = [] {
    int fits = 1, tooHigh = DelayLineLength * 11;
    while (tooHigh - fits > 1) {
      const int middle = fits + (tooHigh - fits) / 2;
      (LongestDelayFrames(middle) < DelayLineLength ? fits : tooHigh) = middle;
    }
    return fits;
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
  const TWaveFormat inFormat = StreamFormat(kind, channels, rate);
  const TWaveFormat outFormat = StreamFormat(kind, 2, rate);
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
