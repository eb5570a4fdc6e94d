// The control kit's drawing costs: a knob's face rebuild against its ordinary repaint and a dot
// move during a drag, and one rendering of the editor's brushed metal and painted panels.
#include <benchmark/benchmark.h>

#include "controls/BrushedMetal.h"
#include "controls/PaintedPanel.h"
#include "controls/RubberKnob.h"
#include "platform/Form.h"
#include "platform/Image.h"

namespace {

TImage* Picture(TComponent* owner, int w, int h, TColor colour) {
  auto* image = new TImage(owner);
  TBitmap picture(w, h);
  picture.Canvas().Brush.Color = clWhite;
  picture.Canvas().FillRect({0, 0, w, h});
  // A disc on white, like the knob pictures, so the white key is exercised.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((2 * x - w) * (2 * x - w) + (2 * y - h) * (2 * y - h) < w * h)
        picture.SetPixel(x, y, colour);
  image->SetPicture(picture);
  image->SetBounds(0, 0, w, h);
  image->SetVisible(false);
  return image;
}

// One of the editor's knobs: 104 by 104 on the 560 by 285 form, with its pictures and labels.
struct EditorKnob {
  EditorKnob() : knob(new TRubberKnob(&form)) {
    form.SetBounds(0, 0, 560, 285);
    knob->SetBounds(239, 47, 104, 104);
    knob->SetParent(&form);
    knob->SetDiameter(50);
    knob->SetMainImage(Picture(&form, 54, 54, RGBColor(40, 160, 60)));
    knob->SetDisabledImage(Picture(&form, 54, 54, RGBColor(200, 200, 200)));
    for (int i = 1; i <= 4; ++i)
      knob->SetShimmer(i, Picture(&form, 36, 36, RGBColor(40, 150 + i, 60)));
    knob->SetDotImage(Picture(&form, 6, 6, RGBColor(220, 220, 220)));
    knob->SetDotRadius(12);
    form.ComposePending();
  }
  TForm form{nullptr};
  TRubberKnob* knob;
};

void BM_KnobFaceRebuild(benchmark::State& state) {
  EditorKnob e;
  for (auto _ : state) {
    e.knob->SetTicks(11);  // marks the face stale
    e.knob->Paint();
  }
}
BENCHMARK(BM_KnobFaceRebuild);

void BM_KnobRepaint(benchmark::State& state) {
  EditorKnob e;
  for (auto _ : state) e.knob->Paint();
}
BENCHMARK(BM_KnobRepaint);

// One mouse move of a drag: new value, dot moved, shimmer stepped (both coordinates change).
void BM_KnobDragStep(benchmark::State& state) {
  EditorKnob e;
  e.knob->MouseDown(TMouseButton::mbLeft, ssLeft, 52, 0);
  int i = 0;
  for (auto _ : state) {
    const bool odd = (++i & 1) != 0;
    e.knob->MouseMove(ssLeft, odd ? 10 : 94, odd ? 10 : 20);
    if ((i & 1023) == 0) e.form.ComposePending();  // keep the pending area from piling up
  }
  e.knob->MouseUp(TMouseButton::mbLeft, 0, 52, 0);
}
BENCHMARK(BM_KnobDragStep);

// The same move followed by the composition that brings the moved dot to the back buffer.
void BM_KnobDragStepComposed(benchmark::State& state) {
  EditorKnob e;
  e.knob->MouseDown(TMouseButton::mbLeft, ssLeft, 52, 0);
  int i = 0;
  for (auto _ : state) {
    const bool odd = (++i & 1) != 0;
    e.knob->MouseMove(ssLeft, odd ? 10 : 94, odd ? 10 : 20);
    e.form.ComposePending();
  }
  e.knob->MouseUp(TMouseButton::mbLeft, 0, 52, 0);
}
BENCHMARK(BM_KnobDragStepComposed);

void BM_BrushedMetalRender(benchmark::State& state) {
  TComponent owner(nullptr);
  auto* metal = new TBrushedMetal(&owner);
  metal->SetBounds(0, 0, 566, 285);
  for (auto _ : state) {
    metal->SetShading(4);  // marks the cache stale
    metal->Paint();
    benchmark::DoNotOptimize(metal->Cache().Pixel(0, 0));
  }
  state.SetItemsProcessed(state.iterations() * 566 * 285);
}
BENCHMARK(BM_BrushedMetalRender)->Unit(benchmark::kMicrosecond);

// The editor's four panel sizes.
void BM_PaintedPanelRender(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  TComponent owner(nullptr);
  auto* panel = new TPaintedPanel(&owner);
  panel->SetBounds(0, 0, w, h);
  for (auto _ : state) {
    panel->SetTexture(4);  // marks the cache stale
    panel->Paint();
    benchmark::DoNotOptimize(panel->Cache().Pixel(0, 0));
  }
  state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(BM_PaintedPanelRender)
    ->Args({513, 41})
    ->Args({393, 110})
    ->Args({393, 113})
    ->Args({113, 227})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
