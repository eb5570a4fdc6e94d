// The frame loop of TQuorvel: band split, swept delay taps, channel modes with feedback, mix.
#include <emmintrin.h>

#include <cmath>
#include <cstdint>

#include "effect/ParameterMapping.h"
#include "effect/Quorvel.h"
#include "effect/SseControlScope.h"
#include "plugin/FloatingPointMask.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;
// Ring indices are unsigned sums taken modulo the ring length.
constexpr std::uint32_t RingMask = TQuorvel::DelayLineLength - 1;

// Under TSseControlScope this rounds to nearest, halves to even.
inline std::int32_t Nearest(float v) { return _mm_cvtss_si32(_mm_set_ss(v)); }
// Toward zero; for the non-negative sweep position that is its integer part.
inline std::int32_t Truncate(float v) { return _mm_cvttss_si32(_mm_set_ss(v)); }

// One bad sample from the host must not poison the delay lines and the filter histories.
inline float ReadSample(const float* p) {
  const float x = *p;
  return std::isfinite(x) ? x : 0.0f;
}
inline float ReadSample(const std::int16_t* p) { return *p; }

inline void WriteSample(float* p, double v) { *p = static_cast<float>(v); }
// 16-bit output saturates: a wrapped overload would be a full-scale click.
inline void WriteSample(std::int16_t* p, double v) {
  v = v < -32768.0 ? -32768.0 : v;
  v = v > 32767.0 ? 32767.0 : v;
  *p = static_cast<std::int16_t>(_mm_cvtsd_si32(_mm_set_sd(v)));
}

inline float Tap(const float* line, std::uint32_t index, double frac) {
  const double a = line[index];
  const double b = line[(index + 1) & RingMask];
  return static_cast<float>(a + frac * (b - a));
}

}  // namespace

std::int32_t TQuorvel::Transform(const void* input, std::int32_t frames, void* output,
                                 std::int32_t /*passThrough*/, std::int32_t* outCount) {
  fpu::MaskExceptions();
  if (FProcessing.exchange(true, std::memory_order_acquire)) return 0;

  // Without a usable input format (none set yet, or more than two channels) nothing is
  // processed, and no division by zero forms the count.
  const std::int32_t inChannels = FInChannels.load(relaxed);
  std::int32_t count = 0;
  if (inChannels == 1 || inChannels == 2) {
    if (frames > 0) {
      TSseControlScope sseScope;
      const bool stereoIn = inChannels == 2;
      if (FSampleFormat.load(relaxed) == sfPCM16) {
        auto* in = static_cast<const std::int16_t*>(input);
        auto* out = static_cast<std::int16_t*>(output);
        stereoIn ? ProcessFrames<std::int16_t, 2>(in, out, frames)
                 : ProcessFrames<std::int16_t, 1>(in, out, frames);
      } else {
        auto* in = static_cast<const float*>(input);
        auto* out = static_cast<float*>(output);
        stereoIn ? ProcessFrames<float, 2>(in, out, frames) : ProcessFrames<float, 1>(in, out, frames);
      }
    }
    count = static_cast<std::int32_t>(static_cast<std::int64_t>(frames) *
                                      FOutChannels.load(relaxed) / inChannels);
  }

  FProcessing.store(false, std::memory_order_release);
  *outCount = count;
  return 0;
}

