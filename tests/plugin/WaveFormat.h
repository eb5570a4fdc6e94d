/*
 * Builds format records for the tests byte by byte, so no compiler padding can get into the 18
 * bytes. Float32 and Pcm16 fix the tag and bit depth and pass the rest to MakeWaveFormat.
 */
#pragma once
// A WAVEFORMATEX record as the host lays it out: 18 packed bytes, little-endian.
#include <array>
#include <cstdint>
#include <cstring>

enum : std::uint16_t { TagPCM = 1, TagFloat = 3, TagExtensible = 0xFFFE };

struct TWaveFormat {
  std::array<std::uint8_t, 18> Bytes{};
  const void* data() const { return Bytes.data(); }
};

inline TWaveFormat MakeWaveFormat(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                                  std::uint16_t bits) {
  TWaveFormat f;
  // The type of the value decides how many bytes are written, hence the exact casts below.
  const auto put = [&f](std::size_t offset, auto value) {
    std::memcpy(f.Bytes.data() + offset, &value, sizeof value);
  };
  // Bytes per frame: 2 channels of 16 bits give 4, and at 44100 that makes 176400 bytes per
  // second.
  const auto blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
  put(0, tag);
  put(2, channels);
  put(4, rate);
  put(8, static_cast<std::uint32_t>(rate * blockAlign));
  put(12, blockAlign);
  put(14, bits);
  put(16, std::uint16_t{0});
  return f;
}

inline TWaveFormat Float32(std::uint16_t channels, std::uint32_t rate = 44100) {
  return MakeWaveFormat(TagFloat, channels, rate, 32);
}

inline TWaveFormat Pcm16(std::uint16_t channels, std::uint32_t rate = 44100) {
  return MakeWaveFormat(TagPCM, channels, rate, 16);
}
