#include "platform/Random.h"

namespace {
std::uint32_t gSeed = 0;
}

std::int32_t Random(std::int32_t n) {
  gSeed = gSeed * 134775813u + 1u;  // unsigned arithmetic wraps modulo 2^32
  // The upper half of the 64-bit product of the new seed and n, taken as the platform does: n as
  // an unsigned 32-bit value.
  const std::uint64_t product = static_cast<std::uint64_t>(gSeed) * static_cast<std::uint32_t>(n);
  return static_cast<std::int32_t>(product >> 32);
}

std::uint32_t RandSeed() { return gSeed; }

void SetRandSeed(std::uint32_t seed) { gSeed = seed; }