template <typename Sample, int InStride>
void TQuorvel::ProcessFrames(const Sample* in, Sample* out, std::int32_t frames) {
  float* const lineL = FDelayLineL.get();
  float* const lineR = FDelayLineR.get();
  std::uint32_t writePos = static_cast<std::uint32_t>(FWritePos);
  std::int32_t lfoStep = FLFOStep;
  std::int32_t lfoPos = FLFOPos;
  float wetL = 0.0f;
  float wetR = 0.0f;

  for (std::int32_t frame = 0; frame < frames; ++frame, in += InStride, out += 2) {
    // Only the first channel of a frame feeds the effect.
    const float x = ReadSample(in);
    float low = 0.0f;
    float high = x;
    if (FBassSplit.load(relaxed)) {
      low = FFilterBank.RunFilter(LowBandSlot, x);
      high = FFilterBank.RunFilter(HighBandSlot, x);
    }

    writePos = (writePos - 1) & RingMask;

    // Triangle 0, 1, ..., half - 1, ..., 1, 0, ...
    const std::int32_t half = FLFOHalf.load(relaxed);
    lfoPos += lfoStep;
    if (lfoPos <= 0) {
      lfoStep = -lfoStep;
      lfoPos = 0;
    } else if (lfoPos >= half - 1) {
      lfoStep = -lfoStep;
      lfoPos = half - 1;
    }

    const std::int32_t depth = FDepthSamples.load(relaxed);
    const float t = static_cast<float>(static_cast<double>(lfoPos) / half * depth);
    const std::uint32_t base = writePos + static_cast<std::uint32_t>(FDelayOffset.load(relaxed));
    const TChannelMode mode = FChanMode.load(relaxed);
    const bool dual = mode == cmDual;

    // In Dual the right tap sweeps the mirror image: delay offset + depth - t.
    float tapL;
    float tapR;
    const std::int32_t whole = Truncate(t);
    if (FInterpolate.load(relaxed) && static_cast<float>(whole) != t) {
      const std::uint32_t j = (base + static_cast<std::uint32_t>(whole)) & RingMask;
      const double frac = static_cast<double>(t) - whole;
      tapL = Tap(lineL, j, frac);
      if (dual) {
        const float mirrored = static_cast<float>(static_cast<double>(depth) - t);
        const std::int32_t mirroredWhole = Truncate(mirrored);
        tapR = Tap(lineR, (base + static_cast<std::uint32_t>(mirroredWhole)) & RingMask,
                   static_cast<double>(mirrored) - mirroredWhole);
      } else {
        tapR = Tap(lineR, j, frac);
      }
    } else {
      const std::int32_t n = Nearest(t);
      tapL = lineL[(base + static_cast<std::uint32_t>(n)) & RingMask];
      tapR = lineR[(base + static_cast<std::uint32_t>(dual ? depth - n : n)) & RingMask];
    }

    const double fb = mapping::ClampUnit(FParams[piFeedback].load(relaxed));
    const double h = high;
    auto lineInput = [fb, h](float wet) { return static_cast<float>((1.0 - fb) * h + fb * wet); };
    switch (mode) {
      case cmMono:
        wetL = static_cast<float>(h + tapL);
        wetR = wetL;
        lineL[writePos] = lineInput(wetL);
        lineR[writePos] = lineL[writePos];
        break;
      case cmStereo:
        wetL = static_cast<float>(h + tapL);
        wetR = static_cast<float>(h - tapR);
        lineL[writePos] = lineInput(wetL);
        lineR[writePos] = lineInput(wetR);
        break;
      case cmDual:
        wetL = static_cast<float>(h + tapL);
        wetR = static_cast<float>(h + tapR);
        lineL[writePos] = lineInput(wetL);
        lineR[writePos] = lineInput(wetR);
        break;
      case cmHaas:
        // The right output is the delayed left line; nothing recirculates through the left.
        wetL = high;
        wetR = tapL;
        lineL[writePos] = lineInput(wetL);
        lineR[writePos] = lineInput(wetR);
        break;
    }

    const double mix = mapping::ClampUnit(FParams[piMix].load(relaxed));
    const double dry = FDryGain.load(relaxed) * h;
    WriteSample(out, mix * wetL + low + dry);
    WriteSample(out + 1, mix * wetR + low + dry);
  }

  FWritePos = static_cast<std::int32_t>(writePos);
  FLFOStep = lfoStep;
  FLFOPos = lfoPos;
}
