#include "host/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/DelayLimits.h"
#include "host/AudioReader.h"
#include "host/AudioWriter.h"
#include "host/BlockQueue.h"
#include "host/OutputFormat.h"
#include "host/OutputSamples.h"
#include "host/UsageError.h"
#include "plugin/WaveFormat.h"

namespace quorvel {
namespace {

TWaveFormat StreamFormat(TSampleKind kind, int channels, int rate) {
  const auto count = static_cast<std::uint16_t>(channels);
  const auto perSecond = static_cast<std::uint32_t>(rate);
  return kind == TSampleKind::Pcm16 ? Pcm16(count, perSecond) : Float32(count, perSecond);
}

void ScanInput(const std::int16_t* samples, std::size_t count, int, std::int64_t,
               TRenderStats& stats) {
  int peak = 0;
  for (std::size_t i = 0; i < count; ++i) {
    peak = std::max(peak, std::abs(int{samples[i]}));
  }
  stats.PeakIn = std::max(stats.PeakIn, peak / 32768.0);
}

// The peak of the finite samples; the others are counted (the effect takes them as silence).
void ScanInput(const float* samples, std::size_t count, int channels, std::int64_t firstFrame,
               TRenderStats& stats) {
  float peak = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!std::isfinite(samples[i])) {
      if (stats.NonFiniteSamples++ == 0) {
        stats.FirstNonFiniteFrame = firstFrame + std::int64_t(i) / channels;
      }
      continue;
    }
    peak = std::max(peak, std::fabs(samples[i]));
  }
  stats.PeakIn = std::max(stats.PeakIn, double(peak));
}

bool Quiet(std::int16_t sample, double threshold) { return std::abs(int{sample}) < threshold; }
bool Quiet(float sample, double threshold) { return std::fabs(sample) < threshold; }

struct TPlan {
  std::int32_t BufferFrames = 4096;
  TInputChannel Channel = TInputChannel::Mix;
  std::int64_t TailFrames = 0;  // at most
  bool AutoTail = false;        // end the tail once quiet
  std::int64_t QuietFrames = 0;
  double QuietBelow = 0;  // in the effect's sample units
};

template <typename Sample>
struct TBlock {
  std::unique_ptr<Sample[]> Samples;  // not zeroed: every use fills it first
  std::int64_t Frames = 0;
};

