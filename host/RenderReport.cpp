#include "host/RenderReport.h"

#include <cmath>
#include <cstdio>

namespace quorvel {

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
  char text[256];
  std::snprintf(text, sizeof text,
                ": %lld frames (%.2f s at %d Hz, %s), peak in %s, out %s, %.3f s, "
                "%.0fx real time",
                static_cast<long long>(stats.Frames), stats.AudioSeconds(), stats.SampleRate,
                stats.InputChannels == 1 ? "mono" : "stereo", Decibels(stats.PeakIn).c_str(),
                Decibels(stats.PeakOut).c_str(), stats.Seconds, stats.TimesRealTime());
  std::string notes;
  if (stats.InputChannels == 2) {
    notes += "; the effect reads the left input channel only";
  }
  if (stats.PeakOut >= 32767.0 / 32768.0) {
    notes += "; the output reached full scale (lower the input or the mix)";
  }
  return in.string() + " -> " + out.string() + text + notes;
}

}  // namespace quorvel
