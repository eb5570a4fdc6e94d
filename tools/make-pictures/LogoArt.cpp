/*
 * Draws the word mark into a Layer by supersampling. A glyph mask fitted to the enlarged picture
 * supplies ink coverage and letter indexes; an outline and a blurred shadow are derived from it,
 * and each sample stacks shadow, outline and face in that order. Blocks of samples are then
 * averaged into straight-alpha pixels that can be keyed or blended later.
 */
#include "LogoArt.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "GlyphMask.h"

using namespace art;

namespace {

constexpr int kScale = 4;  // rendered at four times the size, then averaged down
constexpr int kMargin = 3 * kScale;
const char* const kWordMark = "Quorvel";

const Rgbf kOutline{14, 34, 10};
const Rgbf kShadow{0, 22, 0};
// Each letter's face runs from a light top to a deeper bottom; the hues walk from gold to amber.
const Rgbf kTopFirst{255, 242, 150}, kBottomFirst{250, 176, 40};
const Rgbf kTopLast{255, 214, 130}, kBottomLast{232, 96, 24};

// Straight-alpha "over".
Rgbaf Over(Rgbaf top, Rgbaf below) {
  // With both inputs at coverage 0.5, a is 0.75 and the colours weigh 0.5 and 0.25; dividing by a
  // turns the weighted sum back into straight colour.
  const float a = top.a + below.a * (1 - top.a);
  if (a <= 0) return {};
  return {(top.c * top.a + below.c * (below.a * (1 - top.a))) * (1.0f / a), a};
}

GlyphMask FitWordMark(const std::string& fontPath) {
  // Sizes go down from 40 to 9, so the first mask within 620 by 156 samples is the largest that
  // fits; running out of the loop means none did.
  for (int size = 40; size > 8; --size) {
    GlyphMask m = RenderText(fontPath, size * kScale, kWordMark, kMargin);
    if (m.width <= kLogoWidth * kScale && m.height <= kLogoHeight * kScale) return m;
  }
  throw std::runtime_error("the word mark does not fit its picture");
}

}  // namespace

Layer MakeLogo(const std::string& fontPath) {
  const GlyphMask m = FitWordMark(fontPath);
  const int W = kLogoWidth * kScale, H = kLogoHeight * kScale;
  const int ox = (W - m.width) / 2, oy = (H - m.height) / 2;
  const int letters = static_cast<int>(std::string(kWordMark).size());
  // Ink extent, for the vertical gradient of the faces.
  int top = m.height, bottom = 0;
  // Only samples more than half inked count, so faint edges do not stretch the gradient.
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      if (m.At(x, y) > 0.5f) top = std::min(top, y), bottom = std::max(bottom, y);

  auto dilated = [&m](int x, int y, int radius) {
    float v = 0;
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx)
        if (dx * dx + dy * dy <= radius * radius) v = std::max(v, m.At(x + dx, y + dy));
    return v;
  };
  std::vector<float> outline(static_cast<std::size_t>(m.width) * m.height);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) outline[y * m.width + x] = dilated(x, y, 5);
  auto outlineAt = [&](int x, int y) {
    return x < 0 || y < 0 || x >= m.width || y >= m.height ? 0.0f : outline[y * m.width + x];
  };
  auto shadowAt = [&](int x, int y) {  // the outline moved down right and softened
    float sum = 0;
    // Reading 6 left and 7 up puts the shadow 1.5 pixels right and 1.75 down in the finished
    // picture.
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx) sum += outlineAt(x - 6 + dx, y - 7 + dy);
    return sum / 81.0f;
  };

  Layer out(kLogoWidth, kLogoHeight);
  for (int py = 0; py < kLogoHeight; ++py) {
    for (int px = 0; px < kLogoWidth; ++px) {
      Rgbf sum;
      float cover = 0;
      for (int sy = 0; sy < kScale; ++sy) {
        for (int sx = 0; sx < kScale; ++sx) {
          const int x = px * kScale + sx - ox, y = py * kScale + sy - oy;
          Rgbaf p{kShadow, 0.6f * shadowAt(x, y)};
          p = Over({kOutline, outlineAt(x, y)}, p);
          const float ink = m.At(x, y);
          if (ink > 0) {
            // A softened edge can hold ink without a letter index, so the search widens along the
            // row up to 6 samples; if it finds none, k stays -1 and the first letter's hue is
            // used.
            int k = -1;
            for (int r = 0; r <= 6 && k < 0; ++r)
              for (int d = -r; d <= r && k < 0; ++d) {
                const int xx = std::clamp(x + d, 0, m.width - 1),
                          yy = std::clamp(y, 0, m.height - 1);
                k = m.letter[yy * m.width + xx];
              }
            const float t = letters > 1 ? std::max(k, 0) / float(letters - 1) : 0.0f;
            const float v = Clamp01((y - top) / float(std::max(1, bottom - top)));
            Rgbf face = Mix(Mix(kTopFirst, kTopLast, t), Mix(kBottomFirst, kBottomLast, t),
                            SmoothStep(0.1f, 0.95f, v));
            // A glossy band across the upper half of the letters.
            face = face + Rgbf{255, 255, 255} * (0.10f * (1.0f - SmoothStep(0.38f, 0.46f, v)));
            p = Over({face, ink}, p);
          }
          sum += p.c * p.a;
          cover += p.a;
        }
      }
      const float n = kScale * kScale;
      // Colour is divided by the summed coverage but coverage by all 16 samples: four opaque
      // samples give their own mean colour at coverage 0.25.
      out.At(px, py) = cover > 0 ? Rgbaf{sum * (1.0f / cover), cover / n} : Rgbaf{};
    }
  }
  return out;
}
