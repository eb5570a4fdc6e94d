#pragma once
// Text as a coverage mask, rendered by FreeType at a given pixel size.
#include <string>
#include <vector>

struct GlyphMask {
  int width = 0, height = 0;
  std::vector<float> cover;  // 0..1, row by row
  std::vector<int> letter;   // index of the character that covers each pixel most, -1 for none
  float At(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0.0f : cover[y * width + x];
  }
};

// Lays text out on one line, the mask cropped to the ink plus margin pixels on every side.
// Throws std::runtime_error when the font cannot be loaded.
GlyphMask RenderText(const std::string& fontPath, int pixelSize, const std::string& text,
                     int margin);
