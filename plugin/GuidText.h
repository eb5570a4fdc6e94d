#pragma once
// Braced GUID text ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}") to the 16 bytes of a GUID in its
// in-memory layout: first group little-endian 32-bit, next two little-endian 16-bit, then eight
// bytes in text order.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

using TGuidBytes = std::array<std::uint8_t, 16>;

// Our own parser, used where the system has none.
std::optional<TGuidBytes> ParseBracedGuid(std::string_view text);

// The system's CLSID parser on Windows, ours elsewhere; all zeros for text that is not a GUID.
TGuidBytes ClsidBytes(std::string_view text);
