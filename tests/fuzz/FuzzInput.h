#pragma once
// The fuzzer's bytes read as a stream of small decisions. An exhausted stream reads as zeros, so
// every prefix of an input is itself a complete run.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

class TFuzzInput {
 public:
  explicit TFuzzInput(std::span<const std::uint8_t> bytes) : FBytes(bytes) {}

  bool Empty() const { return FPos >= FBytes.size(); }

  std::uint8_t Byte() { return Empty() ? 0 : FBytes[FPos++]; }

  template <typename T>
  T Raw() {
    unsigned char buffer[sizeof(T)] = {};
    for (unsigned char& b : buffer) b = Byte();
    T value;
    std::memcpy(&value, buffer, sizeof value);
    return value;
  }

  // 0 .. count - 1.
  std::uint32_t Below(std::uint32_t count) {
    if (count <= 256) return Byte() % count;
    return Raw<std::uint32_t>() % count;
  }

  // One of the listed values, or (for the selector values past the list) raw bits: inputs stay
  // short for the common cases and still reach every bit pattern.
  template <typename T, std::size_t N>
  T Pick(const T (&table)[N]) {
    const std::uint8_t selector = Byte();
    if (selector < 224) return table[selector % N];
    return Raw<T>();
  }

 private:
  std::span<const std::uint8_t> FBytes;
  std::size_t FPos = 0;
};
