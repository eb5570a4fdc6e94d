#pragma once
// The built library as a host loads it, effect objects that free themselves, and a bass line to
// feed them.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "hostlib/HostExports.h"
#include "hostlib/NoiseSource.h"
#include "plugin/WaveFormat.h"

namespace reliability {

// Loaded once per test program and kept: hosts load a plug-in once, not once per check.
inline THostExports& Exports() {
  static TLoadedLibrary library(QUORVEL_LIBRARY_PATH);
  static THostExports exports(library);
  return exports;
}

struct TStream {
  bool Pcm16 = false;
  std::uint16_t InChannels = 1;
  std::uint32_t Rate = 44100;
};

class TEffect {
 public:
  explicit TEffect(const TStream& stream) : FHandle(Exports().CreateEffect()) { SetStream(stream); }
  ~TEffect() {
    Exports().DestroyEditor(FHandle);
    Exports().FreeEffect(FHandle);
  }
  TEffect(const TEffect&) = delete;
  TEffect& operator=(const TEffect&) = delete;

  void* Handle() const { return FHandle; }

  void SetStream(const TStream& s) {
    const TWaveFormat in = s.Pcm16 ? Pcm16(s.InChannels, s.Rate) : Float32(s.InChannels, s.Rate);
    const TWaveFormat out = s.Pcm16 ? Pcm16(2, s.Rate) : Float32(2, s.Rate);
    Exports().SetInputFormat(FHandle, in.data());
    Exports().SetOutputFormat(FHandle, out.data());
  }
  void Set(std::int32_t index, float value) { Exports().SetParameter(FHandle, index, value); }

  std::int32_t Transform(const void* in, std::int32_t frames, void* out) {
    std::int32_t count = -1;
    Exports().Transform(FHandle, in, frames, out, 0, &count);
    return count;
  }

 private:
  void* FHandle;
};

// A looped bass figure within -1..1: an E1 and an A1 note with a few harmonics and a plucked
// decay, and a little noise, so that crossover, delay lines and feedback all carry signal.
inline std::vector<float> MakeBassLoop(double rate, std::size_t frames) {
  std::vector<float> v(frames);
  TNoiseSource source(12345);
  for (std::size_t i = 0; i < frames; ++i) {
    const std::size_t note = i / (frames / 4);
    const double f = (note % 2 == 0) ? 41.2 : 55.0;
    const double t = static_cast<double>(i % (frames / 4)) / rate;
    const double env = std::exp(-3.0 * t);
    double s = 0;
    for (int h = 1; h <= 4; ++h) s += std::sin(2 * std::numbers::pi * f * h * t) / h;
    const double noise = source.Next() * 0.01;
    v[i] = static_cast<float>(0.45 * env * s + noise);
  }
  return v;
}

// The loop at 44.1 kHz, made once.
inline const std::vector<float>& BassLoop() {
  static const std::vector<float> loop = MakeBassLoop(44100.0, 1u << 17);
  return loop;
}

}  // namespace reliability
