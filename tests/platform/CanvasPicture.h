#pragma once
// Pictures of small bitmaps as rows of characters, so that pixel-exact drawings read as art.
#include <map>
#include <string>
#include <vector>

#include "platform/Bitmap.h"

namespace canvas_picture {

constexpr TColor kBack = RGBColor(1, 2, 3);
constexpr TColor kPen = RGBColor(200, 0, 0);
constexpr TColor kBrush = RGBColor(0, 0, 200);

// '.' background, '#' pen, 'o' brush, '?' anything else.
inline std::vector<std::string> Picture(const TBitmap& b) {
  const std::map<TColor, char> keys{{kBack, '.'}, {kPen, '#'}, {kBrush, 'o'}};
  std::vector<std::string> rows;
  for (int y = 0; y < b.Height(); ++y) {
    std::string row;
    for (int x = 0; x < b.Width(); ++x) {
      const auto it = keys.find(b.Pixel(x, y));
      row += it == keys.end() ? '?' : it->second;
    }
    rows.push_back(row);
  }
  return rows;
}

inline TBitmap Filled(int w, int h, TColor c = kBack) {
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, c);
  return b;
}

}  // namespace canvas_picture
