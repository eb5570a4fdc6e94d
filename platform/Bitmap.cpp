/*
 * Keeps the pixels row by row in one vector behind a shared pointer. Copying and assigning only
 * take the pointer, writers detach through Unshare() first, and a resize builds a new vector, so
 * bitmaps that share the old one never see the change.
 */
#include "platform/Bitmap.h"

#include <algorithm>

#include "platform/Canvas.h"

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height) { SetSize(width, height); }

// Defined here because destroying the canvas pointer needs the full TCanvas, which the header only
// declares.
TBitmap::~TBitmap() = default;

// A copy takes the pixels (shared until either side writes) and the transparency settings; it
// gets a canvas of its own.
TBitmap::TBitmap(const TBitmap& other)
    : FWidth(other.FWidth),
      FHeight(other.FHeight),
      FPixels(other.FPixels),
      FTransparent(other.FTransparent),
      FTransparentMode(other.FTransparentMode),
      FTransparentColor(other.FTransparentColor) {}

// The canvas is not assigned: one already made points at this bitmap and goes on drawing into the
// new pixels.
TBitmap& TBitmap::operator=(const TBitmap& other) {
  if (this != &other) {
    FWidth = other.FWidth;
    FHeight = other.FHeight;
    FPixels = other.FPixels;
    FTransparent = other.FTransparent;
    FTransparentMode = other.FTransparentMode;
    FTransparentColor = other.FTransparentColor;
  }
  return *this;
}

void TBitmap::SetWidth(int width) { SetSize(width, FHeight); }

void TBitmap::SetHeight(int height) { SetSize(FWidth, height); }

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == FWidth && height == FHeight) return;
  const TColor fill = FCanvas ? FCanvas->Brush.Color : clWhite;
  auto pixels = std::make_shared<TPixels>(
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
  // Going from 4 by 3 to 6 by 2 copies 4 pixels in each of 2 rows; columns 4 and 5 keep the fill.
  const int keepWidth = std::min(width, FWidth);
  const int keepHeight = std::min(height, FHeight);
  for (int y = 0; y < keepHeight; ++y) {
    const auto* from = FPixels->data() + static_cast<std::size_t>(y) * FWidth;
    std::copy(from, from + keepWidth, pixels->data() + static_cast<std::size_t>(y) * width);
  }
  // The members change only now, as the loop steps through the old rows by the old FWidth.
  FPixels = std::move(pixels);
  FWidth = width;
  FHeight = height;
}

void TBitmap::Unshare() { FPixels = std::make_shared<TPixels>(*FPixels); }

TColor TBitmap::TransparentColor() const {
  // An empty bitmap has no bottom-left pixel to ask.
  if (FTransparentMode == TTransparentMode::tmFixed || Empty()) return FTransparentColor;
  return Pixel(0, FHeight - 1);
}

void TBitmap::SetTransparentColor(TColor color) {
  FTransparentColor = color;
  FTransparentMode = TTransparentMode::tmFixed;
}

TCanvas& TBitmap::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>(this);
  return *FCanvas;
}
