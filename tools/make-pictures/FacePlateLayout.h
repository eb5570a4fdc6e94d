#pragma once
// Where things lie on the editor form, as far as the face plate shows them: the hidden surfaces
// (stored below the visible area), the knobs whose scale texts it carries, and the texts of the
// labels, each in the form's creation order.
#include <array>
#include <string_view>
#include <vector>

#include "platform/Color.h"

namespace layout {

inline constexpr int kWidth = 560;
inline constexpr int kHeight = 285;
// The hidden surfaces are stored this far below the places they show on the face plate.
inline constexpr int kStoredBelow = 285;

struct Box {
  int left, top, width, height;
};

inline constexpr Box kBrushedMetal{0, 285, 566, 285};

struct Panel {
  std::string_view name;
  Box stored;
};
// In creation order.
inline constexpr std::array<Panel, 4> kPanels{{
    {"PaintedPanel4", {23, 291, 513, 41}},
    {"PaintedPanel3", {143, 454, 393, 110}},
    {"PaintedPanel2", {143, 337, 393, 113}},
    {"PaintedPanel1", {23, 337, 113, 227}},
}};

struct Knob {
  std::string_view name;
  Box box;
  std::vector<std::string_view> labels;  // as stored
};
// In creation order.
inline const std::vector<Knob>& Knobs() {
  static const std::vector<Knob> knobs{
      {"rkDepth", {239, 47, 104, 104}, {"Min", "Max"}},
      {"rkRate", {332, 47, 104, 104}, {"Min", "Max"}},
      {"rkFeedback", {425, 47, 104, 104}, {"Min", "Max"}},
      {"rkMix", {425, 159, 104, 104}, {"Min", "Max"}},
      {"rkCutoff", {27, 47, 104, 104}, {"50", "100", "200", "400", "800"}},
      {"rkDelay", {145, 47, 105, 104}, {"Flanger", "Chorus"}},
  };
  return knobs;
}
inline constexpr TColor kScaleColour = RGBColor(251, 251, 251);

struct Text {
  std::string_view name;  // of the main label; the shadow label adds "Shadow"
  std::string_view text;
  Box box;                // of the main label
  int height;             // character height: 11 regular or 13 bold
  TColor colour;
  bool wrap;
  int shadowDx, shadowDy;  // where the grey shadow copy lies relative to the main label
};

inline constexpr TColor kCaptionWhite = RGBColor(252, 252, 252);
inline constexpr std::string_view kNotice = "(c) 2026 The Quorvel team";
inline constexpr std::string_view kWebAddress = "quorvel.example";

inline const std::vector<Text>& Texts() {
  static const std::vector<Text> texts{
      {"labMono", "Mono", {263, 239, 27, 13}, 11, kCaptionWhite, false, 1, 1},
      {"labStereo", "Stereo", {300, 239, 31, 13}, 11, kCaptionWhite, false, 1, 1},
      {"labDual", "Dual", {344, 239, 22, 13}, 11, kCaptionWhite, false, 1, 1},
      {"labHaas", "Haas", {382, 239, 25, 13}, 11, kCaptionWhite, false, 1, 1},
      {"labVersion", "V1.2", {187, 28, 22, 13}, 11, kCaptionWhite, false, 1, 2},
      {"labNotice", kNotice, {348, 12, 179, 13}, 11, kCaptionWhite, false, 1, 1},
      {"labWebAddress", kWebAddress, {406, 28, 121, 13}, 11, kCaptionWhite, false, 1, 1},
      {"labCutoff", "Cutoff", {61, 144, 40, 16}, 13, clWhite, false, 1, 1},
      {"labDelay", "Delay", {178, 144, 42, 16}, 13, clWhite, false, 1, 1},
      {"labDepth", "Depth", {273, 144, 42, 16}, 13, clWhite, false, 1, 1},
      {"labRate", "Rate", {368, 144, 34, 16}, 13, clWhite, false, 1, 1},
      {"labFeedback", "Feedback", {443, 144, 71, 16}, 13, clWhite, false, 1, 1},
      {"labMix", "Mix", {467, 258, 24, 16}, 13, clWhite, false, 1, 1},
      {"labChannelMode", "Channel mode", {286, 258, 100, 16}, 13, clWhite, false, 1, 1},
      {"labBassMode", "Bass mode", {60, 242, 40, 32}, 13, clWhite, true, 1, 1},
      {"labLoFi", "Lo-fi", {182, 258, 31, 16}, 13, clWhite, false, 1, 1},
  };
  return texts;
}

// The labels' creation order, as (index into Texts(), is the shadow copy).
struct LabelRef {
  int text;
  bool shadow;
};
inline const std::vector<LabelRef>& LabelOrder() {
  static const std::vector<LabelRef> order{
      {0, true}, {1, true}, {2, true}, {3, true},   {0, false}, {1, false}, {2, false}, {3, false},
      {7, true}, {8, true}, {9, true}, {10, true},  {11, true}, {12, true}, {13, true}, {14, true},
      {7, false}, {8, false}, {9, false}, {10, false}, {11, false}, {12, false}, {13, false},
      {15, true}, {14, false}, {4, true}, {5, true}, {6, true}, {4, false}, {5, false}, {6, false},
      {15, false},
  };
  return order;
}

// Bevel lines: a grey column and a white one right of it, over the full height.
inline constexpr std::array<int, 2> kBevelX{17, 540};
// Screw heads' top-left corners, and the logo's.
inline constexpr std::array<std::array<int, 2>, 4> kScrews{{{2, 6}, {545, 6}, {2, 267}, {545, 267}}};
inline constexpr std::array<int, 2> kLogo{34, 8};

}  // namespace layout
