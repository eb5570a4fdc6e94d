#pragma once
// A 32-bit pixel bitmap. Pixels are COLORREF values. Resizing keeps the overlapping pixels and
// fills new area with the canvas's current brush colour (white for a new bitmap).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Color.h"

class TCanvas;

enum class TTransparentMode { tmAuto, tmFixed };
enum class TBitmapHandleType { bmDIB, bmDDB };

class TBitmap {
 public:
  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap();
  TBitmap(const TBitmap& other);
  TBitmap& operator=(const TBitmap& other);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetWidth(int width);
  void SetHeight(int height);
  void SetSize(int width, int height);
  bool Empty() const { return FWidth <= 0 || FHeight <= 0; }

  // Out-of-range reads give clBlack and out-of-range writes are ignored.
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);
  std::uint32_t* Row(int y) { return FPixels.data() + static_cast<std::size_t>(y) * FWidth; }
  const std::uint32_t* Row(int y) const { return FPixels.data() + static_cast<std::size_t>(y) * FWidth; }

  // Transparent drawing leaves out TransparentColor: in tmAuto the colour of the bottom-left pixel,
  // in tmFixed the colour set by SetTransparentColor.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value) { FTransparent = value; }
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode mode) { FTransparentMode = mode; }
  TColor TransparentColor() const;
  void SetTransparentColor(TColor color);  // also switches to tmFixed

  // Kept for the controls that ask for a device-dependent bitmap; every bitmap here is the same.
  void SetHandleType(TBitmapHandleType) {}

  TCanvas& Canvas();

 private:
  int FWidth = 0;
  int FHeight = 0;
  std::vector<std::uint32_t> FPixels;
  bool FTransparent = false;
  TTransparentMode FTransparentMode = TTransparentMode::tmAuto;
  TColor FTransparentColor = clWhite;
  std::unique_ptr<TCanvas> FCanvas;
};
