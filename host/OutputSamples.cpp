/*
 * Converts interleaved stereo blocks to the sample type the file wants, applies the gain and hands
 * them to a TAudioWriter. The constructor chooses the kind of conversion from the subtype, and
 * both Write overloads end in Convert, except that 16-bit samples for a 16-bit file at unity gain
 * go straight to the writer. Two running peaks are kept across blocks, one before saturation and
 * one as stored, so a caller can tell how far the output was clipped.
 */
#include "host/OutputSamples.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "host/AudioWriter.h"

namespace quorvel {
namespace {

// Maps -32768 to -1 and 32767 to just under 1.
double FullScale(std::int16_t sample) { return sample / 32768.0; }
double FullScale(float sample) { return sample; }

// Nearest step of a signed integer of `bits` bits, saturated, as the file stores it.
std::int64_t Quantise(double value, int bits) {
  // For 16 bits steps is 32768, so 1.0 scales to 32768 and is clamped to 32767, while -1.0 gives
  // -32768 exactly. The clamp comes before the cast, since converting a double beyond the
  // integer's range is undefined.
  const double steps = std::ldexp(1.0, bits - 1);
  const double q = std::nearbyint(value * steps);
  return static_cast<std::int64_t>(std::clamp(q, -steps, steps - 1));
}

}  // namespace

TOutputSamples::TOutputSamples(int subtype, double gain) : FGain(gain) {
  switch (subtype & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_16: FKind = TKind::Short; break;
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
      FKind = TKind::Int;
      FBits = 8;
      break;
    case SF_FORMAT_PCM_24:
      FKind = TKind::Int;
      FBits = 24;
      break;
    case SF_FORMAT_PCM_32:
      FKind = TKind::Int;
      FBits = 32;
      break;
    case SF_FORMAT_FLOAT: FKind = TKind::Float; break;
    case SF_FORMAT_DOUBLE: FKind = TKind::Double; break;
    default:  // a codec (Vorbis, MP3, A-law, ADPCM...): it is given floats within full scale
      FKind = TKind::Codec;
      break;
  }
}

void TOutputSamples::Write(TAudioWriter& writer, const std::int16_t* samples, std::int64_t frames) {
  const std::size_t count = std::size_t(frames) * 2;
  if (FKind == TKind::Short && FGain == 1.0) {
    // The effect's own 16-bit samples go out untouched.
    int peak = 0;
    // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
    for (std::size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(int{samples[i]}));
    FPeakWritten = std::max(FPeakWritten, peak / 32768.0);
    FPeakWanted = std::max(FPeakWanted, FPeakWritten);
    writer.Write(samples, frames);
    return;
  }
  Convert(writer, samples, frames);
}

void TOutputSamples::Write(TAudioWriter& writer, const float* samples, std::int64_t frames) {
  Convert(writer, samples, frames);
}

template <typename Sample>
void TOutputSamples::Convert(TAudioWriter& writer, const Sample* samples, std::int64_t frames) {
  const std::size_t count = std::size_t(frames) * 2;
  double wanted = 0, written = 0;
  // store(i, value) puts sample i into the buffer and returns what was stored, with full scale as
  // 1, so written reflects rounding and clamping: with a codec, 1.5 counts as 1.5 wanted and 1.0
  // written.
  auto each = [&](auto&& store) {
    for (std::size_t i = 0; i < count; ++i) {
      const double value = FullScale(samples[i]) * FGain;
      if (std::fabs(value) > wanted) wanted = std::fabs(value);
      const double stored = store(i, value);
      if (std::fabs(stored) > written) written = std::fabs(stored);
    }
  };
  switch (FKind) {
    case TKind::Short:
      FShorts.resize(count);
      each([&](std::size_t i, double v) {
        FShorts[i] = static_cast<std::int16_t>(Quantise(v, 16));
        return FShorts[i] / 32768.0;
      });
      writer.Write(FShorts.data(), frames);
      break;
    case TKind::Int:
      // libsndfile keeps the top bits of each 32-bit value, so the value is rounded here.
      FInts.resize(count);
      each([&](std::size_t i, double v) {
        const std::int64_t q = Quantise(v, FBits);
        // Moves the value to the top bits: at 24 bits 0.5 is q = 4194304, stored as q * 256 =
        // 1073741824, and the return line turns q back into 0.5.
        FInts[i] = static_cast<std::int32_t>(q * (std::int64_t{1} << (32 - FBits)));
        return std::ldexp(double(q), 1 - FBits);
      });
      writer.Write(FInts.data(), frames);
      break;
    case TKind::Float:
      FFloats.resize(count);
      each([&](std::size_t i, double v) { return FFloats[i] = static_cast<float>(v); });
      writer.Write(FFloats.data(), frames);
      break;
    case TKind::Double:
      FDoubles.resize(count);
      each([&](std::size_t i, double v) { return FDoubles[i] = v; });
      writer.Write(FDoubles.data(), frames);
      break;
    case TKind::Codec:
      FFloats.resize(count);
      each([&](std::size_t i, double v) {
        return FFloats[i] = static_cast<float>(std::clamp(v, -1.0, 1.0));
      });
      writer.Write(FFloats.data(), frames);
      break;
  }
  FPeakWanted = std::max(FPeakWanted, wanted);
  FPeakWritten = std::max(FPeakWritten, written);
}

}  // namespace quorvel
