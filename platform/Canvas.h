#pragma once
// Drawing onto a bitmap, through an origin and a clip rectangle, so that a control's canvas draws
// into its parent's back buffer in the control's own coordinates.
#include <string_view>

#include "platform/Bitmap.h"
#include "platform/Font.h"
#include "platform/Geometry.h"

enum class TBrushStyle { bsSolid, bsClear };

struct TPen {
  TColor Color = clBlack;
};
struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;  // bsClear: text drawn without a background
};

class TCanvas {
 public:
  // A canvas onto target (may be null: then every operation does nothing), with (0,0) at origin
  // of the target and drawing clipped to clip (target coordinates).
  TCanvas(TBitmap* target, TPoint origin, TRect clip);
  explicit TCanvas(TBitmap* target);  // whole bitmap, origin 0,0, clip follows the bitmap's size

  TPen Pen;
  TBrush Brush;
  TFont Font;

  bool CanDraw() const { return FTarget != nullptr; }
  // Outside the clip rectangle reads give clBlack and writes are ignored.
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);
  void FillRect(const TRect& rect);  // solid, in Brush.Color
  // Right and bottom edges exclusive; corner ellipses width by height; outline one pixel in
  // Pen.Color, inside in Brush.Color, pixels outside the corners untouched.
  // Corner ellipses larger than the rectangle are cut to its size; width or height 0 or 1 gives a
  // plain rectangle; with Brush.Style bsClear the inside is left alone.
  void RoundRect(int x1, int y1, int x2, int y2, int width, int height);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);  // one pixel wide in Pen.Color, end point excluded
  // Text in Font.Color at (x, y) as the top-left of its cell; with Brush.Style bsSolid the text's
  // box is filled with Brush.Color first. Glyphs are antialiased: the font colour is blended over
  // the destination by coverage, exactly the font colour where fully covered. The pen position
  // moves to (x + TextWidth(text), y).
  void TextOut(int x, int y, std::string_view text);
  int TextWidth(std::string_view text) const;
  int TextHeight(std::string_view text) const;  // the font's cell height, for any text
  // Draws the bitmap with its top-left at (x, y), leaving out its transparent colour when it is
  // marked transparent.
  void Draw(int x, int y, const TBitmap& bitmap);

 private:
  TRect EffectiveClip() const;
  TBitmap* FTarget;
  TPoint FOrigin;
  TRect FClip;
  bool FFollowTarget;
  TPoint FPenPos;
};
