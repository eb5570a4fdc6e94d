/*
 * Measures text in the embedded faces and picks the face for a requested height and weight.
 */
#include "platform/FontFace.h"

#include <cstdlib>

const TGlyph& TFontFace::Glyph(unsigned char c) const {
  if (c < kFirstGlyphChar || c > kLastGlyphChar) c = '?';
  return Glyphs[c - kFirstGlyphChar];
}

int TFontFace::TextWidth(std::string_view text) const {
  int width = 0;
  ForEachGlyphChar(text, [&](unsigned char c) { width += Glyph(c).Advance; });
  return width;
}

const TFontFace& FindFontFace(int height, bool bold) {
  // A negative height means the same character height, as on the platform.
  height = std::abs(height);
  const TFontFace* best = nullptr;
  for (const TFontFace& face : EmbeddedFontFaces()) {
    if (face.Bold != bold) continue;
    if (!best) {
      best = &face;
      continue;
    }
    const int d = std::abs(face.Height - height);
    const int bestD = std::abs(best->Height - height);
    // With faces of 11 and 13 pixels, a request for 12 is 1 away from both and gets 13.
    if (d < bestD || (d == bestD && face.Height > best->Height)) best = &face;
  }
  // No face has the weight asked for, so the first one serves; the list must not be empty.
  if (!best) best = &EmbeddedFontFaces().front();
  return *best;
}
