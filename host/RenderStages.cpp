#include "host/RenderStages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/BlockQueue.h"

namespace quorvel {
namespace {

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

template <typename Sample>
struct TBlock {
  std::unique_ptr<Sample[]> Samples;  // not zeroed: every use fills it first
  std::int64_t Frames = 0;
};

// The blocks of one render and the queues they go round: free input blocks to the reader, read
// ones to the effect, free output blocks to the effect, processed ones to the writer.
template <typename Sample>
struct TBlockRing {
  static constexpr std::size_t BlocksEach = 4;

  explicit TBlockRing(std::int32_t bufferFrames) : Frames(BlockFrames(bufferFrames)) {
    for (std::size_t i = 0; i < BlocksEach; ++i) {
      FreeIn.Push({std::make_unique_for_overwrite<Sample[]>(std::size_t(Frames))});
      FreeOut.Push({std::make_unique_for_overwrite<Sample[]>(std::size_t(Frames) * 2)});
    }
  }

  // Every stage stops waiting.
  void CloseAll() {
    for (auto* queue : {&FreeIn, &ToEffect, &FreeOut, &ToDisk}) queue->Close();
  }

  const std::int64_t Frames;  // of a block
  TBlockQueue<TBlock<Sample>> FreeIn{BlocksEach}, ToEffect{BlocksEach};
  TBlockQueue<TBlock<Sample>> FreeOut{BlocksEach}, ToDisk{BlocksEach};

 private:
  // Disk blocks hold a whole number of effect buffers.
  static std::int64_t BlockFrames(std::int32_t bufferFrames) {
    constexpr std::int64_t DiskFrames = 65536;
    return bufferFrames * std::max<std::int64_t>(1, (DiskFrames + bufferFrames - 1) / bufferFrames);
  }
};

// The reader's thread, until the input ends or the effect stops taking blocks. The effect is fed
// one channel; a stereo file is brought down to it here. Returns the frames read.
template <typename Sample>
std::int64_t ReadStage(TAudioReader& reader, TBlockRing<Sample>& ring, TInputChannel channel,
                       TRenderStats& stats) {
  const int channels = reader.Channels();
  std::vector<Sample> frames(channels > 1 ? std::size_t(ring.Frames) * channels : 0);
  std::int64_t framesRead = 0;
  while (auto block = ring.FreeIn.Pop()) {
    Sample* target = channels > 1 ? frames.data() : block->Samples.get();
    block->Frames = reader.Read(target, ring.Frames);
    if (block->Frames <= 0) {
      break;
    }
    ScanInput(target, std::size_t(block->Frames) * channels, channels, framesRead, stats);
    if (channels > 1) {
      FeedChannel(target, channels, block->Frames, channel, block->Samples.get());
    }
    framesRead += block->Frames;
    if (!ring.ToEffect.Push(std::move(*block))) {
      break;
    }
  }
  ring.ToEffect.Close();
  return framesRead;
}

// The writer's thread, until the effect has no more blocks. A failure to write stops every
// stage and is handed back, for the effect's thread to throw once the others have ended.
template <typename Sample>
std::exception_ptr WriteStage(TBlockRing<Sample>& ring, TOutputSamples& output,
                              TAudioWriter& writer) {
  try {
    while (auto block = ring.ToDisk.Pop()) {
      output.Write(writer, block->Samples.get(), block->Frames);
      ring.FreeOut.Push(std::move(*block));
    }
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    ring.CloseAll();
    return failure;
  }
  return nullptr;
}

// The effect's stage, on the calling thread: the input's blocks, then the tail's.
template <typename Sample>
class TEffectStage {
 public:
  TEffectStage(TQuorvelEffect& effect, TBlockRing<Sample>& ring, const TRenderPlan& plan,
               TRenderStats& stats, const TProgressFn& progress)
      : FEffect(effect),
        FRing(ring),
        FPlan(plan),
        FStats(stats),
        FProgress(progress),
        FSilence(std::size_t(plan.BufferFrames), Sample{}) {}

  // False when the writer stopped first (its error is reported by whoever started it).
  bool ProcessInput() {
    while (auto in = FRing.ToEffect.Pop()) {
      auto out = FRing.FreeOut.Pop();
      if (!out) {
        return false;
      }
      Transform(in->Samples.get(), in->Frames, out->Samples.get());
      out->Frames = in->Frames;
      FStats.Frames += in->Frames;
      FRing.FreeIn.Push(std::move(*in));
      if (!FRing.ToDisk.Push(std::move(*out))) {
        return false;
      }
      if (FProgress) {
        FProgress(double(FStats.Frames) / FStats.SampleRate);
      }
    }
    return true;
  }

