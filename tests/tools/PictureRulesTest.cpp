// Properties of the committed editor pictures that the knob, the buttons and the face plate depend
// on: sizes and format, transparent keys without a light halo, shimmer frames and the disabled
// knob that join the knob picture seamlessly, and buttons whose margins match their recesses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/tools/BmpReader.h"

namespace {

BmpPicture Load(const std::string& name) {
  const auto p = ReadBmp(std::string(QUORVEL_PICTURES_DIR) + "/" + name + ".bmp");
  if (!p) ADD_FAILURE() << name << ".bmp is missing or not an uncompressed 24-bit bitmap";
  return p.value_or(BmpPicture{});
}

constexpr BmpPixel kWhite{255, 255, 255};

struct Size {
  const char* name;
  int width, height;
};

const Size kSizes[] = {
    {"iKnob", 54, 54},           {"iKnobDisabled", 54, 54}, {"InnerDot", 6, 6},
    {"IShimmer1", 36, 36},       {"IShimmer2", 36, 36},     {"IShimmer3", 36, 36},
    {"IShimmer4", 36, 36},       {"iUpOff", 38, 45},        {"IUpOff2", 38, 45},
    {"IUpOff3", 38, 45},         {"IUpOff4", 38, 45},       {"iDownOff", 38, 45},
    {"iUpOn", 38, 45},           {"iDownOn", 38, 45},       {"iBassModeButtonHole", 44, 51},
    {"iLoFiButtonHole", 44, 51}, {"i4ButtonHole", 161, 51}, {"LogoImage", 155, 39},
    {"imageScrew1", 12, 12},     {"imageScrew2", 12, 12},   {"imageScrew3", 12, 12},
    {"imageScrew4", 12, 12},     {"FacePlate", 560, 285},
};

TEST(EditorPictures, HaveTheirSizes) {
  for (const Size& s : kSizes) {
    const BmpPicture p = Load(s.name);
    EXPECT_EQ(p.width, s.width) << s.name;
    EXPECT_EQ(p.height, s.height) << s.name;
  }
}

// Pictures drawn with white left out: white where nothing is, and no almost-white pixel beside a
// left-out one, which would show as a pale fringe on the panels.
TEST(EditorPictures, WhiteKeyedPicturesHaveNoPaleFringe) {
  for (const char* name : {"iKnob", "iKnobDisabled", "LogoImage", "imageScrew1"}) {
    const BmpPicture p = Load(name);
    if (p.pixels.empty()) continue;
    EXPECT_EQ(p.At(0, p.height - 1), kWhite) << name << ": the key pixel";
    int keyed = 0;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        const BmpPixel c = p.At(x, y);
        if (c == kWhite) {
          ++keyed;
          continue;
        }
        bool edge = false;
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int nx = x + dx, ny = y + dy;
          edge |= nx >= 0 && ny >= 0 && nx < p.width && ny < p.height && p.At(nx, ny) == kWhite;
        }
        if (edge) {
          EXPECT_FALSE(c.r > 224 && c.g > 224 && c.b > 224)
              << name << ": pale edge at " << x << "," << y;
        }
      }
    }
    EXPECT_GT(keyed, 0) << name;
    EXPECT_LT(keyed, static_cast<int>(p.pixels.size())) << name;
  }
}

TEST(EditorPictures, KnobDiscIsCentredWhereTheKnobExpectsIt) {
  // Diameter 50: the disc's centre is pixel (25, 25); the disc reaches 25 pixels each way.
  const BmpPicture p = Load("iKnob");
  if (p.pixels.empty()) return;
  EXPECT_NE(p.At(25, 25), kWhite);
  for (auto [x, y] : {std::pair{0, 25}, {50, 25}, {25, 0}, {25, 50}})
    EXPECT_NE(p.At(x, y), kWhite) << x << "," << y;
  for (auto [x, y] : {std::pair{0, 0}, {53, 0}, {0, 53}, {3, 3}})
    EXPECT_EQ(p.At(x, y), kWhite) << x << "," << y;
  // A white highlight inside the disc would be a hole.
  for (const char* name : {"iKnob", "iKnobDisabled"}) {
    const BmpPicture k = Load(name);
    for (int y = 0; y < 54 && !k.pixels.empty(); ++y)
      for (int x = 0; x < 54; ++x)
        if (std::hypot(x - 25.0f, y - 25.0f) < 24.5f) {
          EXPECT_NE(k.At(x, y), kWhite) << name << " " << x << "," << y;
        }
  }
}

