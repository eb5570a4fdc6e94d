#pragma once
// The 18-byte WAVEFORMATEX record the exports read, built field by field in its little-endian
// layout so that no compiler padding sneaks in.
#include <array>
#include <cstdint>
#include <cstring>

namespace quorvel {

enum class TSampleKind { Pcm16, Float32 };

struct TWaveFormat {
  std::array<std::uint8_t, 18> Bytes{};

  const void* Data() const { return Bytes.data(); }
};

constexpr std::uint16_t WaveFormatPcm = 1;
constexpr std::uint16_t WaveFormatIeeeFloat = 3;

inline TWaveFormat MakeWaveFormat(TSampleKind kind, int channels, int sampleRate) {
  const std::uint16_t tag = kind == TSampleKind::Pcm16 ? WaveFormatPcm : WaveFormatIeeeFloat;
  const std::uint16_t bits = kind == TSampleKind::Pcm16 ? 16 : 32;
  const auto nChannels = static_cast<std::uint16_t>(channels);
  const auto rate = static_cast<std::uint32_t>(sampleRate);
  const auto blockAlign = static_cast<std::uint16_t>(nChannels * bits / 8);
  const std::uint32_t bytesPerSec = rate * blockAlign;
  const std::uint16_t extraSize = 0;

  TWaveFormat format;
  auto put = [&format](int offset, const auto& value) {
    std::memcpy(format.Bytes.data() + offset, &value, sizeof value);
  };
  put(0, tag);
  put(2, nChannels);
  put(4, rate);
  put(8, bytesPerSec);
  put(12, blockAlign);
  put(14, bits);
  put(16, extraSize);
  return format;
}

}  // namespace quorvel
