#pragma once
// The client-side picture of a form's window: the composed frame converted to the window's pixel
// format and enlarged by whole-number pixel doubling (each pixel becomes a scale by scale block,
// so edges stay sharp), put on the window a rectangle at a time.
#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"
#include <X11/Xlib.h>  // after the platform's headers: its macros would rename their words

class TX11Image {
 public:
  // Pixels for windows of this visual and depth (TrueColor).
  TX11Image(Display* display, Visual* visual, int depth);
  ~TX11Image();
  TX11Image(const TX11Image&) = delete;
  TX11Image& operator=(const TX11Image&) = delete;

  // Converts rect of frame (frame coordinates) into the picture at scale, resizing the picture to
  // the frame first when needed, and puts it on drawable.
  void Show(const TBitmap& frame, TRect rect, int scale, Drawable drawable, GC gc);

  // The window pixel value of a colour 0x00BBGGRR.
  unsigned long PixelOf(std::uint32_t color) const;

 private:
  struct TChannel {
    int Shift = 0, Bits = 0;
    unsigned long Place(std::uint32_t value8) const;
  };
  void Resize(int width, int height);
  void Fill(const TBitmap& frame, const TRect& rect, int scale);

  Display* FDisplay;
  Visual* FVisual;
  int FDepth;
  TChannel FRed, FGreen, FBlue;
  unsigned long FOpaque = 0;  // the bits outside the colour masks: alpha of a 32-bit visual
  XImage* FImage = nullptr;
  std::vector<char> FData;
  std::vector<unsigned long> FRow;
};