// A 104-pixel knob draws the 36-pixel shimmer frames 7 pixels in from the knob picture's corner,
// opaque: outside the cap they must repeat the knob picture exactly, or the ring would flicker.
TEST(EditorPictures, ShimmerFramesJoinTheKnobPicture) {
  const BmpPicture knob = Load("iKnob");
  if (knob.pixels.empty()) return;
  BmpPicture frames[4];
  for (int k = 0; k < 4; ++k) frames[k] = Load("IShimmer" + std::to_string(k + 1));
  for (int k = 0; k < 4; ++k) {
    const BmpPicture& f = frames[k];
    if (f.pixels.empty()) continue;
    int capDifferences = 0;
    for (int y = 0; y < 36; ++y) {
      for (int x = 0; x < 36; ++x) {
        const BmpPixel c = f.At(x, y);
        EXPECT_NE(c, kWhite) << "frame " << k + 1 << " has a key pixel at " << x << "," << y;
        const float r = std::hypot(x + 7 - 25.0f, y + 7 - 25.0f);
        if (r > 17.6f) {
          EXPECT_EQ(c, knob.At(x + 7, y + 7)) << "frame " << k + 1 << " at " << x << "," << y;
        } else if (k > 0 && !(c == frames[0].At(x, y))) {
          ++capDifferences;
        }
      }
    }
    if (k > 0) {
      EXPECT_GT(capDifferences, 100) << "frame " << k + 1 << " repeats the first frame's grain";
    }
  }
}

TEST(EditorPictures, DisabledKnobDiffersOnlyInTheCap) {
  const BmpPicture on = Load("iKnob"), off = Load("iKnobDisabled");
  if (on.pixels.empty() || off.pixels.empty()) return;
  for (int y = 0; y < 54; ++y)
    for (int x = 0; x < 54; ++x)
      if (std::hypot(x - 25.0f, y - 25.0f) > 17.6f) {
        EXPECT_EQ(on.At(x, y), off.At(x, y)) << x << "," << y;
      }
  const BmpPixel cap = off.At(25, 25);
  EXPECT_TRUE(std::abs(cap.r - cap.g) < 8 && std::abs(cap.g - cap.b) < 8 && cap.g > 140)
      << "light grey cap";
}

TEST(EditorPictures, DotIsLightGreyKeyedOnGreen) {
  const BmpPicture dot = Load("InnerDot");
  if (dot.pixels.empty()) return;
  const BmpPixel key = dot.At(0, 5);
  EXPECT_GT(key.g, key.r + 40);
  EXPECT_GT(key.g, key.b + 40);
  // The knob puts the dot's pixel (3, 3) on the dial point.
  const BmpPixel centre = dot.At(3, 3);
  EXPECT_GT(centre.r, 170);
  EXPECT_LT(std::abs(centre.r - centre.g), 12);
}

// The buttons' pictures are opaque and sit 3 pixels into their recesses: their margins must be
// the recess floor, and the recess must show a floor strip right and below each button.
TEST(EditorPictures, ButtonsJoinTheirRecesses) {
  const BmpPicture hole = Load("iBassModeButtonHole"), wide = Load("i4ButtonHole");
  if (hole.pixels.empty() || wide.pixels.empty()) return;
  const BmpPixel floor = hole.At(10, 2);
  for (int x = 2; x <= 41; ++x) EXPECT_EQ(hole.At(x, 48), floor) << "bottom strip " << x;
  for (int y = 2; y <= 48; ++y) EXPECT_EQ(hole.At(41, y), floor) << "right strip " << y;
  for (int x = 2; x <= 158; ++x) EXPECT_EQ(wide.At(x, 48), floor) << "wide bottom strip " << x;
  for (const char* name :
       {"iUpOff", "IUpOff2", "IUpOff3", "IUpOff4", "iDownOff", "iUpOn", "iDownOn"}) {
    const BmpPicture b = Load(name);
    if (b.pixels.empty()) continue;
    for (int x = 0; x < b.width; ++x) {
      EXPECT_EQ(b.At(x, 0), floor) << name << " top " << x;
      EXPECT_EQ(b.At(x, b.height - 1), floor) << name << " bottom " << x;
    }
    for (int y = 0; y < b.height; ++y) {
      EXPECT_EQ(b.At(0, y), floor) << name << " left " << y;
      EXPECT_EQ(b.At(b.width - 1, y), floor) << name << " right " << y;
    }
  }
}

