#pragma once
// A 32-bit pixel bitmap. Pixels are COLORREF values. Resizing keeps the overlapping pixels and
// fills new area with the canvas's current brush colour (white for a new bitmap).
//
// Copies share their pixels until one of them is written to (copy on write), so a picture kept
// for the whole process costs each form that shows it no more than a reference. A pointer from
// the writable Row() stays valid until the bitmap is next copied, assigned or resized.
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
  // Inline: the kit composes its faces pixel by pixel.
  TColor Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return clBlack;
    return (*FPixels)[static_cast<std::size_t>(y) * FWidth + x];
  }
  void SetPixel(int x, int y, TColor color) {
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return;
    Unshared()[static_cast<std::size_t>(y) * FWidth + x] = color;
  }
  std::uint32_t* Row(int y) { return Unshared().data() + static_cast<std::size_t>(y) * FWidth; }
  const std::uint32_t* Row(int y) const {
    return FPixels->data() + static_cast<std::size_t>(y) * FWidth;
  }
  // True while this bitmap and another one read the same pixels.
  bool SharesPixelsWith(const TBitmap& other) const { return FPixels == other.FPixels; }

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
  using TPixels = std::vector<std::uint32_t>;
  // The pixels, to be written: copied first while another bitmap shares them. Only this bitmap
  // can hand out new references to pixels it alone holds, so a count of one stays one while we
  // write, whatever other threads do with their own copies.
  TPixels& Unshared() {
    if (FPixels.use_count() > 1) Unshare();
    return *FPixels;
  }
  void Unshare();

  int FWidth = 0;
  int FHeight = 0;
  std::shared_ptr<TPixels> FPixels = std::make_shared<TPixels>();  // never null
  bool FTransparent = false;
  TTransparentMode FTransparentMode = TTransparentMode::tmAuto;
  TColor FTransparentColor = clWhite;
  std::unique_ptr<TCanvas> FCanvas;
};
