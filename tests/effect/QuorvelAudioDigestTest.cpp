// The chorus's sound as one digest: every combination of channel mode, lo-fi, bass mode, sample
// format and input channels, over noise in buffers of odd sizes with a parameter changed after
// each, and a tail decaying through the subnormal range. Driven through the loaded library, the
// digest is the same in every build: natively, the 32-bit DLL under wine and ARM64 under qemu.
// The steady digests hold the sound while no parameter changes, apart from the changes of sound
// that glides do not explain; each of those renews only the digests it names.
//
// After an intended change of the sound: check it by ear and by the engine's tests, then copy the
// digest from the failure message into AudioDigest.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <ios>
#include <utility>
#include <vector>

#include "effect/ParameterTable.h"
#include "plugin/WaveFormat.h"
#include "hostlib/NoiseSource.h"
#include "tests/plugin/ExportsFixture.h"

namespace {

constexpr std::uint64_t AudioDigest = 0x1539ea3ccb6cae18ull;
// The same for runs long enough that the delay lines wrap around twice.
constexpr std::uint64_t WrappedAudioDigest = 0x62e33e2c063d0198ull;

// With every value set before the first frame and none changed after, by feedback (none, some)
// and input channels (mono, stereo).
constexpr std::uint64_t SteadyDigests[2][2] = {{0xe33d63343b8b71beull, 0x79130542c13a274dull},
                                               {0x7816a662563edd52ull, 0x4e63e60d2853584aull}};

// FNV-1a over bytes, low byte of each sample first.
class TDigest {
 public:
  template <typename Sample>
  void Add(const std::vector<Sample>& samples) {
    for (const Sample s : samples) {
      unsigned char bytes[sizeof(Sample)];
      std::memcpy(bytes, &s, sizeof(Sample));
      for (const unsigned char b : bytes) {  // both targets are little-endian
        FValue ^= b;
        FValue *= 1099511628211ull;
      }
    }
  }
  std::uint64_t Value() const { return FValue; }

 private:
  std::uint64_t FValue = 14695981039346656037ull;
};

struct TBuffer {
  std::int32_t Frames;
  TParamIndex Changed;  // set after the buffer
  float Value;
};

// The last change makes the delay one frame and the feedback strong, and the silence after it
// lets the lines decay through the subnormal range, where every build flushes.
constexpr std::array<TBuffer, 6> Buffers{{
    {1, piRate, 0.9f},
    {37, piDepth, 1.0f},
    {500, piFeedback, 0.9f},
    {211, piMix, 0.4f},
    {1251, piDelay, 0.0f},
    {999, piCutoff, 0.8f},
}};
constexpr std::int32_t SilentFrames = 1200;

class QuorvelAudioDigestTest : public TExportsFixture {
 protected:
  // With `changing`, a value changes after each buffer (Buffers); without, every value is set
  // before the first frame and none changed after.
  template <typename Sample>
  void AddRun(TDigest& digest, int mode, bool loFi, bool bass, std::int32_t inChannels,
              float feedback = 0.6f, bool changing = true) {
    constexpr bool Pcm = sizeof(Sample) == 2;
    const auto channels = static_cast<std::uint16_t>(inChannels);
    void* effect = NewEffect();
    X.SetInputFormat(effect, (Pcm ? Pcm16(channels) : Float32(channels)).data());
    X.SetOutputFormat(effect, (Pcm ? Pcm16(2) : Float32(2)).data());
    const std::pair<TParamIndex, float> settings[] = {
        {piChannelMode, static_cast<float>(mode) / 3.0f},
        {piHiFi, loFi ? 0.0f : 1.0f},
        {piBassMode, bass ? 1.0f : 0.0f},
        {piCutoff, 0.3f},
        {piDelay, 0.2f},
        {piDepth, 0.6f},
        {piRate, 0.7f},
        {piFeedback, feedback},
        {piMix, 0.8f}};
    for (const auto& [index, value] : settings) X.SetParameter(effect, index, value);

    std::uint32_t seed = 1;
    for (const TBuffer& buffer : Buffers) {
      const std::vector<float> noise =
          NoiseBuffer(static_cast<std::size_t>(buffer.Frames * inChannels), 0.9f, ++seed);
      std::vector<Sample> in;
      for (const float x : noise) in.push_back(static_cast<Sample>(Pcm ? x * 32767.0f : x));
      Process(digest, effect, in, buffer.Frames);
      if (changing) X.SetParameter(effect, buffer.Changed, buffer.Value);
    }
    Process(digest, effect, std::vector<Sample>(SilentFrames * inChannels), SilentFrames);
  }