TEST(EditorPictures, RecessEdges) {
  for (const char* name : {"iBassModeButtonHole", "i4ButtonHole"}) {
    const BmpPicture p = Load(name);
    if (p.pixels.empty()) continue;
    const int w = p.width, h = p.height;
    const BmpPixel top = p.At(w / 2, 0), left = p.At(0, h / 2), right = p.At(w - 1, h / 2),
                   bottom = p.At(w / 2, h - 1);
    EXPECT_EQ(top, left) << name;
    EXPECT_EQ(right, bottom) << name;
    EXPECT_GT(top.g, top.r) << name << ": green outer edge";
    EXPECT_GT(right.g, top.g + 60) << name << ": lit side lighter than the shaded side";
    const BmpPixel inner = p.At(w / 2, 1);
    EXPECT_EQ(inner, p.At(1, h / 2)) << name;
    EXPECT_EQ(inner, p.At(w - 2, h / 2)) << name;
    EXPECT_EQ(inner, p.At(w / 2, h - 2)) << name;
    EXPECT_TRUE(std::abs(inner.r - inner.g) < 4 && std::abs(inner.g - inner.b) < 4 &&
                inner.g > p.At(w / 2, 2).g + 30)
        << name << ": grey inner edge";
  }
}

// The face plate carries the art of the hidden bevels and the painted panels at their places.
TEST(EditorPictures, FacePlateShowsBevelsAndPanels) {
  const BmpPicture plate = Load("FacePlate");
  if (plate.pixels.empty()) return;
  for (int x : {17, 540}) {
    for (int y = 0; y < plate.height; ++y) {
      EXPECT_EQ(plate.At(x, y), (BmpPixel{128, 128, 128})) << x << "," << y;
      EXPECT_EQ(plate.At(x + 1, y), kWhite) << x + 1 << "," << y;
    }
  }
  struct Panel {
    int left, top, width, height;
  };
  for (const Panel p :
       {Panel{23, 6, 513, 41}, {23, 52, 113, 227}, {143, 52, 393, 113}, {143, 169, 393, 110}}) {
    // Outline: grey at the top edge, light grey at the bottom edge, away from the rounded corners.
    EXPECT_EQ(plate.At(p.left + 20, p.top), (BmpPixel{128, 128, 128})) << p.left << "," << p.top;
    EXPECT_EQ(plate.At(p.left + 20, p.top + p.height - 1), (BmpPixel{224, 224, 224}))
        << p.left << "," << p.top;
    // Inside: pure green paint, lighter towards the plate's top left.
    const BmpPixel inner = plate.At(p.left + 3, p.top + 3);
    EXPECT_TRUE(inner.r < 4 && inner.b < 4 && inner.g > 70) << p.left << "," << p.top;
    // Outside the rounded corner: the metal.
    const BmpPixel corner = plate.At(p.left, p.top);
    EXPECT_TRUE(corner.r > 150 && std::abs(corner.r - corner.g) < 16) << p.left << "," << p.top;
  }
  // The metal darkens towards the bottom right.
  EXPECT_GT(plate.At(8, 30).g, plate.At(552, 250).g + 40);
}

TEST(EditorPictures, LitButtonsShowARedLed) {
  const BmpPicture dark = Load("iUpOff"), lit = Load("iUpOn");
  if (dark.pixels.empty() || lit.pixels.empty()) return;
  auto reddest = [](const BmpPicture& p) {
    int best = 0;
    for (const BmpPixel& c : p.pixels) best = std::max(best, c.r - (c.g + c.b) / 2);
    return best;
  };
  EXPECT_GT(reddest(lit), 180);
  EXPECT_LT(reddest(dark), 110);
  EXPECT_GT(reddest(dark), 40);
}

}  // namespace
