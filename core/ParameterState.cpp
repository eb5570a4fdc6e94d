/*
 * Packs the parameter values into a fixed-size byte array and reads them back. Save and Load share
 * the little-endian helpers and the offsets, so a change of layout has to be made in both. Load
 * checks everything, down to the last value, before it sets the first.
 */
#include "core/ParameterState.h"

#include <bit>
#include <cmath>

namespace state {
namespace {

constexpr std::array<std::uint8_t, 4> Magic{'Q', 'R', 'V', 'L'};

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const std::uint8_t b : bytes) {
    crc ^= b;
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, which applies the
    // polynomial without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void Put(std::uint8_t* at, std::uint32_t word, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(word >> (8 * i));
}
std::uint32_t Get(const std::uint8_t* at, int bytes) {
  std::uint32_t word = 0;
  for (int i = 0; i < bytes; ++i) word |= std::uint32_t{at[i]} << (8 * i);
  return word;
}

constexpr std::size_t ValuesAt = 8;
// With nine values, they fill bytes 8 to 43 and the checksum bytes 44 to 47.
constexpr std::size_t CrcAt = Size - 4;

}  // namespace

TBytes Save(const TParameterValues& values) {
  TBytes bytes{};
  for (std::size_t i = 0; i < Magic.size(); ++i) bytes[i] = Magic[i];
  Put(&bytes[4], Version, 2);
  Put(&bytes[6], QuorvelParamCount, 2);
  for (int i = 0; i < QuorvelParamCount; ++i) {
    Put(&bytes[ValuesAt + 4 * std::size_t(i)], std::bit_cast<std::uint32_t>(values.Get(i)), 4);
  }
  Put(&bytes[CrcAt], Crc32(std::span(bytes).first(CrcAt)), 4);
  return bytes;
}

bool Load(std::span<const std::uint8_t> bytes, TParameterValues& values) {
  // This comes first because the reads at fixed offsets below have no bounds check of their own.
  if (bytes.size() != Size) return false;
  for (std::size_t i = 0; i < Magic.size(); ++i) {
    if (bytes[i] != Magic[i]) return false;
  }
  if (Get(&bytes[4], 2) != Version || Get(&bytes[6], 2) != QuorvelParamCount) return false;
  if (Get(&bytes[CrcAt], 4) != Crc32(bytes.first(CrcAt))) return false;
  std::array<float, QuorvelParamCount> read{};
  for (int i = 0; i < QuorvelParamCount; ++i) {
    read[std::size_t(i)] = std::bit_cast<float>(Get(&bytes[ValuesAt + 4 * std::size_t(i)], 4));
    if (!std::isfinite(read[std::size_t(i)])) return false;
  }
  for (int i = 0; i < QuorvelParamCount; ++i) values.Set(i, read[std::size_t(i)]);
  return true;
}

}  // namespace state
