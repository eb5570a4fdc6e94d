#pragma once
// The WAVEFORMATEX record that describes a stream: where the library reads its fields, and the
// 18-byte little-endian record a host passes, built field by field so that no padding sneaks in.
// The library, the hosts, the tests, the benchmarks and the fuzzer all use this one layout.
#include <array>
#include <cstdint>
#include <cstring>

enum : std::uint16_t { TagPCM = 1, TagFloat = 3, TagExtensible = 0xFFFE };

// Byte offsets of the fields, read with memcpy so that any alignment of the host's record works.
struct WaveFormatOffsets {
  static constexpr int FormatTag = 0;
  static constexpr int Channels = 2;
  static constexpr int SamplesPerSec = 4;
  static constexpr int AvgBytesPerSec = 8;
  static constexpr int BlockAlign = 12;
  static constexpr int BitsPerSample = 14;
  static constexpr int ExtraSize = 16;
  static constexpr int Size = 18;
};

struct TWaveFormat {
  std::array<std::uint8_t, WaveFormatOffsets::Size> Bytes{};
  const void* data() const { return Bytes.data(); }
};

inline TWaveFormat MakeWaveFormat(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                                  std::uint16_t bits) {
  TWaveFormat f;
  const auto put = [&f](int offset, auto value) {
    std::memcpy(f.Bytes.data() + offset, &value, sizeof value);
  };
  const auto blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
  put(WaveFormatOffsets::FormatTag, tag);
  put(WaveFormatOffsets::Channels, channels);
  put(WaveFormatOffsets::SamplesPerSec, rate);
  put(WaveFormatOffsets::AvgBytesPerSec, static_cast<std::uint32_t>(rate * blockAlign));
  put(WaveFormatOffsets::BlockAlign, blockAlign);
  put(WaveFormatOffsets::BitsPerSample, bits);
  put(WaveFormatOffsets::ExtraSize, std::uint16_t{0});
  return f;
}

inline TWaveFormat Float32(std::uint16_t channels, std::uint32_t rate = 44100) {
  return MakeWaveFormat(TagFloat, channels, rate, 32);
}

inline TWaveFormat Pcm16(std::uint16_t channels, std::uint32_t rate = 44100) {
  return MakeWaveFormat(TagPCM, channels, rate, 16);
}
