/*
 * Draws shapes, lines, text and bitmaps into a target bitmap. Callers use coordinates relative to
 * the origin; each operation adds the origin and cuts the result to EffectiveClip(), which is in
 * target coordinates and never exceeds the bitmap. That cut has to come before the writes through
 * Row(), which does no range check. Text and lines share the pen position, and a canvas without a
 * target draws nothing.
 */
#include "platform/Canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/FontFace.h"

namespace {

// Font colour over the destination by coverage; full coverage gives exactly the font colour.
TColor Blend(TColor over, TColor under, int coverage) {
  // Adding 127 rounds to the nearest value: 200 over 100 at coverage 128 is 38427 / 255, giving
  // 150.
  auto channel = [&](int shift) {
    const int s = static_cast<int>((over >> shift) & 0xFF);
    const int d = static_cast<int>((under >> shift) & 0xFF);
    return static_cast<TColor>((s * coverage + d * (255 - coverage) + 127) / 255) << shift;
  };
  return channel(0) | channel(8) | channel(16);
}

// Left inset of each row of a rounded rectangle W by H with corner ellipses w by h. A pixel is in
// the shape when its centre lies in the corner ellipse (inscribed in the w by h corner box) or
// beyond the ellipse's centre lines; integer arithmetic keeps the shape exact and symmetric.
std::vector<int> RoundRectInsets(int W, int H, int w, int h) {
  std::vector<int> insets(static_cast<std::size_t>(H), 0);
  const std::int64_t ww = std::int64_t{w} * w, hh = std::int64_t{h} * h;
  for (int j = 0; j < H; ++j) {
    // Counts from the nearer of the top and bottom edges, so the lower half mirrors the upper.
    const int fj = std::min(j, H - 1 - j);
    // Distances are doubled to keep pixel centres whole. With 8 by 8 corners, row 0 has dy 7, so
    // dx may be at most 3, which i = 2 is the first to meet: the inset is 2. A zero w or h makes
    // both sides of the test 0 and leaves square corners.
    const std::int64_t dy = std::max(0, h - (2 * fj + 1));
    int i = 0;
    for (; i < (W + 1) / 2; ++i) {
      const std::int64_t dx = std::max(0, w - (2 * i + 1));
      if (dx * dx * hh + dy * dy * ww <= ww * hh) break;
    }
    // Very flat or narrow ellipses would lose the pixels where they touch the box: every row
    // keeps its middle pixels, and the middle rows reach both sides.
    if (2 * fj + 2 >= H) i = 0;
    // The cap leaves one middle pixel when W is odd and two when it is even.
    insets[static_cast<std::size_t>(j)] = std::min(i, (W - 1) / 2);
  }
  return insets;
}

}  // namespace

TCanvas::TCanvas(TBitmap* target, TPoint origin, TRect clip)
    : FTarget(target), FOrigin(origin), FClip(clip), FFollowTarget(false) {}

TCanvas::TCanvas(TBitmap* target) : FTarget(target), FOrigin{0, 0}, FClip{}, FFollowTarget(true) {}

// Worked out at each use, so a canvas that follows its bitmap needs no notice of a resize.
TRect TCanvas::EffectiveClip() const {
  if (!FTarget) return {};
  const TRect whole{0, 0, FTarget->Width(), FTarget->Height()};
  return FFollowTarget ? whole : FClip.Intersect(whole);
}

TColor TCanvas::Pixel(int x, int y) const {
  const TPoint p{x + FOrigin.X, y + FOrigin.Y};
  if (!FTarget || !EffectiveClip().Contains(p)) return clBlack;
  return FTarget->Pixel(p.X, p.Y);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  const TPoint p{x + FOrigin.X, y + FOrigin.Y};
  if (!FTarget || !EffectiveClip().Contains(p)) return;
  FTarget->SetPixel(p.X, p.Y, color);
}

