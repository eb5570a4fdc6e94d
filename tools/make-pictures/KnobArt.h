#pragma once
// The knob's pictures: the disc (enabled and disabled), the value dot and the shimmer frames.
#include <array>

#include "Picture.h"

// The knob picture's disc is centred on this pixel, which the knob puts on its dial centre.
inline constexpr int kKnobPictureSize = 54;
inline constexpr int kKnobDiscCentre = 25;
// Where the 36 by 36 shimmer frames fall on the knob picture when a 104 by 104 knob shows them.
inline constexpr int kShimmerSize = 36;
inline constexpr int kShimmerOffset = 7;
inline constexpr int kDotSize = 6;

struct KnobArt {
  Picture knob;
  Picture disabled;
  Picture dot;
  std::array<Picture, 4> shimmer;
};

// underlay: the panel colour that the disc's soft edge and shadow blend into.
KnobArt MakeKnobArt(art::Rgbf underlay);
