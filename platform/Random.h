#pragma once
// The process-wide pseudo-random generator of the control kit: never seeded from the clock, so
// textures come out the same on every load for the same sequence of renderings.
#include <cstdint>

// A draw below n: seed := seed * 134775813 + 1 (mod 2^32); result = (seed * n) >> 32.
std::int32_t Random(std::int32_t n);
std::uint32_t RandSeed();
void SetRandSeed(std::uint32_t seed);  // the library starts from 0; tests rewind with this