  // The tail: silence in, until the taps and the feedback have rung out.
  void ProcessTail() {
    while (!FQuietEnough && FStats.TailFrames < FPlan.TailFrames) {
      auto out = FRing.FreeOut.Pop();
      if (!out) {
        break;
      }
      out->Frames = FillTailBlock(out->Samples.get());
      FStats.TailFrames += out->Frames;
      if (!FRing.ToDisk.Push(std::move(*out))) {
        break;
      }
      if (FProgress) {
        FProgress(double(FStats.OutputFrames()) / FStats.SampleRate);
      }
    }
    FStats.TailLimited = FPlan.AutoTail && !FQuietEnough;
  }

 private:
  // bufferFrames per Transform, the last one shorter.
  void Transform(const Sample* in, std::int64_t frames, Sample* out) {
    const std::int32_t bufferFrames = FPlan.BufferFrames;
    for (std::int64_t done = 0; done < frames; done += bufferFrames) {
      const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(bufferFrames, frames - done));
      const std::int32_t outCount = FEffect.Transform(in + done, n, out + done * 2);
      if (outCount != n * 2) {
        throw std::runtime_error("the effect reported " + std::to_string(outCount) +
                                 " output samples for " + std::to_string(n) + " frames");
      }
    }
  }

  // One block of the tail, ended early where the output has gone quiet or the tail reaches its
  // length. Returns its frames.
  std::int64_t FillTailBlock(Sample* out) {
    const std::int64_t left = FPlan.TailFrames - FStats.TailFrames;
    std::int64_t filled = 0;
    while (!FQuietEnough && filled < FRing.Frames && filled < left) {
      const std::int64_t n =
          std::min({std::int64_t{FPlan.BufferFrames}, FRing.Frames - filled, left - filled});
      Sample* frames = out + filled * 2;
      Transform(FSilence.data(), n, frames);
      filled += FPlan.AutoTail ? KeptUntilQuiet(frames, n) : n;
    }
    return filled;
  }

  // Of n stereo frames just made, the ones up to that which makes the quiet run as long as the
  // plan asks (then it is quiet enough); all n while it is not.
  std::int64_t KeptUntilQuiet(const Sample* frames, std::int64_t n) {
    for (std::int64_t k = 0; k < n; ++k) {
      const bool quiet =
          Quiet(frames[2 * k], FPlan.QuietBelow) && Quiet(frames[2 * k + 1], FPlan.QuietBelow);
      FQuietRun = quiet ? FQuietRun + 1 : 0;
      if (FQuietRun >= FPlan.QuietFrames) {
        FQuietEnough = true;
        return k + 1;
      }
    }
    return n;
  }

  TQuorvelEffect& FEffect;
  TBlockRing<Sample>& FRing;
  const TRenderPlan& FPlan;
  TRenderStats& FStats;
  const TProgressFn& FProgress;
  const std::vector<Sample> FSilence;
  std::int64_t FQuietRun = 0;
  bool FQuietEnough = false;
};

// Reading, the effect and writing run on three threads, so that the effect (which has to run
// in order on one thread) never waits for the disk. Blocks go round between the three and are
// never reallocated. The effect still sees exactly the calls of a plain loop: bufferFrames per
// Transform, the last one shorter; then the tail's silence the same way.
template <typename Sample>
void RunStages(TAudioReader& reader, TQuorvelEffect& effect, TAudioWriter& writer,
               TOutputSamples& output, const TRenderPlan& plan, TRenderStats& stats,
               const TProgressFn& progress) {
  TBlockRing<Sample> ring(plan.BufferFrames);
  TEffectStage<Sample> effectStage(effect, ring, plan, stats, progress);
  std::int64_t framesRead = 0;
  std::exception_ptr writeFailure;
  std::jthread readThread([&] { framesRead = ReadStage(reader, ring, plan.Channel, stats); });
  std::jthread writeThread([&] { writeFailure = WriteStage(ring, output, writer); });
  try {
    // A tail only after the whole input: a writer that stopped has its error reported below.
    if (effectStage.ProcessInput()) {
      effectStage.ProcessTail();
    }
  } catch (...) {
    ring.CloseAll();
    throw;  // the jthreads join on the way out
  }
  // What is queued still goes to disk; then the reader, if still waiting, is let go.
  ring.ToDisk.Close();
  writeThread.join();
  ring.CloseAll();
  readThread.join();
  if (writeFailure) {
    std::rethrow_exception(writeFailure);
  }
  stats.ReadError = reader.Error();
  if (reader.DeclaredFrames() && framesRead < *reader.DeclaredFrames()) {
    stats.DeclaredFrames = reader.DeclaredFrames();
  }
}

}  // namespace

void RunRenderStages(TSampleKind kind, TAudioReader& reader, TQuorvelEffect& effect,
                     TAudioWriter& writer, TOutputSamples& output, const TRenderPlan& plan,
                     TRenderStats& stats, const TProgressFn& progress) {
  if (kind == TSampleKind::Pcm16) {
    RunStages<std::int16_t>(reader, effect, writer, output, plan, stats, progress);
  } else {
    RunStages<float>(reader, effect, writer, output, plan, stats, progress);
  }
}

}  // namespace quorvel
