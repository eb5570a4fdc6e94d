#pragma once
// A rounded rectangle filled with a diagonal two-colour gradient roughened by per-channel noise,
// framed by a two-colour outline, its corners transparent. With ShadeInParent the gradient spans
// the whole parent, so neighbouring panels continue one painted sheet. Rendered into a cache only
// when a property changed.
#include "platform/Bitmap.h"
#include "platform/Control.h"

// The blend of c1 and c2 at pos, on a scale where lo stands for c1 and hi for c2; each channel is
// held to 0..255 when pos lies beyond the scale.
TColor GradientColour(TColor c1, TColor c2, double lo, double hi, double pos);
// c with a random offset of range amount added to each of red, green and blue (three draws). A
// channel the offset would take outside 0..255 keeps its value.
TColor TextureColour(TColor c, int amount);

class TPaintedPanel : public TGraphicControl {
 public:
  explicit TPaintedPanel(TComponent* owner);

  // Explicit RGB values.
  TColor Fill1() const { return FFill1; }
  void SetFill1(TColor value);
  TColor Fill2() const { return FFill2; }
  void SetFill2(TColor value);
  // Outline of the top and left part, and of the right and bottom part.
  TColor Border1() const { return FBorder1; }
  void SetBorder1(TColor value);
  TColor Border2() const { return FBorder2; }
  void SetBorder2(TColor value);
  // Width and height of the ellipse that rounds each corner.
  int Rounding() const { return FRounding; }
  void SetRounding(int value);
  // Noise range per channel, in colour levels.
  int Texture() const { return FTexture; }
  void SetTexture(int value);
  bool ShadeInParent() const { return FShadeInParent; }
  void SetShadeInParent(bool value);

  void Paint() override;

  const TBitmap& Cache() const { return FCache; }
  bool Stale() const { return FStale; }

 private:
  template <typename T>
  void Set(T& field, T value);
  void Render();

  TColor FFill1 = RGBColor(0, 255, 0);
  TColor FFill2 = RGBColor(0, 128, 0);
  TColor FBorder1 = RGBColor(128, 128, 128);
  TColor FBorder2 = RGBColor(224, 224, 224);
  int FRounding = 10;
  int FTexture = 4;
  bool FShadeInParent = false;
  TBitmap FCache;
  bool FStale = true;
};
