/*
 * Turns frame pixels held as 0x00BBGGRR into the window's own pixel format and sends them with
 * XPutImage. The constructor derives channel positions from the visual's masks. Each Show clips
 * the rectangle, sizes one client-side image to the whole scaled frame, rewrites just the clipped
 * part and sends that part, so pixels elsewhere in the image may be stale or zero but are not
 * sent.
 */
#include "platform/x11/X11Image.h"

#include <X11/Xutil.h>

#include <bit>
#include <cstring>
#include <stdexcept>

namespace {

bool NativeByteOrder(const XImage& image) {
  return image.byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
}

}  // namespace

// Fits an 8-bit value to the channel's width, then moves it into position: with 5 bits, 255
// becomes 31; with 10 bits, 1020. A channel of 0 bits yields 0.
unsigned long TX11Image::TChannel::Place(std::uint32_t value8) const {
  const unsigned long v =
      Bits <= 8 ? value8 >> (8 - Bits) : static_cast<unsigned long>(value8) << (Bits - 8);
  return v << Shift;
}

TX11Image::TX11Image(Display* display, Visual* visual, int depth)
    : FDisplay(display), FVisual(visual), FDepth(depth) {
  const auto channel = [](unsigned long mask) {
    return TChannel{mask ? std::countr_zero(mask) : 0, std::popcount(mask)};
  };
  FRed = channel(visual->red_mask);
  FGreen = channel(visual->green_mask);
  FBlue = channel(visual->blue_mask);
  // Shifting by 32 would be undefined where unsigned long has 32 bits. Bits of the depth outside
  // the three masks are set in each pixel, so a 32-bit visual with alpha shows opaque: 0xFF000000
  // for 8-bit channels in the low 24 bits.
  const unsigned long all = depth >= 32 ? 0xFFFFFFFFul : (1ul << depth) - 1;
  FOpaque = all & ~(visual->red_mask | visual->green_mask | visual->blue_mask);
}

TX11Image::~TX11Image() {
  if (!FImage) return;
  FImage->data = nullptr;  // ours, not Xlib's to free
  XDestroyImage(FImage);
}

unsigned long TX11Image::PixelOf(std::uint32_t c) const {
  return FOpaque | FRed.Place(c & 0xFF) | FGreen.Place(c >> 8 & 0xFF) | FBlue.Place(c >> 16 & 0xFF);
}

void TX11Image::Resize(int width, int height) {
  if (FImage && FImage->width == width && FImage->height == height) return;
  if (FImage) {
    FImage->data = nullptr;
    XDestroyImage(FImage);
    FImage = nullptr;
  }
  // Created without data because Xlib works out bytes_per_line, which the buffer's size then
  // depends on.
  FImage = XCreateImage(FDisplay, FVisual, static_cast<unsigned>(FDepth), ZPixmap, 0, nullptr,
                        static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (!FImage) throw std::runtime_error("cannot make the window's picture");
  FData.assign(static_cast<std::size_t>(FImage->bytes_per_line) * static_cast<std::size_t>(height),
               0);
  FImage->data = FData.data();
}

void TX11Image::Fill(const TBitmap& frame, const TRect& rect, int scale) {
  // Whole words can be stored only if the image's layout matches this machine's; otherwise
  // XPutPixel converts each pixel.
  const bool direct = FImage->bits_per_pixel == 32 && NativeByteOrder(*FImage);
  FRow.resize(static_cast<std::size_t>(rect.Width()) * static_cast<std::size_t>(scale));
  for (int y = rect.Top; y < rect.Bottom; ++y) {
    const std::uint32_t* in = frame.Row(y) + rect.Left;
    unsigned long* out = FRow.data();
    for (int x = 0; x < rect.Width(); ++x) {
      const unsigned long p = PixelOf(in[x]);
      for (int k = 0; k < scale; ++k) *out++ = p;
    }
    // The widened row is written scale times: at scale 2, frame row 3 fills image rows 6 and 7.
    for (int k = 0; k < scale; ++k) {
      const int row = y * scale + k;
      const int left = rect.Left * scale;
      if (direct) {
        char* line = FImage->data + static_cast<std::ptrdiff_t>(row) * FImage->bytes_per_line;
        auto* to = reinterpret_cast<std::uint32_t*>(line) + left;
        for (std::size_t i = 0; i < FRow.size(); ++i) to[i] = static_cast<std::uint32_t>(FRow[i]);
      } else {
        for (std::size_t i = 0; i < FRow.size(); ++i)
          XPutPixel(FImage, left + static_cast<int>(i), row, FRow[i]);
      }
    }
  }
}

void TX11Image::Show(const TBitmap& frame, TRect rect, int scale, Drawable drawable, GC gc) {
  rect = rect.Intersect({0, 0, frame.Width(), frame.Height()});
  if (rect.Empty()) return;
  Resize(frame.Width() * scale, frame.Height() * scale);
  Fill(frame, rect, scale);
  const int x = rect.Left * scale, y = rect.Top * scale;
  XPutImage(FDisplay, drawable, gc, FImage, x, y, x, y, static_cast<unsigned>(rect.Width() * scale),
            static_cast<unsigned>(rect.Height() * scale));
}
