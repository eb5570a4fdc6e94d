/*
 * Turns a string into a grid of coverage values in two passes. The first renders each character
 * and records its bitmap and place relative to the baseline; the second finds the box around all
 * the ink and adds the bitmaps into a mask of that size plus the margin. The mask's size is
 * therefore known only after the last character is placed.
 */
#include "GlyphMask.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <memory>
#include <stdexcept>

namespace {

struct Library {
  FT_Library handle = nullptr;
  Library() {
    if (FT_Init_FreeType(&handle)) throw std::runtime_error("FreeType failed to start");
  }
  ~Library() { FT_Done_FreeType(handle); }
};

struct Face {
  FT_Face handle = nullptr;
  Face(FT_Library lib, const std::string& path) {
    if (FT_New_Face(lib, path.c_str(), 0, &handle))
      throw std::runtime_error("cannot load font " + path);
  }
  ~Face() { FT_Done_Face(handle); }
};

struct Placed {
  int x, y, w, h, pitch;
  std::vector<unsigned char> pixels;
};

}  // namespace

GlyphMask RenderText(const std::string& fontPath, int pixelSize, const std::string& text,
                     int margin) {
  Library lib;
  // Declared after lib so that it is destroyed first: closing the library also frees its faces,
  // and the handle must not be released after that.
  Face face(lib.handle, fontPath);
  FT_Set_Pixel_Sizes(face.handle, 0, static_cast<FT_UInt>(pixelSize));
  std::vector<Placed> glyphs;
  long penX = 0;  // 26.6 fixed point
  FT_UInt previous = 0;
  for (unsigned char ch : text) {
    const FT_UInt index = FT_Get_Char_Index(face.handle, ch);
    if (previous && FT_HAS_KERNING(face.handle)) {
      FT_Vector kern;
      FT_Get_Kerning(face.handle, previous, index, FT_KERNING_DEFAULT, &kern);
      penX += kern.x;
    }
    if (FT_Load_Glyph(face.handle, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING))
      throw std::runtime_error("cannot render a glyph");
    const FT_GlyphSlot g = face.handle->glyph;
    // The pen's whole pixels are taken and the fraction dropped: 470 / 64 is 7.3, so the glyph
    // starts from column 7. bitmap_top counts upwards from the baseline, hence the minus for rows
    // that grow downwards.
    Placed p{static_cast<int>(penX >> 6) + g->bitmap_left,
             -g->bitmap_top,
             static_cast<int>(g->bitmap.width),
             static_cast<int>(g->bitmap.rows),
             g->bitmap.pitch,
             {}};
    // The pixels are copied because the next FT_Load_Glyph reuses the face's glyph slot.
    p.pixels.assign(g->bitmap.buffer, g->bitmap.buffer + static_cast<long>(p.pitch) * p.h);
    glyphs.push_back(std::move(p));
    penX += g->advance.x;
    previous = index;
  }
  int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
  for (const Placed& p : glyphs) {
    if (p.w == 0 || p.h == 0) continue;
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x + p.w);
    maxY = std::max(maxY, p.y + p.h);
  }
  GlyphMask mask;
  // Empty text or only blanks leave the bounds untouched, and the mask stays 0 by 0 whatever the
  // margin.
  if (minX > maxX) return mask;
  mask.width = maxX - minX + 2 * margin;
  mask.height = maxY - minY + 2 * margin;
  mask.cover.assign(static_cast<std::size_t>(mask.width) * mask.height, 0.0f);
  mask.letter.assign(mask.cover.size(), -1);
  std::vector<float> best(mask.cover.size(), 0.0f);
  for (std::size_t k = 0; k < glyphs.size(); ++k) {
    const Placed& p = glyphs[k];
    for (int y = 0; y < p.h; ++y) {
      for (int x = 0; x < p.w; ++x) {
        const float v = p.pixels[static_cast<std::size_t>(y) * p.pitch + x] / 255.0f;
        const std::size_t at = static_cast<std::size_t>(p.y + y - minY + margin) * mask.width +
                               (p.x + x - minX + margin);
        mask.cover[at] = std::min(1.0f, mask.cover[at] + v);
        // On a tie the earlier character keeps the pixel, and zero coverage leaves it at -1.
        if (v > best[at]) {
          best[at] = v;
          mask.letter[at] = static_cast<int>(k);
        }
      }
    }
  }
  return mask;
}