// Reading, the effect and writing run on three threads, so that the effect (which has to run
// in order on one thread) never waits for the disk. Blocks go round between the three and are
// never reallocated. The effect still sees exactly the calls of a plain loop: bufferFrames per
// Transform, the last one shorter; then the tail's silence the same way.
template <typename Sample>
void Process(TAudioReader& reader, TQuorvelEffect& effect, TAudioWriter& writer,
             TOutputSamples& output, const TPlan& plan, TRenderStats& stats,
             const TProgressFn& progress) {
  const int channels = reader.Channels();
  const std::int64_t total = reader.Frames();
  const std::int32_t bufferFrames = plan.BufferFrames;
  // Disk blocks hold a whole number of effect buffers.
  constexpr std::int64_t DiskFrames = 65536;
  const std::int64_t blockFrames =
      bufferFrames * std::max<std::int64_t>(1, (DiskFrames + bufferFrames - 1) / bufferFrames);
  constexpr std::size_t BlocksEach = 4;
  TBlockQueue<TBlock<Sample>> freeIn(BlocksEach), toEffect(BlocksEach);
  TBlockQueue<TBlock<Sample>> freeOut(BlocksEach), toDisk(BlocksEach);
  for (std::size_t i = 0; i < BlocksEach; ++i) {
    freeIn.Push({std::make_unique_for_overwrite<Sample[]>(std::size_t(blockFrames))});
    freeOut.Push({std::make_unique_for_overwrite<Sample[]>(std::size_t(blockFrames) * 2)});
  }
  auto closeAll = [&] {
    for (auto* queue : {&freeIn, &toEffect, &freeOut, &toDisk}) queue->Close();
  };
  std::exception_ptr writeFailure;
  std::int64_t framesRead = 0;

  // The effect is fed one channel; a stereo file is brought down to it here.
  std::jthread readThread([&] {
    std::vector<Sample> frames(channels > 1 ? std::size_t(blockFrames) * channels : 0);
    while (auto block = freeIn.Pop()) {
      Sample* target = channels > 1 ? frames.data() : block->Samples.get();
      block->Frames = reader.Read(target, blockFrames);
      if (block->Frames <= 0) {
        break;
      }
      ScanInput(target, std::size_t(block->Frames) * channels, channels, framesRead, stats);
      if (channels > 1) {
        FeedChannel(target, channels, block->Frames, plan.Channel, block->Samples.get());
      }
      framesRead += block->Frames;
      if (!toEffect.Push(std::move(*block))) {
        break;
      }
    }
    toEffect.Close();
  });
  std::jthread writeThread([&] {
    try {
      while (auto block = toDisk.Pop()) {
        output.Write(writer, block->Samples.get(), block->Frames);
        freeOut.Push(std::move(*block));
      }
    } catch (...) {
      writeFailure = std::current_exception();
      closeAll();
    }
  });

  auto transform = [&](const Sample* in, std::int64_t frames, Sample* out) {
    for (std::int64_t done = 0; done < frames; done += bufferFrames) {
      const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(bufferFrames, frames - done));
      const std::int32_t outCount = effect.Transform(in + done, n, out + done * 2);
      if (outCount != n * 2) {
        throw std::runtime_error("the effect reported " + std::to_string(outCount) +
                                 " output samples for " + std::to_string(n) + " frames");
      }
    }
  };

  try {
    bool stopped = false;
    while (auto in = toEffect.Pop()) {
      auto out = freeOut.Pop();
      if (!out) {
        stopped = true;  // the writer failed; its error is reported below
        break;
      }
      transform(in->Samples.get(), in->Frames, out->Samples.get());
      out->Frames = in->Frames;
      stats.Frames += in->Frames;
      freeIn.Push(std::move(*in));
      if (!toDisk.Push(std::move(*out))) {
        stopped = true;
        break;
      }
      if (progress) {
        progress(stats.Frames, total);
      }
    }

    // The tail: silence in, until the taps and the feedback have rung out.
    const std::vector<Sample> silence(std::size_t(bufferFrames), Sample{});
    std::int64_t quietRun = 0;
    bool quietEnough = false;
    while (!stopped && !quietEnough && stats.TailFrames < plan.TailFrames) {
      auto out = freeOut.Pop();
      if (!out) {
        break;
      }
      std::int64_t filled = 0;
      while (!quietEnough && filled < blockFrames && stats.TailFrames + filled < plan.TailFrames) {
        const std::int64_t n = std::min({std::int64_t{bufferFrames}, blockFrames - filled,
                                         plan.TailFrames - stats.TailFrames - filled});
        Sample* frames = out->Samples.get() + filled * 2;
        transform(silence.data(), n, frames);
        std::int64_t keep = n;
        if (plan.AutoTail) {
          for (std::int64_t k = 0; k < n; ++k) {
            const bool quiet =
                Quiet(frames[2 * k], plan.QuietBelow) && Quiet(frames[2 * k + 1], plan.QuietBelow);
            quietRun = quiet ? quietRun + 1 : 0;
            if (quietRun >= plan.QuietFrames) {
              keep = k + 1;
              quietEnough = true;
              break;
            }
          }
        }
        filled += keep;
      }
      out->Frames = filled;
      stats.TailFrames += filled;
      if (!toDisk.Push(std::move(*out))) {
        break;
      }
      if (progress) {
        progress(stats.OutputFrames(), total);
      }
    }
    stats.TailLimited = plan.AutoTail && !stopped && !quietEnough;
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
  stats.ReadError = reader.Error();
  if (reader.DeclaredFrames() && framesRead < *reader.DeclaredFrames()) {
    stats.DeclaredFrames = reader.DeclaredFrames();
  }
}

// The peak the output of a 16-bit render would have had without the saturation of the effect's
// 16-bit processing: the same input, settings and length through the effect in floating point,
// nothing written. Nullopt for an input that cannot be read again (standard input, a pipe).
std::optional<double> UnsaturatedPeak(const TQuorvelLibrary& library,
                                      const std::filesystem::path& in,
                                      const TRenderOptions& options, const TPlan& plan,
                                      std::int64_t frames, std::int64_t tailFrames) {
  std::error_code error;
  if (in == "-" || !std::filesystem::is_regular_file(in, error)) return std::nullopt;
  TAudioReader reader(in);
  const int channels = reader.Channels();
  TQuorvelEffect effect(library);
  effect.SetInputFormat(StreamFormat(TSampleKind::Float32, 1, reader.SampleRate()));
  effect.SetOutputFormat(StreamFormat(TSampleKind::Float32, 2, reader.SampleRate()));
  for (int i = 0; i < QuorvelParamCount; ++i) {
    effect.SetParameter(i, options.Settings.Values()[i]);
  }
  const std::int32_t n = plan.BufferFrames;
  std::vector<float> file(std::size_t(n) * channels);
  std::vector<float> fed(static_cast<std::size_t>(n));
  std::vector<float> out(std::size_t(n) * 2);
  float peak = 0;
  auto transform = [&](std::int32_t count) {
    effect.Transform(fed.data(), count, out.data());
    for (std::size_t i = 0; i < std::size_t(count) * 2; ++i)
      peak = std::max(peak, std::fabs(out[i]));
  };
  for (std::int64_t done = 0; done < frames;) {
    const auto got = static_cast<std::int32_t>(
        reader.Read(file.data(), std::min<std::int64_t>(n, frames - done)));
    if (got <= 0) break;
    FeedChannel(file.data(), channels, got, plan.Channel, fed.data());
    transform(got);
    done += got;
  }
  std::fill(fed.begin(), fed.end(), 0.0f);
  for (std::int64_t done = 0; done < tailFrames; done += n) {
    transform(static_cast<std::int32_t>(std::min<std::int64_t>(n, tailFrames - done)));
  }
  return peak;
}

}  // namespace

