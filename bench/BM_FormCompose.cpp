// Composing the editor-sized form: the whole client area against the partial recomposition that
// follows one small control (a knob's dot) moving by a pixel.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/Form.h"
#include "platform/Image.h"

namespace {

// The pattern adds 0 to 31 to the colour's lowest byte. The bases used here reach at most 200 in a
// channel, so the sum stays within 231 and doesn't carry into the next channel.
TBitmap Picture(int w, int h, TColor base, bool whiteCorners) {
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // A white corner is a fifth of each side, rounded down: 20 pixels on a 104-pixel knob, a
      // single pixel on a 6-pixel dot.
      const bool corner =
          whiteCorners && (x < w / 5 || x >= w - w / 5) && (y < h / 5 || y >= h - h / 5);
      b.SetPixel(x, y, corner ? clWhite : base + static_cast<TColor>((x * 7 + y * 3) & 0x1F));
    }
  return b;
}

TImage* AddImage(TForm& form, int x, int y, const TBitmap& picture, bool transparent) {
  auto* image = new TImage(&form);  // owned by the form
  image->SetBounds(x, y, picture.Width(), picture.Height());
  image->SetTransparent(transparent);
  image->SetPicture(picture);
  image->SetParent(&form);
  return image;
}

// The editor's layout in kind and size: face plate, six knobs with their dots, three recesses,
// six buttons.
struct TEditorLikeForm {
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  TImage* Dot = nullptr;

  TEditorLikeForm() {
    TForm& f = *Form;
    f.SetClientWidth(560);
    f.SetClientHeight(285);
    AddImage(f, 0, 0, Picture(560, 285, RGBColor(40, 120, 40), false), false);
    const TBitmap knob = Picture(104, 104, RGBColor(60, 60, 60), true);
    const TBitmap dot = Picture(6, 6, RGBColor(200, 200, 200), true);
    const int knobs[6][2] = {{27, 47}, {145, 47}, {239, 47}, {332, 47}, {425, 47}, {425, 159}};
    for (const auto& k : knobs) {
      AddImage(f, k[0], k[1], knob, true);
      // Each pass overwrites Dot, so the last knob's dot is kept, at (465, 239), above both that
      // knob and the face plate. The form owns the image.
      Dot = AddImage(f, k[0] + 40, k[1] + 80, dot, true);
    }
    AddImage(f, 57, 184, Picture(45, 52, clBlack, false), false);
    AddImage(f, 175, 184, Picture(45, 52, clBlack, false), false);
    AddImage(f, 255, 184, Picture(162, 52, clBlack, false), false);
    const int buttons[6] = {60, 178, 258, 297, 336, 375};
    for (int x : buttons)
      AddImage(f, x, 187, Picture(38, 45, RGBColor(120, 120, 120), false), false);
    // Uses up what building the form left pending, so the first timed pass doesn't pay for it.
    f.ComposePending();
  }
};

void BM_ComposeWholeForm(benchmark::State& state) {
  TEditorLikeForm editor;
  for (auto _ : state) {
    // Composing consumes the pending area, so it has to be marked again in every pass.
    editor.Form->InvalidateRect(editor.Form->ClientRect());
    benchmark::DoNotOptimize(editor.Form->ComposePending());
  }
  state.SetItemsProcessed(state.iterations() * 560 * 285);
}
BENCHMARK(BM_ComposeWholeForm);

void BM_ComposeAfterDotMoves(benchmark::State& state) {
  TEditorLikeForm editor;
  int step = 0;
  for (auto _ : state) {
    TImage* dot = editor.Dot;
    // Even steps go right and odd ones back left, so the dot alternates between 465 and 466
    // instead of drifting away.
    dot->SetBounds(dot->Left() + ((step++ & 1) ? -1 : 1), dot->Top(), dot->Width(), dot->Height());
    benchmark::DoNotOptimize(editor.Form->ComposePending());
  }
}
BENCHMARK(BM_ComposeAfterDotMoves);

}  // namespace
