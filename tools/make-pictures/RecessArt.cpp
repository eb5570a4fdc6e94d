#include "RecessArt.h"

namespace {

constexpr Rgb8 kInnerEdge{62, 62, 64};
constexpr Rgb8 kShadowGreen{0, 62, 0};    // top and left: in the shadow of the panel's edge
constexpr Rgb8 kLitGreen{118, 206, 112};  // right and bottom: catching the light

}  // namespace

Picture MakeRecess(int width, int height) {
  Picture out(width, height, kRecessBlack);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool outer = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      const bool inner = x == 1 || y == 1 || x == width - 2 || y == height - 2;
      if (outer) {
        // Top and left in shadow; the two corners where they meet the lit sides go to the lit side.
        const bool lit = x == width - 1 || y == height - 1;
        out.At(x, y) = lit ? kLitGreen : kShadowGreen;
      } else if (inner) {
        out.At(x, y) = kInnerEdge;
      }
    }
  }
  return out;
}