// Uses the brush colour whatever the brush style; TextOut tests the style itself before calling.
void TCanvas::FillRect(const TRect& rect) {
  if (!FTarget) return;
  const TRect area = rect.Offset(FOrigin.X, FOrigin.Y).Intersect(EffectiveClip());
  if (area.Empty()) return;
  for (int y = area.Top; y < area.Bottom; ++y) {
    std::uint32_t* row = FTarget->Row(y);
    std::fill(row + area.Left, row + area.Right, Brush.Color);
  }
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int width, int height) {
  if (!FTarget) return;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const int W = x2 - x1, H = y2 - y1;
  if (W <= 0 || H <= 0) return;
  // Corners as large as the box turn the shape into an ellipse.
  const int w = std::clamp(width, 0, W), h = std::clamp(height, 0, H);
  const std::vector<int> insets = RoundRectInsets(W, H, w, h);
  auto inside = [&](int i, int j) {
    if (j < 0 || j >= H) return false;
    const int inset = insets[static_cast<std::size_t>(j)];
    return i >= inset && i < W - inset;
  };
  // Moves the clip into the shape's own coordinates: with origin 10 and x1 5, a clip starting at
  // 20 starts at i = 5.
  const TRect clip = EffectiveClip().Offset(-FOrigin.X - x1, -FOrigin.Y - y1);
  const int jFrom = std::max(0, clip.Top), jTo = std::min(H, clip.Bottom);
  for (int j = jFrom; j < jTo; ++j) {
    const int inset = insets[static_cast<std::size_t>(j)];
    const int iFrom = std::max(inset, clip.Left), iTo = std::min(W - inset, clip.Right);
    for (int i = iFrom; i < iTo; ++i) {
      // An outline pixel has a side neighbour outside the shape.
      const bool edge =
          !inside(i - 1, j) || !inside(i + 1, j) || !inside(i, j - 1) || !inside(i, j + 1);
      // The neighbours were tested against the shape, not the clip, so no outline appears where
      // the clip cuts through. A brush that is not solid leaves the inside untouched.
      if (edge)
        SetPixel(x1 + i, y1 + j, Pen.Color);
      else if (Brush.Style == TBrushStyle::bsSolid)
        SetPixel(x1 + i, y1 + j, Brush.Color);
    }
  }
}

void TCanvas::MoveTo(int x, int y) { FPenPos = {x, y}; }

// Integer error stepping that leaves out the end point, so a following line can start there
// without drawing it twice. From (0, 0) to (3, 1) it sets (0, 0), (1, 0) and (2, 1).
void TCanvas::LineTo(int x, int y) {
  int cx = FPenPos.X, cy = FPenPos.Y;
  const int dx = std::abs(x - cx), dy = -std::abs(y - cy);
  const int sx = cx < x ? 1 : -1, sy = cy < y ? 1 : -1;
  int err = dx + dy;
  while (cx != x || cy != y) {
    SetPixel(cx, cy, Pen.Color);
    // Taken once for both tests, since the first step changes err.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      cx += sx;
    }
    if (e2 <= dx) {
      err += dx;
      cy += sy;
    }
  }
  FPenPos = {x, y};
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
  const TFontFace& face = FindFontFace(Font.Height, Font.Bold);
  const int width = face.TextWidth(text);
  if (FTarget) {
    // The background must go down before the glyphs, which blend with the pixels they find.
    if (Brush.Style == TBrushStyle::bsSolid) FillRect({x, y, x + width, y + face.CellHeight});
    const TRect clip = EffectiveClip();
    int pen = x;
    ForEachGlyphChar(text, [&](unsigned char c) {
      const TGlyph& g = face.Glyph(c);
      const std::uint8_t* coverage = face.Coverage + g.Offset;
      for (int gy = 0; gy < g.Height; ++gy) {
        const int ty = y + g.Top + gy + FOrigin.Y;
        // Coverage advances with gx even for skipped pixels, or the rest of the glyph would shift.
        for (int gx = 0; gx < g.Width; ++gx, ++coverage) {
          const int tx = pen + g.Left + gx + FOrigin.X;
          if (*coverage == 0 || !clip.Contains({tx, ty})) continue;
          std::uint32_t& pixel = FTarget->Row(ty)[tx];
          pixel = Blend(Font.Color, pixel, *coverage);
        }
      }
      pen += g.Advance;
    });
  }
  // The pen moves past the text even when there is no target or the text is clipped away.
  FPenPos = {x + width, y};
}

int TCanvas::TextWidth(std::string_view text) const {
  return FindFontFace(Font.Height, Font.Bold).TextWidth(text);
}

// Every text is one cell high, whatever its characters.
int TCanvas::TextHeight(std::string_view /*text*/) const {
  return FindFontFace(Font.Height, Font.Bold).CellHeight;
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  if (!FTarget || bitmap.Empty()) return;
  // The copy shares the old pixels until the first write detaches the target, so overlapping areas
  // are read unchanged.
  if (&bitmap == FTarget) {
    const TBitmap copy(bitmap);
    Draw(x, y, copy);
    return;
  }
  const TRect place =
      TRect{x, y, x + bitmap.Width(), y + bitmap.Height()}.Offset(FOrigin.X, FOrigin.Y);
  const TRect area = place.Intersect(EffectiveClip());
  if (area.Empty()) return;
  const bool transparent = bitmap.Transparent();
  const TColor key = bitmap.TransparentColor();
  for (int ty = area.Top; ty < area.Bottom; ++ty) {
    // Skips the rows and columns that the clip cut off at the top and left.
    const std::uint32_t* from = bitmap.Row(ty - place.Top) + (area.Left - place.Left);
    std::uint32_t* to = FTarget->Row(ty) + area.Left;
    const int n = area.Right - area.Left;
    if (!transparent) {
      std::copy(from, from + n, to);
      continue;
    }
    for (int i = 0; i < n; ++i)
      if (from[i] != key) to[i] = from[i];
  }
}
