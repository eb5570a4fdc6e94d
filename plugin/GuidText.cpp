/*
 * Turns braced GUID text into the 16 bytes a GUID has in memory. ClsidBytes chooses the parser by
 * platform and maps failure to zeros, while ParseBracedGuid reports it as nullopt.
 */
#include "plugin/GuidText.h"

#include <cstring>
#include <string>

#if defined(_WIN32)
#include <objbase.h>
#include <windows.h>
#endif

namespace {

std::optional<std::uint8_t> HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  return std::nullopt;
}

}  // namespace

std::optional<TGuidBytes> ParseBracedGuid(std::string_view text) {
  // X stands for a hex digit and the other characters must match exactly, so the text has to be 38
  // characters long.
  constexpr std::string_view shape = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
  if (text.size() != shape.size()) return std::nullopt;
  // The 16 bytes in text order, then reordered into the in-memory layout.
  TGuidBytes inTextOrder{};
  std::size_t nibble = 0;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] != 'X') {
      if (text[i] != shape[i]) return std::nullopt;
      continue;
    }
    const auto digit = HexDigit(text[i]);
    if (!digit) return std::nullopt;
    // The high digit comes first: for "A3" the byte is 0x0A after one digit and 0xA3 after the
    // next.
    inTextOrder[nibble / 2] = static_cast<std::uint8_t>(inTextOrder[nibble / 2] << 4 | *digit);
    ++nibble;
  }
  // Entry i is the text position of memory byte i: a first group 11223344 is stored as 44 33 22
  // 11.
  constexpr std::array<std::size_t, 16> layout{3, 2, 1,  0,  5,  4,  7,  6,
                                               8, 9, 10, 11, 12, 13, 14, 15};
  TGuidBytes bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = inTextOrder[layout[i]];
  return bytes;
}

TGuidBytes ClsidBytes(std::string_view text) {
#if defined(_WIN32)
  const std::wstring wide(text.begin(), text.end());  // GUID text is plain ASCII
  CLSID clsid{};
  if (FAILED(CLSIDFromString(wide.c_str(), &clsid))) return TGuidBytes{};
  TGuidBytes bytes;
  std::memcpy(bytes.data(), &clsid, bytes.size());
  return bytes;
#else
  return ParseBracedGuid(text).value_or(TGuidBytes{});
#endif
}
