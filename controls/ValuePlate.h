#pragma once
// A small engraved plate that shows one line of text, such as a knob's value while the pointer is
// over it: a dark rounded plate with a lighter rim and the text in a pale ink, sized to the text.
// It takes no input, so the control beneath it gets the pointer.
#include <string>

#include "platform/Control.h"

class TValuePlate : public TGraphicControl {
 public:
  explicit TValuePlate(TComponent* owner);

  const std::string& Text() const { return FText; }
  // Sets the text and the plate's size to fit it; the top-left corner stays.
  void SetText(std::string text);
  // Shows the plate with its bottom edge's middle at (x, y) of the parent, kept inside the parent.
  void ShowAbove(int x, int y);

  void Paint() override;

  static constexpr TColor Plate = 0x202020, Rim = 0x707070, Ink = 0xE8F0F0;

 private:
  std::string FText;
};
