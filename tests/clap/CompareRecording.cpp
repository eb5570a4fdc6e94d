// A host's recording held against a rendered file: the recording starts at a moment of its own
// (the recorder runs before the host plays), so the two are lined up at their first sound, then
// compared frame for frame, channel for channel, over the whole rendered file.
//
//   quorvel_compare_recording RECORDING RENDERED TOLERANCE
//
// Prints the offset and the largest difference; exits 0 when it is within the tolerance, 1 when
// not, 2 when a file cannot be read or the recording holds too little.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

struct TAudio {
  int Channels = 0;
  std::vector<float> Samples;  // interleaved
  std::size_t Frames() const { return Samples.size() / std::size_t(Channels); }
  float At(std::size_t frame, int channel) const {
    return Samples[frame * std::size_t(Channels) + std::size_t(channel)];
  }
};

std::optional<TAudio> Read(const char* path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path, SFM_READ, &info);
  if (file == nullptr) {
    std::fprintf(stderr, "cannot read %s: %s\n", path, sf_strerror(nullptr));
    return std::nullopt;
  }
  TAudio audio{info.channels, std::vector<float>(std::size_t(info.frames * info.channels))};
  sf_readf_float(file, audio.Samples.data(), info.frames);
  sf_close(file);
  return audio;
}

// The first frame where any channel rises above the threshold.
std::optional<std::size_t> FirstSound(const TAudio& audio, float threshold) {
  for (std::size_t i = 0; i < audio.Frames(); ++i) {
    for (int c = 0; c < audio.Channels; ++c) {
      if (std::fabs(audio.At(i, c)) > threshold) return i;
    }
  }
  return std::nullopt;
}

// The largest difference with the recording read from `offset` on.
double Difference(const TAudio& recording, const TAudio& rendered, std::size_t offset,
                  std::size_t& worstFrame) {
  double worst = 0;
  for (std::size_t i = 0; i < rendered.Frames(); ++i) {
    for (int c = 0; c < 2; ++c) {
      const double d = std::fabs(double(recording.At(offset + i, c)) - rendered.At(i, c));
      if (d > worst) {
        worst = d;
        worstFrame = i;
      }
    }
  }
  return worst;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s RECORDING RENDERED TOLERANCE\n", argv[0]);
    return 2;
  }
  const std::optional<TAudio> recording = Read(argv[1]), rendered = Read(argv[2]);
  const double tolerance = std::strtod(argv[3], nullptr);
  if (!recording || !rendered) return 2;
  if (recording->Channels != 2 || rendered->Channels != 2) {
    std::fprintf(stderr, "both files must be stereo\n");
    return 2;
  }
  constexpr float Threshold = 1e-3f;
  const std::optional<std::size_t> heard = FirstSound(*recording, Threshold);
  const std::optional<std::size_t> made = FirstSound(*rendered, Threshold);
  if (!heard || !made) {
    std::fprintf(stderr, "%s\n", heard ? "the rendered file is silent" : "the recording is silent");
    return 2;
  }
  // The first sound of each may differ by a frame or two where the difference is near the
  // threshold: the best offset nearby.
  constexpr std::size_t Slack = 4;
  std::optional<std::size_t> best;
  double bestDifference = 0;
  std::size_t worstFrame = 0;
  for (std::size_t s = 0; s <= 2 * Slack; ++s) {
    if (*heard + s < *made + Slack) continue;
    const std::size_t offset = *heard + s - *made - Slack;
    if (offset + rendered->Frames() > recording->Frames()) continue;
    std::size_t frame = 0;
    const double d = Difference(*recording, *rendered, offset, frame);
    if (!best || d < bestDifference) {
      best = offset;
      bestDifference = d;
      worstFrame = frame;
    }
  }
  if (!best) {
    std::fprintf(stderr, "the recording ends before the rendered file does\n");
    return 2;
  }
  std::printf("offset %zu frames, largest difference %.3g at frame %zu of %zu\n", *best,
              bestDifference, worstFrame, rendered->Frames());
  return bestDifference <= tolerance ? 0 : 1;
}
