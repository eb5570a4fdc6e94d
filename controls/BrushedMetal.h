#pragma once
// A procedural brushed-metal surface: horizontal streaks of four shades of one metal colour,
// darkened in steps along the diagonal from the top-left corner. Rendered into a cache only when
// a property changed; an ordinary paint copies the cache.
#include <array>

#include "platform/Bitmap.h"
#include "platform/Control.h"

// Relative weights of Light, MedLight, MedDark and Dark in the grain.
inline constexpr std::array<int, 4> MetalGrainWeights{9, 43, 43, 5};

class TBrushedMetal : public TGraphicControl {
 public:
  explicit TBrushedMetal(TComponent* owner);

  // Explicit RGB values: channels are read from the low, middle and high bytes.
  TColor Light() const { return FColours[0]; }
  void SetLight(TColor value) { SetColour(0, value); }
  TColor MedLight() const { return FColours[1]; }
  void SetMedLight(TColor value) { SetColour(1, value); }
  TColor MedDark() const { return FColours[2]; }
  void SetMedDark(TColor value) { SetColour(2, value); }
  TColor Dark() const { return FColours[3]; }
  void SetDark(TColor value) { SetColour(3, value); }
  // Darkening per shading step, in colour levels.
  int Shading() const { return FShading; }
  void SetShading(int value);
  // Shading steps per unit of the diagonal coordinate x / Width + y / Height.
  int Quantise() const { return FQuantise; }
  void SetQuantise(int value);

  // Raised after every paint, with a null sender.
  TNotifyEvent OnPaint;

  void Paint() override;

  const TBitmap& Cache() const { return FCache; }
  bool Stale() const { return FStale; }

 private:
  // Renders the cache from the shared generator's current state.
  void Render();
  void SetColour(int index, TColor value);
  void Changed();

  std::array<TColor, 4> FColours;
  int FShading = 4;
  int FQuantise = 10;
  TBitmap FCache;
  bool FStale = true;
};