  // Interpolated taps in every channel mode, swept for two turns of the rings and more: a tap
  // crosses the rings' end once a turn, and from the second turn on the slot after the end (the
  // first) holds audio.
  void AddWrappingRun(TDigest& digest, int mode) {
    void* effect = NewEffect();
    X.SetInputFormat(effect, Float32(1).data());
    X.SetOutputFormat(effect, Float32(2).data());
    const std::pair<TParamIndex, float> settings[] = {
        {piChannelMode, static_cast<float>(mode) / 3.0f},
        {piHiFi, 1.0f},
        {piBassMode, 1.0f},
        {piDelay, 1.0f},
        {piDepth, 0.7f},
        {piRate, 0.9f},
        {piFeedback, 0.7f},
        {piMix, 0.8f}};
    for (const auto& [index, value] : settings) X.SetParameter(effect, index, value);
    constexpr std::int32_t BufferFrames = 4000, BufferCount = 34;  // 136000 frames
    for (std::uint32_t buffer = 0; buffer < BufferCount; ++buffer)
      Process(digest, effect, NoiseBuffer(BufferFrames, 0.9f, 100 + buffer), BufferFrames);
  }

 private:
  template <typename Sample>
  void Process(TDigest& digest, void* effect, const std::vector<Sample>& in, std::int32_t frames) {
    std::vector<Sample> out(2 * static_cast<std::size_t>(frames));
    std::int32_t count = 0;
    EXPECT_EQ(X.Transform(effect, in.data(), frames, out.data(), 0, &count), 0);
    digest.Add(out);
  }
};

TEST_F(QuorvelAudioDigestTest, EveryBuildSoundsTheSame) {
  TDigest digest;
  for (const bool pcm16 : {false, true}) {
    for (const std::int32_t inChannels : {1, 2}) {
      for (int mode = cmMono; mode <= cmHaas; ++mode) {
        for (const bool loFi : {false, true}) {
          for (const bool bass : {false, true}) {
            if (pcm16)
              AddRun<std::int16_t>(digest, mode, loFi, bass, inChannels);
            else
              AddRun<float>(digest, mode, loFi, bass, inChannels);
          }
        }
      }
    }
  }
  EXPECT_EQ(digest.Value(), AudioDigest)
      << std::hex << "audio digest 0x" << digest.Value() << "ull";
}

TEST_F(QuorvelAudioDigestTest, WithoutAChangeEveryBuildSoundsAsBefore) {
  for (const int withFeedback : {0, 1}) {
    for (const std::int32_t inChannels : {1, 2}) {
      TDigest digest;
      for (const bool pcm16 : {false, true}) {
        for (int mode = cmMono; mode <= cmHaas; ++mode) {
          for (const bool loFi : {false, true}) {
            for (const bool bass : {false, true}) {
              const float feedback = withFeedback != 0 ? 0.6f : 0.0f;
              if (pcm16)
                AddRun<std::int16_t>(digest, mode, loFi, bass, inChannels, feedback, false);
              else
                AddRun<float>(digest, mode, loFi, bass, inChannels, feedback, false);
            }
          }
        }
      }
      EXPECT_EQ(digest.Value(), SteadyDigests[withFeedback][inChannels - 1])
          << std::hex << "steady digest [" << withFeedback << "][" << inChannels - 1 << "] 0x"
          << digest.Value() << "ull";
    }
  }
}

TEST_F(QuorvelAudioDigestTest, EveryBuildSoundsTheSameAfterTheRingsWrapAround) {
  TDigest digest;
  for (int mode = cmMono; mode <= cmHaas; ++mode) AddWrappingRun(digest, mode);
  EXPECT_EQ(digest.Value(), WrappedAudioDigest)
      << std::hex << "wrapped audio digest 0x" << digest.Value() << "ull";
}

}  // namespace
