/*
 * Renders one audio file through the effect and gathers the figures for its report. RenderFile
 * settles the sample kind, has the effect check the formats, turns the options into a TRenderPlan
 * and hands the audio work to RunRenderStages. The output is committed only after the stages
 * return, and the peaks are read after that. If a 16-bit render reached full scale,
 * UnsaturatedPeak runs the input through a second effect in floating point to learn how loud it
 * would have been.
 */
#include "host/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "core/DelayLimits.h"
#include "host/AudioReader.h"
#include "host/AudioWriter.h"
#include "host/OutputFormat.h"
#include "host/OutputSamples.h"
#include "host/RenderStages.h"
#include "host/UsageError.h"
#include "plugin/WaveFormat.h"

namespace quorvel {
namespace {

TWaveFormat StreamFormat(TSampleKind kind, int channels, int rate) {
  const auto count = static_cast<std::uint16_t>(channels);
  const auto perSecond = static_cast<std::uint32_t>(rate);
  return kind == TSampleKind::Pcm16 ? Pcm16(count, perSecond) : Float32(count, perSecond);
}

// The peak the output of a 16-bit render would have had without the saturation of the effect's
// 16-bit processing: the same input, settings and length through the effect in floating point,
// nothing written. Nullopt for an input that cannot be read again (standard input, a pipe).
std::optional<double> UnsaturatedPeak(const TQuorvelLibrary& library,
                                      const std::filesystem::path& in,
                                      const TRenderOptions& options, const TRenderPlan& plan,
                                      std::int64_t frames, std::int64_t tailFrames) {
  std::error_code error;
  if (in == "-" || !std::filesystem::is_regular_file(in, error)) return std::nullopt;
  TAudioReader reader(in);
  const int channels = reader.Channels();
  // A new object, so that this pass does not start with sound left over in the effect that made
  // the render.
  TQuorvelEffect effect(library);
  effect.SetInputFormat(StreamFormat(TSampleKind::Float32, 1, reader.SampleRate()));
  effect.SetOutputFormat(StreamFormat(TSampleKind::Float32, 2, reader.SampleRate()));
  for (int i = 0; i < QuorvelParamCount; ++i) {
    effect.SetParameter(i, options.Settings.Values()[i]);
  }
  // The buffer size already limited for the first effect. With 4096 frames of stereo, the buffers
  // hold 8192 samples read, 4096 fed and 8192 put out.
  const std::int32_t n = plan.BufferFrames;
  std::vector<float> file(std::size_t(n) * channels);
  std::vector<float> fed(static_cast<std::size_t>(n));
  std::vector<float> out(std::size_t(n) * 2);
  float peak = 0;
  // The running peak is the first argument of std::max, so a NaN sample compares false and leaves
  // it unchanged.
  auto transform = [&](std::int32_t count) {
    effect.Transform(fed.data(), count, out.data());
    for (std::size_t i = 0; i < std::size_t(count) * 2; ++i)
      peak = std::max(peak, std::fabs(out[i]));
  };
  // Stops at the frames the render processed, or sooner if the file now gives fewer. 10000 frames
  // with buffers of 4096 go in as 4096, 4096 and 1808.
  for (std::int64_t done = 0; done < frames;) {
    const auto got = static_cast<std::int32_t>(
        reader.Read(file.data(), std::min<std::int64_t>(n, frames - done)));
    if (got <= 0) break;
    FeedChannel(file.data(), channels, got, plan.Channel, fed.data());
    transform(got);
    done += got;
  }
  // The buffer still holds the last input and has to be cleared before it can serve as the tail's
  // silence. The tail's length comes from the render, so quiet is not tested again.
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
  // Catches links and other spellings of a file that exists. An output not there yet falls through
  // to the comparison of resolved paths, where "x/../a.wav" and "a.wav" come out equal if x is a
  // plain directory.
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
  const TOutputChoice choice =
      OutputInfo(out, reader.Info(), options.OutputSubtype, options.OutputContainer);
  const SF_INFO& outInfo = choice.Info;
  // The effect's own 16-bit processing only where its result is what the file takes: 16-bit out
  // at 0 dB. Otherwise it is given floats, so that nothing saturates before the gain or in a file
  // that could hold more.
  const TSampleKind kind = reader.Kind() == TSampleKind::Pcm16 &&
                                   (outInfo.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16 &&
                                   options.GainDb == 0
                               ? TSampleKind::Pcm16
                               : TSampleKind::Float32;

  TQuorvelEffect effect(library);
  // The file's own channel count is only checked, to refuse an unsuitable file with a message
  // about its channels. What the effect really gets is one channel in and two out.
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
  TRenderPlan plan;
  // The stages divide by this size and step their loops by it, so zero or less must not reach
  // them.
  plan.BufferFrames = std::max(1, options.BufferFrames);
  const std::int32_t offered = effect.MaxBufferSize(plan.BufferFrames);
  // The effect's offer can only lower the size: asked for 4096, an offer of 1024 gives 1024, while
  // 8192 or 0 leaves 4096.
  if (offered > 0) {
    plan.BufferFrames = std::min(plan.BufferFrames, offered);
  }
  plan.Channel = options.InputChannel;
  const double gain = std::pow(10.0, options.GainDb / 20.0);
  if (options.TailSeconds) {
    plan.TailFrames = std::llround(*options.TailSeconds * rate);
  } else {
    // The limit is 1,440,000 frames at 48000 Hz. Quiet has to last as long as the longest delay in
    // use, since a shorter gap may just be the wait for the next echo.
    plan.AutoTail = true;
    plan.TailFrames = std::llround(TailLimitSeconds * rate);
    plan.QuietFrames = delays::DelayInUseFrames(options.Settings.Values(), rate);
    // The stages compare the effect's samples before the gain, hence the division. -90 dB is about
    // 0.0000316; for 16-bit samples at 0 dB that becomes 1.04, so -1, 0 and 1 count as quiet.
    plan.QuietBelow =
        std::pow(10.0, TailQuietDbfs / 20.0) / gain * (kind == TSampleKind::Pcm16 ? 32768.0 : 1.0);
  }

  TRenderStats stats;
  stats.SampleRate = rate;
  stats.InputChannels = channels;
  stats.InputChannel = options.InputChannel;
  stats.GainDb = options.GainDb;
  stats.OutputNote = choice.Note;
  TOutputSamples output(outInfo.format, gain);
  // Created only after the checks above, so a refused format or rate does not get as far as the
  // output.
  TAudioWriter writer(out, outInfo, rate);
  RunRenderStages(kind, reader, effect, writer, output, plan, stats, progress);
  // An exception from the stages skips this call. On a normal return their threads have ended, so
  // the peaks read next are final.
  writer.Commit();
  stats.PeakOut = output.PeakWritten();
  stats.PeakWanted = output.PeakWanted();
  stats.OutputSaturates = output.Saturates();
  // A peak exactly at full scale may or may not have been clipped, and the samples cannot tell
  // which, so both cases are measured. Float renders need no second pass, as their peak can
  // already exceed 1.
  if (kind == TSampleKind::Pcm16 && stats.PeakWanted >= 32767.0 / 32768) {
    // Saturated in the effect, out of the host's sight: how loud it wanted to be.
    const auto peak = UnsaturatedPeak(library, in, options, plan, stats.Frames, stats.TailFrames);
    // The second pass can raise the peak but not lower it. Without one, the clipped value stays
    // and is marked as not known.
    stats.PeakWanted = peak ? std::max(stats.PeakWanted, *peak) : stats.PeakWanted;
    stats.PeakWantedKnown = peak.has_value();
  }
  // Includes opening the files and the second pass, so a render that needed one shows a lower
  // speed.
  stats.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return stats;
}

}  // namespace quorvel
