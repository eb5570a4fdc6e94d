#include "host/BassRiff.h"

#include <algorithm>
#include <cmath>

#include "hostlib/NoiseSource.h"

namespace quorvel {
namespace {

struct TNote {
  double Midi;   // 0 for a rest
  double Beats;  // length in eighth notes
};

// E minor groove around the open E string: two bars and a walk down home.
constexpr TNote Riff[] = {
    {28, 1}, {28, 1}, {40, 1}, {28, 1}, {31, 1}, {33, 1}, {0, 1},  {35, 1},
    {28, 1}, {28, 1}, {38, 1}, {28, 1}, {26, 1}, {0, 1},  {26, 1}, {27, 1},
    {36, 2}, {35, 2}, {33, 1}, {31, 1}, {28, 2}, {0, 2},
};

constexpr double Tempo = 112.0;  // quarter notes per minute

}  // namespace

std::vector<std::int16_t> SynthesiseBassRiff() {
  const double eighth = 60.0 / Tempo / 2.0 * RiffSampleRate;
  std::vector<double> mix;
  TNoiseSource noise(0x2545F491u);
  double start = 0;
  for (const TNote& note : Riff) {
    const auto length = static_cast<std::size_t>(note.Beats * eighth);
    const auto first = static_cast<std::size_t>(start);
    start += note.Beats * eighth;
    mix.resize(static_cast<std::size_t>(start) + 1, 0.0);
    if (note.Midi == 0) {
      continue;
    }
    // A string's loop is one period long; averaging neighbours darkens the tone as it rings.
    const double frequency = 440.0 * std::pow(2.0, (note.Midi - 69.0) / 12.0);
    std::vector<double> loop(static_cast<std::size_t>(RiffSampleRate / frequency));
    double smooth = 0;
    for (auto& s : loop) {
      smooth = 0.6 * smooth + 0.4 * noise.Next();  // a soft, thumb-like pluck
      s = smooth;
    }
    const std::size_t release = std::min<std::size_t>(length / 6, 600);
    for (std::size_t i = 0; i < length; ++i) {
      const std::size_t k = i % loop.size();
      const double out = loop[k];
      loop[k] = 0.996 * 0.5 * (loop[k] + loop[(k + 1) % loop.size()]);
      const double fade = i + release > length ? double(length - i) / release : 1.0;
      mix[first + i] += out * fade;
    }
  }
  const double peak =
      std::max(1e-9, std::abs(*std::max_element(mix.begin(), mix.end(), [](double a, double b) {
                 return std::abs(a) < std::abs(b);
               })));
  std::vector<std::int16_t> samples(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i) {
    // Peaks at -6 dBFS leave the chorus room, as its 16-bit output wraps instead of clipping.
    samples[i] = static_cast<std::int16_t>(std::lround(mix[i] / peak * 16384.0));
  }
  return samples;
}

}  // namespace quorvel
