// A host may store NaN, an infinity or a float of huge magnitude in any parameter (the values are
// kept as given). With the editor open, such a value reaches the form's knobs, through the push on
// connection and through each later change; the editor must then neither crash nor compute with
// it in ways the language leaves undefined (a NaN turned into a pixel position, which the
// sanitizer build reports), and must go on as before once the host sets a usable value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "effect/ParameterTable.h"
#include "platform/headless/HeadlessWindow.h"
#include "tests/reliability/ReliabilityHost.h"

namespace {

using namespace reliability;

constexpr TParamIndex KnobParams[] = {piCutoff, piDelay, piDepth, piRate, piFeedback, piMix};
// The largest floats overflow the dial's angle to an infinity, whose cosine is NaN.
constexpr float Unshowable[] = {
    std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(),
    -std::numeric_limits<float>::max()};

class TOpenEditor {
 public:
  explicit TOpenEditor(void* effect) : FEffect(effect), FPixels(560 * 285) {
    FWindow.Width = 560;
    FWindow.Height = 285;
    FWindow.Pixels = FPixels.data();
    std::intptr_t handle = 0;
    Exports().CreateEditor(0, reinterpret_cast<std::intptr_t>(&FWindow), &handle, &FForm);
    if (FForm != nullptr) Exports().ConnectEditor(FEffect, FForm);
  }
  ~TOpenEditor() { Exports().DestroyEditor(FEffect); }
  TOpenEditor(const TOpenEditor&) = delete;
  TOpenEditor& operator=(const TOpenEditor&) = delete;

  bool Exists() const { return FForm != nullptr; }
  void Show() {
    if (FWindow.Pump != nullptr) FWindow.Pump(&FWindow);
  }

 private:
  void* FEffect;
  std::vector<std::uint32_t> FPixels;
  QuorvelHeadlessWindow FWindow{};
  void* FForm = nullptr;
};

TEST(EditorNonFiniteTest, KnobsTakeUnshowableParametersWhileOpen) {
  TEffect effect({});
  TOpenEditor editor(effect.Handle());
  if (!editor.Exists()) GTEST_SKIP() << "the library builds no editor form";
  for (TParamIndex index : KnobParams) {
    for (float value : Unshowable) {
      SCOPED_TRACE(testing::Message() << "parameter " << index << " = " << value);
      effect.Set(index, value);
      editor.Show();
      effect.Set(index, 0.5f);
      editor.Show();
      EXPECT_EQ(Exports().GetParameter(effect.Handle(), index), 0.5f);
    }
  }
}

TEST(EditorNonFiniteTest, UnshowableParametersArePushedOnConnection) {
  for (float value : Unshowable) {
    SCOPED_TRACE(value);
    TEffect effect({});
    for (TParamIndex index : KnobParams) effect.Set(index, value);
    TOpenEditor editor(effect.Handle());
    if (!editor.Exists()) GTEST_SKIP() << "the library builds no editor form";
    editor.Show();
    // Connecting changes no parameter.
    for (TParamIndex index : KnobParams)
      EXPECT_TRUE(std::isnan(value) ? std::isnan(Exports().GetParameter(effect.Handle(), index))
                                    : Exports().GetParameter(effect.Handle(), index) == value);
  }
}

}  // namespace
