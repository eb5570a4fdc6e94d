#pragma once
// The effect's stereo output turned into the samples the file holds, with the output gain, and
// measured as written: an integer file saturates at full scale, a float file does not.
#include <cstdint>
#include <vector>

namespace quorvel {

class TAudioWriter;

class TOutputSamples {
 public:
  // subtype: the libsndfile SF_FORMAT_* subtype of the file; gain: linear.
  TOutputSamples(int subtype, double gain);

  // Converts and writes `frames` stereo frames of the effect's output.
  void Write(TAudioWriter& writer, const std::int16_t* samples, std::int64_t frames);
  void Write(TAudioWriter& writer, const float* samples, std::int64_t frames);

  double PeakWritten() const { return FPeakWritten; }  // full scale is 1
  double PeakWanted() const { return FPeakWanted; }    // the same before saturation
  bool Saturates() const { return FKind != TKind::Float && FKind != TKind::Double; }

 private:
  enum class TKind { Short, Int, Float, Double, Codec };

  template <typename Sample>
  void Convert(TAudioWriter& writer, const Sample* samples, std::int64_t frames);

  TKind FKind;
  int FBits = 16;  // of an integer file
  double FGain;
  double FPeakWritten = 0;
  double FPeakWanted = 0;
  std::vector<std::int16_t> FShorts;
  std::vector<std::int32_t> FInts;
  std::vector<float> FFloats;
  std::vector<double> FDoubles;
};

}  // namespace quorvel
