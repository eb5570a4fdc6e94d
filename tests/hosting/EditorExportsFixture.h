#pragma once
// A host that drives the chorus editor through the loaded library's exports: one host window for
// a whole suite (under wine with managed windows, taking a shown top-level window down costs
// seconds), an effect with a negotiated float stream per case, and the editor embedded in the
// window and connected to it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "hostlib/HostExports.h"
#include "plugin/WaveFormat.h"
#include "tests/hosting/EditorHostWindow.h"
#include "tests/hosting/EditorLayout.h"

namespace hosting_test {

enum : int {
  piBassMode,
  piCutoff,
  piDelay,
  piDepth,
  piRate,
  piFeedback,
  piChannelMode,
  piHiFi,
  piMix
};

// The channel mode's values for Stereo and Dual as the editor sends them: 1/3 and 2/3, rounded
// to single precision.
constexpr float kStereoValue = 0.333333343f;
constexpr float kDualValue = 0.666666687f;

class TEditorExportsFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { hostWindow = std::make_unique<TEditorHostWindow>(); }
  static void TearDownTestSuite() { hostWindow.reset(); }

  void SetUp() override {
    if (!host.Usable()) GTEST_SKIP() << "no display for real windows";
    effect = NewEffect();
    ASSERT_NE(effect, nullptr);
  }
  void TearDown() override {
    if (!effect) return;
    EXPECT_EQ(X.DestroyEditor(effect), 0);
    EXPECT_EQ(X.FreeEffect(effect), 0);
  }

  void* NewEffect() {
    void* e = X.CreateEffect();
    const TWaveFormat format = Float32(2);
    X.SetInputFormat(e, format.data());
    X.SetOutputFormat(e, format.data());
    return e;
  }
  void Embed() {
    ASSERT_EQ(X.CreateEditor(0, host.Parent(), &window, &editor), 0);
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(window, 0);
  }
  void EmbedAndConnect() {
    Embed();
    ASSERT_EQ(X.ConnectEditor(effect, editor), 0);
  }

  float P(int index) { return X.GetParameter(effect, index); }
  int LedRed(const TButtonPlace& b) {
    host.Refresh();
    return host.At(b.LedX(), b.LedY()).R;
  }
  // Which of the four mode buttons show a lit LED, as "1000" for Mono alone ('?' for neither).
  std::string LitModes() {
    host.Refresh();
    std::string lit;
    for (const TButtonPlace& b : ModeButtons) {
      const int red = host.At(b.LedX(), b.LedY()).R;
      lit += LedLit(red) ? '1' : LedDark(red) ? '0' : '?';
    }
    return lit;
  }

  TLoadedLibrary library{QUORVEL_LIBRARY_PATH};
  THostExports X{library};
  static inline std::unique_ptr<TEditorHostWindow> hostWindow;
  TEditorHostWindow& host = *hostWindow;
  void* effect = nullptr;
  void* editor = nullptr;
  std::intptr_t window = 0;
};

}  // namespace hosting_test