int MaxSampleRate() { return delays::MaxSampleRate(); }

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  if (a == "-" || b == "-") {
    return false;  // the standard streams are no files of ours
  }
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
  const std::string name = in == "-" ? "standard input" : in.string();
  const int channels = reader.Channels();
  const int rate = reader.SampleRate();
  const SF_INFO outInfo =
      OutputInfo(out, reader.Info(), options.OutputSubtype, options.OutputContainer);
  // The effect's own 16-bit processing only where its result is what the file takes: 16-bit out
  // at 0 dB. Otherwise it is given floats, so that nothing saturates before the gain or in a file
  // that could hold more.
  const TSampleKind kind = reader.Kind() == TSampleKind::Pcm16 &&
                                   (outInfo.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16 &&
                                   options.GainDb == 0
                               ? TSampleKind::Pcm16
                               : TSampleKind::Float32;

  TQuorvelEffect effect(library);
  const TWaveFormat fileFormat = StreamFormat(kind, channels, rate);
  const TWaveFormat inFormat = StreamFormat(kind, 1, rate);
  const TWaveFormat outFormat = StreamFormat(kind, 2, rate);
  if (!effect.CheckInputFormat(fileFormat)) {
    throw TUsageError(name + ": " + std::to_string(channels) +
                      " channels refused by the effect (it takes mono or stereo)");
  }
  if (!effect.CheckInputFormat(inFormat) || !effect.CheckOutputFormat(outFormat) ||
      !effect.CheckTransform(inFormat, outFormat)) {
    throw TUsageError(name + ": the effect refuses to turn this format into stereo");
  }
  if (rate < MinSampleRate || rate > MaxSampleRate()) {
    throw TUsageError(name + ": sample rate " + std::to_string(rate) + " Hz refused (the effect " +
                      "runs from " + std::to_string(MinSampleRate) + " to " +
                      std::to_string(MaxSampleRate()) + " Hz)");
  }

  effect.SetInputFormat(inFormat);
  effect.SetOutputFormat(outFormat);
  for (int i = 0; i < QuorvelParamCount; ++i) {
    effect.SetParameter(i, options.Settings.Values()[i]);
  }
  TPlan plan;
  plan.BufferFrames = std::max(1, options.BufferFrames);
  const std::int32_t offered = effect.MaxBufferSize(plan.BufferFrames);
  if (offered > 0) {
    plan.BufferFrames = std::min(plan.BufferFrames, offered);
  }
  plan.Channel = options.InputChannel;
  const double gain = std::pow(10.0, options.GainDb / 20.0);
  if (options.TailSeconds) {
    plan.TailFrames = std::llround(*options.TailSeconds * rate);
  } else {
    plan.AutoTail = true;
    plan.TailFrames = std::llround(TailLimitSeconds * rate);
    plan.QuietFrames = delays::DelayInUseFrames(options.Settings.Values(), rate);
    plan.QuietBelow =
        std::pow(10.0, TailQuietDbfs / 20.0) / gain * (kind == TSampleKind::Pcm16 ? 32768.0 : 1.0);
  }

  TRenderStats stats;
  stats.SampleRate = rate;
  stats.InputChannels = channels;
  stats.InputChannel = options.InputChannel;
  stats.GainDb = options.GainDb;
  TOutputSamples output(outInfo.format, gain);
  TAudioWriter writer(out, outInfo);
  if (kind == TSampleKind::Pcm16) {
    Process<std::int16_t>(reader, effect, writer, output, plan, stats, progress);
  } else {
    Process<float>(reader, effect, writer, output, plan, stats, progress);
  }
  writer.Commit();
  stats.PeakOut = output.PeakWritten();
  stats.PeakWanted = output.PeakWanted();
  stats.OutputSaturates = output.Saturates();
  if (kind == TSampleKind::Pcm16 && stats.PeakWanted >= 32767.0 / 32768) {
    // Saturated in the effect, out of the host's sight: how loud it wanted to be.
    const auto peak = UnsaturatedPeak(library, in, options, plan, stats.Frames, stats.TailFrames);
    stats.PeakWanted = peak ? std::max(stats.PeakWanted, *peak) : stats.PeakWanted;
    stats.PeakWantedKnown = peak.has_value();
  }
  stats.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return stats;
}

}  // namespace quorvel
