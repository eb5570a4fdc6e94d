#pragma once
// The embedded faces behind TFont: antialiased glyphs of printable ASCII as 8-bit coverage, made
// once by tools/make-font and compiled in, so the library needs no font file at run time.
#include <cstdint>
#include <span>
#include <string_view>

struct TGlyph {
  std::int16_t Advance;  // pen movement in pixels
  std::int16_t Left;     // coverage box relative to the pen position and the cell top
  std::int16_t Top;
  std::uint8_t Width;
  std::uint8_t Height;
  std::uint32_t Offset;  // first coverage byte, rows top to bottom
};

constexpr int kFirstGlyphChar = 32;
constexpr int kLastGlyphChar = 126;
constexpr int kGlyphCount = kLastGlyphChar - kFirstGlyphChar + 1;

struct TFontFace {
  const char* Family;
  int Height;  // character height in pixels (the em size)
  bool Bold;
  int Ascent;            // baseline, from the cell top
  int CellHeight;        // what TextHeight reports
  const TGlyph* Glyphs;  // kGlyphCount entries, from kFirstGlyphChar
  const std::uint8_t* Coverage;

  // Characters outside printable ASCII show as '?'.
  const TGlyph& Glyph(unsigned char c) const;
  int TextWidth(std::string_view text) const;
};

// The embedded faces (defined in the generated FontData.cpp).
std::span<const TFontFace> EmbeddedFontFaces();

// The face of the same weight nearest in height (ties to the larger); the family name is not
// consulted, every name maps onto the one embedded family.
const TFontFace& FindFontFace(int height, bool bold);

// Calls glyph(c) for each character drawn: UTF-8 continuation bytes are skipped, so a non-ASCII
// character stands as one '?'.
template <typename F>
void ForEachGlyphChar(std::string_view text, F&& glyph) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c & 0xC0) == 0x80) continue;
    glyph(c);
  }
}
