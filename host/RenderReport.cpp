/*
 * Builds the one-line description of a finished render from its TRenderStats. A fixed part comes
 * first, from the paths to the speed. Notes follow, each opened by "; " and added only when its
 * condition holds, so an uneventful render ends after the speed. At most one note concerns full
 * scale, chosen from PeakWanted, PeakWantedKnown and OutputSaturates together.
 */
#include "host/RenderReport.h"

#include <cmath>
#include <cstdio>

namespace quorvel {
namespace {

// The largest positive 16-bit sample as a fraction, about 0.99997. A positive peak clipped to 16
// bits reads exactly this, so a test against 1.0 would miss it.
constexpr double IntegerFullScale = 32767.0 / 32768.0;

std::string Seconds(std::int64_t frames, int rate) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", rate > 0 ? double(frames) / rate : 0.0);
  return text;
}

// The gain that brings the output's peak just below full scale, in tenths of a dB.
std::string GainToFit(const TRenderStats& stats, double fullScale) {
  // PeakWanted is taken as measured with GainDb applied, so its excess over full scale comes off
  // that gain.
  const double gain = stats.GainDb - 20.0 * std::log10(stats.PeakWanted / fullScale);
  char text[32];
  // Rounded down, to the quieter side: a peak of 2.0 at 0 dB gives -6.02, printed as -6.1.
  // Rounding to nearest would print -6.0 and leave the peak at about 1.002.
  std::snprintf(text, sizeof text, "%.1f", std::floor(gain * 10.0) / 10.0);
  return text;
}

}  // namespace

std::string Decibels(double peak) {
  if (peak <= 0) {
    return "-inf dBFS";
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f dBFS", 20.0 * std::log10(peak));
  return text;
}

std::string DescribeRender(const std::filesystem::path& in, const std::filesystem::path& out,
                           const TRenderStats& stats) {
  std::string channels = stats.InputChannels == 1 ? "mono" : "stereo";
  if (stats.InputChannels == 2) {
    channels += ", " + std::string(InputChannelDescription(stats.InputChannel));
  }
  std::string tail;
  if (stats.TailFrames > 0) {
    tail = " + " + std::to_string(stats.TailFrames) + " frames of tail (" +
           Seconds(stats.TailFrames, stats.SampleRate) + ")";
  }
  // The paths stay out of this fixed buffer and are joined as strings below, so a long one is not
  // cut.
  char text[256];
  std::snprintf(text, sizeof text, "%s, peak in %s, out %s, %.3f s, %.0fx real time", tail.c_str(),
                Decibels(stats.PeakIn).c_str(), Decibels(stats.PeakOut).c_str(), stats.Seconds,
                stats.TimesRealTime());
  std::string line = in.string() + " -> " + out.string() + ": " + std::to_string(stats.Frames) +
                     " frames (" + Seconds(stats.Frames, stats.SampleRate) + " at " +
                     std::to_string(stats.SampleRate) + " Hz, " + channels + ")" + text;

  if (!stats.OutputNote.empty()) {
    line += "; " + stats.OutputNote;
  }
  // Tested first because PeakWanted is itself the clipped value here, and a gain worked out from
  // it would come to about 0 dB.
  if (stats.OutputSaturates && stats.PeakWanted >= IntegerFullScale && !stats.PeakWantedKnown) {
    line +=
        "; the output reached full scale (by how much is not known for a stream: a --gain "
        "below 0 dB lowers it)";
  } else if (stats.OutputSaturates && stats.PeakWanted >= IntegerFullScale) {
    line += "; the output reached full scale, --gain " + GainToFit(stats, IntegerFullScale) +
            " would keep it below";
  } else if (!stats.OutputSaturates && stats.PeakWanted > 1.0) {
    line += "; the output goes above full scale, --gain " + GainToFit(stats, 1.0) +
            " would keep it below";
  }
  if (stats.TailLimited) {
    char limit[96];
    std::snprintf(limit, sizeof limit, "; the tail was cut at %.0f s, still above %.0f dBFS",
                  TailLimitSeconds, TailQuietDbfs);
    line += limit;
  }
  if (stats.NonFiniteSamples > 0) {
    line += "; " + std::to_string(stats.NonFiniteSamples) +
            " input samples were NaN or infinite (the first in frame " +
            std::to_string(stats.FirstNonFiniteFrame) + "), taken as silence";
  }
  if (stats.DeclaredFrames) {
    line += "; the input ends early, after " + std::to_string(stats.Frames) + " of the " +
            std::to_string(*stats.DeclaredFrames) + " frames its header announces (at " +
            Seconds(stats.Frames, stats.SampleRate) + ")";
  }
  if (!stats.ReadError.empty()) {
    line += "; reading stopped after " + std::to_string(stats.Frames) + " frames (at " +
            Seconds(stats.Frames, stats.SampleRate) + "): " + stats.ReadError;
  }
  return line;
}

}  // namespace quorvel
