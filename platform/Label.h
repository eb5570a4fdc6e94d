#pragma once
// A text label: its caption in its font, on its colour or, when transparent, over what lies behind.
#include <string>

#include "platform/Control.h"

class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* owner);

  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string caption);
  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);
  // Breaks the caption at spaces so that each line fits the width.
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  // Sizes the label to its text (single line only).
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);

  void Paint() override;
  void Loaded() override { AdjustSize(); }

 private:
  void AdjustSize();

  std::string FCaption;
  TColor FColor = clBtnFace;
  bool FTransparent = false;
  bool FWordWrap = false;
  bool FAutoSize = false;
};
