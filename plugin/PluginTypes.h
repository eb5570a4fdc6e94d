#pragma once
// Types shared by the effect base class, the exports and the effect classes.
#include <cstdint>

enum TSampleFormat : std::uint8_t { sfNone = 0, sfFloat32 = 1, sfPCM16 = 2 };

// A one-byte set: bit n stands for the value n.
using TSampleFormats = std::uint8_t;

enum TChannelConfig : std::uint8_t {
  ccMonoToMono = 1,
  ccMonoToStereo = 2,
  ccStereoToMono = 3,
  ccStereoToStereo = 4,
};
using TChannelConfigs = std::uint8_t;

constexpr std::uint8_t SetOf(std::uint8_t value) { return static_cast<std::uint8_t>(1u << value); }

// Host Booleans are -1 (true) and 0 (false).
constexpr std::int32_t HostBool(bool value) { return value ? -1 : 0; }

// The fields of a WAVEFORMATEX record that the effect reads.
struct TWaveFormatInfo {
  TSampleFormat Kind = sfNone;
  std::int32_t Channels = 0;
  std::int32_t SampleRate = 0;
};

constexpr int ParamCount = 16;
