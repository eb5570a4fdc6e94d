#include "platform/Label.h"

#include <vector>

namespace {

// Adds words to a line until the next would exceed width. A single word wider than width stays
// whole on its own line, and an empty text gives one empty line.
std::vector<std::string> WrapLines(TCanvas& canvas, const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(pos, end - pos);
    const std::string joined = line.empty() ? word : line + ' ' + word;
    if (!line.empty() && canvas.TextWidth(joined) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = joined;
    }
    pos = end + 1;
  }
  lines.push_back(line);
  return lines;
}

}  // namespace

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 65, 13); }

void TLabel::SetCaption(std::string caption) {
  FCaption = std::move(caption);
  AdjustSize();
  Invalidate();
}

void TLabel::SetColor(TColor color) {
  FColor = color;
  Invalidate();
}

void TLabel::SetTransparent(bool value) {
  FTransparent = value;
  Invalidate();
}

void TLabel::SetWordWrap(bool value) {
  FWordWrap = value;
  Invalidate();
}

void TLabel::SetAutoSize(bool value) {
  FAutoSize = value;
  AdjustSize();
}

void TLabel::AdjustSize() {
  if (!FAutoSize || FWordWrap || Loading()) return;
  TBitmap measure(1, 1);
  TCanvas& canvas = measure.Canvas();
  canvas.Font = Font();
  SetBounds(Left(), Top(), canvas.TextWidth(FCaption),
            canvas.TextHeight(FCaption.empty() ? "A" : FCaption));
}

void TLabel::Paint() {
  TCanvas& canvas = Canvas();
  if (!FTransparent) {
    canvas.Brush.Color = FColor;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.FillRect(ClientRect());
  }
  canvas.Font = Font();
  canvas.Brush.Style = TBrushStyle::bsClear;
  const std::vector<std::string> lines =
      FWordWrap ? WrapLines(canvas, FCaption, Width()) : std::vector<std::string>{FCaption};
  int y = 0;
  for (const std::string& line : lines) {
    canvas.TextOut(0, y, line);
    y += canvas.TextHeight(line.empty() ? "A" : line);
  }
}
