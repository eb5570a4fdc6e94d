#pragma once
// The saved state of an effect instance, the same bytes in every plug-in format: the nine stored
// values and nothing of a host. Eight bytes of header ("QRVL", the format version, the number of
// values), the values as IEEE single-precision little-endian words in parameter order, and a
// CRC-32 of everything before it. A later version, a different count, a short or damaged state,
// or a value that is not a number is refused, and the values are left as they were.
#include <array>
#include <cstdint>
#include <span>

#include "core/ParameterValues.h"
#include "effect/ParameterTable.h"

namespace state {

inline constexpr std::uint16_t Version = 1;
inline constexpr std::size_t Size = 4 + 2 + 2 + 4 * QuorvelParamCount + 4;

using TBytes = std::array<std::uint8_t, Size>;

TBytes Save(const TParameterValues& values);
// True when the state was read; then every value is set (and marked changed).
bool Load(std::span<const std::uint8_t> bytes, TParameterValues& values);

}  // namespace state
